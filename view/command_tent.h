// The command tent and the command map, both in the window of the class
// "CommandTentClass": the tent's picture whose painted objects, found by the
// exact colour of its colour map under the pointer, open the battle's reports
// and screens; and the battle's vok map scaled to fit a full screen with one
// marker per occupied hex.
#pragma once

#include "platform/sprite.h"
#include "platform/window.h"

// The tent's picture, its colour map and its cursors by the side whose tent it is.
const char* command_tent_picture(int side);
const char* command_tent_colour_map(int side);
int command_tent_cursor(int side);
int command_tent_hover_cursor(int side);

// One painted object of the tent: its colour in the colour map, the command
// it sends and its help text's id.
struct TentHotSpot {
    int colour;
    int command;
    int help_id;
};
inline constexpr int TENT_HOT_SPOTS = 5;
extern const TentHotSpot kTentHotSpots[TENT_HOT_SPOTS];
// The command of the hot spot under the point of a 640 x 480 colour map: only
// a pixel of exactly a hot spot's colour counts; 0 elsewhere.
int tent_command_at(const unsigned char* colour_map, int x, int y);
// What a hot spot's command opens (the tent's own reports come back to it).
void tent_command(int command);

// The strip of the tent's picture under the message bar, a one-row sprite
// table while the tent shows, null otherwise; the bar draws its help over it.
const Sprite* command_tent_help_strip();

// Where the command map draws: the map, scaled to fit its box, from (left,
// top), each hex a cell of cell_width x cell_height, odd columns raised by
// stagger.
struct CommandMapLayout {
    double scale;
    int left;
    int top;
    int cell_width;
    int cell_height;
    int stagger;
};
// The layout for a map of columns x rows.
CommandMapLayout command_map_layout(int columns, int rows);
// The top-left corner of a hex's cell (and marker).
void command_map_hex_xy(const CommandMapLayout& layout, int column, int row, int* x, int* y);
// The marker of a unit: its arm (0 infantry, 1 cavalry, 2 artillery, 3 any
// other) plus 4 for side 1.
int command_map_marker(int unit);
// The map and its markers into a 640-pitch buffer: every hex's terrain, and
// on each hex whose first unit this machine's player may see, that unit's marker.
void draw_command_map(unsigned char* buffer, const Sprite* markers);

LParam CommandTentWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
LParam CommandTentScreenWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
LParam CommandMapWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

void reset_command_tent();
