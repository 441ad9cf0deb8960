// What the host layer asks of the layers above it: the main loop's idle step,
// the one shut-down path, the overlay, the program's own message box, and the
// few answers its logs and pictures need from the game. The shell fills these
// in at start-up (the combat log is the rules'); each default does the least
// that a program without a shell needs.
#pragma once

// The idle step's mode while the vok combat report waits.
inline constexpr int IDLE_STEP_COMBAT_REPORT = 0x61;

struct HostHooks {
    // The one shut-down path, run by the fatal error box on Abort before the
    // process ends.
    void (*exit_program)() = [] {};
    // One idle step of the main loop, with the mode the waiting loop asks for;
    // every modal loop runs it while no message is waiting. The mode
    // IDLE_STEP_COMBAT_REPORT leaves the queued game messages waiting.
    void (*idle_step)(int mode) = [](int) {};
    // Draws over the presented picture, after the frame is drawn and before it
    // is shown: the menu bar and the dialogs. The argument is the display
    // backend's renderer (null for a backend that has none).
    void (*draw_overlay)(void* renderer) = [](void*) {};
    // The program's own message box: shows a question with a button set and
    // returns the button chosen; a time-out of 0 waits for ever. Until the
    // program's box is drawn, questions go to the system box.
    int (*program_message_box)(const char* caption, const char* text, int box_type, int timeout_ms) = nullptr;
    // Answers the questions put to the player at this machine by their
    // message id instead of showing a box; scripted games and tests set it.
    int (*scripted_answer)(int message_id, const char* caption, const char* text) = nullptr;
    // 1 while the computer plays the side to move in a game against it: the
    // warnings then go to its log too.
    int (*computer_side_moving)() = [] { return 0; };
    // The host path of an existing file of the pictures folder ("pics\"); the
    // game data's resolver itself ends the program when the file is in neither
    // location.
    const char* (*find_pics_file)(const char* name) = [](const char*) -> const char* { return nullptr; };
    // Writes one line to the combat log; the rules install it with their combat log.
    void (*combat_log)(int type, const char* text) = [](int, const char*) {};
};

inline HostHooks host_hooks;

inline void reset_platform_hooks()
{
    host_hooks = {};
}
