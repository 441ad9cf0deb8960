// Victory points: the settings, hexes made and raised by attacks, held hexes
// that grow, wear, change hands and score over the parts of a battle, and the
// markers a hex shows.
#include "rules/vok/victory_points.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/hooks.h"
#include "data/vok/vok_tables.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

std::map<std::string, std::string> g_settings;

class VictoryPoints : public VokFormulaTest {
protected:
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        g_settings.clear();
        shell_hooks.read_main_setting = [](const char* key, char* text, int size) {
            const auto found = g_settings.find(key);
            if (found == g_settings.end()) {
                return false;
            }
            (void)std::snprintf(text, static_cast<std::size_t>(size), "%s", found->second.c_str());
            return true;
        };
    }

    static void settings(std::map<std::string, std::string> values)
    {
        g_settings = std::move(values);
        std::string error;
        ASSERT_TRUE(read_victory_point_settings(&error)) << error;
    }

    static WorldHex& hex(int x, int y) { return gWorld[x][y]; }

    // A unit of the side moved to the hex, the hex lists refreshed.
    void move(int u, int x, int y)
    {
        unit(u).hex = make_hex_num(x, y);
        unit(u).arrx = x;
        unit(u).arry = y;
        update_all_hex_links();
    }
};

TEST_F(VictoryPoints, SettingsAreHalvedWhereTheyShouldBeAndMissingKeysReadAsZero)
{
    settings({{"VP_attacks_to_create", "3"},
              {"VP_attack_regiment", "7"},
              {"VP_creation_regiment", "15"},
              {"VP_creation_brigade", "20"},
              {"VP_hold", "0.1"}});
    const VictoryPointSettings& s = gVictoryPointSettings;
    EXPECT_EQ(s.attacks_to_create, 3);
    EXPECT_EQ(s.attack_regiment, 7);
    EXPECT_EQ(s.attack_brigade, 0);
    EXPECT_EQ(s.creation_regiment, 7);
    EXPECT_EQ(s.creation_brigade, 10);
    EXPECT_DOUBLE_EQ(s.hold, 0.05);

    g_settings = {{"VP_attack_brigade", "five"}, {"VP_hold", "nan"}, {"VP_attacks_to_create", "4"}};
    std::string error;
    EXPECT_FALSE(read_victory_point_settings(&error));
    EXPECT_NE(error.find("\"VP_attack_brigade\""), std::string::npos) << error;
    EXPECT_NE(error.find("five"), std::string::npos) << error;
    EXPECT_EQ(s.attack_brigade, 0);
    EXPECT_EQ(s.hold, 0);
    EXPECT_EQ(s.attacks_to_create, 4);
}

TEST_F(VictoryPoints, AttacksMakeAVictoryHexAndRaiseIt)
{
    settings({{"VP_attacks_to_create", "3"},
              {"VP_attack_brigade", "4"},
              {"VP_attack_regiment", "5"},
              {"VP_creation_brigade", "20"},
              {"VP_creation_regiment", "30"}});
    CurrentScenario.level = 2;
    const int target = make_hex_num(8, 8);
    add_attack_victory_points(target);
    add_attack_victory_points(target);
    EXPECT_EQ(hex(8, 8).attack_counter, 2);
    EXPECT_EQ(hex(8, 8).victory_points[0], 0);
    add_attack_victory_points(target);  // the third attack creates it
    EXPECT_EQ(hex(8, 8).victory_points[0], 10);
    EXPECT_EQ(hex(8, 8).victory_points[1], 10);
    add_attack_victory_points(target);  // each further one raises both sides' values
    EXPECT_EQ(hex(8, 8).victory_points[0], 14);
    EXPECT_EQ(hex(8, 8).victory_points[1], 14);
    EXPECT_EQ(hex(8, 8).attack_counter, 3);

    // At regiment scale, capped at 100.
    CurrentScenario.level = 3;
    hex(9, 9).victory_points[0] = 98;
    hex(9, 9).victory_points[1] = 0;
    add_attack_victory_points(make_hex_num(9, 9));
    EXPECT_EQ(hex(9, 9).victory_points[0], 100);
    EXPECT_EQ(hex(9, 9).victory_points[1], 5);
    for (int i = 0; i < 3; ++i) {
        add_attack_victory_points(make_hex_num(2, 2));
    }
    EXPECT_EQ(hex(2, 2).victory_points[0], 15);

    // A side's created victory hex is never changed by attacks; hexes off the array are ignored.
    hex(4, 4).supply_source[1] = 1;
    for (int i = 0; i < 4; ++i) {
        add_attack_victory_points(make_hex_num(4, 4));
    }
    EXPECT_EQ(hex(4, 4).attack_counter, 0);
    EXPECT_EQ(hex(4, 4).victory_points[0], 0);
    add_attack_victory_points(-1);
    add_attack_victory_points(10000);
}

TEST_F(VictoryPoints, HeldHexesGrowWearChangeHandsAndScoreOverTheParts)
{
    settings({{"VP_hold", "0.1"}});
    gTurnTimes.assign({TimePeriod{"Noon", 0, 0}, TimePeriod{"Night", 1, 1}});
    gNumTurnTimes = 2;
    currenttime = 0;
    const int own = add({.x = 10, .y = 10, .side = 0});
    const int enemy = add({.x = 13, .y = 10, .side = 1});
    hex(10, 10).victory_points[0] = hex(10, 10).victory_points[1] = 20;
    ASSERT_EQ(hex(10, 10).owner, 0);
    CurrentScenario.VP[0] = CurrentScenario.VP[1] = 0;
    gBattleStats = BattleStats{};

    struct Part {
        const char* what;
        int side;
        int points[2];  // the hex's values after the part
        int scored[2];  // the sides' totals after it
    };
    const auto check = [&](const Part& p) {
        SCOPED_TRACE(p.what);
        add_hold_victory_points(p.side);
        EXPECT_EQ(hex(10, 10).victory_points[0], p.points[0]);
        EXPECT_EQ(hex(10, 10).victory_points[1], p.points[1]);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(CurrentScenario.VP[side], p.scored[side]);
            EXPECT_EQ(gBattleStats.victory_pts[side], p.scored[side]);
            EXPECT_EQ(gBattleStats.pts_from_VPs[side], p.scored[side]);
        }
    };
    // The enemy 3 hexes away: the holder's value grows by 5% rounded up, and it scores.
    check({"held, the enemy near", 0, {21, 20}, {21, 0}});
    check({"the other side's part changes nothing", 1, {21, 20}, {21, 0}});
    move(enemy, 16, 10);  // 6 hexes away: the value wears on both sides
    check({"held, no enemy near", 0, {20, 19}, {41, 0}});
    currenttime = 1;  // at night it neither grows nor wears, but still scores
    move(enemy, 11, 10);
    check({"held at night", 0, {20, 19}, {61, 0}});
    currenttime = 0;
    move(own, 3, 3);  // the hex keeps its holder while it stands empty
    check({"held, empty", 0, {21, 19}, {82, 0}});
    move(enemy, 10, 10);  // the enemy takes it: now it grows and scores for them
    move(own, 10, 13);
    ASSERT_EQ(hex(10, 10).owner, 1);
    check({"taken", 1, {21, 20}, {82, 20}});
    check({"lost", 0, {21, 20}, {82, 20}});

    // A value that grows past 100 drops to 50.
    hex(10, 10).victory_points[1] = 99;
    add_hold_victory_points(1);
    EXPECT_EQ(hex(10, 10).victory_points[1], 50);

    // A created victory hex neither changes nor scores here.
    hex(10, 10).supply_source[1] = 1;
    hex(10, 10).victory_points[1] = 30;
    add_hold_victory_points(1);
    EXPECT_EQ(hex(10, 10).victory_points[1], 30);
    EXPECT_EQ(CurrentScenario.VP[1], 20 + 50);
}

TEST_F(VictoryPoints, EnemyNearCountsTheFirstUnitOfHexesWithinTheRadiusOnTheMap)
{
    add({.x = 0, .y = 0, .side = 1});
    EXPECT_EQ(enemy_near_hex(0, 3, 3, 5), 1);
    EXPECT_EQ(enemy_near_hex(1, 3, 3, 5), 0);  // its own side
    EXPECT_EQ(enemy_near_hex(0, 6, 0, 5), 0);  // 6 columns away
    EXPECT_EQ(enemy_near_hex(0, 5, 0, 5), 1);
    const int second = add({.x = 8, .y = 8, .side = 0});
    add({.x = 8, .y = 8, .side = 1});
    EXPECT_EQ(gWorld[8][8].unit_num[0], second);
    EXPECT_EQ(enemy_near_hex(0, 12, 8, 5), 0);  // only the hex's first unit counts
}

TEST_F(VictoryPoints, CreatedHexMarkerVariantFollowsTheBasePattern)
{
    struct Case {
        int pattern;
        int modifier_movement;  // -1 for no terrain modifier
        int variant;
    };
    const Case cases[] = {
        {1111111, 3, 0},   // wholly covered, whatever the modifier
        {100000, 2, 1},    // a modifier that costs movement
        {0, -1, 1},        // d0 0, nothing around
        {110110, -1, 1},   // d0 0, four sides, the two empty ones apart
        {111110, -1, 0},   // d0 0, five sides
        {111100, -1, 0},   // d0 0, four sides with a run of 0s
        {1110000, -1, 1},  // d0 1, two neighbouring sides
        {1100100, -1, 0},  // d0 1, two sides apart
        {1110100, -1, 0},  // d0 1, three sides
        {1100000, -1, 1},  // d0 1, one side
        {2111100, -1, 0},  // another d0, four sides
        {2111000, -1, 1},  // another d0, three sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        hex(6, 6).base_pattern = c.pattern;
        hex(6, 6).terrain_modifier = c.modifier_movement < 0 ? NO_NOTHING : 5;
        gTerrMods[5].movement = c.modifier_movement;
        EXPECT_EQ(created_vp_marker_variant(6, 6), c.variant);
    }
}

TEST_F(VictoryPoints, MarkersFollowTheDisplayTheCreatedHexAndTheOwner)
{
    struct Case {
        const char* what;
        int created[2];
        int points[2];
        int owner;
        int display;
        std::vector<std::pair<int, int>> markers;  // kind, side
    };
    const Case cases[] = {
        {"no points", {0, 0}, {0, 0}, 1, 1, {}},
        {"points shown", {0, 0}, {5, 0}, 1, 1, {{VP_MARKER_POINTS, 0}, {VP_MARKER_OWNER, 1}}},
        {"both sides' points",
         {0, 0},
         {5, 6},
         2,
         1,
         {{VP_MARKER_POINTS, 0}, {VP_MARKER_POINTS, 1}, {VP_MARKER_OWNER, 2}}},
        {"display off", {0, 0}, {0, 6}, 0, 0, {{VP_MARKER_FLAG, 0}}},
        {"created, display on",
         {1, 0},
         {5, 5},
         0,
         1,
         {{VP_MARKER_CREATED, 0}, {VP_MARKER_POINTS, 0}, {VP_MARKER_POINTS, 1}}},
        {"created, display off", {0, 1}, {5, 5}, 1, 0, {{VP_MARKER_CREATED, 1}}},
        {"created, no points", {1, 1}, {0, 0}, 1, 1, {{VP_MARKER_CREATED, 0}, {VP_MARKER_CREATED, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldHex& h = hex(7, 7);
        h.supply_source[0] = c.created[0];
        h.supply_source[1] = c.created[1];
        h.victory_points[0] = c.points[0];
        h.victory_points[1] = c.points[1];
        h.owner = c.owner;
        VpMarker markers[MAX_VP_MARKERS];
        const int count = choose_vp_markers(7, 7, c.display, markers);
        ASSERT_EQ(count, static_cast<int>(c.markers.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(markers[i].kind, c.markers[static_cast<std::size_t>(i)].first) << i;
            EXPECT_EQ(markers[i].side, c.markers[static_cast<std::size_t>(i)].second) << i;
        }
    }
}

}  // namespace
