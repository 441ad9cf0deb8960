// The lobby's frames as they cross the wire: every kind written and read
// back, every damaged frame refused by the field at fault, and the stream
// reader cutting frames out of bytes that come in pieces.
#include "net/lobby_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies an encoder's output out of the shared buffer, so the buffer can be filled again for the
// next frame. The size must be a length that an encoder returned on success: its -1 for a refused
// frame would make a range that ends before it begins.
Bytes frame_bytes(const unsigned char* bytes, int size)
{
    return Bytes(bytes, bytes + size);
}

// The encoder's result is used unchecked, so the name must be one it accepts. Names meant to be
// refused are built by hello_named or passed straight to the encoder.
Bytes hello_bytes(const char* name)
{
    unsigned char out[LOBBY_FRAME_MAX];
    const int n = encode_lobby_hello(out, make_lobby_hello(name));
    return frame_bytes(out, n);
}

// Reads one whole frame of bytes written by "from"; the reader's verdict.
LobbyFrameReader::Result read_one(const Bytes& bytes, LobbyFrom from, LobbyFrame* frame, LobbyFault* fault)
{
    // A new reader for each call, so no leftover bytes and no earlier fault carry over from one
    // frame to the next. The frame is decoded after this reader is gone and so must hold its own
    // payload.
    LobbyFrameReader reader(from);
    const unsigned char* data = bytes.data();
    std::size_t size = bytes.size();
    return reader.take(data, size, frame, fault);
}

// Byte i holds n * 7 + i, cut to eight bits: message 3 begins 21, 22, 23. Neighbouring bytes
// differ and so do messages with different small n, so a payload shifted by a byte or taken in the
// wrong order fails the comparison.
GameMessage numbered_message(int n)
{
    GameMessage m{};
    for (int i = 0; i < GAME_MESSAGE_SIZE; ++i) {
        m.bytes[i] = static_cast<std::uint8_t>(n * 7 + i);
    }
    return m;
}

// Each kind is encoded into the same buffer, read by a reader set to the side that sends it, then
// decoded. The frame f is reused throughout, so each decode has to come before the next read_one.
TEST(LobbyFrames, EveryKindReadsBackAsItWasWritten)
{
    LobbyFrame f;
    LobbyFault fault;
    unsigned char out[LOBBY_FRAME_MAX];

    ASSERT_EQ(read_one(hello_bytes("Jeb Stuart"), LobbyFrom::Client, &f, &fault), LobbyFrameReader::Frame);
    LobbyHello hello;
    ASSERT_TRUE(decode_lobby_hello(f, &hello, &fault)) << fault.text;
    EXPECT_STREQ(hello.product, "IRONVALE");
    EXPECT_STREQ(hello.build, lobby_build_id());
    EXPECT_STREQ(hello.name, "Jeb Stuart");

    LobbyWaitingList list;
    // The total is set apart from the number of entries carried: 40 players wait while the list
    // has room for fewer, and both figures must survive the trip.
    list.total = 40;
    for (int i = 0; i < LOBBY_LIST_MAX + 1; ++i) {  // the one past the most is left out
        // Names of 24 characters are the longest accepted, since 25 are refused in the next test,
        // so a full list of them makes a large frame. The letter changes with the index: entry 31
        // gets 31 % 26 = 5, a name of 24 times 'f'.
        add_lobby_waiting_entry(&list, 1000u + static_cast<unsigned>(i), std::string(24, 'a' + i % 26).c_str());
    }
    int n = encode_lobby_waiting_list(out, list);
    ASSERT_EQ(read_one(frame_bytes(out, n), LobbyFrom::Lobby, &f, &fault), LobbyFrameReader::Frame) << fault.text;
    LobbyWaitingList back;
    ASSERT_TRUE(decode_lobby_waiting_list(f, &back, &fault)) << fault.text;
    EXPECT_EQ(back.total, 40);
    ASSERT_EQ(back.count, LOBBY_LIST_MAX);
    // Index 31 was added with id 1000 + 31, which shows that the early entries were kept and the
    // surplus one dropped.
    EXPECT_EQ(back.entries[31].id, 1031u);
    EXPECT_STREQ(back.entries[31].name, list.entries[31].name);

    // The player number travels in the header's number and the partner's name in the payload; 0
    // and 1 are the two players.
    for (int player : {0, 1}) {
        n = encode_lobby_paired(out, make_lobby_pairing(player, "A. P. Hill"));
        ASSERT_EQ(read_one(frame_bytes(out, n), LobbyFrom::Lobby, &f, &fault), LobbyFrameReader::Frame);
        LobbyPairing read;
        ASSERT_TRUE(decode_lobby_paired(f, &read, &fault)) << fault.text;
        EXPECT_EQ(read.player, player);
        EXPECT_STREQ(read.partner, "A. P. Hill");
    }

    n = encode_lobby_refusal(out, "This lobby serves IRONVALE.");
    ASSERT_EQ(read_one(frame_bytes(out, n), LobbyFrom::Lobby, &f, &fault), LobbyFrameReader::Frame);
    char reason[LOBBY_REFUSAL_MAX + 1];
    ASSERT_TRUE(decode_lobby_refusal(f, reason, &fault));
    EXPECT_STREQ(reason, "This lobby serves IRONVALE.");

    const GameMessage m = numbered_message(3);
    // A message sent by a client carries the number 0. When the lobby relays one, the number says
    // which player it came from, here 1.
    n = encode_lobby_game_message(out, LOBBY_SEND, 0, m);
    ASSERT_EQ(read_one(frame_bytes(out, n), LobbyFrom::Client, &f, &fault), LobbyFrameReader::Frame);
    EXPECT_EQ(std::memcmp(lobby_game_message(f).bytes, m.bytes, GAME_MESSAGE_SIZE), 0);
    n = encode_lobby_game_message(out, LOBBY_RELAYED, 1, m);
    ASSERT_EQ(read_one(frame_bytes(out, n), LobbyFrom::Lobby, &f, &fault), LobbyFrameReader::Frame);
    EXPECT_EQ(f.number, 1u);
    EXPECT_EQ(std::memcmp(lobby_game_message(f).bytes, m.bytes, GAME_MESSAGE_SIZE), 0);

    // The frames without payload, with the number each carries.
    const struct {
        // Each row names the side that sends the kind, because the reader refuses a kind that
        // comes from the wrong side. The number 0xdeadbeef has four different bytes, so a lost or
        // swapped byte of the number shows up.
        unsigned char kind;
        LobbyFrom from;
        std::uint32_t number;
    } bare[] = {
        {LOBBY_GAME_CLOSE, LobbyFrom::Client, 0},     {LOBBY_PING, LobbyFrom::Client, 0xdeadbeef},
        {LOBBY_WELCOME, LobbyFrom::Lobby, 77},        {LOBBY_PARTNER_LEFT, LobbyFrom::Lobby, 0},
        {LOBBY_BACK_TO_WAITING, LobbyFrom::Lobby, 0}, {LOBBY_PONG, LobbyFrom::Lobby, 0xdeadbeef},
    };
    for (const auto& b : bare) {
        n = write_lobby_frame(out, b.kind, b.number, nullptr, 0);
        ASSERT_EQ(n, LOBBY_FRAME_HEADER);
        ASSERT_EQ(read_one(frame_bytes(out, n), b.from, &f, &fault), LobbyFrameReader::Frame) << b.kind;
        EXPECT_EQ(f.kind, b.kind);
        EXPECT_EQ(f.number, b.number);
    }
}

// One damaged frame each; which field the reader or the decode names.
TEST(LobbyFrames, ADamagedFrameIsRefusedByTheFieldAtFault)
{
    // Scratch space for the encoders below. Each result is copied into its own Bytes at once,
    // because the next encode overwrites the buffer.
    unsigned char out[LOBBY_FRAME_MAX];
    // Makes a header alone, with any kind, length and number, and no payload behind it. A reader
    // that accepted such a header would wait for the payload and answer NeedMore, so these cases
    // pass only if the header itself is refused.
    const auto header = [](unsigned char kind, int length, std::uint32_t number) {
        unsigned char h[LOBBY_FRAME_HEADER];
        write_frame_header(h, kind, length, number);
        return Bytes(h, h + LOBBY_FRAME_HEADER);
    };
    // The length is taken from the payload, so the header is right and only the contents can be at
    // fault.
    const auto with_payload = [&](unsigned char kind, std::uint32_t number, const Bytes& payload) {
        Bytes b = header(kind, static_cast<int>(payload.size()), number);
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    };
    const Bytes good_hello = hello_bytes("Longstreet");
    // The offset counts from the start of the payload: the product code first, the build from
    // LOBBY_PRODUCT_LEN, the name's length in the last byte of the head, then the name. One byte
    // is replaced, so the frame's length stays true.
    const auto hello_changed = [&](int offset, unsigned char value) {
        Bytes b = good_hello;
        b[static_cast<std::size_t>(LOBBY_FRAME_HEADER) + static_cast<std::size_t>(offset)] = value;
        return b;
    };
    // Keeps the product and build of the good hello and puts another name behind them. The last
    // byte of the head is set to the new name's size, so both lengths agree and the refusal must
    // be about the name itself.
    const auto hello_named = [&](const std::string& name) {
        Bytes payload(good_hello.begin() + LOBBY_FRAME_HEADER,
                      good_hello.begin() + LOBBY_FRAME_HEADER + LOBBY_HELLO_HEAD);
        payload.back() = static_cast<unsigned char>(name.size());
        payload.insert(payload.end(), name.begin(), name.end());
        return with_payload(LOBBY_HELLO, 0, payload);
    };
    // The encode call is an argument of the constructor, so the buffer is filled before its bytes
    // are copied.
    Bytes paired(out, out + encode_lobby_paired(out, make_lobby_pairing(0, "Ewell")));
    // The payload's first byte is the name length. "Ewell" makes it 5, so 9 claims four bytes more
    // than the frame holds.
    paired[LOBBY_FRAME_HEADER] = 9;  // a name length that is not the frame's

    LobbyWaitingList list;
    add_lobby_waiting_entry(&list, 1, "Early");
    add_lobby_waiting_entry(&list, 2, "Rodes");
    const Bytes good_list(out, out + encode_lobby_waiting_list(out, list));
    // Offsets count from the start of the payload: 0 is the number waiting, 2 the number of names
    // carried, 7 the first entry's name length, and 9 lies inside that name.
    const auto list_changed = [&](int offset, unsigned char value) {
        Bytes b = good_list;
        b[static_cast<std::size_t>(LOBBY_FRAME_HEADER) + static_cast<std::size_t>(offset)] = value;
        return b;
    };
    Bytes list_tail = good_list;
    list_tail.push_back('x');
    // The header's length is raised to cover the added byte, otherwise the byte would look like
    // the start of another frame. Byte 1 is the low byte of the length, which is enough for a list
    // this short. The decode then has to notice the leftover.
    list_tail[1] = static_cast<unsigned char>(list_tail.size() - LOBBY_FRAME_HEADER);

    // Each row gives the damaged bytes, the side they come from and the field that must be blamed.
    // Apart from the damage the rows are kept correct, such as a relayed kind with its proper
    // length of 100, so that no other field is blamed first.
    const struct {
        const char* what;
        Bytes bytes;
        LobbyFrom from;
        LobbyField field;
    } cases[] = {
        {"an unknown kind", header('Z', 0, 0), LobbyFrom::Client, LobbyField::Kind},
        {"a lobby's kind from a client", header(LOBBY_RELAYED, 100, 0), LobbyFrom::Client, LobbyField::Kind},
        {"a client's kind from the lobby", header(LOBBY_SEND, 100, 0), LobbyFrom::Lobby, LobbyField::Kind},
        {"a game message of 99 bytes", header(LOBBY_SEND, 99, 0), LobbyFrom::Client, LobbyField::Length},
        {"a game message of 101 bytes", header(LOBBY_SEND, 101, 0), LobbyFrom::Client, LobbyField::Length},
        {"a relayed message of 0 bytes", header(LOBBY_RELAYED, 0, 1), LobbyFrom::Lobby, LobbyField::Length},
        {"a length past any frame", header(LOBBY_SEND, 65535, 0), LobbyFrom::Client, LobbyField::Length},
        {"a GameClose with a payload", header(LOBBY_GAME_CLOSE, 1, 0), LobbyFrom::Client, LobbyField::Length},
        {"a ping with a payload", header(LOBBY_PING, 4, 0), LobbyFrom::Client, LobbyField::Length},
        {"a hello shorter than its fields", header(LOBBY_HELLO, 10, 0), LobbyFrom::Client, LobbyField::Length},
        {"a game message with a number", header(LOBBY_SEND, 100, 1), LobbyFrom::Client, LobbyField::Number},
        {"a relay from player 2", header(LOBBY_RELAYED, 100, 2), LobbyFrom::Lobby, LobbyField::Number},
        {"a pairing as player 5", header(LOBBY_PAIRED, 3, 5), LobbyFrom::Lobby, LobbyField::Number},
        {"an empty refusal", header(LOBBY_REFUSAL, 0, 0), LobbyFrom::Lobby, LobbyField::Length},
        {"a product code without its end",
         [&] {
             Bytes b = good_hello;
             // The whole field is filled, since a single zero left in it would still end the code.
             for (int i = 0; i < LOBBY_PRODUCT_LEN; ++i) {
                 b.at(static_cast<std::size_t>(LOBBY_FRAME_HEADER) + static_cast<std::size_t>(i)) = 'A';
             }
             return b;
         }(),
         LobbyFrom::Client, LobbyField::Product},
        {"a product code with a tab", hello_changed(1, '\t'), LobbyFrom::Client, LobbyField::Product},
        {"a build with a line break", hello_changed(LOBBY_PRODUCT_LEN, '\n'), LobbyFrom::Client, LobbyField::Build},
        {"a name length past the frame", hello_changed(LOBBY_HELLO_HEAD - 1, 30), LobbyFrom::Client,
         LobbyField::Length},
        {"an empty name", hello_named(""), LobbyFrom::Client, LobbyField::Name},
        {"a name of 25 characters", hello_named(std::string(25, 'n')), LobbyFrom::Client, LobbyField::Name},
        {"a name with an escape", hello_named("Lee\x1b[2J"), LobbyFrom::Client, LobbyField::Name},
        {"a name with a line break", hello_named("Lee\nGrant"), LobbyFrom::Client, LobbyField::Name},
        {"a name with a delete", hello_named("Lee\x7f"), LobbyFrom::Client, LobbyField::Name},
        {"a name outside ASCII", hello_named("Jos\xc3\xa9"), LobbyFrom::Client, LobbyField::Name},
        {"a name that begins with a space", hello_named(" Lee"), LobbyFrom::Client, LobbyField::Name},
        {"a pairing whose name is not its length", paired, LobbyFrom::Lobby, LobbyField::Length},
        {"a list of more names than wait", list_changed(0, 1), LobbyFrom::Lobby, LobbyField::ListCount},
        {"a list of 33 names", list_changed(2, 33), LobbyFrom::Lobby, LobbyField::ListCount},
        {"a list entry whose name runs on", list_changed(7, 20), LobbyFrom::Lobby, LobbyField::ListEntry},
        {"a list entry with a control character", list_changed(9, 1), LobbyFrom::Lobby, LobbyField::ListEntry},
        {"a list with bytes after its end", list_tail, LobbyFrom::Lobby, LobbyField::Length},
        {"a refusal with a control character", with_payload(LOBBY_REFUSAL, 0, {'n', 'o', 7}), LobbyFrom::Lobby,
         LobbyField::Reason},
    };
    // The frame and the fault are new for each case, so a field named for one case cannot count
    // for the next.
    for (const auto& c : cases) {
        LobbyFrame f;
        LobbyFault fault;
        const LobbyFrameReader::Result r = read_one(c.bytes, c.from, &f, &fault);
        // A whole frame means that the header passed, and the payload's decode must then refuse
        // it. Otherwise the reader itself must have reported the fault; NeedMore is a failure too.
        if (r == LobbyFrameReader::Frame) {
            bool ok = true;
            LobbyHello hello;
            LobbyWaitingList read_list;
            LobbyPairing read_pairing;
            char reason[LOBBY_REFUSAL_MAX + 1];
            switch (f.kind) {
            case LOBBY_HELLO:
                ok = decode_lobby_hello(f, &hello, &fault);
                break;
            case LOBBY_WAITING_LIST:
                ok = decode_lobby_waiting_list(f, &read_list, &fault);
                break;
            case LOBBY_PAIRED:
                ok = decode_lobby_paired(f, &read_pairing, &fault);
                break;
            case LOBBY_REFUSAL:
                ok = decode_lobby_refusal(f, reason, &fault);
                break;
            // A kind without a decode here leaves ok true, so such a frame fails the check below
            // if the reader lets it through.
            default:
                break;
            }
            EXPECT_FALSE(ok) << c.what << " was taken";
        } else {
            EXPECT_EQ(r, LobbyFrameReader::Fault) << c.what << " was not refused at its header";
        }
        EXPECT_EQ(fault.field, c.field) << c.what << ": " << fault.text;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the field's name.
        EXPECT_EQ(std::string(fault.text).rfind(lobby_field_name(c.field), 0), 0u) << c.what << ": " << fault.text;
    }
}

TEST(LobbyFrames, TheWriterRefusesWhatNoReaderTakes)
{
    unsigned char out[LOBBY_FRAME_MAX] = {};
    LobbyFault fault;
    // The payload is one byte over the limit and must be refused before anything is copied, as the
    // source and the destination are the same buffer.
    EXPECT_EQ(write_lobby_frame(out, LOBBY_SEND, 0, out, LOBBY_FRAME_MAX_PAYLOAD + 1), -1);
    // The writer holds names to the rules that the decode applies, and reports the same field.
    EXPECT_EQ(encode_lobby_hello(out, make_lobby_hello("Bad\tName"), &fault), -1);
    EXPECT_EQ(fault.field, LobbyField::Name);
    EXPECT_EQ(encode_lobby_hello(out, make_lobby_hello(""), &fault), -1);
    EXPECT_EQ(fault.field, LobbyField::Name);
}

// Frames cut at every byte, three in a row, come out whole and in order; a
// refused header stops the stream for good.
TEST(LobbyFrames, TheReaderCutsFramesOutOfPiecesAndStopsAtAFault)
{
    unsigned char out[LOBBY_FRAME_MAX];
    Bytes stream = hello_bytes("Pickett");
    for (int i = 0; i < 2; ++i) {
        const GameMessage m = numbered_message(i);
        const int n = encode_lobby_game_message(out, LOBBY_SEND, 0, m);
        stream.insert(stream.end(), out, out + n);
    }
    // Every piece size from one byte to the whole stream is tried, so cuts fall within headers and
    // payloads, and large pieces hold more than one frame.
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        // The reader keeps an unfinished frame between pieces, so it lives for one whole pass over
        // the stream and is replaced for the next piece size.
        LobbyFrameReader reader(LobbyFrom::Client);
        std::vector<unsigned char> kinds;
        int messages = 0;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const unsigned char* data = stream.data() + at;
            // The last piece may be shorter than the others.
            std::size_t size = std::min(piece, stream.size() - at);
            LobbyFrame f;
            LobbyFault fault;
            // One piece can complete several frames, so take is called until it wants more. This
            // relies on take moving data and size past the bytes it has used.
            for (;;) {
                const LobbyFrameReader::Result r = reader.take(data, size, &f, &fault);
                ASSERT_NE(r, LobbyFrameReader::Fault) << fault.text;
                if (r == LobbyFrameReader::NeedMore) {
                    break;
                }
                kinds.push_back(f.kind);
                if (f.kind == LOBBY_SEND) {
                    // The counter goes up with each message, so the first must equal message 0 and
                    // the second message 1; a swap or a repeat fails.
                    const GameMessage expected = numbered_message(messages++);
                    EXPECT_EQ(std::memcmp(f.payload, expected.bytes, GAME_MESSAGE_SIZE), 0);
                }
            }
        }
        EXPECT_EQ(kinds, (std::vector<unsigned char>{LOBBY_HELLO, LOBBY_SEND, LOBBY_SEND})) << "pieces of " << piece;
        // Nothing may be left over once the last frame has come out.
        EXPECT_EQ(reader.pending(), 0);
    }

    LobbyFrameReader reader(LobbyFrom::Client);
    // A header is seven bytes: the kind, the length in two bytes with the low one first, and the
    // number in four. The length here is 99, one short of a game message.
    Bytes bad = {LOBBY_SEND, 99, 0, 0, 0, 0, 0};
    const Bytes next = hello_bytes("Pickett");
    bad.insert(bad.end(), next.begin(), next.end());
    const unsigned char* data = bad.data();
    std::size_t size = bad.size();
    LobbyFrame f;
    LobbyFault fault;
    EXPECT_EQ(reader.take(data, size, &f, &fault), LobbyFrameReader::Fault);
    EXPECT_EQ(fault.field, LobbyField::Length);
    // A good hello follows the bad header, yet the reader must go on reporting the fault. After a
    // length it cannot believe, it has no way to know where the next frame starts.
    EXPECT_EQ(reader.take(data, size, &f, &fault), LobbyFrameReader::Fault);
}

}  // namespace
