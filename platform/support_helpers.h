// Small services of the support module: the waits that keep the sound running, window placement, the
// clearing of the screen, a child window's copy to the screen, the flushing
// of pending input and an int swap.
#pragma once

#include "platform/window.h"

// Wait by watching the tick count, pumping the sound every 50 milliseconds
// unless the serial link is in a call. What was drawn is shown first. On a
// clock set by hand the wait moves the clock on by itself.
void busy_wait_ms(int ms);
void pause_ms(int ms);

// Centres a window over another (or over the desktop when 0) without
// resizing it, kept inside the desktop.
void center_window(WindowHandle window, WindowHandle over);
// Mode 1 to 4: a corner of the other window (top-left, top-right,
// bottom-left, bottom-right); mode 0 chooses by a, b, c and d (see the code).
void place_window_at_corner(WindowHandle window, WindowHandle over, int mode, int a, int b, int c, int d);

// Picture colours from the working palette, the screen buffer cleared to
// colour 0 and shown; with a window, the palette is realised in it first.
void clear_screen(WindowHandle window);
// Shows a child window's area of the screen buffer at its place in the frame
// and marks the window painted.
void blit_window_from_back_buffer(WindowHandle child);

// Drop pending key or mouse messages (at most 51), so that input given
// during a change of screen is not taken by the next screen.
void flush_keyboard_messages();
void flush_mouse_messages();

void swap_ints(int* a, int* b);
