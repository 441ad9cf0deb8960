// The battle screen's map window: its procedure answers the redraw message
// (the visible map drawn into the back buffer and shown), its paints, the
// scroll keys and the mouse (clicks to the vok map's click handlers, moves to
// the drawn cursor); and the zoom switch, which keeps the view's centre hex.
#pragma once

#include "platform/window.h"

LParam MapWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Switches the vok map between full and half size around the centre hex and redraws it.
void toggle_map_zoom();
