// The board combat-rule dispatcher: unknown codes, the hot-lead losses of a
// defender in the rear cases, the pre-fire Army morale cost, the defences
// count on both machines alike, the counts and the history clamp; and the
// log of one call of each board formula, kept as a golden file.
#include "rules/board/board_combat_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/board/board_fire_power.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_morale.h"
#include "rules/combat_rules.h"
#include "tests/rules/board/board_formula_fixture.h"

namespace {

// Runs the rule dispatcher by code and checks the unit fields, side points, log lines and message
// boxes it leaves, then calls the formulas directly and compares their log with a kept text. The
// tests pass -1 for arguments they have no value for, and set globals such as g_case_num,
// CurrentPlayer and GameType before the call because the outcome also depends on them. The kept
// log rests on the seed, the units and the order of calls together, so a change to one of these
// can alter it.
class BoardCombatRules : public BoardFormulaTest {};

TEST_F(BoardCombatRules, UnknownCodesWarnWithoutStepLines)
{
    for (const int code : {0, 5, 36}) {
        lines().clear();
        clear_system_box_script();
        // Counted before the call, so the check is for exactly one new box, whatever was shown
        // earlier.
        const std::size_t boxes = shown_system_boxes().size();
        EXPECT_EQ(do_combat_rule(code, -1, -1, -1, -1.0), 0);
        EXPECT_EQ(lines(), (std::vector<std::string>{"do_combat_rule  (1)", "do_combat_rule  (1)"})) << code;
        ASSERT_EQ(shown_system_boxes().size(), boxes + 1) << code;
        EXPECT_EQ(shown_system_boxes().back().text, "Unknow combat rule #" + std::to_string(code));
    }
    lines().clear();
    const int u = add_unit(0, 1, 2, 2);
    do_combat_rule(CR_UPDATE_SUPPLY_REDUCTION, u, -1, -1, -1.0);
    // A known code logs its own name on the way in and on the way out, between the dispatcher's
    // two lines; the unknown codes above leave only the outer pair.
    EXPECT_EQ(lines(), (std::vector<std::string>{"do_combat_rule  (1)", "CR_UPDATE_SUPPLY_REDUCTION",
                                                 "CR_UPDATE_SUPPLY_REDUCTION", "do_combat_rule  (1)"}));
    EXPECT_EQ(unit(u).supply, 9);
}

TEST_F(BoardCombatRules, DefenderTakesHotLeadOneAndAThirdTimesInCasesSevenAndTen)
{
    play_level = 2;
    const int u = add_unit(0, 1, 2, 2);
    // Organisation: 270 / (150 + 100 + 25 + 25) x 12 = 10; health: 0.05 x 3 x 50 = 7.
    unit(u).quality = 25;
    unit(u).morale = 25;
    struct Case {
        int rule, case_num, org_after, health_after;
    };
    // Cases 7 and 10 raise the defender's losses by a third: 10 becomes 13 and 7 becomes 9, both
    // cut to whole numbers, so 50 falls to 37 and 41. The defender in case 1 and the attacker in
    // case 7 keep the plain losses and end at 40 and 43.
    const Case cases[] = {
        {CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 7, 37, 41},
        {CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 10, 37, 41},
        {CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 1, 40, 43},
        {CR_ATTACKER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 7, 40, 43},
    };
    for (const Case& c : cases) {
        unit(u).organization = 50;
        unit(u).health = 50;
        // Morale is one of the 25s in the divisor of the organisation loss, so it is put back with
        // the other two; another value would shift the loss of 10.
        unit(u).morale = 25;
        g_case_num = c.case_num;
        do_combat_rule(c.rule, u, 1, -1, 0.05);
        EXPECT_EQ(unit(u).organization, c.org_after) << "rule " << c.rule << " case " << c.case_num;
        EXPECT_EQ(unit(u).health, c.health_after) << "rule " << c.rule << " case " << c.case_num;
    }
}

TEST_F(BoardCombatRules, PreFireCheckCostsTheDefendersSideATenthOfItsMen)
{
    const int attacker = add_unit(0, 1, 2, 2);
    const int defender = add_unit(0, 1, 3, 2);
    unit(defender).player = 1;
    // A tenth of 95 is cut to 9, so the Army morale falls from 100 to 91. The weight of 200 works
    // as a percentage: 9 x 200 / 100 takes 18 victory points.
    unit(defender).men = 95;
    g_attacking_unit_num = attacker;
    CurrentPlayer = 0;
    army_morale_points[0] = army_morale_points[1] = 100;
    morale_victory_points[1] = 0;
    victoryweightp2 = 200;
    g_prefire_morale_check = 1;
    do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, defender, -1, -1, -1.0);
    EXPECT_EQ(army_morale_points[1], 91);
    EXPECT_EQ(army_morale_points[0], 100);
    EXPECT_EQ(morale_victory_points[1], -18);
    EXPECT_EQ(gCombatReport.morale_change[1], -9);
}

TEST_F(BoardCombatRules, DefencesCountFollowsTheGameTypeOnBothMachines)
{
    const int attacker = add_unit(0, 1, 2, 2);
    const int defender = add_unit(0, 1, 3, 2);
    unit(defender).player = 1;
    g_attacking_unit_num = attacker;
    CurrentPlayer = 0;
    struct Case {
        const char* what;
        int game_type, auto_play, attacker_men, counted;
    };
    // Between human sides a defence against a weaker attacker, 50 men here, is not counted, but
    // one against an equal is. With a computer side even the weaker attacker counts. Rows that
    // differ only in AutoPlay must agree, or the two machines of one game would hold different
    // counts.
    const Case cases[] = {
        {"weaker attacker, human side, this machine", GAME_TYPE_HOT_SEAT, 0, 50, 0},
        {"weaker attacker, human side, the other machine", GAME_TYPE_HOT_SEAT, 1, 50, 0},
        {"equal attacker", GAME_TYPE_HOT_SEAT, 0, 100, 1},
        {"weaker attacker, the computer's side", GAME_TYPE_COMPUTER_SIDE_0, 1, 50, 1},
        {"weaker attacker, the computer's side, played here", GAME_TYPE_COMPUTER_SIDE_0, 0, 50, 1},
    };
    for (const Case& c : cases) {
        GameType = c.game_type;
        AutoPlay = c.auto_play;
        unit(attacker).men = static_cast<std::int16_t>(c.attacker_men);
        // The rule adds to the count, so each row has to start from 0.
        unit(defender).defences_made = 0;
        do_combat_rule(CR_UPDATE_NUM_OF_DEFENSES_THIS_TURN, defender, -1, -1, -1.0);
        EXPECT_EQ(unit(defender).defences_made, c.counted) << c.what;
    }
    AutoPlay = 0;
}

TEST_F(BoardCombatRules, CountsHistoryAndMorale)
{
    const int u = add_unit(0, 1, 2, 2);
    // Both calls count an attack; the argument after the unit decides the flag. With 1
    // UF_DONE_OFF_SCREEN stays clear, with 0 it is raised.
    do_combat_rule(CR_UPDATE_NUM_OF_OFFENSES_IN_GAME, u, 1, -1, -1.0);
    EXPECT_EQ(unit(u).attacks_made, 1);
    EXPECT_EQ(unit(u).unit_flags & UF_DONE_OFF_SCREEN, 0);
    do_combat_rule(CR_UPDATE_NUM_OF_OFFENSES_IN_GAME, u, 0, -1, -1.0);
    EXPECT_EQ(unit(u).attacks_made, 2);
    EXPECT_NE(unit(u).unit_flags & UF_DONE_OFF_SCREEN, 0);

    unit(u).history = 12;
    // The attacker's rule takes the history code right after the unit, the defender's one place
    // later. The range is uneven, from -20 to 15, so both ends are tried from a start close to
    // them.
    do_combat_rule(CR_ATTACKER_UPDATE_HISTORY_STAT, u, HM_ENEMY_SURRENDER, -1, -1.0);
    EXPECT_EQ(unit(u).history, 15) << "held to 15";
    unit(u).history = -15;
    do_combat_rule(CR_DEFENDER_UPDATE_HISTORY_STAT, u, -1, HM_I_SURRENDER, -1.0);
    EXPECT_EQ(unit(u).history, -20) << "held to -20";
    unit(u).history = 0;
    unit(u).morale = 0;
    do_combat_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, u, -1, -1, -1.0);
    EXPECT_EQ(unit(u).morale, 37);
}

TEST_F(BoardCombatRules, LossesAreSubtractedAndHeldWithin0To99)
{
    const int u = add_unit(0, 1, 2, 2);
    struct Case {
        int org, health, org_loss, health_loss, clamp, org_after, health_after;
    };
    // A negative loss is a gain: 50 - (-60) is 110, held at 99. The fourth row loses nothing and
    // passes no clamp, yet 200 still comes down to 99, so the upper limit does not depend on that
    // argument.
    const Case cases[] = {
        {50, 50, 10, 5, 1, 40, 45},  {50, 50, -60, -60, 1, 99, 99}, {5, 5, 10, 20, 1, 0, 0},
        {200, 200, 0, 0, 0, 99, 99}, {50, 50, -5, 5, 0, 55, 45},
    };
    for (const Case& c : cases) {
        // These fields are unsigned bytes: a result of -5 stored without the lower limit would
        // wrap round to 251.
        unit(u).organization = static_cast<std::uint8_t>(c.org);
        unit(u).health = static_cast<std::uint8_t>(c.health);
        set_new_org_and_health(u, c.org_loss, c.health_loss, 1, c.clamp);
        EXPECT_EQ(unit(u).organization, c.org_after);
        EXPECT_EQ(unit(u).health, c.health_after);
        // Morale is worked out again from the new organisation and health, so the stored value
        // must equal a fresh calculation.
        EXPECT_EQ(unit(u).morale, f_calculate_morale(u));
    }
    // Both lines come from the third row: 5 - 10 = -5 and 5 - 20 = -15 before the limit.
    EXPECT_TRUE(logged("forcing org to 0  units_org=5, new_org=(-5)"));
    EXPECT_TRUE(logged("forcing org to 0  units_health=5, new_health=(-15)"));
}

std::string read_file(const std::string& path)
{
    // Binary mode keeps the line ends as stored, since the comparison is byte for byte. A file
    // that cannot be opened yields an empty string, which the caller treats as a failure.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(BoardCombatRules, LogOfEachFormulaIsKept)
{
    play_level = 1;
    turn_time_table[0].kind = TIME_DAWN;
    const int infantry = add_unit(0, 1, 2, 2);
    const int cavalry = add_unit(1, 1, 3, 2);
    const int gun = add_unit(UNIT_TYPE_ARTILLERY, 1, 5, 5);
    gBoardBattle.leader_db_info[0].influence = 20;
    terrain(TV_ORG_COST, 2);
    terrain(TV_HEALTH_COST, 3);
    terrain(TV_FIRE_COVER, 2);
    cell(3, 2).height = 1;
    EnemyUnit = infantry;
    g_total_men_being_attacked = 80;
    // Fixes the draws for the whole sequence. A formula that draws moves the generator on, so
    // adding, dropping or reordering calls below can change the numbers logged by later ones.
    set_random_seed(4242);
    // Drops whatever the preparation logged, so the kept text holds the formulas alone.
    lines().clear();

    // 202 and 302 are the hexes of the infantry and the cavalry placed above.
    fire_power_attack_calc(infantry, 0, 202, 302);
    fire_power_defend_calc(infantry);
    f_fire_power_cav_dismounted_attack(cavalry);
    f_fire_power_inf_charge(infantry);
    f_fire_power_art_unlimbered(gun, -1, 505);
    f_unit_flee_rally_org(infantry);
    f_unit_retreat_health(infantry);
    f_unit_rested_this_turn_org(infantry);
    f_update_health_for_firing(infantry, 1);
    f_unit_org_changed_formation(gun);
    f_update_org_from_hot_lead(infantry, 0, 0.03);
    f_update_health_from_hot_lead(infantry, 0, 0.03);
    f_move_affect_on_org(infantry);
    f_move_affect_on_health(cavalry);
    f_calculate_morale(infantry);
    f_ok_to_charge_morale(infantry, 302, 202);
    f_morale_needed_for_charge(infantry, 302, 202);
    get_rally_pts(infantry);
    f_attacker_normal_morale_check(infantry, cavalry, 0);
    f_defender_stand_fast_check(infantry, cavalry, 0);
    f_morale_level_defend(infantry, cavalry, 0);
    f_ok_to_move_morale(infantry, 0, 202);
    f_history_modifier(infantry, HM_KILLED_LEADER);
    f_surrender_check(infantry, cavalry);
    g_retreating_unit = cavalry;
    f_global_morale_effect(infantry, 60, 100, 1, 12, 20);
    // Comes last because it rewrites the infantry's organisation, health and morale, which would
    // alter what the formulas above work from.
    set_new_org_and_health(infantry, 4, 3, 1, 1);

    std::string log;
    for (const auto& l : lines()) {
        log += l + "\n";
    }
    const std::string path = std::string(IRONVALE_SOURCE_DIR) + "/tests/rules/golden/board_formulas.log";
    // With the variable set, the new log replaces the kept file and is read straight back, so the
    // comparison then passes by itself; the changed file has to be read by eye. The stream is a
    // temporary and closes at the end of the statement, before the read.
    if (std::getenv("IRONVALE_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << log;
    }
    const std::string kept = read_file(path);
    ASSERT_FALSE(kept.empty()) << "no kept log at " << path;
    EXPECT_EQ(log, kept) << "the log of the board formulas changed";
}

}  // namespace
