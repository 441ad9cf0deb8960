// The board leader casualties carried out by two machines of one game: the
// wound rolls come from the generator the message reseeds, and the question
// about a badly wounded leader of the side not moving is put at that side's
// machine only, its answer carried to the other.
#include <gtest/gtest.h>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_leader_casualties.h"
#include "rules/message_layer.h"
#include "tests/rules/board/board_formula_fixture.h"

namespace {

int g_questions[2];
int g_unit_hit = 0;
int g_unit_wounded = 0;

// A combat's leader checks: one unit's leader takes the shot, another's,
// wounded before, is asked about.
void leader_checks(const DigInPayload&)
{
    g_combat_in_progress = 1;
    combat_rule_leader_death_check(g_unit_hit, 1, 1.0);
    check_for_and_replace_leader(g_unit_wounded, gBoardBattle.s_unit_data[g_unit_wounded].ldr_ptr, 1);
    g_combat_in_progress = 0;
}

class BoardLeaderTwoMachines : public testing::Test, public BoardBattleFixture {
protected:
    void SetUp() override
    {
        set_up_board();
        // The message layer checks an order's unit in the unit table of the
        // orders' messages.
        allocate_unit_table(4, false);
        allocate_org_table(4, false);
        allocate_leader_table(4, false);
        for (int i = 0; i < 3; ++i) {
            UnitData& u = gUnitDataTable[gNumUnits++];
            u.id = i + 1;
            u.hex = 1000 + i;
            u.attached_id = NO_NOTHING;
        }
        play_level = 2;
        BoardBattle& b = gBoardBattle;
        b.num_of_leaders_in_db = 4;
        for (int i = 0; i < 4; ++i) {
            LeaderDbInfo& l = b.leader_db_info[i];
            l = LeaderDbInfo{};
            l.id = 10 + i;
            l.side = 1;
            l.current_health = 90;
            l.branch[0] = l.branch[1] = '*';
        }
        b.leader_db_info[1].current_health = 50;
        const int attacker = add_unit(0, 1, 2, 2);
        g_unit_hit = add_unit(0, 1, 3, 2);
        g_unit_wounded = add_unit(0, 1, 5, 5);
        for (const int u : {g_unit_hit, g_unit_wounded}) {
            unit(u).player = 1;
        }
        unit(attacker).ldr_ptr = -1;
        unit(g_unit_hit).ldr_ptr = 0;
        unit(g_unit_wounded).ldr_ptr = 1;
        b.leader_db_info[0].assigned = b.leader_db_info[1].assigned = 1;
        g_attacking_unit_num = attacker;
        EnemyUnit = g_unit_hit;
        CurrentPlayer = 0;
        g_questions[0] = g_questions[1] = 0;
        host_hooks.scripted_answer = [](int id, const char*, const char*) {
            if (id == 103) {
                ++g_questions[LocalSide & 1];
            }
            // Each machine's player would answer the other way.
            return static_cast<int>(LocalSide == 1 ? BOX_NO : BOX_YES);
        };
        gMessageHandlers.dig_in = leader_checks;
        gMessageHandlers.order_allowed = nullptr;
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        gNumMachines = 1;
    }
};

TEST_F(BoardLeaderTwoMachines, TheSideAskedAnswersOnceAndBothMachinesAgree)
{
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    game.exchange_answers_over_live_link();
    GameMessage dig = blank_game_message('D', g_attacking_unit_num);
    dig.set_recipients(TO_ALL_MACHINES);
    dig.set_int(12, g_attacking_unit_num);
    dig.set_int(16, -1);
    game.send(0, dig);
    game.settle();
    EXPECT_EQ(g_questions[0], 0) << "the side to move is not asked about the other side's leader";
    EXPECT_GE(g_questions[1], 1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(gBoardBattle.s_unit_data[g_unit_wounded].ldr_ptr, 1) << "machine " << m << " kept him";
            EXPECT_LT(gBoardBattle.leader_db_info[0].current_health, 90) << "machine " << m << ": a sure hit";
        });
    }
    EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
}

}  // namespace
