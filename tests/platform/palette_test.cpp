// The game palette: 6-bit components, the fixed colours that animation never
// touches, the colour cycle, the fade, and the screen clear.
#include "platform/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/support_helpers.h"
#include "platform/system_box.h"
#include "platform/test_frame.h"

namespace {

// Every entry a different colour, each component 0 to 63.
Palette distinct_palette(int seed)
{
    Palette p;
    for (int i = 0; i < 256; ++i) {
        // Red repeats every 64 entries and green changes at every fourth, so together they tell
        // all 256 apart. With seed 0, entries 1 and 65 share red 1 but have green 0 and 16.
        p.rgb[i][0] = static_cast<std::uint8_t>((i + seed) % 64);
        p.rgb[i][1] = static_cast<std::uint8_t>((i / 4 + seed) % 64);
        p.rgb[i][2] = static_cast<std::uint8_t>((i * 3 + seed) % 64);
    }
    return p;
}

bool shows(int entry, int red, int green, int blue)
{
    // Reads what the display holds. That can differ from game_palette_entries, because
    // set_palette_range changes the fixed entries in the table but not on the display.
    const DisplayColor& c = display_colors()[entry];
    return c.red == red && c.green == green && c.blue == blue;
}

TEST(GamePalette, ComponentsAreScaledByFourAndTheEndsKeepTheFixedColours)
{
    Palette p = distinct_palette(0);
    p.rgb[100][0] = 63;
    // Entry 0 is asked to be bright red so that the black found later can only come from the fixed
    // colours.
    p.rgb[0][0] = 63;
    init_palette(p);
    EXPECT_EQ(game_palette_entries[100].red, 252);
    EXPECT_EQ(wing_color_table[100].red, 252);
    // Scaling by four puts the brightest picture component at 63 * 4 = 252, so only the fixed
    // colours reach 255.
    EXPECT_TRUE(shows(100, 252, p.rgb[100][1] * 4, p.rgb[100][2] * 4));
    EXPECT_EQ(game_palette_entries[100].flags, PALETTE_RESERVED);
    // The fixed colours, whatever the picture asked for.
    EXPECT_TRUE(shows(0, 0, 0, 0));
    EXPECT_TRUE(shows(9, 166, 202, 240));
    EXPECT_TRUE(shows(246, 255, 251, 240));
    EXPECT_TRUE(shows(255, 255, 255, 255));
    EXPECT_EQ(game_palette_entries[0].flags, 0);
    EXPECT_EQ(wing_color_table[9].blue, 240);
}

TEST(GamePalette, IsSetOnceARun)
{
    // The answer is scripted first, because the second init_palette raises an assertion box that
    // needs one.
    script_system_box_answer(BOX_IGNORE);
    init_palette({});
    EXPECT_TRUE(shown_system_boxes().empty());
    init_palette({});
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("called_once_only == no"), std::string::npos);
}

TEST(GamePalette, AnimationChangesOnlyThePictureColoursOnTheDisplay)
{
    init_palette({});
    DisplayColor before[256];
    std::memcpy(before, display_colors(), sizeof before);
    const Palette p = distinct_palette(17);
    // The usual range, the whole palette, and a range that starts among the picture colours and
    // runs through the fixed ones, 240 to 255.
    for (const auto& range : {std::pair{10, 236}, std::pair{0, 256}, std::pair{240, 16}}) {
        set_palette_range(p, range.first, range.second);
        for (int i = 0; i < 256; ++i) {
            const bool picture = i >= 10 && i <= 245;
            const bool in_range = i >= range.first && i < range.first + range.second;
            // Picture entries outside the range match neither branch and are not checked.
            if (picture && in_range) {
                EXPECT_TRUE(shows(i, p.rgb[i][0] * 4, p.rgb[i][1] * 4, p.rgb[i][2] * 4)) << i;
            } else if (!picture) {
                EXPECT_TRUE(shows(i, before[i].red, before[i].green, before[i].blue)) << i;
            }
        }
    }
}

TEST(GamePalette, UsualRangeLeavesTheEndsOfTheTablesAlone)
{
    init_palette({});
    const Palette p = distinct_palette(5);
    set_palette_range(p, 10, 236);
    EXPECT_EQ(game_palette_entries[9].red, 166);
    EXPECT_EQ(game_palette_entries[246].red, 255);
    EXPECT_EQ(wing_color_table[255].green, 255) << "the colour table keeps what init_palette read back";
    EXPECT_EQ(game_palette_entries[10].red, p.rgb[10][0] * 4);
    EXPECT_EQ(game_palette_entries[245].blue, p.rgb[245][2] * 4);
    // A range past the end is cut to the palette.
    EXPECT_EQ(set_palette_range(p, 250, 20), 0);
    // 250 + 20 would reach entry 269, so only 250 to 255 are set. The table takes these colours
    // although the display keeps its fixed ones there.
    EXPECT_EQ(game_palette_entries[255].red, p.rgb[255][0] * 4);
}

TEST(GamePalette, FourCyclesBringEntries72To75Back)
{
    init_palette(distinct_palette(3));
    PaletteEntry start[4];
    std::memcpy(start, &game_palette_entries[72], sizeof start);
    cycle_palette_colors();
    // Each entry takes the colour of the one above it, and the colour of 72 goes round to 75.
    EXPECT_EQ(game_palette_entries[72].red, start[1].red);
    EXPECT_EQ(game_palette_entries[75].red, start[0].red);
    EXPECT_TRUE(shows(72, start[1].red, start[1].green, start[1].blue));
    EXPECT_EQ(wing_color_table[74].blue, start[3].blue);
    // With the cycle above these make four steps, the length of the ring, so every entry is home
    // again, flags included.
    for (int k = 0; k < 3; ++k) {
        cycle_palette_colors();
    }
    EXPECT_EQ(std::memcmp(start, &game_palette_entries[72], sizeof start), 0);
}

TEST(GamePalette, FadeReachesBlackInSixtyFourStepsAndKeepsTheEnds)
{
    init_palette({});
    // The ends are set to 63 as well, so that they show afterwards whether the fade left them
    // alone.
    for (auto& entry : picture_palette.rgb) {
        entry[0] = entry[1] = entry[2] = 63;
    }
    set_palette_range(picture_palette, 10, 236);
    const std::uint32_t start = get_tick_count();
    fade_palette_to_black(25);
    // 64 steps of 25 ticks make 1600, so every step waits, the last one too.
    EXPECT_EQ(get_tick_count() - start, 64u * 25u);
    for (int i = 0; i < 256; ++i) {
        const int want = i >= 10 && i <= 245 ? 0 : 63;
        EXPECT_EQ(picture_palette.rgb[i][0], want) << i;
        EXPECT_EQ(picture_palette.rgb[i][2], want) << i;
    }
    EXPECT_TRUE(shows(128, 0, 0, 0));
    // Each step was shown before its wait: the colours dim frame by frame.
    const PresentedFrame* last = headless_frame(0);
    const PresentedFrame* earlier = headless_frame(10);
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(last->colors[128].red, 0);
    // Each step takes one off a component. Ten frames before black it is 10, shown as 10 * 4 = 40.
    EXPECT_EQ(earlier->colors[128].red, 40);
}

TEST(GamePalette, ClearScreenShowsABlackScreenInTheWorkingColours)
{
    const WindowHandle frame = open_test_frame();
    open_test_screen(frame);
    init_palette(distinct_palette(9));
    // The buffer and the display both start from 77, so a clear that missed either one would leave
    // it behind.
    std::memset(screen_buffer, 77, SCREEN_BYTES);
    show_screen_box(0, 0, 640, 480);
    clear_screen(frame);
    EXPECT_EQ(std::count(display_picture(), display_picture() + DISPLAY_PIXELS, 0), DISPLAY_PIXELS);
    EXPECT_EQ(std::count(screen_buffer, screen_buffer + SCREEN_BYTES, 0), SCREEN_BYTES);
    EXPECT_TRUE(shows(100, 0, 0, 0)) << "the working palette starts black";
    // Entry 249 is one of the fixed colours and keeps its red while the picture colours go black.
    EXPECT_TRUE(shows(249, 255, 0, 0));
}

}  // namespace
