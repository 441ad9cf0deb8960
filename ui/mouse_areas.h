// The mouse areas of a screen: the click, cursor and message-bar tables of
// rectangles (client coordinates of their window, both corners inclusive)
// that each screen fills when it is set up and the screen change empties.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr int MAX_NUM_OF_MOUSE_CLICK_AREAS = 150;
inline constexpr int MAX_NUM_OF_MOUSE_CURSOR_AREAS = 48;
inline constexpr int MAX_NUM_OF_MOUSE_MSG_BAR_AREAS = 50;
// The help text shown again on every move inside its area.
inline constexpr int HELP_SHOWN_EVERY_MOVE = 1010;

struct MouseClickArea {
    std::int16_t x1, x2, y1, y2;
    std::int16_t id;
    std::int16_t enabled;  // 1; kept for the screens, the hit test ignores it
    std::uint8_t kind;     // the same
    WindowHandle hwnd;
};
struct MouseCursorArea {
    WindowHandle hwnd;
    std::int16_t x1, x2, y1, y2;
    std::int16_t cursor_id;
};
struct MouseMsgBarArea {
    WindowHandle hwnd;
    std::int16_t x1, x2, y1, y2;
    std::int16_t help_id;
};

extern MouseClickArea s_mouse_click_areas[MAX_NUM_OF_MOUSE_CLICK_AREAS];
extern int NumOfMouseClickAreas;
extern MouseCursorArea s_mouse_cursor_areas[MAX_NUM_OF_MOUSE_CURSOR_AREAS];
extern int NumOfMouseCursorAreas;
extern MouseMsgBarArea s_mouse_msg_bar_areas[MAX_NUM_OF_MOUSE_MSG_BAR_AREAS];
extern int NumOfMouseMsgBarAreas;

// Append a row; a full table refuses it (after the assertion report) and
// returns 0, else 1. The spare argument of the click areas is ignored.
int add_mouse_click_area(int id, int x1, int y1, int x2, int y2, int kind, int spare, WindowHandle window);
int add_mouse_cursor_area(WindowHandle window, int cursor_id, int x1, int y1, int x2, int y2);
int add_mouse_msg_bar_area(WindowHandle window, int help_id, int x1, int y1, int x2, int y2);

void clear_mouse_click_areas();
// Also forgets the cursor area last chosen.
void clear_mouse_cursor_areas();
void clear_mouse_msg_bar_areas();

// The id of the first click area of the window holding the point, with its
// index; 0 and index -1 when none.
int get_mouse_click_area(int x, int y, WindowHandle window, int* index);
// The help id of the first message-bar area of the window holding the point,
// with its index; -1 and -1 when none.
int get_mouse_msg_bar_area(int x, int y, WindowHandle window, int* index);
// The index of the first cursor area of the window holding the point, -1 when none.
int get_mouse_cursor_area(int x, int y, WindowHandle window);
// The index of the first click area with that id; a missing id is reported
// (the screens ask only for their own) and gives -1.
int find_mouse_click_area(int id);

// Where the message bar's help goes: the message bar installs its painter
// (help id -1 clears the bar); until then help is only remembered.
using MessageBarHelpPainter = void (*)(WindowHandle window, int help_id);
void set_message_bar_help_painter(MessageBarHelpPainter painter);
// Draws a help text in the message bar (-1 clears it), through the painter.
void show_message_bar_help(WindowHandle window, int help_id);
// Draws the help of the area under the point when it changed (1010 every
// time); clears the bar once when the point left every area.
void show_msg_bar_area_help(int x, int y, WindowHandle window);
// The help id last shown, -1 for none.
int last_msg_bar_help_shown();
