// Whole vok attacks carried out as the attack message does, on the small test
// battle: what the drivers, the retreat and flight code, the casualties and
// the scoring leave when they run together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/hooks.h"
#include "data/vok/vok_support.h"
#include "platform/hooks.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/vok/combat_rule_fixture.h"

namespace {

// The folder the test program was started in.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

struct Clip {
    int unit, hex, key;
};
std::vector<Clip>& clips()
{
    static std::vector<Clip> queued;
    return queued;
}

constexpr int kClipFire = 0;
constexpr int kDown = 3;  // the direction of (5, 6) from (5, 5)

class VokCombat : public CombatRuleTest {
protected:
    void SetUp() override
    {
        CombatRuleTest::SetUp();
        terrain(TFX_FLEE_COST, 1);
        terrain(TFX_ATTACK_COST, 1);
        terrain(TFX_FORMATION_COST, 1);
        terrain(TFX_NATURAL_COVER, 2);
        clips().clear();
        battle_view_hooks.queue_combat_video_clip = [](int unit, int hex, int key) {
            clips().push_back({unit, hex, key});
        };
        // The notices are read and closed; a fatal box would show in the
        // system box's list.
        host_hooks.scripted_answer = [](int, const char*, const char*) { return 1; };
        clear_system_box_script();
        CurrentScenario.morale[0] = CurrentScenario.morale[1] = 500;
        CurrentPlayer = 0;
    }

    // A unit of the fixture on the map with points to spend, whose weapon
    // gives 4 supply points a man for a full supply of 40.
    int unit_at(const Spec& s)
    {
        const int u = add(s);
        unit(u).move_points = 12;
        unit(u).arrival_turn = 0;
        weapon(u).full_supply = 40;
        weapon(u).cost_per_man = 4;
        return u;
    }

    // The attack message carried out on this machine, fire choices by their
    // own index.
    static void attack(int attacker, int kind, int target_hex, std::vector<int> fire = {0, 0, 0, 0, 0})
    {
        CombatPayload p{};
        p.unit = attacker;
        p.hex = target_hex;
        p.kind = kind;
        for (std::size_t i = 0; i < 5; ++i) {
            p.fire_values[i] = fire[i];
        }
        VOK_carry_out_attack(p);
    }

    static int clips_of(int key, int unit, int hex)
    {
        int n = 0;
        for (const Clip& c : clips()) {
            n += c.key == key && c.unit == unit && c.hex == hex ? 1 : 0;
        }
        return n;
    }

    static bool assertion_shown()
    {
        for (const ShownSystemBox& b : shown_system_boxes()) {
            if (b.text.find("Assertion Failed") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Units of side 0 on every neighbour of the hex; the first returned.
    std::vector<int> surround(int hex)
    {
        std::vector<int> around;
        for (int dir = 0; dir < 6; ++dir) {
            const int h = get_neighbour_hex(hex, dir);
            if (h >= 0) {
                int x = 0;
                int y = 0;
                split_hex_num(h, &x, &y);
                around.push_back(unit_at({.unit_class = 1, .range = 1, .x = x, .y = y, .side = 0}));
            }
        }
        return around;
    }
};

// A battery fired on answers with its own guns when it accepted the duel and
// stayed; withdrawn, it fires nothing and falls back out of the bombardment.
TEST_F(VokCombat, ABatteryFiredOnAnswersUnlessItWithdrew)
{
    const struct {
        const char* what;
        int withdraw, counter;
        bool answers;
    } cases[] = {
        {"duel accepted", 0, 1, true},
        {"duel declined", 0, 0, false},
        {"artillery withdrawn", 1, 1, false},
    };
    for (const auto& c : cases) {
        SetUp();
        const int gun = unit_at({.unit_class = 7, .range = 3, .x = 5, .y = 5, .men = 200});
        const int battery = unit_at({.unit_class = 7, .range = 3, .x = 5, .y = 8, .men = 200, .side = 1});
        weapon(gun).power_by_distance[3] = weapon(battery).power_by_distance[3] = 60;
        const int gun_hex = unit(gun).hex;
        const int battery_hex = unit(battery).hex;
        seed_rules_random(21);
        attack(gun, ATTACK_FIRE, battery_hex, {c.withdraw, c.counter, 0, 0, 0});

        EXPECT_FALSE(assertion_shown()) << c.what;
        EXPECT_EQ(combat_in_progress, 0) << c.what;
        EXPECT_EQ(unit(gun).hex, gun_hex) << c.what << ": fire keeps the attacker in its hex";
        EXPECT_EQ(unit(gun).move_points, 11) << c.what << ": the attack cost";
        EXPECT_EQ(unit(gun).supply, 39) << c.what;
        EXPECT_GT(gAttack.defender_losses[0], 0) << c.what;
        EXPECT_EQ(clips_of(kClipFire, gun, gun_hex), 1) << c.what;
        EXPECT_EQ(clips_of(kClipFire, battery, battery_hex), c.answers ? 1 : 0) << c.what;
        if (c.answers) {
            EXPECT_GT(gAttack.defender_fire_power[0], 0) << c.what;
            EXPECT_GT(gAttack.attacker_losses[0], 0) << c.what;
            EXPECT_EQ(unit(battery).supply, 39) << c.what << ": one volley";
        } else {
            EXPECT_EQ(gAttack.attacker_losses[0], 0) << c.what;
            EXPECT_EQ(unit(gun).men, 200) << c.what;
        }
        // The report counts each side's men lost.
        EXPECT_EQ(gCombatReport.casualties[0], gAttack.attacker_losses[0]) << c.what;
        EXPECT_EQ(gCombatReport.casualties[1], gAttack.defender_losses[0]) << c.what;
        if (c.withdraw) {
            EXPECT_EQ(gAttack.defender_result[0], COMBAT_RESULT_HOLD) << c.what;
            EXPECT_EQ(unit(battery).hex, get_neighbour_hex(battery_hex, kDown)) << c.what << ": it fell back";
            EXPECT_EQ(unit(battery).supply, 38) << c.what << ": its cartridges left behind";
        } else {
            EXPECT_EQ(unit(battery).hex, battery_hex) << c.what;
        }
        TearDown();
    }
}

// A defender that gives ground in a melee falls back straight away from the
// attacker, which takes the hex and scores the combat.
TEST_F(VokCombat, AMeleeDefenderFallsBackAndTheAttackerTakesTheHex)
{
    const int attacker = unit_at({.unit_class = 5, .range = 0, .x = 5, .y = 5, .men = 1500});
    const int defender = unit_at({.unit_class = 1, .range = 1, .x = 5, .y = 6, .men = 300, .side = 1});
    unit(defender).organization = unit(defender).health = 60;
    unit(attacker).dug_in = 1;
    const int target = unit(defender).hex;
    seed_rules_random(1);
    attack(attacker, ATTACK_MELEE, target);

    ASSERT_EQ(gAttack.defender_result[0], COMBAT_RESULT_RETREAT);
    ASSERT_EQ(gAttack.attacker_result[0], COMBAT_RESULT_HOLD);
    EXPECT_EQ(unit(defender).hex, get_neighbour_hex(target, kDown));
    EXPECT_EQ(unit(defender).supply, 40 - 1 - 2) << "its volley, and the cartridges left behind";
    EXPECT_EQ(unit(attacker).hex, target);
    EXPECT_EQ(unit(attacker).dug_in, 0);
    const WorldHex& taken = gWorld[5][6];
    ASSERT_EQ(taken.num_units, 1);
    EXPECT_EQ(taken.unit_num[0], attacker);
    EXPECT_EQ(taken.owner, 0);
    EXPECT_EQ(taken.attack_counter, 1);
    EXPECT_EQ(gWorld[5][5].num_units, 0);
    EXPECT_EQ(CurrentUnit, attacker);
    EXPECT_EQ(CurrentHex, target);
    EXPECT_EQ(EnemyUnit, defender);
    EXPECT_EQ(EnemyHex, unit(defender).hex);
    EXPECT_EQ(get_retreating_unit(), defender);
    // The side that won the ground gains Army morale, the other loses it.
    EXPECT_GT(gCombatReport.morale_change[0], 0);
    EXPECT_LT(gCombatReport.morale_change[1], 0);
    EXPECT_EQ(CurrentScenario.morale[0], 500 + gCombatReport.morale_change[0]);
    EXPECT_EQ(CurrentScenario.morale[1], 500 + gCombatReport.morale_change[1]);
    EXPECT_EQ(gBattleStats.supply_captured[0], 4 * unit(defender).men * 2 / 40);
    EXPECT_FALSE(assertion_shown());
}

// The fight's formula log goes to the test's own folder, never to the one the
// tests were started in (the build's, or the source tree when run from there).
TEST_F(VokCombat, AFightsFormulaLogIsWrittenInTheTestsOwnFolder)
{
    const int attacker = unit_at({.unit_class = 5, .range = 0, .x = 5, .y = 5, .men = 1500});
    const int defender = unit_at({.unit_class = 1, .range = 1, .x = 5, .y = 6, .men = 300, .side = 1});
    const bool there_before = std::filesystem::exists(kStartFolder / "ulto.log");
    const auto size_before = there_before ? std::filesystem::file_size(kStartFolder / "ulto.log") : 0;
    seed_rules_random(1);
    attack(attacker, ATTACK_MELEE, unit(defender).hex);

    EXPECT_NE(std::filesystem::current_path(), kStartFolder);
    EXPECT_GT(std::filesystem::file_size("ulto.log"), 0u);
    ASSERT_EQ(std::filesystem::exists(kStartFolder / "ulto.log"), there_before);
    if (there_before) {
        EXPECT_EQ(std::filesystem::file_size(kStartFolder / "ulto.log"), size_before);
    }
}

// A defender that breaks in a melee falls back and flees on toward its supply
// train with two thirds of its allowance; one that reaches the train's
// neighbourhood leaves the battle, and is removed once the combat is over.
TEST_F(VokCombat, ARoutedDefenderFleesTowardItsSupplyTrain)
{
    const struct {
        const char* what;
        int source_row;
        bool already_fleeing;
        bool leaves;
    } cases[] = {
        {"train far off", 16, false, false},
        {"train next to the hex it fell back to", 8, true, true},
    };
    for (const auto& c : cases) {
        SetUp();
        const int attacker = unit_at({.unit_class = 5, .range = 0, .x = 5, .y = 5, .men = 1500});
        const int defender = unit_at({.unit_class = 1, .range = 1, .x = 5, .y = 6, .men = 300, .side = 1});
        unit(defender).organization = unit(defender).health = 30;
        gWorld[5][c.source_row].supply_source[1] = 1;
        const int source = make_hex_num(5, c.source_row);
        if (c.already_fleeing) {
            unit(defender).retreat_mode = 2;
            unit(defender).retreat_hex = source;
        }
        const int defender_id = unit(defender).id;
        const int target = unit(defender).hex;
        seed_rules_random(1);
        attack(attacker, ATTACK_MELEE, target);

        ASSERT_EQ(gAttack.defender_result[0], COMBAT_RESULT_ROUT) << c.what;
        EXPECT_FALSE(assertion_shown()) << c.what;
        EXPECT_EQ(unit(attacker).hex, target) << c.what << ": the hex was left empty";
        EXPECT_EQ(clips_of(CLIP_FLED, defender, target), c.leaves ? 0 : 1) << c.what;
        EXPECT_GT(gBattleStats.supply_captured[0], 0) << c.what;
        if (c.leaves) {
            EXPECT_EQ(gNumUnits, 1) << c.what;
            EXPECT_EQ(gAttack.defender_num[0], -1) << c.what;
            EXPECT_EQ(EnemyUnit, -1) << c.what;
            EXPECT_EQ(CurrentUnit, 0) << c.what;
            EXPECT_GT(gCombatReport.casualties[1], gAttack.defender_losses[0])
                << c.what << ": the men who went home count as lost";
        } else {
            ASSERT_EQ(gNumUnits, 2) << c.what;
            EXPECT_EQ(unit(defender).id, defender_id) << c.what;
            EXPECT_EQ(unit(defender).state, UNIT_ROUTED) << c.what;
            EXPECT_EQ(unit(defender).formation, 0) << c.what;
            EXPECT_EQ(unit(defender).retreat_mode, 2) << c.what;
            EXPECT_EQ(unit(defender).retreat_hex, source) << c.what;
            EXPECT_EQ(unit(defender).supply, 0) << c.what << ": a fleeing unit drops its cartridges";
            // One hex back, then fleeing steps of 1 on round(6 x 0.6667) = 4
            // points, the single point left after the third buying nothing.
            EXPECT_EQ(unit(defender).hex, make_hex_num(5, 10)) << c.what;
            EXPECT_EQ(EnemyUnit, defender) << c.what;
        }
        TearDown();
    }
}

// A defender boxed in by the attacker's side breaks in a melee and, with the
// attacker next to it, surrenders: the attacker walks into the hex, the
// surrender scores as a unit lost, and the unit leaves the table at the end.
TEST_F(VokCombat, ABoxedInDefenderSurrendersAndTheAttackerTakesItsHex)
{
    const int defender = unit_at({.unit_class = 1, .range = 1, .x = 0, .y = 0, .men = 300, .side = 1});
    const std::vector<int> around = surround(make_hex_num(0, 0));
    ASSERT_GE(around.size(), 2U);
    const int attacker = around[0];
    unit(attacker).men = unit(attacker).men_start = 1500;
    gUnitTypeTable[static_cast<std::size_t>(unit(attacker).unittype_addr)].unit_class = 5;
    weapon(attacker).range = 0;
    unit(defender).organization = unit(defender).health = 30;
    const int attacker_id = unit(attacker).id;
    const int target = unit(defender).hex;
    const int units_before = gNumUnits;
    seed_rules_random(1);
    attack(attacker, ATTACK_MELEE, target);

    EXPECT_FALSE(assertion_shown());
    ASSERT_EQ(gNumUnits, units_before - 1);
    ASSERT_GE(gAttack.attacker_num[0], 0);
    const UnitData& a = unit(gAttack.attacker_num[0]);
    EXPECT_EQ(a.id, attacker_id);
    EXPECT_EQ(a.hex, target);
    EXPECT_EQ(gWorld[0][0].unit_num[0], gAttack.attacker_num[0]);
    EXPECT_EQ(gAttack.defender_result[0], COMBAT_RESULT_LOST);
    EXPECT_EQ(gBattleStats.men_surrendered[1], 300 - gAttack.defender_losses[0]);
    // The defenders' men lost to the battle weigh 0.4 for the attacking side.
    EXPECT_GE(gCombatReport.morale_change[0], round_nearest((300 - gAttack.defender_losses[0]) * 0.4));
}

// Fire that routs a defender with nowhere to go: its men desert (the attacker
// is not next to it) and it leaves the map; there is no flight after that.
// Off until the fire driver reads the defender's result again after its
// retreat: it still sends the unit, now off the map, on its flight, which
// fails the flight's assertion on its column.
TEST_F(VokCombat, AFireRoutWithNowhereToGoEndsInDesertionWithoutAFlight)
{
    const int defender = unit_at({.unit_class = 1, .range = 1, .x = 0, .y = 0, .men = 100, .side = 1});
    surround(make_hex_num(0, 0));
    const int gun = unit_at({.unit_class = 7, .range = 3, .x = 0, .y = 3, .men = 2000});
    weapon(gun).power_by_distance[3] = 60;
    unit(defender).organization = unit(defender).health = 10;
    const int units_before = gNumUnits;
    for (int i = 0; i < 4; ++i) {
        script_system_box_answer(BOX_IGNORE);  // a fatal box goes on instead of ending the run
    }
    seed_rules_random(3);
    attack(gun, ATTACK_FIRE, unit(defender).hex);

    EXPECT_FALSE(assertion_shown());
    EXPECT_EQ(gAttack.defender_result[0], COMBAT_RESULT_LOST);
    EXPECT_EQ(gNumUnits, units_before - 1);
    EXPECT_EQ(gBattleStats.men_deserted[1], 100 - gAttack.defender_losses[0]);
}

}  // namespace
