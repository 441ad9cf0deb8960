// The small dialogs of starting a game between players, drawn by the ImGui
// layer from plain data: "Select a Session" (the connection type and its two
// buttons), "Name Game" (an edit field of at most 32 characters, OK and
// Cancel) and the waiting box ("Waiting for player to join..." and Cancel).
#pragma once

enum SessionPanelAnswer : int {
    SESSION_PANEL_OPEN = 0,  // still up
    SESSION_PANEL_OK = 1,
    SESSION_PANEL_CANCEL = 2,
    SESSION_PANEL_SECOND = 3,  // the second of two buttons that end a dialog
};

inline constexpr int GAME_NAME_MAX = 32;

struct NameGamePanelModel {
    char name[GAME_NAME_MAX + 1] = {};
    int answer = SESSION_PANEL_OPEN;
    int focus_name = 1;  // the field takes the keyboard when the dialog opens
};

struct WaitingPanelModel {
    int answer = SESSION_PANEL_OPEN;
    const char* text = "Waiting for player to join...";
};

inline constexpr int SESSION_ADDRESS_MAX = 63;

// "Select a Session": a drop-down list of the connection types and two
// buttons, labelled and enabled by the runner for the type selected; for a
// network type also the list of the sessions found (session -1: none
// selected) and a field for an address typed. The first button answers
// SESSION_PANEL_OK, the second SESSION_PANEL_SECOND.
struct SelectSessionPanelModel {
    const char* const* entries = nullptr;
    int entry_count = 0;
    int entry = 0;  // the type selected
    int show_sessions = 0;
    const char* const* sessions = nullptr;
    int session_count = 0;
    int session = -1;
    char address[SESSION_ADDRESS_MAX + 1] = {};
    const char* first_label = "Host";
    int first_enabled = 0;
    const char* second_label = "Join";
    int second_enabled = 0;
    int answer = SESSION_PANEL_OPEN;
};

// Each shows its model's dialog until it is answered or closed; the model
// must stay alive while it is shown.
void show_name_game_panel(NameGamePanelModel* model);
void close_name_game_panel();
void show_waiting_panel(WaitingPanelModel* model);
void close_waiting_panel();
void show_select_session_panel(SelectSessionPanelModel* model);
void close_select_session_panel();
