// The board retreat: the direction between hexes, the candidates an attacker
// and a defender fall back to, the first hex a unit can enter, and the
// doubtful-attack question, asked before the attack and read while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/board/board_cells.h"
#include "data/board/board_state_block.h"
#include "data/game_state.h"
#include "rules/board/board_attack_answers.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_retreat.h"
#include "rules/board/board_saves.h"
#include "rules/board/board_unit_list.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "tests/rules/board/open_board.h"
#include "tests/rules/question_recorder.h"

namespace {

class BoardRetreat : public ::testing::Test {
protected:
    void SetUp() override
    {
        board_ = open_board_in_play(10, 10);
        CurrentPlayer = 0;
        g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
        g_unit_charging = 0;
        g_combat_in_progress = 0;
        clear_board_attack_answers();
        install_question_recorder();
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        g_combat_in_progress = 0;
        g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
        clear_board_attack_answers();
    }

    std::vector<int> candidates(int from, int attacked, int defender)
    {
        int list[6];
        const int n = find_retreat_hexes(from, attacked, list, defender);
        return {list, list + n};
    }

    BoardBattle* board_ = nullptr;
};

TEST_F(BoardRetreat, DirectionToEachNeighbourInBothColumnParities)
{
    struct Case {
        int from;
        int to;
        int direction;
    };
    // Odd columns sit half a hex above even ones: an odd column's side
    // neighbours are in its own row and the row above, an even column's in
    // its own row and the row below.
    const Case cases[] = {
        {305, 306, 1}, {305, 205, 2}, {305, 204, 3}, {305, 304, 4}, {305, 404, 5}, {305, 405, 6}, {405, 406, 1},
        {405, 306, 2}, {405, 305, 3}, {405, 404, 4}, {405, 505, 5}, {405, 506, 6}, {305, 305, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_hex_direction(c.from, c.to), c.direction) << c.from << " -> " << c.to;
    }
    // A hex further away is judged by the hex next to the first on the line
    // toward it: straight down the column.
    EXPECT_EQ(get_hex_direction(305, 308), 1);
    EXPECT_EQ(get_hex_direction(-1, 305), 0);
}

TEST_F(BoardRetreat, AttackerFallsBackToItsHexThenTheTwoFlankingIt)
{
    // Odd column, attacking straight down: its own hex, then left and right in its row.
    EXPECT_EQ(candidates(305, 306, 0), (std::vector<int>{305, 205, 405}));
    // Even column, attacking up: the same row on either side.
    EXPECT_EQ(candidates(405, 404, 0), (std::vector<int>{405, 305, 505}));
    // Even column, attacking lower left.
    EXPECT_EQ(candidates(405, 306, 0), (std::vector<int>{405, 305, 406}));
    // At the board's left edge a flank off the map is dropped and the rest close up.
    EXPECT_EQ(candidates(5, 6, 0), (std::vector<int>{5, 106}));
    EXPECT_TRUE(candidates(305, 305, 0).empty());
    EXPECT_TRUE(candidates(305, 9999, 0).empty());
}

TEST_F(BoardRetreat, DefenderTurnsAwayAndNeverTakesTheAttackersHexes)
{
    // Attacked hex 405 (even column) from straight below (406): the six
    // neighbours less the attacker's, in the preference of direction 1.
    const std::vector<int> away = candidates(406, 405, 1);
    EXPECT_EQ(away.size(), 5U);
    EXPECT_EQ(away.front(), 404);  // straight away from the attack first
    for (const int hex : away) {
        EXPECT_NE(hex, 406);
    }
    // The hex the attacker would fall back into is never offered either.
    g_attacker_retreat_hex = 404;
    const std::vector<int> without = candidates(406, 405, 1);
    EXPECT_EQ(without.size(), 4U);
    for (const int hex : without) {
        EXPECT_NE(hex, 404);
        EXPECT_NE(hex, 406);
    }
    // In a corner only the neighbours on the map count.
    g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
    EXPECT_EQ(candidates(1, 0, 1), (std::vector<int>{100, 101}));
}

TEST_F(BoardRetreat, FirstEnterableCandidateOrWhyThereIsNone)
{
    const int attacker = add_unit(*board_, 0, 0, 3, 6);
    const int defender = add_unit(*board_, 1, 0, 3, 5);
    // The attacker's own hex comes first and it stands there.
    EXPECT_EQ(get_retreat_hex(attacker, 306, 305, 0), 306);
    EXPECT_EQ(g_retreat_hex, 306);

    // Guns, and specialists that do not charge, hold their ground.
    const int guns = add_unit(*board_, 0, UNIT_TYPE_ARTILLERY, 4, 6);
    EXPECT_EQ(get_retreat_hex(guns, 406, 405, 0), UNIT_DOES_NOT_RETREAT);
    const int specialists = add_unit(*board_, 0, 3, 6, 6);
    EXPECT_EQ(get_retreat_hex(specialists, 606, 605, 0), UNIT_DOES_NOT_RETREAT);
    g_unit_charging = 1;
    EXPECT_EQ(get_retreat_hex(specialists, 606, 605, 0), 606);
    g_unit_charging = 0;

    // A defender whose every way back is held by the enemy or impassable is boxed in.
    EXPECT_NE(get_retreat_hex(defender, 306, 305, 1), NO_DEFENDER_RETREAT);
    add_unit(*board_, 0, 0, 2, 4);
    add_unit(*board_, 0, 0, 2, 5);
    add_unit(*board_, 0, 0, 4, 4);
    add_unit(*board_, 0, 0, 4, 5);
    board_->world_map[3][4].terrain_type = 2;
    EXPECT_EQ(get_retreat_hex(defender, 306, 305, 1), NO_DEFENDER_RETREAT);
    EXPECT_EQ(hex_available_to_retreat_to(defender, 306, 305, 1), NO_DEFENDER_RETREAT);
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(BoardRetreat, AttackerWithNowhereToGoIsAskedBeforeTheAttackOnly)
{
    const int attacker = add_unit(*board_, 0, 0, 3, 6);
    // Its own hex impassable to it and both flanks held by the enemy.
    board_->world_map[3][6].terrain_type = 2;
    add_unit(*board_, 1, 0, 2, 6);
    add_unit(*board_, 1, 0, 4, 6);
    add_unit(*board_, 1, 0, 3, 7);

    install_question_recorder(BOX_NO);
    g_attacker_retreat_hex = 505;  // from an attack before
    EXPECT_EQ(hex_available_to_retreat_to(attacker, 306, 307, 0), 4);
    EXPECT_EQ(g_attacker_retreat_hex, NO_ATTACKER_RETREAT_HEX);
    ASSERT_EQ(g_asked.size(), 1U);
    EXPECT_EQ(g_asked[0].message_id, 101);
    EXPECT_EQ(g_asked[0].caption, "WARNING");
    EXPECT_EQ(gBoardAttackAnswers.doubtful_attack, 0);

    install_question_recorder(BOX_YES);
    EXPECT_EQ(hex_available_to_retreat_to(attacker, 306, 307, 0), 0);
    EXPECT_EQ(gBoardAttackAnswers.doubtful_attack, 1);

    // While the attack is carried out the answer it was sent with decides.
    g_asked.clear();
    g_combat_in_progress = 1;
    for (const int answer : {1, 0}) {
        gBoardAttackAnswers.doubtful_attack = answer;
        EXPECT_EQ(hex_available_to_retreat_to(attacker, 306, 307, 0), answer ? 0 : 4);
    }
    EXPECT_TRUE(g_asked.empty());

    // An attacker that finds a hex remembers it for the defenders' search.
    g_combat_in_progress = 0;
    board_->world_map[3][6].terrain_type = 0;
    EXPECT_EQ(hex_available_to_retreat_to(attacker, 306, 307, 0), 0);
    EXPECT_EQ(g_attacker_retreat_hex, 306);
}

TEST_F(BoardRetreat, KillingADefenderKeepsTheAttackerSelected)
{
    board_->num_of_leaders_in_db = 2;
    const int attacker = add_unit(*board_, 0, 0, 3, 6);
    const int defender = add_unit(*board_, 1, 0, 3, 5);
    build_moveable_unit_list(*board_, 0);
    CurrentUnit = attacker;
    CurrentHex = 306;
    EnemyUnit = defender;
    EnemyHex = 305;
    g_retreating_unit = defender;
    g_casualties_defender = 20;
    // The selected unit's marks are its own: only the killed unit loses them.
    constexpr int kMarks = UF_DUG_IN | UF_RESTING | UF_FLEEING | UF_CHARGE | UF_IN_FLIGHT_STEP;
    board_->s_unit_data[attacker].unit_flags = kMarks;
    board_->s_unit_data[defender].unit_flags = kMarks | UF_DONE;
    static int gone_leader;
    gone_leader = -1;
    on_board_leader_gone = [](int leader) { gone_leader = leader; };

    kill_unit(defender, 1);
    const BoardUnit& d = board_->s_unit_data[defender];
    EXPECT_EQ(CurrentUnit, attacker);
    EXPECT_EQ(CurrentHex, 306);
    EXPECT_EQ(EnemyUnit, -1);
    EXPECT_EQ(EnemyHex, -1);
    EXPECT_EQ(g_retreating_unit, -1);
    EXPECT_EQ(g_casualties_defender, 520);
    EXPECT_EQ(d.men, 0);
    EXPECT_EQ(d.move_allowance, -1);
    EXPECT_EQ(d.icon, ICON_ELIMINATED);
    EXPECT_EQ(d.unit_flags, UF_DONE);
    EXPECT_EQ(board_->s_unit_data[attacker].unit_flags, kMarks);
    EXPECT_EQ(board_->world_map[3][5].num_units_stacked, 0);
    EXPECT_NE(board_->world_map[3][5].state & 0xff0000, 0);
    EXPECT_EQ(gone_leader, 1);
    EXPECT_EQ(board_->leader_db_info[1].gone, 1);

    // A second kill of the same unit is only logged: nothing is counted or let go again.
    gone_leader = -1;
    kill_unit(defender, 1);
    EXPECT_EQ(g_casualties_defender, 520);
    EXPECT_EQ(gone_leader, -1);
    on_board_leader_gone = nullptr;

    // The attacker killed leaves the selection and the movable list.
    ASSERT_GE(find_unit_in_moveable_list(*board_, attacker), 0);
    kill_unit(attacker, 0);
    EXPECT_EQ(CurrentUnit, -1);
    EXPECT_EQ(CurrentHex, -1);
    EXPECT_EQ(g_casualties_attacker, 500);
    EXPECT_EQ(find_unit_in_moveable_list(*board_, attacker), -1);
}

TEST_F(BoardRetreat, DefenderLeavesTheAttackByItsArm)
{
    const int guns = add_unit(*board_, 1, UNIT_TYPE_ARTILLERY, 3, 5);
    const int infantry = add_unit(*board_, 1, 0, 3, 5);
    EXPECT_EQ(find_non_artillery_unit_in_hex(305), infantry);
    EXPECT_EQ(find_non_artillery_unit_in_hex(306), -1);
    EXPECT_EQ(find_non_artillery_unit_in_hex(-5), -1);

    const int strength = get_board_unit_strength(*board_, infantry);
    g_all_defenders_in = 1;
    g_artillery_in_attack = 0;
    g_others_in_attack = 1;
    g_num_defenders = 2;
    g_total_men_being_attacked = strength + 10;
    remove_defender_from_attack(guns);  // its arm is not in the attack
    EXPECT_EQ(g_num_defenders, 2);
    EXPECT_EQ(g_all_defenders_in, 1);
    remove_defender_from_attack(infantry);
    EXPECT_EQ(g_num_defenders, 1);
    EXPECT_EQ(g_all_defenders_in, 0);
    EXPECT_EQ(g_others_in_attack, 0);
    EXPECT_EQ(g_total_men_being_attacked, 10);
    // The men attacked never fall below one.
    g_others_in_attack = 1;
    remove_defender_from_attack(infantry);
    EXPECT_EQ(g_total_men_being_attacked, 1);
}

// An attack of a side-0 unit at 306 on a side-1 defender at 305, as the
// combat's set-up leaves it. With no leaders the morale checks read morale
// alone: a defender of morale 80 holds, 70 retreats, 50 flees; an attacker of
// 90 holds, 70 retreats, 50 flees.
class BoardMoraleOutcome : public BoardRetreat {
protected:
    void SetUp() override
    {
        BoardRetreat::SetUp();
        set_board_saved_state_defaults(&gBoardState);
        clear_combat_report();
        attacker_ = add_unit(*board_, 0, 0, 3, 6);
        defender_ = add_unit(*board_, 1, 0, 3, 5);
        g_attacking_unit_num = attacker_;
        g_attack_from_hex = g_hex_coming_from = 306;
        g_hex_being_attacked = 305;
        EnemyUnit = defender_;
        g_others_in_attack = 1;
        g_artillery_in_attack = 0;
        g_all_defenders_in = 0;
        g_num_defenders = 1;
        g_total_men_being_attacked = get_board_unit_strength(*board_, defender_);
        g_short_circuit = g_attacker_destroyed = 0;
        g_casualties_defender = 0;
        g_combat_in_progress = 1;
        CurrentUnit = attacker_;
        CurrentHex = 306;
        install_question_recorder(BOX_OK);
    }
    BoardUnit& u(int i) { return board_->s_unit_data[i]; }
    bool told(const std::string& start) const
    {
        for (const auto& q : g_asked) {
            if (q.text.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    // Side-0 units on every neighbour of the defender but the attacker's.
    void surround_defender()
    {
        for (const int hex : {205, 405, 304, 204, 404}) {
            add_unit(*board_, 0, 0, hex / 100, hex % 100);
        }
    }

    int attacker_ = -1;
    int defender_ = -1;
};

TEST_F(BoardMoraleOutcome, DefenderThatHoldsStaysInTheAttack)
{
    u(defender_).morale = 80;
    do_combat_rule(CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE, defender_, 1, -1, 0.0);
    EXPECT_EQ(g_morale_result, 0);
    EXPECT_EQ(g_short_circuit, 0);
    EXPECT_EQ(u(defender_).hexnum, 305);
    EXPECT_EQ(g_num_defenders, 1);
}

TEST_F(BoardMoraleOutcome, RetreatingDefenderGivesUpTwoSupplyAndItsGround)
{
    struct Case {
        int supply;
        int left;
    };
    for (const Case c : {Case{2, 0}, Case{5, 3}, Case{1, 0}}) {
        SetUp();
        u(defender_).morale = 70;
        u(defender_).supply = c.supply;
        u(defender_).attacked_from[2] = 1;
        do_combat_rule(CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE, defender_, 1, -1, 0.0);
        EXPECT_EQ(g_morale_result, 1);
        EXPECT_EQ(u(defender_).supply, c.left) << c.supply;
        EXPECT_EQ(u(defender_).attacked_from[2], 0);
        // Straight away from the attack, out of the attack.
        EXPECT_EQ(u(defender_).hexnum, 304);
        EXPECT_EQ(board_->world_map[3][4].num_units_stacked, 1);
        EXPECT_EQ(g_num_defenders, 0);
        EXPECT_EQ(g_short_circuit, 1);
        EXPECT_EQ(g_retreating_unit, defender_);
        EXPECT_TRUE(told("Sir, the defender's men have given up their ground."));
        // The selection stays with the attacker.
        EXPECT_EQ(CurrentUnit, attacker_);
        EXPECT_EQ(CurrentHex, 306);
    }
}

TEST_F(BoardMoraleOutcome, BoxedInDefenderFleesAndIsDestroyed)
{
    surround_defender();
    u(defender_).morale = 70;  // it would only retreat, but has nowhere to go
    const int men = u(defender_).men;
    do_combat_rule(CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE, defender_, 1, -1, 0.0);
    EXPECT_EQ(g_morale_result, 2);
    EXPECT_TRUE(told("Sir, the unit tried to retreat,\nbut had no place to go, and panicked."));
    EXPECT_TRUE(told("Sir, the routing unit could not escape,\nand was destroyed."));
    EXPECT_EQ(u(defender_).move_allowance, -1);
    EXPECT_EQ(board_->world_map[3][5].num_units_stacked, 0);
    EXPECT_EQ(gCombatReport.casualties[1], men);
    EXPECT_EQ(g_num_defenders, 0);
    EXPECT_EQ(EnemyUnit, -1);
    EXPECT_EQ(u(attacker_).move_allowance, 6) << "the attacker is not the one killed";
}

TEST_F(BoardMoraleOutcome, AttackerCutOffFromItsLinesIsDestroyedOnce)
{
    // Its own hex impassable and both flanks held: no hex to fall back to.
    board_->world_map[3][6].terrain_type = 2;
    add_unit(*board_, 1, 0, 2, 5);
    add_unit(*board_, 1, 0, 4, 5);
    u(attacker_).morale = 70;
    do_combat_rule(CR_MORALE_CHECK_ATTACKER_POSSIBLE_RETREAT_OR_FLEE, attacker_, 0, -1, 0.0);
    EXPECT_EQ(g_morale_result, 1);
    EXPECT_TRUE(told("The defensive volley was too much"));
    EXPECT_TRUE(told("Your gambit failed, General."));
    EXPECT_EQ(u(attacker_).move_allowance, -1);
    EXPECT_EQ(g_attacker_destroyed, 1);
    EXPECT_EQ(CurrentUnit, -1);
    EXPECT_EQ(u(defender_).move_allowance, 6);
}

TEST_F(BoardMoraleOutcome, OutnumberedDefenderSurrendersOrDeserts)
{
    struct Case {
        int rule;
        int total;
        const char* notice;
    };
    const Case cases[] = {
        {CR_DEFENDER_SURRENDER_CHECK, BOARD_TOTAL_MEN_SURRENDERED, "The men in this unit could not stomach"},
        {CR_DEFENDER_DESERTION_CHECK, BOARD_TOTAL_MEN_DESERTED, "That unit's men could not take any more."},
    };
    for (const Case& c : cases) {
        SetUp();
        // Strength 90 against 450: more than three to one.
        u(defender_).men = 100;
        u(defender_).morale = 50;
        do_combat_rule(c.rule, defender_, 1, -1, 0.0);
        EXPECT_EQ(gBoardState.totals[1][c.total], 100) << c.rule;
        EXPECT_EQ(u(defender_).move_allowance, -1);
        EXPECT_EQ(gCombatReport.casualties[1], 100);
        EXPECT_TRUE(told(c.notice));
    }
    // A defender that is not outnumbered stands.
    SetUp();
    u(defender_).morale = 50;
    do_combat_rule(CR_DEFENDER_SURRENDER_CHECK, defender_, 1, -1, 0.0);
    EXPECT_EQ(u(defender_).move_allowance, 6);
}

TEST_F(BoardMoraleOutcome, ArtilleryQuestionsAreAskedBeforeTheAttackAndReadDuringIt)
{
    const int guns = add_unit(*board_, 1, UNIT_TYPE_ARTILLERY, 3, 5);
    u(guns).formation = 1;
    u(guns).supply = 4;
    g_artillery_in_attack = 1;

    // Before the attack, at the defending side: both questions, the battery
    // put back unlimbered after its withdrawal test.
    g_combat_in_progress = 0;
    install_question_recorder(BOX_NO);
    BoardAttackAnswers answers;
    ask_defender_artillery_questions(306, 305, 1, &answers);
    ASSERT_EQ(g_asked.size(), 2U);
    EXPECT_EQ(g_asked[0].message_id, 106);
    EXPECT_EQ(g_asked[1].message_id, 107);
    EXPECT_EQ(answers.artillery_withdrawal, 0);
    EXPECT_EQ(answers.artillery_duel, 0);
    EXPECT_EQ(u(guns).formation, 1);

    // A battery that withdraws is not asked to answer the fire.
    install_question_recorder(BOX_YES);
    answers = BoardAttackAnswers{};
    ask_defender_artillery_questions(306, 305, 1, &answers);
    EXPECT_EQ(g_asked.size(), 1U);
    EXPECT_EQ(answers.artillery_withdrawal, 1);
    EXPECT_EQ(answers.artillery_duel, ANSWER_NOT_ASKED);

    // While the attack runs the rules take the answers and ask nothing.
    g_combat_in_progress = 1;
    install_question_recorder(BOX_NO);
    gBoardAttackAnswers.artillery_withdrawal = 1;
    g_artillery_withdraws = 0;
    do_combat_rule(CR_DEFENDER_RETREAT_ARTILLERY_QUESTION, -1, 0, -1, 0.0);
    EXPECT_EQ(g_artillery_withdraws, 1);
    EXPECT_EQ(u(guns).formation, 1);
    g_artillery_withdraws = 0;
    gBoardAttackAnswers.artillery_duel = 1;
    do_combat_rule(CR_DEFENDER_ARTILLERY_DUEL_QUESTION, -1, 0, -1, 0.0);
    EXPECT_EQ(g_artillery_duel, 1);
    EXPECT_TRUE(g_asked.empty());

    // An answer is used only while its question's conditions hold: a
    // battery without a way back does not withdraw.
    surround_defender();
    g_artillery_withdraws = 0;
    do_combat_rule(CR_DEFENDER_RETREAT_ARTILLERY_QUESTION, -1, 0, -1, 0.0);
    EXPECT_EQ(g_artillery_withdraws, 0);
    EXPECT_EQ(u(guns).formation, 1);
    // Nor does a battery caught limbered answer the fire.
    g_artillery_duel = 0;
    u(guns).formation = 0;
    do_combat_rule(CR_DEFENDER_ARTILLERY_DUEL_QUESTION, -1, 0, -1, 0.0);
    EXPECT_EQ(g_artillery_duel, 0);
    EXPECT_TRUE(told("We have caught them limbered up!"));
}

TEST_F(BoardMoraleOutcome, NoBatteryNoArtilleryQuestion)
{
    g_combat_in_progress = 0;
    BoardAttackAnswers answers;
    ask_defender_artillery_questions(306, 305, 1, &answers);
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(answers.artillery_withdrawal, ANSWER_NOT_ASKED);
}

}  // namespace
