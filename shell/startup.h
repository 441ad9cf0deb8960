// Start-up in its fixed order, the run of the program, and the one
// shut-down path.
#pragma once

#include "platform/sdl/display_sdl.h"
#include "shell/version.h"

// The exit status of a run that a damaged or missing file of the game
// folder stopped during start-up (after a box that names the file).
inline constexpr int EXIT_STARTUP_FAULT = 2;

// What the run shows on: the SDL window, or the headless display that the
// tests drive (their input queued on the window layer beforehand).
struct ShellRunOptions {
    bool sdl_display = true;
    SdlDisplayOptions sdl;
    // The scenario (index name) whose battle the program opens on, against
    // the computer, for the tests and the harness; null for none.
    const char* start_battle = nullptr;
    // Without a battle to open on: the title screen (the program's own
    // start), or the bare frame that the start-up's own tests drive.
    bool title_screen = false;
};

// Copies the revision text into the global the error box and logs show.
void set_version_string();

// The one shut-down path; a second call returns at once. It ends the main
// loop; what the run holds is freed after the loop has ended.
void exit_program();
// The same shut-down, with the run's exit status given.
void exit_program_with_status(int status);
extern int exit_started;

// Fills in what the lower layers ask of the shell: its hooks and the host's.
void install_shell_hooks();

// The start-up steps as they ran, by name, for the tests.
inline constexpr int MAX_STARTUP_STEPS = 32;
extern const char* startup_steps[MAX_STARTUP_STEPS];
extern int startup_step_count;

// The whole run of the program in the working folder (the game folder);
// returns its exit status.
int run_ironvale(int argc, char** argv, const ShellRunOptions& options);
int run_ironvale(int argc, char** argv);

// Back to the state before a run (tests).
void reset_shell();
