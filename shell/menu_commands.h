// The frame's menu commands (40001 to 40178): the gate that keeps them to the
// battle screen, the player check, and each command's work. A command whose
// screen or dialog comes with later work says so instead; the commands of
// the map's displays go through one table to the view.
#pragma once

#include <cstdint>

#include "data/hex_occupancy.h"
#include "data/vok/vok_records.h"
#include "platform/window.h"
#include "view/vok/vok_map_view.h"

inline constexpr int FIRST_MENU_COMMAND = 40001;
inline constexpr int LAST_MENU_COMMAND = 40178;
inline constexpr int SAVE_NAME_LEN = 64;

// The name the Save command saves under, empty until a name was chosen.
extern char last_save_name[SAVE_NAME_LEN];
// The options in force when the editor started, put back when it ends.
extern std::uint8_t editor_kept_options[31];
extern int editor_options_kept;

// Carries out the command in wparam's low word; returns 0.
LParam handle_menu_command(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// Whether the gate lets commands through in the state (the battle screen's states).
bool menu_commands_allowed(int state);
// Whether the command has a screen or work of its own yet; a command that
// has none says so when given.
bool menu_command_built(int command);
// The text a command that is not built yet shows.
void say_not_built(int command);
// How often say_not_built spoke, and of which command last (tests).
extern int not_built_count;
extern int not_built_last;

// The commands the view carries out (the map's overlays, the highlight modes
// and the zoom), one line each; a null routine is not built yet.
struct ViewCommand {
    int first;
    int last;
    void (*run)(int command);
};
const ViewCommand* view_commands(int* count);

// Time limit of a part: the frame's timer 17 checks it every 500 ms.
inline constexpr int TURN_LIMIT_TIMER = 17;
inline constexpr std::uint32_t TURN_LIMIT_INTERVAL_MS = 500;
void start_part_timer();
// One tick of timer 17: when the limit has run out, only the machine that
// plays the side to move says so and ends the side's part; the timer stops.
void turn_limit_tick();

// Full visibility on or off, as the menu's command and the Options dialog's
// box both do it: full visibility also drops the line of sight.
void toggle_full_visibility();

void reset_menu_commands();
