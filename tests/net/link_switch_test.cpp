// The transport switch over every link kind, with fake transports: who sees
// a send, a receive and a close; hot seat's one local copy; the sender that
// only the link knows.
#include "net/link_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "net/link_hooks.h"
#include "net/session.h"
#include "rules/message_layer.h"

namespace {

// What each fake transport saw, as "kind:event" entries.
std::vector<std::string> g_events;
// The sender slot that the fake receives report. A test changes it to pose as another sender, and
// SetUp puts it back to 1.
int g_receive_slot = 1;

// Kind is a template argument, so the lambdas need no capture, and each kind gets its own set of
// functions. A send answers 100 + Kind, which tells the test which transport took it: 103 can only
// come from the fake for kind 3.
template <int Kind>
LinkTransport fake_transport()
{
    LinkTransport t;
    t.send = [](const GameMessage&, int slot) {
        g_events.push_back(std::to_string(Kind) + ":send" + std::to_string(slot));
        return 100 + Kind;
    };
    t.receive = [](GameMessage& out, int& slot) {
        g_events.push_back(std::to_string(Kind) + ":receive");
        out = blank_game_message('K', -1);
        out.bytes[2] = GAME_MESSAGE_MARK;
        out.set_recipients(TO_ALL_MACHINES);
        slot = g_receive_slot;
    };
    t.close = [] { g_events.push_back(std::to_string(Kind) + ":close"); };
    return t;
}

// Hot seat and the modem kind are given no transport of their own here, and the tests rely on
// that.
class LinkSwitch : public testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_receive_slot = 1;
        install_link_hooks();
        set_link_transport(SESSION_EMAIL, fake_transport<SESSION_EMAIL>());
        set_link_transport(SESSION_NETWORK, fake_transport<SESSION_NETWORK>());
        set_link_transport(SESSION_SERVICE, fake_transport<SESSION_SERVICE>());
    }
};

TEST_F(LinkSwitch, EachKindReachesItsOwnTransportAndKindsWithoutOneNothing)
{
    struct Case {
        int kind;
        int sent;  // the result of a send
        std::vector<std::string> events;
    };
    // The modem kind is expected to end up at the network's fake, hence 103 and the "3:" events. A
    // kind with no transport gives its own number back from a send, even an unknown one such as
    // 77.
    const Case cases[] = {
        {SESSION_NONE, SESSION_NONE, {}},
        {SESSION_HOT_SEAT, SESSION_HOT_SEAT, {}},
        {SESSION_EMAIL, 102, {"2:send1", "2:receive", "2:close"}},
        {SESSION_NETWORK, 103, {"3:send1", "3:receive", "3:close"}},
        {SESSION_NETWORK_MODEM, 103, {"3:send1", "3:receive", "3:close"}},
        {SESSION_SERVICE, 105, {"5:send1", "5:receive", "5:close"}},
        {77, 77, {}},
    };
    for (const Case& c : cases) {
        g_events.clear();
        gSessionType = c.kind;
        EXPECT_EQ(net_send_message(blank_game_message('K', -1), 1), c.sent) << c.kind;
        // Zeroed first, so that a first byte still 0 after the call shows that no transport filled
        // the message.
        GameMessage in{};
        int slot = -1;
        net_receive_message(in, slot);
        EXPECT_EQ(in.bytes[0] != 0, !c.events.empty()) << c.kind;
        net_close_transport();
        EXPECT_EQ(g_events, c.events) << c.kind;
    }
}

TEST_F(LinkSwitch, HotSeatQueuesEveryMessageOnceAndSendsNothing)
{
    ASSERT_EQ(host_network_game(SESSION_HOT_SEAT), 0);
    EXPECT_EQ(gNumMachines, 2);
    GameMessage m = blank_game_message('K', -1);
    m.set_recipients(TO_ALL_MACHINES);
    send_game_message(m);
    int queued = 0;
    // A popped message whose first byte is 0 means the queue is empty.
    while (pop_game_message().bytes[0] != 0) {
        ++queued;
    }
    EXPECT_EQ(queued, 1);
    EXPECT_TRUE(g_events.empty());
    // Both sides are played here.
    LocalSide = 0;
    EXPECT_EQ(side_played_at_this_machine(1), 1);
    close_network_link();
    EXPECT_EQ(gNumMachines, 1);
    EXPECT_EQ(gSessionType, 0);
}

TEST_F(LinkSwitch, AMessageFromASenderTheLinkCannotPlaceIsDropped)
{
    CurrentPhase = PHASE_BATTLE_LIST;  // where a chat line is taken
    gSessionType = SESSION_NETWORK;
    ASSERT_EQ(join_network_game(SESSION_EMAIL), 0);
    // Set again after the join, which was given the e-mail kind, so that the pull below reads from
    // the network's fake.
    gSessionType = SESSION_NETWORK;
    EXPECT_EQ(net_guest, 1);
    // Slot 1 must come last: its message is accepted and stays in the queue, so the empty-queue
    // check would fail for any slot after it.
    for (const int slot : {-1, 0, 2, 1}) {
        g_receive_slot = slot;
        g_events.clear();
        // One message per pull: the fake hands one each call, so stop after one.
        link_hooks.net_receive_message = [](GameMessage& out, int& s) {
            // The flag outlives the pull: the first call delivers, the second leaves the message
            // untouched and so ends the pull, and the next slot starts afresh. This holds only
            // while each pull makes an even number of calls.
            static bool given = false;
            given = !given;
            if (given) {
                net_receive_message(out, s);
            }
        };
        // The drop counter runs on across slots, so only its growth during this pull is checked.
        const int dropped = gDroppedIncomingMessages;
        pull_incoming_messages();
        EXPECT_EQ(gDroppedIncomingMessages - dropped, slot == 1 ? 0 : 1) << slot;
        EXPECT_EQ(game_message_queue_empty(), slot == 1 ? 0 : 1) << slot;
    }
}

}  // namespace
