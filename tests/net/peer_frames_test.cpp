// The network link's frames as they cross the wire: which headers are taken,
// the introductions and what two machines that differ are told, and the
// session announcement.
#include "net/peer_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the byte layout that frames, introductions and session announcements share with the other
// machine, by encoding values, reading them back and then spoiling the bytes. A frame is a kind
// byte, a two-byte length and a four-byte sender, low byte first, with the payload after it. The
// tests share no state: each builds its own buffers and passes them straight from the writing
// functions to the reading ones. No socket is opened, so a failure here points to the encoding and
// not to the connection.
TEST(PeerFrames, AHeaderIsTakenOnlyWithTheLengthOfItsKind)
{
    const struct {
        int kind;
        int length;
        bool taken;
    } cases[] = {
        {PEER_MESSAGE, 100, true},
        {PEER_MESSAGE, 99, false},
        {PEER_MESSAGE, 101, false},
        {PEER_MESSAGE, 0, false},
        {PEER_KEEP_ALIVE, 0, true},
        {PEER_KEEP_ALIVE, 1, false},
        {PEER_HELLO, PEER_HELLO_SIZE, true},
        {PEER_HELLO, PEER_HELLO_SIZE + 1, false},
        {PEER_WELCOME, 4, true},
        {PEER_WELCOME, 8, false},
        {PEER_REFUSAL, 1, true},
        {PEER_REFUSAL, PEER_REFUSAL_MAX, true},
        {PEER_REFUSAL, PEER_REFUSAL_MAX + 1, false},
        {PEER_REFUSAL, 0, false},
        {'Z', 0, false},
        {0, 100, false},
        {PEER_MESSAGE, 65535, false},
    };
    // The header is laid out by hand so that the parser is not checked against the writer's own
    // idea of the format. Length 101 becomes the bytes 0x65 0x00, and 65535 becomes 0xff 0xff.
    for (const auto& c : cases) {
        unsigned char bytes[PEER_FRAME_HEADER] = {static_cast<unsigned char>(c.kind),
                                                  static_cast<unsigned char>(c.length & 0xff),
                                                  static_cast<unsigned char>(c.length >> 8),
                                                  0x78,
                                                  0x56,
                                                  0x34,
                                                  0x12};
        PeerFrameHeader h;
        // Starts empty, so a first character other than zero after a refusal proves that the
        // parser wrote a reason.
        char why[128] = "";
        EXPECT_EQ(parse_peer_frame_header(bytes, &h, why, sizeof why), c.taken) << c.kind << " " << c.length;
        if (c.taken) {
            EXPECT_EQ(h.length, c.length);
            // The bytes 78 56 34 12 must come back as 0x12345678; a reader that took the high byte
            // first would give 0x78563412.
            EXPECT_EQ(h.sender, 0x12345678u);
        } else {
            EXPECT_NE(why[0], '\0');
        }
    }
}

TEST(PeerFrames, AWrittenFrameReadsBackAndNoFrameIsLongerThanTheReadersBuffer)
{
    unsigned char message[GAME_MESSAGE_SIZE];
    for (int i = 0; i < GAME_MESSAGE_SIZE; ++i) {
        // Multiplying by 7 and keeping the low byte gives a different value at each of the 100
        // positions (position 37 gives 259, stored as 3), so a shifted or swapped payload cannot
        // compare equal.
        message[i] = static_cast<unsigned char>(i * 7);
    }
    unsigned char frame[PEER_FRAME_MAX];
    ASSERT_EQ(write_peer_frame(frame, PEER_MESSAGE, 0xdeadbeef, message, GAME_MESSAGE_SIZE),
              PEER_FRAME_HEADER + GAME_MESSAGE_SIZE);
    PeerFrameHeader h;
    // A caller that does not want the reason may pass a null text with size 0.
    ASSERT_TRUE(parse_peer_frame_header(frame, &h, nullptr, 0));
    EXPECT_EQ(h.kind, PEER_MESSAGE);
    EXPECT_EQ(h.sender, 0xdeadbeefu);
    EXPECT_EQ(std::memcmp(frame + PEER_FRAME_HEADER, message, GAME_MESSAGE_SIZE), 0);
    // One byte more than a payload may have: the writer has to answer -1 instead of a size,
    // because a reader's buffer of PEER_FRAME_MAX bytes could not hold such a frame.
    unsigned char big[PEER_FRAME_MAX_PAYLOAD + 1] = {};
    EXPECT_EQ(write_peer_frame(frame, PEER_REFUSAL, 1, big, PEER_FRAME_MAX_PAYLOAD + 1), -1);
}

// Builds an identity from plain values. Text longer than its field is cut to fit and still ends in
// a zero, as snprintf does.
PeerIdentity identity(const char* program, const char* build, std::uint64_t digest)
{
    PeerIdentity id;
    (void)std::snprintf(id.program, sizeof id.program, "%s", program);
    (void)std::snprintf(id.build, sizeof id.build, "%s", build);
    id.tables_digest = digest;
    return id;
}

TEST(PeerFrames, AnIntroductionReadsBackAndADamagedOneIsRefused)
{
    // The eight bytes of the digest all differ, so a swapped or lost byte shows up in the
    // comparison below.
    const PeerIdentity mine = identity("Ironvale", "2.01", 0x0123456789abcdefull);
    unsigned char hello[PEER_HELLO_SIZE];
    encode_peer_hello(mine, hello);
    PeerIdentity back;
    ASSERT_TRUE(decode_peer_hello(hello, PEER_HELLO_SIZE, &back, nullptr, 0));
    EXPECT_STREQ(back.program, "Ironvale");
    EXPECT_STREQ(back.build, "2.01");
    EXPECT_EQ(back.tables_digest, mine.tables_digest);

    char why[128];
    unsigned char damaged[PEER_HELLO_SIZE];
    // Each damage starts from a fresh copy of the good introduction, so that every refusal has a
    // single cause.
    std::memcpy(damaged, hello, sizeof damaged);
    damaged[0] = 'X';  // no mark
    EXPECT_FALSE(decode_peer_hello(damaged, PEER_HELLO_SIZE, &back, why, sizeof why));
    std::memcpy(damaged, hello, sizeof damaged);
    std::memset(damaged + 4, 'A', PEER_PROGRAM_LEN);  // a program name without its end
    EXPECT_FALSE(decode_peer_hello(damaged, PEER_HELLO_SIZE, &back, why, sizeof why));
    std::memcpy(damaged, hello, sizeof damaged);
    damaged[4 + PEER_PROGRAM_LEN] = 7;  // a build that is not text
    EXPECT_FALSE(decode_peer_hello(damaged, PEER_HELLO_SIZE, &back, why, sizeof why));
    // The undamaged bytes with a length one short: the size alone is enough for a refusal.
    EXPECT_FALSE(decode_peer_hello(hello, PEER_HELLO_SIZE - 1, &back, why, sizeof why));
}

TEST(PeerFrames, TwoMachinesThatDifferAreEachToldWhatTheOtherRuns)
{
    const PeerIdentity mine = identity("Ironvale", "2.01", 1);
    // Each row differs from this machine in at most one field: none, the program, the build, then
    // the digest. The two texts mirror each other, since each player reads about the other's
    // machine.
    const struct {
        PeerIdentity theirs;
        const char* here;
        const char* there;
    } cases[] = {
        {identity("Ironvale", "2.01", 1), "", ""},
        {identity("Otherware", "2.01", 1), "The other machine runs \"Otherware\", not Ironvale",
         "The other machine runs \"Ironvale\", not Otherware"},
        {identity("Ironvale", "2.02", 1), "The other machine runs build 2.02 of Ironvale and this one build 2.01",
         "The other machine runs build 2.01 of Ironvale and this one build 2.02"},
        {identity("Ironvale", "2.01", 2),
         "The other machine loaded other rule tables (digest 0000000000000002) than this one (0000000000000001)",
         "The other machine loaded other rule tables (digest 0000000000000001) than this one (0000000000000002)"},
    };
    for (const auto& c : cases) {
        std::string here;
        std::string there;
        // An empty expected text marks the row that must match, so the same column gives both the
        // wanted answer and the wanted wording.
        EXPECT_EQ(peer_identities_match(mine, c.theirs, &here, &there), c.here[0] == '\0') << c.here;
        // Finding the text at position 0 means it is a prefix; the message may go on after the
        // part checked here.
        EXPECT_EQ(here.rfind(c.here, 0), 0u) << here;
        EXPECT_EQ(there.rfind(c.there, 0), 0u) << there;
    }
}

TEST(PeerFrames, TheAnnouncementCarriesPortPlayersAndNameAndNothingElseIsTaken)
{
    EXPECT_TRUE(is_peer_probe(PEER_PROBE, PEER_PROBE_SIZE));
    EXPECT_FALSE(is_peer_probe(PEER_PROBE, PEER_PROBE_SIZE - 1));
    unsigned char bytes[PEER_ANSWER_MAX];
    PeerAnswer sent;
    sent.port = 28460;
    sent.players = 1;
    sent.instance = 0xcafe0001;
    (void)std::snprintf(sent.name, sizeof sent.name, "%s", "Sunday skirmish");
    const int size = encode_peer_answer(bytes, sent);
    PeerAnswer got;
    ASSERT_TRUE(decode_peer_answer(bytes, static_cast<std::size_t>(size), &got));
    EXPECT_EQ(got.port, 28460);
    EXPECT_EQ(got.players, 1);
    EXPECT_EQ(got.instance, 0xcafe0001u);
    EXPECT_STREQ(got.name, "Sunday skirmish");
    // The answer's length depends on its name, so one byte less than was encoded must be noticed
    // and refused.
    EXPECT_FALSE(decode_peer_answer(bytes, static_cast<std::size_t>(size) - 1, &got));
    // PEER_ANSWER_HEAD is where the name begins, so this turns the S of the name into a line break
    // and leaves the rest intact.
    bytes[PEER_ANSWER_HEAD] = '\n';  // a name that is not one line of text
    EXPECT_FALSE(decode_peer_answer(bytes, static_cast<std::size_t>(size), &got));
    sent.port = 0;  // no port to join
    EXPECT_FALSE(decode_peer_answer(bytes, static_cast<std::size_t>(encode_peer_answer(bytes, sent)), &got));
    // The longest name goes out whole: 32 characters.
    sent.port = 1;
    // Fills the name to its limit and ends it by hand; the field has room for the terminating zero
    // beyond the 32 characters.
    std::memset(sent.name, 'n', PEER_SESSION_NAME_MAX);
    sent.name[PEER_SESSION_NAME_MAX] = '\0';
    const int longest = encode_peer_answer(bytes, sent);
    // The longest name fills the answer exactly, which shows that a buffer of PEER_ANSWER_MAX
    // bytes is enough for any name within the limit.
    EXPECT_EQ(longest, PEER_ANSWER_MAX);
    ASSERT_TRUE(decode_peer_answer(bytes, static_cast<std::size_t>(longest), &got));
    EXPECT_EQ(std::strlen(got.name), 32u);
}

}  // namespace
