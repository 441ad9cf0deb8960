// The program's own service module against a lobby played by the test on
// 127.0.0.1: the start waits for the welcome; the partner's messages come by
// player number and only for the pairing the game took up (an older
// pairing's are still taken before the next is, a newer one's wait for it);
// the game's close ends the status of that game and is told to the lobby by
// the host alone; a refusal and a lobby that is not there fail the start.
#include "net/lobby_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A lobby of one connection, written by hand.
class HandLobby {
public:
    HandLobby()
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listen_, 1) == 0 &&
            getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
            port_ = ntohs(a.sin_port);
        }
    }
    ~HandLobby()
    {
        if (client_ >= 0) {
            close(client_);
        }
        close(listen_);
    }
    HandLobby(const HandLobby&) = delete;
    HandLobby& operator=(const HandLobby&) = delete;

    int port() const { return port_; }
    bool take_client()
    {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) {
            return false;
        }
        client_ = accept(listen_, nullptr, nullptr);
        return client_ >= 0;
    }
    // The client's next frame; kind 0 when none came in time.
    LobbyFrame next_frame(int ms = 3000)
    {
        LobbyFrame frame;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            const unsigned char* data = pending_.data();
            std::size_t size = pending_.size();
            LobbyFault fault;
            const LobbyFrameReader::Result r = reader_.take(data, size, &frame, &fault);
            pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(size));
            if (r == LobbyFrameReader::Frame) {
                return frame;
            }
            if (r == LobbyFrameReader::Fault) {
                ADD_FAILURE() << fault.text;
                return LobbyFrame{};
            }
            pollfd p{client_, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                unsigned char chunk[512];
                const ssize_t n = read(client_, chunk, sizeof chunk);
                if (n <= 0) {
                    return LobbyFrame{};
                }
                pending_.insert(pending_.end(), chunk, chunk + n);
            }
        }
        return LobbyFrame{};
    }
    void send_frame(unsigned char kind, std::uint32_t number = 0)
    {
        unsigned char out[LOBBY_FRAME_MAX];
        put(out, write_lobby_frame(out, kind, number, nullptr, 0));
    }
    void send_paired(int player, const char* partner)
    {
        unsigned char out[LOBBY_FRAME_MAX];
        LobbyPairing pairing;
        pairing.player = player;
        (void)std::snprintf(pairing.partner, sizeof pairing.partner, "%s", partner);
        put(out, encode_lobby_paired(out, pairing));
    }
    void send_relayed(int from, unsigned char mark)
    {
        GameMessage m{};
        m.bytes[0] = 'K';
        m.bytes[1] = mark;
        unsigned char out[LOBBY_FRAME_MAX];
        put(out, encode_lobby_game_message(out, LOBBY_RELAYED, static_cast<std::uint32_t>(from), m));
    }
    void send_refusal(const char* why)
    {
        unsigned char out[LOBBY_FRAME_MAX];
        put(out, encode_lobby_refusal(out, why));
    }

private:
    void put(const unsigned char* bytes, int size)
    {
        ASSERT_GT(size, 0);
        ASSERT_EQ(write(client_, bytes, static_cast<std::size_t>(size)), size);
    }
    int listen_ = -1;
    int client_ = -1;
    int port_ = 0;
    LobbyFrameReader reader_{LobbyFrom::Client};
    std::vector<unsigned char> pending_;
};

// Asks until the answer is the one wanted or a while has passed; the answer last given.
template <typename F>
int settles_at(F ask, int wanted)
{
    int got = ask();
    for (int i = 0; i < 200 && got != wanted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        got = ask();
    }
    return got;
}

class LobbyClient : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(lobby_.port(), 0);
        network_ = lobby_module_source().load_network();
        set_lobby_player_name("Ann");
    }
    void TearDown() override { (void)network_->CloseDLL(); }

    // The start in course while the lobby takes the hello and answers with the frame given.
    int start(unsigned char answer, const char* refusal = nullptr)
    {
        auto started =
            std::async(std::launch::async, [this] { return network_->InitializeDLL("127.0.0.1", lobby_.port(), 0); });
        EXPECT_TRUE(lobby_.take_client());
        const LobbyFrame hello = lobby_.next_frame();
        EXPECT_EQ(hello.kind, LOBBY_HELLO);
        LobbyHello h;
        LobbyFault fault;
        EXPECT_TRUE(decode_lobby_hello(hello, &h, &fault)) << fault.text;
        EXPECT_STREQ(h.product, LOBBY_PRODUCT_CODE);
        EXPECT_STREQ(h.name, "Ann");
        if (refusal) {
            lobby_.send_refusal(refusal);
        } else {
            lobby_.send_frame(answer, 7);
        }
        return started.get();
    }
    // The partner's waiting message from player, by its mark; 0 for none.
    int take(int player)
    {
        if (network_->PeekForTCPMessage(nullptr, 0, player) != GAME_MESSAGE_SIZE) {
            return 0;
        }
        unsigned char buffer[GAME_MESSAGE_SIZE] = {};
        EXPECT_EQ(network_->RecvTCPMessage(buffer, sizeof buffer, player), GAME_MESSAGE_SIZE);
        return buffer[1];
    }

    HandLobby lobby_;
    const ServiceNetwork* network_ = nullptr;
};

TEST_F(LobbyClient, MessagesComeForThePairingTheGameTookUpAndTheHostAloneTellsTheClose)
{
    ASSERT_EQ(start(LOBBY_WELCOME), 1);
    EXPECT_EQ(network_->CheckGameConnectStatus(), 0) << "waiting, no game";
    lobby_.send_paired(0, "Bob");
    EXPECT_EQ(settles_at([this] { return network_->CheckGameConnectStatus(); }, 1), 1);
    EXPECT_EQ(network_->GetMyPlayerNumber(), 0);  // the game takes the pairing up
    lobby_.send_relayed(1, 11);
    EXPECT_EQ(settles_at([this] { return network_->PeekForTCPMessage(nullptr, 0, 1); }, GAME_MESSAGE_SIZE),
              GAME_MESSAGE_SIZE);
    EXPECT_EQ(take(0), 0) << "nothing from this player's own number";
    EXPECT_EQ(take(1), 11);

    // The lobby ends the game and pairs again before the game here looks:
    // the old pairing's last message is still the game's, the new one's wait.
    lobby_.send_relayed(1, 12);
    lobby_.send_frame(LOBBY_BACK_TO_WAITING);
    lobby_.send_paired(1, "Cy");
    lobby_.send_relayed(0, 21);
    LobbyView view;
    EXPECT_EQ(settles_at(
                  [&view] {
                      lobby_client_view(&view);
                      return view.player;
                  },
                  1),
              1);
    EXPECT_STREQ(view.partner, "Cy");
    EXPECT_EQ(settles_at([this] { return network_->PeekForTCPMessage(nullptr, 0, 1); }, GAME_MESSAGE_SIZE),
              GAME_MESSAGE_SIZE);
    EXPECT_EQ(take(1), 12);
    EXPECT_EQ(take(0), 0) << "the next pairing's message before the game took that pairing up";
    EXPECT_EQ(network_->GetMyPlayerNumber(), 1);
    // Taken up, the new pairing's message comes when its frame has arrived.
    EXPECT_EQ(settles_at([this] { return network_->PeekForTCPMessage(nullptr, 0, 0); }, GAME_MESSAGE_SIZE),
              GAME_MESSAGE_SIZE);
    EXPECT_EQ(take(0), 21);

    // This machine joins here: its close ends the game's status but is not
    // sent (the host's is), so that no second close ends the pair's next game.
    EXPECT_EQ(network_->CheckGameConnectStatus(), 1);
    EXPECT_EQ(network_->GameClose(), 1);
    EXPECT_EQ(network_->CheckGameConnectStatus(), 0);
    EXPECT_EQ(network_->SendTCPPointMessage(0, "x", 1), 0) << "only whole game messages go";
    lobby_.send_frame(LOBBY_BACK_TO_WAITING);
    lobby_.send_paired(0, "Dee");
    EXPECT_EQ(settles_at([this] { return network_->CheckGameConnectStatus(); }, 1), 1) << "the next game";
    EXPECT_EQ(network_->GetMyPlayerNumber(), 0);
    EXPECT_EQ(network_->GameClose(), 1);  // the host's close is told
    // One close reached the lobby: the host's, not the guest's before it.
    int closes = 0;
    for (LobbyFrame f = lobby_.next_frame(); f.kind != 0; f = lobby_.next_frame(300)) {
        closes += f.kind == LOBBY_GAME_CLOSE ? 1 : 0;
    }
    EXPECT_EQ(closes, 1);
}

TEST_F(LobbyClient, ARefusalFailsTheStartWithTheLobbysReason)
{
    EXPECT_EQ(start(0, "Another build."), 0);
    LobbyView view;
    lobby_client_view(&view);
    EXPECT_EQ(view.state, LobbyClientState::Refused);
    EXPECT_STREQ(view.why, "Another build.");
    EXPECT_EQ(network_->CheckGameConnectStatus(), -1);
}

TEST_F(LobbyClient, ALobbyThatIsNotThereFailsTheStart)
{
    // A port that was just free: nothing listens there.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &size), 0);
    close(s);
    EXPECT_EQ(network_->InitializeDLL("127.0.0.1", ntohs(a.sin_port), 0), 0);
    LobbyView view;
    lobby_client_view(&view);
    EXPECT_EQ(view.state, LobbyClientState::Lost);
}

}  // namespace
