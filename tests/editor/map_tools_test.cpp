// The map-tool dispatcher on a small map: each tool's left and right click
// with its condition and the redraw only after a change, the hill tool's
// right click and its one raise per hex, the line tools' first click, a
// drag's moves over one hex, a pending placement, the dialogs' stand-ins and
// the Supply Source tool's edge ring.
#include "editor/map_tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "data/edit_tiles.h"
#include "data/ground_tiles.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "editor/editor_seams.h"
#include "editor/editor_state.h"
#include "view/hex_pick.h"

namespace {

using namespace edit_tiles;

int g_redraws = 0;

class MapTools : public testing::Test {
protected:
    void SetUp() override
    {
        set_up(6, 6);
        // Any height of plain ground has a row at the table's end.
        open_tile(99, 1, 0, ANY);
        reset_editor_state();
        editor_seams = {};
        gNumUnits = 0;
        g_redraws = 0;
        battle_view_hooks.refresh_map_window = [](int) { ++g_redraws; };
    }
    void TearDown() override
    {
        editor_seams = {};
        reset_game_hooks();
    }

    // A press on the hex with the pick of the map window: the hex alone.
    static int click(int x, int y, int button = 0)
    {
        gHexPickCount = 1;
        gHexPickList[0] = {x, y};
        editor_stroke_begins();
        return editor_click_on_map(0, 0, x, y, button);
    }
};

TEST_F(MapTools, EachToolLaysOnTheLeftAndRemovesOnTheRight)
{
    struct Case {
        int tool;
        std::function<bool()> laid;  // what the left click on (2, 2) lays
    };
    const WorldHex& h = gWorld[2][2];
    const Case cases[] = {
        {TOOL_BASE_PATTERN, [&] { return h.base_code == 1000000; }},
        {TOOL_WOODS, [&] { return is_flag_set(h.features, 32768); }},
        {TOOL_FIELDS, [&] { return is_flag_set(h.features, 8); }},
        {TOOL_HILL, [&] { return pattern_digit(h.base_code, 0) == 1; }},
        // The line tools: (2, 1) starts the line, (2, 2) draws its first piece.
        {TOOL_CREEK, [&] { return is_flag_set(h.features, FEATURE_CREEK); }},
        {TOOL_FORD, [&] { return is_flag_set(h.features, FEATURE_FORD); }},
        {TOOL_BRIDGE, [&] { return is_flag_set(h.features, FEATURE_BRIDGE); }},
        {TOOL_ROAD, [&] { return is_flag_set(h.features, FEATURE_ROAD); }},
        {TOOL_TRAIL, [&] { return is_flag_set(h.features, FEATURE_TRAIL); }},
        {TOOL_RAILROAD, [&] { return is_flag_set(h.features, FEATURE_RAILROAD); }},
        {TOOL_RIDGE, [&] { return is_flag_set(h.features, FEATURE_RIDGE); }},
        {TOOL_STONE_WALL, [&] { return is_flag_set(h.features, FEATURE_STONE_WALL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        SetUp();
        gEditTool = c.tool;
        const bool line = c.tool >= TOOL_CREEK && c.tool != TOOL_FIELDS && c.tool != TOOL_HILL;
        const auto blank = whole_world();
        if (line) {
            EXPECT_EQ(click(2, 1), 0);  // only starts the line
            EXPECT_EQ(whole_world(), blank);
            EXPECT_EQ(g_redraws, 0);
        }
        EXPECT_EQ(click(2, 2), 1);
        EXPECT_TRUE(c.laid());
        EXPECT_EQ(g_redraws, 1);
        if (line) {
            // The right click cuts the join toward the line's previous hex.
            gLineStartHex = make_hex_num(2, 1);
        }
        EXPECT_EQ(click(2, 2, 1), 1);
        EXPECT_FALSE(c.laid());
        EXPECT_EQ(g_redraws, 2);
        // Nothing left to remove: no change, no redraw.
        if (line) {
            gLineStartHex = make_hex_num(2, 1);
        }
        const auto removed = whole_world();
        if (c.tool != TOOL_BASE_PATTERN && c.tool != TOOL_HILL) {
            EXPECT_EQ(click(2, 2, 1), 0);
            EXPECT_EQ(g_redraws, 2);
            EXPECT_EQ(whole_world(), removed);
        }
    }
}

TEST_F(MapTools, ConditionsThatFailDoNothing)
{
    struct Case {
        const char* name;
        int tool;
        int x, y;
        int picks;
    };
    const Case cases[] = {
        {"base pattern with no hex picked", TOOL_BASE_PATTERN, 2, 2, 0},
        {"base pattern with two hexes picked", TOOL_BASE_PATTERN, 2, 2, 2},
        {"area with two hexes picked", TOOL_AREA, 2, 2, 2},
        {"victory points off the playable map", TOOL_VICTORY_POINTS, 5, 2, 1},
        {"supply source off the edge ring", TOOL_SUPPLY_SOURCE, 2, 2, 1},
        {"unit pick without units", TOOL_UNIT, 2, 2, 1},
        {"a tool beyond the table", 25, 2, 2, 1},
        {"a negative tool", -1, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gEditTool = c.tool;
        const auto before = whole_world();
        const int said = editor_stand_in_count();
        gHexPickCount = c.picks;
        gHexPickList[0] = {c.x, c.y};
        gHexPickList[1] = {c.x, c.y + 1};
        editor_stroke_begins();
        EXPECT_EQ(editor_click_on_map(0, 0, c.x, c.y, 0), 0);
        editor_stroke_begins();
        EXPECT_EQ(editor_click_on_map(0, 0, c.x, c.y, 1), 0);
        EXPECT_EQ(whole_world(), before);
        EXPECT_EQ(editor_stand_in_count(), said);
        EXPECT_EQ(g_redraws, 0);
    }
}

TEST_F(MapTools, TheHillToolRaisesAHexOnceAndLowersWithTheRightButton)
{
    gEditTool = TOOL_HILL;
    ASSERT_EQ(click(2, 2), 1);
    const auto raised = whole_world();
    EXPECT_EQ(click(2, 2), 0);  // the same hex again: ignored
    EXPECT_EQ(whole_world(), raised);
    ASSERT_EQ(click(4, 4), 1);
    EXPECT_EQ(click(2, 2), 1);  // back again: raised once more
    EXPECT_EQ(pattern_digit(gWorld[2][2].base_code, 0), 2);

    // The right click lowers the picked hex as the base-pattern tool does,
    // and the hill tool stays in hand, also when the pick found no hex.
    const int before = gWorld[2][2].elevation;
    EXPECT_EQ(click(2, 2, 1), 1);
    EXPECT_EQ(gWorld[2][2].elevation, before - 1);
    EXPECT_EQ(gEditTool, TOOL_HILL);
    gHexPickCount = 0;
    editor_stroke_begins();
    EXPECT_EQ(editor_click_on_map(0, 0, 2, 2, 1), 0);
    EXPECT_EQ(gEditTool, TOOL_HILL);
}

TEST_F(MapTools, ADragRepeatsTheToolOnlyOnEnteringAnotherHex)
{
    gEditTool = TOOL_BASE_PATTERN;
    ASSERT_EQ(click(2, 2), 1);
    // The moves with the button held over the same hex are no clicks.
    EXPECT_EQ(editor_click_on_map(0, 0, 2, 2, 0), 0);
    EXPECT_EQ(gWorld[2][2].base_code, 1000000);
    // A drag of the road tool draws hex by hex.
    gEditTool = TOOL_ROAD;
    for (const int y : {0, 1, 2, 3}) {
        gHexPickList[0] = {4, y};
        (void)editor_click_on_map(0, 0, 4, y, 0);
        (void)editor_click_on_map(0, 0, 4, y, 0);
    }
    EXPECT_EQ(gWorld[4][0].side_codes[1], 1000100);
    EXPECT_EQ(gWorld[4][1].side_codes[1], 1100100);
    EXPECT_EQ(gWorld[4][3].side_codes[1], 1100000);
}

// A click that changed the map redraws it and then the cursor over it, where
// the pointer rests; a click that changed nothing redraws neither.
TEST_F(MapTools, AChangeRedrawsTheMapAndThenTheCursorOverIt)
{
    static std::vector<char> drawn;
    drawn.clear();
    battle_view_hooks.refresh_map_window = [](int) { drawn.push_back('m'); };
    battle_view_hooks.refresh_mouse_cursor = [] { drawn.push_back('c'); };
    gEditTool = TOOL_WOODS;
    EXPECT_EQ(click(3, 3), 1);
    EXPECT_EQ(drawn, (std::vector<char>{'m', 'c'}));
    drawn.clear();
    gEditTool = TOOL_VICTORY_POINTS;
    EXPECT_EQ(click(5, 2), 0);  // off the playable map
    EXPECT_TRUE(drawn.empty());
}

TEST_F(MapTools, APendingPlacementTakesTheNextLeftClick)
{
    static int placed_at = -1;
    static int pending = 1;
    editor_seams.placement_pending = [] { return pending; };
    editor_seams.place_pending_unit = [](int x, int y) {
        placed_at = make_hex_num(x, y);
        pending = 0;
        return 1;
    };
    gEditTool = TOOL_WOODS;
    EXPECT_EQ(click(3, 3), 1);
    EXPECT_EQ(placed_at, 303);
    EXPECT_FALSE(is_flag_set(gWorld[3][3].features, 32768));
    EXPECT_EQ(click(3, 3), 1);  // the tool again
    EXPECT_TRUE(is_flag_set(gWorld[3][3].features, 32768));
}

TEST_F(MapTools, TheDialogToolsOpenTheirDialogForTheHex)
{
    struct Case {
        int tool;
        int x, y;
        const char* dialog;
    };
    const Case cases[] = {
        {TOOL_VICTORY_POINTS, 2, 2, "Victory Points"},
        {TOOL_MAP_LABEL, 3, 1, "Map Label"},
        {TOOL_TERRAIN_MODIFIER, 1, 4, "Edit Terrain Modifiers"},
        {TOOL_SUPPLY_SOURCE, 0, 2, "Supply Source"},
    };
    mark_supply_source_edge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        gEditTool = c.tool;
        const int said = editor_stand_in_count();
        EXPECT_EQ(click(c.x, c.y), 0);  // the stand-in's Cancel
        EXPECT_EQ(editor_stand_in_count(), said + 1);
        EXPECT_STREQ(editor_stand_in_last(), c.dialog);
        EXPECT_EQ(gDialogHex, make_hex_num(c.x, c.y));
        // The right click removes without a dialog.
        EXPECT_EQ(click(c.x, c.y, 1), 0);
        EXPECT_EQ(editor_stand_in_count(), said + 1);
    }
    // A built dialog's Confirm is a change.
    editor_seams.victory_points_dialog = [] { return 1; };
    gEditTool = TOOL_VICTORY_POINTS;
    EXPECT_EQ(click(2, 3), 1);
    EXPECT_EQ(g_redraws, 1);
}

TEST_F(MapTools, TheSupplySourceRingIsTheMapsSizeAndSurvivesTheMapsOwnMarks)
{
    map_tables::blank_map(10, 10);
    mark_supply_source_edge();
    EXPECT_TRUE(hex_on_supply_source_edge(8, 4));
    map_tables::blank_map(6, 6);
    mark_supply_source_edge();
    EXPECT_FALSE(hex_on_supply_source_edge(8, 4));
    EXPECT_TRUE(hex_on_supply_source_edge(4, 2));
    EXPECT_TRUE(hex_on_supply_source_edge(0, 2));
    EXPECT_FALSE(hex_on_supply_source_edge(2, 2));
    EXPECT_FALSE(hex_on_supply_source_edge(0, 0));  // a corner of the ring
    // The movement search clears the map's own marks; the ring stays.
    for (auto& column : gWorld) {
        for (WorldHex& hex : column) {
            hex.map_mark = 0;
        }
    }
    EXPECT_TRUE(hex_on_supply_source_edge(4, 2));
}

TEST(PaletteButtons, EachButtonMakesItsToolCurrent)
{
    const int table[][2] = {
        {1148, 0},  {1149, 1},  {1150, 2},  {1151, 3},  {1152, 4},  {1153, 5},  {1154, 6},  {1155, 7},  {1156, 8},
        {1158, 9},  {1157, 10}, {1159, 11}, {1160, 12}, {1161, 13}, {1183, 14}, {1188, 15}, {1191, 16}, {1185, 17},
        {1187, 18}, {1189, 19}, {1190, 20}, {1193, 21}, {1186, 22}, {1192, 23}, {1184, 24},
    };
    for (const auto& row : table) {
        EXPECT_EQ(editor_tool_from_button(row[0]), row[1]) << row[0];
        EXPECT_EQ(palette_button_of_tool(row[1]), row[0]);
    }
    for (const int outside : {TURN_BUTTON, 1147, 1162, 0, -1}) {
        EXPECT_EQ(editor_tool_from_button(outside), 0) << outside;
    }
}

}  // namespace
