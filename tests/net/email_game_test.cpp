// The demo battle played by e-mail between two game folders: each machine
// plays its side's part, ends it, saves and hands its file on; the other
// machine loads its own save (or starts the battle, the first time), reads
// the file and replays the turn, ending in the very state the sender saved,
// at the same place of the game's orders, before any order of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_support.h"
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
// The longest demo battle, Fenwick Church, has three days of nine turns.
constexpr int kMaxParts = 60;

// The state the sender saved, taken when it hands its file on.
std::uint64_t g_handed_digest = 0;
std::vector<std::uint64_t> g_handed_blocks;
int g_handed_place = 0;
int g_handed = 0;

// Where the replay of a received file ended: the state in which this machine
// carried out its own first order (its side's automatic rallies at the start
// of its part are sent from here, into its own file), and the order's place.
struct ReplayEnd {
    bool own_order = false;
    std::uint64_t digest = 0;
    int place = 0;
    std::string differences;  // from the state handed on
};
ReplayEnd g_replay_end;
void (*g_note_turn_start)() = nullptr;

void take_replay_end()
{
    g_replay_end.digest = game_state_digest();
    g_replay_end.place = gMessageSequence;
    g_replay_end.differences = game_state_differences(g_handed_blocks);
}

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
        g_replay_end = ReplayEnd{};
        g_note_turn_start = link_hooks.own_battle_order_carrying_out;
        link_hooks.own_battle_order_carrying_out = [] {
            if (!g_replay_end.own_order) {
                g_replay_end.own_order = true;
                take_replay_end();
            }
            g_note_turn_start();
        };
        link_hooks.email_turn_handed_over = [] {
            g_handed_digest = game_state_digest();
            g_handed_blocks = game_state_block_digests();
            g_handed_place = gMessageSequence;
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
        load_demo(battle_);
        ready_loaded_battle_for_play();
    }

    // The side's orders from this machine, then the end of its part. The
    // checks of each order run for real, as the player's do: what they send
    // (the other side's answers) goes into the file with the orders.
    void play_part_here()
    {
        ASSERT_EQ(AutoPlay, 0) << "the side to move is played here";
        const int side = CurrentPlayer;
        for (int unit = 0; unit < gNumUnits; ++unit) {
            for (int k = 0; k < kOrdersPerUnit; ++k) {
                GameMessage order{};
                if (!next_order(unit, &order)) {
                    break;
                }
                melees_ += order.type() == 'A' && decode_payload<CombatPayload>(order).kind >= ATTACK_MELEE ? 1 : 0;
                send_game_message(order);
                process_game_messages();
            }
        }
        ASSERT_EQ(send_end_of_turn(side, SUPPLY_FULL), 1);
        process_game_messages();
        EXPECT_EQ(gRefusedOrders, 0) << "the rules refused none of this player's orders";
    }

    // The records of a file of machine m's netsaves folder, and a file of records.
    std::vector<GameMessage> records_in(int m, const char* name)
    {
        EmailRecordReader reader(slurp(dirs_[m] / "netsaves" / name));
        std::vector<GameMessage> records;
        GameMessage r{};
        while (reader.next(r, nullptr) == EmailRecordReader::Record) {
            records.push_back(r);
        }
        return records;
    }
    void write_records(int m, const char* name, const std::vector<GameMessage>& records)
    {
        std::string text;
        for (const GameMessage& r : records) {
            text += encode_email_record(r);
        }
        spit(dirs_[m] / "netsaves" / name, text);
    }

    void hand_file_to(int m)
    {
        std::filesystem::copy_file(dirs_[1 - m] / "netsaves" / "duel.pbm", dirs_[m] / "netsaves" / "duel.pbm",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::filesystem::path dirs_[2];
    const char* battle_ = "ashford.nsc";
    int melees_ = 0;  // melee and charge orders given
};

// A demo battle played whole by e-mail; Ashford also with the first cavalry
// regiment of each side carrying sabres, as in the other demo battles, so
// that its horse closes in melees and charges.
struct EmailBattle {
    const char* name;
    const char* index;
    bool sabres;  // given to Ashford's cavalry here
    bool melees;  // the players' orders close in melee
};

void PrintTo(const EmailBattle& battle, std::ostream* out)
{
    *out << battle.name;
}

class EmailWholeBattle : public EmailDemoBattle, public testing::WithParamInterface<EmailBattle> {
protected:
    void SetUp() override
    {
        EmailDemoBattle::SetUp();
        battle_ = GetParam().index;
        if (GetParam().sabres) {
            give_ashfords_first_cavalry_sabres();
        }
    }

    // A scratch copy of Ashford in each machine's scenario folder, the 2nd
    // Sable and the 3rd Ostend Cavalry with their side's sabres in place of
    // carbines, in the organisations and the units alike.
    void give_ashfords_first_cavalry_sabres()
    {
        copy_demo_as("sabres");
        const struct {
            const char* row;  // the row's start up to its weapon
            const char* carbine;
            const char* sabre;
        } regiments[] = {{"5146\t2nd Sable Cavalry\t2nd Sable Cavalry\t3\t", "313\t", "311\t"},
                         {"5346\t3rd Ostend Cavalry\t3rd Ostend Cavalry\t3\t", "302\t", "301\t"}};
        for (const char* ext : {".org", ".udt"}) {
            edit(FOLDER_SCENARIO, std::string("sabres") + ext, [&](std::string text) {
                for (const auto& r : regiments) {
                    const std::size_t at = text.find(std::string(r.row) + r.carbine);
                    EXPECT_NE(at, std::string::npos) << r.row << " in " << ext;
                    if (at != std::string::npos) {
                        text.replace(at + std::strlen(r.row), std::strlen(r.carbine), r.sabre);
                    }
                }
                return text;
            });
        }
        for (int m = 0; m < 2; ++m) {
            std::filesystem::copy(folder(FOLDER_SCENARIO), dirs_[m] / folder(FOLDER_SCENARIO).filename());
        }
        battle_ = "sabres.nsc";
    }
};

TEST_P(EmailWholeBattle, TwoGameFoldersPlayTheBattleToItsEndThroughFilesHandedBetweenThem)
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
        const int sent_place = g_handed_place;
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
        if (!g_replay_end.own_order) {
            take_replay_end();
        }
        ASSERT_EQ(g_replay_end.place, sent_place) << "part " << part << ": the orders carried out at both machines";
        ASSERT_EQ(g_replay_end.digest, sent)
            << "part " << part << " replayed at machine " << machine << ": " << g_replay_end.differences;
        EXPECT_EQ(g_handed, 0) << "the replayed end of turn saves nothing";
        EXPECT_EQ(gDroppedIncomingMessages, 0);
        EXPECT_EQ(gRefusedOrders, 0);
        EXPECT_EQ(gEmailFileMode, EMAIL_WRITING);
        ++turns_handed;
        if (ended) {
            EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
            break;
        }
    }
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT) << "the battle ended";
    EXPECT_GT(turns_handed, 4);
    if (GetParam().melees) {
        EXPECT_GT(melees_, 0) << "the horse closed with its sabres";
    }
}

INSTANTIATE_TEST_SUITE_P(DemoBattles, EmailWholeBattle,
                         testing::Values(EmailBattle{"Ashford", "ashford.nsc", false, false},
                                         EmailBattle{"AshfordWithSabres", "ashford.nsc", true, true},
                                         EmailBattle{"Eldenmill", "eldenmill.nsc", false, true},
                                         EmailBattle{"Fenwick", "fenwick.nsc", false, true},
                                         EmailBattle{"Harrowgap", "harrowgap.nsc", false, true},
                                         EmailBattle{"Wrenford", "wrenford.nsc", false, true}),
                         [](const testing::TestParamInfo<EmailBattle>& info) { return info.param.name; });

// A received file carries what ties it to its game: played again after the
// receiver played its part, from another state, of another battle, or with
// more records than a turn holds, it is refused before anything of its turn
// is carried out, the game here as its save left it, the player told why.
TEST_F(EmailDemoBattle, AFileThatDoesNotFitTheGameHereIsRefusedWithNothingOfItCarriedOut)
{
    // Machine 0 starts the battle and plays side 0's first part: file 1.
    become(0);
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    start_new_battle();
    play_part_here();
    ASSERT_EQ(g_handed, 1);
    const std::vector<GameMessage> first_file = records_in(0, "duel.pbm");
    EmailTie tie{};
    ASSERT_TRUE(read_email_tie_record(first_file.back(), &tie)) << "the tie is the file's last record";
    EXPECT_EQ(tie.turn, 1);
    EXPECT_EQ(tie.part, 0);
    EXPECT_STREQ(tie.scenario, "ashford");

    // Machine 1 replays it and plays side 1's part: file 2, and its own save.
    hand_file_to(1);
    become(1);
    ASSERT_EQ(join_network_game(SESSION_EMAIL), 0);
    std::string error;
    ASSERT_EQ(open_email_file_for_reading("duel.pbm", &error), 0) << error;
    start_new_battle();
    gEmailReadPaused = 0;
    g_handed = 0;
    process_game_messages();
    ASSERT_EQ(gEmailFileMode, EMAIL_WRITING) << "file 1 fits the new battle";
    play_part_here();
    ASSERT_EQ(g_handed, 1);
    std::vector<GameMessage> second_file = records_in(1, "duel.pbm");

    // Another battle's first file, from a machine that starts Eldenmill as "other".
    become(0);
    set_email_name_chooser([](char* name, int size) {
        (void)std::snprintf(name, static_cast<std::size_t>(size), "other");
        return 1;
    });
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    load_demo("eldenmill.nsc");
    ready_loaded_battle_for_play();
    play_part_here();
    const std::vector<GameMessage> other_battle = records_in(0, "other.pbm");

    std::vector<GameMessage> other_state = second_file;
    other_state.back().set_int(40, other_state.back().get_int(40) ^ 1);
    std::vector<GameMessage> too_long = second_file;
    GameMessage chat = make_chat_message("gg");
    chat.bytes[2] = GAME_MESSAGE_MARK;
    too_long.insert(too_long.begin(), std::size_t{2} * email_records_per_part(0), chat);

    const struct {
        const char* what;
        int machine;  // that gets it, with its own save
        std::vector<GameMessage> file;
        const char* fault;
    } cases[] = {
        {"file 1 again, after machine 1 played its part", 1, first_file, "continues turn 1, part 1"},
        {"file 2 played from another state", 0, other_state, "another state of turn 1, part 2"},
        {"file 2 with more records than a turn holds", 0, too_long, "more than the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        become(c.machine);
        write_records(c.machine, "duel.pbm", c.file);
        ASSERT_EQ(join_network_game(SESSION_EMAIL), 0);
        ASSERT_EQ(open_email_file_for_reading("duel.pbm", &error), 0) << error;
        ASSERT_EQ(gEmailNewGame, 0);
        ASSERT_EQ(load_game_files(gEmailSaveName, &error), LOAD_GAME_DONE) << error;
        const std::uint64_t loaded = game_state_digest();
        g_asked.clear();
        gEmailReadPaused = 0;
        process_game_messages();
        EXPECT_EQ(game_state_digest(), loaded) << "nothing of the file was carried out";
        EXPECT_TRUE(game_message_queue_empty());
        EXPECT_EQ(gEmailFileMode, EMAIL_CLOSED);
        ASSERT_FALSE(g_asked.empty());
        EXPECT_EQ(g_asked.back().text.rfind("Invalid email file\n", 0), 0u) << g_asked.back().text;
        EXPECT_NE(g_asked.back().text.find("duel.pbm: "), std::string::npos) << g_asked.back().text;
        EXPECT_NE(g_asked.back().text.find(c.fault), std::string::npos) << g_asked.back().text;
    }

    // Eldenmill's file given to Ashford's new game: of another battle.
    become(1);
    std::filesystem::remove(dirs_[1] / "netsaves" / "duel.sav");
    write_records(1, "duel.pbm", other_battle);
    ASSERT_EQ(join_network_game(SESSION_EMAIL), 0);
    ASSERT_EQ(open_email_file_for_reading("duel.pbm", &error), 0) << error;
    ASSERT_EQ(gEmailNewGame, 1);
    start_new_battle();
    const std::uint64_t started = game_state_digest();
    gEmailReadPaused = 0;
    g_asked.clear();
    process_game_messages();
    EXPECT_EQ(game_state_digest(), started);
    EXPECT_EQ(gEmailFileMode, EMAIL_CLOSED);
    ASSERT_FALSE(g_asked.empty());
    EXPECT_NE(g_asked.back().text.find("of another battle (\"eldenmill\")"), std::string::npos)
        << g_asked.back().text;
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
    const auto chat_record = [](const char* text) {
        GameMessage chat = make_chat_message(text);
        chat.bytes[2] = GAME_MESSAGE_MARK;  // as the layer sends it
        return encode_email_record(chat);
    };
    const std::string opponents = chat_record("the opponent's turn");
    const std::string mine = chat_record("this machine's turn");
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
