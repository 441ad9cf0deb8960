// The map view's origin, its one-step scrolling, tile geometry and clip box, and the hex helpers.
#include "view/map_view.h"

#include <algorithm>
#include <iterator>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/vok/vok_support.h"
#include "platform/hooks.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "ui/game_cursor.h"
#include "view/engine_view_parts.h"
#include "view/map_painting.h"

// Keeps the map view's origin in hexes and the matching scroll in pixels, and turns key codes and
// directions into moves of one hex. A key becomes a direction, the step is checked against limits
// taken from the map size and the zoom's visible counts, and the new origin is stored before
// anything is drawn from it. Screen positions are map positions less the pixel scroll, so origin
// and scroll have to change together. The tile geometry must be set before the scroll limits are
// worked out from it.
int map_origin_x = 0;
int map_origin_y = 0;
int map_scroll_x = 0;
int map_scroll_y = 0;
int max_origin_x = 0;
int max_origin_y = 0;
namespace {

// The map view's place in the battle screen's map window.
constexpr int kViewLeft = 3;
constexpr int kViewTop = 3;
constexpr int kViewRight = 634;
constexpr int kViewBottom = 362;
// Full size until the map window says how many hexes it shows; half size fixed.
constexpr MapViewGeometry kFullZoom = {4, 4, 53, 30};
constexpr MapViewGeometry kHalfZoom = {24, 12, 27, 15};

}  // namespace

int map_view_x = kViewLeft;
int map_view_y = kViewTop;
int map_view_right = kViewRight;
int map_view_bottom = kViewBottom;
int gZoomedOut = 0;
int gMenuShown = 0;
int ScrollSpeed = 0;

MapViewGeometry map_view_geometry[2] = {kFullZoom, kHalfZoom};
TileInfo tile_info = {};
ClipBox clip_area = {};
BoardMapSource board_map_source;

namespace {

// The screen states on which the map does not scroll.

bool half_zoom_in_use()
{
    // Both must hold: an engine without a half size stays at full size even if gZoomedOut is still
    // set.
    return view_parts().half_zoom && gZoomedOut;
}

const MapViewGeometry& current_geometry()
{
    return map_view_geometry[half_zoom_in_use() ? HALF_ZOOM : FULL_ZOOM];
}

void map_size(int* columns, int* rows)
{
    view_parts().map_size(columns, rows);
}

}  // namespace

// The -1 comes back on every call, so it is no sign of failure.
int hexnum_to_xy(int hex, int* column, int* row)
{
    split_hex_num(hex, column, row);
    return -1;
}

// The view's offset is subtracted so that the first hex lands at the view's corner, not at the
// window's. At full size, column 10 gives 10 * 53 - 3 = 527 and row 5 gives 5 * 30 * 2 - 3 = 297.
// The origin is not checked here; callers limit it first.
void set_view_origin(int column, int row)
{
    const MapViewGeometry& g = current_geometry();
    map_origin_x = column;
    map_origin_y = row;
    map_scroll_x = column * g.column_step - map_view_x;
    map_scroll_y = row * g.half_row_step * 2 - map_view_y;
}

int scroll_view_one_step(unsigned char* /*buffer*/, int direction)
{
    if (modem_game && modem_chat_mode) {
        return -1;
    }
    int columns = 0;
    int rows = 0;
    map_size(&columns, &rows);
    const MapViewGeometry& g = current_geometry();
    // Worked out before the fixed-screen test, so the limits are fresh even when that test refuses
    // the step.
    max_origin_x = columns - g.columns_visible;
    max_origin_y = rows - g.rows_visible;
    if (screen_has(CurrentPhase, SCREEN_MAP_FIXED)) {
        return -1;
    }

    const int old_column = map_origin_x;
    const int old_row = map_origin_y;
    int column = old_column;
    int row = old_row;
    switch (direction) {
    case SCROLL_UP:
        --row;
        break;
    case SCROLL_DOWN:
        ++row;
        break;
    case SCROLL_RIGHT:
        ++column;
        break;
    case SCROLL_LEFT:
        --column;
        break;
    case SCROLL_UP_RIGHT:
        --row;
        ++column;
        break;
    case SCROLL_DOWN_RIGHT:
        ++row;
        ++column;
        break;
    case SCROLL_UP_LEFT:
        --row;
        --column;
        break;
    case SCROLL_DOWN_LEFT:
        ++row;
        --column;
        break;
    default:
        break;
    }

    // A step that leaves the allowed range is taken back: the editor may show
    // one hex beyond each edge of the map, play only the map.
    const int lowest = gEditMode ? -1 : 0;
    const int highest_column = gEditMode ? max_origin_x + 1 : max_origin_x;
    int highest_row = gEditMode ? max_origin_y + 1 : max_origin_y;
    // At half size the last row depends on the mode. With 40 map rows and 12 visible, max_origin_y
    // is 28: play stops at 27, the editor at 28 without its menu bar and at 29 with it.
    if (half_zoom_in_use()) {
        if (!gEditMode) {
            highest_row = max_origin_y - 1;
        } else if (!gMenuShown) {
            highest_row = max_origin_y;
        }
    }
    // Each axis is taken back by itself, so a diagonal step against an edge slides along it:
    // up-left from column 0 in play still moves up.
    if (column < lowest || column > highest_column) {
        column = old_column;
    }
    if (row < lowest || row > highest_row) {
        row = old_row;
    }

    set_view_origin(column, row);
    if (column == old_column && row == old_row) {
        return -1;
    }
    // Only the four straight steps can reuse the picture by a strip scroll. A diagonal asks for a
    // full redraw, and the map window's handler for that message refreshes the overview itself.
    if (direction >= SCROLL_UP && direction <= SCROLL_LEFT) {
        scroll_map_view(direction);
        refresh_overview_window(0);
    } else {
        refresh_map_window(1);
    }
    refresh_mouse_cursor();
    busy_wait_ms(ScrollSpeed);
    return 0;
}

void scroll_view_by_key(int key_code)
{
    int direction = 0;
    // Only the scan code in the high byte counts; the low byte is masked off. Other keys leave
    // without a step.
    switch (key_code & 0xFF00) {
    case 0x4700:
        direction = SCROLL_UP_LEFT;
        break;
    case 0x4800:
        direction = SCROLL_UP;
        break;
    case 0x4900:
        direction = SCROLL_UP_RIGHT;
        break;
    case 0x4B00:
        direction = SCROLL_LEFT;
        break;
    case 0x4D00:
        direction = SCROLL_RIGHT;
        break;
    case 0x4F00:
        direction = SCROLL_DOWN_LEFT;
        break;
    case 0x5000:
        direction = SCROLL_DOWN;
        break;
    case 0x5100:
        direction = SCROLL_DOWN_RIGHT;
        break;
    default:
        return;
    }
    scroll_view_one_step(nullptr, direction);
}

void hex_to_screen_pos(int column, int row, int* x, int* y)
{
    int hx = 0;
    int hy = 0;
    // The engine in play gives the position on the whole map. With a scroll of 527, a map x of 530
    // shows at 3, the view's left edge.
    view_parts().hex_map_position(column, row, &hx, &hy);
    *x = hx - map_scroll_x;
    *y = hy - map_scroll_y;
}

void get_hex_screen_position(int column, int row, int* x, int* y)
{
    *x = 0;
    *y = 0;
    hex_to_screen_pos(column, row, x, y);
}

void clamp_rect_to_view(int* xmin, int* ymin, int* xmax, int* ymax)
{
    const int left = map_view_x;
    // map_view_right is added to the left offset, so with the start-up values the box runs from 3
    // to 637. A box wholly outside collapses onto the nearest edge, which the asserts below
    // accept.
    const int right = map_view_x + map_view_right;
    const int top = map_view_y;
    const int bottom = map_view_y + map_view_bottom;
    *xmin = std::clamp(*xmin, left, right);
    *xmax = std::clamp(*xmax, left, right);
    *ymin = std::clamp(*ymin, top, bottom);
    *ymax = std::clamp(*ymax, top, bottom);
    VOK_ASSERT((*xmin) <= (*xmax));
    VOK_ASSERT((*ymin) <= (*ymax));
}

int check_hex_adjacency(int x1, int y1, int x2, int y2, int axis)
{
    if (get_direction_between(x1, y1, x2, y2) != -1) {
        return 0;
    }
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // From (5, 5) to (8, 5), if not neighbours, axis 0 gives -3. Axis 1 has no difference and
    // gives -1, because 0 is kept for neighbours.
    const int difference = axis == 1 ? -dy : -dx;
    return difference == 0 ? -1 : difference;
}

int set_default_tile_info(int mode)
{
    if (mode != 1) {
        return 0;
    }
    tile_info = {70, 60, 53, 30, 17, 30, 4, 4};
    return 0;
}

void set_map_scroll_limits()
{
    VOK_ASSERT(tile_info.x_stagger > 0);
    VOK_ASSERT(tile_info.y_stagger > 0);
    // Zero steps would break the divisions below; tile_info holds zeros until its defaults are
    // set.
    if (tile_info.x_stagger <= 0 || tile_info.y_stagger <= 0) {
        return;
    }
    const int across = tile_info.x_offset + map_view_right;
    const int down = tile_info.y_offset + map_view_bottom;
    // A partly shown column counts as visible. With the defaults, 17 + 634 = 651 holds 12 steps of
    // 53 with 15 left over, so 13 columns; 30 + 362 = 392 gives 7 rows.
    const int columns = across / tile_info.x_stagger + (across % tile_info.x_stagger > 0 ? 1 : 0);
    const int rows = down / (2 * tile_info.y_stagger) + (down % tile_info.y_stagger > 0 ? 1 : 0);
    tile_info.columns_visible = static_cast<std::int16_t>(columns);
    tile_info.rows_visible = static_cast<std::int16_t>(rows);
    // The map view's scrolling reads the full-size counts from its own geometry.
    map_view_geometry[FULL_ZOOM].columns_visible = columns;
    map_view_geometry[FULL_ZOOM].rows_visible = rows;

    int map_columns = 0;
    int map_rows = 0;
    map_size(&map_columns, &map_rows);
    // These are full-size limits; a scroll step replaces them with those of the zoom in use. They
    // go negative when the map is smaller than the view.
    max_origin_x = map_columns - columns;
    max_origin_y = map_rows - rows;
    if (map_origin_x > max_origin_x || map_origin_y > max_origin_y) {
        // A map smaller than the view keeps its origin at 0, never left of or above the map.
        set_view_origin(std::max(0, std::min(map_origin_x, max_origin_x)),
                        std::max(0, std::min(map_origin_y, max_origin_y)));
    }
}

void load_clip_areas()
{
    trace_function_entry("load_clip_areas, File=%s, Line=%d", __FILE__, __LINE__);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (shell_hooks.find_ui_window_box(MAP_WINDOW_ID, &x, &y, &width, &height)) {
        // The box is inclusive, hence the - 1: a window at x 0 and 640 wide ends at 639.
        clip_area = {x, y, x + width - 1, y + height - 1};
    }
}

void reset_map_view()
{
    map_origin_x = map_origin_y = 0;
    map_scroll_x = map_scroll_y = 0;
    max_origin_x = max_origin_y = 0;
    map_view_x = kViewLeft;
    map_view_y = kViewTop;
    map_view_right = kViewRight;
    map_view_bottom = kViewBottom;
    gZoomedOut = 0;
    gMenuShown = 0;
    ScrollSpeed = 0;
    // set_map_scroll_limits overwrites the full-size counts, so they are put back here.
    map_view_geometry[FULL_ZOOM] = kFullZoom;
    map_view_geometry[HALF_ZOOM] = kHalfZoom;
    // Every program sets the default geometry at start-up, before anything draws.
    (void)set_default_tile_info(1);
    clip_area = {};
    // Empty braces bring back the type's default functions, not null pointers, so the map size can
    // still be asked for and is 0 by 0.
    board_map_source = {};
}

RESET_ENTRY(reset_map_view);
