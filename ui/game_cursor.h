// The game's own drawn mouse cursor: the cursor table and its sprites cut
// from "mouse02.lbm", the choice of shape by input mode and cursor area, the
// drawing into the screen buffer with its save-under, hiding, the shared
// mouse handler of the game windows, and the board map's point-to-hex test.
#pragma once

#include <cstdint>

#include "platform/cursor_layout.h"
#include "platform/sprite.h"
#include "platform/window.h"

inline constexpr int MAX_NUM_OF_MOUSE_SPRITES = CURSOR_CELL_COUNT;
inline constexpr int CURSOR_SIZE = CURSOR_CELL_SIZE;
// The cursor cells of "mouse02.lbm": 20 a row from this row down.
inline constexpr int CURSOR_SHEET_FIRST_ROW = CURSOR_CELL_FIRST_ROW;
inline constexpr int CURSOR_SHEET_ROWS = 480;

// What the cursor follows: 0 the cursor areas; the others fix the shape.
enum InputMode : int {
    INPUT_NORMAL = 0,
    INPUT_MESSAGE_BOX = 1,
    INPUT_MODE_2 = 2,
    INPUT_MODE_3 = 3,
    INPUT_MODEM_WAIT = 4,
    INPUT_MODEM_CHAT = 5,
    INPUT_LOAD_SAVE = 6,
    INPUT_FULL_SCREEN = 7,
    INPUT_ARROW = 99,
};
extern int input_mode;
// The cursor id shown in mode 7, and the load and save window's in mode 6.
extern int screen_cursor;
extern int load_save_cursor;

// The last mouse position in the client coordinates of the window that got the move.
extern int mouse_x;
extern int mouse_y;

struct MouseCursorShape {
    std::int16_t id;
    std::int16_t width;
    std::int16_t height;
    std::int32_t sprite;
};
extern MouseCursorShape s_mouse_cursors[MAX_NUM_OF_MOUSE_SPRITES];
extern int NumOfMouseCursors;

// The 46 cursor cells of "mouse02.lbm".
extern Sprite* mouse_cursor_sprites;

// Once per run: loads "mouse02.lbm" from the pictures folder, cuts the
// cursor cells and fills the cursor table ("mouse01.lbm" is the screen sprite
// sets' page, loaded and kept by them). Returns the number of cursor-table entries.
int load_mouse_cursors();
void free_mouse_cursors();
// Fills the cursor table as the start-up does (45 entries).
void fill_cursor_table();
int add_cursor_shape(int id, int width, int height, int sprite);
// The first entry with that id, 0 when none.
int find_cursor_shape(int id);

// Makes the table and its shape current (hidden, redraw needed).
void SetupMouseShape(int shape, const Sprite* table);
void ShapeCursor(int shape);
// Not shown, at (320, 220).
void reset_mouse_cursor_state();

// The screen in force, as the floors above number their screens: the pixels
// saved under a drawn cursor belong to the screen they were saved on, and a
// cursor hidden after a change of screen leaves the new one alone. Without a
// source every screen counts as one.
using CursorScreenSource = int (*)();
void set_cursor_screen_source(CursorScreenSource source);

// A screen may refuse a cursor area by its index (non-zero refuses).
using CursorAreaVeto = int (*)(int area_index);
void set_cursor_area_veto(CursorAreaVeto veto);
// The cursor-table index the cursor shows for the window at the stored position.
int pick_cursor_index(WindowHandle window);

LParam handle_cursor_mouse_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
void update_mouse_cursor(WindowHandle window, std::uint8_t* buffer);
void refresh_mouse_cursor();
// Draws the cursor when it was shown again but not yet drawn (the idle step calls it).
void draw_pending_game_cursor();
void show_game_cursor();
void hide_game_cursor();
void draw_game_cursor(std::uint8_t* buffer);
// Puts the drawing position (top-level window coordinates) by hand.
void set_cursor_draw_position(int x, int y);
int game_cursor_shown();
// The cursor-table index shown.
int current_cursor_index();
// The box copied to the window by the last draw.
struct CursorBox {
    int x, y, width, height;
};
CursorBox last_cursor_copy_box();

// The board map's hex under a point of the map window: -1 with the column
// and row, 0 when the point lies in no visible cell.
struct BoardHitView {
    int scroll_x, scroll_y;          // the pixel scroll of the view
    int first_column, first_row;     // the first visible cell
    int visible_columns, visible_rows;
    int columns, rows;               // the board's size
};
inline constexpr int BOARD_CELL_WIDTH = 70;
inline constexpr int BOARD_CELL_HEIGHT = 60;
inline constexpr int BOARD_HEX_RADIUS = 30;
// A cell's top-left corner: columns 52 pixels apart, odd columns half a cell lower.
void board_cell_position(int column, int row, int* x, int* y);
int screen_point_to_hex(const BoardHitView& view, int x, int y, int* column, int* row);
