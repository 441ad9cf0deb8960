// The report pictures the build wrote: each battle result's first picture
// names its result on its banner, and the statistics and game over pages
// carry both sides' flags.
#include "tools/report_art.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "tools/demo_palette.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes built(const char* name)
{
    Bytes pixels(SCREEN_BYTES, 0);
    const std::string path = std::string(IRONVALE_DEMO_PICS) + "/" + name;
    EXPECT_EQ(load_lbm(path.c_str(), pixels.data(), nullptr), PICTURE_LOADED) << name;
    return pixels;
}

Bytes cell_of(const Bytes& picture, const ReportCell& c)
{
    Bytes out;
    for (int y = c.y; y < c.y + c.height; ++y) {
        const auto row = picture.begin() + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH;
        out.insert(out.end(), row + c.x, row + c.x + c.width);
    }
    return out;
}

TEST(ReportArt, EachResultPictureNamesItsResultOnItsBanner)
{
    std::vector<Bytes> banners;
    for (const ReportPictureSheet& sheet : report_picture_sheets) {
        if (!sheet.words) {
            continue;
        }
        const Bytes banner = cell_of(built(sheet.name), REPORT_RESULT_BANNER);
        int ink = 0;
        for (const std::uint8_t p : banner) {
            ink += p == DEMO_INK ? 1 : 0;
        }
        // Letters of a 30-pixel face: some hundreds of pixels of ink.
        EXPECT_GT(ink, 300) << sheet.name << " \"" << sheet.words << "\"";
        for (const Bytes& other : banners) {
            EXPECT_NE(banner, other) << sheet.name << ": each result has words of its own";
        }
        banners.push_back(banner);
    }
    EXPECT_EQ(banners.size(), 5u) << "two victories, two defeats and the draw";
}

TEST(ReportArt, TheStatisticsAndGameOverPagesCarryBothSidesFlags)
{
    for (const ReportPictureSheet& sheet : report_picture_sheets) {
        if (sheet.kind != REPORT_STATS && sheet.kind != REPORT_GAME_OVER) {
            continue;
        }
        const Bytes page = built(sheet.name);
        for (const ReportFlagCell& f : REPORT_PAGE_FLAGS) {
            // The flag painted alone on nothing: every pixel it paints is on the page.
            Bytes alone(SCREEN_BYTES, 0);
            Canvas c{&alone, SCREEN_PITCH, SCREEN_ROWS};
            c.cell(0, 0, SCREEN_PITCH, SCREEN_ROWS);
            paint_flag(c, f.side, f.pole_x, f.top, f.width, f.height, f.pole_bottom, false, 3 + f.side);
            int painted = 0;
            int differing = 0;
            for (int i = 0; i < SCREEN_BYTES; ++i) {
                if (alone[i] != 0) {
                    ++painted;
                    differing += page[i] != alone[i] ? 1 : 0;
                }
            }
            ASSERT_GT(painted, 0);
            EXPECT_EQ(differing, 0) << sheet.name << " flag of side " << f.side;
        }
    }
}

}  // namespace
