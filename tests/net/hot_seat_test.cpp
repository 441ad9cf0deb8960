// The demo battle played hot seat: both players at one machine, every order
// queued here once and nothing sent anywhere; each side's part is played by
// its own player, the seat (humanside, whose side the map shows) passing to
// the side to move at each changeover.
#include <gtest/gtest.h>

#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "harness/demo_battle_play.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "platform/machine_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/rest_and_supply.h"
#include "tests/rules/question_recorder.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

constexpr int kMaxParts = 40;

int g_link_calls = 0;

class HotSeatDemoBattle : public StartedDemoBattle {};

TEST_F(HotSeatDemoBattle, BothPlayersPlayTheirPartsAtOneMachineToTheEndWithNothingSent)
{
    install_link_hooks();
    LinkTransport counting;
    counting.send = [](const GameMessage&, int) { return ++g_link_calls; };
    counting.receive = [](GameMessage&, int&) { ++g_link_calls; };
    for (const int kind : {SESSION_EMAIL, SESSION_NETWORK, SESSION_SERVICE}) {
        set_link_transport(kind, counting);
    }
    install_question_recorder(BOX_OK);
    ASSERT_EQ(host_network_game(SESSION_HOT_SEAT), 0);
    GameType = GAME_TYPE_HOT_SEAT;  // as the title's hot-seat start sets it
    load_demo();
    ready_loaded_battle_for_play();
    GameType = GAME_TYPE_HOT_SEAT;
    int parts = 0;
    for (; parts < kMaxParts && BattlePhase != PHASE_BATTLE_RESULT; ++parts) {
        ASSERT_EQ(AutoPlay, 0) << "part " << parts << ": the side to move is played here";
        ASSERT_EQ(humanside, CurrentPlayer) << "part " << parts << ": the seat goes to the side to move";
        const int side = CurrentPlayer;
        for (int unit = 0; unit < gNumUnits; ++unit) {
            GameMessage order{};
            if (peek_next_order(unit, &order)) {
                send_game_message(order);
                process_game_messages();
            }
        }
        ASSERT_EQ(send_end_of_turn(side, SUPPLY_FULL), 1);
        process_game_messages();
    }
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
    EXPECT_GT(parts, 8);
    EXPECT_EQ(g_link_calls, 0) << "a hot-seat game sends and receives nothing";
    EXPECT_EQ(gDroppedIncomingMessages, 0);
}

}  // namespace
