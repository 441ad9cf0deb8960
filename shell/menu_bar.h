// The frame's menu bar: attached or detached (the editor's menu while the
// editor runs, else the game's), the height the battle screen's layout
// leaves for it, the relayout of the battle screen when it changes, and the
// check marks and greyed items set from the options.
#pragma once

#include "shell/menus.h"
#include "view/map_view.h"

// gMenuShown (the view's) is 1 while the menu bar is attached and shown.
// Minus the menu bar's height while it shows, else 0; the battle screen's
// lower windows sit this much higher.
extern int menu_height_offset;
// The menu offset the battle screen's windows were placed for.
extern int layout_menu_offset;

// Requests of set_menu_bar.
enum MenuBarRequest : int {
    MENU_BAR_TOGGLE = 0,
    MENU_BAR_SHOW = 1,
    MENU_BAR_HIDE = -1,
    MENU_BAR_RECOMPUTE = -2,
};
// Switches the bar; redraw 1 also redraws the battle screen's background.
void set_menu_bar(int redraw, int request);
int is_menu_bar_on();
// The menu attached now (the editor's while the editor runs).
MenuBarModel* attached_menu();
// Moves the battle screen's windows after the bar changed.
void relayout_for_menu();
// Checks and greys the attached menu's items from the options.
void update_menu_state();

void reset_menu_bar();
