// The credits and the picture sequences: a sky that darkens upwards, rolling
// hills with a line of trees, a wooden frame, and centred lines of text.
#include "tools/intro_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demo_art.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"

namespace {

// Paints full-screen palette pictures, each a landscape with centred text over it, for the credits
// and the picture sequences. A table gives the file name, light and lines of each page; a page is
// painted first and lettered second, since painting covers every pixel. The page's place in the
// table also seeds its noise and hills, so a credits page built on its own gets the same landscape
// as the one written to disk. Both entry points go through build_page and differ in where the
// pixels end up.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrame = 8;

constexpr const char* kHeadFace = "DejaVuSerif-Bold.ttf";
constexpr const char* kLineFace = "DejaVuSerif.ttf";

// One page: the light of its sky (0 night, 1 day) and its lines, the first the heading.
struct Page {
    const char* file;
    double light;
    const char* lines[4];
};
constexpr Page kPages[] = {
    {"credit0.lbm", 0.75, {"Ironvale", "A war game of battles on the hex map", nullptr, nullptr}},
    {"credit1.lbm", 0.65, {"Game Design and Rules", "The Ironvale team", nullptr, nullptr}},
    {"credit2.lbm", 0.55, {"Programming", "The Ironvale team", "Written in C++ for Linux", nullptr}},
    {"credit3.lbm", 0.45, {"Maps and Pictures", "Drawn by the game's own art builder", nullptr, nullptr}},
    {"credit4.lbm", 0.35, {"Music", "Tunes of the period", "played from the project's own scores", nullptr}},
    {"credit5.lbm", 0.25, {"Thank You for Playing", "Press a key or click to go on", nullptr, nullptr}},
    {"end1.lbm", 0.3, {"The Battle Is Over", "The field falls quiet", nullptr, nullptr}},
    {"end2.lbm", 0.15, {"Farewell", "Ironvale", nullptr, nullptr}},
    {"introscr.lbm", 0.6, {"The Campaign Begins", "Read your orders, General", nullptr, nullptr}},
};
// The credits pages must stay the first six entries of the table, in order, because the page
// number is used directly as its index.
constexpr int kCreditPages = 6;

void paint_landscape(std::vector<std::uint8_t>* pixels, double light, int seed)
{
    Canvas c{pixels, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The row of the hilltop in this column, with y counted downwards: two sine waves keep
            // it between 272 and 388, and the seed shifts them so that pages differ.
            const double hills = 330 + 40 * std::sin(x * 0.011 + seed) + 18 * std::sin(x * 0.037 + 2 * seed);
            // The noise is taken at y = 0, so the treetop depends on the column alone and the
            // trees form one unbroken outline.
            const double trees = hills - 6 - 10 * smooth_noise(x, 0, 9, seed + 3);
            int colour = 0;
            if (y < trees) {
                // The sky: lighter towards the horizon.
                const double level = light * (0.35 + 0.65 * y / hills) + hash_noise(x, y, seed) * 0.03;
                colour = shade(RAMP_BLUE, level);
            } else if (y < hills) {
                colour = shade(RAMP_GREEN, 0.12 + light * 0.15);
            } else {
                const double field = 0.15 + light * 0.35 + smooth_noise(x, y, 32, seed + 7) * 0.15;
                // The field darkens by 0.0008 a row, or 0.12 over 150 rows.
                colour = shade(RAMP_GREEN, field - (y - hills) * 0.0008);
            }
            // The distance to the nearest border, 0 on the outermost pixels.
            const int edge = std::min(std::min(x, y), std::min(kWidth - 1 - x, kHeight - 1 - y));
            // The frame replaces the landscape colour already chosen. Sampling the noise more
            // slowly across than down stretches the grain sideways, and the outermost ring is 0.2
            // darker.
            if (edge < kFrame) {
                const double grain = smooth_noise(x * 0.5, y * 4.0, 16, seed + 11) * 0.35;
                colour = shade(RAMP_EARTH, 0.4 + grain - (edge == 0 ? 0.2 : 0.0));
            }
            c.put(x, y, colour);
        }
    }
}

bool build_page(const Page& page, int seed, const std::string& font_folder, std::vector<std::uint8_t>* pixels,
                std::string* error)
{
    // Sizes and clears the buffer, so callers may pass an empty one or reuse the last page's.
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    paint_landscape(pixels, page.light, seed);
    int baseline = 150;
    // A null ends the lines early; the count is checked first because a page with four lines has
    // no null.
    for (int i = 0; i < 4 && page.lines[i]; ++i) {
        const bool head = i == 0;
        if (!draw_demo_text(pixels, font_folder, head ? kHeadFace : kLineFace, head ? 40 : 22, page.lines[i],
                            kWidth / 2, baseline, head ? DEMO_GOLD : DEMO_PARCHMENT, error)) {
            return false;
        }
        // The heading takes more room: baselines fall at 150, 206, 240 and 274.
        baseline += head ? 56 : 34;
    }
    return true;
}

}  // namespace

bool build_credit_picture(int page, const std::string& font_folder, std::vector<std::uint8_t>* pixels,
                          std::string* error)
{
    if (page < 0 || page >= kCreditPages) {
        *error = "no credits page " + std::to_string(page);
        return false;
    }
    return build_page(kPages[page], page, font_folder, pixels, error);
}

bool write_intro_art(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    int seed = 0;
    for (const Page& page : kPages) {
        // The || writes a page only after it has been built without a fault. The seed counts along
        // with the table, matching the page number that build_credit_picture passes.
        if (!build_page(page, seed++, DEFAULT_FONT_FOLDER, &pixels, error) ||
            !write_lbm(pics_folder + "/" + page.file, pixels.data(), kWidth, kHeight, &palette, error)) {
            return false;
        }
    }
    return true;
}
