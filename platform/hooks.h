// What the platform layer asks of the layers above it. The shell fills these in
// at start-up; each default does the least that a program without a shell needs.
#pragma once

// The idle step's mode while the vok combat report waits.
inline constexpr int IDLE_STEP_COMBAT_REPORT = 0x61;

struct PlatformShellHooks {
    // The one shut-down path, run by the fatal error box on Abort before the
    // process ends.
    void (*exit_program)() = [] {};
    // The frame window's state for the question box: -1 when there is none,
    // 0 disabled, 1 enabled; and its switch.
    int (*top_level_window_state)() = [] { return -1; };
    void (*enable_top_level_window)(bool enable) = [](bool) {};
    // One idle step of the main loop, with the mode the waiting loop asks for;
    // every modal loop runs it while no message is waiting. The mode
    // IDLE_STEP_COMBAT_REPORT leaves the queued game messages waiting.
    void (*idle_step)(int mode) = [](int) {};
    // The place of the window with that id in the current screen's window
    // layout: 1 with its x, y, width and height, 0 when the layout has none.
    int (*find_ui_window_box)(int window_id, int* x, int* y, int* width, int* height) = [](int, int*, int*, int*,
                                                                                           int*) { return 0; };
    // Draws over the presented picture, after the frame is drawn and before it
    // is shown: the menu bar and the dialogs. The argument is the display
    // backend's renderer (null for a backend that has none).
    void (*draw_overlay)(void* renderer) = [](void*) {};
    // 1 while the computer plays the side to move in a game against it: the
    // warnings then go to its log too.
    int (*computer_side_moving)() = [] { return 0; };
};

// The program's own message box: shows a question with a button set and
// returns the button chosen; a time-out of 0 waits for ever. Until the
// program's box is drawn, questions go to the system box.
struct PlatformBoxHooks {
    int (*program_message_box)(const char* caption, const char* text, int box_type, int timeout_ms) = nullptr;
    // Answers the questions put to the player at this machine by their
    // message id instead of showing a box; scripted games and tests set it.
    int (*scripted_answer)(int message_id, const char* caption, const char* text) = nullptr;
};

// The computer player's answer to a question put to its side.
struct PlatformAiHooks {
    int (*get_ai_message_box_choice)(int message_id, const char* text) = [](int, const char*) { return 1; };
};

// The serial link's exchange of an answer with the other machine: sends the
// local answer, or (local answer -1) waits for the other machine's.
struct PlatformNetHooks {
    int (*get_modem_message_box_choice)(int message_id, int local_answer,
                                        int reverse) = [](int, int local_answer, int) { return local_answer; };
};

inline PlatformBoxHooks platform_box_hooks;
inline PlatformAiHooks platform_ai_hooks;
inline PlatformNetHooks platform_net_hooks;

inline PlatformShellHooks platform_shell_hooks;

// Writes one line to the combat log; the rules install it with their combat log.
struct PlatformRulesHooks {
    void (*combat_log)(int type, const char* text) = [](int, const char*) {};
};

inline PlatformRulesHooks platform_rules_hooks;

// What the map view's scrolling asks of the battlefield view and of the drawn
// cursor.
struct PlatformViewHooks {
    // Moves the map picture by one straight step (directions 1 to 4).
    void (*scroll_map_view)(int direction) = [](int) {};
    // Redraws the map window at once (the argument is passed on).
    void (*refresh_map_window)(int arg) = [](int) {};
    // Redraws the overview at once (non-zero) or marks it for its next paint (0).
    void (*refresh_overview_window)(int arg) = [](int) {};
    // Draws the game cursor again for the window it was last over.
    void (*refresh_mouse_cursor)() = [] {};
};

inline PlatformViewHooks platform_view_hooks;

// What the platform layer's pictures ask of the game data's file resolver:
// the host path of an existing file of the pictures folder ("pics\"); the
// resolver itself ends the program when the file is in neither location.
struct PlatformDataHooks {
    const char* (*find_pics_file)(const char* name) = [](const char*) -> const char* { return nullptr; };
};
inline PlatformDataHooks platform_data_hooks;

inline void reset_platform_hooks()
{
    platform_shell_hooks = {};
    platform_rules_hooks = {};
    platform_box_hooks = {};
    platform_ai_hooks = {};
    platform_net_hooks = {};
    platform_view_hooks = {};
    platform_data_hooks = {};
}
