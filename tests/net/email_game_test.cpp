// The demo battle played by e-mail between two game folders: each machine
// plays its side's part, ends it, saves and hands its file on; the other
// machine loads its own save (or starts the battle, the first time), reads
// the file and replays the turn, ending in the very state the sender saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok_support.h"
#include "data/wait_message.h"
#include "harness/demo_battle_play.h"
#include "net/email_codec.h"
#include "net/email_link.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "platform/machine_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/rest_and_supply.h"
#include "tests/data/killed_save.h"
#include "tests/rules/question_recorder.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

constexpr int kOrdersPerUnit = 3;
constexpr int kMaxParts = 40;

// The state the sender saved, taken when it hands its file on.
std::uint64_t g_handed_digest = 0;
std::vector<std::uint64_t> g_handed_blocks;
int g_handed = 0;

class EmailDemoBattle : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        for (int m = 0; m < 2; ++m) {
            dirs_[m] = root_ / (m == 0 ? "first" : "second");
            std::filesystem::create_directories(dirs_[m] / "netsaves");
            std::filesystem::create_directories(dirs_[m] / "savegame");
        }
        g_handed = 0;
    }

    // This process becomes machine m, fresh, in its own game folder.
    void become(int m)
    {
        restore_initial_machine_state();
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", dirs_[m].c_str());
        install_link_hooks();
        link_hooks.email_turn_handed_over = [] {
            g_handed_digest = game_state_digest();
            g_handed_blocks = game_state_block_digests();
            ++g_handed;
            ASSERT_TRUE(finish_email_turn());
        };
        set_email_name_chooser([](char* name, int size) {
            (void)std::snprintf(name, static_cast<std::size_t>(size), "duel");
            return 1;
        });
        install_question_recorder(BOX_OK);
        wire_view_for_play();
        LocalSide = m;
        humanside = m;
    }

    // The battle as the lists and the briefing start it.
    void start_new_battle()
    {
        load_demo();
        ready_loaded_battle_for_play();
    }

    // The side's orders from this machine, then the end of its part.
    void play_part_here()
    {
        ASSERT_EQ(AutoPlay, 0) << "the side to move is played here";
        const int side = CurrentPlayer;
        for (int unit = 0; unit < gNumUnits; ++unit) {
            for (int k = 0; k < kOrdersPerUnit; ++k) {
                GameMessage order{};
                if (!peek_next_order(unit, &order)) {
                    break;
                }
                send_game_message(order);
                process_game_messages();
            }
        }
        ASSERT_EQ(send_end_of_turn(side, SUPPLY_FULL), 1);
        process_game_messages();
    }

    void hand_file_to(int m)
    {
        std::filesystem::copy_file(dirs_[1 - m] / "netsaves" / "duel.pbm", dirs_[m] / "netsaves" / "duel.pbm",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::filesystem::path dirs_[2];
};

TEST_F(EmailDemoBattle, TwoGameFoldersPlayTheBattleToItsEndThroughFilesHandedBetweenThem)
{
    become(0);
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    start_new_battle();
    int machine = 0;
    int turns_handed = 0;
    for (int part = 0; part < kMaxParts; ++part) {
        play_part_here();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(g_handed, 1) << "part " << part << ": the file was handed on";
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU) << "back to the title";
        EXPECT_EQ(gSessionType, 0) << "with the link closed";
        const bool ended = BattlePhase == PHASE_BATTLE_RESULT;
        const std::uint64_t sent = g_handed_digest;
        const std::vector<std::uint64_t> sent_blocks = g_handed_blocks;
        EXPECT_FALSE(std::filesystem::exists(dirs_[machine] / "netsaves" / EMAIL_TEMP_FILE));

        machine = 1 - machine;
        hand_file_to(machine);
        become(machine);
        ASSERT_EQ(join_network_game(SESSION_EMAIL), 0);
        std::string error;
        ASSERT_EQ(open_email_file_for_reading("duel.pbm", &error), 0) << error;
        EXPECT_EQ(gEmailNewGame, part == 0 ? 1 : 0);
        if (gEmailNewGame) {
            start_new_battle();
        } else {
            ASSERT_EQ(load_game_files(gEmailSaveName, &error), LOAD_GAME_DONE) << error;
        }
        gEmailReadPaused = 0;
        g_handed = 0;
        process_game_messages();
        ASSERT_EQ(game_state_digest(), sent) << "part " << part << " replayed at machine " << machine << ": "
                                             << game_state_differences(sent_blocks);
        EXPECT_EQ(g_handed, 0) << "the replayed end of turn saves nothing";
        EXPECT_EQ(gDroppedIncomingMessages, 0);
        EXPECT_EQ(gEmailFileMode, EMAIL_WRITING);
        ++turns_handed;
        if (ended) {
            EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
            break;
        }
    }
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT) << "the battle ended";
    EXPECT_GT(turns_handed, 4);
}

// The end of a turn killed at any of its steps: the next reading of the turn
// file finds the old save with the opponent's file (this turn is played
// again) or the new save with this turn's file (it is sent), never the new
// save beside the opponent's old file, which would replay the opponent's
// turn over the turn that answered it.
TEST_F(EmailDemoBattle, AnEndOfTurnKilledAtAnyStepLeavesTheSaveAndItsTurnFileOfOneTurn)
{
    become(0);
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    start_new_battle();
    const std::filesystem::path netsaves = dirs_[0] / "netsaves";
    (void)std::snprintf(gEmailSaveName, sizeof gEmailSaveName, "duel.sav");
    std::string error;
    ASSERT_TRUE(save_game_files("duel.sav", &error)) << error;
    const std::string opponents = encode_email_record(make_chat_message("the opponent's turn"));
    const std::string mine = encode_email_record(make_chat_message("this machine's turn"));
    gUnitDataTable[0].morale = 1;  // what this turn changed
    using Folder = std::map<std::string, std::string>;
    const auto read_folder = [&] {
        Folder files;
        for (const auto& entry : std::filesystem::directory_iterator(netsaves)) {
            if (entry.path().filename() != EMAIL_TEMP_FILE) {
                files[entry.path().filename().string()] = slurp(entry.path());
            }
        }
        return files;
    };
    const auto lay_out = [&](const Folder& files) {
        std::filesystem::remove_all(netsaves);
        std::filesystem::create_directories(netsaves);
        for (const auto& [name, bytes] : files) {
            spit(netsaves / name, bytes);
        }
        spit(netsaves / EMAIL_TEMP_FILE, mine);
    };
    spit(netsaves / "duel.pbm", opponents);
    const Folder before = read_folder();
    const auto end_turn = [] { return finish_email_turn(); };
    lay_out(before);
    const int steps = run_save_killed_at(0, end_turn);
    ASSERT_GT(steps, 0);
    const Folder after = read_folder();
    ASSERT_EQ(after.at("duel.pbm"), mine);
    ASSERT_NE(after.at("duel.udt"), before.at("duel.udt"));
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(steps));
        lay_out(before);
        ASSERT_EQ(run_save_killed_at(step, end_turn), -1);
        close_nowait_message();
        ASSERT_EQ(open_email_file_for_reading("duel.pbm", &error), 0) << error;
        close_email_file();
        const Folder now = read_folder();
        EXPECT_TRUE(now == before || now == after)
            << "duel.pbm is " << (now.at("duel.pbm") == mine ? "this turn's" : "the opponent's") << ", duel.udt "
            << (now.at("duel.udt") == after.at("duel.udt") ? "new" : "old");
    }
}

}  // namespace
