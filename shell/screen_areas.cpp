// The current screen's click, help and cursor areas.
#include "shell/screen_areas.h"

#include "platform/machine_state.h"
#include "platform/reset_registry.h"

ScreenAreaList MouseClickAreas;
ScreenAreaList MouseMsgBarAreas;
ScreenAreaList MouseCursorAreas;
LOCAL_STATE(MouseClickAreas);
LOCAL_STATE(MouseMsgBarAreas);
LOCAL_STATE(MouseCursorAreas);

namespace {

bool add_area(ScreenAreaList& list, int limit, int id, const PixelRect& rect, WindowHandle window)
{
    if (list.count < 0 || list.count >= limit) {
        return false;
    }
    list.areas[list.count++] = ScreenArea{id, rect, window};
    return true;
}

}  // namespace

bool add_mouse_click_area(int id, const PixelRect& rect, WindowHandle window)
{
    return add_area(MouseClickAreas, MAX_NUM_OF_MOUSE_CLICK_AREAS, id, rect, window);
}

bool add_mouse_msg_bar_area(WindowHandle window, int help_id, const PixelRect& rect)
{
    return add_area(MouseMsgBarAreas, MAX_NUM_OF_MOUSE_MSG_BAR_AREAS, help_id, rect, window);
}

bool add_mouse_cursor_area(WindowHandle window, int cursor_id, const PixelRect& rect)
{
    return add_area(MouseCursorAreas, MAX_NUM_OF_MOUSE_CURSOR_AREAS, cursor_id, rect, window);
}

void clear_mouse_click_areas()
{
    MouseClickAreas.count = 0;
}

void clear_mouse_msg_bar_areas()
{
    MouseMsgBarAreas.count = 0;
}

void clear_mouse_cursor_areas()
{
    MouseCursorAreas.count = 0;
}

int find_screen_area(const ScreenAreaList& list, WindowHandle window, int x, int y)
{
    for (int i = 0; i < list.count; ++i) {
        const ScreenArea& a = list.areas[i];
        if (a.window == window && x >= a.rect.left && x < a.rect.right && y >= a.rect.top && y < a.rect.bottom) {
            return a.id;
        }
    }
    return -1;
}

void reset_screen_areas()
{
    clear_mouse_click_areas();
    clear_mouse_msg_bar_areas();
    clear_mouse_cursor_areas();
}
RESET_ENTRY(reset_screen_areas);
