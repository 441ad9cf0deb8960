// Button bar 1 of the battle screen ("ButtonBar1Class"): the dig-in (for
// engineers, the engineers' work), rest and formation-change buttons of the
// selected unit, their looks by the enable tests, and the game messages their
// presses send. The menu's Dig In, Rest and Change Formation press the same
// buttons.
#pragma once

#include "platform/window.h"

// The bar's click areas.
enum ButtonBar1Area : int {
    AREA_DIG_IN_BUTTON = 853,
    AREA_REST_BUTTON = 854,
    AREA_FORMATION_BUTTON = 855,
};

// A button the next left-button-down of the bar takes instead of the area
// under the pointer (0 for none); the press clears it.
extern int pending_button_id;

// The supply level a dig in or rest asks of the player for a unit below its
// weapon's full supply + 2 (code 64 dig in, 128 rest). The resupply window
// answers it; until one is set, full supply.
using ResupplyChooser = int (*)(int unit, int code);
void set_resupply_chooser(ResupplyChooser chooser);

// The pictures a repaint draws: the backdrop's screen part and, in the battle
// parts with a unit selected, each button's in-game button picture (-1 none).
struct ButtonBar1Looks {
    int backdrop;
    int buttons[3];
};
// The looks for the unit in the state; side_layout is the side whose layout
// the screen shows (its bar stands at its own end).
ButtonBar1Looks button_bar1_looks(int state, int unit, int side_layout);
// The enable test of a button for the unit on this machine: the rules' test,
// and no button while a unit is being placed.
int button_bar1_enabled(int area, int unit);

LParam ButtonBar1WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// The bar's window while it stands (NO_WINDOW otherwise).
WindowHandle button_bar1_window();
// Sends the bar its repaint message (nothing without the bar).
void repaint_button_bar1();
// Every small window repainted: the bars of the small windows' list, then
// this bar, which keeps its own window.
void repaint_all_small_windows();
// Menu commands 40087-40089: press button 853-855 through the bar.
void press_button_bar1_button(int command);
