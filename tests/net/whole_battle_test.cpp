// The demo battle played whole on two machines, each with its own settings:
// each side's player marches toward the enemy, fires and closes with him, and
// ends the part, turn after turn, until the battle ends; both machines hold
// the same state after every message. A game saved in the middle and loaded on a fresh machine state
// comes back with the same digest and plays the rest of the battle the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "harness/demo_battle_play.h"
#include "harness/two_machine.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/turn_changeover.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

constexpr int kOrdersPerUnit = 3;
constexpr int kMaxParts = 40;
constexpr int kSaveTurn = 4;

// One message of the battle and the clock it was sent at.
struct PlayedStep {
    ScriptStep step;
    std::uint32_t tick;
    std::int64_t wall;
};

class WholeDemoBattle : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        folder(FOLDER_SAVEGAME);
        folder(FOLDER_NETSAVES);
        wire_view_for_play();
        load_demo();
        ready_loaded_battle_for_play();
    }

    // Sends one message and checks that both machines are alike after it
    // (after a held move, once the next message has sent it on).
    void play(TwoMachineGame& game, const ScriptStep& step)
    {
        advance_manual_clock(10);
        played_.push_back({step, get_tick_count(), get_wall_time_ms()});
        game.send(step.machine, step.message);
        bool held = false;
        game.peek(step.machine, [&] { held = held_message_pending != 0; });
        const std::uint64_t digest = game.digest(0);
        if (!held) {
            ASSERT_EQ(game.digest(1), digest)
                << "message " << played_.size() - 1 << " '" << step.message.type() << "' " << game.differences();
        }
        digests_.push_back(digest);
    }

    // One part of the side to move: its units' orders, then the end of turn.
    void play_part(TwoMachineGame& game)
    {
        int side = 0;
        game.on(0, [&] { side = CurrentPlayer; });
        for (int unit = 0, units = 1; unit < units; ++unit) {
            for (int k = 0; k < kOrdersPerUnit; ++k) {
                GameMessage order{};
                bool given = false;
                game.peek(side, [&] {
                    units = gNumUnits;
                    given = unit < units && next_order(unit, &order);
                });
                if (!given) {
                    break;
                }
                play(game, {side, order});
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
        play(game, {side, make_end_turn_message(side, SUPPLY_FULL)});
    }

    std::vector<PlayedStep> played_;
    std::vector<std::uint64_t> digests_;  // after each message
};

TEST_F(WholeDemoBattle, PlaysToItsEndAlikeOnTwoMachinesAndASavedGameGoesOnTheSame)
{
    std::size_t saved_at = 0;
    std::uint64_t saved_digest = 0;
    std::vector<std::uint64_t> saved_blocks;
    int attacks = 0;
    {
        TwoMachineGame game;
        game.seat_each_side_at_its_machine();
        game.give_each_machine_its_own_settings();
        for (int part = 0; part < kMaxParts; ++part) {
            int phase = 0;
            int turn = 0;
            int current_part = 0;
            game.on(0, [&] {
                phase = CurrentPhase;
                turn = currentturn;
                current_part = currentpart;
            });
            if (phase == PHASE_BATTLE_RESULT) {
                break;
            }
            if (turn == kSaveTurn && current_part == 0 && saved_at == 0) {
                saved_at = played_.size();
                saved_digest = game.digest(0);
                game.peek(0, [&] { saved_blocks = game_state_block_digests(); });
                game.on(0, [] {
                    std::string error;
                    ASSERT_TRUE(save_game_files("middle.sav", &error)) << error;
                });
            }
            play_part(game);
            if (HasFatalFailure()) {
                return;
            }
        }
        for (int m = 0; m < 2; ++m) {
            game.on(m, [m] {
                EXPECT_EQ(CurrentPhase, PHASE_BATTLE_RESULT) << m;
                EXPECT_EQ(currentturn, 8) << m;
                EXPECT_EQ(AutoPlay, 0) << m;
                // Every order the players gave passed the rules' tests on both machines.
                EXPECT_EQ(gRefusedOrders, 0) << m;
            });
        }
        for (const PlayedStep& p : played_) {
            attacks += p.step.message.type() == 'A' ? 1 : 0;
        }
    }
    EXPECT_GT(attacks, 0) << "the armies never met";
    ASSERT_GT(saved_at, 0u);

    // A fresh machine loads the game saved at the start of turn 4.
    restore_initial_machine_state();
    wire_view_for_play();
    gNumMachines = 2;
    std::string error;
    ASSERT_EQ(load_game_files("middle.sav", &error), LOAD_GAME_DONE) << error;
    GameType = 6;
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    game.give_each_machine_its_own_settings();
    EXPECT_EQ(game.digest(0), saved_digest) << game_state_differences(saved_blocks);
    for (std::size_t i = saved_at; i < played_.size(); ++i) {
        set_manual_clock(played_[i].tick, played_[i].wall);
        game.send(played_[i].step.machine, played_[i].step.message);
        ASSERT_EQ(game.digest(0), digests_[i]) << "message " << i << " '" << played_[i].step.message.type() << "'";
    }
}

}  // namespace
