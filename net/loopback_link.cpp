// The in-process loopback link.
#include "net/loopback_link.h"

#include <cstring>
#include <deque>

#include "data/hooks.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "rules/game_message.h"

namespace {

// Carries game messages between two machines in one process through a pair of first-in, first-out
// inboxes. g_machine says which machine is running and so picks the inbox to read; sending fills
// the other one. It must stay 0 or 1, as it is used as an index.
int g_machine = 0;
LOCAL_STATE(g_machine);

// The wire between the machines, shared by both: one inbox each.
std::deque<GameMessage> g_inbox[2];

void loopback_send(const GameMessage& message, int slot)
{
    if (slot != 1) {
        return;  // slot 0 is this machine; the message layer queues it itself
    }
    // With g_machine at 0 the message lands in inbox 1, which loopback_receive reads once
    // g_machine is 1.
    g_inbox[1 - g_machine].push_back(message);
}

void loopback_receive(GameMessage& out, int& slot)
{
    std::deque<GameMessage>& inbox = g_inbox[g_machine];
    if (inbox.empty()) {
        // An empty inbox is reported by a zero first byte and slot 0, without waiting.
        out.bytes[0] = 0;
        slot = 0;
        return;
    }
    out = inbox.front();
    inbox.pop_front();
    slot = 1;
}

}  // namespace

void install_loopback_link()
{
    link_hooks.net_send_message = loopback_send;
    link_hooks.net_receive_message = loopback_receive;
}

void set_loopback_machine(int machine)
{
    g_machine = machine == 1 ? 1 : 0;
}

int loopback_machine()
{
    return g_machine;
}

int loopback_pending(int machine)
{
    return static_cast<int>(g_inbox[machine == 1 ? 1 : 0].size());
}

void loopback_inject(int machine, const unsigned char* bytes)
{
    GameMessage message;
    std::memcpy(message.bytes, bytes, GAME_MESSAGE_SIZE);
    g_inbox[machine == 1 ? 1 : 0].push_back(message);
}

void reset_loopback_link()
{
    g_inbox[0].clear();
    g_inbox[1].clear();
    g_machine = 0;
}

RESET_ENTRY(reset_loopback_link);
