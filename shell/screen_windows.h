// The window classes of the screens' child windows and the procedure of
// each, from one table: a window whose screen comes with later work has a
// stand-in procedure there that paints nothing of its own.
#pragma once

#include "platform/window.h"
#include "shell/phase_change.h"

struct ScreenWindowClass {
    const char* name;
    WindowProcedure procedure;
};

// Every class the layouts name, with its procedure.
const ScreenWindowClass* screen_window_classes(int* count);
// The procedure of a class name, null for a class the table lacks.
WindowProcedure screen_window_procedure(const char* class_name);
// Registers every class of the table that is not registered yet.
void register_screen_window_classes();
// Creates the entry's window as a child (or pop-up) of the frame; 0 when it cannot be made.
WindowHandle create_screen_window(const UiWindowEntry& entry);
// The stand-in: leaves the background as the frame drew it.
LParam StandInWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
