// What the tests of the full-screen screens share: a frame with the screen
// surface, the demo pictures and fonts, the screens' window classes, a
// screen's window opened in its state and painted, a press with the mouse
// whose posted messages are carried out, the pixels a screen drew over its
// picture, and a picture of the screen written for a look.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/game_state.h"
#include "platform/bitmap_font.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/work_buffers.h"
#include "view/command_tent.h"
#include "view/generic_screen.h"
#include "../platform/test_frame.h"
#include "view_pictures.h"

class FullScreenFrame {
public:
    void set_up()
    {
        frame_ = open_test_frame();
        set_main_window(frame_);
        open_test_screen(frame_);
        use_demo_pictures();
        load_fonts();
        register_window_class("GenericWindowClass", GenericWndProc, 0, CURSOR_NONE);
        register_window_class("CommandTentClass", CommandTentWndProc, 0, CURSOR_NONE);
        gVokEngine = 1;
    }
    void tear_down() { free_fonts(); }

    // The window of the class made in the state, painted.
    WindowHandle open(const char* window_class, int state) const
    {
        CurrentPhase = state;
        const WindowHandle w =
            create_window(window_class, "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame_, 115, 0);
        EXPECT_NE(w, NO_WINDOW) << state;
        repaint(w);
        return w;
    }
    static void repaint(WindowHandle w)
    {
        if (is_window(w)) {
            invalidate_window(w, nullptr, 0);
            update_window(w);
        }
    }
    // A move to the point, a press and a release there, what they posted
    // carried out, and the window painted again.
    static void press(WindowHandle w, int x, int y)
    {
        send_window_message(w, MSG_MOUSE_MOVE, 0, make_point_param(x, y));
        send_window_message(w, MSG_LEFT_DOWN, 0, make_point_param(x, y));
        send_window_message(w, MSG_LEFT_UP, 0, make_point_param(x, y));
        WindowMessage m;
        while (peek_window_message(&m, 1)) {
            (void)dispatch_window_message(m);
        }
        repaint(w);
    }
    // Pixels of a box that differ from the background picture.
    static int drawn_pixels(int x1, int y1, int x2, int y2)
    {
        int n = 0;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                n += screen_buffer[y * SCREEN_PITCH + x] != background_buffer[y * SCREEN_PITCH + x] ? 1 : 0;
            }
        }
        return n;
    }
    // The screen as screens/<name>.png, in the colours of the demo picture.
    static void write_png(const std::string& name, const char* picture)
    {
        std::string error;
        EXPECT_TRUE(write_screen_png(name, screen_buffer, 640, 480, 640, demo_picture_palette(picture), &error))
            << error;
    }

private:
    WindowHandle frame_ = NO_WINDOW;
};
