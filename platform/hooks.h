// What the platform layer asks of the layers above it. The shell fills these in
// at start-up; each default does the least that a program without a shell needs.
#pragma once

struct PlatformShellHooks {
    // The one shut-down path, run by the fatal error box on Abort before the
    // process ends.
    void (*exit_program)() = [] {};
    // The frame window's state for the question box: -1 when there is none,
    // 0 disabled, 1 enabled; and its switch.
    int (*top_level_window_state)() = [] { return -1; };
    void (*enable_top_level_window)(bool enable) = [](bool) {};
};

// The program's own message box: shows a question with a button set and
// returns the button chosen; a time-out of 0 waits for ever. Until the
// program's box is drawn, questions go to the system box.
struct PlatformBoxHooks {
    int (*program_message_box)(const char* caption, const char* text, int box_type, int timeout_ms) = nullptr;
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

inline void reset_platform_hooks()
{
    platform_shell_hooks = {};
    platform_rules_hooks = {};
    platform_box_hooks = {};
    platform_ai_hooks = {};
    platform_net_hooks = {};
}
