// The host of the full-screen screens: GenericWndProc hands every message of
// the generic window to the screen that the screen state's row names; and
// the steps every full-screen screen shares (its picture loaded with its
// colours, the composed screen shown, the cursor).
#pragma once

#include "platform/window.h"

LParam GenericWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Puts a screen's procedure in its row of the screen table (null: the
// default handling again); false for a state the generic window does not host.
bool register_generic_screen(int state, WindowProcedure procedure);
// The procedure for a state: the screen's own, the default handling for a
// hosted screen not built yet, null for a state the generic window does not host.
WindowProcedure generic_screen_procedure(int state);
// What a screen not built yet gets: nothing drawn over the background.
LParam unbuilt_screen_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// The one change of screen for the screens: to the new state, from the one
// in force; the shell builds it (and keeps the old one when it refuses).
void change_screen_state(int new_state);

// The generic window while one lives, else NO_WINDOW.
WindowHandle generic_screen_window();

// A full-screen picture from the pictures folder into background_buffer with
// its colours: the screen is cleared first, then palette entries 10 to 245
// come from the picture. A picture that cannot be read is warned of by name
// and leaves a plain background. Returns 1 when loaded.
int load_full_screen_picture(const char* name);
// The background copied into the screen buffer, ready for the screen's parts.
void begin_full_screen_paint();
// The screen buffer shown in the window.
void show_full_screen(WindowHandle window);
// Answers every full-screen screen gives alike: erase background (nothing
// drawn), hit test and mouse move (the game cursor), the rest by default.
LParam full_screen_default(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// A paint of a full-screen screen: the background, the screen's parts (null
// for none) and the composed screen shown; nothing drawn while shutting down.
void paint_full_screen(WindowHandle window, void (*parts)());
// The screen buffer zeroed and shown, as a full-screen screen leaves it,
// unless the program is shutting down.
void clear_full_screen();

void reset_generic_screen();
