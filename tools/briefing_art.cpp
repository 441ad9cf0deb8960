// The briefing screen's demo art: the background "full_a.lbm" (orders on
// parchment pinned to a map table, a panel for the battlefield's picture and
// the two commanders) and its buttons and frame painted into "mouse01.lbm".
#include "tools/briefing_art.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/picture.h"
#include "shell/briefing_layout.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The dark green baize of the map table, worn lighter in patches.
int baize(int x, int y)
{
    const double wear = smooth_noise(x, y, 96, 61) * 0.6 + hash_noise(x, y, 62) * 0.25;
    return shade(RAMP_GREEN, 0.08 + 0.22 * wear);
}

// A sheet of paper inside [left, right) x [top, bottom), its edges browned.
void paper(Canvas& c, int left, int top, int right, int bottom, int seed)
{
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const int edge = std::min({x - left, right - 1 - x, y - top, bottom - 1 - y});
            const double fleck = smooth_noise(x, y, 80, seed) * 0.75 + hash_noise(x, y, seed + 1) * 0.25;
            int colour = DEMO_PAPER + 1 - static_cast<int>(fleck * 3.0);
            if (edge < 1) {
                colour = DEMO_PAPER_SHADE;
            } else if (edge < 5) {
                colour = DEMO_PAPER_DARK;
            }
            c.put(x, y, colour);
        }
    }
}

// A rim of brass `width` pixels wide just outside [left, right) x [top, bottom).
void brass_rim(Canvas& c, int left, int top, int right, int bottom, int width)
{
    for (int t = 1; t <= width; ++t) {
        const int light = t == width ? DEMO_BRASS_DARK : (t == 1 ? DEMO_BRASS_LIGHT : DEMO_BRASS);
        const int dark = t == 1 ? DEMO_BRASS_DARK : DEMO_BRASS;
        for (int x = left - t; x < right + t; ++x) {
            c.put(x, top - t, light);
            c.put(x, bottom - 1 + t, dark);
        }
        for (int y = top - t; y < bottom + t; ++y) {
            c.put(left - t, y, light);
            c.put(right - 1 + t, y, dark);
        }
    }
}

// A recess the game draws into: a dark well with a thin shadow line.
void well(Canvas& c, int left, int top, int right, int bottom, int colour)
{
    c.fill(left, top, right - left, bottom - top, colour);
    for (int x = left - 1; x <= right; ++x) {
        c.put(x, top - 1, DEMO_PAPER_SHADE);
    }
    for (int y = top - 1; y <= bottom; ++y) {
        c.put(left - 1, y, DEMO_PAPER_SHADE);
    }
}

// The background of both states.
void paint_briefing_picture(Canvas& c)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            c.put(x, y, baize(x, y));
        }
    }
    // The orders: a long sheet under the description box.
    const BriefingBox& t = BRIEFING_TEXT_BOX;
    paper(c, t.left - 10, t.top - 14, t.right + 12, t.bottom + 12, 64);
    brass_rim(c, t.left - 10, t.top - 14, t.right + 12, t.bottom + 12, 3);
    // The right-hand panel: title plate, portraits, names, the map.
    constexpr int kPanelLeft = 438;
    constexpr int kPanelRight = 612;
    paper(c, kPanelLeft, 20, kPanelRight, 420, 65);
    brass_rim(c, kPanelLeft, 20, kPanelRight, 420, 3);
    const BriefingBox& title = BRIEFING_TITLE_BOX;
    c.fill(title.left - 4, title.top - 4, title.right - title.left + 9, title.bottom - title.top + 9, DEMO_BRASS);
    brass_rim(c, title.left - 4, title.top - 4, title.right + 5, title.bottom + 5, 1);
    for (int side = 0; side < 2; ++side) {
        const int y = BRIEFING_PORTRAIT_Y[side];
        well(c, BRIEFING_PORTRAIT_X, y, BRIEFING_PORTRAIT_X + BRIEFING_PORTRAIT_WIDTH, y + BRIEFING_PORTRAIT_HEIGHT,
             shade(RAMP_GREY, 0.25));
        brass_rim(c, BRIEFING_PORTRAIT_X, y, BRIEFING_PORTRAIT_X + BRIEFING_PORTRAIT_WIDTH,
                  y + BRIEFING_PORTRAIT_HEIGHT, 2);
        const BriefingBox& name = BRIEFING_NAME_BOXES[side];
        for (int x = name.left + 10; x <= name.right - 10; ++x) {
            c.put(x, name.bottom + 1, DEMO_PAPER_SHADE);
        }
    }
    well(c, BRIEFING_OVERVIEW_X, BRIEFING_OVERVIEW_Y, BRIEFING_OVERVIEW_X + BRIEFING_OVERVIEW_BOX,
         BRIEFING_OVERVIEW_Y + BRIEFING_OVERVIEW_BOX, shade(RAMP_GREY, 0.2));
}

// ---- the cells on "mouse01.lbm" ----

// Capital letters 3 wide and 5 high, enough for the two button words.
struct Letter {
    char c;
    const char* rows[5];
};
constexpr Letter kLetters[] = {
    {'A', {" # ", "# #", "###", "# #", "# #"}}, {'C', {" ##", "#  ", "#  ", "#  ", " ##"}},
    {'E', {"###", "#  ", "## ", "#  ", "###"}}, {'I', {"###", " # ", " # ", " # ", "###"}},
    {'N', {"# #", "###", "###", "###", "# #"}}, {'O', {" # ", "# #", "# #", "# #", " # "}},
    {'R', {"## ", "# #", "## ", "# #", "# #"}}, {'S', {" ##", "#  ", " # ", "  #", "## "}},
    {'T', {"###", " # ", " # ", " # ", " # "}}, {'U', {"# #", "# #", "# #", "# #", "###"}},
};

void letters(Canvas& c, const char* word, int x, int y, int colour)
{
    for (; *word; ++word, x += 4) {
        for (const Letter& l : kLetters) {
            if (l.c != *word) {
                continue;
            }
            for (int r = 0; r < 5; ++r) {
                for (int col = 0; col < 3; ++col) {
                    if (l.rows[r][col] == '#') {
                        c.put(x + col, y + r, colour);
                    }
                }
            }
        }
    }
}

// A brass plate on the canvas's cell; pressed looks darker and sunk by a pixel.
void plate(Canvas& c, bool pressed)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const double light = 0.75 - 0.35 * y / std::max(1, c.height - 1) - (pressed ? 0.25 : 0.0);
            c.put(x, y, shade(RAMP_GOLD, light + 0.08 * hash_noise(x, y, 66)));
        }
    }
    const int top = pressed ? DEMO_BRASS_DARK : DEMO_BRASS_LIGHT;
    const int bottom = pressed ? DEMO_BRASS_LIGHT : DEMO_BRASS_DARK;
    for (int x = 0; x < c.width; ++x) {
        c.put(x, 0, top);
        c.put(x, c.height - 1, bottom);
    }
    for (int y = 0; y < c.height; ++y) {
        c.put(0, y, top);
        c.put(c.width - 1, y, bottom);
    }
}

// An arrow of ink pointing up or down, centred in the cell.
void arrow(Canvas& c, bool up, int sink)
{
    const int cx = c.width / 2 + sink;
    const int mid = c.height / 2 + sink;
    for (int r = 0; r < 9; ++r) {
        const int half = up ? r : 8 - r;
        for (int dx = -half; dx <= half; ++dx) {
            c.put(cx + dx, mid - 7 + r, DEMO_INK);
        }
    }
    c.fill(cx - 3, up ? mid + 2 : mid - 12, 7, 8, DEMO_INK);
}

void push_plate(Canvas& c, const char* word, bool pressed)
{
    plate(c, pressed);
    const int length = static_cast<int>(std::strlen(word)) * 4 - 1;
    const int sink = pressed ? 1 : 0;
    letters(c, word, (c.width - length) / 2 + sink, (c.height - 5) / 2 + sink, DEMO_INK);
}

// A gilt moulding: each frame cell a strip of it, lit from the top left.
void frame_cell(Canvas& c, int index)
{
    const bool corner = c.width == 32 && c.height == 32;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (corner) {
                // Only the L of the moulding along the corner's two outer sides.
                const bool left = index == 0 || index == 5;
                const bool top = index == 0 || index == 2;
                const int across = left ? x : c.width - 1 - x;
                const int down = top ? y : c.height - 1 - y;
                const int depth = std::min(across, down);
                if (depth >= 3) {
                    c.put(x, y, 0);
                    continue;
                }
                c.put(x, y, depth == 1 ? DEMO_BRASS_LIGHT : DEMO_BRASS_DARK);
            } else {
                const int depth = c.width == 3 ? x : y;
                c.put(x, y, depth == 1 ? DEMO_BRASS_LIGHT : DEMO_BRASS_DARK);
            }
        }
    }
}

}  // namespace

void paint_briefing_cells(std::vector<std::uint8_t>* sheet)
{
    sheet->resize(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c{sheet, kWidth, kHeight};
    // The scroll cells are the same in both states.
    for (int i = 0; i < 4; ++i) {
        const SpriteCell& cell = briefing_start_cells[i];
        c.cell(cell.x, cell.y, cell.width, cell.height);
        plate(c, i % 2 == 1);
        arrow(c, i < 2, i % 2);
    }
    for (int i = 4; i < BRIEFING_BUTTON_CELLS; ++i) {
        const SpriteCell& go = briefing_start_cells[i];
        c.cell(go.x, go.y, go.width, go.height);
        push_plate(c, "START", i == 5);
        const SpriteCell& on = briefing_continue_cells[i];
        c.cell(on.x, on.y, on.width, on.height);
        push_plate(c, "CONTINUE", i == 5);
    }
    for (int i = 0; i < BRIEFING_FRAME_CELLS; ++i) {
        const SpriteCell& cell = briefing_frame_cells[i];
        c.cell(cell.x, cell.y, cell.width, cell.height);
        frame_cell(c, i);
    }
}

void build_briefing_picture(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c{pixels, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    paint_briefing_picture(c);
}

bool write_briefing_art(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    build_briefing_picture(&pixels);
    if (!write_lbm(pics_folder + "/" + BRIEFING_PICTURE, pixels.data(), kWidth, kHeight, &palette, error)) {
        return false;
    }
    // The buttons join the screen sprite sheet already written, beside its other cells.
    const std::string sheet_path = pics_folder + "/" + screen_sheet_names[SHEET_MOUSE01];
    pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Palette read{};
    if (load_lbm(sheet_path.c_str(), pixels.data(), &read, pixels.size()) != PICTURE_LOADED) {
        *error = sheet_path + ": cannot be read to add the briefing's buttons";
        return false;
    }
    // The hex cursors, which one scroll cell touches, stay whole.
    const std::vector<std::uint8_t> before = pixels;
    paint_briefing_cells(&pixels);
    for (const SpriteCell& cell : screen_cells::hex_cursors) {
        for (int y = cell.y; y < cell.y + cell.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * kWidth;
            std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(row + cell.x), cell.width,
                        pixels.begin() + static_cast<std::ptrdiff_t>(row + cell.x));
        }
    }
    return write_lbm(sheet_path, pixels.data(), kWidth, kHeight, &palette, error);
}
