// The two small dialogs of hosting a game, drawn by the ImGui layer from
// plain data: "Name Game" (an edit field of at most 32 characters, OK and
// Cancel) and the waiting box ("Waiting for player to join..." and Cancel).
#pragma once

enum SessionPanelAnswer : int {
    SESSION_PANEL_OPEN = 0,  // still up
    SESSION_PANEL_OK = 1,
    SESSION_PANEL_CANCEL = 2,
};

inline constexpr int GAME_NAME_MAX = 32;

struct NameGamePanelModel {
    char name[GAME_NAME_MAX + 1] = {};
    int answer = SESSION_PANEL_OPEN;
    int focus_name = 1;  // the field takes the keyboard when the dialog opens
};

struct WaitingPanelModel {
    int answer = SESSION_PANEL_OPEN;
};

// Each shows its model's dialog until it is answered or closed; the model
// must stay alive while it is shown.
void show_name_game_panel(NameGamePanelModel* model);
void close_name_game_panel();
void show_waiting_panel(WaitingPanelModel* model);
void close_waiting_panel();
