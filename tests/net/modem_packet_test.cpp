// The serial link's packets on their own: every type built and validated
// back, each check of a damaged packet in its order, the receiver that parts
// the line into replies and packets, the game message in pieces and back,
// the two logs' formats and switches, and the queue of four answers.
#include "net/modem_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "net/modem_log.h"
#include "net/modem_replies.h"
#include "rules/control_messages.h"

namespace {

// Copies up to the first zero without taking the terminator, so data holding a zero byte has to be
// given as an initializer list instead, as the file name cut by a zero is further down.
std::vector<std::uint8_t> bytes_of(const char* text)
{
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

// The data must be 1 to DATA_LEN bytes and the type one that build_packet accepts. A refusal is
// reported with EXPECT_TRUE, because an ASSERT macro cannot be used in a function that returns a
// value, so the caller then still gets a packet back.
ModemPacket packet_of(int type, int sequence, const std::vector<std::uint8_t>& data)
{
    ModemPacket p{};
    EXPECT_TRUE(build_packet(type, sequence, data.data(), static_cast<int>(data.size()), &p));
    return p;
}

TEST(ModemPackets, EveryTypeAPacketMayCarryIsBuiltAndValidatedBack)
{
    std::uint8_t data[DATA_LEN];
    for (int i = 0; i < DATA_LEN; ++i) {
        // 0x31 is odd, so the twenty values all differ: 7, 56, 105 and so on, up to 938, which is
        // stored as 170. A byte copied to the wrong place therefore shows in the memcmp below.
        data[i] = static_cast<std::uint8_t>(0x31 * i + 7);
    }
    int carried = 0;
    // The range goes beyond the named numbers at both ends: 0 must be refused whether or not it
    // has a name, and 61 to 64 lie past the last type.
    for (int type = 0; type <= 64; ++type) {
        // The expectation is taken from the name table, so validate_packet_type and build_packet
        // are both held to the same list of types. A type that gains a name also changes the total
        // counted at the end.
        const bool named = modem_packet_name(type) != nullptr;
        const bool may = named && type >= 1 && type != EMPTY_PACKET;
        EXPECT_EQ(validate_packet_type(type), may ? 1 : 0) << type;
        // The shortest, a middling and the full length. The short ones leave room after the data
        // for the fill check below.
        for (const int count : {1, 7, DATA_LEN}) {
            ModemPacket p{};
            // The sequence starts above 255 on purpose, to show that only its low byte is kept:
            // type 1 is sent with 301 and reads back as 45.
            ASSERT_EQ(build_packet(type, 300 + type, data, count, &p), may) << type;
            if (!may) {
                continue;
            }
            ++carried;
            // Starts at -1 so that the 0 expected below must have been written by validate_packet
            // on success.
            int failure = -1;
            EXPECT_EQ(validate_packet(p, &failure), 1) << type << " " << count;
            EXPECT_EQ(failure, 0);
            EXPECT_EQ(p.bytes[0], 0xFA);
            EXPECT_EQ(p.bytes[1], 0xFB);
            EXPECT_EQ(p.bytes[2], 1);
            EXPECT_EQ(p.length(), count);
            EXPECT_EQ(p.type(), type);
            EXPECT_EQ(p.sequence(), (300 + type) % 256);
            EXPECT_EQ(p.bytes[27], 0xFC);
            EXPECT_EQ(std::memcmp(p.data(), data, static_cast<std::size_t>(count)), 0);
            // Unused data bytes must hold PACKET_FILL, right up to the end mark. With a count of 1
            // the check begins at the second data byte.
            for (int i = PACKET_START + count; i < SIG_END_START; ++i) {
                EXPECT_EQ(p.bytes[i], PACKET_FILL) << "byte " << i << " of type " << type;
            }
        }
    }
    // 60 numbers less the unnamed 38-40 and 47-54 and EMPTY_PACKET, three lengths each.
    EXPECT_EQ(carried, (60 - 3 - 8 - 1) * 3);
    // The spelling is part of the name as the table returns it, so correcting it here alone would
    // break the comparison.
    EXPECT_STREQ(modem_packet_name(SCENARIO_EXISTANCE_CHECK_PACKET), "SCENARIO_EXISTANCE_CHECK_PACKET");
    EXPECT_EQ(modem_packet_name(38), nullptr);
    EXPECT_EQ(modem_packet_name(61), nullptr);
}

// Both limits are tried from outside, 0 and DATA_LEN + 1, and then a full packet is damaged in its
// last data byte. A check byte computed over one byte too few would let that damage through.
TEST(ModemPackets, TheSenderAndTheReceiverAgreeOnTheDataLength)
{
    std::uint8_t data[DATA_LEN + 1] = {};
    ModemPacket p{};
    EXPECT_FALSE(build_packet(CHAT_PACKET, 1, data, 0, &p));
    EXPECT_FALSE(build_packet(CHAT_PACKET, 1, data, DATA_LEN + 1, &p));
    // Twenty bytes go out and are taken, the check byte covering the last of them.
    for (int i = 0; i < DATA_LEN; ++i) {
        data[i] = static_cast<std::uint8_t>(i + 1);
    }
    ASSERT_TRUE(build_packet(COMBAT_DATA_1_PACKET, 1, data, DATA_LEN, &p));
    EXPECT_EQ(validate_packet(p, nullptr), 1);
    // Byte 19 of the data holds 20, and flipping this bit makes it 84. Length, type and marks stay
    // as they were, so only the check byte can reveal the change, which is failure 7.
    p.bytes[PACKET_START + DATA_LEN - 1] ^= 0x40;
    int failure = 0;
    EXPECT_EQ(validate_packet(p, &failure), 0);
    EXPECT_EQ(failure, 7);
}

TEST(ModemPackets, EachCheckFailsInItsOrderAndTheFirstFaultIsTheOneNamed)
{
    // One kind of damage done to a good packet, with the number validate_packet must give for it.
    struct Case {
        const char* fault;
        std::function<void(ModemPacket&)> damage;
        int failure;
    };
    // The failure numbers follow the order of the checks: header byte 1, length 2 and 3, type 4,
    // start marks 5, end mark 6, check byte 7. Reordering the checks in validate_packet changes
    // which number a packet with several faults gets.
    const std::vector<Case> cases = {
        {"header byte", [](ModemPacket& p) { p.bytes[2] = 2; }, 1},
        {"no data", [](ModemPacket& p) { p.bytes[3] = 0; }, 2},
        {"longer than the data", [](ModemPacket& p) { p.bytes[3] = DATA_LEN + 1; }, 3},
        {"type without a name", [](ModemPacket& p) { p.bytes[4] = 39; }, 4},
        {"type no packet carries", [](ModemPacket& p) { p.bytes[4] = EMPTY_PACKET; }, 4},
        {"type past the last", [](ModemPacket& p) { p.bytes[4] = 61; }, 4},
        {"first start mark", [](ModemPacket& p) { p.bytes[0] = 0xFB; }, 5},
        {"second start mark", [](ModemPacket& p) { p.bytes[1] = 0x00; }, 5},
        {"end mark", [](ModemPacket& p) { p.bytes[27] = 0x04; }, 6},
        {"check byte", [](ModemPacket& p) { p.bytes[5] ^= 1; }, 7},
        {"data byte", [](ModemPacket& p) { p.bytes[PACKET_START] ^= 0x80; }, 7},
        // Two faults: the earlier check speaks.
        {"header and end mark",
         [](ModemPacket& p) {
             // On their own these faults would give 1 and 6, and 1 is expected.
             p.bytes[2] = 0;
             p.bytes[27] = 0;
         },
         1},
        {"type and check byte",
         [](ModemPacket& p) {
             // On their own these faults would give 4 and 7, and 4 is expected.
             p.bytes[4] = 0;
             p.bytes[5] ^= 1;
         },
         4},
    };
    for (const Case& c : cases) {
        // A new packet is built for each case, so damage from one row cannot carry over into the
        // next.
        ModemPacket p = packet_of(REST_PACKET, 9, bytes_of("abcdef"));
        c.damage(p);
        int failure = 0;
        EXPECT_EQ(validate_packet(p, &failure), 0) << c.fault;
        EXPECT_EQ(failure, c.failure) << c.fault;
        // The text carries the same number, so failure 4 reads "NOT OK At #4".
        EXPECT_EQ(std::string(packet_failure_text(failure)), "NOT OK At #" + std::to_string(c.failure)) << c.fault;
    }
}

TEST(ModemPackets, PutPacketTextTakesOneToTwentyCharactersAndNoMore)
{
    struct Case {
        const char* text;
        // The limit is itself checked and must lie between 1 and DATA_LEN. That is why "abc" is
        // refused with a limit of 21, though the text alone would fit.
        int max_bytes;
        bool taken;
    };
    const Case cases[] = {
        {"Test1.01", DATA_LEN, true},
        {"x", 1, true},
        {"12345678901234567890", DATA_LEN, true},
        {"123456789012345678901", DATA_LEN, false},
        {"", DATA_LEN, false},
        {"abc", 2, false},
        {"abc", 0, false},
        {"abc", DATA_LEN + 1, false},
    };
    for (const Case& c : cases) {
        // The packet already holds "old", so a refused text can be shown to leave the packet's
        // earlier contents in place.
        ModemPacket p = packet_of(CONNECTION_CHECK_PACKET, 1, bytes_of("old"));
        const ModemPacket before = p;
        EXPECT_EQ(put_packet_text(&p, c.text, c.max_bytes), c.taken) << c.text << " " << c.max_bytes;
        if (!c.taken) {
            // A refusal must change nothing at all, so the whole packet is compared and not just
            // its data.
            EXPECT_EQ(std::memcmp(p.bytes, before.bytes, PACKET_LEN), 0) << c.text;
            continue;
        }
        // The new text may differ in length and content from "old", so the length and check byte
        // must have been renewed with it for this to pass.
        EXPECT_EQ(validate_packet(p, nullptr), 1) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data()), static_cast<std::size_t>(p.length())), c.text);
    }
}

TEST(ModemReceiver, PartsTheLineIntoRepliesPacketsAndNoise)
{
    // The hex escape ends before the h, which is no hex digit, so the data is a byte of 1 followed
    // by "hello", six bytes in all.
    const ModemPacket a = packet_of(CHAT_PACKET, 4, bytes_of("\x01hello"));
    ModemPacket damaged = packet_of(DIG_IN_PACKET, 5, bytes_of("xyz"));
    // Only the end mark is spoiled, which is why the receiver must report failure 6 for this
    // packet.
    damaged.bytes[27] = 0x11;
    // Two replies, each with a stray byte before it. The stray bytes must come out as noise
    // without disturbing the reply that follows.
    std::vector<std::uint8_t> line = {0x00, GOOD_REPLY, 0x41, BAD_REPLY};
    line.insert(line.end(), a.bytes, a.bytes + PACKET_LEN);
    line.push_back(GOOD_REPLY);
    line.insert(line.end(), damaged.bytes, damaged.bytes + PACKET_LEN);
    // Reply bytes inside a packet are its data, not replies.
    const ModemPacket b = packet_of(REST_PACKET, 6, {GOOD_REPLY, BAD_REPLY, PACKET_MARK_0});
    // This packet's data also holds PACKET_MARK_0, so a start mark met in the middle of a packet
    // must not begin a new one.
    line.insert(line.end(), b.bytes, b.bytes + PACKET_LEN);

    PacketReceiver rx;
    std::vector<int> events;
    std::vector<ModemPacket> packets;
    int last_failure = 0;
    // The line is fed one byte at a time, as the receiver keeps its place in rx between calls.
    // Bytes that only advance a packet give RX_NOTHING and are left out of the events.
    for (const std::uint8_t byte : line) {
        ModemPacket p{};
        int failure = 0;
        const ReceiverEvent e = feed_packet_byte(rx, byte, &p, &failure);
        if (e == RX_NOTHING) {
            continue;
        }
        events.push_back(e);
        if (e == RX_PACKET) {
            packets.push_back(p);
        }
        if (e == RX_DAMAGED) {
            last_failure = failure;
        }
    }
    // Four events for the four loose bytes, then one for each packet and one for the reply between
    // the first two. A damaged packet is a single event, and the receiver is ready for a new
    // packet straight after it.
    EXPECT_EQ(events, (std::vector<int>{RX_NOISE, RX_GOOD_REPLY, RX_NOISE, RX_BAD_REPLY, RX_PACKET, RX_GOOD_REPLY,
                                        RX_DAMAGED, RX_PACKET}));
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(std::memcmp(packets[0].bytes, a.bytes, PACKET_LEN), 0);
    EXPECT_EQ(std::memcmp(packets[1].bytes, b.bytes, PACKET_LEN), 0);
    EXPECT_EQ(last_failure, 6);

    // A packet cut short is given up, and the next one is read whole.
    ModemPacket out{};
    // Ten bytes leave the receiver inside a packet. Without the drop below, the start of the next
    // packet would be taken as the rest of this one.
    for (int i = 0; i < 10; ++i) {
        (void)feed_packet_byte(rx, a.bytes[i], &out, nullptr);
    }
    // Returns 1 when there was a partial packet to give up and 0 when there was none, so calling
    // it again does no harm.
    EXPECT_EQ(drop_partial_packet(rx), 1);
    EXPECT_EQ(drop_partial_packet(rx), 0);
    ReceiverEvent last = RX_NOTHING;
    for (const std::uint8_t byte : a.bytes) {
        last = feed_packet_byte(rx, byte, &out, nullptr);
    }
    EXPECT_EQ(last, RX_PACKET);
}

// Fills the whole message with a pattern, then writes the type letter over it. For 'G' the integer
// at offset 12 is set too, because the carrier type of such a message depends on it; for other
// letters sub_op is ignored.
GameMessage filled_message(char letter, int sub_op = 0)
{
    GameMessage m{};
    for (int i = 0; i < GAME_MESSAGE_SIZE; ++i) {
        // Multiplying by 7 repeats no value within 256 bytes, so pieces put back at the wrong
        // offset would not compare equal.
        m.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    m.set_type(letter);
    if (letter == 'G') {
        m.set_int(12, sub_op);
    }
    return m;
}

// Splits a message as a sender would: message_piece fills the data and returns its length, and
// each piece goes out in the packet type chosen for the whole message, under consecutive sequence
// numbers.
std::vector<ModemPacket> pieces_of(const GameMessage& m, int first_sequence)
{
    std::vector<ModemPacket> out;
    for (int piece = 0; piece < GAME_MESSAGE_PIECES; ++piece) {
        std::uint8_t data[DATA_LEN];
        const int n = message_piece(m, piece, data);
        ModemPacket p{};
        EXPECT_TRUE(build_packet(carrier_type_for_message(m), first_sequence + piece, data, n, &p));
        out.push_back(p);
    }
    return out;
}

TEST(ModemMessagePieces, EachMessageRidesInItsActionsPacketTypeAndComesBackWhole)
{
    struct Case {
        char letter;
        int sub_op;
        int carrier;
    };
    // The letter alone decides the carrier except for 'G', where GC_QUESTION_ANSWER has a type of
    // its own and GC_SAVE_GAME goes in WAIT_FOR_NEXT_PACKET, together with K, Y and W.
    const Case cases[] = {
        {'M', 0, SELECT_DEST_HEX},
        {'A', 0, COMBAT_DATA_1_PACKET},
        {'D', 0, DIG_IN_PACKET},
        {'R', 0, REST_PACKET},
        {'F', 0, CHANGE_FORMATION_PACKET},
        {'T', 0, END_MOVEMENT_PACKET},
        {'G', GC_QUESTION_ANSWER, MESSAGE_BOX_CHOICE_PACKET},
        {'G', GC_SAVE_GAME, WAIT_FOR_NEXT_PACKET},
        {'K', 0, WAIT_FOR_NEXT_PACKET},
        {'Y', 0, WAIT_FOR_NEXT_PACKET},
        {'W', 0, WAIT_FOR_NEXT_PACKET},
    };
    EXPECT_EQ(GAME_MESSAGE_PIECES, 6);
    // One assembler serves all the cases in turn, so it must be ready for a new message as soon as
    // the last one is complete.
    MessageAssembler assembler;
    for (const Case& c : cases) {
        const GameMessage m = filled_message(c.letter, c.sub_op);
        EXPECT_EQ(carrier_type_for_message(m), c.carrier) << c.letter;
        EXPECT_EQ(is_message_carrier_type(c.carrier), 1);
        const std::vector<ModemPacket> pieces = pieces_of(m, 10);
        GameMessage out{};
        char why[160] = {};
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(validate_packet(pieces[i], nullptr), 1);
            const AssembleResult r = take_message_piece(assembler, pieces[i], &out, why, sizeof why);
            // The first five pieces give PIECE_TAKEN and only the sixth gives MESSAGE_COMPLETE,
            // after which out is compared with the message sent.
            EXPECT_EQ(r, i + 1 < pieces.size() ? PIECE_TAKEN : MESSAGE_COMPLETE) << c.letter << " " << why;
        }
        EXPECT_EQ(std::memcmp(out.bytes, m.bytes, GAME_MESSAGE_SIZE), 0) << c.letter;
    }
    EXPECT_EQ(is_message_carrier_type(CHAT_PACKET), 0);
    EXPECT_EQ(is_message_carrier_type(CONNECTION_CHECK_PACKET), 0);
}

TEST(ModemMessagePieces, APieceOutOfTurnOrInTheWrongTypeIsRefusedAndTheNextMessageStillArrives)
{
    const GameMessage move = filled_message('M');
    const std::vector<ModemPacket> pieces = pieces_of(move, 1);
    struct Case {
        const char* fault;
        // Builds the packets when the case runs. The lambdas capture pieces and move by reference,
        // so both must outlive this table.
        std::function<std::vector<ModemPacket>()> line;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a piece skipped",
         [&] {
             return std::vector<ModemPacket>{pieces[0], pieces[2]};
         },
         "out of turn"},
        {"a piece number past the last",
         [&] {
             // The first data byte is the piece's number. With six pieces the last is 5, so 9 lies
             // past it.
             std::uint8_t data[DATA_LEN] = {9};
             ModemPacket p{};
             (void)build_packet(SELECT_DEST_HEX, 1, data, 2, &p);
             return std::vector<ModemPacket>{p};
         },
         "past the message's last"},
        {"a piece of another type",
         [&] {
             ModemPacket p = pieces[1];
             // The piece itself is the right one in the right turn; only its packet type differs
             // from that of the piece before it.
             p.bytes[4] = REST_PACKET;
             return std::vector<ModemPacket>{pieces[0], p};
         },
         "another packet type"},
        {"a move in the rest's type",
         [&] {
             // All six pieces agree with one another and come in order, so the fault lies only
             // between the packet type and the letter inside the message. The refusal has to be
             // the answer to the last piece.
             std::vector<ModemPacket> all;
             for (int i = 0; i < GAME_MESSAGE_PIECES; ++i) {
                 std::uint8_t data[DATA_LEN];
                 const int n = message_piece(move, i, data);
                 ModemPacket p{};
                 (void)build_packet(REST_PACKET, i, data, n, &p);
                 all.push_back(p);
             }
             return all;
         },
         "not its action's"},
        {"a short piece",
         [&] {
             // Number 0 is a proper first piece, but three bytes in all are fewer than
             // message_piece gives for it.
             std::uint8_t data[DATA_LEN] = {0, 1, 2};
             ModemPacket p{};
             (void)build_packet(SELECT_DEST_HEX, 1, data, 3, &p);
             return std::vector<ModemPacket>{p};
         },
         "wrong length"},
    };
    for (const Case& c : cases) {
        MessageAssembler assembler;
        GameMessage out{};
        char why[160] = {};
        AssembleResult last = PIECE_TAKEN;
        for (const ModemPacket& p : c.line()) {
            // The packets go straight to the assembler without validate_packet, so these refusals
            // come from its own checks.
            last = take_message_piece(assembler, p, &out, why, sizeof why);
        }
        EXPECT_EQ(last, PIECE_REFUSED) << c.fault;
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.fault << ": " << why;
        // The message sent after it comes through whole.
        for (const ModemPacket& p : pieces) {
            // The same assembler is used again after the refusal, so nothing left from the broken
            // message may spoil this one.
            last = take_message_piece(assembler, p, &out, why, sizeof why);
        }
        EXPECT_EQ(last, MESSAGE_COMPLETE) << c.fault;
        EXPECT_EQ(std::memcmp(out.bytes, move.bytes, GAME_MESSAGE_SIZE), 0) << c.fault;
    }
    // A first piece begins the message again, the one broken off dropped.
    MessageAssembler assembler;
    GameMessage out{};
    char why[160] = {};
    (void)take_message_piece(assembler, pieces[0], &out, why, sizeof why);
    (void)take_message_piece(assembler, pieces[1], &out, why, sizeof why);
    AssembleResult last = PIECE_TAKEN;
    for (const ModemPacket& p : pieces) {
        last = take_message_piece(assembler, p, &out, why, sizeof why);
    }
    EXPECT_EQ(last, MESSAGE_COMPLETE);
}

TEST(ModemLogs, EachEntryHasItsFormat)
{
    const ModemPacket p = packet_of(REST_PACKET, 2, bytes_of("A"));
    std::string bytes;
    for (int i = 0; i < PACKET_LEN; ++i) {
        char b[8];
        (void)std::snprintf(b, sizeof b, i == 0 ? "%03d" : " %03d", p.bytes[i]);
        // Builds the dump the log should hold: three digits for each byte, zeros in front, one
        // space between and none at the end.
        bytes += b;
    }
    // Six numbers of three digits and five spaces make 23 characters. They are the two start
    // marks, the header byte, the length 1, the type 28 and the check byte, which for the single
    // letter A is 65.
    EXPECT_EQ(bytes.substr(0, 23), "250 251 001 001 028 065");
    struct Case {
        int entry;
        std::string text;
    };
    // The uneven spaces and capitals are part of the format and are compared exactly, as in the
    // two spaces after the name for a sent packet and three for a received one.
    const Case cases[] = {
        {MODEM_LOG_START, "START OF NEW GAME MODEM\n"},
        {MODEM_LOG_SENT_PACKET, "Time = 42    Name = (REST_PACKET)  Sent one packet of\n" + bytes + "\n"},
        {MODEM_LOG_GOT_PACKET, "Time = 42    Name = (REST_PACKET)   Got one packet of \n" + bytes + "\n"},
        {MODEM_LOG_SENT_GOOD, "Time = 42     Sent a good\n"},
        {MODEM_LOG_SENT_BAD, "Time = 42     Sent a Bad\n"},
        {MODEM_LOG_GOT_GOOD, "Time = 42     Got a good\n"},
        {MODEM_LOG_GOT_BAD, "Time = 42     Got a Bad\n"},
        {MODEM_LOG_GOT_EVEN, "Time = 42     Got an EVEN\n"},
        {MODEM_LOG_WAITING_REPLY, "Time = 42     Waiting for a good or bad but instead got\n" + bytes + "\n"},
        {MODEM_LOG_WAITING_TYPE, "Time = 42    Name = (REST_PACKET)  Waiting for a specific type\n"},
        {MODEM_LOG_MESSAGE_ONLY, "Time = 42     Message Only \nOther Message = (User Aborted)\n\n\n"},
    };
    for (const Case& c : cases) {
        // Each entry is given the same type, bytes and message, so the table also shows which of
        // them an entry leaves out.
        EXPECT_EQ(format_modem_log(c.entry, 42, REST_PACKET, p.bytes, PACKET_LEN, "User Aborted"), c.text) << c.entry;
    }
    // A hex of -1 means there is none, and the Hexnum part is left out altogether.
    EXPECT_EQ(format_mouse_log(7, -1, "PM put unit to sleep", 1, 3),
              "Time = 7     Msg : (PM put unit to sleep)  CurrentPlayer=1    CurrentTurn=3\n");
    EXPECT_EQ(format_mouse_log(7, 1204, "source", 0, 2),
              "Time = 7     Msg : (source)  Hexnum=1204  CurrentPlayer=0    CurrentTurn=2\n");
}

// A file that cannot be opened gives an empty string, so a missing log fails the text comparison
// that follows.
std::string read_all(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Kept at namespace scope so that the switch lambdas can read them without capturing anything.
int g_modem_on = 0;
int g_mouse_on = 0;

TEST(ModemLogs, NothingIsWrittenUntilALogIsSwitchedOn)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "modem_logs";
    // Clears what an earlier run may have left, since an old log would make the checks for a
    // missing file fail.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "logs");
    set_modem_log_folder(folder.c_str());
    // No switches given: both off.
    write_modem_log(0, MODEM_LOG_START, nullptr, 0, nullptr);
    write_mouse_log(-1, "START OF NEW GAME");
    EXPECT_FALSE(std::filesystem::exists(folder / "logs" / "modem.log"));
    EXPECT_FALSE(std::filesystem::exists(folder / "mouse.clk"));

    g_modem_on = 0;
    g_mouse_on = 0;
    // The switches are functions, so a later change to either variable takes effect at the next
    // write without setting them again.
    set_modem_log_switches([] { return g_modem_on; }, [] { return g_mouse_on; });
    write_modem_log(0, MODEM_LOG_START, nullptr, 0, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "logs" / "modem.log"));
    g_modem_on = 1;
    write_modem_log(0, MODEM_LOG_START, nullptr, 0, nullptr);
    write_modem_log(0, MODEM_LOG_GOT_GOOD, nullptr, 0, nullptr);
    // rfind from position 0 tests for a prefix. Finding "Time = " right after the start line shows
    // that the second entry was added to the file and did not replace it.
    EXPECT_EQ(read_all(folder / "logs" / "modem.log").rfind("START OF NEW GAME MODEM\nTime = ", 0), 0u);
    // The two logs have separate switches: turning on the modem log must not start the mouse log.
    EXPECT_FALSE(std::filesystem::exists(folder / "mouse.clk"));
    g_mouse_on = 1;
    write_mouse_log(-1, "START OF NEW GAME");
    EXPECT_NE(read_all(folder / "mouse.clk").find("Msg : (START OF NEW GAME)"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// The queue is shared by the whole program and must be empty when this test begins, as the first
// answer is expected in place 0. Questions 100 to 103 get the answers 0, 10, 20 and 30.
TEST(ModemReplyQueue, TakesFourRefusesAFifthAndAnswersOldestFirstByTheirQuestions)
{
    for (int i = 0; i < MAX_NUM_OF_WAITING_REPLIES; ++i) {
        EXPECT_EQ(queue_message_reply(100 + i, i * 10), i);
    }
    // A full queue returns -1 and keeps the four answers it has; the fifth is not stored.
    EXPECT_EQ(queue_message_reply(200, 1), -1);
    EXPECT_EQ(num_message_replies_waiting, 4);
    int answer = -1;
    // The oldest answers question 100: asking another leaves it in place.
    EXPECT_EQ(take_message_reply(101, &answer), -1);
    EXPECT_EQ(num_message_replies_waiting, 4);
    for (int i = 0; i < MAX_NUM_OF_WAITING_REPLIES; ++i) {
        // take_message_reply returns 1 with the answer when the oldest entry matches the question,
        // -1 when it belongs to another, and 0 when the queue is empty.
        ASSERT_EQ(take_message_reply(100 + i, &answer), 1) << i;
        EXPECT_EQ(answer, i * 10);
        EXPECT_EQ(num_message_replies_waiting, 3 - i);
    }
    EXPECT_EQ(take_message_reply(100, &answer), 0);
    // Room again after the queue emptied; clearing empties it too.
    EXPECT_EQ(queue_message_reply(5, 1), 0);
    EXPECT_EQ(message_reply_waiting(), 1);
    clear_message_replies();
    EXPECT_EQ(message_reply_waiting(), 0);
    EXPECT_EQ(MessageReplies[0].in_use, 0);
}

}  // namespace

namespace {

// Builds the packets for one file: its name in a packet of the given kind, the contents in
// SYNC_UP_PACKETs, and a SYNC_UP_DONE_PACKET with the size and checksum. 1000 bytes make 50
// content packets, 52 in all. The name must be 1 to DATA_LEN characters.
std::vector<ModemPacket> file_packets(int kind, const char* name, const std::vector<std::uint8_t>& bytes)
{
    std::vector<ModemPacket> out;
    out.push_back(packet_of(kind, 1, bytes_of(name)));
    for (std::size_t at = 0; at < bytes.size(); at += DATA_LEN) {
        // The last piece carries only what is left, so a length that is no multiple of DATA_LEN
        // never reads past the end.
        const std::size_t n = bytes.size() - at < DATA_LEN ? bytes.size() - at : DATA_LEN;
        out.push_back(
            packet_of(SYNC_UP_PACKET, 2, std::vector<std::uint8_t>(bytes.begin() + at, bytes.begin() + at + n)));
    }
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t sum = file_checksum(bytes.data(), bytes.size());
    std::vector<std::uint8_t> end(8);
    for (int i = 0; i < 4; ++i) {
        // The lowest byte goes first, whatever the machine's own byte order: 1000 becomes 232, 3,
        // 0, 0. The checksum follows in the same way.
        end[i] = static_cast<std::uint8_t>(size >> (8 * i));
        end[4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
    out.push_back(packet_of(SYNC_UP_DONE_PACKET, 3, end));
    return out;
}

TEST(ModemFiles, AFileComesWholeUnderAPlainNameOrNotAtAll)
{
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13);
    }
    const std::vector<ModemPacket> good = file_packets(STANDARD_SCENARIO_PACKET, "ashford.bsc", bytes);
    struct Case {
        const char* fault;
        std::function<std::vector<ModemPacket>()> line;
        const char* why;  // null: the file comes whole
    };
    const std::vector<Case> cases = {
        {"a whole file", [&] { return std::vector<ModemPacket>(good); }, nullptr},
        {"a name with a folder", [&] { return file_packets(SAVED_GAME_PACKET, "..\\ironvale.ini", bytes); },
         "not a plain name"},
        {"a name with a path", [&] { return file_packets(SAVED_GAME_PACKET, "/etc/passwd", bytes); },
         "not a plain name"},
        {"a name cut by a zero",
         [&] {
             std::vector<ModemPacket> v = good;
             // Read as a C string this name would be just "a", so the zero has to be noticed from
             // the packet's length.
             v[0] = packet_of(STANDARD_SCENARIO_PACKET, 1, {'a', 0, 'b'});
             return v;
         },
         "not a plain name"},
        {"a piece lost",
         [&] {
             std::vector<ModemPacket> v = good;
             // Index 0 is the name, so this removes the fifth content packet. The pieces carry no
             // number of their own, and the loss shows only at the end, with 980 bytes against
             // 1000.
             v.erase(v.begin() + 5);
             return v;
         },
         "where its end says 1000"},
        {"a byte changed",
         [&] {
             std::vector<ModemPacket> v = good;
             // The same bit is flipped in the data and in the packet's check byte. The size still
             // agrees, so it is the checksum of the whole file that must give the change away.
             v[3].bytes[PACKET_START] ^= 1;
             v[3].bytes[5] ^= 1;
             return v;
         },
         "another checksum"},
        {"no name first", [&] { return std::vector<ModemPacket>(good.begin() + 1, good.end()); }, "not begun"},
    };
    for (const Case& c : cases) {
        FileAssembler a;
        char why[200] = {};
        FileResult last = FILE_PIECE_TAKEN;
        // Remembers a refusal anywhere in the line, because a bad name is refused at the first
        // packet while a lost piece is refused at the last.
        bool refused = false;
        for (const ModemPacket& p : c.line()) {
            last = take_file_packet(a, p, why, sizeof why);
            refused = refused || last == FILE_REFUSED;
        }
        if (c.why == nullptr) {
            EXPECT_EQ(last, FILE_COMPLETE) << c.fault << ": " << why;
            EXPECT_EQ(a.bytes, bytes);
            EXPECT_STREQ(a.name, "ashford.bsc");
            EXPECT_EQ(a.kind, STANDARD_SCENARIO_PACKET);
            continue;
        }
        EXPECT_TRUE(refused) << c.fault;
        EXPECT_NE(last, FILE_COMPLETE) << c.fault;
        // The reason is read after the whole line has been fed, so the packets that follow a
        // refused name must not replace its text with another.
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.fault << ": " << why;
        // The next file sent comes whole.
        for (const ModemPacket& p : good) {
            // The same assembler takes the good file, so a name packet must start it afresh after
            // a refusal.
            last = take_file_packet(a, p, why, sizeof why);
        }
        EXPECT_EQ(last, FILE_COMPLETE) << c.fault << ": " << why;
    }
}

}  // namespace
