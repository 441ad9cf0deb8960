// The load and save panel: a wooden frame around parchment with sunk boxes for
// the title, the name, the list with its scroll bar and the picture, and the
// identity remap table of the demo pictures, which share one palette.
#include "tools/load_save_art.h"


#include "shell/load_save_layout.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"

namespace {

// Paints the load and save panel with its scroll-bar parts on one 640 x 480 sheet, builds a colour
// table on another, and writes both with the demo palette. The layout constants are screen
// positions, so boxes are first moved into the panel's coordinates and then drawn sunk into the
// parchment. The panel has to be painted before the scroll parts, because these move the canvas to
// cells of their own and do not move it back.
constexpr int kSheetWidth = 640;
constexpr int kSheetHeight = 480;
constexpr int kFrame = 7;

// A box of the screen (inclusive corners) in the panel cell's coordinates.
struct CellBox {
    int left, top, right, bottom;
};
// Only the origin moves; the size stays and the corners remain inclusive. The panel's own top left
// corner becomes 0, 0.
CellBox from_screen(int left, int top, int right, int bottom)
{
    return {left - LOAD_SAVE_PANEL_X, top - LOAD_SAVE_PANEL_Y, right - LOAD_SAVE_PANEL_X,
            bottom - LOAD_SAVE_PANEL_Y};
}

// A box sunk into the paper: dark top and left edges, light bottom and right.
void sink(Canvas& c, const CellBox& b, double inside)
{
    for (int y = b.top; y <= b.bottom; ++y) {
        for (int x = b.left; x <= b.right; ++x) {
            // The dark edge is tested first, so the top right and bottom left corners come out
            // dark.
            const bool top_left = y == b.top || x == b.left;
            const bool bottom_right = y == b.bottom || x == b.right;
            c.put(x, y,
                  top_left ? shade(RAMP_EARTH, 0.2)
                           : (bottom_right ? shade(RAMP_PARCHMENT, 1.0) : shade(RAMP_PARCHMENT, inside)));
        }
    }
}

// Expects the canvas to be set to the panel's cell already. The framed parchment goes down first,
// as it is the ground for what follows.
void paint_panel(Canvas& c)
{
    const int w = LOAD_SAVE_PANEL_WIDTH;
    const int h = LOAD_SAVE_PANEL_HEIGHT;
    paint_framed_parchment(c, kFrame, {11, 13, 17});
    // The studs mirror each other: pixel 4 from the left matches w - 5, which is 4 in from the
    // last column w - 1. The added 0.5 puts the centre in the middle of the pixel.
    for (const int cx : {4, w - 5}) {
        for (const int cy : {4, h - 5}) {
            c.disc(cx + 0.5, cy + 0.5, 2.5, shade(RAMP_GOLD, 0.8));
        }
    }
    const auto& t = LOAD_SAVE_TITLE_BOX;
    sink(c, from_screen(t[0], t[1] - 2, t[2], t[3] + 1), 0.85);
    const auto& n = LOAD_SAVE_NAME_BOX;
    sink(c, from_screen(n[0] - 4, n[1] - 4, n[2] + 4, n[3] + 6), 0.97);
    // Leaves two pixels around the list on each side: its last column is X + WIDTH - 1, so the
    // inclusive right edge is X + WIDTH + 1.
    sink(c, from_screen(LOAD_SAVE_LIST_X - 2, LOAD_SAVE_LIST_Y - 2, LOAD_SAVE_LIST_X + LOAD_SAVE_LIST_WIDTH + 1,
                        LOAD_SAVE_LIST_Y + LOAD_SAVE_LIST_HEIGHT + 1),
         0.95);
    // The scroll bar's track with its two end arrows.
    const CellBox track = from_screen(LOAD_SAVE_SCROLL_X, LOAD_SAVE_LIST_Y, LOAD_SAVE_SCROLL_X + 10,
                                      LOAD_SAVE_LIST_Y + LOAD_SAVE_LIST_HEIGHT);
    sink(c, track, 0.55);
    // Both arrows are drawn at once as mirror images, with tips three rows in from the ends and
    // rows of 1, 3, 5 and 7 pixels towards the middle.
    for (int i = 0; i < 4; ++i) {
        for (int x = 5 - i; x <= 5 + i; ++x) {
            c.put(track.left + x, track.top + 3 + i, shade(RAMP_EARTH, 0.15));
            c.put(track.left + x, track.bottom - 3 - i, shade(RAMP_EARTH, 0.15));
        }
    }
    // The one-pixel edge lies just outside the picture, so the inside is exactly PICTURE_SIZE
    // square.
    sink(c, from_screen(LOAD_SAVE_PICTURE_X - 1, LOAD_SAVE_PICTURE_Y - 1,
                        LOAD_SAVE_PICTURE_X + LOAD_SAVE_PICTURE_SIZE, LOAD_SAVE_PICTURE_Y + LOAD_SAVE_PICTURE_SIZE),
         0.6);
}

// The scroll bar's parts: the ends at rest and pressed, and the thumb.
void paint_scroll_parts(Canvas& c)
{
    for (int i = 0; i < LOAD_SAVE_SCROLL_CELLS; ++i) {
        c.cell(LOAD_SAVE_SCROLL_CELL_X + i * LOAD_SAVE_SCROLL_CELL_STEP, LOAD_SAVE_SCROLL_CELL_Y,
               LOAD_SAVE_SCROLL_PART, LOAD_SAVE_SCROLL_PART);
        // The order is up, up pressed, thumb, down, down pressed.
        const bool pressed = i == 1 || i == 4;
        const bool thumb = i == 2;
        const int face = thumb ? shade(RAMP_GOLD, 0.7) : shade(RAMP_PARCHMENT, pressed ? 0.5 : 0.8);
        c.fill(0, 0, LOAD_SAVE_SCROLL_PART, LOAD_SAVE_SCROLL_PART, face);
        for (int k = 0; k < LOAD_SAVE_SCROLL_PART; ++k) {
            // When pressed, the top and left edges turn dark and the others lighter, which
            // reverses the relief.
            const int light = shade(thumb ? RAMP_GOLD : RAMP_PARCHMENT, pressed ? 0.2 : 1.0);
            const int dark = shade(RAMP_EARTH, pressed ? 0.8 : 0.2);
            c.put(k, 0, light);
            c.put(0, k, light);
            c.put(k, LOAD_SAVE_SCROLL_PART - 1, dark);
            c.put(LOAD_SAVE_SCROLL_PART - 1, k, dark);
        }
        if (thumb) {
            continue;
        }
        const bool up = i < 2;
        for (int r = 0; r < 4; ++r) {
            for (int x = 5 - r; x <= 5 + r; ++x) {
                // The tip is at row 3 when pointing up and at row 7 when pointing down. The widest
                // row covers columns 2 to 8, around centre column 5.
                c.put(x, up ? 3 + r : 7 - r, shade(RAMP_EARTH, 0.15));
            }
        }
    }
}

}  // namespace

// The sheet is cleared to 0 first, so what lies outside the panel and the parts keeps that colour.
void build_load_save_panel_sheet(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, 0);
    Canvas c{pixels, kSheetWidth, kSheetHeight};
    c.cell(0, 0, LOAD_SAVE_PANEL_WIDTH, LOAD_SAVE_PANEL_HEIGHT);
    paint_panel(c);
    paint_scroll_parts(c);
}

// The table is the first 256 pixels of the top row, where pixel i holds i, so a lookup returns the
// colour it was given: entry 37 is 37. The rest of the sheet is 0.
void build_remap_sheet(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, 0);
    for (int i = 0; i < 256; ++i) {
        (*pixels)[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
}

bool write_load_save_art(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    build_load_save_panel_sheet(&pixels);
    if (!write_lbm(pics_folder + "/panel.lbm", pixels.data(), kSheetWidth, kSheetHeight, &palette, error)) {
        return false;
    }
    // The vector can be reused because the builder refills it completely, leaving nothing of the
    // panel. If this second file fails, the panel's file stays written.
    build_remap_sheet(&pixels);
    return write_lbm(pics_folder + "/remap.lbm", pixels.data(), kSheetWidth, kSheetHeight, &palette, error);
}
