// Where the chat is drawn: its background cell in its sheet, the input line
// and the three received lines; the art builder draws the cell from these too.
#pragma once

inline constexpr const char* CHAT_SHEET_NAME = "startj.lbm";
inline constexpr int CHAT_WIDTH = 430;
inline constexpr int CHAT_HEIGHT = 87;
// The chat window's background in the sheet.
inline constexpr int CHAT_CELL_X = 0;
inline constexpr int CHAT_CELL_Y = 393;
// Inside the chat: the input line's box and the received lines' rows, each
// 15 pixels high from x 11 to 421.
inline constexpr int CHAT_TEXT_LEFT = 11;
inline constexpr int CHAT_TEXT_RIGHT = 421;
inline constexpr int CHAT_INPUT_TOP = 15;
inline constexpr int CHAT_INPUT_BOTTOM = 31;
inline constexpr int CHAT_LINE_TOPS[3] = {35, 48, 61};
inline constexpr int CHAT_LINE_HEIGHT = 15;
