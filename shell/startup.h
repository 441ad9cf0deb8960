// Start-up and shut-down of the program.
#pragma once

// The program's internal revision.
inline constexpr const char* IRONVALE_REVISION = "2.01a";

// Copies the revision text into the global the error box and logs show.
void set_version_string();

// The one shut-down path; a second call returns at once.
void exit_program();

// Fills in what the lower layers ask of the shell: its hooks and the host's.
void install_shell_hooks();

// The whole run of the program; returns its exit status.
int run_ironvale(int argc, char** argv);
