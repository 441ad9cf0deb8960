// The computer player's plan on small maps: the global strategy, the groups
// by commander, the missions with a seeded generator, the candidate grid, the
// hex values' victory term, the assignment of units to hexes and targets, the
// orders by the time of day, the behaviours of each kind and class, the odds'
// bonus, and searches that leave every unit and hex as they were.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "ai/ai_prefs.h"
#include "ai/ai_records.h"
#include "ai/global_strategy.h"
#include "ai/group_orders.h"
#include "ai/group_places.h"
#include "ai/hex_scoring.h"
#include "ai/unit_behaviours.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "platform/random.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "tests/data/map_tables.h"

using namespace map_tables;

namespace {

constexpr int kClear = 1;
constexpr int kFord = 64;
constexpr int kTurns = 8;

class Plan : public testing::Test {
protected:
    void SetUp() override
    {
        for (const int cls : {1, 2, 3, 4, 5, 6, 7}) {
            set_terrain(1, cls, {{TFX_MOVE_COST, 1}, {TFX_FLEE_COST, 1}, {TFX_ATTACK_COST, 1}, {TFX_NATURAL_COVER, 2}});
        }
        add_transition(kClear, 1);
        // A ford: the ground an engineer bridges.
        for (const int cls : {1, 2, 5}) {
            set_terrain(3, cls, {{TFX_MOVE_COST, 2}, {TFX_FLEE_COST, 2}, {TFX_ATTACK_COST, 2}});
        }
        add_transition(kFord, 3);
        infantry_ = add_unit_type(1, {1, 6, 1, 1, 1});
        cavalry_ = add_unit_type(2, {5, 12, 1, 1, 1});
        musket_ = add_weapon(1, 1);
        allocate_unit_table(40, false);
        blank_map(20, 20);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.features = kClear;
                h.owner = 2;
                h.elevation = 0;
            }
        }
        gTurnTimes.assign(kTurns, TimePeriod{});
        gNumTurnTimes = kTurns;
        CurrentScenario.first = DateTime{5, 17, 2, {}, 0, 0};
        CurrentScenario.last = DateTime{5, 17, 2, {}, kTurns - 1, 0};
        CurrentScenario.level = 3;
        currentturn = 2;
        currenttime = 1;
        CurrentPlayer = 0;
        ai_active_table = 0;
        ai_global_attack_threshold = 0.8F;
        ai_global_change_chance = 0;
        ai_hq_order_from_global_change_chance = 0;
        ai_group_order_from_hq_change_chance = 0;
        ai_defensive_vp_weight = 10;
        ai_defensive_morale_weight = 15;
        seed_rules_random(1863);
    }

    int add(int side, int hex, int type = -1, int men = 500)
    {
        UnitData& u = add_unit(gNumUnits + 1, side, type < 0 ? infantry_ : type, musket_, hex / 100, hex % 100);
        u.men = u.men_start = men;
        u.morale = 80;
        u.supply = 10;
        u.organization = u.health = 90;
        update_all_hex_links();
        return gNumUnits - 1;
    }

    // A group of the active table holding the units, with a mission and a target.
    static int group_of(int slot, std::initializer_list<int> units, int go, int th, int kind = AI_KIND_COMBAT)
    {
        AiGroup& g = ai_group(slot);
        g.in_use = 1;
        g.go = go;
        g.ngo = NAI_GLOBAL_NONE;
        g.th = th;
        g.kind = kind;
        g.luig.count = g.lung.count = g.lucg.count = 0;
        for (const int u : units) {
            add_to_unit_list(u, g.luig);
        }
        return slot;
    }

    static std::vector<AiOrder> orders()
    {
        return {ai_orders, ai_orders + num_of_ai_orders};
    }

    int infantry_ = 0;
    int cavalry_ = 0;
    int musket_ = 0;
};

// Side 0's strategy from the scenario's start points, the men and the points
// held, on the first turn and on later ones, with the change chance 0 or 100.
TEST_F(Plan, GlobalStrategyByPresetRatiosTurnAndChangeChance)
{
    struct Case {
        const char* what;
        int orig[2];
        int vp[2];
        int men[2];
        int held[2];  // victory points of the hexes each side holds
        int turn;
        int before;
        int chance;
        int expected;
    };
    const int none = NAI_GLOBAL_NONE;
    const Case cases[] = {
        {"preset defend on turn 1", {5, 0}, {5, 0}, {900, 100}, {0, 0}, 1, none, 0, AI_STRATEGY_DEFEND},
        {"preset attack on turn 1", {0, 5}, {0, 5}, {100, 900}, {0, 0}, 1, none, 0, AI_STRATEGY_ATTACK},
        {"no preset, fewer men, more held", {0, 0}, {0, 0}, {300, 500}, {10, 5}, 1, none, 0, AI_STRATEGY_DEFEND},
        {"no preset, fewer men, less held", {0, 0}, {0, 0}, {300, 500}, {5, 10}, 1, none, 0, AI_STRATEGY_ATTACK},
        {"no preset, more men", {0, 0}, {0, 0}, {900, 500}, {10, 5}, 1, none, 0, AI_STRATEGY_ATTACK},
        {"later turn, no change chance", {0, 0}, {0, 0}, {300, 500}, {10, 5}, 3, AI_STRATEGY_ATTACK, 0,
         AI_STRATEGY_ATTACK},
        {"later turn, certain change", {0, 0}, {0, 0}, {300, 500}, {10, 5}, 3, AI_STRATEGY_ATTACK, 100,
         AI_STRATEGY_DEFEND},
        {"after a load, preset defend, many men", {5, 0}, {5, 5}, {900, 500}, {0, 0}, 3, none, 0,
         AI_STRATEGY_ATTACK},
        {"after a load, preset defend whose test fails", {5, 0}, {10, 5}, {300, 500}, {10, 5}, 3, none, 0,
         AI_STRATEGY_DEFEND},
    };
    for (const Case& c : cases) {
        SetUp();
        gNumUnits = 0;
        add(0, 505, -1, c.men[0]);
        add(1, 1505, -1, c.men[1]);
        gWorld[3][3].owner = 0;
        gWorld[3][3].victory_points[0] = c.held[0];
        gWorld[16][16].owner = 1;
        gWorld[16][16].victory_points[1] = c.held[1];
        gOrigVictoryPoints[0] = c.orig[0];
        gOrigVictoryPoints[1] = c.orig[1];
        CurrentScenario.VP[0] = c.vp[0];
        CurrentScenario.VP[1] = c.vp[1];
        currentturn = c.turn;
        gGlobalStrategy[0] = c.before;
        ai_global_change_chance = c.chance;
        CalculateGlobalStrategy(0);
        EXPECT_EQ(gGlobalStrategy[0], c.expected) << c.what;
    }
}

TEST_F(Plan, UnitsOfOneCommanderShareANewGroupAndAGroupedUnitStays)
{
    for (const int brigade : {500, 600}) {
        OrgData& o = add_org(brigade + 1);
        o.brigade_id = brigade;
        o.org_level = 3;
    }
    const int a = add(0, 505);
    const int b = add(0, 707);
    const int c = add(0, 909);
    const int d = add(0, 1111);
    gUnitDataTable[a].org_addr = gUnitDataTable[c].org_addr = 0;
    gUnitDataTable[b].org_addr = gUnitDataTable[d].org_addr = 1;
    group_of(1, {d}, AI_MISSION_ATTACK, 1111);

    const int units[] = {a, b, c};
    FormAIGroups(3, units);

    EXPECT_EQ(ai_group(1).luig.count, 1) << "a group in use takes no new units";
    ASSERT_EQ(ai_group(2).luig.count, 2);
    EXPECT_EQ(ai_group(2).luig.units()[0], a);
    EXPECT_EQ(ai_group(2).luig.units()[1], c);
    ASSERT_EQ(ai_group(3).luig.count, 1);
    EXPECT_EQ(ai_group(3).luig.units()[0], b);
    EXPECT_EQ(ai_group(2).kind, AI_KIND_COMBAT);
    EXPECT_EQ(ai_group(2).go, NAI_GLOBAL_NONE);
    EXPECT_EQ(ai_group(2).th, -1);
    EXPECT_EQ(find_unit_group(d), 1);
}

// A group's mission from what it had, the turn, the enemies near it, its
// morale and the side's strategy, the generator seeded.
TEST_F(Plan, GroupMissionsWithASeededGenerator)
{
    struct Case {
        const char* what;
        int go;
        int turn;
        int enemies_near;
        int morale;
        int kind;
        int expected;
    };
    const Case cases[] = {
        {"defending on the last turn attacks", AI_MISSION_DEFEND, kTurns, 0, 80, AI_KIND_COMBAT,
         AI_MISSION_ATTACK_AFTER_WAIT},
        {"defending on turn 0 keeps defending", AI_MISSION_DEFEND, 0, 0, 80, AI_KIND_COMBAT, AI_MISSION_DEFEND},
        {"six enemies near keep it defending", AI_MISSION_DEFEND, kTurns, 6, 80, AI_KIND_COMBAT, AI_MISSION_DEFEND},
        {"no mission takes the strategy's", NAI_GLOBAL_NONE, 2, 0, 80, AI_KIND_COMBAT, AI_MISSION_ATTACK},
        {"low morale defends", NAI_GLOBAL_NONE, 2, 0, 40, AI_KIND_COMBAT, AI_MISSION_DEFEND},
        {"a headquarters group never drops through morale", NAI_GLOBAL_NONE, 2, 0, 40, AI_KIND_HEADQUARTERS,
         AI_MISSION_ATTACK},
        {"engaged, it stops attacking after waiting", AI_MISSION_ATTACK_AFTER_WAIT, 2, 6, 80, AI_KIND_COMBAT,
         AI_MISSION_ATTACK},
        {"left in place from last turn, it defends", AI_MISSION_DEFEND_IN_PLACE, 0, 0, 80, AI_KIND_COMBAT,
         AI_MISSION_DEFEND},
    };
    for (const Case& c : cases) {
        SetUp();
        gNumUnits = 0;
        const int u = add(0, 1010);
        gUnitDataTable[u].morale = c.morale;
        // The first enemy stands next to the group; the others within 8 hexes.
        add(1, 1011);
        for (int i = 1; i < c.enemies_near; ++i) {
            add(1, 1410 + i);
        }
        if (c.enemies_near == 0) {
            add(1, 1919 - 100);
        }
        gGlobalStrategy[0] = AI_STRATEGY_ATTACK;
        currentturn = c.turn;
        group_of(1, {u}, c.go, 1010, c.kind);
        AssignGroupOrders(1);
        EXPECT_EQ(ai_group(1).go, c.expected) << c.what;
    }
}

TEST_F(Plan, WithoutAnEnemyOnTheMapAGroupRestsAndItsPlacesAreNone)
{
    const int u = add(0, 1010);
    group_of(1, {u}, AI_MISSION_ATTACK, 1010);
    AssignGroupOrders(1);
    EXPECT_EQ(ai_group(1).go, AI_MISSION_REST);
    EXPECT_EQ(enemy_centre(1), NO_NOTHING);
    EXPECT_EQ(enemy_centre_near(1, 1010, 10), NO_NOTHING);
    EXPECT_EQ(hex_away_from_enemy(1, 3), 1010) << "nothing to go away from";
    group_of(2, {}, AI_MISSION_ATTACK, 1010);
    EXPECT_EQ(group_centre(2), NO_NOTHING);
    EXPECT_EQ(subordinates_centre(2), NO_NOTHING);
    EXPECT_EQ(hex_away_from_enemy(2, 3), NO_NOTHING);
    EXPECT_EQ(nearest_enemy_unit(u), NO_NOTHING);
}

TEST_F(Plan, TheCandidateGridOfAFiftyByFiftyMap)
{
    blank_map(50, 50);
    std::vector<int> grid(MAX_AI_HEXES);
    const int n = BuildAIHexList(grid.data());
    ASSERT_EQ(n, 64);
    EXPECT_EQ(grid[0], 202);
    EXPECT_EQ(grid[1], 208);
    EXPECT_EQ(grid[8], 802);
    EXPECT_EQ(grid[63], 4444);
}

// The victory points of a hex count in its defence and attack values unless it
// is a supply source of either side.
TEST_F(Plan, ASupplySourceEarnsNoVictoryTerm)
{
    const int u = add(0, 1010);
    add(1, 1515);
    const int hex = 1012;
    const int plain_defence = defence_value(u, hex);
    const int plain_attack = attack_value(u, hex);
    // Distance 2, cover 2, no morale, no height.
    EXPECT_EQ(plain_defence, 10 / 3 + 2 * 6);
    EXPECT_EQ(defence_value(u, 1010), 10 + 2 * 6) << "an empty hex at distance 0";
    gWorld[10][12].victory_points[0] = 4;
    gWorld[10][12].victory_points[1] = 6;
    EXPECT_EQ(defence_value(u, hex), plain_defence + 6 * 5 + 4 * 10);
    EXPECT_EQ(attack_value(u, hex), plain_attack + 4 * 10);
    for (const int side : {1, 0}) {
        gWorld[10][12].supply_source[side] = 1;
        gWorld[10][12].supply_source[1 - side] = 0;
        EXPECT_EQ(defence_value(u, hex), plain_defence) << side;
        EXPECT_EQ(attack_value(u, hex), plain_attack) << side;
    }
    int list[MAX_AI_HEXES];
    int count = 0;
    enemy_victory_hexes(u, list, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(nearest_enemy_victory_hex(u, 3), NO_NOTHING);
    EXPECT_EQ(own_victory_hex(u), hex) << "a supply source of its side with points for it";
}

TEST_F(Plan, AHexHeldByTwoEnemiesCountsOnce)
{
    const int u = add(0, 1010);
    add(1, 1011);
    add(1, 1011, cavalry_);
    add(1, 1013);
    EXPECT_EQ(count_enemy_held_hexes(u, 1010, 1), 1);
    EXPECT_EQ(count_enemy_held_hexes(u, 1010, 3), 2);
    EXPECT_EQ(enemy_within_two_hexes(u), 1);
}

TEST_F(Plan, SixUnitsTowardTwoTargetsGoTwoToEachNearestFirstThenToTheFirst)
{
    const int t0 = add(1, 1010);
    const int t1 = add(1, 1016);
    std::vector<int> units;
    for (const int hex : {1012, 1011, 1014, 1015, 1002, 1003}) {
        units.push_back(add(0, hex));
    }
    const int targets[] = {t0, t1};
    num_of_ai_orders = 0;
    assign_targets_to_units(units.data(), 6, 1, targets, 2, 999);
    const int expected[] = {1010, 1010, 1016, 1016, 1010, 1010};
    ASSERT_EQ(num_of_ai_orders, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ai_orders[i].order_type, AI_ORDER_ATTACK) << i;
        EXPECT_EQ(ai_orders[i].dest, expected[i]) << i;
        EXPECT_EQ(ai_orders[i].unit_num, units[static_cast<std::size_t>(i)]);
    }
    num_of_ai_orders = 0;
    assign_targets_to_units(units.data(), 1, 1, targets, 0, 999);
    EXPECT_EQ(ai_orders[0].dest, 999) << "no target: the fallback";
}

TEST_F(Plan, ThreeDefendersWithTwoFreeHexesSendTheThirdToTheFirst)
{
    const int a = add(0, 1010);
    const int b = add(0, 1011);
    const int c = add(0, 1012);
    add(1, 1515);
    const int units[] = {a, b, c};
    gWorld[5][5].victory_points[0] = 9;  // the better hex, listed second
    const int hexes[] = {404, 505};
    num_of_ai_orders = 0;
    assign_hexes_to_units(units, 3, 1, hexes, 2, 999, 0);
    ASSERT_EQ(num_of_ai_orders, 3);
    EXPECT_EQ(ai_orders[0].dest, 505);
    EXPECT_EQ(ai_orders[1].dest, 404);
    EXPECT_EQ(ai_orders[2].dest, 404);
    for (const AiOrder& o : orders()) {
        EXPECT_EQ(o.order_type, AI_ORDER_DEFEND);
    }
    // With the own-hex flag a unit never takes the hex it stands on.
    const int own[] = {1010, 505};
    num_of_ai_orders = 0;
    assign_hexes_to_units(units, 1, 1, own, 2, 999, 1);
    EXPECT_EQ(ai_orders[0].dest, 505);
}

TEST_F(Plan, AtNightEveryGroupRestsAndUnitsNearAnEnemyDigIn)
{
    gTurnTimes[1].night = 1;
    const int near = add(0, 1010);
    const int far = add(0, 303);
    add(1, 1012);
    group_of(1, {near, far}, AI_MISSION_ATTACK, 1012);
    num_of_ai_orders = 0;
    VOK_generate_ai_orders();
    ASSERT_EQ(num_of_ai_orders, 2);
    EXPECT_EQ(ai_orders[0].order_type, AI_ORDER_DIG_IN);
    EXPECT_EQ(ai_orders[1].order_type, AI_ORDER_REST);
}

TEST_F(Plan, InTwilightADefendingSideRestsAndAnAttackingOneOftenAdvances)
{
    gTurnTimes[1].night = 2;
    const int u = add(0, 303);
    add(1, 1515);
    group_of(1, {u}, AI_MISSION_MOVE_TO_TARGET, 1515);
    gGlobalStrategy[0] = AI_STRATEGY_DEFEND;
    num_of_ai_orders = 0;
    VOK_generate_ai_orders();
    EXPECT_EQ(ai_orders[0].order_type, AI_ORDER_REST);
    gGlobalStrategy[0] = AI_STRATEGY_ATTACK;
    int rests = 0;
    for (int i = 0; i < 200; ++i) {
        num_of_ai_orders = 0;
        VOK_generate_ai_orders();
        rests += ai_orders[0].order_type == AI_ORDER_REST ? 1 : 0;
    }
    EXPECT_GT(rests, 10);
    EXPECT_LT(rests, 80) << "about one time in five";
    currentturn = kTurns;
    for (int i = 0; i < 20; ++i) {
        num_of_ai_orders = 0;
        VOK_generate_ai_orders();
        EXPECT_EQ(ai_orders[0].order_type, AI_ORDER_MOVE) << "never on the last turn";
    }
}

TEST_F(Plan, AMobileGroupWithNothingNearGoesForTheEnemysCentre)
{
    const int a = add(0, 202, cavalry_);
    const int b = add(0, 203, cavalry_);
    add(1, 1717);
    add(1, 1515);
    group_of(1, {a, b}, AI_MISSION_ATTACK, 303, AI_KIND_MOBILE);
    num_of_ai_orders = 0;
    VOK_generate_ai_orders();
    ASSERT_EQ(num_of_ai_orders, 2);
    for (const AiOrder& o : orders()) {
        EXPECT_EQ(o.order_type, AI_ORDER_ATTACK);
        EXPECT_EQ(o.dest, 1616);
    }
    // An enemy victory hex is taken first, by the victory orders.
    gWorld[9][9].victory_points[1] = 5;
    gWorld[9][9].owner = 1;
    num_of_ai_orders = 0;
    VOK_generate_ai_orders();
    for (const AiOrder& o : orders()) {
        EXPECT_EQ(o.order_type, AI_ORDER_MOVE);
        EXPECT_EQ(o.dest, 909);
    }
}

TEST_F(Plan, BehavioursByKindAndClass)
{
    struct Case {
        int kind;
        int cls;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {AI_ORDER_MOVE, 1, {}},
        {AI_ORDER_MOVE, 4, {BEHAVIOUR_CLASS_4}},
        {AI_ORDER_MOVE, 5, {BEHAVIOUR_ATTACK_CLASS_5}},
        {AI_ORDER_MOVE, 8, {}},
        {AI_ORDER_MOVE, 12, {BEHAVIOUR_CLASS_11_12}},
        {AI_ORDER_ATTACK, 1, {BEHAVIOUR_ATTACK_CLASS_1}},
        {AI_ORDER_ATTACK, 2, {BEHAVIOUR_CLASS_2}},
        {AI_ORDER_ATTACK, 4, {}},
        {AI_ORDER_ATTACK, 7, {BEHAVIOUR_ATTACK_7_10}},
        {AI_ORDER_ATTACK, 10, {BEHAVIOUR_ATTACK_7_10}},
        {AI_ORDER_DEFEND, 1, {BEHAVIOUR_DEFEND_CLASS_1}},
        {AI_ORDER_DEFEND, 2, {BEHAVIOUR_CLASS_2, BEHAVIOUR_CLASS_2}},
        {AI_ORDER_HOLD, 3, {BEHAVIOUR_CLASS_3, BEHAVIOUR_CLASS_3}},
        {AI_ORDER_DEFEND, 4, {BEHAVIOUR_CLASS_4}},
        {AI_ORDER_HOLD, 5, {BEHAVIOUR_DEFEND_CLASS_5, BEHAVIOUR_ATTACK_CLASS_5}},
        {AI_ORDER_HOLD, 6, {BEHAVIOUR_CLASS_6, BEHAVIOUR_CLASS_6}},
        {AI_ORDER_DEFEND, 9, {BEHAVIOUR_DEFEND_7_10}},
        {AI_ORDER_DEFEND, 11, {BEHAVIOUR_CLASS_11_12, BEHAVIOUR_CLASS_11_12}},
        {AI_ORDER_DIG_IN, 1, {}},
    };
    for (const Case& c : cases) {
        const BehaviourRun run = behaviours_for(c.kind, c.cls);
        EXPECT_EQ(std::vector<int>(run.behaviour, run.behaviour + run.count), c.expected)
            << "kind " << c.kind << " class " << c.cls;
    }
}

// The bonus of a target's other attackers: each one whose share of the
// target hex's fire power reaches the factor over their number adds the step
// times that number; the attacker itself never counts.
TEST_F(Plan, OddsBonusWithFixedFirePowers)
{
    struct Case {
        std::vector<int> powers;
        int total;
        int own;
        double factor;
        double step;
        double expected;
    };
    const Case cases[] = {
        {{100, 50, 10}, 100, 0, 1.6, 0.1, 0.0},
        {{100, 60, 60}, 100, 0, 1.6, 0.1, 0.6},
        {{100, 60, 60}, 100, 0, 1.6, 0.2, 1.2},
        {{100, 60, 60}, 100, 0, 3.2, 0.1, 0.0},
        {{100, 120, 40}, 100, 0, 3.2, 0.1, 0.3},
        {{0, 2, 1}, 0, 0, 1.6, 0.1, 0.6},  // a total of 0: the power itself is the share
        {{50, 50}, 100, -1, 1.6, 0.1, 0.0},
        {{80, 80}, 100, -1, 1.6, 0.1, 0.4},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(
            attackers_bonus(c.powers.data(), static_cast<int>(c.powers.size()), c.total, c.own, c.factor, c.step),
            c.expected)
            << c.powers.size() << " attackers, factor " << c.factor;
    }
}

// The group's choices and the unit's searches only read the tables: the unit
// and every hex stay byte for byte as they were.
TEST_F(Plan, ScoringLeavesUnitsAndHexesUntouched)
{
    const int u = add(0, 1010);
    const int v = add(0, 1011);
    add(1, 1414);
    add(1, 1516);
    gWorld[12][12].features = kFord;
    gWorld[12][12].victory_points[1] = 5;
    group_of(1, {u, v}, AI_MISSION_ATTACK, 1414);
    // What a unit placed elsewhere for a moment, or valued as another type,
    // would carry away; and what an edit of a hex would change.
    auto unit_fields = [](const UnitData& x) {
        return std::vector<int>{x.hex,           x.arrx,      x.arry,      x.unittype_addr, x.unittype_id,
                                x.weapon_addr,   x.weapon_id, x.formation, x.move_points,   x.supply,
                                x.morale,        x.state,     x.dug_in,    x.status_flags,  x.organization};
    };
    auto hex_fields = [](const WorldHex& h) {
        return std::vector<int>{h.features,        h.num_units,       h.unit_num[0],      h.unit_num[1],
                                h.owner,           h.victory_points[0], h.victory_points[1], h.elevation,
                                h.supply_source[0], h.supply_source[1], h.tile_id,         h.overlay_ids[0]};
    };
    std::vector<std::vector<int>> units;
    units.reserve(static_cast<std::size_t>(gNumUnits));
    for (int i = 0; i < gNumUnits; ++i) {
        units.push_back(unit_fields(gUnitDataTable[i]));
    }
    std::vector<std::vector<int>> hexes;
    for (const auto& column : gWorld) {
        for (const WorldHex& h : column) {
            hexes.push_back(hex_fields(h));
        }
    }
    const int attack = attack_hex(1);
    const int defence = defence_hex(1);
    best_reach_hex(u);
    best_hex_within(u, 3);
    engineer_work_possible(u, 1212);
    engineer_hex_value(u, 1212);
    for (int i = 0; i < gNumUnits; ++i) {
        EXPECT_EQ(unit_fields(gUnitDataTable[i]), units[static_cast<std::size_t>(i)]) << i;
    }
    std::size_t k = 0;
    for (const auto& column : gWorld) {
        for (const WorldHex& h : column) {
            EXPECT_EQ(hex_fields(h), hexes[k]) << h.hex_num;
            ++k;
        }
    }
    EXPECT_NE(attack, group_centre(1)) << "a candidate in reach wins";
    EXPECT_TRUE(world_hex(defence) != nullptr);
}

// Two attacking groups make for the best of the enemy's objectives together:
// a hex another group makes for is worth as much to the next, so that the
// side's attack falls on one objective instead of spreading thin.
TEST_F(Plan, AttackingGroupsMassOnTheBestObjective)
{
    const int u = add(0, 811);
    const int v = add(0, 1111);
    add(1, 1818);
    // Two objectives of the enemy's, the one at (8, 8) worth a little more.
    for (const auto& [x, points] : {std::pair{8, 10}, std::pair{14, 8}}) {
        gWorld[x][8].owner = 1;
        gWorld[x][8].victory_points[0] = points;
        gWorld[x][8].victory_points[1] = points;
    }
    group_of(1, {u}, AI_MISSION_ATTACK, -1);
    group_of(2, {v}, AI_MISSION_ATTACK, -1);
    const int first = attack_hex(1);
    ASSERT_EQ(first, 808);
    ai_group(1).th = first;
    EXPECT_EQ(attack_hex(2), 808) << "the second group makes for the same objective";
}

// The attack hex is the best scored candidate the group's first unit reaches
// within the budget: a better one no path leads into is passed over for the
// next best, and one reached only by a way round still wins. Whatever wins,
// the search of the unit's whole reach reaches it.
TEST_F(Plan, TheAttackHexIsTheBestCandidateInReach)
{
    constexpr int kWall = 128;
    set_terrain(4, 1, {{TFX_MOVE_COST, 0}, {TFX_FLEE_COST, 0}, {TFX_ATTACK_COST, 0}});
    add_transition(kWall, 4);
    note_terrain_tables_changed();
    struct Case {
        const char* what;
        int walled;  // how many of the ring's six hexes are walls, from direction 0
        int expected;
    };
    const Case cases[] = {
        {"the better objective open", 0, 808},
        {"the better objective walled in", 6, 1408},
        {"the better objective reached round the wall", 5, 808},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.features = kClear;
            }
        }
        for (int d = 0; d < c.walled; ++d) {
            const int n = get_neighbour_hex(808, d);
            gWorld[n / 100][n % 100].features = kWall;
        }
        gNumUnits = 0;
        const int u = add(0, 811);
        add(1, 1818);
        for (const auto& [x, points] : {std::pair{8, 10}, std::pair{14, 8}}) {
            gWorld[x][8].owner = 1;
            gWorld[x][8].victory_points[0] = points;
            gWorld[x][8].victory_points[1] = points;
        }
        group_of(1, {u}, AI_MISSION_ATTACK, -1);
        const int chosen = attack_hex(1);
        EXPECT_EQ(chosen, c.expected);
        VOK_calculate_movement_area(u, 0, 250, 0, 0);
        EXPECT_NE(gMoveCostGrid[chosen / 100][chosen % 100].cost, NO_NOTHING);
    }
}

// An objective the group's side holds draws its attack only while an enemy
// stands near enough to take it; held with none near, the attack goes on to
// the enemy's objective, where every group stood on its own before.
TEST_F(Plan, AHeldObjectiveDrawsTheAttackOnlyWithAnEnemyNear)
{
    struct Case {
        const char* what;
        int enemy;  // the hex of the one enemy unit
        int expected;
    };
    const Case cases[] = {
        {"no enemy near the held objective", 1818, 1408},
        {"an enemy four hexes from it", 804, 808},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gNumUnits = 0;
        const int u = add(0, 811);
        add(1, c.enemy);
        // The side's own objective at (8, 8), worth more than the enemy's at (14, 8).
        gWorld[8][8].owner = 0;
        gWorld[14][8].owner = 1;
        for (const auto& [x, points] : {std::pair{8, 20}, std::pair{14, 8}}) {
            gWorld[x][8].victory_points[0] = points;
            gWorld[x][8].victory_points[1] = points;
        }
        group_of(1, {u}, AI_MISSION_ATTACK, -1);
        EXPECT_EQ(attack_hex(1), c.expected);
    }
}

// A candidate on ground where no unit may stand (a river's hex) stands for the
// nearest hex of its sweep where the unit may: the objective beside it is
// made for instead of passed over for a worse one.
TEST_F(Plan, ACandidateOnClosedGroundStandsForTheNearestOpenHex)
{
    constexpr int kWall = 128;
    set_terrain(4, 1, {{TFX_MOVE_COST, 0}, {TFX_FLEE_COST, 0}, {TFX_ATTACK_COST, 0}});
    add_transition(kWall, 4);
    note_terrain_tables_changed();
    gWorld[8][8].features = kWall;
    const int u = add(0, 811);
    add(1, 1818);
    // The better objective beside the closed candidate, the other on a candidate.
    for (const auto& [x, y, points] : {std::tuple{8, 9, 10}, std::tuple{14, 8, 8}}) {
        gWorld[x][y].owner = 1;
        gWorld[x][y].victory_points[0] = points;
        gWorld[x][y].victory_points[1] = points;
    }
    group_of(1, {u}, AI_MISSION_ATTACK, -1);
    const int chosen = attack_hex(1);
    EXPECT_EQ(get_hex_distance(chosen, 808), 1) << chosen;
    VOK_calculate_movement_area(u, 0, 250, 0, 0);
    EXPECT_NE(gMoveCostGrid[chosen / 100][chosen % 100].cost, NO_NOTHING);
    EXPECT_EQ(defence_hex(1) == 808, false) << "no group is sent onto the closed hex";
}

// A move whose destination no path reaches (every way to it closed) makes for
// the hex of the unit's reach nearest to it; it stood where it was before,
// turn after turn.
TEST_F(Plan, AMoveOutOfReachMakesForTheNearestHexItReaches)
{
    constexpr int kWall = 128;
    for (const int cls : {1, 5}) {
        set_terrain(4, cls, {{TFX_MOVE_COST, 0}, {TFX_FLEE_COST, 0}, {TFX_ATTACK_COST, 0}});
    }
    add_transition(kWall, 4);
    note_terrain_tables_changed();
    const int dest = 1510;
    for (int d = 0; d < 6; ++d) {
        const int n = get_neighbour_hex(dest, d);
        gWorld[n / 100][n % 100].features = kWall;
    }
    for (const int type : {cavalry_, infantry_}) {
        gNumUnits = 0;
        add(1, 1818);
        const int u = add(0, 1010, type);
        const AiOrder o{u, AI_ORDER_MOVE, 0, 0, 1010, dest, 0, 0, 1};
        const int h = move_destination(o, 0);
        EXPECT_NE(h, 1010) << "type " << type;
        EXPECT_LT(get_hex_distance(h, dest), get_hex_distance(1010, dest)) << "type " << type;
    }
}

TEST_F(Plan, AGroupWithEveryCandidateOutOfReachKeepsItsCentre)
{
    const int u = add(0, 1010);
    add(1, 1515);
    gUnitDataTable[u].move_points = 0;
    for (const int cls : {1}) {
        set_terrain(1, cls, {{TFX_MOVE_COST, 0}});
    }
    group_of(1, {u}, AI_MISSION_ATTACK, 1515);
    EXPECT_EQ(attack_hex(1), 1010);
    EXPECT_EQ(defence_hex(1), 1010);
}

}  // namespace

namespace {

// The step of a cavalry unit after its attack goes away from the last attack;
// a last attack without a direction (its hexes the same, or off the map) gives
// no step instead of a line with no first step.
TEST_F(Plan, CavalryStepsBackAwayFromTheLastAttackOrNotAtAll)
{
    const int u = add(0, 1010, cavalry_);
    add(1, 1009);
    gAttack.attacker_hex = 1010;
    EXPECT_EQ(post_attack_step_hex(u, 1009), 1013);
    for (const int stale : {1009, -1, NO_NOTHING}) {
        gAttack.attacker_hex = stale;
        EXPECT_EQ(post_attack_step_hex(u, 1009), NO_NOTHING) << stale;
    }
    EXPECT_EQ(post_attack_step_hex(add(0, 1212), 1009), NO_NOTHING) << "infantry on even ground has no better hex to step to";
}

}  // namespace
