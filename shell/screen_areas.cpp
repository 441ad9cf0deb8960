// The current screen's click, help and cursor areas, added to the view's area tables.
#include "shell/screen_areas.h"

#include "platform/reset_registry.h"

// Adds mouse areas by rectangle to the kit's three tables and looks them up by point. The lists
// hold references to the kit's counters, so their counts follow the tables, and kind selects the
// lookup in find_screen_area.
const ScreenAreaList MouseClickAreas{NumOfMouseClickAreas, 0};
const ScreenAreaList MouseMsgBarAreas{NumOfMouseMsgBarAreas, 1};
const ScreenAreaList MouseCursorAreas{NumOfMouseCursorAreas, 2};

bool add_mouse_click_area(int id, const PixelRect& rect, WindowHandle window)
{
    // The kit takes the last pixel inside, hence the 1 taken off: {3, 2, 41, 18} is passed on as
    // 3, 2, 40, 17.
    return add_mouse_click_area(id, rect.left, rect.top, rect.right - 1, rect.bottom - 1, 0, 0, window) != 0;
}

bool add_mouse_msg_bar_area(WindowHandle window, int help_id, const PixelRect& rect)
{
    return add_mouse_msg_bar_area(window, help_id, rect.left, rect.top, rect.right - 1, rect.bottom - 1) != 0;
}

bool add_mouse_cursor_area(WindowHandle window, int cursor_id, const PixelRect& rect)
{
    return add_mouse_cursor_area(window, cursor_id, rect.left, rect.top, rect.right - 1, rect.bottom - 1) != 0;
}

int find_screen_area(const ScreenAreaList& list, WindowHandle window, int x, int y)
{
    int index = -1;
    switch (list.kind) {
    case 0: {
        const int id = get_mouse_click_area(x, y, window, &index);
        // A miss is told by index staying negative, not by the returned id.
        return index >= 0 ? id : -1;
    }
    case 1: return get_mouse_msg_bar_area(x, y, window, &index);
    default: {
        // This lookup gives a table row, from which the cursor's id is then read.
        const int area = get_mouse_cursor_area(x, y, window);
        return area >= 0 ? s_mouse_cursor_areas[area].cursor_id : -1;
    }
    }
}

void reset_screen_areas()
{
    clear_mouse_click_areas();
    clear_mouse_msg_bar_areas();
    clear_mouse_cursor_areas();
}
RESET_ENTRY(reset_screen_areas);
