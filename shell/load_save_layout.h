// The load and save screen's places on the 640 x 480 screen and the cells of
// its sheet "panel.lbm", shared by the screen and the art builder.
#pragma once

// The panel, drawn from the sheet's cell at (0, 0).
inline constexpr int LOAD_SAVE_PANEL_X = 100;
inline constexpr int LOAD_SAVE_PANEL_Y = 120;
inline constexpr int LOAD_SAVE_PANEL_WIDTH = 437;
inline constexpr int LOAD_SAVE_PANEL_HEIGHT = 239;

// Boxes on the screen, corners inclusive.
inline constexpr int LOAD_SAVE_TITLE_BOX[4] = {120, 134, 345, 150};
inline constexpr int LOAD_SAVE_NAME_BOX[4] = {132, 161, 313, 170};
inline constexpr int LOAD_SAVE_FULL_NAME_BOX[4] = {345, 310, 537, 330};
inline constexpr int LOAD_SAVE_TURN_BOX[4] = {345, 330, 537, 350};

// The list of saves and its scroll bar (11 wide) to its right.
inline constexpr int LOAD_SAVE_LIST_X = 130;
inline constexpr int LOAD_SAVE_LIST_Y = 179;
inline constexpr int LOAD_SAVE_LIST_WIDTH = 184;
inline constexpr int LOAD_SAVE_LIST_HEIGHT = 110;
inline constexpr int LOAD_SAVE_SCROLL_X = 316;

// Delete, Cancel and OK, each 59 x 21.
inline constexpr int LOAD_SAVE_BUTTON_Y = 320;
inline constexpr int LOAD_SAVE_BUTTON_X[3] = {120, 203, 285};
inline constexpr int LOAD_SAVE_BUTTON_WIDTH = 59;
inline constexpr int LOAD_SAVE_BUTTON_HEIGHT = 21;

// The overview picture's 150 x 150 box.
inline constexpr int LOAD_SAVE_PICTURE_X = 366;
inline constexpr int LOAD_SAVE_PICTURE_Y = 150;
inline constexpr int LOAD_SAVE_PICTURE_SIZE = 150;

// The scroll bar's parts in "panel.lbm", 11 x 11 each, in the kit's order:
// up end, up end pressed, thumb, down end, down end pressed.
inline constexpr int LOAD_SAVE_SCROLL_CELL_X = 0;
inline constexpr int LOAD_SAVE_SCROLL_CELL_Y = 250;
inline constexpr int LOAD_SAVE_SCROLL_CELL_STEP = 12;
inline constexpr int LOAD_SAVE_SCROLL_CELLS = 5;
inline constexpr int LOAD_SAVE_SCROLL_PART = 11;
