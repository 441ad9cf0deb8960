// The vok combat drivers: the combat log of each attack kind (the flank melee
// too) from fixed seeds against its kept copy, what a melee and a charge do in
// the same position, who takes part in each phase, the removal of units lost
// to the battle with every reference renumbered, and the friendly-fire mark.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "harness/two_machine.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_drivers.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/vok/combat_rule_fixture.h"

namespace {

std::vector<int>& clips()
{
    static std::vector<int> queued;
    return queued;
}

// The clips queued, each with its unit.
struct QueuedClip {
    int unit;
    int key;
};
std::vector<QueuedClip>& clip_units()
{
    static std::vector<QueuedClip> queued;
    return queued;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CombatDriverTest : public CombatRuleTest {
protected:
    void SetUp() override
    {
        CombatRuleTest::SetUp();
        clips().clear();
        clip_units().clear();
        battle_view_hooks.queue_combat_video_clip = [](int unit, int, int key) {
            clips().push_back(key);
            clip_units().push_back({unit, key});
        };
        clear_system_box_script();
        CurrentScenario.morale[0] = CurrentScenario.morale[1] = 500;
        // Every question of the combat answered "yes" by the machine's player.
        GameType = 3;
    }

    // The attacker of side 0 at (5, 5) and the defender of side 1 at the
    // given distance straight down.
    struct Battle {
        int attacker;
        int defender;
    };
    Battle set_up(int attacker_class, int attacker_range, int distance)
    {
        terrain(TFX_FLEE_COST, 1);
        terrain(TFX_ATTACK_COST, 1);
        terrain(TFX_FORMATION_COST, 1);
        terrain(TFX_NATURAL_COVER, 2);
        const int a = add({.unit_class = attacker_class, .range = attacker_range, .x = 5, .y = 5, .side = 0});
        const int d = add({.unit_class = 1, .range = 1, .x = 5, .y = 5 + distance, .side = 1});
        for (const int u : {a, d}) {
            unit(u).move_points = 12;
            unit(u).arrival_turn = 0;
        }
        if (attacker_range >= 2) {
            weapon(a).power_by_distance[distance] = 60;
        }
        CurrentPlayer = 0;
        return {a, d};
    }

    static void attack(int attacker, int kind, int target_hex)
    {
        CombatPayload p{};
        p.unit = attacker;
        p.hex = target_hex;
        p.kind = kind;
        VOK_carry_out_attack(p);
    }

    // The combat log, then what the combat left: the record, the report, the
    // clips queued and the state of every unit.
    static std::string whole_log()
    {
        std::string out;
        for (const auto& e : entries()) {
            out += e;
        }
        char line[256];
        const AttackRecord& r = gAttack;
        (void)std::snprintf(
            line, sizeof line,
            "record: defenders %d %d results %d %d losses %d %d fire %d %d | attackers %d %d results %d %d "
            "losses %d %d fire %d %d\n",
            r.defender_num[0], r.defender_num[1], r.defender_result[0], r.defender_result[1], r.defender_losses[0],
            r.defender_losses[1], r.defender_fire_power[0], r.defender_fire_power[1], r.attacker_num[0],
            r.attacker_num[1], r.attacker_result[0], r.attacker_result[1], r.attacker_losses[0], r.attacker_losses[1],
            r.attacker_fire_power[0], r.attacker_fire_power[1]);
        out += line;
        const CombatReportRecord& c = gCombatReport;
        (void)std::snprintf(
            line, sizeof line,
            "report: strength %d %d -> %d %d casualties %d %d morale %d %d leaders killed %d %d wounded %d "
            "%d\n",
            c.strength_before[0], c.strength_before[1], c.strength_after[0], c.strength_after[1], c.casualties[0],
            c.casualties[1], c.morale_change[0], c.morale_change[1], c.leaders_killed[0], c.leaders_killed[1],
            c.leaders_wounded[0], c.leaders_wounded[1]);
        out += line;
        out += "clips:";
        for (const int k : clips()) {
            out += " " + std::to_string(k);
        }
        out += "\n";
        for (int i = 0; i < gNumUnits; ++i) {
            const UnitData& u = gUnitDataTable[i];
            (void)std::snprintf(
                line, sizeof line,
                "unit %d: hex %d men %d organization %d health %d morale %d modifier %d state %d formation "
                "%d supply %d points %d battle %d combats %d leader health %d\n",
                i, u.hex, u.men, u.organization, u.health, u.morale, u.morale_modifier, u.state, u.formation, u.supply,
                u.move_points, u.battle_points, u.combats_this_turn, gLeaderTable[u.leader_addr].curr_health);
            out += line;
        }
        return out;
    }
};

struct GoldenCase {
    const char* name;
    int kind;
    int attacker_class;
    int attacker_range;
    int distance;
    unsigned seed;
    // 0 catches the defender out of battle formation: a melee or a charge
    // then becomes a flank melee.
    int defender_formation = 1;
};

class CombatLogGolden : public CombatDriverTest, public testing::WithParamInterface<GoldenCase> {};

// The whole combat log of one attack of each kind, from a fixed seed, is
// kept; a change of any step, formula or order shows here. With
// IRONVALE_UPDATE_GOLDEN set the kept copies are written anew.
TEST_P(CombatLogGolden, MatchesTheKeptLog)
{
    const GoldenCase& c = GetParam();
    const Battle b = set_up(c.attacker_class, c.attacker_range, c.distance);
    unit(b.defender).formation = c.defender_formation;
    // Firing and being fired on wear organisation and health down.
    column(23, 2);
    column(24, 6);
    column(25, 4);
    column(26, 8);
    seed_rules_random(c.seed);
    attack(b.attacker, c.kind, unit(b.defender).hex);

    const std::string log = whole_log();
    const std::string path = std::string(IRONVALE_SOURCE_DIR) + "/tests/rules/golden/" + c.name + ".log";
    if (std::getenv("IRONVALE_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << log;
    }
    const std::string kept = read_file(path);
    ASSERT_FALSE(kept.empty()) << "no kept log at " << path;
    EXPECT_EQ(log, kept) << "the combat log of " << c.name << " changed";
    EXPECT_EQ(combat_log_depth(), 0) << "every entering line has its leaving line";
    EXPECT_EQ(combat_in_progress, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CombatLogGolden,
                         testing::Values(GoldenCase{"fire", ATTACK_FIRE, 7, 3, 3, 11},
                                         GoldenCase{"close_fire", ATTACK_CLOSE_FIRE, 1, 1, 1, 12},
                                         GoldenCase{"melee", ATTACK_MELEE, 5, 0, 1, 13},
                                         GoldenCase{"charge", ATTACK_CHARGE, 5, 0, 1, 14},
                                         GoldenCase{"flank_melee", ATTACK_MELEE, 5, 0, 1, 15, 0},
                                         GoldenCase{"flank_charge", ATTACK_CHARGE, 5, 0, 1, 16, 0}),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

bool has_clip(int key)
{
    for (const int k : clips()) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

// In a position where neither side gives way in the closing fire, a melee
// ends there and the attacker falls back, while a charge goes on hand to hand.
class ClosingFirePosition : public CombatDriverTest {
protected:
    void run(int kind)
    {
        const Battle b = set_up(5, 0, 1);
        const int attacker_hex = unit(b.attacker).hex;
        seed_rules_random(13);
        attack(b.attacker, kind, unit(b.defender).hex);
        EXPECT_EQ(gAttack.defender_result[0], COMBAT_RESULT_HOLD);
        EXPECT_EQ(unit(b.attacker).hex, attacker_hex) << "the attacker did not take the hex";
        // The attacked hex counts the attack toward becoming a victory hex.
        EXPECT_EQ(gWorld[unit(b.defender).arrx][unit(b.defender).arry].attack_counter, 1);
    }
};

TEST_F(ClosingFirePosition, AMeleeFailsAfterTheClosingFire)
{
    run(ATTACK_MELEE);
    EXPECT_EQ(gAttack.attacker_result[0], COMBAT_RESULT_HOLD);
    EXPECT_FALSE(has_clip(9) || has_clip(5));
}

TEST_F(ClosingFirePosition, AChargeGoesOnHandToHand)
{
    run(ATTACK_CHARGE);
    EXPECT_TRUE(has_clip(9) && has_clip(5));
}

// A melee into a hex left empty takes it.
TEST_F(CombatDriverTest, AMeleeTakesAnEmptyHex)
{
    const Battle b = set_up(5, 0, 1);
    const int target = unit(b.defender).hex;
    VOK_take_unit_off_map(b.defender);
    seed_rules_random(5);
    attack(b.attacker, ATTACK_MELEE, target);
    EXPECT_EQ(gAttack.num_defenders, 0);
    EXPECT_EQ(gAttack.defender_num[0], -1);
    EXPECT_EQ(unit(b.attacker).hex, target);
}

// A defender that breaks with nowhere to go is lost to the battle: it
// surrenders to an adjacent attacker and deserts before a distant one. It is
// removed only when the combat is over, and every number that named a unit
// above it still names the same unit afterwards.
struct LostDefenderCase {
    const char* name;
    int kind;
    bool adjacent;
};

class LostDefender : public CombatDriverTest, public testing::WithParamInterface<LostDefenderCase> {};

TEST_P(LostDefender, IsRemovedAtTheEnd)
{
    const LostDefenderCase& c = GetParam();
    terrain(TFX_FLEE_COST, 1);
    // The defender first in the table, in a corner; units of the attacker's
    // side hold every neighbour of the corner.
    const int defender = add({.unit_class = 1, .range = 1, .x = 0, .y = 0, .side = 1});
    std::vector<int> around;
    for (int dir = 0; dir < 6; ++dir) {
        const int h = get_neighbour_hex(make_hex_num(0, 0), dir);
        if (h >= 0) {
            int x = 0;
            int y = 0;
            split_hex_num(h, &x, &y);
            around.push_back(add({.unit_class = 1, .range = 1, .x = x, .y = y, .side = 0}));
        }
    }
    ASSERT_GE(around.size(), 2U);
    int attacker = around[0];
    if (!c.adjacent) {
        // A battery three hexes off.
        attacker = add({.unit_class = 7, .range = 3, .x = 0, .y = 3, .side = 0});
        weapon(attacker).power_by_distance[3] = 60;
    }
    const int blocker = around[1];
    const int attacker_id = unit(attacker).id;
    const int blocker_id = unit(blocker).id;
    const int defender_id = unit(defender).id;
    unit(defender).organization = 1;
    unit(defender).health = 1;
    unit(defender).morale = 1;
    unit(attacker).move_points = 12;
    CurrentPlayer = 0;
    const int units_before = gNumUnits;

    seed_rules_random(3);
    attack(attacker, c.kind, unit(defender).hex);

    ASSERT_EQ(gNumUnits, units_before - 1) << whole_log();
    for (int i = 0; i < gNumUnits; ++i) {
        EXPECT_NE(unit(i).id, defender_id);
    }
    EXPECT_EQ(gAttack.defender_num[0], -1);
    ASSERT_GE(gAttack.attacker_num[0], 0);
    EXPECT_EQ(unit(gAttack.attacker_num[0]).id, attacker_id);
    ASSERT_GE(CurrentUnit, 0);
    EXPECT_EQ(unit(CurrentUnit).id, attacker_id);
    EXPECT_EQ(EnemyUnit, -1);
    const UnitData& b = unit(blocker - 1);
    EXPECT_EQ(b.id, blocker_id);
    const WorldHex& hex = gWorld[b.arrx][b.arry];
    ASSERT_EQ(hex.num_units, 1);
    EXPECT_EQ(hex.unit_num[0], blocker - 1) << "the hex lists were renumbered";
    const int men_lost = 500 - gAttack.defender_losses[0];
    EXPECT_EQ(gBattleStats.men_surrendered[1], c.adjacent ? men_lost : 0);
    EXPECT_EQ(gBattleStats.men_deserted[1], c.adjacent ? 0 : men_lost);
}

INSTANTIATE_TEST_SUITE_P(ByAttack, LostDefender,
                         testing::Values(LostDefenderCase{"CloseFire", ATTACK_CLOSE_FIRE, true},
                                         LostDefenderCase{"Fire", ATTACK_FIRE, false}),
                         [](const testing::TestParamInfo<LostDefenderCase>& info) {
                             return std::string(info.param.name);
                         });

// A routed attacker whose flight after the attack reaches its goal leaves the
// battle: it is removed when the combat is over, whatever the kind of attack,
// and the numbers of the combat follow the table.
class FleeingAttacker : public CombatDriverTest, public testing::WithParamInterface<int> {};

TEST_P(FleeingAttacker, IsRemovedAtTheEnd)
{
    const int kind = GetParam();
    const bool fire = kind == ATTACK_FIRE;
    const Battle b = set_up(fire ? 7 : 5, fire ? 3 : 0, fire ? 3 : 1);
    // Routed already, and standing on its flight's goal.
    unit(b.attacker).state = UNIT_ROUTED;
    unit(b.attacker).retreat_mode = 2;
    unit(b.attacker).retreat_hex = unit(b.attacker).hex;
    const int attacker_id = unit(b.attacker).id;
    const int defender_id = unit(b.defender).id;
    ASSERT_LT(b.attacker, b.defender);
    const int units_before = gNumUnits;

    seed_rules_random(21);
    attack(b.attacker, kind, unit(b.defender).hex);

    ASSERT_EQ(gNumUnits, units_before - 1) << whole_log();
    for (int i = 0; i < gNumUnits; ++i) {
        EXPECT_NE(unit(i).id, attacker_id);
    }
    EXPECT_EQ(gAttack.attacker_num[0], -1);
    EXPECT_EQ(CurrentUnit, -1);
    ASSERT_GE(gAttack.defender_num[0], 0);
    EXPECT_EQ(unit(gAttack.defender_num[0]).id, defender_id);
    ASSERT_GE(EnemyUnit, 0);
    EXPECT_EQ(unit(EnemyUnit).id, defender_id);
    EXPECT_EQ(combat_in_progress, 0);
}

INSTANTIATE_TEST_SUITE_P(ByAttack, FleeingAttacker, testing::Values(ATTACK_FIRE, ATTACK_CLOSE_FIRE, ATTACK_MELEE));

// A charge against two units, one of which falls back in the closing fire:
// only the one that held fights on hand to hand.
TEST_F(CombatDriverTest, AChargeFightsOnOnlyWithTheDefendersStillInTheHex)
{
    const Battle b = set_up(5, 0, 1);
    const int holder = b.defender;
    const int weak = add({.unit_class = 1, .range = 1, .x = 5, .y = 6, .side = 1});
    set_stacking_class(holder, 1);
    set_stacking_class(weak, 2);
    update_all_hex_links();
    // Steady before contact, but any hit leaves it too worn to stand.
    unit(weak).health = 2;
    unit(weak).morale_modifier = 100;
    unit(weak).move_points = 12;
    unit(weak).arrival_turn = 0;

    seed_rules_random(17);
    attack(b.attacker, ATTACK_CHARGE, unit(holder).hex);

    ASSERT_EQ(gAttack.defender_num[0], holder) << whole_log();
    ASSERT_EQ(gAttack.defender_num[1], weak);
    EXPECT_NE(gAttack.defender_result[1], COMBAT_RESULT_HOLD) << whole_log();
    EXPECT_NE(unit(weak).hex, unit(holder).hex) << "it left the hex in the closing fire";
    int holder_hand_to_hand = 0;
    for (const QueuedClip& q : clip_units()) {
        EXPECT_FALSE(q.unit == weak && q.key == 9) << "the unit that fell back fought hand to hand";
        holder_hand_to_hand += q.unit == holder && q.key == 9 ? 1 : 0;
    }
    EXPECT_EQ(holder_hand_to_hand, 1) << whole_log();
}

// In a flank melee the attacker strikes first, and a defender already beaten
// before contact still fires back, at its reduced power.
TEST_F(CombatDriverTest, AFlankMeleeDefenderOutOfTheFightStillFiresBack)
{
    const Battle b = set_up(5, 0, 1);
    unit(b.defender).formation = 0;  // caught out of battle formation
    unit(b.defender).health = 1;     // routs before contact
    seed_rules_random(19);
    attack(b.attacker, ATTACK_MELEE, unit(b.defender).hex);

    EXPECT_EQ(gAttack.defender_out[0], 1) << whole_log();
    ASSERT_GE(clip_units().size(), 2U) << whole_log();
    EXPECT_EQ(clip_units()[0].unit, b.attacker) << "the attacker fired first";
    EXPECT_EQ(clip_units()[0].key, 0);
    EXPECT_EQ(clip_units()[1].unit, b.defender);
    EXPECT_EQ(clip_units()[1].key, 1);
    EXPECT_GT(gAttack.attacker_losses[0], 0);
    EXPECT_EQ(combat_log_depth(), 0) << "the hand-over to the flank melee keeps the log's depth";
}

// A fire into a hex of the own side marks that fire only: a routed unit that
// deserts at the end of the turn still leaves its cartridges to the enemy.
TEST_F(CombatDriverTest, AFireIntoTheOwnLinesMarksThatFireOnly)
{
    const Battle b = set_up(7, 3, 3);
    unit(b.defender).side = 0;
    update_all_hex_links();
    seed_rules_random(23);
    attack(b.attacker, ATTACK_FIRE, unit(b.defender).hex);
    ASSERT_EQ(gAttack.defender_num[0], b.defender);

    // A routed unit of the other side with nowhere to run.
    const int routed = add({.unit_class = 1, .range = 1, .x = 15, .y = 15, .side = 1});
    unit(routed).state = UNIT_ROUTED;
    unit(routed).morale = 1;
    weapon(routed).full_supply = 40;
    weapon(routed).cost_per_man = 1;
    const int captured_before = gBattleStats.supply_captured[0];
    VOK_flee_routed_units(1);
    EXPECT_EQ(gBattleStats.supply_captured[0] - captured_before, 500);
}

}  // namespace

namespace {

// The fire choices come from each attack message: a counter-battery choice
// left from an earlier fire at this machine does not bring the second unit of
// the attacker's hex into a melee.
TEST_F(CombatDriverTest, AnAttackTakesItsFireChoicesFromItsMessage)
{
    const Battle b = set_up(5, 0, 1);
    const int second = add({.unit_class = 7, .range = 3, .x = 5, .y = 5, .side = 0});
    set_stacking_class(b.attacker, 1);
    set_stacking_class(second, 2);
    update_all_hex_links();
    fire_counter_choice = 1;
    fire_spread_choice = 1;
    seed_rules_random(21);
    attack(b.attacker, ATTACK_MELEE, unit(b.defender).hex);
    EXPECT_EQ(gAttack.num_attackers, 1);
    EXPECT_EQ(fire_counter_choice, 0);
    EXPECT_EQ(fire_spread_choice, 0);
}

}  // namespace
