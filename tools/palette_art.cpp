// The Terrain palette's button pictures: a small bevelled tile per tool with
// a sign of what it lays (a hill, a tree, a river, a road...), sunken and
// ringed in gold when selected.
#include "tools/palette_art.h"

#include <cmath>
#include <functional>

#include "editor/terrain_palette.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "ui/terrain_palette_panel.h"

namespace {

// Paints the sheet of button pictures for the Terrain palette, then writes it out as a file. For
// each of the two states and each button, the canvas is moved to a cell, frame paints the tile,
// and sign draws over it through a Pen. Only when both are done is the tile read back and copied
// two cell rows lower, reduced to 16 colours by sixteen_colours. Drawing uses tile coordinates
// throughout, so one set of strokes serves both states. The palette used for the reduction is also
// the one saved with the file.
constexpr int kSize = PALETTE_PICTURE_SIZE;

// Round-brush strokes in tile coordinates, with y growing downwards. It holds a reference, so the
// canvas must outlive it, and it relies on Canvas::put to drop whatever runs past the tile.
struct Pen {
    Canvas& c;

    void dot(double x, double y, double r, int colour)
    {
        // The extra pixel on each side makes up for the casts, which cut towards zero. Distance is
        // measured to whole pixel coordinates, unlike Canvas::disc, so a dot at (11, 11) is
        // centred on that pixel: radius 0.8 gives one pixel, radius 1 a plus of five.
        for (int py = static_cast<int>(y - r - 1); py <= static_cast<int>(y + r + 1); ++py) {
            for (int px = static_cast<int>(x - r - 1); px <= static_cast<int>(x + r + 1); ++px) {
                if ((px - x) * (px - x) + (py - y) * (py - y) <= r * r) {
                    c.put(px, py, colour);
                }
            }
        }
    }
    void line(double x0, double y0, double x1, double y1, double r, int colour)
    {
        // Two steps per pixel of length plus one keep the dots under half a pixel apart, so the
        // stroke has no gaps. A length of 5 gives 11 steps and 12 dots; a length of 0 still gives
        // one step, which avoids a division by zero below.
        const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, colour);
        }
    }
    void dashes(double x0, double y0, double x1, double y1, double r, int colour)
    {
        // Four dashes start at 0, 0.25, 0.5 and 0.75 of the way, and each covers 0.14 of it, so
        // the last one ends at 0.89, short of the end point.
        for (int i = 0; i < 4; ++i) {
            const double a = i / 4.0;
            const double b = a + 0.14;
            line(x0 + (x1 - x0) * a, y0 + (y1 - y0) * a, x0 + (x1 - x0) * b, y0 + (y1 - y0) * b, r, colour);
        }
    }
    void box(int x, int y, int w, int h, int colour) { c.fill(x, y, w, h, colour); }
    // A hex of the radius about the centre, filled where keep says.
    void hex(double cx, double cy, double r, int colour, const std::function<bool(double, double)>& keep)
    {
        // keep is given the offset from the centre, not the tile position, so a negative y means
        // the upper part of the hex.
        for (int py = 0; py < kSize; ++py) {
            for (int px = 0; px < kSize; ++px) {
                const double dx = std::fabs(px - cx);
                const double dy = std::fabs(py - cy);
                // The hex has flat top and bottom edges and corners at left and right. With r = 8
                // it reaches 8 to each side on the middle row, but only about 4.5 at six rows from
                // it, and it stops before the seventh.
                if (dy <= r * 0.866 && dx + dy * 0.577 <= r && keep(px - cx, py - cy)) {
                    c.put(px, py, colour);
                }
            }
        }
    }
};

void frame(Canvas& c, bool selected)
{
    // The whole tile is repainted first, so the bevel and the ring must come after it. The noise
    // adds less than 0.06 to the level, which gives the paper a faint grain.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double n = hash_noise(x, y, 31) * 0.06;
            c.put(x, y, shade(RAMP_PARCHMENT, (selected ? 0.55 : 0.82) + n));
        }
    }
    const int light = shade(RAMP_PARCHMENT, 1.0);
    const int dark = shade(RAMP_EARTH, 0.15);
    // Light on the top and left edges looks raised, and swapping the two colours looks sunken. The
    // last pass writes the top right and bottom left corners again, so they take the colour of the
    // top and left edges.
    for (int i = 0; i < kSize; ++i) {
        c.put(i, 0, selected ? dark : light);
        c.put(0, i, selected ? dark : light);
        c.put(i, kSize - 1, selected ? light : dark);
        c.put(kSize - 1, i, selected ? light : dark);
    }
    if (selected) {
        const int gold = shade(RAMP_GOLD, 0.75);
        // The ring lies one pixel in from the edge so that the bevel stays visible around it.
        for (int i = 1; i < kSize - 1; ++i) {
            c.put(i, 1, gold);
            c.put(1, i, gold);
            c.put(i, kSize - 2, gold);
            c.put(kSize - 2, i, gold);
        }
    }
}

// The sign of the button at the place (the palette's order, row by row).
void sign(Pen& p, int place)
{
    // These shades are shared by the signs below so that they match. The place indexes
    // kPaletteButtons unchecked, so it must be a valid button place. Within a sign later strokes
    // cover earlier ones, which makes their order matter.
    const int blue = shade(RAMP_BLUE, 0.5);
    const int light_blue = shade(RAMP_BLUE, 0.8);
    const int earth = shade(RAMP_EARTH, 0.45);
    const int dark_earth = shade(RAMP_EARTH, 0.2);
    const int tan = shade(RAMP_EARTH, 0.75);
    const int green = shade(RAMP_GREEN, 0.35);
    const int light_green = shade(RAMP_GREEN, 0.7);
    const int grey = shade(RAMP_STONE, 0.45);
    const int red = shade(RAMP_RED, 0.55);
    const int gold = shade(RAMP_GOLD, 0.8);
    const int black = shade(RAMP_GREY, 0.05);
    switch (kPaletteButtons[place]) {
    case 1148:  // a slope step: one hex raised
        // The two conditions split the hex at the same offset with no gap or overlap: the lighter
        // upper part, then the darker lower part.
        p.hex(11, 12, 8, earth, [](double, double y) { return y > -1; });
        p.hex(11, 12, 8, tan, [](double, double y) { return y <= -1; });
        p.line(11, 3, 11, 8, 0.8, black);
        p.line(8, 6, 11, 3, 0.8, black);
        p.line(14, 6, 11, 3, 0.8, black);
        break;
    case 1187:  // a hill
        // Radii 8, 6, 4 and 2 are drawn largest first, at levels 0.3, 0.44, 0.58 and 0.72, so the
        // hill grows lighter towards its top.
        for (int r = 8; r >= 2; r -= 2) {
            p.dot(11, 13, r, shade(RAMP_EARTH, 0.3 + 0.07 * (8 - r)));
        }
        break;
    case 1149:  // woods
        p.dot(7, 9, 4, green);
        p.dot(14, 8, 4.5, green);
        p.dot(11, 14, 4.5, light_green);
        p.line(11, 17, 11, 20, 0.8, dark_earth);
        break;
    case 1160:  // fields
        // The rows start at 4, 8, 12 and 16; 8 and 16 are green, the other two gold.
        for (int y = 4; y < 19; y += 4) {
            p.line(3, y, 18, y + 1, 1.0, y % 8 == 0 ? light_green : gold);
        }
        break;
    case 1155:  // creek
        // One dot per column follows a sine that swings 3 pixels about row 11. The ford and the
        // creek bridge repeat this curve with slightly thicker dots.
        for (int x = 2; x < 20; ++x) {
            p.dot(x, 11 + 3 * std::sin(x * 0.6), 0.8, blue);
        }
        break;
    case 1188:  // ford
        for (int x = 2; x < 20; ++x) {
            p.dot(x, 11 + 3 * std::sin(x * 0.6), 0.9, blue);
        }
        // The path is drawn after the water so that it crosses over it.
        p.line(11, 3, 11, 19, 1.2, tan);
        break;
    case 1150:  // river
        for (int x = 1; x < 21; ++x) {
            p.dot(x, 11 + 2 * std::sin(x * 0.4), 3, blue);
            p.dot(x, 10 + 2 * std::sin(x * 0.4), 0.7, light_blue);
        }
        break;
    case 1189:  // creek bridge
        for (int x = 2; x < 20; ++x) {
            p.dot(x, 11 + 3 * std::sin(x * 0.6), 1.0, blue);
        }
        // The lighter box is one pixel narrower on each side, which leaves the dark one showing as
        // two rails.
        p.box(8, 3, 6, 16, dark_earth);
        p.box(9, 3, 4, 16, tan);
        break;
    case 1157:  // railroad
        p.line(2, 19, 19, 2, 1.0, black);
        // Five ties sit at sixths of the track, leaving the ends free. The track rises to the
        // right and each tie falls to the right, so they cross at right angles.
        for (int i = 1; i < 6; ++i) {
            const double t = i / 6.0;
            const double x = 2 + 17 * t;
            const double y = 19 - 17 * t;
            p.line(x - 2.5, y - 2.5, x + 2.5, y + 2.5, 0.6, dark_earth);
        }
        break;
    case 1161:  // ridge
        p.line(2, 15, 7, 7, 1.3, dark_earth);
        p.line(7, 7, 12, 14, 1.3, dark_earth);
        p.line(12, 14, 19, 5, 1.3, dark_earth);
        break;
    case 1156:  // road
        // The wide dark stroke goes first and shows as an edge on both sides of the narrower tan
        // one.
        p.line(2, 17, 19, 4, 2.0, dark_earth);
        p.line(2, 17, 19, 4, 1.2, tan);
        break;
    case 1159:  // trail
        p.dashes(2, 17, 19, 4, 1.2, earth);
        break;
    case 1154:  // area at a corner
        p.hex(11, 11, 9, grey, [](double, double) { return true; });
        // The whole hex is laid in grey first; the blue then covers only the part towards the
        // lower right, where the two offsets add up to more than 2.
        p.hex(11, 11, 9, blue, [](double x, double y) { return x + y > 2; });
        break;
    case 1153:  // area over the whole hex
        p.hex(11, 11, 9, blue, [](double, double) { return true; });
        p.hex(11, 11, 5, light_blue, [](double x, double y) { return x < y; });
        break;
    case 1158:  // stone wall
        // The lighter stones are shifted two pixels right and three down, so the courses overlap
        // like masonry.
        for (int x = 2; x < 20; x += 4) {
            p.box(x, 9, 3, 4, grey);
            p.box(x + 2, 12, 3, 3, shade(RAMP_STONE, 0.7));
        }
        break;
    case 1190:  // abatis
        // The crosses are centred on 5, 11 and 17 with arms 3 wide, so neighbours meet at their
        // tips.
        for (int x = 5; x < 20; x += 6) {
            p.line(x - 3, 7, x + 3, 15, 0.9, dark_earth);
            p.line(x + 3, 7, x - 3, 15, 0.9, dark_earth);
        }
        break;
    case 1183:  // works
        p.line(2, 13, 19, 13, 2.2, earth);
        p.line(2, 11, 19, 11, 0.8, tan);
        break;
    case 1184:  // fired works
        p.line(2, 13, 8, 13, 2.2, earth);
        p.line(12, 13, 19, 13, 2.2, earth);
        p.dot(10, 10, 2.5, red);
        p.dot(10, 9, 1.2, gold);
        break;
    case 1193:  // pontoon bridge
        p.box(1, 8, 20, 7, blue);
        for (int x = 3; x < 20; x += 5) {
            p.dot(x, 11, 1.8, dark_earth);
        }
        p.line(1, 11, 20, 11, 0.6, tan);
        break;
    case 1186:  // town
        // Each roof peaks over the middle of its wall and overhangs it by one pixel at both sides.
        for (const int x : {3, 11}) {
            p.box(x, 10, 7, 7, shade(RAMP_PARCHMENT, 0.35));
            p.line(x - 1, 10, x + 3, 5, 1.0, red);
            p.line(x + 3, 5, x + 7, 10, 1.0, red);
        }
        break;
    case 1185:  // terrain modifier
        p.line(11, 3, 19, 11, 1.0, gold);
        p.line(19, 11, 11, 19, 1.0, gold);
        p.line(11, 19, 3, 11, 1.0, gold);
        p.line(3, 11, 11, 3, 1.0, gold);
        p.dot(11, 11, 2.0, red);
        break;
    case 1152:  // map label: the letter A
        p.line(5, 18, 11, 3, 1.0, black);
        p.line(11, 3, 17, 18, 1.0, black);
        p.line(7.5, 12, 14.5, 12, 0.9, black);
        break;
    case 1151:  // victory points: a star
        // Each stroke turns by 144 degrees and so joins every second of five points, starting
        // straight up; after five strokes the star closes.
        for (int k = 0; k < 5; ++k) {
            const double a = -M_PI / 2 + k * 4 * M_PI / 5;
            const double b = -M_PI / 2 + (k + 1) * 4 * M_PI / 5;
            p.line(11 + 8 * std::cos(a), 11 + 8 * std::sin(a), 11 + 8 * std::cos(b), 11 + 8 * std::sin(b), 0.9, gold);
        }
        p.dot(11, 11, 2.5, gold);
        break;
    case 1192:  // supply source: a flag on the map's edge
        p.box(2, 2, 3, 18, grey);
        p.line(9, 4, 9, 18, 0.7, black);
        p.box(10, 4, 8, 6, red);
        break;
    case 1191:  // a unit
        p.box(4, 6, 14, 10, shade(RAMP_BLUE, 0.3));
        p.line(5, 7, 16, 14, 0.7, shade(RAMP_PARCHMENT, 1.0));
        p.line(16, 7, 5, 14, 0.7, shade(RAMP_PARCHMENT, 1.0));
        break;
    default:  // the turn: a clock
        p.dot(11, 11, 8, black);
        // The face is one pixel smaller than the black disc under it, which leaves the rim.
        p.dot(11, 11, 7, shade(RAMP_PARCHMENT, 1.0));
        p.line(11, 11, 11, 5, 0.8, black);
        p.line(11, 11, 15, 13, 0.8, black);
        break;
    }
}

// The palette entry nearest the standard 16-colour set's nearest colour.
int sixteen_colours(const Palette& palette, int index)
{
    static const int kStandard[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                         {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // The palette's entries have six bits.
    const auto distance = [](const std::uint8_t* a, const int* b) {
        // The factor of 4 brings the entries to the scale of the standard colours: 63 becomes 252,
        // close enough to 255 for white to match white.
        const int dr = a[0] * 4 - b[0];
        const int dg = a[1] * 4 - b[1];
        const int db = a[2] * 4 - b[2];
        return dr * dr + dg * dg + db * db;
    };
    // First the standard colour nearest the entry is found, then the palette entry nearest that
    // colour. The result is thus an index into the same palette, and on a tie the lower index
    // wins.
    int best = 0;
    for (int s = 1; s < 16; ++s) {
        if (distance(palette.rgb[index], kStandard[s]) < distance(palette.rgb[index], kStandard[best])) {
            best = s;
        }
    }
    int entry = 0;
    // Larger than any distance that can occur, so entry 0 is accepted to begin with.
    int entry_distance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int d = distance(palette.rgb[i], kStandard[best]);
        if (d < entry_distance) {
            entry = i;
            entry_distance = d;
        }
    }
    return entry;
}

}  // namespace

void build_palette_sheet(const Palette& palette, std::vector<std::uint8_t>* pixels)
{
    // Old contents are dropped and the sheet starts as 0, which stays wherever no tile is painted.
    pixels->assign(static_cast<std::size_t>(PALETTE_SHEET_WIDTH) * PALETTE_SHEET_HEIGHT, 0);
    Canvas c{pixels, PALETTE_SHEET_WIDTH, PALETTE_SHEET_HEIGHT};
    for (int set = 0; set < 2; ++set) {
        for (int place = 0; place < PALETTE_BUTTON_COUNT; ++place) {
            c.cell(place * PALETTE_CELL, set * PALETTE_CELL, kSize, kSize);
            frame(c, set == 1);
            Pen pen{c};
            sign(pen, place);
            // The same picture in the 16 colours, two rows of cells lower.
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const int colour = c.get(x, y);
                    // The canvas still clips to the source tile, so the copy is written straight
                    // into the sheet. Set 0 goes to cell row 2 and set 1 to row 3.
                    const std::size_t at =
                        static_cast<std::size_t>((set + 2) * PALETTE_CELL + y) * PALETTE_SHEET_WIDTH +
                        static_cast<std::size_t>(place * PALETTE_CELL + x);
                    (*pixels)[at] = static_cast<std::uint8_t>(sixteen_colours(palette, colour));
                }
            }
        }
    }
}

// Paints with a freshly made demo palette and returns what write_lbm reports, with error passed on
// to it.
bool write_palette_sheet(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    build_palette_sheet(palette, &pixels);
    return write_lbm(pics_folder + "/" + PALETTE_SHEET_NAME, pixels.data(), PALETTE_SHEET_WIDTH, PALETTE_SHEET_HEIGHT,
                     &palette, error);
}
