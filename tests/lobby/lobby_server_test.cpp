// The lobby server in this process on 127.0.0.1 (a free port), with clients
// on real sockets: pairing in order of arrival, messages relayed in order
// both ways, GameClose and a vanished partner, the refusals, and a flood
// that holds up nobody else. The program itself is started once as a child
// for its command line.
#include "lobby/lobby_server.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/lobby/lobby_client.h"

namespace {

GameMessage numbered(int from, int n)
{
    GameMessage m{};
    for (int i = 0; i < GAME_MESSAGE_SIZE; ++i) {
        m.bytes[i] = static_cast<std::uint8_t>(from * 101 + n * 7 + i);
    }
    m.bytes[0] = 'K';
    return m;
}

class LobbyServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = std::make_unique<LobbyServer>([this](const std::string& line) {
            const std::lock_guard<std::mutex> lock(log_mutex_);
            log_.push_back(line);
        });
        std::string error;
        ASSERT_TRUE(server_->listen("127.0.0.1", 0, &error)) << error;
        loop_ = std::thread([this] { server_->run(); });
    }
    void TearDown() override
    {
        server_->stop();
        loop_.join();
    }
    int port() const { return server_->port(); }
    bool logged(const std::string& part)
    {
        const std::lock_guard<std::mutex> lock(log_mutex_);
        for (const std::string& line : log_) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // A client in the lobby under the name, past its welcome.
    std::unique_ptr<LobbyTestClient> enter(const char* name)
    {
        auto c = std::make_unique<LobbyTestClient>(port());
        EXPECT_TRUE(c->connected());
        EXPECT_TRUE(c->hello(name));
        EXPECT_EQ(c->next_event().kind, LOBBY_WELCOME) << name;
        return c;
    }
    // The pairing a client is told of: its player number, its partner's name.
    static LobbyPairing paired(LobbyTestClient& c)
    {
        const LobbyFrame f = c.next_event();
        LobbyPairing p;
        p.player = -1;
        LobbyFault fault;
        EXPECT_EQ(f.kind, LOBBY_PAIRED);
        if (f.kind == LOBBY_PAIRED) {
            EXPECT_TRUE(decode_lobby_paired(f, &p, &fault)) << fault.text;
        }
        return p;
    }

    // Two clients that come in one after the other and are paired, the first hosting.
    struct Pair {
        std::unique_ptr<LobbyTestClient> host;
        std::unique_ptr<LobbyTestClient> guest;
    };
    Pair enter_pair(const char* host, const char* guest)
    {
        Pair p{enter(host), enter(guest)};
        EXPECT_EQ(paired(*p.host).player, 0) << host;
        EXPECT_EQ(paired(*p.guest).player, 1) << guest;
        return p;
    }

    std::unique_ptr<LobbyServer> server_;
    std::thread loop_;
    std::mutex log_mutex_;
    std::vector<std::string> log_;
};

TEST_F(LobbyServerTest, ClientsArePairedTwoByTwoInOrderOfArrivalAndAThirdWaits)
{
    auto a = enter("Lee");
    // Alone, the first sees itself on the waiting list.
    LobbyFrame f;
    ASSERT_TRUE(a->next(&f));
    ASSERT_EQ(f.kind, LOBBY_WAITING_LIST);
    LobbyWaitingList list;
    LobbyFault fault;
    ASSERT_TRUE(decode_lobby_waiting_list(f, &list, &fault)) << fault.text;
    ASSERT_EQ(list.count, 1);
    EXPECT_STREQ(list.entries[0].name, "Lee");

    auto b = enter("Meade");
    const LobbyPairing pa = paired(*a);
    const LobbyPairing pb = paired(*b);
    EXPECT_EQ(pa.player, 0);
    EXPECT_STREQ(pa.partner, "Meade");
    EXPECT_EQ(pb.player, 1);
    EXPECT_STREQ(pb.partner, "Lee");

    // The third waits, alone on the list, and nothing of the pair reaches it.
    auto c = enter("Hood");
    ASSERT_TRUE(c->next(&f));
    ASSERT_TRUE(decode_lobby_waiting_list(f, &list, &fault)) << fault.text;
    EXPECT_EQ(list.total, 1);
    EXPECT_STREQ(list.entries[0].name, "Hood");
    ASSERT_TRUE(a->send_message(numbered(0, 1)));
    const LobbyFrame relayed = b->next_event();
    ASSERT_EQ(relayed.kind, LOBBY_RELAYED);
    EXPECT_EQ(c->next_event(300).kind, 0) << "a waiting client got a frame of the pair";
    // A message of a client that waits goes nowhere.
    ASSERT_TRUE(c->send_message(numbered(2, 1)));
    EXPECT_EQ(a->next_event(300).kind, 0);
    EXPECT_EQ(b->next_event(300).kind, 0);
}

TEST_F(LobbyServerTest, MessagesAreRelayedUnchangedAndInOrderBothWays)
{
    Pair pair = enter_pair("Grant", "Johnston");
    auto& a = pair.host;
    auto& b = pair.guest;
    constexpr int kCount = 200;
    // Both write at once, from two threads, while both read.
    std::thread writer([&] {
        for (int i = 0; i < kCount; ++i) {
            ASSERT_TRUE(b->send_message(numbered(1, i)));
        }
    });
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(a->send_message(numbered(0, i)));
    }
    for (int i = 0; i < kCount; ++i) {
        const LobbyFrame at_b = b->next_event();
        ASSERT_EQ(at_b.kind, LOBBY_RELAYED) << "message " << i << " to player 1";
        EXPECT_EQ(at_b.number, 0u);
        const GameMessage sent = numbered(0, i);
        ASSERT_EQ(std::memcmp(at_b.payload, sent.bytes, GAME_MESSAGE_SIZE), 0) << "message " << i << " to player 1";
    }
    for (int i = 0; i < kCount; ++i) {
        const LobbyFrame at_a = a->next_event();
        ASSERT_EQ(at_a.kind, LOBBY_RELAYED) << "message " << i << " to player 0";
        EXPECT_EQ(at_a.number, 1u);
        const GameMessage sent = numbered(1, i);
        ASSERT_EQ(std::memcmp(at_a.payload, sent.bytes, GAME_MESSAGE_SIZE), 0) << "message " << i << " to player 0";
    }
    writer.join();
    // A ping is answered with its own token.
    ASSERT_TRUE(a->send_frame(LOBBY_PING, 0xabcdef01));
    const LobbyFrame pong = a->next_event();
    EXPECT_EQ(pong.kind, LOBBY_PONG);
    EXPECT_EQ(pong.number, 0xabcdef01u);
}

TEST_F(LobbyServerTest, GameCloseSendsBothBackToWaitingInTheOrderTheyReturn)
{
    Pair pair = enter_pair("Sherman", "Hardee");
    auto& a = pair.host;
    auto& b = pair.guest;
    auto c = enter("Bragg");  // waits alone

    ASSERT_TRUE(b->send_frame(LOBBY_GAME_CLOSE));
    EXPECT_EQ(b->next_event().kind, LOBBY_BACK_TO_WAITING);
    EXPECT_EQ(a->next_event().kind, LOBBY_BACK_TO_WAITING);
    // Bragg waited longest and hosts; Hardee closed first and is next in line.
    const LobbyPairing pc = paired(*c);
    EXPECT_EQ(pc.player, 0);
    EXPECT_STREQ(pc.partner, "Hardee");
    const LobbyPairing pb = paired(*b);
    EXPECT_EQ(pb.player, 1);
    EXPECT_STREQ(pb.partner, "Bragg");
    // Sherman waits; its messages no longer reach its old partner.
    ASSERT_TRUE(a->send_message(numbered(0, 9)));
    EXPECT_EQ(b->next_event(300).kind, 0);
    EXPECT_TRUE(logged("\"Hardee\" (#2) closed the game with \"Sherman\" (#1)"));
}

TEST_F(LobbyServerTest, APartnerThatVanishesIsReportedToTheOther)
{
    Pair pair = enter_pair("Jackson", "Banks");
    auto& a = pair.host;
    auto& b = pair.guest;
    ASSERT_TRUE(a->send_message(numbered(0, 1)));
    ASSERT_EQ(b->next_event().kind, LOBBY_RELAYED);
    b->close();
    EXPECT_EQ(a->next_event().kind, LOBBY_PARTNER_LEFT);
    EXPECT_EQ(a->next_event().kind, LOBBY_BACK_TO_WAITING);
    // A newcomer pairs with the one left behind, who waited first.
    auto c = enter("Fremont");
    const LobbyPairing pa = paired(*a);
    EXPECT_EQ(pa.player, 0);
    EXPECT_STREQ(pa.partner, "Fremont");
    EXPECT_TRUE(logged("\"Jackson\" (#1) is told that \"Banks\" (#2) left"));
}

TEST_F(LobbyServerTest, TheLobbyRefusesWhatItCannotServeAndGoesOn)
{
    const auto hello_then = [](const char* name, const char* product, const char* build) {
        return [=](LobbyTestClient& c) { return c.hello(name, product, build); };
    };
    const struct {
        const char* what;
        std::function<bool(LobbyTestClient&)> write;
        const char* reason;
    } cases[] = {
        {"another product code", hello_then("Lee", "OTHERGAME", lobby_build_id()),
         "This lobby serves IRONVALE, not \"OTHERGAME\"."},
        {"another build", hello_then("Lee", LOBBY_PRODUCT_CODE, "1.99"), "the program is build 1.99"},
        {"a name with a control character",
         [](LobbyTestClient& c) {
             unsigned char out[LOBBY_FRAME_MAX];
             const int n = encode_lobby_hello(out, make_lobby_hello("Lee"));
             out[n - 2] = 0x07;  // "Lee" becomes "L\ae"
             return c.send_bytes(out, static_cast<std::size_t>(n));
         },
         "name: the name holds a control character"},
        {"a name too long",
         [](LobbyTestClient& c) {
             unsigned char payload[LOBBY_HELLO_HEAD + 40] = {};
             // The text fields, terminated by the zeros after them.
             (void)std::snprintf(reinterpret_cast<char*>(payload), LOBBY_PRODUCT_LEN, "%s", LOBBY_PRODUCT_CODE);
             (void)std::snprintf(reinterpret_cast<char*>(payload + LOBBY_PRODUCT_LEN), LOBBY_BUILD_LEN, "%s",
                                 lobby_build_id());
             payload[LOBBY_HELLO_HEAD - 1] = 40;
             std::memset(payload + LOBBY_HELLO_HEAD, 'x', 40);
             return c.send_frame(LOBBY_HELLO, 0, payload, sizeof payload);
         },
         "name: the name is longer than 24 characters"},
        {"a game message of the wrong length after the hello",
         [](LobbyTestClient& c) {
             unsigned char message[GAME_MESSAGE_SIZE + 1] = {};
             return c.hello("Lee") && c.send_frame(LOBBY_SEND, 0, message, GAME_MESSAGE_SIZE + 1);
         },
         "length: a frame of kind 'm' with a payload of 101 bytes"},
        {"a frame before the hello", [](LobbyTestClient& c) { return c.send_frame(LOBBY_PING, 1); },
         "The first frame must be the hello."},
        {"a second hello", [](LobbyTestClient& c) { return c.hello("Lee") && c.hello("Lee"); },
         "A second hello on one connection."},
        {"a lobby's frame from a client",
         [](LobbyTestClient& c) { return c.hello("Lee") && c.send_frame(LOBBY_BACK_TO_WAITING); }, "kind: 66"},
    };
    for (const auto& k : cases) {
        LobbyTestClient c(port());
        ASSERT_TRUE(c.connected());
        ASSERT_TRUE(k.write(c)) << k.what;
        LobbyFrame f = c.next_event();
        if (f.kind == LOBBY_WELCOME) {
            f = c.next_event();
        }
        ASSERT_EQ(f.kind, LOBBY_REFUSAL) << k.what;
        char reason[LOBBY_REFUSAL_MAX + 1];
        LobbyFault fault;
        ASSERT_TRUE(decode_lobby_refusal(f, reason, &fault)) << fault.text;
        EXPECT_NE(std::string(reason).find(k.reason), std::string::npos) << k.what << ": " << reason;
        EXPECT_TRUE(c.closed_by_lobby()) << k.what << ": the connection stayed open";
        EXPECT_TRUE(logged(k.reason)) << k.what;
    }
    // Nobody refused was left waiting: the next two pair with each other.
    auto a = enter("Early");
    auto b = enter("Gordon");
    EXPECT_STREQ(paired(*a).partner, "Gordon");
    EXPECT_STREQ(paired(*b).partner, "Early");
}

// One pair's sender writes as fast as it can to a partner that reads
// nothing; another pair is served all the while, the partner is not
// dropped for what it was sent, and the sender is held back by TCP. What
// the partner then reads is the whole flood, in order: it went partly
// straight to the socket and partly through the queue once the socket was
// full.
TEST_F(LobbyServerTest, OneClientsFloodHoldsUpNoOtherClient)
{
    Pair pair = enter_pair("Flood", "Sink");
    auto& flooder = pair.host;
    auto& sink = pair.guest;
    timeval t{0, 500000};
    setsockopt(flooder->fd(), SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    // More than the sockets' buffers on the way hold.
    constexpr long kFlood = 400000;
    std::atomic<long> flooded{0};
    std::thread flood([&] {
        unsigned char out[LOBBY_FRAME_MAX];
        // Ends when a write has waited half a second: the lobby reads no more of it.
        for (long i = 0; i < kFlood; ++i) {
            const int n = encode_lobby_game_message(out, LOBBY_SEND, 0, numbered(0, static_cast<int>(i)));
            if (::send(flooder->fd(), out, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) {
                break;
            }
            ++flooded;
        }
    });
    Pair other = enter_pair("Pemberton", "McPherson");
    auto& a = other.host;
    auto& b = other.guest;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(a->send_message(numbered(0, i)));
        const LobbyFrame f = b->next_event();
        ASSERT_EQ(f.kind, LOBBY_RELAYED) << "message " << i << " of the other pair";
        const GameMessage sent = numbered(0, i);
        ASSERT_EQ(std::memcmp(f.payload, sent.bytes, GAME_MESSAGE_SIZE), 0);
    }
    flood.join();
    EXPECT_LT(flooded.load(), kFlood) << "the flood was never held back";
    // The sink reads what waited for it, and its partner is still there.
    for (long i = 0; i < flooded.load(); ++i) {
        const LobbyFrame f = sink->next_event();
        ASSERT_EQ(f.kind, LOBBY_RELAYED) << "message " << i << " of " << flooded.load();
        const GameMessage sent = numbered(0, static_cast<int>(i));
        ASSERT_EQ(std::memcmp(f.payload, sent.bytes, GAME_MESSAGE_SIZE), 0) << "message " << i;
    }
    EXPECT_FALSE(logged("dropped \"Sink\""));
}

// The program: its help, its refusal of a bad port, and a run on a free
// port that serves a client and stops on SIGTERM.
TEST(LobbyProgram, HelpPortAndAStopBySignal)
{
    const std::string program = IRONVALE_LOBBY_PROGRAM;
    const auto run = [&](const std::string& args) {
        std::string out;
        FILE* p = popen((program + " " + args + " 2>&1").c_str(), "r");
        char line[256];
        while (p && std::fgets(line, sizeof line, p)) {
            out += line;
        }
        const int status = p ? pclose(p) : -1;
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
    };
    const auto [help_code, help] = run("--help");
    EXPECT_EQ(help_code, 0);
    EXPECT_NE(help.find("Usage: ironvale_lobby [--port N] [--help]"), std::string::npos);
    const auto [bad_code, bad] = run("--port 70000");
    EXPECT_EQ(bad_code, 2);
    EXPECT_NE(bad.find("--port needs a port from 0 to 65535"), std::string::npos);

    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(err[1], 2);
        ::close(err[0]);
        ::close(err[1]);
        execl(program.c_str(), program.c_str(), "--port", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(err[1]);
    // The log's first line names the port it took.
    std::string text;
    int port = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port == 0 && std::chrono::steady_clock::now() < end) {
        pollfd p{err[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[256];
            const ssize_t n = read(err[0], buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            text.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t at = text.find("listening on 127.0.0.1:");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            port = std::atoi(text.c_str() + at + std::strlen("listening on 127.0.0.1:"));
        }
    }
    if (port > 0) {
        LobbyTestClient c(port);
        ASSERT_TRUE(c.connected());
        ASSERT_TRUE(c.hello("Lee", "OTHERGAME"));
        EXPECT_EQ(c.next_event().kind, LOBBY_REFUSAL);
    }
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ::close(err[0]);
    ASSERT_GT(port, 0) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
