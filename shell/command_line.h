// The command line: one-letter switches after '-' or '/', the language choice,
// and the help text that lists them.
#pragma once

#include <string>

// Each 0 or 1, reset by parse_command_line. The log switches (combat and
// trace) live with their logs in platform/trace_log.h, the switch that makes
// every leader-hit roll hit (d) with the casualty rules (gForceLeaderHits).
extern int command_line_skip_intro;
extern int command_line_no_sound;
extern int command_line_no_music;
extern int command_line_no_speech;
extern int command_line_no_videos;
extern int command_line_no_modem_log;
// 1 (the reset value): the computer rolls a move's costs from its own table.
extern int command_line_ai_move_costs;
// 1 once -? or -h was given: the caller shows the help and ends with status 1.
extern int command_line_help_asked;

// The language chosen with 1 to 4 (0 none), and the folder of resources in
// use: the chosen language's when it exists under the game folder's
// "resources\", else empty for the program's own.
extern int command_line_language;
inline constexpr int RESOURCE_FOLDER_LEN = 16;
extern char ResourceInst[RESOURCE_FOLDER_LEN];

// Resets every switch and reads the text (the program's arguments joined by
// blanks). Only the first letter after a '-' or '/' counts; text that follows
// no '-' or '/' is ignored; a later switch adds to the earlier ones.
void parse_command_line(const char* text);
// Acts on one option letter, compared in lower case; others are ignored.
void handle_command_line_option(char letter);
// The arguments of a program as the one command-line text.
std::string join_arguments(int argc, char** argv);

// The list of the switches as the help box shows it.
std::string command_line_help_text();
// Shows the help box and writes the list to the terminal; the program then
// ends with exit status 1.
void show_command_line_help();
inline constexpr int HELP_EXIT_STATUS = 1;

// The switches that change the rules at this machine alone (every leader
// hit, the computer's own move costs) back to their reset values, for a game
// between two machines; 1 when one of them was set.
int clear_local_rule_switches();
