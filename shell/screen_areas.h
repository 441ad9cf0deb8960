// The mouse areas of the current screen as its layout registers them: click
// areas (a click reports the id under the mouse), help areas (the message
// bar's text) and cursor areas (the cursor's shape), each in a window's
// client coordinates or, without a window, the picture's.
#pragma once

#include "platform/pixel_rect.h"
#include "platform/window.h"

inline constexpr int MAX_NUM_OF_MOUSE_CLICK_AREAS = 64;
inline constexpr int MAX_NUM_OF_MOUSE_MSG_BAR_AREAS = 50;
inline constexpr int MAX_NUM_OF_MOUSE_CURSOR_AREAS = 40;

struct ScreenArea {
    int id;  // click id, help id or cursor id
    PixelRect rect;
    WindowHandle window;
};
struct ScreenAreaList {
    int count;
    ScreenArea areas[MAX_NUM_OF_MOUSE_CLICK_AREAS];
};

extern ScreenAreaList MouseClickAreas;
extern ScreenAreaList MouseMsgBarAreas;
extern ScreenAreaList MouseCursorAreas;

// Adds an area; false when its list is full (the area is dropped).
bool add_mouse_click_area(int id, const PixelRect& rect, WindowHandle window);
bool add_mouse_msg_bar_area(WindowHandle window, int help_id, const PixelRect& rect);
bool add_mouse_cursor_area(WindowHandle window, int cursor_id, const PixelRect& rect);
void clear_mouse_click_areas();
void clear_mouse_msg_bar_areas();
void clear_mouse_cursor_areas();
// The id of the first area of the list under a point of the window, -1 for none.
int find_screen_area(const ScreenAreaList& list, WindowHandle window, int x, int y);

void reset_screen_areas();
