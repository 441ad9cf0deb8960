// Where the briefing screen draws on "full_a.lbm" and the cells of its
// buttons and overview frame on the screen sprite sheet "mouse01.lbm": the
// screen cuts these cells and the art builder paints into exactly them.
#pragma once

#include "view/screen_sprite_cells.h"

inline constexpr const char* BRIEFING_PICTURE = "full_a.lbm";

// An inclusive box of the 640 x 480 picture.
struct BriefingBox {
    int left, top, right, bottom;
};
inline constexpr BriefingBox BRIEFING_TEXT_BOX = {67, 35, 383, 400};
inline constexpr BriefingBox BRIEFING_TITLE_BOX = {453, 33, 597, 45};
inline constexpr BriefingBox BRIEFING_NAME_BOXES[2] = {{450, 126, 600, 140}, {450, 206, 600, 220}};
inline constexpr int BRIEFING_PORTRAIT_X = 503;
inline constexpr int BRIEFING_PORTRAIT_Y[2] = {63, 144};
inline constexpr int BRIEFING_PORTRAIT_WIDTH = 43;
inline constexpr int BRIEFING_PORTRAIT_HEIGHT = 54;
inline constexpr int BRIEFING_OVERVIEW_X = 450;
inline constexpr int BRIEFING_OVERVIEW_Y = 227;
inline constexpr int BRIEFING_OVERVIEW_BOX = 150;

// The two scroll buttons and the push button (Continue or Start).
struct BriefingButton {
    int x, y, width, height;
};
inline constexpr BriefingButton BRIEFING_SCROLL_UP = {30, 29, 27, 35};
inline constexpr BriefingButton BRIEFING_SCROLL_DOWN = {30, 373, 27, 35};
inline constexpr BriefingButton BRIEFING_PUSH_BUTTON = {560, 392, 42, 19};

// The button cells of a state: scroll up and its pressed look, scroll down
// and its pressed look, then the push button and its pressed look.
inline constexpr int BRIEFING_BUTTON_CELLS = 6;
inline constexpr SpriteCell briefing_continue_cells[BRIEFING_BUTTON_CELLS] = {
    {17, 240, 27, 35, 0}, {17, 276, 27, 35, 0}, {44, 240, 27, 35, 0},
    {44, 276, 27, 35, 0}, {222, 352, 35, 17, 0}, {257, 352, 35, 17, 0},
};
inline constexpr SpriteCell briefing_start_cells[BRIEFING_BUTTON_CELLS] = {
    {17, 240, 27, 35, 0}, {17, 276, 27, 35, 0}, {44, 240, 27, 35, 0},
    {44, 276, 27, 35, 0}, {76, 240, 42, 19, 0}, {76, 260, 42, 19, 0},
};

// The overview's frame: top-left corner, top edge, top-right corner, left
// edge, right edge, bottom-left corner, bottom edge, bottom-right corner; the
// corners are drawn with colour 0 clear.
inline constexpr int BRIEFING_FRAME_CELLS = 8;
inline constexpr SpriteCell briefing_frame_cells[BRIEFING_FRAME_CELLS] = {
    {341, 211, 32, 32, 1}, {373, 211, 32, 3, 0}, {405, 211, 32, 32, 1}, {437, 211, 3, 32, 0},
    {440, 211, 3, 32, 0},  {443, 211, 32, 32, 1}, {475, 240, 32, 3, 0}, {507, 211, 32, 32, 1},
};
