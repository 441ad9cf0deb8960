// The online service from the title: its start after "Select a Session"
// chose it (the lobby's address and this player's name from the settings
// file), its refusals, and the runner of the gathering-place window, which
// shows the lobby's waiting players and this client's state over the title
// and is minimised while a game runs.
#pragma once

// The exit status of a run that the service's update stopped.
inline constexpr int EXIT_SERVICE_UPDATE_FAILED = 3;

// The online start: the session started and a game awaited; when one
// starts, both machines go to the battle list. A failure closes the session
// and the title stays; a failed update ends the program with its box.
void start_online_service_game();

// The lobby's address, port and this player's name, from the settings file
// read at start-up (the loopback address and the lobby's port by default,
// the login name for the player's).
void take_lobby_settings();

// The gathering-place window's panel: up while the session's window is, so
// that nothing of it stays among the panels while a game runs or after the
// session closed.
void show_lobby_window(int up);
int lobby_window_up();
