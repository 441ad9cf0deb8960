// The Options and Game Speed dialogs drawn by the ImGui layer from plain
// data: each control's check mark and enable flag, the two speed bars, and
// the player's actions queued for the shell to carry out.
#pragma once

// The controls by their ids; the panel lays them out and labels them.
inline constexpr int OPTIONS_MAX_CONTROLS = 40;
inline constexpr int OPTIONS_MAX_EVENTS = 16;
inline constexpr int OPTIONS_SCROLL_BAR = 1077;  // the scrolling speed
inline constexpr int OPTIONS_MOVE_BAR = 1078;    // the movement speed

// The requests a speed bar sends, by the system's scroll-bar codes.
enum ScrollRequest : int {
    SCROLL_LINE_LEFT = 0,
    SCROLL_LINE_RIGHT = 1,
    SCROLL_PAGE_LEFT = 2,
    SCROLL_PAGE_RIGHT = 3,
    SCROLL_THUMB_POSITION = 4,
    SCROLL_THUMB_TRACK = 5,
    SCROLL_LEFT_END = 6,
    SCROLL_RIGHT_END = 7,
    SCROLL_END = 8,
};

struct OptionsControl {
    int id = 0;
    int checked = 0;
    int enabled = 1;
};

// One action of the player: a command (request -1) or a speed bar's request.
struct OptionsEvent {
    int id = 0;
    int request = -1;
    int position = 0;
};

struct OptionsPanelModel {
    int game_speed = 0;  // 1: the Game Speed dialog (bars and Confirm/Cancel only)
    OptionsControl controls[OPTIONS_MAX_CONTROLS];
    int num_controls = 0;
    int bar_max = 150;
    int bar_value[2] = {0, 0};  // the scrolling and the movement bar
    OptionsEvent events[OPTIONS_MAX_EVENTS];
    int num_events = 0;
    int closed = 0;  // set by the shell when the dialog ends
};

// The control of the id, null when the model has none.
OptionsControl* find_options_control(OptionsPanelModel* model, int id);
// Adds an action to the queue; a full queue drops it.
void queue_options_event(OptionsPanelModel* model, int id, int request, int position);

// Shows the model's dialog, centred on the picture, until closed; the model
// must stay alive while it is shown.
void show_options_panel(OptionsPanelModel* model);
void close_options_panel();
