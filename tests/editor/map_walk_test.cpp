// A whole map drawn with every tool of the palette on the demo tables: from
// the empty 50 x 50 map, a scripted drag of each tool, crossings included;
// every join must find its tile, every tile laid must be one the demo art
// draws, and the map saved as a scenario loads back equal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/demo_battle_fixture.h"
#include "data/ground_tiles.h"
#include "data/hex_math.h"
#include "data/line_features.h"
#include "data/map.h"
#include "editor/editor_seams.h"
#include "editor/editor_state.h"
#include "editor/map_tools.h"
#include "platform/surface.h"
#include "view/hex_pick.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/view_pictures.h"
#include "view/vok/vok_map_view.h"

namespace {

struct Stroke {
    int tool;
    int button;
    std::vector<HexPick> hexes;  // dragged over in order
    bool every_click_changes;    // each click after the first must change the map
};

std::vector<HexPick> row_of(int y, int x0, int x1)
{
    std::vector<HexPick> h;
    for (int x = x0; x <= x1; ++x) {
        h.push_back({x, y});
    }
    return h;
}

std::vector<HexPick> column_of(int x, int y0, int y1)
{
    std::vector<HexPick> h;
    for (int y = y0; y <= y1; ++y) {
        h.push_back({x, y});
    }
    return h;
}

// The tools whose first click of a stroke only starts the line.
bool is_line_tool(int tool)
{
    for (const int t :
         {TOOL_CREEK, TOOL_ROAD, TOOL_STONE_WALL, TOOL_RAILROAD, TOOL_TRAIL, TOOL_RIDGE, TOOL_FORD, TOOL_BRIDGE}) {
        if (t == tool) {
            return true;
        }
    }
    return false;
}

class MapWalk : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_demo_pictures();
        load_demo();
        // The editor's empty map.
        gEditMode = 1;
        gMapDesc.xsize = 50;
        gMapDesc.ysize = 50;
        clear_world_map();
        update_all_hex_links();
        reset_editor_state();
    }
    void TearDown() override
    {
        screen_buffer = nullptr;
        back_buffer = nullptr;
        gZoomedOut = 0;
        gEditMode = 0;
        DemoBattleFixture::TearDown();
    }

    // The stroke's clicks; the failures of the clicks that had to change the map.
    static void drag(const Stroke& s, std::vector<std::string>* refused)
    {
        gEditTool = s.tool;
        editor_stroke_begins();
        for (std::size_t i = 0; i < s.hexes.size(); ++i) {
            const HexPick& h = s.hexes[i];
            gHexPickCount = 1;
            gHexPickList[0] = {h.x, h.y};
            const int changed = editor_click_on_map(0, 0, h.x, h.y, s.button);
            const bool line_start = i == 0 && is_line_tool(s.tool);
            if (s.every_click_changes && !line_start && !changed) {
                refused->push_back("tool " + std::to_string(s.tool) + " button " + std::to_string(s.button) + " at " +
                                   std::to_string(h.x) + "," + std::to_string(h.y));
            }
        }
    }
};

TEST_F(MapWalk, EveryToolDrawsTheEmptyMapAndTheMapComesBackFromItsFiles)
{
    const std::vector<Stroke> strokes = {
        // Ground first: slopes, hills, woods, fields with an orchard.
        {TOOL_BASE_PATTERN, 0, {{10, 10}, {12, 10}, {14, 11}}, true},
        {TOOL_HILL, 0, {{30, 10}, {36, 12}}, true},
        // A hill on a hill, and hills side by side: ground two levels high,
        // and three where a hill stands beside the hill on a hill.
        {TOOL_HILL, 0, {{30, 10}}, true},
        {TOOL_HILL, 0, {{31, 10}}, true},
        {TOOL_HILL, 0, {{37, 12}}, true},
        {TOOL_HILL, 0, {{36, 13}}, true},
        {TOOL_BASE_PATTERN, 1, {{12, 10}}, true},
        {TOOL_WOODS, 0, row_of(20, 2, 9), true},
        {TOOL_FIELDS, 0, row_of(22, 2, 9), true},
        {TOOL_WOODS, 0, row_of(22, 4, 5), true},
        // Water: a river down column 25 on flat ground, creeks into it.
        {TOOL_RIVER, 0, column_of(25, 18, 45), true},
        {TOOL_CREEK, 0, row_of(24, 15, 25), true},
        {TOOL_FORD, 0, column_of(40, 2, 7), true},
        {TOOL_BRIDGE, 0, column_of(42, 2, 7), true},
        // Lines across the map, over the river and through the woods.
        {TOOL_ROAD, 0, row_of(30, 2, 30), true},
        {TOOL_ROAD, 0, column_of(5, 16, 29), true},
        {TOOL_RAILROAD, 0, row_of(34, 2, 30), true},
        {TOOL_TRAIL, 0, row_of(38, 2, 12), true},
        {TOOL_RIDGE, 0, row_of(40, 2, 12), true},
        {TOOL_STONE_WALL, 0, row_of(42, 2, 12), true},
        // A trail drawn into the road joins the road.
        {TOOL_TRAIL, 0, column_of(8, 27, 30), true},
        // Works, fired works, abatis, a pontoon on the trail, a town.
        {TOOL_WORKS, 0, row_of(44, 2, 7), true},
        {TOOL_FIRED_WORKS, 0, row_of(46, 2, 7), true},
        {TOOL_ABATIS, 0, {{10, 46}, {12, 46}}, true},
        {TOOL_PONTOON, 0, {{4, 38}}, true},
        {TOOL_TOWN, 0, {{32, 44}}, true},
        {TOOL_AREA_WHOLE_HEX, 0, {{45, 20}}, true},
        {TOOL_AREA, 0, {{45, 26}}, true},
        // Cuts and removals.
        {TOOL_ROAD, 1, {{10, 30}, {11, 30}}, false},
        {TOOL_ABATIS, 1, {{12, 46}}, true},
        {TOOL_WOODS, 1, {{9, 20}}, true},
        {TOOL_FIELDS, 1, {{9, 22}}, true},
        // The dialog tools open their stand-ins and change nothing.
        {TOOL_VICTORY_POINTS, 0, {{20, 20}}, false},
        {TOOL_MAP_LABEL, 0, {{20, 21}}, false},
        {TOOL_TERRAIN_MODIFIER, 0, {{20, 22}}, false},
        {TOOL_SUPPLY_SOURCE, 0, {{0, 20}}, false},
        {TOOL_UNIT, 0, {{20, 23}}, false},
    };
    std::vector<std::string> refused;
    for (const Stroke& s : strokes) {
        drag(s, &refused);
    }
    // The area's corner form and the corner slope, from three picks.
    gEditTool = TOOL_AREA;
    gHexPickCount = 3;
    gHexPickList[0] = {20, 10};
    gHexPickList[1] = {20, 9};
    gHexPickList[2] = {21, 10};
    editor_stroke_begins();
    EXPECT_EQ(editor_click_on_map(0, 0, 20, 10, 0), 1);
    gEditTool = TOOL_BASE_PATTERN;
    gHexPickList[0] = {16, 14};
    gHexPickList[1] = {16, 13};
    gHexPickList[2] = {17, 14};
    editor_stroke_begins();
    EXPECT_EQ(editor_click_on_map(0, 0, 16, 14, 0), 1);
    for (const std::string& r : refused) {
        ADD_FAILURE() << "refused: " << r;
    }
    std::string error;

    // What was laid shows: the river crossing, the joined trail, the works.
    EXPECT_TRUE(is_flag_set(gWorld[25][30].features, FEATURE_ROAD));
    EXPECT_TRUE(is_flag_set(gWorld[25][34].features, FEATURE_RAILROAD));
    EXPECT_TRUE(is_flag_set(gWorld[8][30].features, FEATURE_ROAD));
    EXPECT_EQ(pattern_digit(gWorld[10][30].side_codes[1], 2), 0);  // the cut side
    // The creek's mouth at the river, in the slot of its own overlay.
    bool mouth = false;
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        const int row = gWorld[24][24].overlay_index[s];
        mouth = mouth || (gWorld[24][24].overlay_ids[s] != NO_NOTHING &&
                          gTileDesc[static_cast<std::size_t>(row)].base_patterns[0] / 1000000 == 5);
    }
    EXPECT_TRUE(mouth) << "the creek runs into the river without its mouth";

    // Every tile a hex uses is a row of the demo table with its place on a
    // tile page, which the art builder paints.
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            const WorldHex& h = gWorld[x][y];
            std::vector<int> rows = {h.tile_index};
            for (int s = 0; s < MAX_OVERLAYS; ++s) {
                if (h.overlay_ids[s] != NO_NOTHING) {
                    rows.push_back(h.overlay_index[s]);
                }
            }
            for (const int row : rows) {
                ASSERT_GE(row, 0) << x << "," << y;
                ASSERT_LT(row, gNumTiles) << x << "," << y;
                const TileDesc& t = gTileDesc[static_cast<std::size_t>(row)];
                EXPECT_GE(t.graphic_page, 0) << "tile " << t.id << " at " << x << "," << y;
                EXPECT_LT(t.graphic_page, 18) << "tile " << t.id << " at " << x << "," << y;
            }
            // Sloped plain ground has a slope tile of its shape, not the
            // table's catch-all.
            const TileDesc& base = gTileDesc[static_cast<std::size_t>(h.tile_index)];
            if (base.feature_value == FEATURE_PLAIN && h.base_code != 0) {
                EXPECT_NE(base.base_mask, 9999999) << "the ground of " << h.base_code << " at " << x << "," << y;
            }
        }
    }

    // The map drawn with the demo pictures at both sizes, for a look.
    std::vector<std::uint8_t> screen(SCREEN_BYTES);
    std::vector<std::uint8_t> back(SCREEN_BYTES);
    back_buffer = back.data();
    set_up_demo_map_view(screen.data());
    const Palette palette = demo_picture_palette("hex1.lbm");
    const struct {
        const char* name;
        int zoom;
        int x;
        int y;
    } views[] = {{"editor-walk-full", 0, 24, 31},
                 {"editor-walk-half", 1, 12, 38},
                 {"editor-walk-hills", 0, 33, 11},
                 {"editor-walk-creek-mouth", 0, 24, 24}};
    for (const auto& v : views) {
        gZoomedOut = v.zoom;
        center_view_on_hex_number(make_hex_num(v.x, v.y));
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        redraw_visible_map(screen_buffer);
        ASSERT_TRUE(write_screen_png(v.name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, palette, &error))
            << error;
    }
    gZoomedOut = 0;

    // Saved as a scenario and loaded again, the map is the same.
    const std::uint64_t drawn = digest_map();
    folder(FOLDER_SCENARIO);
    std::vector<std::string> dropped;
    ASSERT_TRUE(save_scenario_files("walk.nsc", &dropped, &error)) << error;
    clear_world_map();
    ASSERT_NE(digest_map(), drawn);
    ASSERT_TRUE(load_scenario_files("walk.nsc", &error)) << error;
    EXPECT_EQ(digest_map(), drawn);
}

}  // namespace
