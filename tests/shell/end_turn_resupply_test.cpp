// The menu's End Turn on the battle screen of the wired program: the
// resupply window for every unit that did not move comes up over the battle
// screen, and the level the player picks there travels in the end-of-turn
// message; with the side's end-of-turn resupply switched off no window
// comes and the message carries no supply.
#include <gtest/gtest.h>

#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/rest_and_supply.h"
#include "shell/frame_window.h"
#include "shell/layer_wiring.h"
#include "shell/option_bytes.h"
#include "tests/rules/started_battle_fixture.h"
#include "view/units_to_move.h"

namespace {

std::vector<int> g_states;
int g_keys_sent = 0;

class EndTurnResupply : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        folder(FOLDER_SAVEGAME);
        wire_layers();
        ASSERT_EQ(create_frame_window(), 1);
        GameType = 3;
        load_demo();
        humanside = LocalSide = CurrentPlayer;
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
            gUnitDataTable[i].supply = 0;
        }
        CurrentScenario.supply[CurrentPlayer] = 10000000;
        g_states.clear();
        g_keys_sent = 0;
        // The player in the window: one level down, then Enter.
        host_hooks.idle_step = [](int) {
            g_states.push_back(CurrentPhase);
            if (CurrentPhase == PHASE_RESUPPLY && g_keys_sent == 0) {
                g_keys_sent = 1;
                for (const int key : {KEY_DOWN, KEY_RETURN}) {
                    queue_key_input(1, key, key_scan_code(key), 1);
                    queue_key_input(0, key, key_scan_code(key), 1);
                }
            }
        };
    }
    // The amount of the end-of-turn message waiting in the local queue, -1 for none.
    static int queued_end_turn_amount()
    {
        for (int i = gIncomingReadPos; i != gIncomingWritePos; i = (i + 1) % INCOMING_QUEUE_SIZE) {
            if (gIncomingMessages[i].type() == 'T') {
                return decode_payload<EndTurnPayload>(gIncomingMessages[i]).amount;
            }
        }
        return -1;
    }
};

TEST_F(EndTurnResupply, TheLevelChosenInTheWindowGoesInTheMessage)
{
    const int part = CurrentPhase;
    ASSERT_TRUE(part == PHASE_FIRST_PART || part == PHASE_SECOND_PART);
    eot_resupply[CurrentPlayer] = 1;
    send_window_message(TopLevelWindow, MSG_COMMAND, 40086, 0);
    EXPECT_EQ(g_keys_sent, 1) << "the window came up";
    EXPECT_EQ(queued_end_turn_amount(), SUPPLY_HALF) << "full supply by default, one level down";
    EXPECT_EQ(CurrentPhase, part) << "back on the battle screen";
}

TEST_F(EndTurnResupply, NoWindowWhileTheSidesResupplyIsOff)
{
    eot_resupply[CurrentPlayer] = 0;
    send_window_message(TopLevelWindow, MSG_COMMAND, 40086, 0);
    EXPECT_EQ(g_keys_sent, 0);
    EXPECT_EQ(queued_end_turn_amount(), SUPPLY_NONE);
    eot_resupply[CurrentPlayer] = 1;
}

// A part that ends by itself, its last unit done, follows the side's switch too.
TEST_F(EndTurnResupply, APartEndingWithItsLastUnitDoneFollowsTheSidesSwitch)
{
    for (const int on : {1, 0}) {
        SCOPED_TRACE(on);
        reset_game_message_queue();
        reset_units_to_move();
        eot_resupply[CurrentPlayer] = static_cast<std::uint8_t>(on);
        end_side_part_here();
        EXPECT_EQ(g_keys_sent, 0) << "no window for a part that ended by itself";
        EXPECT_EQ(queued_end_turn_amount(), on ? SUPPLY_FULL : SUPPLY_NONE);
    }
    eot_resupply[CurrentPlayer] = 1;
}

}  // namespace
