// The network link's host against a hand-made peer on 127.0.0.1: what the
// peer sends that the game may not take (a frame of the wrong length, a
// message of a player that is not in the game) and the peer's silence.
#include "net/peer_link.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "platform/hooks.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"

namespace {

// Runs the real host inside the test process and talks to it through a plain TCP socket, so that
// frames can be sent which the program's own sender would not produce. RawPeer connects and
// introduces itself, while the fixture opens the session, pulls messages into taken_ and closes
// the session afterwards. Message boxes are diverted into g_boxes, which outlives a single test
// and is therefore cleared before it is used again. A test has to join first and then pull until
// two players are present; its messages count as those of a player after that. The last test needs
// no peer and checks hosting and joining that cannot succeed.
std::vector<std::string> g_boxes;

// A peer written by hand: it speaks the frames itself, right or wrong.
class RawPeer {
public:
    // Connects at once but does not fail by itself; the outcome is kept for connected(), because a
    // constructor cannot use the fatal assertions.
    explicit RawPeer(int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Reads give up after five seconds, so a frame that never comes fails the test instead of
        // hanging it.
        timeval t{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawPeer() { close(fd_); }
    // The destructor closes the descriptor, so a copy would close the same one twice.
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return connected_; }
    void send_bytes(const unsigned char* bytes, int size)
    {
        (void)::send(fd_, bytes, static_cast<std::size_t>(size), 0);
    }
    // Sends a well-formed frame with any sender id, including one that is not this peer's. The
    // payload must fit PEER_FRAME_MAX_PAYLOAD, as the frame is built in a local buffer.
    void send_frame(unsigned char kind, std::uint32_t sender, const void* payload, int length)
    {
        unsigned char frame[PEER_FRAME_MAX];
        const int size = write_peer_frame(frame, kind, sender, payload, length);
        send_bytes(frame, size);
    }
    // The next frame's header and payload; false when none came.
    bool read_frame(PeerFrameHeader* h, unsigned char* payload)
    {
        unsigned char header[PEER_FRAME_HEADER];
        if (!read_all(header, PEER_FRAME_HEADER) || !parse_peer_frame_header(header, h, nullptr, 0)) {
            return false;
        }
        // The header has been accepted by now, so its length is one allowed for its kind. A
        // keep-alive has length 0, reads nothing here and still counts as a frame.
        return read_all(payload, h->length);
    }
    // Introduces itself as this program and takes the host's answer: this
    // peer's id, given by the host.
    std::uint32_t join()
    {
        unsigned char hello[PEER_HELLO_SIZE];
        encode_peer_hello(local_peer_identity(), hello);
        send_frame(PEER_HELLO, 0, hello, PEER_HELLO_SIZE);
        PeerFrameHeader h;
        unsigned char payload[PEER_FRAME_MAX_PAYLOAD] = {};
        // The host answers with two frames in a fixed order, its own introduction and then the
        // welcome. The second read reuses h and payload, so after this line both hold the welcome.
        // Any other sequence gives 0, which the tests take as a failed join.
        if (!read_frame(&h, payload) || h.kind != PEER_HELLO || !read_frame(&h, payload) || h.kind != PEER_WELCOME) {
            return 0;
        }
        host_id_ = h.sender;
        // The id comes low byte first: 78 56 34 12 gives 0x12345678. The top byte is widened to
        // unsigned before the shift, because a value of 128 or more moved up by 24 bits does not
        // fit a signed int.
        return static_cast<std::uint32_t>(payload[0] | payload[1] << 8 | payload[2] << 16 |
                                          static_cast<std::uint32_t>(payload[3]) << 24);
    }
    std::uint32_t host_id() const { return host_id_; }

private:
    bool read_all(unsigned char* out, int size)
    {
        int got = 0;
        while (got < size) {
            // TCP may deliver a frame in pieces, so reading goes on at out + got until all of it
            // is there. Zero means the peer closed the connection and a negative value an error or
            // the timeout; both end the read.
            const ssize_t n = recv(fd_, out + got, static_cast<std::size_t>(size - got), 0);
            if (n <= 0) {
                return false;
            }
            got += static_cast<int>(n);
        }
        return true;
    }
    int fd_ = -1;
    bool connected_ = false;
    std::uint32_t host_id_ = 0;
};

// Opens a fresh session on this machine for each test and closes it again, even when an assertion
// in the test has failed.
class PeerLinkHost : public testing::Test {
protected:
    void SetUp() override
    {
        g_boxes.clear();
        // Stands in for the message box: it records the text and answers 1 at once, so no test
        // waits for a click.
        host_hooks.scripted_answer = [](int, const char*, const char* text) {
            g_boxes.emplace_back(text);
            return 1;
        };
        install_link_hooks();
        set_peer_discovery(1, 1);  // no announcement the tests could meet
        // These globals put the program in the state of a two-machine network game at the battle
        // list; losing the peer later changes some of them back.
        gSessionType = SESSION_NETWORK;
        gNumMachines = 2;
        net_game = 1;
        CurrentPhase = PHASE_BATTLE_LIST;
        ASSERT_EQ(peer_host_session("test", 0), 0) << peer_last_error();
        // No fixed port is asked for, so the one really in use has to be read back for the peer to
        // connect to.
        port_ = peer_host_port();
        ASSERT_GT(port_, 0);
    }
    void TearDown() override { peer_close_session(); }

    // Pulls the link until cond holds or two seconds have passed.
    template <typename F>
    bool pull_until(F cond)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The condition is tested before the clock, so one that already holds succeeds without
        // pulling anything.
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            GameMessage m{};
            int slot = 0;
            net_receive_message(m, slot);
            // A first byte of zero means that nothing was received in this round, as m starts out
            // cleared.
            if (m.bytes[0] != 0) {
                taken_.push_back(m);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    int port_ = 0;
    std::vector<GameMessage> taken_;
};

// A message that can be told from others by the number stored at byte 12.
GameMessage numbered(int n)
{
    GameMessage m{};
    m.set_type('K');
    m.set_int(12, n);
    return m;
}

TEST_F(PeerLinkHost, AMessageOfAPlayerNotInTheGameIsDroppedAndTheOthersComeInOrder)
{
    RawPeer peer(port_);
    ASSERT_TRUE(peer.connected());
    const std::uint32_t id = peer.join();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(pull_until([] { return peer_players_present() == 2; }));
    EXPECT_EQ(gPlayerIds[0], static_cast<int>(peer_local_player_id()));
    EXPECT_EQ(gPlayerIds[1], static_cast<int>(id));
    EXPECT_EQ(peer_other_player_id(), id);
    // Four messages on one connection: 1 and 2 under the peer's own id, 99 under an id nobody has,
    // 98 under the host's id. TCP keeps their order, so once 2 has arrived the two false ones have
    // been dealt with, and the count of dropped messages can be checked.
    peer.send_frame(PEER_MESSAGE, id, numbered(1).bytes, GAME_MESSAGE_SIZE);
    peer.send_frame(PEER_MESSAGE, id + 1, numbered(99).bytes, GAME_MESSAGE_SIZE);
    peer.send_frame(PEER_MESSAGE, peer.host_id(), numbered(98).bytes, GAME_MESSAGE_SIZE);
    peer.send_frame(PEER_MESSAGE, id, numbered(2).bytes, GAME_MESSAGE_SIZE);
    ASSERT_TRUE(pull_until([this] { return taken_.size() >= 2; }));
    EXPECT_EQ(taken_[0].get_int(12), 1);
    EXPECT_EQ(taken_[1].get_int(12), 2);
    EXPECT_EQ(peer_dropped_messages(), 2);
    EXPECT_TRUE(g_boxes.empty());
    // What this machine sends arrives at the peer, from this machine's id.
    ASSERT_EQ(net_send_message(numbered(7), 1), 0);
    PeerFrameHeader h;
    unsigned char payload[PEER_FRAME_MAX_PAYLOAD];
    // Keep-alives may come at any moment, so they are skipped until a frame of another kind turns
    // up.
    do {
        ASSERT_TRUE(peer.read_frame(&h, payload));
    } while (h.kind == PEER_KEEP_ALIVE);
    EXPECT_EQ(h.kind, PEER_MESSAGE);
    EXPECT_EQ(h.sender, peer.host_id());
    // The number 7 fits the low byte, which stands first at offset 12.
    EXPECT_EQ(payload[12], 7);
}

TEST_F(PeerLinkHost, AFrameOfTheWrongLengthEndsTheGameWithABoxOnBothMachines)
{
    // One byte too few and one too many. The first round ends the session, so phase, session type
    // and number of machines are set again for the second, and the game is hosted anew if no port
    // is open.
    for (const int length : {99, 101}) {
        SCOPED_TRACE(length);
        g_boxes.clear();
        CurrentPhase = PHASE_BATTLE_LIST;
        gSessionType = SESSION_NETWORK;
        gNumMachines = 2;
        if (peer_host_port() == 0) {
            ASSERT_EQ(peer_host_session("test", 0), 0);
        }
        // Asks for the current port instead of using port_, since a session hosted anew may have
        // another one.
        RawPeer peer(peer_host_port());
        const std::uint32_t id = peer.join();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(pull_until([] { return peer_players_present() == 2; }));
        // The header is put together by hand to claim a wrong length, with the id low byte first
        // as on the wire.
        unsigned char header[PEER_FRAME_HEADER] = {PEER_MESSAGE,
                                                   static_cast<unsigned char>(length),
                                                   0,
                                                   static_cast<unsigned char>(id),
                                                   static_cast<unsigned char>(id >> 8),
                                                   static_cast<unsigned char>(id >> 16),
                                                   static_cast<unsigned char>(id >> 24)};
        // No payload follows: the host has to refuse on the header alone. Nothing is pulled before
        // the answer is read, so the refusal must also go out without the game's help.
        peer.send_bytes(header, PEER_FRAME_HEADER);
        // The peer is told why before the host lets it go.
        PeerFrameHeader h;
        unsigned char payload[PEER_FRAME_MAX_PAYLOAD];
        do {
            ASSERT_TRUE(peer.read_frame(&h, payload));
        } while (h.kind == PEER_KEEP_ALIVE);
        ASSERT_EQ(h.kind, PEER_REFUSAL);
        const std::string told = decode_peer_refusal(payload, h.length);
        EXPECT_NE(told.find("payload of " + std::to_string(length) + " bytes"), std::string::npos) << told;
        // The box is waited for by pulling, as it may come later than the refusal the peer has
        // already read.
        ASSERT_TRUE(pull_until([] { return !g_boxes.empty(); }));
        EXPECT_EQ(g_boxes[0], PEER_LOST_TEXT);
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        EXPECT_EQ(gNumMachines, 1);
        EXPECT_TRUE(taken_.empty());
    }
}

TEST_F(PeerLinkHost, APeerThatFallsSilentHasDroppedOutAndTheWaitGivesUp)
{
    // Shortened so that silence is noticed within the test's three seconds. After joining, the
    // peer stays connected but sends nothing, not even keep-alives.
    set_peer_timeout_ms(300);
    RawPeer peer(port_);
    ASSERT_NE(peer.join(), 0u);
    ASSERT_TRUE(pull_until([] { return peer_players_present() == 2; }));
    // The wait for the other machine goes on while the session lives...
    EXPECT_EQ(link_hooks.wait_for_message(), 1);
    // ...and the peer's silence ends it: the box, the title, a wait that gives up.
    int waits = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (g_boxes.empty() && std::chrono::steady_clock::now() < end) {
        pull_incoming_messages();
        // Adds up the answers of 1, so a sum above zero shows that the wait was still going on for
        // part of the silence.
        waits += link_hooks.wait_for_message();
    }
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], PEER_DROPPED_TEXT);
    EXPECT_GT(waits, 0);
    EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
    // With the session gone the wait answers 0, where it answered 1 before, so a caller looping on
    // it can stop.
    EXPECT_EQ(link_hooks.wait_for_message(), 0);
    // A send without a session hands back the session type, not the 0 of a successful send.
    EXPECT_EQ(net_send_message(numbered(1), 1), gSessionType);
}

}  // namespace

namespace {

// A host that cannot listen tells the player why and answers -1, and the
// machine is a machine of one game again; so does a join to no address.
TEST(PeerLinkSetUp, AFailedHostOrJoinIsReportedAndAnswersMinusOne)
{
    g_boxes.clear();
    host_hooks.scripted_answer = [](int, const char*, const char* text) {
        g_boxes.emplace_back(text);
        return 1;
    };
    install_link_hooks();
    set_peer_discovery(1, 1);
    // Occupies a port with a listening socket of the test's own, so that hosting on it must fail.
    // The address leaves the port at zero, which lets the system choose a free one, and
    // getsockname tells which.
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&a), &size), 0);
    const int port = ntohs(a.sin_port);
    set_host_port(port);
    EXPECT_EQ(host_network_game(SESSION_NETWORK), -1);
    // Released after the attempt to host; closing it earlier would free the port and let the
    // hosting succeed.
    close(taken);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].rfind("The game could not be hosted on port " + std::to_string(port), 0), 0u) << g_boxes[0];
    EXPECT_EQ(gNumMachines, 1);
    EXPECT_EQ(peer_host_port(), 0);

    // Among these are an address with nothing after the colon, a port of 99999, above the highest
    // possible 65535, and a word in place of a number. Each must give exactly one box, so the list
    // is cleared every time.
    for (const char* address : {"", "127.0.0.1:", "127.0.0.1:99999", "127.0.0.1:port"}) {
        g_boxes.clear();
        set_session_to_join(address);
        EXPECT_EQ(join_network_game(SESSION_NETWORK), -1) << address;
        ASSERT_EQ(g_boxes.size(), 1u) << address;
        EXPECT_NE(g_boxes[0].find("is not an address and port of a game"), std::string::npos) << g_boxes[0];
        EXPECT_EQ(gNumMachines, 1);
        EXPECT_EQ(net_guest, 0);
    }
}

}  // namespace
