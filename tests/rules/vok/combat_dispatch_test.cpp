// The vok combat-rule dispatcher: the steps of a fire and a melee set-up, the
// unknown codes, the set-up of the combat record, the move up, the unit rules
// and the per-defender loop; the capture of supply and equipment.
#include "rules/vok/combat_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/hooks.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "platform/clock.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/rule_routines.h"
#include "rules/vok/unit_state.h"
#include "tests/rules/vok/combat_rule_fixture.h"

namespace {

// Turns rule codes into the names the log uses, so an expected order can be written as numbers and
// a failed comparison prints readable steps.
std::vector<std::string> names(std::initializer_list<int> codes)
{
    std::vector<std::string> out;
    for (const int c : codes) {
        out.emplace_back(combat_rule_name(c));
    }
    return out;
}

// Keeps the unit numbers of the last make_battle() call. They change meaning as soon as the
// fixture is set up again, so make the battle first and read them afterwards.
class CombatDispatch : public CombatRuleTest {
protected:
    // A side-0 attacker at (5, 5) of the class and weapon range, and a side-1
    // hex at (5, 6) holding an infantry regiment and a battery (stacking class
    // 2) in that order.
    void make_battle(int attacker_class, int attacker_range)
    {
        attacker_ = add({.unit_class = attacker_class, .range = attacker_range, .x = 5, .y = 5});
        // The battery is added before the infantry and so gets the earlier place in the unit
        // table. An order by unit number and an order by stacking class therefore differ, and a
        // test can tell which one was used.
        battery_ = add({.unit_class = 7, .range = 3, .x = 5, .y = 6, .side = 1});
        infantry_ = add({.unit_class = 1, .range = 1, .x = 5, .y = 6, .side = 1});
        set_stacking_class(battery_, 2);
        target_ = make_hex_num(5, 6);
    }
    int attacker_ = 0, battery_ = 0, infantry_ = 0, target_ = 0;
};

TEST_F(CombatDispatch, FireAndMeleeSetUpsRunTheirRulesInOrder)
{
    struct Case {
        const char* what;
        int attacker_range;
        // The case table is built before make_battle() has run, so the attacker's number does not
        // exist yet. The driver takes it as an argument when the case is run.
        std::function<void(int attacker)> driver;
        std::vector<std::string> expected;
        const char* move_up_line;  // written inside rule 2, or null
    };
    const Case cases[] = {
        {"fire", 3,
         [](int) {
             VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
             VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
             // The loop enters its rule once per defender. make_battle() puts two units in the
             // target hex, so one call here gives the two 29s of the expected list.
             VOK_loop_through_defenders_with_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, -1, -1.0);
         },
         names({1, 2, 29, 29}), nullptr},
        {"melee on the flank", 0,
         [](int attacker) {
             VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
             VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
             VOK_do_combat_rule(CR_ANSWER_REAR_ATTACK_QUESTION, -1, -1, -1, -1.0);
             VOK_loop_through_defenders_with_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, -1, -1.0);
             // The attacker's own rules follow the loop over the defenders and take the unit
             // number in the first variable, where the set-up call carries its at_start flag
             // instead.
             VOK_do_combat_rule(CR_ATTACKER_UPDATE_HISTORY_STAT, attacker, HM_I_FLEE, -1, -1.0);
             VOK_do_combat_rule(CR_ATTACKER_UPDATE_UNIT_MORALE, attacker, -1, -1, -1.0);
         },
         names({1, 2, 3, 29, 29, 24, 28}), "move_unit_up_into_battle_hex  (1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh position, so the fixture is set up and torn down by hand. gtest
        // also runs SetUp before the body and TearDown after it, so both must stand being run
        // twice in a row.
        SetUp();
        make_battle(1, c.attacker_range);
        attack(attacker_, target_);
        c.driver(attacker_);
        // The comparison is exact: a rule that ran once too often, or one started by attack()
        // itself, would fail here as surely as a missing one.
        EXPECT_EQ(steps(), c.expected);
        EXPECT_EQ(combat_log_depth(), 0) << "every entering line has its leaving line";
        if (c.move_up_line) {
            EXPECT_TRUE(logged(c.move_up_line));
        } else {
            // The attacker of the fire case has range 3, so rule 2 must not call the step into the
            // battle hex. The melee attacker has range 0 and must.
            EXPECT_FALSE(logged("move_unit_up_into_battle_hex  (1)"));
        }
        TearDown();
    }
}

TEST_F(CombatDispatch, UnknownCodesWarnAndCodesSixteenAndSeventeenWriteNothing)
{
    const struct {
        int code;
        bool warns;
    } cases[] = {{5, true}, {0, true}, {36, true}, {-1, true}, {16, false}, {17, false}};
    for (const auto& c : cases) {
        entries().clear();
        clear_system_box_script();
        // Counted afresh for each code, so the check below measures only the boxes this one call
        // adds, whatever was shown before.
        const std::size_t boxes = shown_system_boxes().size();
        EXPECT_EQ(VOK_do_combat_rule(c.code, 0, 0, 0, -1.0), 0);
        // The dispatcher writes the same text on entering and on leaving, so two equal lines with
        // nothing between them mean that no rule was entered.
        EXPECT_EQ(lines(), (std::vector<std::string>{"do_combat_rule  (1)", "do_combat_rule  (1)"})) << c.code;
        EXPECT_TRUE(steps().empty()) << c.code;
        // This has to be an ASSERT: the next check reads back() of the list, which is only valid
        // when a box has really been added.
        ASSERT_EQ(shown_system_boxes().size(), boxes + (c.warns ? 1 : 0)) << c.code;
        if (c.warns) {
            EXPECT_EQ(shown_system_boxes().back().text, "Unknow combat rule #" + std::to_string(c.code));
        }
    }
}

TEST_F(CombatDispatch, RearAttackRuleOnlyWritesItsLines)
{
    make_battle(1, 0);
    attack(attacker_, target_);
    // The set-up itself writes to the combat record, so it must run before the digests and the
    // copy are taken. Otherwise its changes would be blamed on the rear attack rule.
    VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
    const std::uint64_t tables = digest_vok_tables();
    const std::uint64_t map = digest_map();
    const AttackRecord record = gAttack;
    entries().clear();
    VOK_do_combat_rule(CR_ANSWER_REAR_ATTACK_QUESTION, -1, -1, -1, -1.0);
    // The lines nest: the dispatcher, the code's name, the rule's function, then the same three in
    // reverse order as each is left.
    EXPECT_EQ(lines(), (std::vector<std::string>{"do_combat_rule  (1)", "CR_ANSWER_REAR_ATTACK_QUESTION",
                                                 "VOK_combat_rule_rear_attack_question  (1)",
                                                 "VOK_combat_rule_rear_attack_question  (1)",
                                                 "CR_ANSWER_REAR_ATTACK_QUESTION", "do_combat_rule  (1)"}));
    EXPECT_EQ(digest_vok_tables(), tables);
    EXPECT_EQ(digest_map(), map);
    EXPECT_EQ(std::memcmp(&record, &gAttack, sizeof record), 0);
    EXPECT_EQ(g_rear_attack, 0);
}

TEST_F(CombatDispatch, SetUpPlacesTheDefendersByStackingClassAndTheAttackersChoice)
{
    const struct {
        const char* what;
        int attacker_class;
        int spread;       // fire_spread_choice
        int stack;        // 0 empty hex, 1 the battery alone, 2 battery and infantry, 3 two infantry
        int expected[3];  // defender places 0 and 1 (as 0 battery, 1 infantry, 2 second infantry, -1), count
    } cases[] = {
        {"two units: the class-2 unit goes second", 1, 0, 2, {1, 0, 2}},
        {"sharpshooters at the battery", 3, 0, 2, {0, -1, 1}},
        {"sharpshooters at the infantry", 3, 1, 2, {1, -1, 1}},
        {"one unit", 1, 1, 1, {0, -1, 1}},
        {"empty hex", 1, 1, 0, {-1, -1, 0}},
        {"sharpshooters at an empty hex", 3, 0, 0, {-1, -1, 0}},
        {"two units of one class keep the hex's order", 1, 1, 3, {1, 2, 2}},
    };
    // Example: in the first case the expected {1, 0, 2} means units[1], the infantry, in place 0,
    // units[0], the battery, in place 1, and two defenders. In the sharpshooter cases (class 3)
    // the choice picks one of the two units and place 1 stays -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int a = add({.unit_class = c.attacker_class, .range = 1, .x = 5, .y = 5});
        int units[3] = {-1, -1, -1};
        if (c.stack == 1 || c.stack == 2) {
            units[0] = add({.unit_class = 7, .range = 3, .x = 5, .y = 6, .side = 1});
            set_stacking_class(units[0], 2);
        }
        if (c.stack >= 2) {
            units[1] = add({.x = 5, .y = 6, .side = 1});
        }
        if (c.stack == 3) {
            units[2] = add({.x = 5, .y = 6, .side = 1});
        }
        if (units[0] >= 0) {
            unit(units[0]).state = UNIT_ROUTED;  // each place carries its unit's state
        }
        // What the last attack left.
        gAttack.defender_num[0] = gAttack.defender_num[1] = 7;
        // A stale loss in the second place. Cases with one defender or none must still find 0
        // there, so the set-up has to clear both places and not just those it fills.
        gAttack.defender_losses[1] = 30;
        fire_spread_choice = c.spread;
        attack(a, make_hex_num(5, 6));
        VOK_combat_rule_setup_combat_variables(1);
        for (int place = 0; place < 2; ++place) {
            // Translates the table's small index into a real unit number. An index of -1 must not
            // be used to look into units[], so it passes straight through as the mark of an empty
            // place.
            const int expected = c.expected[place] < 0 ? -1 : units[c.expected[place]];
            EXPECT_EQ(gAttack.defender_num[place], expected) << "place " << place;
            EXPECT_EQ(gAttack.defender_losses[place], 0);
            if (expected >= 0) {
                EXPECT_EQ(gAttack.defender_result[place], unit(expected).state);
            }
        }
        EXPECT_EQ(gAttack.num_defenders, c.expected[2]);
        // The two counts differ on purpose: sharpshooters firing at a battery and infantry have
        // one defender in the record, while this global still counts both units in the hex.
        EXPECT_EQ(g_num_defenders, c.stack == 0 ? 0 : c.stack == 1 ? 1 : 2) << "every unit of the hex";
        EXPECT_EQ(gAttack.defender_hex, make_hex_num(5, 6));
        EXPECT_EQ(gAttack.attacker_hex, make_hex_num(5, 5));

        entries().clear();
        VOK_loop_through_defenders_with_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, -1, -1.0);
        // The loop must follow the record's count and not the hex's: one step for sharpshooters at
        // a hex of two units, and none at all for an empty hex.
        EXPECT_EQ(steps().size(), static_cast<std::size_t>(c.expected[2]));
        TearDown();
    }
}

TEST_F(CombatDispatch, SetUpBringsInTheSecondGunOfACounterBatteryDuel)
{
    const int a = add({.unit_class = 7, .range = 3, .x = 5, .y = 5});
    const int partner = add({.x = 5, .y = 5});
    add({.x = 5, .y = 8, .side = 1});
    attack(a, make_hex_num(5, 8));
    VOK_combat_rule_setup_combat_variables(1);
    EXPECT_EQ(gAttack.num_attackers, 1);
    // A lone attacker leaves the second place at -1, since 0 would name a real unit.
    EXPECT_EQ(gAttack.attacker_num[1], -1);
    // There is no new attack() between the two set-ups, so the change from one attacker to two can
    // only come from this choice, which is read each time the set-up runs.
    fire_counter_choice = 1;
    VOK_combat_rule_setup_combat_variables(1);
    EXPECT_EQ(gAttack.num_attackers, 2);
    EXPECT_EQ(gAttack.attacker_num[0], a);
    EXPECT_EQ(gAttack.attacker_num[1], partner);
}

TEST_F(CombatDispatch, SetUpClearsTheCombatStateAndWeighsStrengthByScale)
{
    // Close-fire regiments of 625 men whose morale the set-up makes 90 rate
    // 1500 (625 x 0.8 x 3.0).
    const int a = add({.x = 5, .y = 5, .men = 625});
    const int d = add({.x = 5, .y = 6, .men = 625, .side = 1});
    weapon(a).base_morale = weapon(d).base_morale = 15;
    const struct {
        // The level sets the scale of the reported strength: a rating of 1500 is shown as 75 at
        // level 3, a twentieth, and as 15 at level 2, a hundredth.
        int level, attacker_strength, defender_strength;
    } cases[] = {{3, 75, 75}, {2, 15, 15}};
    for (const auto& c : cases) {
        CurrentScenario.level = c.level;
        // From here on each value is spoiled so that it differs from what the set-up must leave. A
        // field the set-up forgets then fails its check instead of passing by luck.
        gCombatReport.casualties[0] = 99;
        g_short_circuit = g_rear_attack = g_case_num = 1;
        g_retreat_hex = 1203;
        g_retreating_unit = 2;
        g_casualties_attacker = 40;
        g_total_men_being_attacked = 800;
        gVokRules.artillery_duel = 1;
        gVokRules.duel_unit = 1;
        gChargeOrdered = 1;
        g_unit_charging = 0;
        // A stale morale that the set-up must replace before it weighs strength: the expected
        // strengths hold for the recalculated morale, not for 3.
        unit(a).morale = 3;
        attack(a, make_hex_num(5, 6));
        VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
        EXPECT_EQ(gCombatReport.strength_before[0], c.attacker_strength) << c.level;
        EXPECT_EQ(gCombatReport.strength_before[1], c.defender_strength) << c.level;
        EXPECT_EQ(gCombatReport.casualties[0], 0);
        EXPECT_EQ(gCombatReport.report_attacker, a);
        EXPECT_EQ(gCombatReport.report_defender[0], -1);
        EXPECT_EQ(unit(a).morale, VOK_f_calculate_morale(a));
        EXPECT_EQ(g_short_circuit, 0);
        EXPECT_EQ(g_rear_attack, 0);
        EXPECT_EQ(g_case_num, CASE_UNKNOWN);
        // Hex and unit numbers are cleared to -1 because 0 is a usable number, while flags and
        // counts are cleared to 0.
        EXPECT_EQ(g_retreat_hex, -1);
        EXPECT_EQ(g_retreating_unit, -1);
        EXPECT_EQ(g_casualties_attacker, 0);
        EXPECT_EQ(g_total_men_being_attacked, 0);
        EXPECT_EQ(gVokRules.artillery_duel, 0);
        EXPECT_EQ(gVokRules.duel_unit, -1);
        EXPECT_EQ(g_unit_charging, 1) << "the charge order";
        EXPECT_EQ(g_num_defenders, 1);
        EXPECT_EQ(g_hex_coming_from, make_hex_num(5, 5));
        EXPECT_EQ(last_combat_hex, make_hex_num(5, 6));
        EXPECT_EQ(g_e_arrx, 5);
        EXPECT_EQ(g_e_arry, 6);
        EXPECT_EQ(g_attacker_unit_type, unit(a).unittype_addr);
        EXPECT_TRUE(logged("at_start = 1"));
    }
}

// One shape for three different hooks: a sound keeps unit and event, smoke keeps its hex and a 0,
// and a shot keeps both hexes with its counter flag folded into the text. The compared lists thus
// show order as well as content.
struct ViewCall {
    std::string what;
    int a, b;
    bool operator==(const ViewCall&) const = default;
};
// The hook lambdas capture nothing and reach the list through this function. It outlives a single
// test, so it has to be emptied before use.
std::vector<ViewCall>& view_calls()
{
    static std::vector<ViewCall> calls;
    return calls;
}
// Call this just before the step under test. It empties the list, so calls made by earlier
// preparation do not count.
void record_view_calls()
{
    view_calls().clear();
    battle_view_hooks.play_unit_event_sound = [](int u, int e, int) { view_calls().push_back({"sound", u, e}); };
    battle_view_hooks.show_battle_smoke = [](int hex) { view_calls().push_back({"smoke", hex, 0}); };
    battle_view_hooks.show_ranged_fire = [](int from, int to, int counter) {
        view_calls().push_back({"fire " + std::to_string(counter), from, to});
    };
}

TEST_F(CombatDispatch, MoveUpPaysTheAttackCostAndASinglePointLeftIsLost)
{
    const struct {
        int range, points, cost, expected;
    } cases[] = {
        {2, 2, 1, 0},  // one point left becomes 0
        {2, 1, 2, 0},  // below 0 becomes 0
        {2, 5, 2, 3}, {1, 4, 3, 0}, {1, 6, 0, 6},
    };
    for (const auto& c : cases) {
        SetUp();
        const int a = add({.range = c.range, .x = 5, .y = 5});
        add({.x = 5, .y = 7, .side = 1});
        column(8, c.cost);  // the attack cost
        unit(a).move_points = c.points;
        attack(a, make_hex_num(5, 7));
        record_view_calls();
        VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
        // Traced: 2 - 1 leaves 1, which becomes 0; 1 - 2 is below 0 and becomes 0; 5 - 2 stays 3;
        // 4 - 3 leaves 1, which becomes 0; a cost of 0 leaves all 6.
        EXPECT_EQ(unit(a).move_points, c.expected) << c.points << " points, cost " << c.cost;
        EXPECT_EQ(unit(a).hex, make_hex_num(5, 5));
        EXPECT_TRUE(view_calls().empty()) << "one machine: nothing to show";
        TearDown();
    }
}

TEST_F(CombatDispatch, MeleeMoveUpStepsIntoTheBattleHexUnlessTheCombatIsDecided)
{
    const int a = add({.range = 0, .x = 5, .y = 5});
    add({.x = 5, .y = 6, .side = 1});
    column(8, 3);
    unit(a).move_points = 6;
    attack(a, make_hex_num(5, 6));
    record_view_calls();
    const std::uint32_t before = get_tick_count();
    VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
    EXPECT_EQ(unit(a).move_points, 3);
    EXPECT_EQ(unit(a).hex, make_hex_num(5, 5)) << "the attacker stays in its hex";
    EXPECT_EQ(view_calls(), (std::vector<ViewCall>{{"smoke", make_hex_num(5, 6), 0}}));
    // The difference is taken in unsigned arithmetic, so it stays right even if the tick counter
    // wraps during the wait. It is a lower bound only, as a slow machine may take longer.
    EXPECT_GE(get_tick_count() - before, 800u) << "300 ms of smoke and the rule's 500 ms";

    g_short_circuit = 1;
    view_calls().clear();
    VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
    // The first move up took the points from 6 to 3. Had the decided combat paid again, 3 - 3
    // would leave 0, so an unchanged 3 shows that the cost is skipped along with the smoke.
    EXPECT_EQ(unit(a).move_points, 3);
    EXPECT_TRUE(view_calls().empty());
}

TEST_F(CombatDispatch, TheOtherMachinesPlayerIsShownTheFireOfEachGun)
{
    const int a = add({.unit_class = 7, .range = 3, .x = 5, .y = 5});
    add({.unit_class = 7, .range = 3, .x = 5, .y = 5});
    add({.x = 5, .y = 8, .side = 1});
    column(8, 1);
    const int from = make_hex_num(5, 5);
    const int to = make_hex_num(5, 8);
    // One gun's shot as the watching player sees it: the fire the attack check
    // showed the player who ordered it.
    const std::vector<ViewCall> one{{"fire 0", from, to}};
    // Both guns stand in the same hex, so their shots are recorded alike. Each is shown with the
    // counter flag 0, even in a counter-battery duel.
    const std::vector<ViewCall> both{{"fire 0", from, to}, {"fire 0", from, to}};
    const struct {
        // The first three cases each take away one condition, the second machine, autoplay or the
        // long range, and expect nothing to be shown. The last two meet all three and differ only
        // in the number of guns.
        int machines, autoplay, range, counter;
        std::vector<ViewCall> expected;
    } cases[] = {
        {1, 1, 3, 0, {}},  {2, 0, 3, 0, {}},   {2, 1, 1, 0, {}},  // close fire is not shown
        {2, 1, 3, 0, one}, {2, 1, 3, 1, both},
    };
    for (const auto& c : cases) {
        gNumMachines = c.machines;
        AutoPlay = c.autoplay;
        weapon(a).range = c.range;
        fire_counter_choice = c.counter;
        // The units are shared by all the cases, so the points are restored each time: 6 less the
        // cost of 1 gives the 5 checked below.
        unit(a).move_points = 6;
        attack(a, to);
        // The set-up must come first, because it enters the second gun in the combat record when
        // the counter choice is 1. It also runs before recording starts, so only the move up is
        // measured.
        VOK_combat_rule_setup_combat_variables(1);
        record_view_calls();
        VOK_combat_rule_move_unit_up_to_battle_hex();
        EXPECT_EQ(view_calls(), c.expected) << c.machines << " machines, autoplay " << c.autoplay;
        EXPECT_EQ(unit(a).move_points, 5) << "shown or not, the same cost";
    }
}

TEST_F(CombatDispatch, UnitRulesChangeTheUnitNamedByVarA)
{
    const int a = add({.men = 300});
    const int d = add({.x = 5, .y = 6, .men = 600, .side = 1});
    attack(a, make_hex_num(5, 6));
    unit(d).supply = 5;
    unit(d).battle_points = 7;
    VOK_do_combat_rule(CR_UPDATE_SUPPLY_REDUCTION, d, -1, -1, -1.0);
    VOK_do_combat_rule(CR_UPDATE_NUM_OF_OFFENSES_IN_GAME, d, -1, -1, -1.0);
    EXPECT_EQ(unit(d).supply, 4);
    EXPECT_EQ(unit(d).battle_points, 8);

    unit(d).morale_modifier = 14;
    // The attacker's rule takes its event from var_b. The two events pull in opposite directions:
    // 14 + 8 = 22 is held at 15, whereas reading var_c would give 14 - 8 = 6.
    VOK_do_combat_rule(CR_ATTACKER_UPDATE_HISTORY_STAT, d, HM_ENEMY_SURRENDER, HM_I_SURRENDER, -1.0);
    EXPECT_EQ(unit(d).morale_modifier, 15) << "+8, held at 15";
    // The same arguments through the defender's rule give 15 - 8 = 7. Had it read var_b, the value
    // would have stayed at its ceiling of 15.
    VOK_do_combat_rule(CR_DEFENDER_UPDATE_HISTORY_STAT, d, HM_ENEMY_SURRENDER, HM_I_SURRENDER, -1.0);
    EXPECT_EQ(unit(d).morale_modifier, 7) << "the event of var_c";
    unit(d).morale_modifier = -18;
    // The lower limit: -18 - 8 = -26 is held at -20, so the range is not symmetric about 0.
    VOK_do_combat_rule(CR_ATTACKER_UPDATE_HISTORY_STAT, d, HM_I_SURRENDER, -1, -1.0);
    EXPECT_EQ(unit(d).morale_modifier, -20);

    unit(d).morale = 1;
    VOK_do_combat_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, d, -1, -1, -1.0);
    EXPECT_EQ(unit(d).morale, VOK_f_calculate_morale(d));
    // Makes sure the comparison above means something: if the formula itself gave 1, a rule that
    // did nothing would pass it.
    EXPECT_GT(unit(d).morale, 1);
}

TEST_F(CombatDispatch, DefencesCountWhenTheComputerMovesOrTheAttackerIsNotWeaker)
{
    const int a = add({.men = 300});
    const int d = add({.x = 5, .y = 6, .men = 600, .side = 1});
    const struct {
        int game_type, attacker_men, expected;
    } cases[] = {
        {6, 300, 0},  // the human side's attacker is weaker: unchanged
        {6, 600, 1},  // as strong
        {1, 300, 1},  // the computer plays side 0, the side to move
        {0, 300, 0},  // the computer plays side 1
    };
    for (const auto& c : cases) {
        GameType = c.game_type;
        // The defender always has 600 men, so 300 makes the attacker weaker and 600 makes it
        // equal, which already counts the defence.
        unit(a).men = c.attacker_men;
        unit(d).combats_this_turn = 0;
        attack(a, make_hex_num(5, 6));
        for (const int autoplay : {0, 1}) {
            AutoPlay = autoplay;  // this machine's own state: not read
            // Cleared for each autoplay value as well, or the second pass would add to the first
            // and read 2 where 1 is expected.
            unit(d).combats_this_turn = 0;
            VOK_do_combat_rule(CR_UPDATE_NUM_OF_DEFENSES_THIS_TURN, d, -1, -1, -1.0);
            EXPECT_EQ(unit(d).combats_this_turn, c.expected) << c.game_type << " " << c.attacker_men;
        }
    }
}

TEST_F(CombatDispatch, UnitRulesAssertTheirUnit)
{
    // With this single unit in the table gNumUnits is 1, the first number past the end. The
    // attacking unit, 0, is valid, so only the number passed to the rule can set off the
    // assertion.
    add({});
    for (const int code : {13, 14, 15, 24, 25, 28, 29}) {
        // The statement runs in a child process, so the scripted answer and the changed global do
        // not reach the next code. An exit status keeps only the low eight bits, so 1000 is seen
        // as 232.
        EXPECT_EXIT(
            {
                script_system_box_answer(BOX_ABORT);
                g_attacking_unit_num = 0;
                VOK_do_combat_rule(code, gNumUnits, 0, 0, -1.0);
            },
            testing::ExitedWithCode(1000 & 0xFF), "")
            << code;
    }
}

TEST_F(CombatDispatch, ResettingTheAttackedFromMarksClearsAllSix)
{
    const int u = add({});
    for (int d = 0; d < 6; ++d) {
        // Every direction gets its own nonzero mark, so one that the reset misses is still
        // visible, and its value tells which it was.
        unit(u).attacked_from[d] = static_cast<std::int8_t>(d + 1);
    }
    VOK_reset_attacked_from_direction(u);
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(unit(u).attacked_from[d], 0) << d;
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"VOK_reset_attacked_from_direction  (1)",
                                                 "VOK_reset_attacked_from_direction  (1)"}));
}

TEST_F(CombatDispatch, LossesGoToTheOtherSidesTotals)
{
    // 400 men armed at a capture supply value of 3 and a capture weapon value
    // of 2, a full supply of 40.
    const struct {
        const char* what;
        // What count means depends on the kind: an amount of supply when with_supply is set, men
        // for casualties. So 35 casualties give 2 x 35 = 70 in equipment, and 7 cartridges give 3
        // x 400 x 7 / 40 = 210 in supply.
        int side, count, with_supply, kind, is_attacker;
        // The report column follows is_attacker and not the side: a defender's loss is entered in
        // column 0 and an attacker's in column 1, whichever side gains.
        int supply_gain, equipment, report_column;
    } cases[] = {
        {"surrender", 1, 20, 1, LOSS_KIND_SURRENDER, 0, 600, 400, 0},  // 3 x 400 x 20 / 40; 2 x 200
        {"desertion", 0, 20, 1, LOSS_KIND_DESERTION, 1, 600, 100, 1},  // 2 x 50
        {"casualties", 1, 35, 0, LOSS_KIND_CASUALTIES, 0, 0, 70, 0},
        {"cartridges abandoned", 0, 7, 1, LOSS_KIND_NONE, 0, 210, 0, 0},
        {"a defender's casualties", 0, 3, 0, LOSS_KIND_CASUALTIES, 0, 0, 6, 0},
    };
    const int u = add({.men = 400});
    weapon(u).cost_per_man = 3;
    weapon(u).value = 2;
    weapon(u).full_supply = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unit(u).side = c.side;
        // The totals add up over a battle, so they are emptied for each case. The supply pools
        // start at 1000, so that a gain of 600 shows as 1600 and a loss to the wrong side would
        // show too.
        gBattleStats = BattleStats{};
        clear_combat_report();
        CurrentScenario.supply[0] = CurrentScenario.supply[1] = 1000;
        EXPECT_EQ(VOK_add_losses_to_side_totals(u, c.count, c.with_supply, c.kind, c.is_attacker), 0);
        const int gainer = 1 - c.side;
        EXPECT_EQ(gBattleStats.supply_captured[gainer], c.supply_gain);
        EXPECT_EQ(gBattleStats.supply_captured[c.side], 0);
        EXPECT_EQ(CurrentScenario.supply[gainer], 1000 + c.supply_gain);
        EXPECT_EQ(CurrentScenario.supply[c.side], 1000);
        EXPECT_EQ(gCombatReport.supply_captured[c.report_column], c.supply_gain);
        EXPECT_EQ(gBattleStats.weapons_captured[gainer], c.equipment);
        EXPECT_EQ(gBattleStats.weapons_captured[c.side], 0);
    }
}

TEST_F(CombatDispatch, AWeaponWithoutAFullSupplyGivesNoSupply)
{
    const int u = add({.men = 400, .side = 1});
    weapon(u).cost_per_man = 3;
    weapon(u).value = 2;
    // The full supply is the divisor of the supply formula, so 0 must be caught before dividing.
    // Equipment does not depend on it: a surrender of 400 men still gives 2 x 200 = 400.
    weapon(u).full_supply = 0;
    VOK_add_losses_to_side_totals(u, 20, 1, LOSS_KIND_SURRENDER, 0);
    EXPECT_EQ(gBattleStats.supply_captured[0], 0);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 400);
}

}  // namespace
