// A frame window, and the screen surface behind it, as the start-up makes them.
#pragma once

#include "platform/surface.h"
#include "platform/window.h"

inline LParam plain_window_procedure(WindowHandle w, unsigned m, WParam wp, LParam lp)
{
    return default_window_procedure(w, m, wp, lp);
}

// A visible top-level window of the class "Plain", which does what every window does by default.
inline WindowHandle open_test_frame(int x = 0, int y = 0, int width = 640, int height = 480)
{
    register_window_class("Plain", plain_window_procedure, 0, CURSOR_NONE);
    return create_window("Plain", "", WINDOW_POPUP | WINDOW_VISIBLE, x, y, width, height, NO_WINDOW, 0, 0);
}

// The frame's context and the 640 x 480 screen surface.
inline void open_test_screen(WindowHandle frame)
{
    frame_dc = get_window_dc(frame);
    screen_dc = create_wing_surface(SCREEN_PITCH, SCREEN_ROWS, &screen_buffer);
}
