// Works, fired works, abatis and bridges put on and taken off a small map with
// the neighbours' tiles joined again, the change after a fight, and the
// engineers' works tried and built.
#include "data/joined_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "data/hex_math.h"
#include "data/demo_battle_fixture.h"
#include "data/scenario_files.h"
#include "map_tables.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"

namespace {

using namespace map_tables;

TileDesc& overlay_tile(int id, int features, int works_code)
{
    TileDesc& t = add_tile(id, features, 1);
    t.base_mask = 9999999;
    t.base_patterns[0] = 9999999;
    t.base_patterns[1] = t.base_patterns[2] = t.base_patterns[3] = 5555555;
    for (int& c : t.side2_codes) {
        c = 5555555;
    }
    t.side2_codes[0] = 9999999;
    t.works_code = works_code;
    return t;
}

// A 3 x 3 map of plain ground and a small tile table: the plain tiles of the
// seven variants, isolated works before works of any joins (both fit an
// isolated hex, so the order decides), fired works that fit only a hex joined
// toward direction 3 or none, an abatis, a bridge and a road.
class JoinedFeatures : public testing::Test {
protected:
    void SetUp() override
    {
        for (int v = 1; v <= 7; ++v) {
            add_tile(v, 1);
        }
        overlay_tile(101, 16, 1000000);
        overlay_tile(102, 16, 1999999);
        overlay_tile(201, 131072, 2000000);
        overlay_tile(202, 131072, 2000100);
        overlay_tile(301, 524288, 9999999);
        overlay_tile(401, 8192, 9999999);
        overlay_tile(501, 32, 9999999);
        overlay_tile(601, 64, 9999999);
        for (const int set : {1, 1 + 16, 1 + 131072, 1 + 524288, 1 + 16 + 524288, 1 + 64, 1 + 64 + 8192, 1 + 32,
                              1 + 32 + 524288, 1 + 131072 + 524288}) {
            add_transition(set, 0);
        }
        blank_map(3, 3);
    }

    static int index_of(int id)
    {
        for (int i = 0; i < gNumTiles; ++i) {
            if (gTileDesc[static_cast<std::size_t>(i)].id == id) {
                return i;
            }
        }
        return -1;
    }
    static void put_overlay(int x, int y, int id)
    {
        ASSERT_TRUE(set_hex_overlay(gWorld[x][y], id, index_of(id)));
        update_hex_links(x, y);
    }
    static std::vector<WorldHex> snapshot()
    {
        std::vector<WorldHex> all;
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                all.push_back(gWorld[x][y]);
            }
        }
        return all;
    }
    static bool same(const std::vector<WorldHex>& a, const std::vector<WorldHex>& b)
    {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(WorldHex)) == 0;
    }
};

TEST_F(JoinedFeatures, AddingNextToWorksJoinsBothWithTheEarliestFittingRows)
{
    ASSERT_EQ(add_feature_16(1, 1, 1), 1);
    // Alone, both works rows fit; the first of them in the table wins.
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 101);
    EXPECT_EQ(gWorld[1][1].side_code5, 1000000);
    EXPECT_TRUE(is_flag_set(gWorld[1][1].features, 16));
    // Every neighbour got the digit facing the hex, though it has no works.
    EXPECT_EQ(gWorld[1][2].side_code5, 100000);
    EXPECT_EQ(count_hex_overlays(gWorld[1][2]), 0);

    // (1, 2) lies in direction 3 of (1, 1); (1, 1) in its direction 0.
    ASSERT_EQ(add_feature_16(1, 2, 1), 1);
    EXPECT_EQ(gWorld[1][2].side_code5, 1100000);
    EXPECT_EQ(gWorld[1][2].overlay_ids[0], 102);
    EXPECT_EQ(gWorld[1][1].side_code5, 1000100);
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 102);
    EXPECT_EQ(count_hex_overlays(gWorld[1][1]), 1);
}

TEST_F(JoinedFeatures, WorksBesideFiredWorksRejoinThemAsFiredWorks)
{
    gWorld[1][1].side_code5 = 2000000;
    put_overlay(1, 1, 201);
    ASSERT_EQ(add_feature_16(1, 2, 1), 1);
    EXPECT_EQ(gWorld[1][2].side_code5, 1100000);
    EXPECT_EQ(gWorld[1][1].side_code5, 2000100);
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 202);
    EXPECT_TRUE(is_flag_set(gWorld[1][1].features, 131072));
}

TEST_F(JoinedFeatures, ANeighbourThatNoTileFitsPutsAllSevenHexesBack)
{
    // Fired works at (1, 0) can join only toward direction 3; works added at
    // (0, 0), in its direction 4, would ask for a join toward direction 4.
    gWorld[1][0].side_code5 = 2000000;
    put_overlay(1, 0, 201);
    gWorld[0][1].side_code5 = 1234;  // a stored digit that must survive the failure
    const auto before = snapshot();
    EXPECT_EQ(add_feature_16(0, 0, 1), 0);
    EXPECT_TRUE(same(before, snapshot()));

    // The same on a patch: the patch is as it was after the failure.
    SavedHexes patch;
    save_hexes_around(0, 0, &patch);
    const SavedHexes copy = patch;
    EXPECT_EQ(add_feature_16_on(patch, 1), 0);
    EXPECT_TRUE(std::equal(patch.saved, patch.saved + 7, copy.saved));
    EXPECT_TRUE(same({patch.hexes, patch.hexes + 7}, {copy.hexes, copy.hexes + 7}));
}

TEST_F(JoinedFeatures, RemovingWorksClearsTheDigitsAndRejoinsTheNeighbours)
{
    ASSERT_EQ(add_feature_16(1, 1, 1), 1);
    ASSERT_EQ(add_feature_16(1, 2, 1), 1);
    ASSERT_EQ(remove_feature_16(1, 2, 1), 1);
    EXPECT_EQ(gWorld[1][2].side_code5, 100000);  // own digit 0, side digits kept
    EXPECT_EQ(count_hex_overlays(gWorld[1][2]), 0);
    EXPECT_FALSE(is_flag_set(gWorld[1][2].features, 16));
    EXPECT_EQ(gWorld[1][1].side_code5, 1000000);
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 101);
}

TEST_F(JoinedFeatures, SingleHexFeaturesNeedTheirTransitionAndKeepOtherOverlays)
{
    put_overlay(1, 1, 501);  // a road, whose tile is not chosen here
    ASSERT_EQ(add_feature_524288(1, 1, 1), 1);
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 501);
    EXPECT_EQ(gWorld[1][1].overlay_ids[1], 301);
    EXPECT_EQ(gWorld[1][1].features, 1 + 32 + 524288);
    EXPECT_EQ(add_feature_524288(1, 1, 1), 1);  // a second abatis replaces the first
    ASSERT_EQ(remove_feature_524288(1, 1, 1), 1);
    EXPECT_EQ(gWorld[1][1].features, 1 + 32);
    EXPECT_EQ(remove_feature_524288(1, 1, 1), 0);

    // No transition row for a bridge on plain ground: the hex stays as it was.
    const auto before = snapshot();
    EXPECT_EQ(add_feature_8192(1, 1, 1), 0);
    EXPECT_TRUE(same(before, snapshot()));

    put_overlay(2, 1, 601);
    ASSERT_EQ(add_feature_8192(2, 1, 1), 1);
    EXPECT_EQ(gWorld[2][1].features, 1 + 64 + 8192);
    EXPECT_EQ(count_hex_overlays(gWorld[2][1]), 2);
    ASSERT_EQ(remove_feature_8192(2, 1, 1), 1);
    EXPECT_EQ(gWorld[2][1].features, 1 + 64);
    EXPECT_EQ(gWorld[2][1].overlay_ids[0], 601);
}

TEST_F(JoinedFeatures, AFightFiresTheWorksAndClearsTheAbatisOrLeavesTheHexWithAWarning)
{
    ASSERT_EQ(add_feature_16(1, 1, 1), 1);
    ASSERT_EQ(add_feature_524288(1, 1, 1), 1);
    EXPECT_EQ(repattern_hex_after_combat(make_hex_num(1, 1)), 1);
    EXPECT_EQ(gWorld[1][1].features, 1 + 131072);
    EXPECT_EQ(gWorld[1][1].side_code5, 2000000);
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 201);
    EXPECT_EQ(repattern_hex_after_combat(make_hex_num(1, 1)), 0);
    EXPECT_EQ(repattern_hex_after_combat(OFF_MAP_HEX), 0);

    // Works joined toward direction 0: no fired-works row fits them.
    ASSERT_EQ(remove_feature_16(1, 1, 1), 1);
    command_line_trace_log = 1;
    ASSERT_EQ(add_feature_16(2, 0, 1), 1);
    ASSERT_EQ(add_feature_16(2, 1, 1), 1);
    ASSERT_EQ(gWorld[2][1].side_code5, 1100000);
    const auto before = snapshot();
    EXPECT_EQ(repattern_hex_after_combat(make_hex_num(2, 1)), 0);
    EXPECT_TRUE(same(before, snapshot()));
    EXPECT_TRUE(shown_system_boxes().empty());
    bool logged = false;
    for (int s = 0; s < 20; ++s) {
        const char* line = trace_backlog_slot(false, s);
        logged = logged || (line && std::strstr(line, "fired works of hex 201"));
    }
    EXPECT_TRUE(logged);
}

TEST_F(JoinedFeatures, EngineerWorksByTheHexFeatures)
{
    struct Case {
        int features;
        int work;
    } cases[] = {
        {1 + 64, WORK_LAY_BRIDGE},       {1 + 64 + 8192, WORK_TAKE_UP_BRIDGE}, {1 + 64 + 16, WORK_LAY_BRIDGE},
        {1 + 16, WORK_FIRE_WORKS},       {1 + 16 + 524288, WORK_FIRE_WORKS},  {1, WORK_BUILD_ABATIS},
        {1 + 524288, WORK_REMOVE_ABATIS}, {1 + 131072, WORK_BUILD_ABATIS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_engineer_work(c.features), c.work) << c.features;
    }
}

TEST_F(JoinedFeatures, TheTrialLeavesTheMapByteForByteAndTheWorkIsBuilt)
{
    put_overlay(2, 1, 601);
    ASSERT_EQ(add_feature_16(0, 1, 1), 1);
    struct Case {
        int x, y;
        int possible;
        int features_after;
    } cases[] = {
        {1, 1, 1, 1 + 524288},  // abatis built
        {1, 1, 1, 1},           // and removed again
        {2, 1, 1, 1 + 64 + 8192},
        {0, 1, 1, 1 + 131072},
        {0, 1, 1, 1 + 131072 + 524288},
    };
    for (const Case& c : cases) {
        const std::vector<WorldHex> whole(&gWorld[0][0],
                                          &gWorld[0][0] + static_cast<std::ptrdiff_t>(VOK_MAX_MAP_X) * VOK_MAX_MAP_Y);
        EXPECT_EQ(try_engineer_work(c.x, c.y), c.possible);
        EXPECT_EQ(std::memcmp(whole.data(), &gWorld[0][0], whole.size() * sizeof(WorldHex)), 0);
        EXPECT_EQ(apply_engineer_work(c.x, c.y), c.possible);
        EXPECT_EQ(gWorld[c.x][c.y].features, c.features_after) << c.x << " " << c.y;
    }
    // No abatis on fired works in the transition table: refused, the map kept.
    gNumTransFX = 0;
    gTransFX.clear();
    const auto before = snapshot();
    EXPECT_EQ(try_engineer_work(1, 1), 0);
    EXPECT_EQ(apply_engineer_work(1, 1), 0);
    EXPECT_TRUE(same(before, snapshot()));
    EXPECT_EQ(try_engineer_work(-1, 5), 0);
}

// The editor's members on the same small map: an area of shore around a lake,
// a river, a town.
class EditorFeatures : public JoinedFeatures {
protected:
    void SetUp() override
    {
        JoinedFeatures::SetUp();
        overlay_tile(701, 128, 0).area_code = 9999999;
        TileDesc& lake = add_tile(702, 4);
        lake.area_code = 1111111;
        TileDesc& river = add_tile(801, 2);
        river.base_patterns[0] = 3999999;
        river.area_code = 9999999;
        overlay_tile(901, 65536, 0).spread_code = 1000000;
        overlay_tile(902, 65536, 0).spread_code = 1111111;
        overlay_tile(903, 65536, 0).spread_code = 1999999;
        for (const int set : {5, 129, 4, 2, 3, 65537}) {
            add_transition(set, 0);
        }
        blank_map(3, 3);
    }
};

TEST_F(EditorFeatures, TheFillCoversTheHexAndTheTouchingCornersAndItsRemovalUncoversThem)
{
    ASSERT_EQ(add_feature_128(1, 1, AREA_FILL_MODE, 1), 1);
    EXPECT_EQ(gWorld[1][1].tile_id, 702);
    EXPECT_EQ(gWorld[1][1].side_codes[0], 1111111);
    EXPECT_TRUE(is_flag_set(gWorld[1][1].features, 4));
    // (1, 0) lies in direction 0: its corners 3 and 4 touch the hex; (0, 0) in
    // direction 5: its corners 2 and 3.
    EXPECT_EQ(gWorld[1][0].side_codes[0], 1100);
    EXPECT_EQ(gWorld[1][0].overlay_ids[0], 701);
    EXPECT_EQ(gWorld[0][0].side_codes[0], 11000);
    EXPECT_TRUE(is_flag_set(gWorld[0][0].features, 128));

    ASSERT_EQ(remove_feature_128(1, 1, AREA_FILL_MODE, 1), 1);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(gWorld[x][y].side_codes[0], 0) << x << " " << y;
            EXPECT_EQ(count_hex_overlays(gWorld[x][y]), 0) << x << " " << y;
            EXPECT_EQ(gWorld[x][y].features, 1) << x << " " << y;
        }
    }
}

TEST_F(EditorFeatures, TheCentreCoversAllOnlyWhenEveryCornerIsCoveredAndThreeHexesShareACorner)
{
    gWorld[2][2].side_codes[0] = 111111;
    ASSERT_EQ(add_feature_128(2, 2, AREA_CENTRE_MODE, 1), 1);
    EXPECT_EQ(gWorld[2][2].tile_id, 702);
    gWorld[0][2].side_codes[0] = 110000;
    ASSERT_EQ(add_feature_128(0, 2, AREA_CENTRE_MODE, 1), 1);
    EXPECT_EQ(gWorld[0][2].side_codes[0], 1110000);
    EXPECT_EQ(gWorld[0][2].overlay_ids[0], 701);
    // Uncovering the centre of the all-covered hex leaves its corners.
    ASSERT_EQ(remove_feature_128(2, 2, AREA_CENTRE_MODE, 1), 1);
    EXPECT_EQ(gWorld[2][2].side_codes[0], 111111);
    EXPECT_EQ(gWorld[2][2].overlay_ids[0], 701);

    // (1, 1), (1, 2) and (2, 1) meet at (1, 1)'s corner 3.
    const HexPick picks[3] = {{1, 1}, {1, 2}, {2, 1}};
    ASSERT_EQ(add_feature_128_three_hexes(picks, 3, 1), 1);
    EXPECT_EQ(gWorld[1][1].side_codes[0], 1000);
    EXPECT_EQ(gWorld[1][2].side_codes[0], 100000);  // its corner 1, between directions 0 and 1
    EXPECT_EQ(gWorld[2][1].side_codes[0], 10);      // its corner 5, between directions 4 and 5
    for (const HexPick& p : picks) {
        EXPECT_EQ(gWorld[p.x][p.y].overlay_ids[0], 701);
    }
    ASSERT_EQ(remove_feature_128_three_hexes(picks, 3, 1), 1);
    EXPECT_EQ(gWorld[1][1].side_codes[0], 0);
    EXPECT_EQ(count_hex_overlays(gWorld[1][1]), 0);
    // Two picks, or three that share no corner, are refused without a box.
    const auto before = snapshot();
    const HexPick apart[3] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(add_feature_128_three_hexes(picks, 2, 1), 0);
    EXPECT_EQ(add_feature_128_three_hexes(apart, 3, 1), 0);
    EXPECT_TRUE(same(before, snapshot()));
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(EditorFeatures, ARiverJoinsTheMapsEdgeAndItsRiverNeighbours)
{
    ASSERT_EQ(add_feature_2(0, 0, 1), 1);
    EXPECT_EQ(gWorld[0][0].tile_id, 801);
    EXPECT_EQ(gWorld[0][0].base_pattern, 3100011);  // directions 0, 4 and 5 lie off the map
    EXPECT_EQ(gWorld[0][0].features, 2);
    ASSERT_EQ(add_feature_2(1, 0, 1), 1);
    EXPECT_EQ(gWorld[1][0].base_pattern, 3110011);
    EXPECT_EQ(gWorld[0][0].base_pattern, 3110011);
    ASSERT_EQ(remove_feature_2(1, 0, 1), 1);
    EXPECT_EQ(gWorld[0][0].base_pattern, 3100011);
    EXPECT_EQ(gWorld[1][0].features, 1);
    EXPECT_EQ(remove_feature_2(1, 0, 1), 0);
    // Not on sloped ground.
    gWorld[2][2].base_code = 100000;
    EXPECT_EQ(add_feature_2(2, 2, 1), 0);
}

TEST_F(EditorFeatures, ASecondTownSpreadsIntoTheNeighboursWithoutOne)
{
    ASSERT_EQ(add_feature_65536(1, 2, 1), 1);
    ASSERT_EQ(add_feature_65536(1, 1, 1), 1);
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 901);
    EXPECT_EQ(count_hex_overlays(gWorld[1][0]), 0);
    ASSERT_EQ(add_feature_65536(1, 1, 1), 1);
    EXPECT_EQ(gWorld[1][1].overlay_ids[0], 902);
    EXPECT_EQ(gWorld[1][0].overlay_ids[0], 903);
    EXPECT_TRUE(is_flag_set(gWorld[0][1].features, 65536));
    EXPECT_EQ(gWorld[1][2].overlay_ids[0], 901);  // it had its own town
    ASSERT_EQ(remove_feature_65536(1, 1, 1), 1);
    EXPECT_EQ(count_hex_overlays(gWorld[1][1]), 0);
    EXPECT_EQ(remove_feature_65536(1, 1, 1), 0);
}

// Every demo map: fences a fight fires and the engineers' works on every hex
// find their tiles and transitions in the demo tables.
class DemoMapWorks : public DemoBattleFixture {};

TEST_F(DemoMapWorks, EveryWorkAndFightOnTheDemoMapsFindsItsTiles)
{
    int total_sites = 0;
    for (const char* battle : {"ashford.nsc", "wrenford.nsc", "eldenmill.nsc", "harrowgap.nsc"}) {
        std::string error;
        ASSERT_TRUE(load_scenario_files(battle, &error)) << error;
        int sites = 0;
        for (int x = 0; x < gMapDesc.xsize - 1; ++x) {
            for (int y = 0; y < gMapDesc.ysize - 1; ++y) {
                const WorldHex h = gWorld[x][y];
                if (h.features & 2 || h.features & 4) {
                    continue;  // water takes no works
                }
                EXPECT_EQ(try_engineer_work(x, y), 1) << battle << " hex " << h.hex_num << " features " << h.features;
                sites += (h.features & 64) != 0;
            }
        }
        // Every fence fired, each in turn, as fights leave them.
        for (int x = 0; x < gMapDesc.xsize - 1; ++x) {
            for (int y = 0; y < gMapDesc.ysize - 1; ++y) {
                if (gWorld[x][y].features & 16) {
                    (void)repattern_hex_after_combat(make_hex_num(x, y));
                    EXPECT_TRUE(gWorld[x][y].features & 131072) << battle << " hex " << gWorld[x][y].hex_num;
                }
            }
        }
        total_sites += sites;
    }
    EXPECT_GT(total_sites, 0);
}

}  // namespace
