// The mouse areas of the current screen as its layout registers them: click
// areas (a click reports the id under the mouse), help areas (the message
// bar's text) and cursor areas (the cursor's shape), each in a window's
// client coordinates or, without a window, the picture's. The rows are kept
// in the kit's area tables (ui/mouse_areas.h), which the cursor and the
// message bar read; here they are added by rectangle (right and bottom edges
// outside) and counted.
#pragma once

#include "platform/pixel_rect.h"
#include "platform/window.h"
#include "ui/mouse_areas.h"

// One of the three tables, by its count.
struct ScreenAreaList {
    const int& count;
    int kind;  // 0 click, 1 help, 2 cursor
};

extern const ScreenAreaList MouseClickAreas;
extern const ScreenAreaList MouseMsgBarAreas;
extern const ScreenAreaList MouseCursorAreas;

// Adds an area; false when its table is full (the area is dropped).
bool add_mouse_click_area(int id, const PixelRect& rect, WindowHandle window);
bool add_mouse_msg_bar_area(WindowHandle window, int help_id, const PixelRect& rect);
bool add_mouse_cursor_area(WindowHandle window, int cursor_id, const PixelRect& rect);
// The id of the first area of the list under a point of the window, -1 for none.
int find_screen_area(const ScreenAreaList& list, WindowHandle window, int x, int y);

void reset_screen_areas();
