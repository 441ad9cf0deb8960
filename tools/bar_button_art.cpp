// Paints the bars' button sheet: small landscapes under the sky of each time
// of day framed in the side's colour, and brass-rimmed wooden faces with an
// emblem for Undo, Zoom, End Turn, the command tent and the menu bar.
#include "tools/bar_button_art.h"

#include <algorithm>
#include <cmath>

#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "tools/screen_sprite_art.h"
#include "view/bar_button_cells.h"

namespace {

// Fills a sheet of palette indices cell by cell. build_bar_button_sheet clears it, narrows one
// Canvas to each cell in turn and calls the painters, which draw in coordinates relative to that
// cell. Time-of-day cells are painted whole by paint_time_of_day, while a control's face is a
// plate with an emblem drawn over it. write_bar_button_sheet builds the sheet and saves it
// together with the demo palette.
constexpr int kSheetWidth = 640;
constexpr int kSheetHeight = 480;

// The sky and the ground of a light class in order dawn, day, dusk, night.
struct Light {
    Ramp sky;
    double sky_top;
    double sky_low;
    double ground;
    bool moon;
    double body_height;  // the sun or moon above the horizon, in pixels
};
// Indexed by the light number, which paint_time_of_day also compares directly to place the sun, so
// the order of the rows must stay.
constexpr Light kLights[4] = {
    {RAMP_GOLD, 0.55, 0.95, 0.35, false, 1.0},
    {RAMP_BLUE, 0.60, 0.85, 0.55, false, 9.0},
    {RAMP_RED, 0.30, 0.75, 0.30, false, 1.5},
    {RAMP_BLUE, 0.05, 0.18, 0.10, true, 8.0},
};

// The outermost pixels form a dark outline, the next ring takes the side's colour, and the
// landscape fills the rest. `light` must be 0 to 3, as it indexes kLights unchecked.
void paint_time_of_day(Canvas& c, int side, int light)
{
    const Light& l = kLights[light];
    const Ramp rim = side == 0 ? RAMP_GREY : RAMP_BLUE;
    const int horizon = 12;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int edge = std::min(std::min(x, y), std::min(c.width - 1 - x, c.height - 1 - y));
            if (edge == 0) {
                c.put(x, y, shade(RAMP_EARTH, 0.05));
            } else if (edge == 1) {
                c.put(x, y, shade(rim, side == 0 ? 0.55 : 0.5));
            } else if (y < horizon + static_cast<int>(1.5 * std::sin(x * 0.35))) {
                // Blends from the top shade to the horizon shade. At dawn, row 6 gives t = 0.5 and
                // a shade of 0.55 + 0.40 x 0.5 = 0.75.
                const double t = static_cast<double>(y) / horizon;
                c.put(x, y, shade(l.sky, l.sky_top + (l.sky_low - l.sky_top) * t));
            } else {
                const double n = hash_noise(x, y, 17) * 0.08;
                c.put(x, y, shade(RAMP_GREEN, l.ground + n - 0.02 * (y - horizon)));
            }
        }
    }
    // The sun stands left at dawn and right at dusk. By day and at night the body is in the
    // middle.
    const double cx = light == 2 ? 22.0 : light == 0 ? 9.0 : 16.0;
    const double cy = horizon - l.body_height + 1;
    if (l.moon) {
        c.disc(cx, cy, 3.2, shade(RAMP_PARCHMENT, 0.95));
        // A second disc in the sky's colour bites into the moon and leaves a crescent. Its shade
        // of 0.10 is close to the sky at the moon's centre: row 5 gives 0.05 + 0.13 x 5/12, about
        // 0.104.
        c.disc(cx + 1.6, cy - 0.8, 2.6, shade(l.sky, l.sky_top + 0.05));
        c.put(6, 4, shade(RAMP_PARCHMENT, 0.9));
        c.put(25, 6, shade(RAMP_PARCHMENT, 0.8));
    } else {
        c.disc(cx, cy, 3.4, shade(RAMP_GOLD, light == 1 ? 1.0 : 0.85));
    }
}

enum Emblem { EMBLEM_UNDO, EMBLEM_ZOOM, EMBLEM_END_TURN, EMBLEM_TENT, EMBLEM_MENU };

void paint_emblem(Canvas& c, int emblem, bool pressed, bool inactive)
{
    const int ink = inactive ? shade(RAMP_STONE, 0.2) : shade(RAMP_GOLD, 0.95);
    const int dark = shade(RAMP_EARTH, 0.08);
    // A pressed emblem moves one pixel right and down. All shapes below are placed from cx and cy,
    // so they move as a whole.
    const int d = pressed ? 1 : 0;
    const int cx = c.width / 2 + d;
    const int cy = c.height / 2 + d;
    switch (emblem) {
    case EMBLEM_UNDO:
        // An arrow bending back to the left.
        for (int a = 0; a <= 18; ++a) {
            // Nineteen points, ten degrees apart, trace the right half of an ellipse from (cx + 1,
            // cy - 5) through (cx + 7, cy) to (cx + 1, cy + 5). The arrowhead joins the upper end.
            const double t = 3.1416 * a / 18.0;
            const int x = cx + 1 + static_cast<int>(std::lround(6 * std::sin(t)));
            const int y = cy - static_cast<int>(std::lround(5 * std::cos(t)));
            c.put(x, y, ink);
            c.put(x, y + 1, ink);
        }
        c.line(cx - 3, cy - 5, cx + 1, cy - 5, ink);
        c.line(cx - 3, cy - 5, cx, cy - 8, ink);
        c.line(cx - 3, cy - 5, cx, cy - 2, ink);
        c.line(cx - 4, cy + 5, cx + 1, cy + 5, ink);
        break;
    case EMBLEM_ZOOM:
        // A magnifying glass.
        c.disc(cx - 2, cy - 1, 5.0, ink);
        // The smaller disc of glass must come after the ink disc, of which it leaves only the rim.
        c.disc(cx - 2, cy - 1, 3.2, shade(RAMP_BLUE, inactive ? 0.3 : 0.7));
        c.line(cx + 2, cy + 3, cx + 6, cy + 7, ink);
        c.line(cx + 3, cy + 3, cx + 7, cy + 7, ink);
        break;
    case EMBLEM_END_TURN:
        // An hourglass.
        c.line(cx - 5, cy - 7, cx + 5, cy - 7, ink);
        c.line(cx - 5, cy + 6, cx + 5, cy + 6, ink);
        for (int y = -6; y <= 5; ++y) {
            // Integer division narrows the glass towards the middle: half is 4 at row -6, 0 at
            // rows -1 to 1 and 3 at row 5. The sand is drawn only below row 1, between the two
            // sides.
            const int half = std::abs(y) * 4 / 6;
            c.put(cx - half - 1, cy + y, ink);
            c.put(cx + half + 1, cy + y, ink);
            if (y > 1) {
                c.line(cx - half, cy + y, cx + half, cy + y, shade(RAMP_PARCHMENT, 0.85));
            }
        }
        break;
    case EMBLEM_TENT:
        // A tent with its door and a pennant on the pole.
        for (int y = 0; y <= 10; ++y) {
            c.line(cx - y, cy - 5 + y, cx + y, cy - 5 + y, y == 10 ? dark : ink);
        }
        for (int y = 2; y <= 10; ++y) {
            // The door goes over the finished canvas of the tent and widens by steps: one pixel at
            // row 2, three from row 4, five from row 8.
            c.line(cx - y / 4, cy - 5 + y, cx + y / 4, cy - 5 + y, dark);
        }
        c.line(cx, cy - 8, cx, cy - 5, dark);
        c.line(cx + 1, cy - 8, cx + 3, cy - 7, shade(RAMP_RED, 0.7));
        break;
    default:
        // Three bars of a menu.
        for (int i = 0; i < 3; ++i) {
            // Each bar takes two rows of ink and one of shadow. The spacing of 4 leaves one row of
            // the plate visible between bars.
            c.fill(cx - 7, cy - 5 + 4 * i, 14, 2, ink);
            c.fill(cx - 7, cy - 3 + 4 * i, 14, 1, dark);
        }
        break;
    }
}

}  // namespace

void build_bar_button_sheet(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, 0);
    Canvas c{pixels, kSheetWidth, kSheetHeight};
    const auto& cells = bar_cells::bar_buttons;
    for (int i = 0; i < 8; ++i) {
        // The eight time-of-day sprites must be consecutive, four lights for each side: i = 6 is
        // side 1 at dusk.
        const SpriteCell& cell = cells[static_cast<std::size_t>(BAR_TIME_OF_DAY) + static_cast<std::size_t>(i)];
        c.cell(cell.x, cell.y, cell.width, cell.height);
        paint_time_of_day(c, i / 4, i % 4);
    }
    const struct {
        int sprite;
        int emblem;
        bool pressed;
        bool inactive;
    } faces[] = {
        {BAR_UNDO_INACTIVE, EMBLEM_UNDO, false, true},        {BAR_UNDO_ACTIVE, EMBLEM_UNDO, false, false},
        {BAR_UNDO_PRESSED, EMBLEM_UNDO, true, false},         {BAR_ZOOM_UP, EMBLEM_ZOOM, false, false},
        {BAR_ZOOM_PRESSED, EMBLEM_ZOOM, true, false},         {BAR_END_TURN_UP, EMBLEM_END_TURN, false, false},
        {BAR_END_TURN_PRESSED, EMBLEM_END_TURN, true, false}, {BAR_TENT_UP, EMBLEM_TENT, false, false},
        {BAR_TENT_PRESSED, EMBLEM_TENT, true, false},         {BAR_MENU_UP, EMBLEM_MENU, false, false},
        {BAR_MENU_PRESSED, EMBLEM_MENU, true, false},
    };
    for (const auto& f : faces) {
        const SpriteCell& cell = cells[static_cast<std::size_t>(f.sprite)];
        c.cell(cell.x, cell.y, cell.width, cell.height);
        // The plate covers the cell and so must be painted before the emblem. An inactive face
        // takes plate 2 even if it were also marked pressed.
        paint_plate(c, f.inactive ? 2 : f.pressed ? 1 : 0, true);
        paint_emblem(c, f.emblem, f.pressed, f.inactive);
    }
}

bool write_bar_button_sheet(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    build_bar_button_sheet(&pixels);
    return write_lbm(pics_folder + "/" + BAR_BUTTON_SHEET, pixels.data(), kSheetWidth, kSheetHeight, &palette, error);
}
