// The briefing's buttons and frame on the built screen sprite sheet: every
// cell painted, the frame's corners clear inside, and the cells of the sheet
// builder's other sets that they touch left as that builder paints them.
#include "tools/briefing_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/picture.h"
#include "shell/briefing_layout.h"
#include "tools/demo_palette.h"
#include "tools/screen_sprite_art.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

int inked(const Bytes& sheet, const SpriteCell& c)
{
    int n = 0;
    for (int y = c.y; y < c.y + c.height; ++y) {
        for (int x = c.x; x < c.x + c.width; ++x) {
            n += sheet[static_cast<std::size_t>(y) * SCREEN_PITCH + x] != 0;
        }
    }
    return n;
}

TEST(BriefingArt, TheCellsArePaintedAndTheHexCursorsStayWhole)
{
    Bytes built(SCREEN_BYTES);
    const std::string path = std::string(IRONVALE_DEMO_PICS) + "/" + screen_sheet_names[SHEET_MOUSE01];
    ASSERT_EQ(load_lbm(path.c_str(), built.data(), nullptr), PICTURE_LOADED);
    for (const auto* table : {briefing_start_cells, briefing_continue_cells}) {
        for (int i = 0; i < BRIEFING_BUTTON_CELLS; ++i) {
            // Whole plates, but for the row the scroll-up cell shares with the move arrow.
            EXPECT_GE(inked(built, table[i]), table[i].width * (table[i].height - 1)) << i;
        }
    }
    for (const SpriteCell& c : briefing_frame_cells) {
        EXPECT_GT(inked(built, c), 0);
        if (c.transparent) {
            // The inner part of a corner is clear, so the picture shows through it.
            EXPECT_EQ(built[static_cast<std::size_t>(c.y + 16) * SCREEN_PITCH + c.x + 16], 0);
        }
    }
    Palette palette;
    make_demo_palette(&palette);
    Bytes plain;
    build_screen_sheet(SHEET_MOUSE01, palette, &plain);
    for (const SpriteCell& c : screen_cells::hex_cursors) {
        for (int y = c.y; y < c.y + c.height; ++y) {
            for (int x = c.x; x < c.x + c.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * SCREEN_PITCH + x;
                ASSERT_EQ(built[at], plain[at]) << x << "," << y;
            }
        }
    }
}

}  // namespace
