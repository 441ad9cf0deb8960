// The online service's session over a fake module: the start's answers and
// boxes for each missing or failing piece, the wait that a lost connection
// or the player's cancel ends, the close that stops and joins the monitor thread, the other
// player's leaving and the connection lost mid-game handled on the game
// thread, and the receive that asks
// only the players there are, drops what is too large or from a stranger,
// and never calls into the module from two threads at once.
#include "net/service_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "platform/hooks.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"

namespace {

// The fake module's switches and what it saw.
struct Fake {
    bool has_validation = true;
    bool has_validate_entry = true;
    int validate_result = 0;
    bool has_network = true;
    bool drop_an_entry = false;
    int initialize_result = 1;
    std::atomic<int> status{1};  // CheckGameConnectStatus
    int players = 2;
    std::mutex queue_lock;
    std::deque<std::vector<unsigned char>> queues[4];
    std::atomic<int> highest_peeked{-1};
    std::atomic<int> in_call{0};
    std::atomic<int> overlapping_calls{0};
    int close_calls = 0;
    int network_unloads = 0;
    std::string product;
    std::string address_given;
    void (*player_left)() = nullptr;
    ServiceWindow window;
};
Fake* g_fake = nullptr;

// Counts calls that overlap another call into the module.
struct InCall {
    InCall()
    {
        if (g_fake->in_call.fetch_add(1) > 0) {
            ++g_fake->overlapping_calls;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ~InCall() { --g_fake->in_call; }
    InCall(const InCall&) = delete;
    InCall& operator=(const InCall&) = delete;
};

ServiceValidation fake_validation()
{
    ServiceValidation v;
    if (g_fake->has_validate_entry) {
        v.KRXValidate = [](const char* product, char* address, int* a, int* b, const char*, const char*,
                           std::uint32_t) {
            g_fake->product = product;
            (void)std::snprintf(address, 16, "%s", "127.0.0.1");
            *a = 28470;
            *b = 7;
            return g_fake->validate_result;
        };
    }
    return v;
}

ServiceNetwork fake_network()
{
    ServiceNetwork n;
    n.InitializeDLL = [](const char* address, int a, int b) {
        g_fake->address_given = std::string(address) + ":" + std::to_string(a) + ":" + std::to_string(b);
        return g_fake->initialize_result;
    };
    n.CloseDLL = [] {
        ++g_fake->close_calls;
        return 1;
    };
    n.CheckGameConnectStatus = [] {
        const InCall c;
        return g_fake->status.load();
    };
    n.GameClose = [] { return 1; };
    n.CheckForAnyTCPMessage = [] {
        const InCall c;
        return 0;
    };
    n.PeekForTCPMessage = [](void*, int, int player) {
        const InCall c;
        int high = g_fake->highest_peeked.load();
        while (player > high && !g_fake->highest_peeked.compare_exchange_weak(high, player)) {
        }
        const std::lock_guard<std::mutex> lock(g_fake->queue_lock);
        if (player < 0 || player >= 4 || g_fake->queues[player].empty()) {
            return 0;
        }
        return static_cast<int>(g_fake->queues[player].front().size());
    };
    n.GetNumberOfPlayers = [](int) { return g_fake->players; };
    n.SendTCPMessage = [](const void*, int) { return 0; };
    n.SendTCPPointMessage = [](int, const void*, int) { return 1; };
    n.RecvTCPMessage = [](void* buffer, int size, int player) {
        const InCall c;
        const std::lock_guard<std::mutex> lock(g_fake->queue_lock);
        if (player < 0 || player >= 4 || g_fake->queues[player].empty()) {
            return 0;
        }
        const std::vector<unsigned char> m = g_fake->queues[player].front();
        g_fake->queues[player].pop_front();
        const int n = static_cast<int>(m.size()) < size ? static_cast<int>(m.size()) : size;
        std::memcpy(buffer, m.data(), static_cast<std::size_t>(n));
        return n;
    };
    n.GetPlayerXName = [](int) { return ""; };
    n.GetMyPlayerNumber = [] { return 1; };
    n.GetGameOption = [](int) { return 0; };
    n.TellMeGameMessReceived = [](void (*)()) { return 0; };
    n.FreeGameMessageBuffer = [] { return 0; };
    n.PingTime = [](int) { return 0; };
    n.TellMeSpecialChatReceived = [](void (*)()) { return 0; };
    n.TellMePlayerLeftGame = [](int, void (*handler)(), int, int) {
        g_fake->player_left = handler;
        return 1;
    };
    n.GetGatheringPlaceHwnd = [] { return &g_fake->window; };
    if (g_fake->drop_an_entry) {
        n.PingTime = nullptr;
    }
    return n;
}

ServiceValidation g_validation;
ServiceNetwork g_network;

struct Box {
    std::string caption;
    std::string text;
    std::thread::id thread;
};
std::vector<Box> g_boxes;

// Threads of this process now.
int thread_count()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) {
            n += e->d_name[0] != '.' ? 1 : 0;
        }
        closedir(d);
    }
    return n;
}

class ServiceSession : public testing::Test {
protected:
    void SetUp() override
    {
        g_fake = &fake_;
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) {
            g_boxes.push_back({caption ? caption : "", text ? text : "", std::this_thread::get_id()});
            return 1;
        };
        install_link_hooks();
        ServiceModuleSource source;
        source.load_validation = []() -> const ServiceValidation* {
            g_validation = fake_validation();
            return g_fake->has_validation ? &g_validation : nullptr;
        };
        source.load_network = []() -> const ServiceNetwork* {
            g_network = fake_network();
            return g_fake->has_network ? &g_network : nullptr;
        };
        source.unload_network = [] { ++g_fake->network_unloads; };
        set_service_module_source(&source);
    }
    void TearDown() override
    {
        (void)CVornSession::Close();
        host_hooks.scripted_answer = nullptr;
        g_fake = nullptr;
    }

    // Starts the session as the title does.
    int start() { return InitializeVORN(NO_WINDOW, "/games/ironvale", "/games/ironvale/ironvale", "IRONVALE"); }

    // A game message of the other player (first byte set) of the given size.
    void queue_message(int player, int size, unsigned char mark)
    {
        std::vector<unsigned char> m(static_cast<std::size_t>(size), 0);
        m[0] = 'K';
        m[1] = mark;
        const std::lock_guard<std::mutex> lock(fake_.queue_lock);
        fake_.queues[player].push_back(m);
    }

    Fake fake_;
};

TEST_F(ServiceSession, TheStartAnswersAndTellsAsEachPieceFails)
{
    struct Case {
        const char* what;
        void (*arrange)(Fake&);
        const char* caption;  // null: no box
        const char* text;
        int result;
        int open_after;  // the network module started and the monitor running
    };
    const Case cases[] = {
        {"no validation module", [](Fake& f) { f.has_validation = false; }, "File load error",
         SERVICE_NO_VALIDATION_TEXT, -1, 0},
        {"no validation entry", [](Fake& f) { f.has_validate_entry = false; }, "Initialization Error",
         SERVICE_BAD_VALIDATION_TEXT, -1, 0},
        {"the update failed", [](Fake& f) { f.validate_result = -2; }, nullptr, nullptr, -2, 0},
        {"the validation refused", [](Fake& f) { f.validate_result = -1; }, nullptr, nullptr, -1, 0},
        {"another validation failure", [](Fake& f) { f.validate_result = 7; }, "Failure", SERVICE_FAILURE_TEXT, 7, 0},
        {"no network module", [](Fake& f) { f.has_network = false; }, "File load error", SERVICE_NO_NETWORK_TEXT, -1,
         0},
        {"a network entry missing", [](Fake& f) { f.drop_an_entry = true; }, "Initialization Error",
         SERVICE_BAD_NETWORK_TEXT, -1, 0},
        {"the network's start failed", [](Fake& f) { f.initialize_result = 0; }, nullptr, nullptr, -1, 0},
        {"a game starts", [](Fake&) {}, nullptr, nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)CVornSession::Close();
        fake_.has_validation = true;
        fake_.has_validate_entry = true;
        fake_.validate_result = 0;
        fake_.has_network = true;
        fake_.drop_an_entry = false;
        fake_.initialize_result = 1;
        fake_.status = 1;
        g_boxes.clear();
        c.arrange(fake_);
        EXPECT_EQ(start(), c.result);
        if (c.caption) {
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].caption, c.caption);
            EXPECT_EQ(g_boxes[0].text, c.text);
        } else {
            EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
        }
        EXPECT_EQ(VORNSessionOpen(), c.open_after);
        EXPECT_EQ(VORNMonitorRunning(), c.open_after);
    }
    // The normal path: the product code went to the validation, and what it
    // answered went unchanged to the network's start.
    EXPECT_EQ(fake_.product, "IRONVALE");
    EXPECT_EQ(fake_.address_given, "127.0.0.1:28470:7");
    EXPECT_EQ(VORNIsConnected(), 1);
}

TEST_F(ServiceSession, AConnectionLostWhileWaitingAnswersNak)
{
    fake_.status = 0;  // connected, no game yet
    std::atomic<bool> cancelled{false};
    std::thread loss([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fake_.status = -1;
    });
    // Only a wait that never ends is cancelled, after a long while.
    std::thread watchdog([&cancelled] {
        for (int i = 0; i < 200 && !cancelled; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (VORNWaiting()) {
            cancelled = true;
            VORNCancelWait();
        }
    });
    EXPECT_EQ(start(), SERVICE_FAILED);
    const bool by_watchdog = cancelled.exchange(true);
    loss.join();
    watchdog.join();
    EXPECT_FALSE(by_watchdog) << "the wait went on after the connection was lost";
    EXPECT_EQ(VORNMonitorRunning(), 0);
    EXPECT_EQ(VORNIsConnected(), 0);
    // A wait once the monitor has ended answers at once.
    EXPECT_EQ(VORNWaitForNewGame(), 0);
}

TEST_F(ServiceSession, TheWaitForAGameEndsWithNakWhenThePlayerCancelsIt)
{
    fake_.status = 0;  // connected, and no game comes
    std::thread player([] {
        for (int i = 0; i < 200 && !VORNWaiting(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        VORNCancelWait();  // the lobby window's Cancel
    });
    EXPECT_EQ(start(), SERVICE_FAILED);
    player.join();
    EXPECT_EQ(VORNWaiting(), 0);
    // The session stays for its caller to close, and a later wait takes the game that comes.
    EXPECT_EQ(VORNSessionOpen(), 1);
    fake_.status = 1;
    EXPECT_EQ(VORNWaitForNewGame(), 1);
}

std::vector<int> g_window_up;

TEST_F(ServiceSession, CloseTwiceIsHarmlessAndLeavesNoThread)
{
    const int before = thread_count();
    ASSERT_EQ(start(), SERVICE_GAME_STARTED);
    EXPECT_EQ(thread_count(), before + 1);
    // Whoever draws the gathering place hears when it comes and goes.
    g_window_up.clear();
    set_gathering_place_shown_hook([](int up) { g_window_up.push_back(up); });
    VORNShowGatheringPlace(1);
    EXPECT_EQ(fake_.window.minimised, 1);
    VORNShowGatheringPlace(0);
    EXPECT_EQ(CVornSession::Close(), 1);
    EXPECT_EQ(CVornSession::Close(), 1);
    EXPECT_EQ(g_window_up, (std::vector<int>{0, 1, 0})) << "the close takes the window away once";
    EXPECT_EQ(thread_count(), before);
    EXPECT_EQ(fake_.close_calls, 1);
    EXPECT_EQ(fake_.network_unloads, 1);
    EXPECT_EQ(VORNSessionOpen(), 0);
    EXPECT_EQ(VORNIsConnected(), 0);
}

// The other player's going, told by the module on a thread of its own, and
// the connection lost in the middle of a game both end the game on the game
// thread with the box, the way back to the title and the session's end.
TEST_F(ServiceSession, ThePartnersGoingEndsTheGameOnTheGameThread)
{
    struct Case {
        const char* what;
        void (*happen)(Fake&);
    };
    const Case cases[] = {
        {"the other player left",
         [](Fake& f) {
             std::thread module_thread([&f] { f.player_left(); });
             module_thread.join();
         }},
        {"the connection was lost", [](Fake& f) { f.status = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)CVornSession::Close();
        fake_.status = 1;
        g_boxes.clear();
        ASSERT_EQ(start(), SERVICE_GAME_STARTED);
        gSessionType = SESSION_SERVICE;
        take_service_player_slots();
        register_service_player_left_handler();
        ASSERT_NE(fake_.player_left, nullptr);
        CurrentPhase = PHASE_BATTLE_LIST;
        c.happen(fake_);
        EXPECT_TRUE(g_boxes.empty()) << "the box came before the game thread took the link";
        GameMessage in{};
        int slot = -1;
        net_receive_message(in, slot);
        EXPECT_EQ(in.bytes[0], 0);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].caption, "Error");
        EXPECT_EQ(g_boxes[0].text, SERVICE_PLAYER_LOST_TEXT);
        EXPECT_EQ(g_boxes[0].thread, std::this_thread::get_id());
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        EXPECT_EQ(gNumMachines, 1);
        EXPECT_EQ(gSessionType, SESSION_NONE);
        EXPECT_EQ(VORNSessionOpen(), 0) << "the session outlived its game";
        EXPECT_EQ(VORNMonitorRunning(), 0);
        // Nothing more is told at the next receive.
        net_receive_message(in, slot);
        EXPECT_EQ(g_boxes.size(), 1u);
    }
}

TEST_F(ServiceSession, TheReceiveAsksThePlayersThereAreAndDropsWhatIsNotTheGames)
{
    ASSERT_EQ(start(), SERVICE_GAME_STARTED);
    gSessionType = SESSION_SERVICE;
    take_service_player_slots();  // this machine is number 1: the other player is number 0
    ASSERT_EQ(gPlayerIds[1], 0);
    fake_.players = 3;
    queue_message(0, 300, 1);                // too large: read and dropped
    queue_message(0, GAME_MESSAGE_SIZE, 2);  // the next one of that player comes
    queue_message(2, GAME_MESSAGE_SIZE, 3);  // a number no slot holds
    queue_message(3, GAME_MESSAGE_SIZE, 4);  // beyond the players there are
    std::vector<int> marks;
    for (int i = 0; i < 4; ++i) {
        GameMessage in{};
        int slot = -1;
        net_receive_message(in, slot);
        if (in.bytes[0] != 0) {
            marks.push_back(in.bytes[1]);
            EXPECT_EQ(slot, 1);
        }
    }
    EXPECT_EQ(marks, std::vector<int>{2});
    EXPECT_EQ(VORNDiscardedMessages(), 2);
    EXPECT_EQ(fake_.highest_peeked.load(), 2) << "players 0 to n-1 only";
    const std::lock_guard<std::mutex> lock(fake_.queue_lock);
    EXPECT_TRUE(fake_.queues[0].empty());
    EXPECT_EQ(fake_.queues[3].size(), 1u);
}

TEST_F(ServiceSession, TheGameThreadAndTheMonitorNeverCallTheModuleAtOnce)
{
    fake_.status = 1;
    ASSERT_EQ(start(), SERVICE_GAME_STARTED);
    gSessionType = SESSION_SERVICE;
    take_service_player_slots();
    // The monitor polls while the game runs; the game thread takes the link.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (std::chrono::steady_clock::now() < end) {
        GameMessage in{};
        int slot = -1;
        net_receive_message(in, slot);
    }
    EXPECT_EQ(fake_.overlapping_calls.load(), 0);
}

}  // namespace
