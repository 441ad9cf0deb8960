// The vok combat rules the drivers do not run: the global morale effect and
// its victory points, surrender and desertion, the choice of the defenders,
// the artillery duel, and the removal of units from the attack.
#include "rules/vok/rule_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/scenario_info.h"
#include "platform/system_box.h"
#include "rules/vok/combat_dispatch.h"
#include "tests/rules/vok/combat_rule_fixture.h"

namespace {

// Base for tests that call one rule or routine at a time and then read what it left in the shared
// globals, the unit tables, the combat report and the notice boxes. Tests of the choice, the
// surrender and the duel run CR_SETUP_VARAIBLES before the rule they check. Tables of cases set
// their inputs again for each row, because what a rule writes would otherwise carry over into the
// next one.
class RuleRoutines : public AttackOnHexTest {
protected:
    // Joins caption and text into one string, so a single comparison catches a notice shown under
    // the wrong caption as well as wrong words.
    static std::vector<std::string> box_texts()
    {
        std::vector<std::string> out;
        for (const auto& b : shown_system_boxes()) {
            out.push_back(b.caption + ": " + b.text);
        }
        return out;
    }
};

// Each side's losses are multiplied by 2 - men now / men at start, so a depleted side's losses
// weigh more: 2 - 400/500 = 1.2 and 2 - 300/600 = 1.5. In the first row 20 x 1.5 = 30 is the gain,
// and three quarters of 10 x 1.2 = 12 is taken off it, which leaves 21.
TEST_F(RuleRoutines, GlobalMoraleEffectWeighsEachSidesLossesByTheOthers)
{
    // The attacker has 400 of its 500 men (factor 1.2); the defender shot has
    // 300 of 600 (factor 1.5).
    unit(attacker_).men_start = 500;
    unit(attacker_).men = 400;
    // With 230 men a fifth is 46 and a tenth is 23, so the two retreat terms can't be confused.
    // Flag 0 goes from 21 to 21 - 46 = -25 when side 0 retreats and to 21 + 23 = 44 when side 1
    // does. For flag 1 the start is -10.5: -10.5 + 23 gives 12 and -10.5 - 46 gives -57, both
    // rounded down.
    const int side0 = add({.x = 9, .y = 9, .men = 230});
    const int side1 = add({.x = 9, .y = 12, .men = 230, .side = 1});
    CurrentPlayer = 0;
    const struct {
        int flag, men_now, men_start, c_us, c_them, retreating, expected;
    } cases[] = {
        {0, 300, 600, 10, 20, -1, 21},      // 30 - 0.75 x 12
        {1, 300, 600, 20, 10, -1, -11},     // 12 - 0.75 x 30, rounded down
        {0, 0, 0, 10, 20, -1, 11},          // no men at start: the defender's losses count as they are
        {0, 300, 600, 10, 20, side0, -25},  // the side in play retreated: a fifth of its men
        {1, 300, 600, 20, 10, side0, 12},   // for the defender's side that is a gain of a tenth
        {0, 300, 600, 10, 20, side1, 44},  {1, 300, 600, 20, 10, side1, -57},
    };
    for (const auto& c : cases) {
        g_retreating_unit = c.retreating;
        EXPECT_EQ(VOK_f_global_morale_effect(attacker_, c.men_now, c.men_start, c.flag, c.c_us, c.c_them), c.expected)
            << c.flag << " " << c.retreating;
    }
    // The last row left a retreating unit behind, which would add its own term. Without it, and
    // with the attacker's factor at 1, the sum is 30 - 0.75 x 10 = 22.5, rounded down to 22.
    g_retreating_unit = -1;
    unit(attacker_).men_start = 0;
    EXPECT_EQ(VOK_f_global_morale_effect(attacker_, 300, 600, 0, 10, 20), 22) << "an attacker without men at start";
}

TEST_F(RuleRoutines, GlobalMoraleRulesGiveMoraleVictoryPointsOnly)
{
    // Rule 26 comes to 210, rule 27 to -105.
    unit(attacker_).men_start = 500;
    unit(attacker_).men = 400;
    victoryweightp1 = 10;
    victoryweightp2 = 30;
    const struct {
        int rule, player, points[2];
    } cases[] = {
        {CR_ATTACKER_UPDATE_GLOBAL_MORALE, 0, {21, 0}},
        {CR_ATTACKER_UPDATE_GLOBAL_MORALE, 1, {0, 63}},
        {CR_DEFENDER_UPDATE_GLOBAL_MORALE, 0, {0, -31}},
        {CR_DEFENDER_UPDATE_GLOBAL_MORALE, 1, {-10, 0}},
    };
    for (const auto& c : cases) {
        // Points are added to a side's total, so both totals start from zero in each row.
        morale_victory_points[0] = morale_victory_points[1] = 0;
        clear_combat_report();
        CurrentScenario.morale[0] = CurrentScenario.morale[1] = 500;
        army_morale_points[0] = army_morale_points[1] = 70;
        CurrentPlayer = c.player;
        // These four values feed the effect: 200 x 1.5 - 0.75 x 100 x 1.2 = 210 for the attacker,
        // and 100 x 1.2 - 0.75 x 200 x 1.5 = -105 for the defender.
        gVokRules.defender_men_now = 300;
        gVokRules.defender_men_org = 600;
        g_casualties_attacker = 100;
        g_casualties_defender = 200;
        VOK_do_combat_rule(c.rule, -1, -1, -1, -1.0);
        EXPECT_EQ(morale_victory_points[0], c.points[0]) << c.rule << " " << c.player;
        EXPECT_EQ(morale_victory_points[1], c.points[1]) << c.rule << " " << c.player;
        const bool attacking = c.rule == CR_ATTACKER_UPDATE_GLOBAL_MORALE;
        // The report is indexed by role, attacker 0 and defender 1, whichever player attacks. The
        // victory points above are indexed by side.
        EXPECT_EQ(gCombatReport.morale_change[0], attacking ? 210 : 0);
        EXPECT_EQ(gCombatReport.morale_change[1], attacking ? 0 : -105);
        EXPECT_EQ(CurrentScenario.morale[0], 500);
        EXPECT_EQ(CurrentScenario.morale[1], 500);
        EXPECT_EQ(army_morale_points[0], 70);
        EXPECT_EQ(army_morale_points[1], 70);
    }
}

// Two conditions must both hold: the whole-number ratio of men is at least 3, and the pressure on
// the unit reaches its loyalty plus morale. Organization and health add to the pressure only below
// 17, each by its shortfall: 5 adds 12, 16 adds 1, and 17 adds nothing.
TEST_F(RuleRoutines, SurrenderWhenOutnumberedThreeToOneAndNotHeldByLoyalty)
{
    const int d = defender(100);
    const struct {
        int them, org, health, loyalty, morale, expected;
    } cases[] = {
        {300, 100, 100, 50, 50, 1},  // 110 >= 100
        {299, 100, 100, 50, 50, 0},  // 2 to 1 in whole numbers
        {300, 100, 100, 70, 60, 0},  // 110 < 130
        {300, 5, 5, 70, 60, 1},      // 12 + 12 + 110 >= 130
        {300, 17, 16, 70, 60, 0},    // 0 + 1 + 110 < 130
    };
    for (const auto& c : cases) {
        unit(attacker_).men = c.them;
        unit(d).organization = c.org;
        unit(d).health = c.health;
        leader(d).loyalty = c.loyalty;
        unit(d).morale = c.morale;
        EXPECT_EQ(VOK_f_surrender_check(d, attacker_), c.expected) << c.them << " " << c.org << " " << c.loyalty;
    }
    unit(d).men = 0;
    unit(attacker_).men = 300;
    EXPECT_EQ(VOK_f_surrender_check(d, attacker_), 0) << "a hex without men";
}

// Both checks end in the same removal and differ in what they book. The lost men go under
// surrendered or deserted, and the weapons captured are worth value x (men / 2) after a surrender,
// 2 x 50 = 100, but value x (men / 8) after a desertion, 2 x 12 = 24 in whole numbers.
TEST_F(RuleRoutines, SurrenderAndDesertionTakeTheUnitOutOfTheBattle)
{
    const struct {
        int rule;
        int surrendered, deserted, equipment;
        const char* notice;
    } cases[] = {
        {CR_DEFENDER_SURRENDER_CHECK, 100, 0, 100,
         "NOTICE: The men in this unit could not stomach another death.\nThey have surrendered the colors, "
         "Sir.\nThat brigade is lost."},
        {CR_DEFENDER_DESERTION_CHECK, 0, 100, 24,
         "NOTICE: That unit's men could not take any more.\nThey have all "
         "deserted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // The previous row killed its defender, so the tables are built afresh for each row.
        // GoogleTest also runs SetUp before the body and TearDown after it, so both must bear
        // being run twice in succession.
        SetUp();
        const int d = defender(100);
        leader(d).loyalty = 0;  // its morale alone (75) does not hold it
        unit(d).supply = 20;
        weapon(d).cost_per_man = 3;
        weapon(d).value = 2;
        weapon(d).full_supply = 40;
        victoryweightp2 = 10;
        morale_victory_points[0] = morale_victory_points[1] = 0;
        gBattleStats = BattleStats{};
        clear_system_box_script();
        const std::size_t boxes = shown_system_boxes().size();

        VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
        // The choice brings the counters of defenders up to one, which is what the removal must
        // take back to zero.
        VOK_do_combat_rule(CR_SELECT_UNITS_TO_ATTACK, -1, -1, -1, -1.0);
        ASSERT_EQ(g_num_defenders, 1);
        VOK_loop_through_defenders_with_rule(c.rule, -1, -1.0);

        EXPECT_EQ(gVokRules.surrender_result, 1);
        // Men lost are booked under the losing side, 1, while supply and weapons are booked under
        // the side that takes them, 0.
        EXPECT_EQ(gBattleStats.men_surrendered[1], c.surrendered);
        EXPECT_EQ(gBattleStats.men_deserted[1], c.deserted);
        EXPECT_EQ(gBattleStats.supply_captured[0], 150);  // 3 x 100 x 20 / 40
        EXPECT_EQ(gBattleStats.weapons_captured[0], c.equipment);
        EXPECT_EQ(unit(attacker_).morale_modifier, 8);
        EXPECT_EQ(gCombatReport.casualties[1], 100);
        // The 100 men appear in the report as casualties but not in this running count, which
        // stays at zero.
        EXPECT_EQ(g_casualties_defender, 0);
        // Rule 27 on the men lost: (0 - 0.75 x 200), a tenth of it for side 1.
        EXPECT_EQ(gCombatReport.morale_change[1], -150);
        // No man is left of the 100, so the factor is 2 and the weighted loss 200. The weight of
        // 10 set above then turns -150 into -15 points.
        EXPECT_EQ(morale_victory_points[1], -15);
        EXPECT_EQ(g_num_defenders, 0);
        EXPECT_EQ(g_others_in_attack, 0);
        EXPECT_EQ(unit(d).state, UNIT_KILLED);
        EXPECT_EQ(unit(d).men, 0);
        EXPECT_EQ(unit(d).move_points, -1);
        EXPECT_EQ(unit(d).hex, OFF_MAP_HEX);
        EXPECT_EQ(gWorld[5][6].num_units, 0);
        EXPECT_EQ(EnemyUnit, -1);
        EXPECT_EQ(CurrentUnit, attacker_);
        ASSERT_EQ(shown_system_boxes().size(), boxes + 1);
        EXPECT_EQ(box_texts().back(), c.notice);
        TearDown();
    }
}

// Both checks must leave no trace on a unit that stands: no notice, no move and no write to the
// tables.
TEST_F(RuleRoutines, AUnitThatHoldsIsLeftAlone)
{
    const int d = defender(200);
    VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
    // Taken after set-up, so that set-up's own writes don't count as a difference.
    const std::uint64_t tables = digest_vok_tables();
    const std::size_t boxes = shown_system_boxes().size();
    VOK_loop_through_defenders_with_rule(CR_DEFENDER_SURRENDER_CHECK, -1, -1.0);
    VOK_loop_through_defenders_with_rule(CR_DEFENDER_DESERTION_CHECK, -1, -1.0);
    EXPECT_EQ(gVokRules.surrender_result, 0);
    EXPECT_EQ(digest_vok_tables(), tables);
    EXPECT_EQ(shown_system_boxes().size(), boxes);
    EXPECT_EQ(unit(d).hex, target_);
}

// The second argument says whose selection is cleared: 1 clears EnemyUnit and EnemyHex, 0 clears
// CurrentUnit and CurrentHex. The other pair is left as it was.
TEST_F(RuleRoutines, KillingAUnitClearsTheSelectionOfItsPart)
{
    const int d = defender(200);
    CurrentUnit = attacker_;
    CurrentHex = unit(attacker_).hex;
    EnemyUnit = d;
    EnemyHex = target_;
    VOK_kill_unit(d, 1);
    EXPECT_EQ(EnemyUnit, -1);
    EXPECT_EQ(EnemyHex, -1);
    EXPECT_EQ(CurrentUnit, attacker_);
    EXPECT_TRUE(shown_system_boxes().empty());
    VOK_kill_unit(attacker_, 0);
    EXPECT_EQ(CurrentUnit, -1);
    EXPECT_EQ(CurrentHex, -1);
    EXPECT_EQ(gWorld[5][5].num_units, 0);
    // The dead unit keeps its row, so its number can still be passed in. A second kill only shows
    // a box and leaves the state as it is.
    VOK_kill_unit(d, 1);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].text, "Guy is already dead");
    EXPECT_EQ(unit(d).state, UNIT_KILLED);
}

// A unit is taken out only if its arm is flagged as in the attack. Then its men come off the
// total, the number of defenders drops and the arm's flag is cleared. Otherwise the counts stay as
// they were, and the logged line carries "SS".
TEST_F(RuleRoutines, RemovingADefenderTakesItsArmAndItsMenOut)
{
    const int gun = defender(90, 7);
    const int foot = defender(400);
    const struct {
        int unit, artillery_in, others_in;
        int total_before, expected_total, expected_defenders, artillery_after, others_after;
        const char* last_line;
    } cases[] = {
        {gun, 1, 1, 490, 400, 1, 0, 1, "VOK_remove_defender_from_attack  (1)"},
        {foot, 1, 1, 300, 1, 1, 1, 0, "VOK_remove_defender_from_attack  (1)"},  // never below 1
        {gun, 0, 1, 490, 490, 2, 0, 1, "VOK_remove_defender_from_attack  SS (1)"},
        {foot, 1, 0, 490, 490, 2, 1, 0, "VOK_remove_defender_from_attack  SS (2)"},
    };
    for (const auto& c : cases) {
        g_artillery_in_attack = c.artillery_in;
        g_others_in_attack = c.others_in;
        g_all_defenders_in = c.artillery_in && c.others_in;
        g_num_defenders = 2;
        // Set by hand rather than summed from the units, so the second row can ask for more men
        // than there are: 300 - 400 would be -100 and is held at 1.
        g_total_men_being_attacked = c.total_before;
        VOK_remove_defender_from_attack(c.unit);
        EXPECT_EQ(g_total_men_being_attacked, c.expected_total) << c.last_line;
        EXPECT_EQ(g_num_defenders, c.expected_defenders);
        EXPECT_EQ(g_artillery_in_attack, c.artillery_after);
        EXPECT_EQ(g_others_in_attack, c.others_after);
        EXPECT_EQ(g_all_defenders_in, 0);
        EXPECT_EQ(lines().back(), c.last_line);
    }
}

// The meaning of the spread answer depends on the attacker's class. For class 3, 0 picks the
// battery and 1 the infantry, and only that arm enters the attack. For class 7 both units enter
// either way, with 490 men in total, and 0 merely sets target_battery_only, unless the attack
// comes from the rear.
TEST_F(RuleRoutines, TheChoiceOfDefendersFollowsTheAnswersTheMessageCarries)
{
    enum Stack { EMPTY, GUN, GUN_AND_FOOT, TWO_FOOT, FOOT };
    const struct {
        const char* what;
        int attacker_class, spread, rear, stack;
        int enemy;  // index into the hex's units, -1 unchanged
        int all_in, artillery_in, others_in, defenders, selected, total, battery_only;
        std::vector<std::string> notices;
    } cases[] = {
        {"sharpshooters at the battery", 3, 0, 0, GUN_AND_FOOT, 0, 0, 1, 0, 1, 1, 90, 0, {}},
        {"sharpshooters at the infantry", 3, 1, 0, GUN_AND_FOOT, 1, 0, 0, 1, 1, 1, 400, 0, {}},
        // The flags admit every unit of the arm, as they do for any stack.
        {"sharpshooters at a stack without a battery", 3, 0, 0, TWO_FOOT, 0, 0, 0, 1, 1, 2, 800, 0, {}},
        {"guns at the battery only", 7, 0, 0, GUN_AND_FOOT, -1, 1, 1, 1, 2, 2, 490, 1, {}},
        {"guns at both units", 7, 1, 0, GUN_AND_FOOT, -1, 1, 1, 1, 2, 2, 490, 0, {}},
        {"guns from the rear",
         7,
         0,
         1,
         GUN_AND_FOOT,
         -1,
         1,
         1,
         1,
         2,
         2,
         490,
         0,
         {"NOTICE: The attack is coming from behind.\nDefender: brace yourself for heavy casualties.",
          "SURPRISE ATTACK !!!: We have caught 'em with their britches down boys, have at 'em!"}},
        {"infantry at a stack", 1, 0, 0, GUN_AND_FOOT, 0, 1, 1, 1, 2, 2, 490, 0, {}},
        {"a lone battery", 1, 0, 0, GUN, -1, 0, 1, 0, 1, 1, 90, 0, {}},
        {"a lone regiment", 3, 0, 0, FOOT, -1, 0, 0, 1, 1, 1, 400, 0, {}},
        {"an empty hex", 1, 0, 0, EMPTY, -1, 0, 0, 0, 0, 0, 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gUnitTypeTable[static_cast<std::size_t>(unit(attacker_).unittype_addr)].unit_class = c.attacker_class;
        // Filled in the order the units are added, battery first, so in a mixed stack index 0 of
        // the enemy column is the battery and 1 the regiment.
        std::vector<int> units;
        if (c.stack == GUN || c.stack == GUN_AND_FOOT) {
            units.push_back(defender(90, 7));
        }
        if (c.stack == GUN_AND_FOOT || c.stack == TWO_FOOT || c.stack == FOOT) {
            units.push_back(defender(400));
        }
        if (c.stack == TWO_FOOT) {
            units.push_back(defender(400));
        }
        // Marks the last unit of the stack, to be recognised in defender_men_org below. For an
        // empty hex the mark goes to the attacker, since back() on an empty vector is undefined.
        unit(units.empty() ? attacker_ : units.back()).men_start = 777;
        fire_spread_choice = c.spread;
        VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
        // Written after set-up, so the choice sees the row's value whatever set-up does with it.
        g_rear_attack = c.rear;
        // A number that no unit here has, so a row that expects EnemyUnit unchanged can tell that
        // the rule did not write it.
        EnemyUnit = 99;
        clear_system_box_script();
        const std::size_t boxes = shown_system_boxes().size();
        VOK_do_combat_rule(CR_SELECT_UNITS_TO_ATTACK, -1, -1, -1, -1.0);
        EXPECT_EQ(EnemyUnit, c.enemy < 0 ? 99 : units[static_cast<std::size_t>(c.enemy)]);
        EXPECT_EQ(g_all_defenders_in, c.all_in);
        EXPECT_EQ(g_artillery_in_attack, c.artillery_in);
        EXPECT_EQ(g_others_in_attack, c.others_in);
        EXPECT_EQ(g_num_defenders, c.defenders);
        EXPECT_EQ(gVokRules.num_selected_defenders, c.selected);
        EXPECT_EQ(g_total_men_being_attacked, c.total);
        EXPECT_EQ(gVokRules.target_battery_only, c.battery_only);
        // The mixed stack is left out because its last chosen defender varies: sharpshooters at
        // the battery never choose the marked regiment.
        if (!units.empty() && c.stack != GUN_AND_FOOT) {
            EXPECT_EQ(gVokRules.defender_men_org, 777) << "the men at start of the last defender chosen";
        }
        const std::vector<std::string> texts = box_texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(boxes), texts.end()), c.notices);
        TearDown();
    }
}

// The duel needs a battery that is present, not withdrawn, unlimbered and supplied, and a defender
// who answered yes. Only the limbered battery and the one without shells bring a notice; the other
// refusals are silent.
TEST_F(RuleRoutines, TheDuelTakesTheDefendersAnswerFromTheMessage)
{
    const struct {
        const char* what;
        int withdrawn, battery, formation, supply, counter;
        int duel;
        const char* notice;
    } cases[] = {
        {"the battery answers", 0, 1, 1, 10, 1, 1, nullptr},
        {"the defender declined", 0, 1, 1, 10, 0, 0, nullptr},
        {"withdrawn", 1, 1, 1, 10, 1, 0, nullptr},
        {"no battery", 0, 0, 1, 10, 1, 0, nullptr},
        {"limbered", 0, 1, 0, 10, 1, 0, "NOTICE: We have caught them limbered up!\nButcher them, men!"},
        {"no shells", 0, 1, 1, 0, 1, 0,
         "NOTICE: The cannons being attacked cannot return fire.\nThe unit has no shells."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The regiment is added before the battery, so the rule has to find the guns behind
        // another unit.
        defender(400);
        const int gun = c.battery ? defender(90, 7) : -1;
        if (gun >= 0) {
            unit(gun).formation = c.formation;
            unit(gun).supply = c.supply;
        }
        fire_counter_choice = c.counter;
        VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
        gVokRules.artillery_withdrawn = c.withdrawn;
        clear_system_box_script();
        const std::size_t boxes = shown_system_boxes().size();
        VOK_do_combat_rule(CR_DEFENDER_ARTILLERY_DUEL_QUESTION, -1, -1, -1, -1.0);
        EXPECT_EQ(gVokRules.artillery_duel, c.duel);
        EXPECT_EQ(gVokRules.duel_unit, c.duel ? gun : -1);
        // A question would also add a box, so the count shows that the answer came from
        // fire_counter_choice alone.
        ASSERT_EQ(shown_system_boxes().size(), boxes + (c.notice ? 1 : 0)) << "no question is asked";
        if (c.notice) {
            EXPECT_EQ(box_texts().back(), c.notice);
        }
        TearDown();
    }
}

}  // namespace

namespace {

// Gives the lookup tests a suite name of their own on the same fixture.
class RuleRoutineQueries : public RuleRoutines {};

TEST_F(RuleRoutineQueries, EngagedMarkGoesToTheCommanderOfTheAttachedOrganisation)
{
    // The unit's attached organisation is row 2, led by a leader of its own;
    // the leader of unit row 2 is someone else again.
    add({.x = 9, .y = 9});
    add({.x = 9, .y = 11});
    // Appends a leader that belongs to no unit, so a mark on it can only have come through the
    // organisation row.
    const int commander = gNumLeaders++;
    gLeaderTable[commander] = LeaderData{};
    gNumOrgs = 3;
    gOrgTable[2].leader_addr = commander;
    // The id differs from the row number, so using the id as an index would miss the commander.
    // The routine has to go by attached_addr.
    unit(attacker_).attached_id = 7;
    unit(attacker_).attached_addr = 2;

    VOK_set_commander_engaged_flag(attacker_, 1);
    EXPECT_EQ(gLeaderTable[commander].known_to_enemy, 1);
    EXPECT_EQ(leader(attacker_).known_to_enemy, 0);
    EXPECT_EQ(leader(2).known_to_enemy, 0);
    VOK_set_commander_engaged_flag(attacker_, 0);
    EXPECT_EQ(gLeaderTable[commander].known_to_enemy, 0);

    // A unit attached to nothing, or to a row the table does not hold, marks nobody.
    for (const int addr : {NO_NOTHING, 3, -1}) {
        unit(attacker_).attached_id = addr == NO_NOTHING ? NO_NOTHING : 7;
        unit(attacker_).attached_addr = addr;
        VOK_set_commander_engaged_flag(attacker_, 1);
        EXPECT_EQ(gLeaderTable[commander].known_to_enemy, 0) << addr;
    }
}

TEST_F(RuleRoutineQueries, FirstNonArtilleryUnitOfAHex)
{
    const int guns = defender(100, 7);
    const int infantry = defender(200);
    int units[MAX_UNITS_PER_HEX];
    // An ASSERT, because the array is uninitialised and units[0] may be read only once the call
    // has filled it.
    ASSERT_EQ(VOK_units_in_hex(target_, units), 2);
    EXPECT_EQ(units[0], guns);  // the battery stands first and is passed over
    EXPECT_EQ(VOK_find_non_artillery_unit_in_hex(target_), infantry);
    EXPECT_EQ(VOK_find_non_artillery_unit_in_hex(make_hex_num(5, 5)), attacker_);
    // A hex with no unit gives -1, which callers must test before using the result as a unit
    // number.
    EXPECT_EQ(VOK_find_non_artillery_unit_in_hex(make_hex_num(8, 8)), -1);
}

}  // namespace
