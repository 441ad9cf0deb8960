// The weapon purchase screen's background and parts.
#include "tools/weapon_screen_art.h"

#include <algorithm>

#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "view/weapon_purchase_cells.h"

namespace {

// Paints the weapon purchase screen's pictures as palette indices, both the full background and
// the separate parts of a sheet. Small helpers draw surfaces, plates, rings and glyphs on a
// Canvas, and the two larger painters combine them by coordinates. Parts are drawn from 0, 0 after
// the canvas has been pointed at their cell, so selecting the cell must come before its drawing.
// Later strokes cover earlier ones, so the order of calls is part of the picture. The writer at
// the end builds the background in memory and saves it with the demo palette, while the parts go
// onto a canvas that the caller supplies.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Green baize with a fine weave.
void baize(Canvas& c, int x, int y, int w, int h)
{
    for (int r = y; r < y + h; ++r) {
        for (int col = x; col < x + w; ++col) {
            // Every third diagonal is 0.08 brighter, which makes the threads: column 4, row 2 sums
            // to 6 and is lit, column 5, row 2 is not. The noise lays broader patches over them.
            const double weave = ((col + r) % 3 == 0 ? 0.08 : 0.0) + 0.25 * smooth_noise(col, r, 96, 11);
            c.put(col, r, shade(RAMP_GREEN, 0.12 + weave));
        }
    }
}

// A panel of old paper inside a two-pixel brass rim.
void paper_panel(Canvas& c, int x, int y, int w, int h)
{
    for (int r = y; r < y + h; ++r) {
        for (int col = x; col < x + w; ++col) {
            const bool rim = col < x + 2 || col >= x + w - 2 || r < y + 2 || r >= y + h - 2;
            // Light falls on the outermost top and left pixels alone; the second pixel of the rim
            // stays dark there, as do the other two sides.
            const bool lit = col == x || r == y;
            const double age = hash_noise(col, r, 5) * 0.4 + smooth_noise(col, r, 64, 7) * 0.6;
            // Age picks a neighbouring palette entry, so the paper tones must lie next to each
            // other around DEMO_PAPER: 0.1 gives the entry above it, 0.5 gives int(1.5) = 1 and so
            // DEMO_PAPER itself, 0.8 gives the entry below.
            c.put(col, r, rim ? (lit ? DEMO_BRASS_LIGHT : DEMO_BRASS_DARK) : DEMO_PAPER + 1 - static_cast<int>(age * 3));
        }
    }
}

// A raised brass plate, lit from the top left, pressed when `down`.
void plate(Canvas& c, int w, int h, bool down)
{
    for (int r = 0; r < h; ++r) {
        for (int col = 0; col < w; ++col) {
            const bool top_left = col == 0 || r == 0;
            const bool bottom_right = col == w - 1 || r == h - 1;
            int colour = down ? DEMO_BRASS_DARK + 3 : DEMO_BRASS;
            // The top left test comes first, so the top right and bottom left corner pixels take
            // its colour. Pressing swaps the two edge colours, which makes the plate look sunk.
            if (top_left) {
                colour = down ? DEMO_BRASS_DARK : DEMO_BRASS_LIGHT;
            } else if (bottom_right) {
                colour = down ? DEMO_BRASS_LIGHT : DEMO_BRASS_DARK;
            }
            c.put(col, r, colour);
        }
    }
}

void outline(Canvas& c, int w, int h, int colour)
{
    // Two nested one-pixel rings. At 183 by 57 the second runs from 1, 1 and is 181 by 55. The
    // inside is not touched, so the cell keeps there whatever it held.
    for (int t = 0; t < 2; ++t) {
        c.fill(t, t, w - 2 * t, 1, colour);
        c.fill(t, h - 1 - t, w - 2 * t, 1, colour);
        c.fill(t, t, 1, h - 2 * t, colour);
        c.fill(w - 1 - t, t, 1, h - 2 * t, colour);
    }
}

// A 5 x 5 ink glyph from its rows.
void glyph(Canvas& c, const char* const* rows, int x, int y, int colour)
{
    for (int r = 0; r < 5; ++r) {
        // A row ends at its terminator, so a row shorter than five characters is fine. Blanks are
        // skipped and let the plate show through.
        for (int col = 0; rows[r][col]; ++col) {
            if (rows[r][col] == '#') {
                c.put(x + col, y + r, colour);
            }
        }
    }
}

// The order must match the filter cells of the sheet, which are reached by adding the same index
// to the first one.
constexpr const char* kArmGlyphs[4][5] = {
    {"  #  ", " ### ", "  #  ", " # # ", "#   #"},  // infantry: a man
    {"##   ", "#### ", " ####", " # # ", " # # "},  // cavalry: a horse
    {"   ##", "  ## ", "###  ", "# #  ", " #   "},  // artillery: a gun
    {"#####", "  #  ", "  #  ", " ### ", "#####"},  // specialists: a tool
};
constexpr const char* kLeft[5] = {"  #  ", " ##  ", "#####", " ##  ", "  #  "};
constexpr const char* kRight[5] = {"  #  ", "  ## ", "#####", "  ## ", "  #  "};
constexpr const char* kCross[5] = {"#   #", " # # ", "  #  ", " # # ", "#   #"};

void paint_cell(Canvas& c, const SpriteCell& cell)
{
    c.cell(cell.x, cell.y, cell.width, cell.height);
}

}  // namespace

void paint_weapon_screen_parts(Canvas& c)
{
    const SpriteCell* p = weapon_part_cells;
    paint_cell(c, p[WP_PART_CARD]);
    c.fill(0, 0, 183, 57, DEMO_PAPER);
    paper_panel(c, 0, 0, 183, 57);
    for (int i = 0; i < 4; ++i) {
        for (const bool lit : {true, false}) {
            // Relies on the four lit cells being consecutive in the enum, and the four unlit ones
            // too. A lit filter is drawn as a pressed plate with a red glyph.
            paint_cell(c, p[(lit ? WP_PART_FILTER_LIT : WP_PART_FILTER_UNLIT) + i]);
            plate(c, 26, 22, lit);
            glyph(c, kArmGlyphs[i], 10, 8, lit ? DEMO_RED : DEMO_INK);
        }
    }
    // The three looks follow one another from WP_PART_DISMISS_UP: 0 is raised, 1 is pressed, and 2
    // is raised with a dull brass cross in place of the red one.
    for (int i = 0; i < 3; ++i) {
        paint_cell(c, p[WP_PART_DISMISS_UP + i]);
        plate(c, 57, 18, i == 1);
        glyph(c, kCross, 26, 6, i == 2 ? DEMO_BRASS_DARK : DEMO_RED);
    }
    // The tests below depend on this order: entries 2 and 3 are the pressed looks, 0 and 3 point
    // left.
    const int pages[4] = {WP_PART_PREVIOUS_UP, WP_PART_NEXT_UP, WP_PART_NEXT_DOWN, WP_PART_PREVIOUS_DOWN};
    for (int i = 0; i < 4; ++i) {
        paint_cell(c, p[pages[i]]);
        plate(c, 35, 22, i >= 2);
        glyph(c, i == 0 || i == 3 ? kLeft : kRight, 15, 8, DEMO_INK);
    }
    paint_cell(c, p[WP_PART_OUTLINE_CURRENT]);
    outline(c, 183, 57, DEMO_RED);
    paint_cell(c, p[WP_PART_OUTLINE_SELECTED]);
    outline(c, 183, 57, DEMO_WHITE);
    paint_cell(c, p[WP_PART_PIP]);
    c.fill(1, 0, 7, 4, DEMO_INK);
    paint_cell(c, p[WP_PART_PICKER_FRAME]);
    plate(c, 13, 58, false);
    // The fill leaves a two-pixel brass frame: 2 + 9 + 2 = 13 across and 2 + 54 + 2 = 58 down.
    c.fill(2, 2, 9, 54, shade(RAMP_EARTH, 0.2));
    paint_cell(c, p[WP_PART_PORTRAIT_FRAME]);
    plate(c, 71, 58, false);
    c.fill(3, 3, 65, 52, shade(RAMP_EARTH, 0.25));
    for (const int part : {WP_PART_FULL_SUPPLY, WP_PART_ARMY_SUPPLY}) {
        paint_cell(c, p[part]);
        paper_panel(c, 0, 0, 63, 71);
        // A cartridge box for the supply, a strongbox for the money.
        const int body = part == WP_PART_FULL_SUPPLY ? shade(RAMP_EARTH, 0.45) : shade(RAMP_STONE, 0.35);
        // The box is centred across the panel, as 14 + 35 + 14 = 63. The lid band and the clasp go
        // on after the body, which would otherwise hide them.
        c.fill(14, 14, 35, 26, body);
        c.fill(14, 14, 35, 4, DEMO_BRASS_DARK);
        c.fill(29, 24, 5, 6, DEMO_BRASS_LIGHT);
    }
    paint_cell(c, p[WP_PART_STRIP]);
    paper_panel(c, 0, 0, 182, 56);
    for (const bool down : {false, true}) {
        paint_cell(c, p[down ? WP_PART_BUY_DOWN : WP_PART_BUY_UP]);
        plate(c, 65, 60, down);
        c.disc(32.5, 30, 18, down ? DEMO_BRASS_DARK : DEMO_BRASS_LIGHT);
        // The smaller gold disc covers the middle of the first one and leaves a ring four pixels
        // wide.
        c.disc(32.5, 30, 14, DEMO_GOLD);
        glyph(c, kRight, 30, 28, DEMO_INK);
    }
    for (int i = 0; i < NUM_PICKER_BAR_CELLS; ++i) {
        paint_cell(c, picker_bar_cells[i]);
        // These plates take their size from the cell table, so a resized cell needs no change
        // here. Bar 2 is the raised one, the others are drawn pressed.
        plate(c, picker_bar_cells[i].width, picker_bar_cells[i].height, i != 2);
    }
}

void build_weapon_screen_background(std::vector<std::uint8_t>* pixels)
{
    // Any earlier contents are replaced by 640 * 480 = 307200 zero bytes. This must precede the
    // painting, which writes into the vector through the canvas.
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c{pixels, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    baize(c, 0, 0, kWidth, kHeight);
    // The card rows on a dark board, the strip of the brigade's weapon and
    // the panels along the bottom.
    for (int y = 12; y < 342; ++y) {
        for (int x = 14; x < 626; ++x) {
            // Scaling x down and y up stretches the noise sideways, by 2.0 / 0.3 or nearly seven
            // times, which gives a wood grain along the board.
            c.put(x, y, shade(RAMP_EARTH, 0.15 + 0.2 * smooth_noise(x * 0.3, y * 2.0, 64, 3)));
        }
    }
    // This panel reaches down to row 367, so the ones drawn next, starting at rows 365 and 366,
    // cover part of its lower edge. Changing the order changes which rim shows.
    paper_panel(c, 200, 342, 280, 26);
    for (const int x : {19, 119, 219}) {
        paper_panel(c, x, 366, 73, 62);
    }
    paper_panel(c, 290, 365, 147, 63);
    paper_panel(c, 2, 428, 290, 12);
    // The Done button.
    Canvas button = c;
    // The cell is set on a copy of the canvas, so c keeps the whole screen as its cell while both
    // paint into the same pixels.
    button.cell(600, 441, 34, 17);
    plate(button, 34, 17, false);
    constexpr const char* kTick[5] = {"    #", "   # ", "#  # ", " ##  ", "  #  "};
    glyph(button, kTick, 14, 6, DEMO_INK);
}

bool write_weapon_screen_art(const std::string& pics_folder, std::string* error)
{
    Palette palette{};
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    build_weapon_screen_background(&pixels);
    // The painters store palette indices, so the file must carry this same demo palette for the
    // colours to come out right. The result and the error text are left to write_lbm.
    return write_lbm(pics_folder + "/" + weapon_screen_background, pixels.data(), kWidth, kHeight, &palette, error);
}
