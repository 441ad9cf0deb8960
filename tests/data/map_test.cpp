// The map: what each hex derives from the tables, the screen geometry, the
// edge marks, the tiles in use and the map-size change.
#include "data/map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/hooks.h"
#include "map_tables.h"
#include "data/game_state.h"
#include "platform/system_box.h"

namespace {

using namespace map_tables;

// The tile ids are deliberately out of order and mix overlays with bases, so a test can tell a row
// number from an id. The row numbers hold only if the tile table is empty when SetUp runs, because
// add_tile appends.
class HexLinks : public testing::Test {
protected:
    void SetUp() override
    {
        add_tile(10, 16, 1);  // 0: an overlay row before the base row
        add_tile(3, 1);       // 1: base
        add_tile(20, 32, 1);  // 2: overlay
        add_tile(4, 0x8000);  // 3: a base that adds its bit
        type_ = add_unit_type(1, {});
        weapon_ = add_weapon(1, 0);
        // add_unit writes straight into the next slot of this table, so it has to be allocated
        // before a test adds units; ten slots cover the largest test, which adds five.
        allocate_unit_table(10, false);
        // Comes after the tiles because blank_map ends by refreshing every hex from the tables.
        blank_map(10, 10);
    }
    int type_ = 0;
    int weapon_ = 0;
};

// The refresh of every hex looks tiles and labels up by id; it must leave
// every hex as the walk of the whole tables for that one hex does, with ids
// repeated in both tables, overlay rows before and after base rows, and ids
// that match nothing.
TEST_F(HexLinks, RefreshOfEveryHexMatchesTheRefreshOfEachHex)
{
    // A fixed seed keeps the data the same from run to run. draw gives 0 to values - 1 and drops
    // the low eight bits of the seed, which repeat after short periods in a generator of this
    // kind.
    std::uint32_t seed = 3;
    const auto draw = [&](int values) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(values));
    };
    for (int round = 0; round < 6; ++round) {
        gTileDesc.clear();
        // Forty rows share the ids 1 to 30, so at least ten rows repeat an id. The hexes below
        // draw ids up to 34, and 31 to 34 match no row.
        for (int i = 0; i < 40; ++i) {
            add_tile(1 + draw(30), 1 << draw(16), draw(2));
        }
        gNumLabels = 30;
        // Thirty labels share the numbers 1 to 20, so repeats are certain here too. Hexes draw 0
        // to 23, of which 0 and 21 to 23 match nothing.
        for (int i = 0; i < gNumLabels; ++i) {
            gLabels[i].number = 1 + draw(20);
        }
        // Has to come before the hexes are filled, since it clears the map. The full size brings
        // every element of the array into the comparison.
        blank_map(VOK_MAX_MAP_X, VOK_MAX_MAP_Y);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.tile_id = 1 + draw(34);
                for (int& overlay : h.overlay_ids) {
                    overlay = draw(3) == 0 ? NO_NOTHING : 1 + draw(34);
                }
                h.label_id = draw(24);
                h.features = draw(1 << 16);
            }
        }
        static WorldHex start[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
        static WorldHex each[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
        // A refresh changes the features it starts from, so both ways must begin with the same
        // map: keep the start, refresh hex by hex, keep that result, put the start back, then
        // refresh all at once.
        std::memcpy(start, gWorld, sizeof gWorld);
        for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
            for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
                update_hex_links(x, y);
            }
        }
        std::memcpy(each, gWorld, sizeof gWorld);
        std::memcpy(gWorld, start, sizeof gWorld);
        update_all_hex_links();
        for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
            for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
                // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): both links must agree in every byte
                ASSERT_EQ(std::memcmp(&gWorld[x][y], &each[x][y], sizeof(WorldHex)), 0)
                    << "round " << round << ", hex " << x << ", " << y;
            }
        }
    }
}

// Hex (2,2) names its base and overlays by id, and the refresh must turn these into row numbers.
// Row 0 adds 16, row 1 sets the features to 1, and row 2 adds 32, which leaves 33.
TEST_F(HexLinks, TilesAreWalkedInTableOrder)
{
    WorldHex& h = gWorld[2][2];
    h.tile_id = 3;
    h.overlay_ids[0] = 10;
    h.overlay_ids[1] = 20;
    update_hex_links(2, 2);
    EXPECT_EQ(h.tile_index, 1);
    EXPECT_EQ(h.overlay_index[0], 0);
    EXPECT_EQ(h.overlay_index[1], 2);
    // The base row came after overlay 10 and replaced its bit 16.
    EXPECT_EQ(h.features, 1 | 32);

    // Row 3 is a base tile too, but its 0x8000 is added to what the hex has instead of replacing
    // it, so the 8 survives.
    WorldHex& g = gWorld[3][3];
    g.tile_id = 4;
    g.features = 8;
    update_hex_links(3, 3);
    EXPECT_EQ(g.tile_index, 3);
    EXPECT_EQ(g.features, 8 | 0x8000);

    update_hex_links(-1, 4);  // outside the array: nothing
    update_hex_links(100, 4);
}

// Five units fill table rows 0 to 4, but only rows 0 and 2 belong in a hex list. unit_num holds
// the table row and unit_ids the unit's id, so the second entry reads 2 and 103.
TEST_F(HexLinks, UnitsOnTheMapAreListedInTableOrderAndSetTheOwner)
{
    add_unit(101, 1, type_, weapon_, 4, 4);
    add_unit(102, 0, type_, weapon_, 5, 5).arrival_turn = 3;  // arrives later: not listed
    add_unit(103, 1, type_, weapon_, 4, 4);
    add_unit(104, 0, type_, weapon_, -1, -1);                 // off the map
    add_unit(105, 0, type_, weapon_, 0, 0).hex = NO_NOTHING;  // no hex at all
    update_all_hex_links();
    // Counting over the whole array shows that the three units left out were not listed in some
    // other hex either.
    int listed = 0;
    for (const auto& column : gWorld) {
        for (const WorldHex& w : column) {
            listed += w.num_units;
        }
    }
    EXPECT_EQ(listed, 2);
    const WorldHex& h = gWorld[4][4];
    EXPECT_EQ(h.num_units, 2);
    EXPECT_EQ(h.unit_num[0], 0);
    EXPECT_EQ(h.unit_num[1], 2);
    EXPECT_EQ(h.unit_ids[1], 103);
    EXPECT_EQ(h.owner, 1);
    EXPECT_EQ(gWorld[5][5].num_units, 0);

    // Both units move away: the hex is empty and keeps its owner.
    gUnitDataTable[0].hex = gUnitDataTable[2].hex = 606;
    update_hex_links(4, 4);
    EXPECT_EQ(h.num_units, 0);
    EXPECT_EQ(h.owner, 1);
    // Two units in one hex are within the limit, and leaving a unit out is no error, so no
    // assertion box may have appeared.
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(HexLinks, AThirdUnitInAHexIsAnAssertionFailureAndNotListed)
{
    for (int id = 1; id <= 3; ++id) {
        add_unit(id, 0, type_, weapon_, 6, 6);
    }
    // The plus sign turns each lambda into a plain function pointer. Without it the two would have
    // different types and could not share one list.
    for (const auto refresh : {+[] { update_hex_links(6, 6); }, +[] { update_all_hex_links(); }}) {
        // Clearing first makes the count of boxes below belong to this refresh alone. The answer
        // must be set before the refresh, which asks for it when the assertion fails.
        clear_system_box_script();
        script_system_box_answer(BOX_IGNORE);
        refresh();
        ASSERT_EQ(shown_system_boxes().size(), 1u);
        EXPECT_NE(shown_system_boxes()[0].text.find("num_units < MAX_UNITS_PER_HEX"), std::string::npos);
        EXPECT_EQ(gWorld[6][6].num_units, 2);
        // Slot 1 still holds table row 1, so the third unit did not push out the second.
        EXPECT_EQ(gWorld[6][6].unit_num[1], 1);
    }
}

// Units 1 and 3 share hex (1,1) with unit 2 between them in the table, so the listing has to step
// over a unit that stands elsewhere.
TEST_F(HexLinks, OneHexAndAllHexesGiveTheSameLinks)
{
    add_unit(1, 0, type_, weapon_, 1, 1);
    add_unit(2, 1, type_, weapon_, 3, 1);
    add_unit(3, 0, type_, weapon_, 1, 1);
    gLabels[0] = {1000, "Mill"};
    gLabels[1] = {1001, "Ford"};
    gNumLabels = 2;
    gWorld[1][1].label_id = 1001;
    gWorld[3][1].tile_id = 3;
    update_all_hex_links();
    const std::uint64_t all = digest_map();
    const WorldHex one = gWorld[1][1];
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            // Emptying the list first means the units can only come back through the refresh of
            // this one hex, not as leftovers of the full refresh.
            gWorld[x][y].num_units = 0;
            update_hex_links(x, y);
        }
    }
    EXPECT_EQ(digest_map(), all);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): both links must agree in every byte
    EXPECT_EQ(std::memcmp(&one, &gWorld[1][1], sizeof one), 0);
    EXPECT_EQ(gWorld[1][1].label_index, 1);
}

TEST_F(HexLinks, ALabelIdThatMatchesNoLabelLeavesTheIndex)
{
    gLabels[0] = {1000, "Mill"};
    gNumLabels = 1;
    gWorld[2][3].label_id = 1000;
    update_hex_links(2, 3);
    EXPECT_EQ(gWorld[2][3].label_index, 0);
    gWorld[2][3].label_id = 1500;
    // With a single label a match could only give 0, so a 7 that is still there shows that the
    // refresh did not write the index.
    gWorld[2][3].label_index = 7;
    update_hex_links(2, 3);
    EXPECT_EQ(gWorld[2][3].label_index, 7);
}

// At full size a column is 53 wide and a row 60 high, starting from (-12, 5), with odd columns 30
// higher: hex (2,3) is at -12 + 2 * 53 = 94 and 5 + 3 * 60 = 185. At half size the steps are 27,
// 30 and 15 from (-6, 2), so x is not exactly half. The edge strips continue the same grid as
// column -1 and row -1.
TEST(HexGeometry, PicturePositionsAtBothZoomsAndOnTheEdgeStrips)
{
    set_hex_geometry();
    struct Case {
        const WorldHex* hex;
        int x, y, half_x, half_y;
    } cases[] = {
        {&gWorld[0][0], -12, 5, -6, 2},    {&gWorld[1][0], 41, -25, 21, -13},
        {&gWorld[2][3], 94, 185, 48, 92},  {&gWorld[99][99], 5235, 5915, 2667, 2957},
        {&gLeftEdge[2], -65, 95, -33, 47}, {&gTopEdge[2], 94, -55, 48, -28},
        {&gTopEdge[1], 41, -85, 21, -43},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hex->screen_x, c.x);
        EXPECT_EQ(c.hex->screen_y, c.y);
        EXPECT_EQ(c.hex->half_x, c.half_x);
        EXPECT_EQ(c.hex->half_y, c.half_y);
    }
}

// For a size of 25 by 20 the ring runs through columns 0 and 23 and row 18; column 24 and row 19
// lie beyond it and stay unmarked.
TEST(EdgeMarks, TheOuterRingWithoutItsCorners)
{
    blank_map(25, 20);
    gWorld[24][5].map_mark = 1;  // cleared: outside the ring
    mark_map_edge_hexes();
    std::vector<std::pair<int, int>> marked;
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            if (gWorld[x][y].map_mark) {
                marked.emplace_back(x, y);
            }
        }
    }
    // Column 0 rows 1..17, column 23 rows 2..17 (its top row is row 1), row 18
    // and the top row in columns 1..22.
    std::vector<std::pair<int, int>> expected;
    // Walks columns, then rows, as the scan above does, because the two lists are compared in
    // order. An even column has its top at row 0 and an odd one at row 1, hence x % 2.
    for (int x = 0; x <= 23; ++x) {
        for (int y = 0; y <= 18; ++y) {
            const bool first_column = x == 0 && y >= 1 && y <= 17;
            const bool last_column = x == 23 && y >= 2 && y <= 17;
            const bool inner_column = x >= 1 && x <= 22 && (y == 18 || y == x % 2);
            if (first_column || last_column || inner_column) {
                expected.emplace_back(x, y);
            }
        }
    }
    EXPECT_EQ(expected.size(), 17u + 16u + 22u + 22u);
    EXPECT_EQ(marked, expected);
    // Spot checks of the rule: column 0 rows 1..17, the corners left out, row 0
    // of an odd column (not playable) left out.
    EXPECT_EQ(gWorld[0][0].map_mark, 0);
    EXPECT_EQ(gWorld[0][1].map_mark, 1);
    EXPECT_EQ(gWorld[0][17].map_mark, 1);
    EXPECT_EQ(gWorld[0][18].map_mark, 0);
    EXPECT_EQ(gWorld[23][1].map_mark, 0);
    EXPECT_EQ(gWorld[23][0].map_mark, 0);
    EXPECT_EQ(gWorld[23][2].map_mark, 1);
    EXPECT_EQ(gWorld[12][18].map_mark, 1);
    EXPECT_EQ(gWorld[12][0].map_mark, 1);
    EXPECT_EQ(gWorld[13][1].map_mark, 1);
    EXPECT_EQ(gWorld[13][0].map_mark, 0);
    EXPECT_EQ(gWorld[24][5].map_mark, 0);
    EXPECT_EQ(gWorld[5][19].map_mark, 0);
}

// Marks are worked out afresh on each call, so a mark set earlier must go once no hex uses the
// tile.
TEST(TilesInUse, BaseAndOverlayTilesOfEveryHex)
{
    add_tile(1, 0);
    add_tile(2, 0);
    add_tile(30, 16, 1);
    add_tile(31, 32, 1);
    gTileDesc[3].in_use = 1;  // no hex uses it any more
    blank_map(10, 10);
    gWorld[7][7].overlay_ids[0] = 30;
    update_hex_links(7, 7);
    mark_tiles_in_use();
    EXPECT_EQ(gTileDesc[0].in_use, 1);  // variant 1 is a base tile
    EXPECT_EQ(gTileDesc[1].in_use, 1);
    EXPECT_EQ(gTileDesc[2].in_use, 1);
    EXPECT_EQ(gTileDesc[3].in_use, 0);

    // There is no refresh after these edits. Row 1 loses its mark although tile ids are unchanged,
    // so base tiles are found through tile_index; for the overlay, clearing its id is enough.
    for (auto& column : gWorld) {
        for (WorldHex& h : column) {
            h.tile_index = 0;
        }
    }
    gWorld[7][7].overlay_ids[0] = NO_NOTHING;
    mark_tiles_in_use();
    EXPECT_EQ(gTileDesc[1].in_use, 0);
    EXPECT_EQ(gTileDesc[2].in_use, 0);
}

// What the map-size change asked of the screen.
std::vector<std::string> g_calls;

// Gives each test a game folder with a small tile table, and replaces the screen hooks with ones
// that note their call in g_calls. That list outlives a single test, so SetUp empties it.
class MapSize : public testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", folder_.path().string().c_str());
        // The folder must exist before the write, since opening a file for output does not create
        // directories.
        std::filesystem::create_directories(folder_.path() / "spread");
        folder_.write("spread/tileinfo.txt", "Tiles\n1\t0\n2\t0\n9\t4\t1\t2\t3\n");
        battle_view_hooks.VOK_load_hex_sprite_pages = [](int) { g_calls.push_back("sprites"); };
        battle_view_hooks.set_view_origin = [](int x, int y) {
            g_calls.push_back("origin " + std::to_string(x) + "," + std::to_string(y));
        };
        battle_view_hooks.refresh_map_window = [](int) { g_calls.push_back("redraw"); };
        shell_hooks.cleanup_phase = [](int, int to) { g_calls.push_back("cleanup " + std::to_string(to)); };
        shell_hooks.setup_phase_windows = [](int s) { g_calls.push_back("setup " + std::to_string(s)); };
    }
    // The folder is deleted along with the fixture, so the game path must not go on pointing to
    // it.
    void TearDown() override { gGamePath[0] = '\0'; }
    TempFolder folder_{"ironvale_mapsize"};
};

TEST_F(MapSize, ANewBlankMapWithTheTilesReadAgainAndTheScreenRebuilt)
{
    blank_map(40, 40);
    // The elevation and the terrain modifier are set to values a new map does not have, so the 5
    // and 0 expected below show that both were reset.
    gWorld[3][3].elevation = 9;
    gTerrMods[4].movement = 2;
    CurrentPlayer = 1;
    std::string error;
    ASSERT_TRUE(set_map_size(30, 25, &error)) << error;
    EXPECT_EQ(gMapDesc.xsize, 30);
    EXPECT_EQ(gMapDesc.ysize, 25);
    EXPECT_EQ(gNumTiles, 3);
    EXPECT_EQ(gWorld[3][3].elevation, 5);
    EXPECT_EQ(gTerrMods[4].movement, 0);
    // Refreshed from the new tiles: variants 1 and 2 are the rows 0 and 1.
    EXPECT_EQ(gWorld[0][0].tile_index, 0);
    EXPECT_EQ(gWorld[0][6].tile_index, 1);
    // The order matters: the old windows are cleaned up before the new ones are set up, and the
    // redraw comes last, once sprites, windows and origin are in place.
    const std::vector<std::string> expected = {"sprites", "cleanup 929", "setup 929", "origin 0,0", "redraw"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(MapSize, ABadSizeOrAMissingTileTableChangesNothing)
{
    blank_map(40, 40);
    gWorld[3][3].elevation = 9;
    const std::uint64_t before = digest_map();
    std::string error;
    // Each pair has one bad dimension, 0 or 101, and one good one, so both ends of both dimensions
    // are tried separately.
    for (const auto& [x, y] : {std::pair{0, 20}, std::pair{101, 20}, std::pair{30, 0}, std::pair{30, 101}}) {
        EXPECT_FALSE(set_map_size(x, y, &error));
        EXPECT_NE(error.find("outside"), std::string::npos) << error;
    }
    // 30 by 30 passes the size check, so this failure comes from the missing file. The unchanged
    // digest shows that the map is not cleared before the tiles have been read.
    std::filesystem::remove(folder_.path() / "spread" / "tileinfo.txt");
    EXPECT_FALSE(set_map_size(30, 30, &error));
    EXPECT_EQ(error.rfind("File not found", 0), 0u) << error;
    EXPECT_EQ(digest_map(), before);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MapSize, TheDialogsSizeIsApplied)
{
    // The dialog itself writes the wanted size into gMapDesc and returns 1; the caller then has to
    // build the map for it. Hex (59,49) is the last one of the new size.
    editor_hooks.run_map_size_dialog = [] {
        gMapDesc.xsize = 60;
        gMapDesc.ysize = 50;
        return 1;
    };
    std::string error;
    ASSERT_TRUE(run_map_size_dialog(&error)) << error;
    EXPECT_EQ(gMapDesc.xsize, 60);
    EXPECT_EQ(gWorld[59][49].elevation, 5);
}

// A cancelled dialog keeps the map drawn so far: nothing is cleared or resized.
TEST_F(MapSize, ACancelledDialogLeavesTheMap)
{
    gWorld[3][4].elevation = 9;
    const std::uint64_t before = digest_map();
    editor_hooks.run_map_size_dialog = [] { return 0; };
    std::string error;
    // Cancelling counts as success: the call returns true, although the hook returned 0 and
    // nothing was done.
    ASSERT_TRUE(run_map_size_dialog(&error)) << error;
    EXPECT_EQ(digest_map(), before);
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
