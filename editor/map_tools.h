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

// The line tools' operations between the clicked hex and the line's previous
// hex (gLineStartHex, a neighbour): 1 when drawn, the clicked hex then the
// line's previous one; 0 when refused, the map as it was. The creek group's
// type is 1 (256), 2 (512) or 4 (16384); its removal cuts any of the three.
int add_feature_256_group(int x, int y, int type, int refresh);
int remove_feature_256_group(int x, int y, int refresh);
int add_feature_4096(int x, int y, int refresh);
int remove_feature_4096(int x, int y, int refresh);
int add_feature_32_line(int x, int y, int refresh);
int remove_feature_32_line(int x, int y, int refresh);
int add_feature_64_line(int x, int y, int refresh);
int remove_feature_64_line(int x, int y, int refresh);
int add_feature_1024_line(int x, int y, int refresh);
int remove_feature_1024_line(int x, int y, int refresh);
int add_feature_2048_line(int x, int y, int refresh);
int remove_feature_2048_line(int x, int y, int refresh);

// The editor's hidden command: cover scattered over the whole map, which is
// then redrawn.
void scatter_cover_command(int command);

// The palette button of a tool, and the way back; 0 for every id outside the
// palette's table (the base-pattern and Turn buttons among them).
inline constexpr int FIRST_PALETTE_BUTTON = 1148;
inline constexpr int TURN_BUTTON = 1194;
int palette_button_of_tool(int tool);
int editor_tool_from_button(int button);
