// Whole battles with the computer in command: both sides of the demo battle
// on one machine, and of Fenwick Church with its engineers, and one side
// against a player's scripted orders (those of the two-machine whole battle)
// on two machines, which stay alike after every order.
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/clock.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "tests/ai/computer_battle_fixture.h"

namespace {

// The counters sit at namespace scope because the handlers that raise them are lambdas without
// captures. Both tests that call count_messages() share them, so their values mean something only
// after that call has set them to zero.
int g_attacks = 0;
int g_moves = 0;
int g_parts = 0;

// Each replacement handler adds to its counter and then passes the payload on to the default
// handler. Leaving out that second call would drop the order itself, and the battle would no
// longer play out.
void count_messages()
{
    g_attacks = g_moves = g_parts = 0;
    gMessageHandlers.combat = [](const CombatPayload& p) {
        ++g_attacks;
        default_message_handlers().combat(p);
    };
    gMessageHandlers.move = [](const MovePayload& p) {
        ++g_moves;
        default_message_handlers().move(p);
    };
    gMessageHandlers.end_turn = [](const EndTurnPayload& p) {
        ++g_parts;
        default_message_handlers().end_turn(p);
    };
}

TEST_F(ComputerBattle, PlaysBothSidesOfTheDemoBattleToItsEnd)
{
    count_messages();
    command_line_trace_log = 1;
    computer_plays(2);
    const int steps = play_until_over(20000);
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT) << "after " << steps << " steps, turn " << currentturn;
    EXPECT_EQ(currentturn, 8);
    // Eight turns with one part for each side make 8 x 2 = 16 end-of-turn messages.
    EXPECT_EQ(g_parts, 16) << "every part ended by its end-of-turn message";
    EXPECT_GT(g_moves, 0);
    EXPECT_GT(g_attacks, 0) << "the armies never met";
    expect_no_fatal_box();
    // The computer's log kept its orders.
    int order_lines = 0;
    // The backlog has a fixed number of slots, so the scan asks for at least one line beginning
    // with "AI " and not for an exact tally of orders.
    for (int slot = 0; slot < TRACE_BACKLOG_SLOTS; ++slot) {
        order_lines += std::string(trace_backlog_slot(true, slot)).starts_with("AI ") ? 1 : 0;
    }
    EXPECT_GT(order_lines, 0);
}

// Fenwick Church, whose two engineer companies the computer sets to work.
class ComputerFenwick : public ComputerBattle {
protected:
    const char* battle_index() const override { return "fenwick.nsc"; }
};

TEST_F(ComputerFenwick, PlaysBothSidesWithTheirEngineersToTheBattlesEnd)
{
    // Static, so that the lambda can reach it without a capture. The initialiser runs only once in
    // a process, so the assignment below clears the count when the test is repeated.
    static int works = 0;
    works = 0;
    gMessageHandlers.dig_in = [](const DigInPayload& p) {
        // Only orders with the engineer field set are counted; other dig-in orders still go on to
        // the default handler.
        works += p.engineer != 0 ? 1 : 0;
        default_message_handlers().dig_in(p);
    };
    computer_plays(2);
    const int steps = play_until_over(20000);
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT) << "after " << steps << " steps, turn " << currentturn;
    EXPECT_GT(works, 0) << "the engineers never worked";
    expect_no_fatal_box();
}

}  // namespace

namespace {

class ComputerAgainstScriptOnTwoMachines : public ComputerBattle {
protected:
    // Both machines alike, once nothing waits at either machine to be sent on.
    void expect_alike(TwoMachineGame& game, const char* what)
    {
        // A message held at either machine means the two may rightly differ for the moment, so the
        // comparison is then skipped.
        bool held = false;
        for (int m = 0; m < 2; ++m) {
            game.peek(m, [&] { held = held || held_message_pending != 0; });
        }
        if (!held) {
            ASSERT_EQ(game.digest(0), game.digest(1)) << what << " " << compared_ << ": " << game.differences();
        }
        // Raised on skipped calls too, so the number in a failure message tells which call failed,
        // not how many comparisons were made.
        ++compared_;
    }

    int compared_ = 0;
};

TEST_F(ComputerAgainstScriptOnTwoMachines, BothMachinesStayAlikeToTheBattlesEnd)
{
    // The computer's seat and its own records, which its renumbering after a
    // removal reads and changes, also in a message from the other machine.
    for (const char* name : {"ai_side_here", "ai_orders", "num_of_ai_orders", "current_ai_order_num",
                             "ai_side_tables", "ai_list_store", "ai_list_store_top", "ai_active_table",
                             "ai_unit_marks", "ai_seen_units"}) {
        keep_local_state_from_scramble(name);
    }
    count_messages();
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    game.give_each_machine_its_own_settings();
    game.on(0, [] { ai_side_here = 0; });
    int computer_steps = 0;
    // One round is a single computer step or the script's whole part. The bound turns a battle
    // that never ends into a failed phase check after the loop instead of a hang.
    for (int round = 0; round < 20000; ++round) {
        int phase = 0;
        int side = 0;
        game.on(0, [&] {
            phase = BattlePhase;
            side = CurrentPlayer;
        });
        if (phase == PHASE_BATTLE_RESULT) {
            break;
        }
        advance_manual_clock(10);
        if (side == 0) {
            int acted = 0;
            game.on(0, [&] { acted = ai_idle_step(); });
            ASSERT_EQ(acted, 1) << "the computer's side is to move at its machine";
            // The other machine is asked to step as well: it must decline, or orders for side 0
            // would come from two places.
            game.on(1, [&] { EXPECT_EQ(ai_idle_step(), 0) << "never at the other machine"; });
            game.settle();
            ++computer_steps;
            expect_alike(game, "after the computer's order");
        } else {
            // Starting units at 1 lets the loop body run once, and the first peek then puts the
            // real count in its place. The count is read again before each order because an order
            // can change the number of units. With no units, given stays false and both loops end.
            for (int unit = 0, units = 1; unit < units; ++unit) {
                // A unit gets at most three orders in a part, and fewer when next_order has
                // nothing more for it.
                for (int k = 0; k < 3; ++k) {
                    GameMessage order{};
                    bool given = false;
                    game.peek(1, [&] {
                        units = gNumUnits;
                        // The bound is tested first, so next_order is not asked about a unit past
                        // the end of the table.
                        given = unit < units && next_order(unit, &order);
                    });
                    if (!given) {
                        break;
                    }
                    advance_manual_clock(10);
                    game.send(1, order);
                    expect_alike(game, "after the script's order");
                }
            }
            advance_manual_clock(10);
            game.send(1, make_end_turn_message(1, SUPPLY_FULL));
            expect_alike(game, "after the script's end of turn");
        }
        // A failed ASSERT inside expect_alike returns only from that helper. Without this check
        // the loop would go on playing with machines that already differ.
        if (HasFatalFailure()) {
            return;
        }
    }
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] { EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT) << m; });
    }
    // The first test sees the battle end on turn 8, which gives the computer 8 parts here. More
    // than 16 steps therefore means over two steps a part on average.
    EXPECT_GT(computer_steps, 16);
    EXPECT_GT(g_attacks, 0);
    expect_no_fatal_box();
}

}  // namespace
