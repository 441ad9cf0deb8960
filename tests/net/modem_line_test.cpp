// Two ends of the serial link in one test, joined by a pair of pseudo-terminals
// with two fake modems between them: the modems set up, one dialling and one
// answering; game messages both ways in their order, a byte lost on the line
// and the packet sent again; chat text both ways; a saved game sent whole;
// the answers to questions through the link kind's queue; and a line gone
// quiet or a cable pulled ends the link on both ends with its reason.
#include "net/modem_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_support.h"
#include "net/fake_modem.h"
#include "net/link_hooks.h"
#include "net/modem_chat.h"
#include "net/modem_packet.h"
#include "net/modem_replies.h"
#include "platform/system_box.h"
#include "rules/control_messages.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"

namespace {

using Clock = std::chrono::steady_clock;

ModemLinkTimes test_times()
{
    ModemLinkTimes t;
    t.reply_ms = 300;
    t.quiet_ms = 1500;
    t.keep_alive_ms = 200;
    t.partial_ms = 100;
    t.connect_ms = 5000;
    t.hang_up_wait_ms = 0;
    return t;
}

SerialPort open_port(const std::string& path)
{
    SerialPort port;
    std::string error;
    EXPECT_TRUE(open_serial_port(path.c_str(), 9600, &port, &error)) << error;
    return port;
}

// Both ends up: the modems set up, the call made and answered, the versions checked.
struct TwoEnds {
    explicit TwoEnds(bool modems) : line(modems)
    {
        EXPECT_TRUE(line.ready());
        SerialPort answering = open_port(line.port(0));
        SerialPort dialling = open_port(line.port(1));
        if (modems) {
            ModemConfig config = default_modem_config();
            (void)std::snprintf(config.number, sizeof config.number, "%s", "555-0134");
            auto answered = std::async(std::launch::async, [&] {
                const int rc = initialise_modem(answering, config, 2000);
                return rc != 0 ? rc : answer_modem(answering, 5000);
            });
            EXPECT_EQ(initialise_modem(dialling, config, 2000), 0);
            EXPECT_EQ(dial_modem(dialling, config, 5000), 0);
            EXPECT_EQ(answered.get(), 0);
        }
        ends[0] = std::make_unique<ModemLink>(answering, test_times(), 0);
        ends[1] = std::make_unique<ModemLink>(dialling, test_times(), 0);
        auto other = std::async(std::launch::async, [&] { return ends[1]->wait_for_other_machine(); });
        EXPECT_EQ(ends[0]->wait_for_other_machine(), 0);
        EXPECT_EQ(other.get(), 0);
    }
    FakeModemLine line;
    std::unique_ptr<ModemLink> ends[2];
};

GameMessage numbered(char letter, int n, int from)
{
    GameMessage m{};
    m.set_type(letter);
    m.set_int(12, n);
    for (int i = 16; i < GAME_MESSAGE_SIZE; ++i) {
        m.bytes[i] = static_cast<std::uint8_t>(n * 31 + i + from);
    }
    return m;
}

// The next event of the kind, other kinds skipped (keep-alives bring none).
bool next_event(ModemLink& link, int kind, ModemEvent* out, int ms = 5000)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (link.take_event(out)) {
            if (out->kind == kind) {
                return true;
            }

            continue;
        }
        link.wait_for_event(20);
    }
    return false;
}

TEST(ModemLine, TheModemsCallAndAnswerAndMessagesGoBothWaysInTheirOrder)
{
    TwoEnds two(true);
    // The modems heard their initialisation string and the dial with the number.
    EXPECT_EQ(two.line.commands(1), (std::vector<std::string>{"AT&FZEV1T", "ATDT555-0134"}));
    EXPECT_EQ(two.line.commands(0), (std::vector<std::string>{"AT&FZEV1T", "ATA"}));

    const char letters[] = {'M', 'A', 'T', 'K', 'G', 'F'};
    constexpr int kEach = 12;
    for (int n = 0; n < kEach; ++n) {
        ASSERT_EQ(two.ends[0]->send_message(numbered(letters[n % 6], n, 0)), 0);
        ASSERT_EQ(two.ends[1]->send_message(numbered(letters[(n + 3) % 6], n, 1)), 0);
    }
    for (int end = 0; end < 2; ++end) {
        for (int n = 0; n < kEach; ++n) {
            ModemEvent e;
            ASSERT_TRUE(next_event(*two.ends[end], MODEM_EVENT_MESSAGE, &e)) << "end " << end << " message " << n;
            const GameMessage sent = numbered(letters[(n + (end == 0 ? 3 : 0)) % 6], n, 1 - end);
            EXPECT_EQ(std::memcmp(e.message.bytes, sent.bytes, GAME_MESSAGE_SIZE), 0) << end << " " << n;
        }
    }
    EXPECT_EQ(two.ends[0]->refused_packets(), 0);
    EXPECT_EQ(two.ends[1]->refused_packets(), 0);
}

TEST(ModemLine, APacketThatLostAByteIsAnsweredBadAndSentAgain)
{
    TwoEnds two(false);
    // The tenth byte from the dialling end goes missing: a packet of the message.
    two.line.drop_byte_after(1, 10);
    ASSERT_EQ(two.ends[1]->send_message(numbered('M', 7, 1)), 0);
    ModemEvent e;
    ASSERT_TRUE(next_event(*two.ends[0], MODEM_EVENT_MESSAGE, &e));
    EXPECT_EQ(std::memcmp(e.message.bytes, numbered('M', 7, 1).bytes, GAME_MESSAGE_SIZE), 0);
    // The damaged one was refused once and the message came whole, once.
    EXPECT_GE(two.ends[0]->refused_packets(), 1);
    EXPECT_FALSE(next_event(*two.ends[0], MODEM_EVENT_MESSAGE, &e, 600));
}

TEST(ModemLine, ChatTextGoesBothWaysInPiecesAtTheirPositions)
{
    TwoEnds two(false);
    const std::string long_text(85, 'x');
    ASSERT_EQ(two.ends[0]->send_chat_start(), 0);
    ModemEvent e;
    ASSERT_TRUE(next_event(*two.ends[1], MODEM_EVENT_CHAT_START, &e));
    ASSERT_EQ(two.ends[0]->send_chat_text("Hold the ridge until dark, then fall back on the mill."), 0);
    ASSERT_EQ(two.ends[1]->send_chat_text((long_text + "and more than fits").c_str()), 0);
    // 54 characters: three pieces of 18.
    std::string at_1;
    for (int piece = 0; piece < 3; ++piece) {
        ASSERT_TRUE(next_event(*two.ends[1], MODEM_EVENT_CHAT_PIECE, &e)) << piece;
        EXPECT_EQ(e.position, piece * MODEM_CHAT_PIECE);
        at_1 += e.text;
    }
    EXPECT_EQ(at_1, "Hold the ridge until dark, then fall back on the mill.");
    std::string at_0;
    for (int piece = 0; piece < 5; ++piece) {
        ASSERT_TRUE(next_event(*two.ends[0], MODEM_EVENT_CHAT_PIECE, &e)) << piece;
        at_0 += e.text;
    }
    EXPECT_EQ(at_0, long_text);
    ASSERT_EQ(two.ends[1]->send_chat_end(), 0);
    ASSERT_TRUE(next_event(*two.ends[0], MODEM_EVENT_CHAT_END, &e));
}

TEST(ModemLine, ALineGoneQuietOrACablePulledEndsTheLinkOnBothEnds)
{
    for (const bool pulled : {false, true}) {
        TwoEnds two(pulled);
        // Idle long enough for keep-alives: the line stays up while they are answered.
        ModemEvent e;
        EXPECT_FALSE(next_event(*two.ends[0], MODEM_EVENT_ENDED, &e, 600));
        EXPECT_EQ(two.ends[0]->up(), 1);
        if (pulled) {
            two.line.cut();
        } else {
            two.line.go_quiet();
        }
        for (int end = 0; end < 2; ++end) {
            ASSERT_TRUE(next_event(*two.ends[end], MODEM_EVENT_ENDED, &e, 5000)) << pulled << " " << end;
            EXPECT_EQ(e.code, MODEM_ERROR_CONNECTION_LOST) << e.text;
            EXPECT_EQ(two.ends[end]->up(), 0);
            EXPECT_EQ(two.ends[end]->send_message(numbered('M', 1, 0)), -1);
        }
    }
}

TEST(ModemLine, TheGoodbyeOfOneEndEndsTheOther)
{
    TwoEnds two(false);
    SerialPort port = two.ends[1]->finish();
    close_serial_port(port);
    ModemEvent e;
    ASSERT_TRUE(next_event(*two.ends[0], MODEM_EVENT_ENDED, &e));
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.text, "Please wait -- Disconnecting");
}

TEST(ModemLine, AModemThatGivesNoConnectIsANoReplyAndABadNumberIsRefusedBeforeDialling)
{
    FakeModemLine line(true);
    ASSERT_TRUE(line.ready());
    SerialPort port = open_port(line.port(1));
    ModemConfig config = default_modem_config();
    (void)std::snprintf(config.number, sizeof config.number, "%s", "555\rATH");
    EXPECT_EQ(dial_modem(port, config, 500), MODEM_ERROR_BAD_NUMBER);
    config.number[0] = '\0';
    EXPECT_EQ(dial_modem(port, config, 500), MODEM_ERROR_BAD_NUMBER);
    // No one answers the call.
    (void)std::snprintf(config.number, sizeof config.number, "%s", "5550134");
    EXPECT_EQ(dial_modem(port, config, 700), MODEM_ERROR_NO_REPLY);
    (void)std::snprintf(config.init, sizeof config.init, "%s", "Z");
    EXPECT_EQ(initialise_modem(port, config, 500), MODEM_ERROR_INIT_PARAMETERS);
    EXPECT_EQ(line.commands(1), (std::vector<std::string>{"ATDT5550134"}));
    close_serial_port(port);
    SerialPort nothing;
    std::string error;
    EXPECT_FALSE(open_serial_port("/nonexistent/ttyS9", 9600, &nothing, &error));
    EXPECT_NE(error.find("/nonexistent/ttyS9"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST(ModemLine, ASavedGameSentOverTheLineIsWrittenWholeIntoTheSavedGameFolder)
{
    TwoEnds two(false);
    std::vector<std::uint8_t> bytes(2345);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    EXPECT_EQ(two.ends[0]->send_file(SAVED_GAME_PACKET, "..\\x.sav", bytes), -1);
    EXPECT_EQ(two.ends[0]->send_file(SAVED_GAME_PACKET, "a/b.sav", bytes), -1);
    ASSERT_EQ(two.ends[0]->send_file(SAVED_GAME_PACKET, "modm0001.sav", bytes), 0);
    ModemEvent e;
    ASSERT_TRUE(next_event(*two.ends[1], MODEM_EVENT_FILE, &e));
    EXPECT_EQ(e.file_kind, SAVED_GAME_PACKET);
    EXPECT_EQ(e.text, "modm0001.sav");
    EXPECT_EQ(e.file, bytes);

    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "modem_file_store";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "savegame");
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", root.c_str());
    std::string error;
    ASSERT_EQ(store_received_file(e.file_kind, e.text.c_str(), e.file, &error), 0) << error;
    EXPECT_EQ(std::filesystem::file_size(root / "savegame" / "modm0001.sav"), bytes.size());
    // A name that leaves the folder is refused and writes nothing.
    EXPECT_EQ(store_received_file(SAVED_GAME_PACKET, "..\\evil.sav", bytes, &error), -1);
    EXPECT_FALSE(std::filesystem::exists(root / "evil.sav"));
    // A folder that cannot be written keeps what was there and leaves no temporary.
    std::filesystem::remove_all(root / "savegame");
    {
        std::ofstream blocked(root / "savegame");
        blocked << "x";
    }
    EXPECT_EQ(store_received_file(SAVED_GAME_PACKET, "modm0002.sav", bytes, &error), -1);
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(root / "savegame"), 1u);
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// The other machine's answers over the line of the link kind: as a sender's
// layer makes them.
GameMessage answer_message(int question, int answer)
{
    GameMessage m = make_question_answer_message(question, answer);
    m.bytes[2] = GAME_MESSAGE_MARK;
    m.set_wire_size(get_message_wire_size('G'));
    return m;
}

// This machine on the link kind over a cable, the other machine a bare end of
// the line: the answers it sends wait four at a time in the queue, a fifth
// held on the link until a slot frees, and each question takes its own in
// order; an answer to another question than the one asked ends the game.
TEST(ModemLine, TheOtherMachinesAnswersWaitFourAtATimeAndAreTakenInOrder)
{
    FakeModemLine line(false);
    ASSERT_TRUE(line.ready());
    install_link_hooks();
    ModemLink other(open_port(line.port(1)), test_times(), 0);
    ModemConfig config = default_modem_config();
    config.dial_mode = DIAL_DIRECT_CABLE;
    (void)std::snprintf(config.device, sizeof config.device, "%s", line.port(0).c_str());
    gModemConfig = config;
    set_modem_link_times(test_times());
    ASSERT_EQ(join_modem_game(), 0);
    EXPECT_EQ(gSessionType, SESSION_SERIAL);
    EXPECT_EQ(gNumMachines, 2);
    EXPECT_EQ(link_hooks.answer_exchange_kind(), 1);
    ASSERT_EQ(other.wait_for_other_machine(), 0);

    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(other.send_message(answer_message(300 + i, 10 + i)), 0);
    }
    // All five over the line, then one pull: four queued, the fifth held.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pull_incoming_messages();
    EXPECT_EQ(num_message_replies_waiting, MAX_NUM_OF_WAITING_REPLIES);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(link_hooks.get_modem_message_box_choice(300 + i, -1, 0), 10 + i) << i;
    }
    EXPECT_EQ(num_message_replies_waiting, 0);

    // The other machine answers question 77 where this one asks 76.
    ASSERT_EQ(other.send_message(answer_message(77, 1)), 0);
    clear_system_box_script();
    (void)link_hooks.get_modem_message_box_choice(76, -1, 0);
    EXPECT_EQ(gSessionType, SESSION_NONE);
    EXPECT_EQ(gNumMachines, 1);
    EXPECT_EQ(modem_line_open(), 0);
    // The other end hears the goodbye.
    ModemEvent e;
    ASSERT_TRUE(next_event(other, MODEM_EVENT_ENDED, &e));
    EXPECT_EQ(e.code, 0);
}

}  // namespace
