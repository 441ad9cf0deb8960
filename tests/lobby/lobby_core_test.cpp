// The lobby's rules without a network: a client whose send queue is full is
// dropped and its partner told, a frame split anywhere is read the same, and
// the options from the settings file and the command line.
#include "lobby/lobby_core.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lobby/lobby_options.h"

namespace {

// Keeps what the lobby writes to each client as frames; a client named in
// "full" has no room in its queue.
struct RecordedOutput : LobbyOutput {
    std::map<LobbyClientId, std::vector<LobbyFrame>> frames;
    std::map<LobbyClientId, LobbyFrameReader> readers;
    std::set<LobbyClientId> full;
    std::map<LobbyClientId, bool> closed;  // flush or not

    bool send(LobbyClientId id, const unsigned char* bytes, std::size_t size) override
    {
        if (full.count(id)) {
            return false;
        }
        LobbyFrameReader& reader = readers.try_emplace(id, LobbyFrom::Lobby).first->second;
        LobbyFrame f;
        LobbyFault fault;
        while (size > 0) {
            EXPECT_NE(reader.take(bytes, size, &f, &fault), LobbyFrameReader::Fault) << fault.text;
            frames[id].push_back(f);
        }
        return true;
    }
    void close(LobbyClientId id, bool flush) override { closed[id] = flush; }
    // The kinds written to a client, waiting lists left out.
    std::string kinds(LobbyClientId id)
    {
        std::string k;
        for (const LobbyFrame& f : frames[id]) {
            if (f.kind != LOBBY_WAITING_LIST) {
                k.push_back(static_cast<char>(f.kind));
            }
        }
        return k;
    }
};

std::vector<unsigned char> hello(const char* name)
{
    unsigned char out[LOBBY_FRAME_MAX];
    const int n = encode_lobby_hello(out, make_lobby_hello(name));
    return {out, out + n};
}

struct CoreFixture {
    RecordedOutput out;
    std::vector<std::string> log;
    LobbyCore core{out, [this](const std::string& line) { log.push_back(line); }};
    void enter(LobbyClientId id, const char* name)
    {
        core.connected(id, "127.0.0.1:1");
        const std::vector<unsigned char> h = hello(name);
        core.received(id, h.data(), h.size());
    }
    bool logged(const std::string& part) const
    {
        for (const std::string& line : log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST(LobbyCore, AClientWhoseQueueIsFullIsDroppedAndItsPartnerTold)
{
    CoreFixture f;
    f.enter(1, "Lee");
    f.enter(2, "Grant");
    ASSERT_EQ(f.core.partner_of(1), 2u);
    f.out.full.insert(2);
    unsigned char out[LOBBY_FRAME_MAX];
    const int n = encode_lobby_game_message(out, LOBBY_SEND, 0, GameMessage{});
    f.core.received(1, out, static_cast<std::size_t>(n));
    EXPECT_FALSE(f.core.knows(2));
    ASSERT_TRUE(f.out.closed.count(2));
    EXPECT_FALSE(f.out.closed[2]) << "a dropped client is closed at once, not after its queue";
    EXPECT_TRUE(f.logged("dropped \"Grant\" (#2): its send queue is full (65536 bytes)"));
    EXPECT_EQ(f.out.kinds(1), "WPGB");
    EXPECT_EQ(f.core.state_of(1), LobbyClientState::Waiting);

    // The queue of the transport can fill too: the same drop.
    f.enter(3, "Meade");
    ASSERT_EQ(f.core.partner_of(1), 3u);
    f.core.send_queue_full(1);
    EXPECT_FALSE(f.core.knows(1));
    EXPECT_EQ(f.out.kinds(3), "WPGB");
    EXPECT_EQ(f.core.clients(), 1);
    EXPECT_EQ(f.core.waiting(), 1);
}

// A client whose machine vanished without closing its connection says
// nothing more: after the silence limit it is dropped and its partner told,
// while a client that pings, or whose reading the server holds back, stays.
TEST(LobbyCore, AClientSilentTooLongIsDroppedAndItsPartnerTold)
{
    CoreFixture f;
    f.enter(1, "Lee");
    f.enter(2, "Grant");
    f.enter(3, "Meade");
    f.core.connected(4, "127.0.0.1:2");  // never says hello
    ASSERT_EQ(f.core.partner_of(1), 2u);
    unsigned char ping[LOBBY_FRAME_MAX];
    const int n = write_lobby_frame(ping, LOBBY_PING, 1, nullptr, 0);
    for (int second = 1; second <= LOBBY_SILENCE_LIMIT_S; ++second) {
        ASSERT_TRUE(f.core.knows(2)) << "dropped after " << second - 1 << " s";
        if (second % 5 == 0) {
            f.core.received(1, ping, static_cast<std::size_t>(n));
        }
        f.core.held_back(3);
        f.core.second_passed();
    }
    EXPECT_FALSE(f.core.knows(2));
    EXPECT_FALSE(f.core.knows(4));
    ASSERT_TRUE(f.out.closed.count(2));
    EXPECT_FALSE(f.out.closed[2]);
    EXPECT_TRUE(f.logged("dropped \"Grant\" (#2): nothing heard from it for 20 s"));
    EXPECT_NE(f.out.kinds(1).find("GB"), std::string::npos) << f.out.kinds(1);
    // Told, the one left waits again and is paired with the one who waited.
    EXPECT_EQ(f.core.partner_of(1), 3u);
    EXPECT_EQ(f.core.clients(), 2);
}

// The same conversation fed whole and byte by byte leaves the same frames.
TEST(LobbyCore, BytesSplitAnywhereAreReadAsTheSameFrames)
{
    std::vector<unsigned char> stream = hello("Hooker");
    unsigned char out[LOBBY_FRAME_MAX];
    for (int i = 0; i < 3; ++i) {
        GameMessage m{};
        m.bytes[0] = static_cast<std::uint8_t>('a' + i);
        const int n = encode_lobby_game_message(out, LOBBY_SEND, 0, m);
        stream.insert(stream.end(), out, out + n);
    }
    const int n = write_lobby_frame(out, LOBBY_GAME_CLOSE, 0, nullptr, 0);
    stream.insert(stream.end(), out, out + n);

    std::string whole;
    for (int split : {0, 1}) {
        CoreFixture f;
        f.enter(1, "Jackson");
        f.core.connected(2, "127.0.0.1:2");
        if (split) {
            for (unsigned char b : stream) {
                f.core.received(2, &b, 1);
            }
        } else {
            f.core.received(2, stream.data(), stream.size());
        }
        std::string seen = f.out.kinds(1);
        for (const LobbyFrame& fr : f.out.frames[1]) {
            if (fr.kind == LOBBY_RELAYED) {
                seen.push_back(static_cast<char>(fr.payload[0]));
            }
        }
        EXPECT_EQ(f.out.kinds(1), "WPMMMBP") << "split " << split;
        if (split) {
            EXPECT_EQ(seen, whole);
        } else {
            whole = seen;
        }
    }
}

TEST(LobbyOptions, TheSettingsFileAndTheCommandLineChooseWhereTheLobbyListens)
{
    const struct {
        const char* settings;
        std::vector<const char*> args;
        LobbyCommand command;
        int port;
        const char* address;
        const char* fault;
    } cases[] = {
        {"", {}, LobbyCommand::Run, 28470, "127.0.0.1", ""},
        {"[main]\nLobbyAddress=0.0.0.0\nLobbyPort=4000\n", {}, LobbyCommand::Run, 4000, "0.0.0.0", ""},
        {"[main]\n lobbyport = 4001 \n", {}, LobbyCommand::Run, 4001, "127.0.0.1", ""},
        {"[other]\nLobbyPort=4002\n", {}, LobbyCommand::Run, 28470, "127.0.0.1", ""},
        {"[main]\nLobbyPort=4000\n", {"--port", "0"}, LobbyCommand::Run, 0, "127.0.0.1", ""},
        {"", {"--port", "5000"}, LobbyCommand::Run, 5000, "127.0.0.1", ""},
        {"", {"--help"}, LobbyCommand::Help, 0, "", ""},
        {"", {"--port"}, LobbyCommand::Fault, 0, "", "--port needs a port"},
        {"", {"--port", "65536"}, LobbyCommand::Fault, 0, "", "--port needs a port"},
        {"", {"--port", "12x"}, LobbyCommand::Fault, 0, "", "--port needs a port"},
        {"", {"--verbose"}, LobbyCommand::Fault, 0, "", "unknown argument \"--verbose\""},
        {"[main]\nLobbyPort=http\n",
         {},
         LobbyCommand::Fault,
         0,
         "",
         "ironvale.ini, section \"main\", key \"LobbyPort\": \"http\" is not a port"},
        {"[main]\nno equals sign\n", {}, LobbyCommand::Fault, 0, "", "ironvale.ini, line 2"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"ironvale_lobby"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        LobbyOptions options;
        std::string fault;
        const LobbyCommand command =
            read_lobby_options(static_cast<int>(argv.size()), argv.data(), c.settings, &options, &fault);
        EXPECT_EQ(command, c.command) << c.settings << " " << fault;
        if (command == LobbyCommand::Run) {
            EXPECT_EQ(options.address, c.address) << c.settings;
            EXPECT_EQ(options.port, c.port) << c.settings;
        }
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

}  // namespace
