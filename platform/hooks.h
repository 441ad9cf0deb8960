// What the platform layer asks of the layers above it. The shell fills these in
// at start-up; each default does the least that a program without a shell needs.
#pragma once

struct PlatformShellHooks {
    // The one shut-down path, run by the fatal error box on Abort before the
    // process ends.
    void (*exit_program)() = [] {};
};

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
}
