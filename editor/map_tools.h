// The editor's map tools: a left click on the map applies the tool in hand
// (gEditTool) to the clicked hex, a right click removes what it lays, and a
// drag repeats the tool hex by hex. The dispatcher only routes: each tool's
// work is an operation of the map data, of the line features, or one of the
// editor's dialogs (editor/editor_seams.h).
#pragma once

// Button 0 left, 1 right; the mouse position is not used. A pending unit
// placement takes a left click before the tool. Returns non-zero when the
// map changed, which is then redrawn.
int editor_click_on_map(int mouse_x, int mouse_y, int column, int row, int button);

// A press of a mouse button on the map begins a stroke: the moves that follow
// with the button held repeat the tool only on entering another hex.
void editor_stroke_begins();

// The editor's hidden command: cover scattered over the whole map, which is
// then redrawn.
void scatter_cover_command(int command);

// The palette button of a tool, and the way back; 0 for every id outside the
// palette's table (the base-pattern and Turn buttons among them).
inline constexpr int FIRST_PALETTE_BUTTON = 1148;
inline constexpr int TURN_BUTTON = 1194;
int palette_button_of_tool(int tool);
int editor_tool_from_button(int button);
