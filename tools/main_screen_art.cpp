// The battle screen's backgrounds, drawn for the demo data.
#include "tools/main_screen_art.h"

#include <algorithm>
#include <cstdint>

#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"

const MainScreenSheet main_screen_sheets[NUM_MAIN_SCREENS] = {
    {"mainscrn.lbm", 0, 0},
    {"nmainscr.lbm", 0, 1},
    {"mainscr2.lbm", 1, 0},
    {"nmainsc2.lbm", 1, 1},
};

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The earth ramp (42 to 71) makes the wood, the golds (200 to 223) the brass,
// the parchment ramp (224 to 245) the paper.
constexpr int kWoodFirst = 44;
constexpr int kWoodCount = 14;

// A fixed-seed generator: the pictures are the same on every build.
struct Noise {
    std::uint32_t state = 0x2545F491u;
    int next(int range)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state % static_cast<std::uint32_t>(range));
    }
};

struct Canvas {
    std::vector<std::uint8_t>* pixels;
    void put(int x, int y, int colour)
    {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
            (*pixels)[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(colour);
        }
    }
    void fill(int left, int top, int right, int bottom, int colour)
    {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                put(x, y, colour);
            }
        }
    }
    // Wood: planks running across, with grain that wanders along each.
    void wood(int left, int top, int right, int bottom, Noise& noise)
    {
        for (int y = top; y < bottom; ++y) {
            const int plank = y / 24;
            for (int x = left; x < right; ++x) {
                const int grain = ((x / 3 + plank * 37 + (y % 24) * 5) % 17) < 3 ? -3 : 0;
                int shade = 5 + (plank % 3) + grain + noise.next(3) - 1;
                if (y % 24 == 0) {
                    shade = 0;
                }
                shade = shade < 0 ? 0 : (shade >= kWoodCount ? kWoodCount - 1 : shade);
                put(x, y, kWoodFirst + shade);
            }
        }
    }
    // A brass frame of the given thickness around a box, lit from the top left.
    void brass_frame(int left, int top, int right, int bottom, int thickness)
    {
        for (int t = 0; t < thickness; ++t) {
            const int colour = t == 0 ? DEMO_BRASS_DARK : (t == thickness - 1 ? DEMO_BRASS_DARK : DEMO_BRASS);
            for (int x = left + t; x < right - t; ++x) {
                put(x, top + t, t == 1 ? DEMO_BRASS_LIGHT : colour);
                put(x, bottom - 1 - t, colour);
            }
            for (int y = top + t; y < bottom - t; ++y) {
                put(left + t, y, t == 1 ? DEMO_BRASS_LIGHT : colour);
                put(right - 1 - t, y, colour);
            }
        }
    }
    // Parchment: a paper colour with soft mottling and darker edges.
    void parchment(int left, int top, int right, int bottom, Noise& noise)
    {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const int edge = std::min(std::min(x - left, right - 1 - x), std::min(y - top, bottom - 1 - y));
                int colour = DEMO_PAPER - (noise.next(7) == 0 ? 2 : 0);
                if (edge < 2) {
                    colour = DEMO_PAPER_SHADE;
                } else if (edge < 5) {
                    colour = DEMO_PAPER_DARK;
                }
                put(x, y, colour);
            }
        }
    }
    // A sunken well: a shaded box inside a panel.
    void well(int left, int top, int right, int bottom)
    {
        fill(left, top, right, bottom, DEMO_PAPER_DARK);
        for (int x = left; x < right; ++x) {
            put(x, top, DEMO_PAPER_SHADE);
        }
        for (int y = top; y < bottom; ++y) {
            put(left, y, DEMO_PAPER_SHADE);
        }
    }
};

void draw_panel(Canvas& c, Noise& noise, int x, int y, int shift)
{
    c.parchment(x, y, x + 320, y + 74, noise);
    c.brass_frame(x, y, x + 320, y + 74, 3);
    // The leader, unit data, terrain and charge boxes of the panel.
    c.well(x + 6 + shift, y + 4, x + 75 + shift, y + 62);
    c.well(x + 77 + shift, y + 3, x + 222 + shift, y + 63);
    c.well(x + 226 + shift, y + 4, x + 301 + shift, y + 38);
    c.well(x + 228 + shift, y + 40, x + 302 + shift, y + 63);
}

// The bottom bar's strip; the button bars, message bar and turn display stand on it.
void draw_bottom_bar(Canvas& c, int y)
{
    c.fill(0, y, kWidth, y + 23, DEMO_BRASS);
    c.brass_frame(0, y, kWidth, y + 23, 2);
    for (const int x : {3, 114, 194, 451}) {
        for (int r = y + 2; r < y + 21; ++r) {
            c.put(x, r, DEMO_BRASS_DARK);
        }
    }
}

// Picture colours 10 to 245 at night: darker, and bluer than by day.
void darken_for_night(Palette* palette)
{
    for (int i = FIRST_PICTURE_COLOR; i < FIRST_PICTURE_COLOR + PICTURE_COLOR_COUNT; ++i) {
        std::uint8_t* c = palette->rgb[i];
        c[0] = static_cast<std::uint8_t>(c[0] * 45 / 100);
        c[1] = static_cast<std::uint8_t>(c[1] * 50 / 100);
        const int blue = c[2] * 62 / 100 + 6;
        c[2] = static_cast<std::uint8_t>(blue > 63 ? 63 : blue);
    }
}

}  // namespace

void build_main_screen(const MainScreenSheet& sheet, std::vector<std::uint8_t>* pixels, Palette* palette)
{
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    make_demo_palette(palette);
    if (sheet.night) {
        darken_for_night(palette);
    }
    Canvas c{pixels};
    Noise noise;
    const int m = sheet.menu_shown ? -MAIN_SCREEN_MENU_HEIGHT : 0;
    c.wood(0, 0, kWidth, kHeight, noise);
    // The map area: the map window covers its inside.
    const int map_bottom = 3 + 362 + m;
    c.brass_frame(0, 0, kWidth, map_bottom + 3, 3);
    c.parchment(3, 3, kWidth - 3, map_bottom, noise);
    draw_panel(c, noise, 0, 365 + m, 0);
    draw_panel(c, noise, 320, 365 + m, 13);
    draw_bottom_bar(c, 437 + m);
}

bool write_main_screen_art(const std::string& pics_folder, std::string* error)
{
    std::vector<std::uint8_t> pixels;
    Palette palette{};
    for (const MainScreenSheet& sheet : main_screen_sheets) {
        build_main_screen(sheet, &pixels, &palette);
        if (!write_lbm(pics_folder + "/" + sheet.name, pixels.data(), kWidth, kHeight, &palette, error)) {
            return false;
        }
    }
    return true;
}
