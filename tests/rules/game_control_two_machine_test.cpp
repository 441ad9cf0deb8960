// The game-control messages between two machines of one game: the host's
// options score the game with the host's victory weights on both machines,
// a save's name of all the twelve characters its field holds reaches the
// other machine, and a machine that cannot load the game the host loaded
// tells the host, and both leave it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/vok/vok_support.h"
#include "harness/two_machine.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/game_saves.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

// A question put at a machine, with that machine's role.
struct Asked {
    std::string text;
    int machine;
};
std::vector<Asked> g_asked_at;

class GameControlTwoMachines : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        folder(FOLDER_SAVEGAME);
        folder(FOLDER_NETSAVES);
        load_demo();
        GameType = 6;
        g_asked_at.clear();
        host_hooks.scripted_answer = [](int, const char*, const char* text) {
            g_asked_at.push_back({text, net_guest});
            return static_cast<int>(BOX_OK);
        };
    }

    static void both_in_the_lists(TwoMachineGame& game)
    {
        for (int m = 0; m < 2; ++m) {
            game.on(m, [] { CurrentPhase = PHASE_BATTLE_LIST; });
        }
    }

    // The host's message of the lists: their handlers go by the screen each
    // machine shows, the lists on both, so this machine's state is not
    // scrambled while the other machine carries it out.
    static void send_in_the_lists(TwoMachineGame& game, const GameMessage& m)
    {
        advance_manual_clock(10);
        game.on(0, [&] { send_game_message(m); });
        game.settle();
    }
};

// Each machine's settings file gives its own weights; the host's options
// carry the host's to both, so that one battle is scored alike on both.
TEST_F(GameControlTwoMachines, TheHostsOptionsGiveBothMachinesItsVictoryWeights)
{
    TwoMachineGame game;
    both_in_the_lists(game);
    game.on(0, [] {
        gSettingsVictoryWeights[0] = 40;
        gSettingsVictoryWeights[1] = 25;
    });
    game.on(1, [] {
        gSettingsVictoryWeights[0] = 5;
        gSettingsVictoryWeights[1] = 90;
    });
    GameMessage options{};
    game.on(0, [&] { options = make_options_message(); });
    send_in_the_lists(game, options);
    EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(victoryweightp1, 40) << m;
            EXPECT_EQ(victoryweightp2, 25) << m;
        });
    }
    // A weight beyond the largest a game takes is taken as the largest.
    game.on(0, [&] {
        gSettingsVictoryWeights[1] = 5000;
        options = make_options_message();
    });
    send_in_the_lists(game, options);
    EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
    game.on(1, [] { EXPECT_EQ(victoryweightp2, MAX_VICTORY_WEIGHT); });
}

// A battle of one machine is scored with that machine's own weights, and a
// saved game keeps the weights it was scored with.
TEST_F(GameControlTwoMachines, ABattleOfOneMachineTakesItsSettingsAndASaveKeepsThem)
{
    gNumMachines = 1;
    gSettingsVictoryWeights[0] = 30;
    gSettingsVictoryWeights[1] = 70;
    load_demo();
    EXPECT_EQ(victoryweightp1, 30);
    EXPECT_EQ(victoryweightp2, 70);
    std::string error;
    ASSERT_TRUE(save_game_files("weights.sav", &error)) << error;
    gSettingsVictoryWeights[0] = gSettingsVictoryWeights[1] = 10;
    victoryweightp1 = victoryweightp2 = 10;
    ASSERT_EQ(load_game_files("weights.sav", &error), LOAD_GAME_DONE) << error;
    EXPECT_EQ(victoryweightp1, 30);
    EXPECT_EQ(victoryweightp2, 70);
}

// "abcdefgh.sav" fills the name's twelve characters with no terminator: the
// other machine takes the request and saves too.
TEST_F(GameControlTwoMachines, ASaveNameOfTwelveCharactersReachesTheOtherMachine)
{
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    const std::filesystem::path saved = folder(FOLDER_NETSAVES) / "abcdefgh.sav";
    EXPECT_EQ(game.play({{0, make_save_game_message("abcdefgh.sav")}}), -1) << game.differences();
    EXPECT_TRUE(std::filesystem::exists(saved)) << "the other machine saved the game";
    game.on(1, [] { EXPECT_EQ(gDroppedIncomingMessages, 0); });
}

// The host loaded a game that the guest lacks: the guest, sent to the title
// by the load, says so, and both machines leave the game for the battle
// choice, the host's player told why.
TEST_F(GameControlTwoMachines, AGuestThatCannotLoadTheGameTellsTheHostAndBothLeaveIt)
{
    std::string error;
    gNumMachines = 2;
    ASSERT_TRUE(save_game_files("hosted.sav", &error)) << error;
    TwoMachineGame game;
    both_in_the_lists(game);
    game.on(0, [&] {
        ASSERT_EQ(load_game_files("hosted.sav", &error), LOAD_GAME_DONE) << error;
        EXPECT_EQ(BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART, true);
    });
    // Not on the guest's machine.
    for (const auto& entry : std::filesystem::directory_iterator(folder(FOLDER_NETSAVES))) {
        std::filesystem::remove(entry.path());
    }
    g_asked_at.clear();
    game.send(0, make_load_saved_game_message("hosted.sav"));
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(CurrentPhase, PHASE_BATTLE_LIST) << m;
            EXPECT_EQ(BattlePhase, 0) << m << ": no battle in play";
        });
    }
    int told_host = 0;
    for (const Asked& a : g_asked_at) {
        told_host += a.machine == 0 && a.text.find("The other player could not load the saved game \"hosted.sav\"") !=
                                           std::string::npos
                         ? 1
                         : 0;
    }
    EXPECT_EQ(told_host, 1);
}

}  // namespace
