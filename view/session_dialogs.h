// The dialogs of starting a game between players: "Select a Session", which
// picks the connection type, "Name Game", which asks the game's name, and the
// waiting box, which waits for the other player to join.
#pragma once

struct SelectSessionPanelModel;

// The connection types the dialog lists, in their order: none, hot seat, the
// e-mail game and the online service (the network providers are not built).
inline constexpr int NUM_SESSION_ENTRIES = 4;
// The link kind of an entry (0 for the first, "<Select connection type>").
int session_entry_kind(int entry);
// The entry's name as the list shows it; empty outside the list.
const char* session_entry_text(int entry);
// Labels and enables the two buttons for the entry the model has selected.
void set_session_buttons(SelectSessionPanelModel* model);
// Runs "Select a Session" until a button ends it: SESSION_PANEL_OK for the
// first (Host, Begin, Create, Connect), SESSION_PANEL_SECOND for the second
// (Join, Load), SESSION_PANEL_CANCEL; kind_out gets the entry's link kind.
int run_select_session_dialog(int* kind_out);

// Asks the game's name (at most 32 characters) into name_out. OK with an
// empty field tells the player and stays up. 0 with the name, -1 cancelled.
int run_name_game_dialog(char* name_out, int size);

// Waits, pulling the incoming messages every 200 ms, until the session counts
// more than one player. 0 when the other player joined, -1 cancelled.
int run_waiting_box(int (*players_in_session)());
