// The Terrain palette: every button makes its tool current and is drawn
// selected, the buttons with more to do do it, the Turn button keeps the tool
// in hand, the picture set by colour depth and the palette's place.
#include "editor/terrain_palette.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "data/edit_tiles.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "editor/editor_seams.h"
#include "editor/editor_state.h"
#include "editor/editor_title.h"
#include "editor/map_tools.h"

namespace {

// Presses the terrain palette's buttons and reads the outcome from the editor's global tool and
// turn and from the highlighted button. Before each fixture test a small map is set up, the editor
// state is reset, two display hooks are pointed at these counters and the palette is opened;
// afterwards all of that is undone as far as the hooks and palette go. The remaining tests check
// the window title, the choice of picture set and the palette's position on the screen.
int g_redraws = 0;
int g_titles = 0;

class TerrainPalette : public testing::Test {
protected:
    void SetUp() override
    {
        edit_tiles::set_up(12, 10);
        reset_editor_state();
        g_redraws = 0;
        g_titles = 0;
        battle_view_hooks.refresh_map_window = [](int) { ++g_redraws; };
        shell_hooks.update_main_window_title = [] { ++g_titles; };
        open_terrain_palette();
    }
    void TearDown() override
    {
        close_terrain_palette();
        // The chooser is set apart from the hooks, so resetting those would not be enough to show
        // that it is gone.
        set_turn_chooser(nullptr);
        reset_game_hooks();
    }
};

TEST_F(TerrainPalette, EachButtonMakesItsToolCurrentAndDrawsItSelected)
{
    EXPECT_TRUE(terrain_palette_open());
    EXPECT_EQ(gEditTool, TOOL_BASE_PATTERN);
    EXPECT_EQ(palette_highlighted_button(), 1148);
    for (const int button : kPaletteButtons) {
        if (button == TURN_BUTTON) {
            // Turn has no tool of its own, so the comparison below would not hold for it.
            continue;
        }
        press_palette_button(button);
        EXPECT_EQ(gEditTool, editor_tool_from_button(button)) << button;
        EXPECT_EQ(palette_highlighted_button(), button);
    }
    // Opened again, the palette starts from tool 0.
    close_terrain_palette();
    EXPECT_FALSE(terrain_palette_open());
    // The tool is changed while the palette is closed, so the reopening has something to reset.
    gEditTool = TOOL_ROAD;
    open_terrain_palette();
    EXPECT_EQ(gEditTool, TOOL_BASE_PATTERN);
}

TEST_F(TerrainPalette, TheTurnButtonChoosesTheTurnAndKeepsTheTool)
{
    // Button 1156 picks the road tool. Starting from tool 0 instead, a kept tool could not be told
    // from a reset one.
    press_palette_button(1156);
    // The chooser gets the current turn through the pointer, writes the new one there and returns
    // 1 to accept or 0 to cancel.
    set_turn_chooser([](int* turn) {
        EXPECT_EQ(*turn, 0);
        *turn = 7;
        return 1;
    });
    press_palette_button(TURN_BUTTON);
    EXPECT_EQ(gEditTurn, 7);
    EXPECT_EQ(g_titles, 1);
    EXPECT_EQ(g_redraws, 1);
    EXPECT_EQ(gEditTool, TOOL_ROAD);
    EXPECT_EQ(palette_highlighted_button(), 1156);
    // Cancel keeps the turn.
    set_turn_chooser([](int* turn) {
        *turn = 3;
        // The 3 has already been written when cancel is returned, so the turn may be taken over
        // only after a nonzero result.
        return 0;
    });
    press_palette_button(TURN_BUTTON);
    EXPECT_EQ(gEditTurn, 7);
    EXPECT_EQ(g_titles, 1);
    gEditTurn = 0;
}

TEST(EditorTitle, ShowsTheScenarioAndTheTurnShown)
{
    const ScenarioInfo kept = CurrentScenario;
    (void)std::snprintf(CurrentScenario.full_filename, sizeof CurrentScenario.full_filename, "%s", "Ashford Mill");
    gEditTurn = 12;
    char title[128];
    format_editor_window_title(title, static_cast<int>(sizeof title));
    EXPECT_STREQ(title, "Ironvale, Editor: Ashford Mill   Current Turn = 12");
    gEditTurn = 0;
    CurrentScenario = kept;
}

TEST_F(TerrainPalette, TheSupplySourceAndUnitButtonsDoTheirWork)
{
    press_palette_button(1192);
    EXPECT_EQ(gEditTool, TOOL_SUPPLY_SOURCE);
    EXPECT_TRUE(hex_on_supply_source_edge(0, 3));
    EXPECT_TRUE(hex_on_supply_source_edge(10, 3));
    EXPECT_FALSE(hex_on_supply_source_edge(5, 5));
    EXPECT_EQ(g_redraws, 1);

    // The running count is read first, so only the message from this press is measured.
    const int said = editor_stand_in_count();
    press_palette_button(1191);
    EXPECT_EQ(gEditTool, TOOL_UNIT);
    EXPECT_EQ(editor_stand_in_count(), said + 1);
    EXPECT_STREQ(editor_stand_in_last(), "Unit Organization");
}

TEST(PalettePictures, TheSetFollowsTheDisplaysColours)
{
    struct Case {
        int planes;
        int bits;
        bool many;
    };
    // What counts is planes times bits: 4 x 1 and 1 x 8 stay at 8 or less, while 3 x 8 makes 24
    // and uses the many-colour set.
    const Case cases[] = {{1, 8, false}, {1, 4, false}, {4, 1, false}, {8, 1, false},
                          {1, 16, true}, {1, 24, true}, {1, 32, true}, {3, 8, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(palette_uses_many_colours(c.planes, c.bits), c.many) << c.planes << " x " << c.bits;
    }
}

TEST(PalettePlace, BelowTheFrameTopAndOnTheScreen)
{
    struct Case {
        int frame_x, frame_y;
        int x, y;
    };
    // A 52 x 320 palette on a 640 x 480 screen.
    const Case cases[] = {
        {0, 0, 0, 40},
        {100, 50, 100, 90},
        {-30, -60, 0, 0},
        {620, 300, 588, 160},
    };
    for (const Case& c : cases) {
        int x = -1;
        int y = -1;
        // The palette goes 40 below the frame's top, then is held within 0 to 588 across (640 -
        // 52) and 0 to 160 down (480 - 320). A frame at 620, 300 would give 620, 340 and ends at
        // 588, 160.
        place_palette_beside_main_window(c.frame_x, c.frame_y, 640, 480, 52, 320, &x, &y);
        EXPECT_EQ(x, c.x) << c.frame_x;
        EXPECT_EQ(y, c.y) << c.frame_y;
    }
}

}  // namespace
