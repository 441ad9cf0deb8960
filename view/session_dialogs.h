// The dialogs of starting a game between players: "Select a Session", which
// picks the connection type and, for a network, the session, "Name Game",
// which asks the game's name, and the waiting box, which waits for the other
// player to join.
#pragma once

#include <cstdint>

#include "ui/session_panels.h"

// The fixed connection types the dialog lists first, in their order: none,
// hot seat, the e-mail game and the online service; the network providers
// follow them.
inline constexpr int NUM_SESSION_ENTRIES = 5;
inline constexpr int MAX_SESSION_PROVIDERS = 4;
inline constexpr int MAX_LISTED_SESSIONS = 64;
// The session list is refreshed this often while a network type is chosen.
inline constexpr std::uint32_t SESSION_REFRESH_MS = 1000;

// A session as the network link found it.
struct FoundSessionEntry {
    char name[33];
    char address[SESSION_ADDRESS_MAX + 1];
};

// What the network link offers the dialog: its providers (the one of index
// modem_provider, if any, is the modem's, which lists its sessions only on
// "Connect"), the finding of sessions, the list found so far (never waiting)
// and the release of everything the finding holds. Empty: no providers.
struct SessionDirectory {
    int provider_count = 0;
    const char* const* provider_names = nullptr;
    int modem_provider = -1;
    int (*start_finding)(int provider) = nullptr;  // 0, or -1 when the provider cannot be used
    int (*found_sessions)(FoundSessionEntry* out, int max) = nullptr;
    void (*release)() = nullptr;
};
void set_session_directory(const SessionDirectory& directory);

// The link kind of an entry (0 for the first, "<Select connection type>").
int session_entry_kind(int entry);
// The entry's name as the list shows it; empty outside the list.
const char* session_entry_text(int entry);
// How many entries the list has: the fixed ones and the providers.
int session_entry_count();
// Labels and enables the two buttons for the entry the model has selected
// (a network's "Join" only with a session selected or an address typed).
void set_session_buttons(SelectSessionPanelModel* model);

// "Select a Session" as a state that each turn of its loop steps: a new
// entry is mapped to its kind (a provider starts finding, and one that cannot
// goes back to the first entry) and its buttons set; the timer refreshes the
// session list once a second keeping the selection; a button or Cancel ends it.
struct SelectSessionDialog {
    SelectSessionPanelModel model;
    const char* entry_texts[NUM_SESSION_ENTRIES + MAX_SESSION_PROVIDERS] = {};
    int mapped_entry = -1;  // the entry the buttons are set for
    int kind = 0;
    int timer_on = 0;
    std::uint32_t next_refresh = 0;
    int modem_listed = 0;
    FoundSessionEntry sessions[MAX_LISTED_SESSIONS] = {};
    int session_count = 0;
    const char* session_texts[MAX_LISTED_SESSIONS] = {};
    int refreshes = 0;
};
void open_select_session(SelectSessionDialog* d, std::uint32_t now);
// 1 once a button or Cancel ended the dialog.
int step_select_session(SelectSessionDialog* d, std::uint32_t now);
// Ends the dialog: SESSION_PANEL_OK for the first button (Host, Begin,
// Create, Connect), SESSION_PANEL_SECOND for the second (Join, Load),
// SESSION_PANEL_CANCEL; kind_out gets the entry's link kind and address_out
// the session to join (the one selected, else the address typed). Cancel
// releases what the finding holds.
int finish_select_session(SelectSessionDialog* d, int* kind_out, char* address_out, int address_size);

// Runs "Select a Session" until a button ends it; as finish_select_session.
int run_select_session_dialog(int* kind_out, char* address_out = nullptr, int address_size = 0);

// Asks the game's name (at most 32 characters) into name_out. OK with an
// empty field tells the player and stays up. 0 with the name, -1 cancelled.
int run_name_game_dialog(char* name_out, int size);

// Waits, pulling the incoming messages every 200 ms, until progress answers
// more than 1 (0: the other player joined) or less than 0 (-1: it failed);
// Cancel answers -1. The box shows text, or the host's text when null.
int run_waiting_box(int (*progress)(), const char* text = nullptr);
