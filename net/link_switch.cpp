// The transport switch over the link kinds.
#include "net/link_switch.h"

#include "data/hooks.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "rules/message_layer.h"

// Carries the game's messages to the transport of the link kind in force. transport_in_force looks
// gSessionType up afresh on each call, and send, receive and close go through the entry it finds,
// so a change of kind counts from the next call. The modules have to put their transports into the
// table before that.
int gPlayerIds[MAX_PLAYER_SLOTS] = {};
LOCAL_STATE(gPlayerIds);

namespace {

LinkTransport g_transports[NUM_SESSION_TYPES];
LOCAL_STATE(g_transports);

// The transport of the kind in force; null for none (an unknown kind included).
const LinkTransport* transport_in_force()
{
    int kind = gSessionType;
    // The modem kind borrows the network's entry, which is why set_link_transport ignores a
    // transport offered for it.
    if (kind == SESSION_NETWORK_MODEM) {
        kind = SESSION_NETWORK;
    }
    if (kind <= SESSION_HOT_SEAT || kind >= NUM_SESSION_TYPES) {
        return nullptr;
    }
    return &g_transports[kind];
}

void send_through_switch(const GameMessage& message, int slot)
{
    (void)net_send_message(message, slot);
}

}  // namespace

void set_link_transport(int kind, const LinkTransport& transport)
{
    if (kind > SESSION_HOT_SEAT && kind < NUM_SESSION_TYPES && kind != SESSION_NETWORK_MODEM) {
        g_transports[kind] = transport;
    }
}

int net_send_message(const GameMessage& message, int slot)
{
    const LinkTransport* t = transport_in_force();
    if (t == nullptr || t->send == nullptr) {
        return gSessionType;
    }
    return t->send(message, slot);
}

void net_receive_message(GameMessage& out, int& slot)
{
    const LinkTransport* t = transport_in_force();
    // Without a transport, out and slot stay as the caller set them.
    if (t != nullptr && t->receive != nullptr) {
        t->receive(out, slot);
    }
}

void net_close_transport()
{
    const LinkTransport* t = transport_in_force();
    if (t != nullptr && t->close != nullptr) {
        t->close();
    }
}

void install_link_switch()
{
    link_hooks.net_send_message = send_through_switch;
    link_hooks.net_receive_message = net_receive_message;
}

void reset_link_switch()
{
    for (LinkTransport& t : g_transports) {
        t = LinkTransport{};
    }
    for (int& id : gPlayerIds) {
        id = 0;
    }
}

RESET_ENTRY(reset_link_switch);
