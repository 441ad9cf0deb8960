// The pictures of the battle and campaign lists and of the next battle's
// choice: the backdrop, and the cells of the parts sheet laid over it; the
// art builder draws the sheet from this table too.
#pragma once

inline constexpr const char* LIST_BACKDROP_NAME = "backdrp5.lbm";
inline constexpr const char* LIST_SHEET_NAME = "startj.lbm";

struct ListScreenCell {
    int x;  // in the sheet
    int y;
    int width;
    int height;
    int screen_x;  // where the screen draws it; -1 for a control's look
    int screen_y;
};

enum ListScreenCellIndex : int {
    LIST_CELL_FIRST_LIST = 0,  // the frame of the first list and its title
    LIST_CELL_SECOND_LIST,     // the frame of the alternate battles' list
    LIST_CELL_DESCRIPTION,     // the description's frame
    LIST_CELL_OVERVIEW,        // the frame round the overview picture
    LIST_CELL_FLAG0_PLAIN,
    LIST_CELL_FLAG0_LIT,
    LIST_CELL_FLAG1_PLAIN,
    LIST_CELL_FLAG1_LIT,
    LIST_CELL_BUTTON_UP,  // a push button's three looks
    LIST_CELL_BUTTON_LIT,
    LIST_CELL_BUTTON_DOWN,
    LIST_CELL_SCROLL_UP,  // the list's scroll parts, 10 x 11 each
    LIST_CELL_SCROLL_UP_PRESSED,
    LIST_CELL_SCROLL_THUMB,
    LIST_CELL_SCROLL_DOWN,
    LIST_CELL_SCROLL_DOWN_PRESSED,
    NUM_LIST_CELLS,
};

// The chat's background sits in the same sheet, at (0, 393) 430 x 87; no
// cell of this table reaches it.
inline constexpr ListScreenCell list_screen_cells[NUM_LIST_CELLS] = {
    {10, 101, 228, 152, 10, 101}, {401, 101, 228, 152, 401, 101}, {104, 267, 432, 79, 104, 267},
    {241, 98, 157, 157, 241, 98}, {28, 23, 82, 64, 70, 22},       {201, 23, 82, 64, 70, 22},
    {291, 20, 84, 72, 473, 20},   {473, 20, 84, 72, 473, 20},     {0, 350, 86, 27, -1, -1},
    {90, 350, 86, 27, -1, -1},    {180, 350, 86, 27, -1, -1},     {280, 350, 10, 11, -1, -1},
    {294, 350, 10, 11, -1, -1},   {308, 350, 10, 11, -1, -1},     {322, 350, 10, 11, -1, -1},
    {336, 350, 10, 11, -1, -1},
};

// The screen's boxes (left, top, right, bottom, inclusive).
struct ListScreenBox {
    int left, top, right, bottom;
};
inline constexpr ListScreenBox LIST_ARMY_QUESTION_BOX = {239, 30, 401, 98};
inline constexpr ListScreenBox LIST_FIRST_TITLE_BOX = {13, 108, 234, 126};
inline constexpr ListScreenBox LIST_SECOND_TITLE_BOX = {404, 108, 625, 126};
inline constexpr ListScreenBox LIST_DESCRIPTION_BOX = {107, 270, 530, 341};
inline constexpr ListScreenBox LIST_OVERVIEW_BOX = {244, 101, 394, 251};
inline constexpr ListScreenBox LIST_PICTURE_BOX = {241, 98, 628, 252};  // a campaign's 388 x 155 picture
// The list boxes, 184 x 110, their scroll bars inside the frame's right edge.
inline constexpr int LIST_FIRST_X = 21;
inline constexpr int LIST_SECOND_X = 412;
inline constexpr int LIST_Y = 129;
inline constexpr int LIST_WIDTH = 184;
inline constexpr int LIST_HEIGHT = 110;
inline constexpr int LIST_SCROLL_OFFSET = 190;  // from the list's x
// The chat panel on the battle list.
inline constexpr int LIST_CHAT_X = 104;
inline constexpr int LIST_CHAT_Y = 351;
// As high as the chat's cell of the sheet, so that its frame shows whole.
inline constexpr int LIST_CHAT_HEIGHT = 87;
