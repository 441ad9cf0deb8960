// The set-up rules of a board charge carried out by two machines of one game:
// the attack test runs at the attacker's machine only, and the answer the
// attack comes with (the morale boost) is paid for alike on both, with
// nothing asked while the rules run.
#include <gtest/gtest.h>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_attack_answers.h"
#include "rules/board/board_attack_test.h"
#include "rules/board/board_combat_rules.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "tests/rules/board/open_board.h"

namespace {

int g_questions[2];
int g_attacker = -1;

// The attack's set-up as the driver runs it, with the boost the attacker agreed to.
void charge_set_up(const DigInPayload&)
{
    g_combat_in_progress = 1;
    gBoardAttackAnswers = BoardAttackAnswers{};
    gBoardAttackAnswers.morale_boost = 1;
    g_attacking_unit_num = g_attacker;
    g_attack_from_hex = 306;
    g_hex_being_attacked = 305;
    for (const int rule : {CR_SETUP_VARAIBLES, CR_MOVE_UNIT_UP_TO_BATTLE_HEX, CR_ANSWER_REAR_ATTACK_QUESTION,
                           CR_SELECT_UNITS_TO_ATTACK}) {
        do_combat_rule(rule, rule == CR_SETUP_VARAIBLES ? 1 : -1, -1, -1, -1.0);
    }
    g_combat_in_progress = 0;
}

class BoardAttackSetUpTwoMachines : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_ = gMessageHandlers;
        kept_units_ = gNumUnits;
        gNumUnits = 3;  // the message standing in for the attack names a unit of the vok table
        BoardBattle* b = open_board_in_play(10, 10);
        b->num_of_leaders_in_db = 1;
        b->leader_db_info[0].loyalty = 60;
        g_attacker = add_unit(*b, 0, 0, 3, 6);
        BoardUnit& a = b->s_unit_data[g_attacker];
        a.ldr_ptr = 0;
        a.formation = 1;
        a.men = a.men_start = 150;
        a.health = 50;
        a.morale = 66;  // 8 short of a charge
        a.organization = 70;
        a.supply = 6;
        a.unit_flags |= UF_CHARGE;
        const int defender = add_unit(*b, 1, 0, 3, 5);
        b->s_unit_data[defender].ldr_ptr = 0;
        army_morale_points[0] = 5000;
        CurrentPlayer = 0;
        GameType = 6;
        gMessageHandlers.dig_in = charge_set_up;
        gMessageHandlers.order_allowed = nullptr;
        g_questions[0] = g_questions[1] = 0;
        host_hooks.scripted_answer = [](int, const char*, const char*) {
            ++g_questions[net_guest];
            return static_cast<int>(BOX_YES);
        };
    }
    void TearDown() override
    {
        gMessageHandlers = kept_;
        gNumUnits = kept_units_;
        host_hooks.scripted_answer = nullptr;
        clear_board_attack_answers();
    }
    GameMessageHandlers kept_{};
    int kept_units_ = 0;
};

TEST_F(BoardAttackSetUpTwoMachines, TheBoostIsPaidAlikeOnBothMachines)
{
    keep_local_state_from_scramble("turn_time_table");
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    // The attacker's player tests the charge and agrees to the boost.
    game.on(0, [] {
        const int path[] = {306, 305};
        EXPECT_EQ(can_we_attack_this_hex(g_attacker, 305, 2, path), ATTACK_OK);
        EXPECT_EQ(gBoardAttackAnswers.morale_boost, 1);
    });
    EXPECT_EQ(g_questions[0], 1);
    g_questions[0] = 0;
    GameMessage m = blank_game_message('D', g_attacker);
    m.set_recipients(TO_ALL_MACHINES);
    encode_payload(DigInPayload{g_attacker, 0, 0}, m);
    EXPECT_EQ(game.play({{0, m}}), -1) << game.differences();
    for (int machine = 0; machine < 2; ++machine) {
        game.on(machine, [machine] {
            EXPECT_EQ(army_morale_points[0], 5000 - 1200) << "machine " << machine;
            EXPECT_EQ(g_morale_boost_spent, 1) << "machine " << machine;
            EXPECT_EQ(g_attacker_retreat_hex, 306) << "machine " << machine;
        });
    }
    EXPECT_EQ(g_questions[0] + g_questions[1], 0) << "nothing is asked while the attack is carried out";
}

}  // namespace
