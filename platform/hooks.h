// What the host layer asks of the layers above it: the main loop's idle step,
// the one shut-down path, the overlay, the program's own message box, and the
// few answers its logs and pictures need from the game. The shell fills these
// in at start-up (the combat log is the rules'); each default does the least
// that a program without a shell needs.
#pragma once

#include <string>

// The idle step's mode while the vok combat report waits.
inline constexpr int IDLE_STEP_COMBAT_REPORT = 0x61;

// The options the sound engine reads (the shell's option bytes and switches).
struct SoundOptions {
    int effects_on = 1;  // SoundFxOn
    int music_mode = 1;  // MusicOn: 0 off, 1 battle tunes by side, other values fixed battle tunes
    int music_kind = 0;  // MusicKind: 0 historical, 1 alternate, 2 at random
    int videos_on = 1;   // VideoOn: combat clips
    int no_sound = 0;    // the command line's sound-off switches
    int no_music = 0;
    int no_videos = 0;
};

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
    // The pointer left the picture (for the menu bar or a dialog over it, or
    // off the window): the program's own drawn cursor goes, so that it leaves
    // no picture of itself at the edge it crossed.
    void (*pointer_left_picture)() = [] {};
    // Lines of the game's own state for the frame probe of the real-window
    // tests (the screen shown, what of the army is in view), added to lines.
    void (*describe_for_probe)(std::string* lines) = [](std::string*) {};
    // Whether a menu of the menu bar is open, and whether the bar is locked, for the same probe.
    bool (*menu_open)() = [] { return false; };
    bool (*menu_locked)() = [] { return false; };
    // The program's own message box: shows a question with a button set and
    // returns the button chosen; a time-out of 0 waits for ever. Until the
    // program's box is drawn, questions go to the system box.
    int (*program_message_box)(const char* caption, const char* text, int box_type, int timeout_ms) = nullptr;
    // A notice for the player at this machine under its caption, through the
    // game's question box with OK; without it (a program of the lower layers
    // alone) the system box with OK stands in.
    int (*notice)(const char* caption, const char* text) = nullptr;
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

    // ---- sound, music and clips ----
    // The option bytes and command-line switches the sound engine reads.
    SoundOptions (*sound_options)() = [] { return SoundOptions{}; };
    // The tune of the screen shown (its number, 0 to keep the tune playing, -1
    // for none, warned of above); "random" picks among the screen's tunes.
    int (*screen_tune)(int random) = [](int) { return -1; };
    // The side whose battle tunes play: the side to move in a hot-seat game, else the side played here.
    int (*battle_music_side)() = [] { return 0; };
    // 0 while the program is not the active application: the sound pump rests.
    int (*app_active)() = [] { return 1; };
    // Hides (1) the overview and chat windows for a clip, or shows again (0) those it hid.
    void (*hide_windows_for_clip)(int hide) = [](int) {};
};

inline HostHooks host_hooks;

inline void reset_platform_hooks()
{
    host_hooks = {};
}
