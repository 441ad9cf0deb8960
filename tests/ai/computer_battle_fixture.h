// A demo battle (Ashford unless named) started with the computer player's
// hooks in place, ready for the computer to play a side, and the loop that
// plays it headless.
#pragma once

#include <gtest/gtest.h>

#include "ai/ai_answers.h"
#include "ai/computer_player.h"
#include "data/game_state.h"
#include "data/screen_states.h"
#include "harness/demo_battle_play.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "tests/rules/started_battle_fixture.h"

class ComputerBattle : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        folder(FOLDER_SAVEGAME);
        folder(FOLDER_NETSAVES);
        install_ai_hooks();
        install_headless_answers();
        seed_ai_random(1861);
        wire_view_for_play();
        prepare_files();
        load_demo(battle_index());
        ready_loaded_battle_for_play();
    }
    // The demo battle the computer plays.
    virtual const char* battle_index() const { return "ashford.nsc"; }
    // Puts files of a battle not in the source tree into the scratch game path.
    virtual void prepare_files() {}

    // The computer plays the sides the kind of game gives it on this one
    // machine; the side to move now is its own.
    static void computer_plays(int game_type)
    {
        GameType = game_type;
        AutoPlay = 1;
    }

    // Idle steps, each followed by the queued messages, until the battle is
    // over or the steps run out; the number of steps taken.
    static int play_until_over(int most_steps)
    {
        int steps = 0;
        while (steps < most_steps && BattlePhase != PHASE_BATTLE_RESULT) {
            ai_idle_step();
            process_game_messages();
            ++steps;
        }
        return steps;
    }

    // No fatal error box and no assertion came up.
    static void expect_no_fatal_box()
    {
        for (const ShownSystemBox& b : shown_system_boxes()) {
            EXPECT_NE(b.buttons, SystemBoxButtons::AbortRetryIgnore) << b.caption << ": " << b.text;
        }
    }
};
