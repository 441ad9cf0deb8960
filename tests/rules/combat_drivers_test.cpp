// The vok combat drivers: the combat log of each attack kind from fixed seeds
// against its kept copy, what a melee and a charge do in the same position,
// the removal of a unit lost to the battle with every reference renumbered,
// and every attack kind carried out alike on two machines of the demo battle.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat_rule_fixture.h"
#include "data/hex_occupancy.h"
#include "data/scenario_files.h"
#include "data/vok_support.h"
#include "harness/two_machine.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/hooks.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_drivers.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_orders.h"

namespace {

std::vector<int>& clips()
{
    static std::vector<int> queued;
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
        rules_view_hooks.queue_combat_video_clip = [](int, int, int key) { clips().push_back(key); };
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
        std::snprintf(line, sizeof line,
                      "record: defenders %d %d results %d %d losses %d %d fire %d %d | attackers %d %d results %d %d "
                      "losses %d %d fire %d %d\n",
                      r.defender_num[0], r.defender_num[1], r.defender_result[0], r.defender_result[1],
                      r.defender_losses[0], r.defender_losses[1], r.defender_fire_power[0], r.defender_fire_power[1],
                      r.attacker_num[0], r.attacker_num[1], r.attacker_result[0], r.attacker_result[1],
                      r.attacker_losses[0], r.attacker_losses[1], r.attacker_fire_power[0], r.attacker_fire_power[1]);
        out += line;
        const CombatReportRecord& c = gCombatReport;
        std::snprintf(line, sizeof line,
                      "report: strength %d %d -> %d %d casualties %d %d morale %d %d leaders killed %d %d wounded %d "
                      "%d\n",
                      c.strength_before[0], c.strength_before[1], c.strength_after[0], c.strength_after[1],
                      c.casualties[0], c.casualties[1], c.morale_change[0], c.morale_change[1], c.leaders_killed[0],
                      c.leaders_killed[1], c.leaders_wounded[0], c.leaders_wounded[1]);
        out += line;
        out += "clips:";
        for (const int k : clips()) {
            out += " " + std::to_string(k);
        }
        out += "\n";
        for (int i = 0; i < gNumUnits; ++i) {
            const UnitData& u = gUnitDataTable[i];
            std::snprintf(line, sizeof line,
                          "unit %d: hex %d men %d organization %d health %d morale %d modifier %d state %d formation "
                          "%d supply %d points %d battle %d combats %d leader health %d\n",
                          i, u.hex, u.men, u.organization, u.health, u.morale, u.morale_modifier, u.state, u.formation,
                          u.supply, u.move_points, u.battle_points, u.combats_this_turn,
                          gLeaderTable[u.leader_addr].curr_health);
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
};

class CombatLogGolden : public CombatDriverTest, public testing::WithParamInterface<GoldenCase> {};

// The whole combat log of one attack of each kind, from a fixed seed, is
// kept; a change of any step, formula or order shows here. With
// IRONVALE_UPDATE_GOLDEN set the kept copies are written anew.
TEST_P(CombatLogGolden, MatchesTheKeptLog)
{
    const GoldenCase& c = GetParam();
    const Battle b = set_up(c.attacker_class, c.attacker_range, c.distance);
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
                                         GoldenCase{"charge", ATTACK_CHARGE, 5, 0, 1, 14}),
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

// A defender that breaks with nowhere to go surrenders; it is removed only
// when the combat is over, and every number that named a unit above it still
// names the same unit afterwards.
TEST_F(CombatDriverTest, AUnitLostToTheBattleIsRemovedAtTheEnd)
{
    terrain(TFX_FLEE_COST, 1);
    // The defender first in the table, in a corner; the attacker and units
    // of its side hold every neighbour of the corner.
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
    const int attacker = around[0];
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
    attack(attacker, ATTACK_CLOSE_FIRE, unit(defender).hex);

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
    EXPECT_EQ(gBattleStats.men_surrendered[1], 500 - gAttack.defender_losses[0]);
}

}  // namespace
