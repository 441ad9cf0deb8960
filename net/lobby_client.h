// The program's own online-service module: a client of the project's lobby
// server over TCP. It answers the service's validation and network entries
// (net/service_module.h) from what the lobby tells it: who waits, the pairing
// with this client's player number, the partner's messages by player number,
// the partner's leaving and the way back to waiting. One thread of its own
// does the network work; the entries read and change its state under a lock
// and never wait on the network, but for the start's connection.
#pragma once

#include <cstdint>

#include "net/lobby_frames.h"
#include "net/service_module.h"

// The settings key of the name this player shows in the lobby.
inline constexpr const char* LOBBY_NAME_KEY = "LobbyName";

// The source of the service's tables this module answers.
const ServiceModuleSource& lobby_module_source();

// Where the lobby is and the name this player goes by there (a name the
// lobby would refuse becomes "Player").
void set_lobby_address(const char* address, int port);
void set_lobby_player_name(const char* name);
// The time the start waits for the lobby's welcome.
void set_lobby_connect_timeout_ms(int ms);

// What the gathering-place window shows.
enum class LobbyClientState { Closed, Connecting, Waiting, Playing, Lost, Refused };
struct LobbyView {
    LobbyClientState state = LobbyClientState::Closed;
    char name[LOBBY_NAME_MAX + 1] = {};
    char partner[LOBBY_NAME_MAX + 1] = {};
    int player = 0;         // this client's number while paired
    int waiting_total = 0;  // everyone waiting, this client among them
    int waiting_count = 0;
    char waiting[LOBBY_LIST_MAX][LOBBY_NAME_MAX + 1] = {};
    char why[LOBBY_REFUSAL_MAX + 1] = {};  // the refusal or the fault of the connection
};
void lobby_client_view(LobbyView* out);
// The state's words as the window shows them.
const char* lobby_state_text(LobbyClientState state);
// The gathering-place window's own state (minimised while a game runs).
const ServiceWindow& lobby_window();

void reset_lobby_client();
