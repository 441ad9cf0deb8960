// A unit's slide from hex to hex, its path, the area redrawn around a hex, the centring on a step and the wait line.
#include "view/move_animation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "rules/vok/formula_support.h"
#include "ui/game_cursor.h"
#include "ui/message_box.h"
#include "view/engine_view_parts.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

// Slides a unit's picture over the map in the screen buffer and keeps the map under it whole.
// slide() works out the path, has the area round the start hex redrawn without the unit, and then
// for each frame saves the block beneath, draws the unit, shows its box, waits and puts the block
// back. The picture at the target hex is drawn last and stays. Both animate functions end in
// slide(), which takes the zoom from gZoomedOut. The redraw, the centring and the wait line can
// also be called on their own.
constexpr int kPathStep = 4;
// Terrain is redrawn within two hexes; units one further, since their marks
// touch the ring's edge.
constexpr int kAreaRadius = 2;
constexpr int kUnitRadius = 3;
constexpr int kSaveMargin = 2;

struct Zoom {
    int width;
    int height;
};
Zoom zoom_cell()
{
    return gZoomedOut ? Zoom{HALF_UNIT_CELL_WIDTH, HALF_UNIT_CELL_HEIGHT} : Zoom{UNIT_CELL_WIDTH, UNIT_CELL_HEIGHT};
}

// Stops on the target instead of passing it: from 10 toward 12 in steps of 4 gives 12, and a value
// already there stays.
int step_toward(int value, int target, int step)
{
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// The block of the screen buffer under one frame of the slide, clamped to the
// map view, kept to be put back before the next frame.
class SavedBlock {
public:
    void save(int x, int y, Zoom cell)
    {
        x1_ = x - kSaveMargin;
        y1_ = y - kSaveMargin;
        x2_ = x - kSaveMargin + cell.width + 2 * kSaveMargin;
        y2_ = y - kSaveMargin + cell.height + 2 * kSaveMargin;
        clamp_rect_to_view(&x1_, &y1_, &x2_, &y2_);
        // Rows are copied straight from screen_buffer, so the block must also end inside the
        // buffer and not only inside the view.
        x2_ = std::min(x2_, SCREEN_PITCH);
        y2_ = std::min(y2_, SCREEN_ROWS);
        for (int r = y1_; r < y2_; ++r) {
            // Rows are packed at the full kWidth however narrow the clamped block is; restore()
            // relies on the same spacing.
            std::memcpy(&pixels_[static_cast<std::size_t>(r - y1_) * kWidth], line(r), width());
        }
    }
    // Puts back the block of the latest save(); before the first one the rectangle is empty and
    // nothing is copied.
    void restore() const
    {
        for (int r = y1_; r < y2_; ++r) {
            std::memcpy(line(r), &pixels_[static_cast<std::size_t>(r - y1_) * kWidth], width());
        }
    }

private:
    // The array fits the full-zoom cell with its margins. A larger cell passed to save() would
    // write past it.
    static constexpr int kWidth = UNIT_CELL_WIDTH + 2 * kSaveMargin;
    static constexpr int kHeight = UNIT_CELL_HEIGHT + 2 * kSaveMargin;
    // A block clamped away entirely may have its right edge left of its left one; without the zero
    // the negative width would become a huge copy size.
    std::size_t width() const { return static_cast<std::size_t>(std::max(0, x2_ - x1_)); }
    std::uint8_t* line(int r) const { return screen_buffer + static_cast<std::ptrdiff_t>(r) * SCREEN_PITCH + x1_; }
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    std::uint8_t pixels_[static_cast<std::size_t>(kWidth) * kHeight] = {};
};

void show_unit_box(int x, int y, Zoom cell)
{
    int x1 = x - 3;
    int y1 = y - 3;
    int x2 = x + cell.width;
    int y2 = y + cell.height;
    clamp_rect_to_view(&x1, &y1, &x2, &y2);
    blit_box_to_window(screen_buffer, x1, y1, x2, y2);
}

// Whether the unit will share the target hex with a unit already there.
int stacked_at(int hex, int unit)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    const WorldHex* h = is_world_xy(column, row) ? &gWorld[column][row] : nullptr;
    int others = 0;
    for (int i = 0; h && i < h->num_units && i < MAX_UNITS_PER_HEX; ++i) {
        // The moving unit may already be listed in the target hex, so it is not counted as its own
        // neighbour.
        others += h->unit_num[i] != unit ? 1 : 0;
    }
    return others == 1 ? 1 : 0;
}

void slide(int from_hex, int to_hex, int unit)
{
    if (!screen_buffer || !is_formula_unit(unit) || !VOK_is_unit_visible(unit)) {
        return;
    }
    const Zoom cell = zoom_cell();
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    hex_position_at_zoom(from_hex, &x1, &y1);
    hex_position_at_zoom(to_hex, &x2, &y2);
    int xs[MAX_MOVING_POINTS];
    int ys[MAX_MOVING_POINTS];
    int count = 0;
    compute_move_path(x1, y1, x2, y2, xs, ys, &count);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The unit must leave the buffer before the first save(), or its old picture would be saved
    // with the map and put back at the start hex. The box given back is not needed here.
    VOK_redraw_area_around_hex(from_hex, unit, &left, &top, &right, &bottom);
    // The hook's value becomes an odd stride through the path: 0 uses every point, 4 pixels apart,
    // and 1 uses every third, 12 pixels apart. A negative value counts as 0.
    const int step = 2 * std::max(0, shell_hooks.move_animation_step()) + 1;
    const int wait = std::clamp(shell_hooks.move_speed(), 0, 255);
    // Static, so the pixel array does not lie on the stack; each save() overwrites what an earlier
    // slide left.
    static SavedBlock saved;
    for (int i = 0; i < count; i += step) {
        saved.save(xs[i], ys[i], cell);
        draw_unit_picture_at(unit, screen_buffer, xs[i], ys[i], 0);
        show_unit_box(xs[i], ys[i], cell);
        if (wait > 0) {
            busy_wait_ms(wait);
        }
        // Only the buffer is put back; the window keeps the unit until the next box is shown, so
        // it does not blink between frames.
        saved.restore();
    }
    // The stride or the limit on points can end the loop short of the target, so the final picture
    // is drawn at the exact place, with no saved block to remove it.
    draw_unit_picture_at(unit, screen_buffer, x2, y2, stacked_at(to_hex, unit));
    show_unit_box(x2, y2, cell);
    refresh_mouse_cursor();
}

}  // namespace

// Steps the longer axis every time and the shorter one when its summed share passes half the lead.
// From (0, 0) to (20, 8) the points are (0, 0), (4, 0), (8, 4), (12, 4), (16, 8) and (20, 8). Both
// arrays must have room for MAX_MOVING_POINTS.
void compute_move_path(int x1, int y1, int x2, int y2, int* xs, int* ys, int* count)
{
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const bool x_leads = dy < dx;
    const int lead = x_leads ? dx : dy;
    const int follow = x_leads ? dy : dx;
    // Counts the start and rounds the steps up: a lead of 20 gives 6 points, 21 gives 7, and no
    // distance gives the start alone. A path cut by the limit ends before its target.
    const int n = std::min((lead + 7) / kPathStep, MAX_MOVING_POINTS);
    int x = x1;
    int y = y1;
    // The following axis steps when the line has moved half a step past it,
    // whichever axis leads.
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        xs[i] = x;
        ys[i] = y;
        sum += follow;
        const bool follows = 2 * sum > lead;
        if (follows) {
            sum -= lead;
        }
        if (x_leads) {
            x = step_toward(x, x2, kPathStep);
            y = follows ? step_toward(y, y2, kPathStep) : y;
        } else {
            y = step_toward(y, y2, kPathStep);
            x = follows ? step_toward(x, x2, kPathStep) : x;
        }
    }
    *count = n;
}

void animate_unit_move(int from_hex, int to_hex, int unit)
{
    if (gZoomedOut) {
        animate_unit_move_half(from_hex, to_hex, unit);
        return;
    }
    slide(from_hex, to_hex, unit);
}

void animate_unit_move_half(int from_hex, int to_hex, int unit)
{
    slide(from_hex, to_hex, unit);
}

void VOK_draw_unit_at_hex(int unit, int x, int y)
{
    draw_unit_picture_at(unit, screen_buffer, x, y, 0);
}

void VOK_redraw_area_around_hex(int hex, int unit, int* left, int* top, int* right, int* bottom)
{
    *left = *top = *right = *bottom = 0;
    if (!screen_buffer) {
        return;
    }
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    const Zoom cell = zoom_cell();
    const int last_column = std::min(gMapDesc.xsize, VOK_MAX_MAP_X) - 1;
    const int last_row = std::min(gMapDesc.ysize, VOK_MAX_MAP_Y) - 1;
    // Runs the body for each hex of the square round the centre that is on the map and in view.
    auto each_hex = [&](int radius, auto&& body) {
        for (int c = std::max(0, column - radius); c <= std::min(last_column, column + radius); ++c) {
            for (int r = std::max(0, row - radius); r <= std::min(last_row, row + radius); ++r) {
                if (is_hex_in_view(make_hex_num(c, r))) {
                    body(c, r);
                }
            }
        }
    };
    // Until a first hex is drawn the box holds only zeros, which must not enter the minimum. With
    // no hex in view it stays all zero.
    bool any = false;
    each_hex(kAreaRadius, [&](int c, int r) {
        int x = 0;
        int y = 0;
        draw_hex_terrain(c, r, &x, &y, screen_buffer);
        *left = any ? std::min(*left, x) : x;
        *top = any ? std::min(*top, y) : y;
        *right = any ? std::max(*right, x + cell.width) : x + cell.width;
        *bottom = any ? std::max(*bottom, y + cell.height) : y + cell.height;
        any = true;
    });
    // Units come in a second pass, so that a neighbour's terrain cannot cover a unit already
    // drawn. They do not widen the box given back.
    each_hex(kUnitRadius, [&](int c, int r) {
        const WorldHex& h = gWorld[c][r];
        for (int i = 0; i < h.num_units && i < MAX_UNITS_PER_HEX; ++i) {
            const int other = h.unit_num[i];
            if (other == unit || !is_formula_unit(other)) {
                continue;
            }
            int x = 0;
            int y = 0;
            VOK_draw_unit(other, screen_buffer, &x, &y, c, r, 0);
            if (VOK_is_unit_visible(other)) {
                VOK_draw_hex_info_texts(screen_buffer, c, r, x, y);
                VOK_draw_hex_unit_texts(screen_buffer, c, r, x, y);
            }
        }
    });
    VOK_draw_selection_marks();
    draw_engine_place_names(screen_buffer);
}

void hex_position_at_zoom(int hex, int* x, int* y)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    if (gZoomedOut) {
        VOK_get_half_hex_screen_pos(column, row, x, y);
    } else {
        get_hex_screen_position(column, row, x, y);
    }
}

void follow_step(int hex)
{
    if (is_hex_inside_view_margin(hex)) {
        return;
    }
    // The flag's earlier value is put back rather than 0, so a caller that had already set it
    // keeps it.
    const int kept = gProgrammaticClick;
    gProgrammaticClick = 1;
    VOK_center_view_on_hex(hex, -1);
    gProgrammaticClick = kept;
}

void show_wait_message_line(const char* text)
{
    if (!text) {
        return;
    }
    const char* lines[] = {text};
    (void)open_nowait_box(0, 1, lines);
    // The call blocks for the whole time, and the box is closed before it returns.
    busy_wait_ms(WAIT_MESSAGE_LINE_MS);
    close_nowait_box();
}
