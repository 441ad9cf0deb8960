// The board combat's fire, casualties and morale outcomes carried out by two
// machines of one game: the answers the attack comes with decide it on both,
// the draws come from the generators the message reseeds, nothing is asked
// while it runs, and each notice is shown at the machine of its side only.
#include <gtest/gtest.h>

#include <cstring>

#include "data/game_state.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_attack_answers.h"
#include "rules/board/board_combat_rules.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "tests/rules/board/open_board.h"

namespace {

int g_boxes[2];
int g_attacker = -1;

int strength_in_hex(int hex)
{
    int men = 0;
    for (int i = 0; i < gBoardBattle.NumOfUnitsOnBoard; ++i) {
        if (gBoardBattle.s_unit_data[i].hexnum == hex) {
            men += get_board_unit_strength(gBoardBattle, i);
        }
    }
    return men;
}

// An exchange of fire with the defender's stack at 305, its rules run as the
// driver would, with the duel the defender accepted.
void exchange_of_fire(const DigInPayload&)
{
    g_combat_in_progress = 1;
    g_attacking_unit_num = g_attacker;
    g_attack_from_hex = g_hex_coming_from = 306;
    g_hex_being_attacked = 305;
    g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 1;
    g_num_defenders = 2;
    g_total_men_being_attacked = strength_in_hex(305);
    g_case_num = 2;
    g_attack_fire_power = g_defense_fire_power = 0;
    g_short_circuit = g_attacker_destroyed = 0;
    g_artillery_withdraws = g_artillery_duel = 0;
    clear_combat_report();
    gBoardAttackAnswers = BoardAttackAnswers{};
    gBoardAttackAnswers.artillery_duel = 1;
    do_combat_rule(CR_DEFENDER_ARTILLERY_DUEL_QUESTION, -1, -1, -1, 0.0);
    do_combat_rule(CR_DEFENSE_CALC_FIRE_POWER, -1, -1, -1, 0.0);
    do_combat_rule(CR_ATTACKER_TAKE_EFFECT_OF_BEING_SHOT, g_attacker, -1, -1, 0.0);
    do_combat_rule(CR_ATTACK_CALC_FIRE_POWER, g_attacker, -1, -1, 0.0);
    g_attack_fire_power *= 4;  // a heavy volley: the defenders give way
    loop_through_defenders_with_rule(CR_DEFENDER_TAKE_EFFECT_OF_BEING_SHOT, -1, 0.0);
    loop_through_defenders_with_rule(CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE, -1, 0.0);
    do_combat_rule(CR_MORALE_CHECK_ATTACKER_POSSIBLE_RETREAT_OR_FLEE, g_attacker, -1, -1, 0.0);
    g_combat_in_progress = 0;
}

class BoardCombatTwoMachines : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_ = gMessageHandlers;
        // The message that stands in for the attack names a unit the
        // incoming check finds in the vok table.
        kept_units_ = gNumUnits;
        gNumUnits = 3;
        BoardBattle* b = open_board_in_play(10, 10);
        b->weapon_db_info[0].power = 100;
        b->weapon_db_info[0].hand_to_hand = 100;
        b->weapon_db_info[1].power = 5;
        b->weapon_db_info[0].full_supply = 10;
        b->weapon_db_info[0].capture_supply = 2;
        g_attacker = add_unit(*b, 0, 0, 3, 6);
        b->s_unit_data[g_attacker].morale = 90;
        const int guns = add_unit(*b, 1, UNIT_TYPE_ARTILLERY, 3, 5);
        b->s_unit_data[guns].formation = 1;
        const int infantry = add_unit(*b, 1, 0, 3, 5);
        b->s_unit_data[infantry].morale = 70;  // gives ground when it fails
        for (const int u : {g_attacker, guns, infantry}) {
            b->s_unit_data[u].supply = 6;
        }
        CurrentPlayer = 0;
        GameType = 6;
        gMessageHandlers.dig_in = exchange_of_fire;
        gMessageHandlers.order_allowed = nullptr;
        g_boxes[0] = g_boxes[1] = 0;
        host_hooks.scripted_answer = [](int, const char*, const char*) {
            ++g_boxes[net_guest];
            return static_cast<int>(BOX_OK);
        };
    }
    void TearDown() override
    {
        gMessageHandlers = kept_;
        gNumUnits = kept_units_;
        host_hooks.scripted_answer = nullptr;
    }
    GameMessageHandlers kept_{};
    int kept_units_ = 0;
};

TEST_F(BoardCombatTwoMachines, BothMachinesResolveTheExchangeAlike)
{
    // The board formulas read the kind of the time of day from this
    // machine's copy of the calendar, which both machines fill alike.
    keep_local_state_from_scramble("turn_time_table");
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    GameMessage m = blank_game_message('D', g_attacker);
    m.set_recipients(TO_ALL_MACHINES);
    encode_payload(DigInPayload{g_attacker, 0, 0}, m);
    EXPECT_EQ(game.play({{0, m}}), -1) << game.differences();

    CombatReportRecord report[2];
    int duel[2] = {};
    for (int machine = 0; machine < 2; ++machine) {
        game.on(machine, [&] {
            report[machine] = gCombatReport;
            duel[machine] = g_artillery_duel;
        });
    }
    EXPECT_EQ(std::memcmp(&report[0], &report[1], sizeof report[0]), 0);
    EXPECT_EQ(duel[0], 1);
    EXPECT_EQ(duel[1], 1);
    EXPECT_GT(report[0].casualties[1], 0) << "the defenders were hit";
    // The routed units' end is told to the side that moves, at its machine alone.
    EXPECT_GT(g_boxes[0], 0);
    EXPECT_EQ(g_boxes[1], 0);
}

}  // namespace
