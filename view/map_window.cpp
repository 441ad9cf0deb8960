// The map window's procedure and the zoom switch.
#include "view/map_window.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/surface.h"
#include "ui/game_cursor.h"
#include "view/engine_view_parts.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"

namespace {

void show_map_view()
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    map_view_box(&x, &y, &width, &height);
    blit_back_buffer_area_to_screen(x, y, width, height, x, y);
}

// The click's point in the top-level window's coordinates, which the click
// handlers read.
void store_click_point(WindowHandle window, LParam lparam)
{
    int x = point_param_x(lparam);
    int y = point_param_y(lparam);
    map_window_point(window, get_top_level_window(window), &x, &y);
    mouse_x = x;
    mouse_y = y;
}

// A button pressed on the map: the handler of the engine in play when the
// player here may act (an engine without handlers, the board engine's, does nothing).
void map_click(WindowHandle window, LParam lparam, int (*handler)(int), int shift, bool store)
{
    if (store) {
        store_click_point(window, lparam);
    }
    if (handler && check_player_can_act(1)) {
        (void)handler(shift);
    }
}

}  // namespace

LParam MapWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        map_window_handle = window;
        return 0;
    case MSG_DESTROY:
        if (map_window_handle == window) {
            map_window_handle = NO_WINDOW;
        }
        return 0;
    case MSG_MAP_REDRAW:
        redraw_visible_map(screen_buffer);
        show_map_view();
        refresh_overview_window(1);
        return 0;
    case MSG_PAINT: {
        PaintRecord paint{};
        begin_paint(window, &paint);
        show_map_view();
        end_paint(window, paint);
        return 0;
    }
    case MSG_ERASE_BACKGROUND:
        return 1;
    case MSG_MOUSE_MOVE:
        // The editor's tools paint along a drag.
        if (gEditMode && (wparam & (MOUSE_LEFT_HELD | MOUSE_RIGHT_HELD))) {
            const auto tool = (wparam & MOUSE_LEFT_HELD) ? view_parts().left_click : view_parts().right_click;
            if (tool) {
                store_click_point(window, lparam);
                (void)tool(0);
            }
        }
        return handle_cursor_mouse_message(window, message, wparam, lparam);
    case MSG_HIT_TEST:
        return handle_cursor_mouse_message(window, message, wparam, lparam);
    case MSG_LEFT_DOWN:
        if (gEditMode) {
            editor_hooks.editor_stroke_begins();
        }
        map_click(window, lparam, view_parts().left_click, (wparam & MOUSE_SHIFT_HELD) ? 1 : 0, true);
        return 0;
    case MSG_LEFT_DOUBLE:
        map_click(window, lparam, view_parts().left_click, 1, true);
        return 0;
    case MSG_RIGHT_DOWN:
        if (gEditMode) {
            editor_hooks.editor_stroke_begins();
        }
        map_click(window, lparam, view_parts().right_click, (wparam & MOUSE_SHIFT_HELD) ? 1 : 0, true);
        return 0;
    case MSG_RIGHT_DOUBLE:
        map_click(window, lparam, view_parts().right_click, 1, false);
        return 0;
    case MSG_KEY_DOWN: {
        // The keypad and arrow keys move the view one hex; the edge scroll
        // sends the key alone.
        int scan = key_data_scan_code(lparam);
        if (scan == 0) {
            scan = key_scan_code(static_cast<int>(wparam));
        }
        scroll_view_by_key(scan << 8);
        return 0;
    }
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

void toggle_map_zoom()
{
    if (!view_parts().half_zoom) {
        return;
    }
    const int centre = get_view_center_hex();
    gZoomedOut = gZoomedOut ? 0 : 1;
    center_view_on_hex_number(centre);
    refresh_map_window(1);
}
