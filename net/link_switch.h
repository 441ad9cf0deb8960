// The transport switch: one link interface (send, receive, close) behind the
// link kind gSessionType. Hot seat and no link have no transport; the e-mail
// file and the network links are transports that their modules install here.
#pragma once

#include "rules/game_message.h"
#include "rules/link_kinds.h"

// The identifiers of the players by slot; slot 0 is this machine. Only the
// network and service transports fill and read it.
inline constexpr int MAX_PLAYER_SLOTS = 4;
extern int gPlayerIds[MAX_PLAYER_SLOTS];

// One transport. send returns its own result; receive leaves out's first
// byte 0 when nothing waits and names the sending slot otherwise (a sender
// it cannot place leaves the slot as the caller preset it); close ends it.
struct LinkTransport {
    int (*send)(const GameMessage& message, int slot) = nullptr;
    void (*receive)(GameMessage& out, int& slot) = nullptr;
    void (*close)() = nullptr;
};

// Puts the transport of a kind (kinds 2, 3 and 5; kind 4 uses kind 3's).
// An empty transport leaves the kind without one.
void set_link_transport(int kind, const LinkTransport& transport);

// The switch. A kind without a transport sends nothing and returns the kind,
// and receives nothing.
int net_send_message(const GameMessage& message, int slot);
void net_receive_message(GameMessage& out, int& slot);
// Closes the transport of the kind in force; the kind stays as it is.
void net_close_transport();

// Points the message layer's link at the switch.
void install_link_switch();

void reset_link_switch();
