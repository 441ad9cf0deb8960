// The network link between two machines over TCP (link kinds 3 and 4): a
// session hosted under a name, found on the local network by a UDP
// announcement or reached at a typed address and port, joined by one other
// player; reliable, ordered 100-byte game messages; and the events of the
// other player joining, leaving or the connection being lost, made from the
// connection's own state. One thread of the link's own does the network work
// and hands what arrives to the game thread through a locked queue; the game
// sees the messages only through the message layer's pull.
#pragma once

#include <cstdint>

#include "net/peer_frames.h"
#include "rules/game_message.h"

// The port a host listens on and the announcement is answered on, unless set.
inline constexpr int PEER_DEFAULT_PORT = 28460;
// The longest typed address ("name:port").
inline constexpr int PEER_ADDRESS_MAX = 63;

// The boxes of the other player's going and of the connection's loss.
inline constexpr const char* PEER_DROPPED_TEXT = "Other player has dropped out of game";
inline constexpr const char* PEER_LOST_TEXT = "DirectPlay connection has been lost";
// The answer to a third player.
inline constexpr const char* PEER_FULL_TEXT = "That game already has two players.";

// This machine's introduction: the program, its build and the digest of the
// rule tables it loaded. A test may stand in another.
PeerIdentity local_peer_identity();
void set_peer_identity(const PeerIdentity* identity);  // null: this program's own

// Where the announcement goes and is answered (the port of both) and where
// probes are sent: the local network's broadcast and this machine, or, for
// tests, this machine only.
void set_peer_discovery(int port, int loopback_only);
// The silence after which the other machine counts as gone (keep-alive frames
// go each second while nothing else does).
void set_peer_timeout_ms(int ms);

// Hosting: listens on the port (0: any free one) under the name. 0, or -1 with
// the fault in peer_last_error().
int peer_host_session(const char* name, int port);
// The port the host listens on, 0 while it does not.
int peer_host_port();
// 1 while the host is alone (or a join goes on), 2 once the other player is in.
int peer_players_present();

// Finding: probes the local network each second from the link's thread and
// keeps the answers; peer_found_sessions copies the kept list and never waits.
int peer_start_finding();
struct PeerSession {
    char name[PEER_SESSION_NAME_MAX + 1];
    char address[PEER_ADDRESS_MAX + 1];  // "a.b.c.d:port"
};
int peer_found_sessions(PeerSession* out, int max);
void peer_stop_finding();

// Joining: connects to "address:port" (the port may be left off) and
// introduces this machine. peer_join_state: 0 while it goes on, 1 joined, -1
// failed or refused (peer_last_error() says why).
int peer_begin_join(const char* address);
int peer_join_state();

// The player ids of the session: this machine's, the other player's.
std::uint32_t peer_local_player_id();
std::uint32_t peer_other_player_id();

// The transport of the link switch. send: 0, or -1 when no other player is
// connected; receive: one message, or nothing waiting (out's first byte 0),
// dealing with the events that come before it.
int peer_send_message(const GameMessage& message, int slot);
void peer_receive_message(GameMessage& out, int& slot);
// Ends the session, the finding and the link's thread; everything is released.
void peer_close_session();

// Waits a little for the link to bring something, keeping the screen alive;
// 0 when nothing can come any more (no session, or it ended).
int peer_wait_for_message();

// Why the last host or join failed.
const char* peer_last_error();
// How many of the other machine's messages were dropped (an unknown sender).
int peer_dropped_messages();

// Makes this link the transport of the network kinds and the wait of the
// message layer.
void install_peer_link();

void reset_peer_link();
