// The online service's gathering-place window, drawn by the ImGui layer from
// plain data over the title: this player's state, the players waiting in the
// lobby, and Cancel while a wait for a game runs. Its runner fills the model
// before each frame; a model it marks hidden draws nothing.
#pragma once

inline constexpr int LOBBY_PANEL_LINES = 32;

struct LobbyPanelModel {
    int shown = 0;  // 0 while minimised or without a session
    const char* title = "Ironvale Lobby";
    const char* player_line = "";  // this player and its state
    const char* detail_line = "";  // the partner, or why the connection ended
    int waiting_total = 0;
    int waiting_count = 0;
    const char* waiting[LOBBY_PANEL_LINES] = {};
    int cancel_enabled = 0;
    int cancelled = 0;  // set by Cancel (or Escape) while enabled
};

// Shows the window, calling fill(model) before each frame; the model must
// stay alive while it is shown.
void show_lobby_panel(LobbyPanelModel* model, void (*fill)(LobbyPanelModel* model));
void close_lobby_panel();
