// Where the drawn cursors lie on "mouse02.lbm": 46 cells of 32 x 32 pixels,
// twenty to a row from row 104 down, and what each cell shows. The cursor
// cutter and the demo art builder both lay the cells out by this table.
#pragma once

inline constexpr const char* CURSOR_SHEET_NAME = "mouse02.lbm";
inline constexpr int CURSOR_CELL_COUNT = 46;
inline constexpr int CURSOR_CELL_SIZE = 32;
inline constexpr int CURSOR_CELL_FIRST_ROW = 104;
inline constexpr int CURSOR_CELLS_PER_ROW = 640 / CURSOR_CELL_SIZE;

// The top-left corner of a cell on the sheet.
inline constexpr int cursor_cell_x(int cell)
{
    return (cell % CURSOR_CELLS_PER_ROW) * CURSOR_CELL_SIZE;
}
inline constexpr int cursor_cell_y(int cell)
{
    return CURSOR_CELL_FIRST_ROW + (cell / CURSOR_CELLS_PER_ROW) * CURSOR_CELL_SIZE;
}

// What each cell shows. The point of every cursor is its top-left pixel: the
// pointer sits there and the sign of what a click does stands beside it.
enum CursorCell : int {
    CURSOR_CELL_ARROW = 0,
    CURSOR_CELL_SELECT = 1,
    CURSOR_CELL_MOVE = 2,
    CURSOR_CELL_ATTACK = 3,
    CURSOR_CELL_NO_GO = 4,
    CURSOR_CELL_SCROLL_UP = 5,  // then clockwise: up-right, right, down-right, down, down-left, left, up-left
    CURSOR_CELL_SCROLL_UP_LEFT = 12,
    CURSOR_CELL_WAIT = 13,
    CURSOR_CELL_SCREEN_POINTER = 14,
    CURSOR_CELL_SCREEN_BUTTON = 15,
    CURSOR_CELL_FIRE = 16,
    CURSOR_CELL_MELEE = 17,
    CURSOR_CELL_CHARGE = 18,
    CURSOR_CELL_RALLY = 19,
    CURSOR_CELL_DIG_IN = 20,
    CURSOR_CELL_REST = 21,
    CURSOR_CELL_SUPPLY = 22,
    CURSOR_CELL_INFO = 23,
    CURSOR_CELL_ZOOM_IN = 24,
    CURSOR_CELL_ZOOM_OUT = 25,
    CURSOR_CELL_PLACE = 26,
    CURSOR_CELL_REMOVE = 27,
    CURSOR_CELL_TERRAIN = 28,
    CURSOR_CELL_ROAD = 29,
    CURSOR_CELL_RIVER = 30,
    CURSOR_CELL_LABEL = 31,
    CURSOR_CELL_VICTORY = 32,
    CURSOR_CELL_LEADER = 33,
    CURSOR_CELL_QUESTION = 34,
    CURSOR_CELL_LINK_WAIT = 35,
    CURSOR_CELL_CHAT = 36,
    CURSOR_CELL_DISK = 37,
    CURSOR_CELL_SIGHT = 38,
    CURSOR_CELL_ARTILLERY = 39,
    CURSOR_CELL_RETREAT = 40,
    CURSOR_CELL_DONE = 41,
};
