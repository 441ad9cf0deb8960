// The editor's tool window "Terrain": its 26 picture buttons make their map
// tool current, some switch the map's overlays on or open a dialog, and the
// Turn button chooses the turn the editor shows. It stands while the editor
// runs: the editor-mode command opens it and closes it, and its close box
// sends that command, so closing it leaves the editor.
#pragma once

#include "platform/window.h"

// The buttons by place, row by row, the left one first; the last is the Turn
// button.
inline constexpr int kPaletteButtons[26] = {
    1148, 1187, 1149, 1160, 1155, 1188, 1150, 1189, 1157, 1161, 1156, 1159, 1154,
    1153, 1158, 1190, 1183, 1184, 1193, 1186, 1185, 1152, 1151, 1192, 1191, 1194,
};

// The pictures of the palette, both sets: 26 normal ones in the sheet's
// first row of cells and 26 selected ones in the second; the 16-colour set
// in the third and fourth rows.
inline constexpr const char* PALETTE_SHEET_NAME = "terrpal.lbm";
inline constexpr int PALETTE_SHEET_WIDTH = 640;
inline constexpr int PALETTE_SHEET_HEIGHT = 96;
inline constexpr int PALETTE_CELL = 24;  // a picture's cell; the picture is its top-left 22 x 22

// Opens the palette: tool 0, the window placed 40 pixels below the frame's
// top at its left edge, the pictures of the display's colour depth loaded.
void open_terrain_palette();
// Frees the pictures and takes the window down (the editor-mode command).
void close_terrain_palette();
bool terrain_palette_open();

// A button pressed, by id, as the palette's window procedure handles it.
void press_palette_button(int button);

// The set of pictures for a display: the many-colour set when its planes
// shifted by its bits per pixel give more than 256 colours, else the
// 16-colour set.
bool palette_uses_many_colours(int planes, int bits_per_pixel);
// The palette's place: the frame's left edge, 40 pixels below its top, both
// clamped so that the window stays on the screen (a negative place is 0).
void place_palette_beside_main_window(int frame_x, int frame_y, int screen_width, int screen_height, int width,
                                      int height, int* x, int* y);

// Runs the Turn Selection dialog; on Confirm the chosen turn becomes
// gEditTurn and the frame's title shows it. 1 for Confirm.
int run_turn_selection_dialog();
// The dialog itself: the turn in *turn to start from, the chosen one left
// there; 1 for Confirm. The ImGui dialog unless another is set (tests; null
// puts it back).
using TurnChooser = int (*)(int* turn);
void set_turn_chooser(TurnChooser chooser);

// The button drawn in its selected picture, 0 for none; and the palette's
// window, which takes its presses and its close box.
int palette_highlighted_button();
WindowHandle terrain_palette_window();
