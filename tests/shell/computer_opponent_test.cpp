// A battle against the computer through the program's own wiring: started
// for the player's side, the player ends his part, and the main loop's idle
// step plays the computer's part until its end-of-turn message gives the
// player the next one; a program's message box up stops it.
#include <gtest/gtest.h>

#include "ai/computer_player.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "harness/demo_battle_play.h"
#include "platform/system_box.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/rest_and_supply.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/layer_wiring.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

class AgainstTheComputer : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        folder(FOLDER_SAVEGAME);
        wire_layers();
        // The wired shell builds the battle screen's windows inside the frame.
        ASSERT_EQ(create_frame_window(), 1);
        // The list screen's choice of a side: a solo game, the player's side first.
        GameType = 6;
        load_demo();
        humanside = LocalSide = CurrentScenario.first_player;
        GameType = humanside == CurrentScenario.first_player ? 0 : 1;
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
    }
};

TEST_F(AgainstTheComputer, TheIdleStepPlaysTheComputersPartToItsEndOfTurn)
{
    ASSERT_EQ(CurrentPlayer, humanside);
    ASSERT_EQ(AutoPlay, 0);
    idle_step(IDLE_NORMAL);
    EXPECT_EQ(ai_idle_step(), 0) << "the player's part is his own";

    send_game_message(make_end_turn_message(humanside, SUPPLY_FULL));
    process_game_messages();
    ASSERT_NE(CurrentPlayer, humanside);
    ASSERT_EQ(AutoPlay, 1);

    program_box_up = 1;
    idle_step(IDLE_NORMAL);
    EXPECT_EQ(current_ai_order_num, 0) << "no order while a message box is up";
    program_box_up = 0;

    int steps = 0;
    while (CurrentPlayer != humanside && BattlePhase != PHASE_BATTLE_RESULT && steps < 500) {
        idle_step(IDLE_NORMAL);
        ++steps;
    }
    EXPECT_EQ(CurrentPlayer, humanside) << "after " << steps << " idle steps";
    EXPECT_EQ(AutoPlay, 0);
    EXPECT_GT(steps, 1) << "one order per idle step";
    for (const ShownSystemBox& b : shown_system_boxes()) {
        EXPECT_NE(b.buttons, SystemBoxButtons::AbortRetryIgnore) << b.caption << ": " << b.text;
    }
}

}  // namespace
