// Button bar 2 of the battle screen: the command tent button and the menu
// bar's toggle, each sending its menu command.
#pragma once

#include "platform/window.h"

// Click areas of the bar.
inline constexpr int AREA_MENU_BAR_BUTTON = 857;
inline constexpr int AREA_TENT_BUTTON = 858;
// The menu commands the buttons send.
inline constexpr int COMMAND_TOGGLE_MENU_BAR = 40093;
inline constexpr int COMMAND_COMMAND_TENT = 40052;
// Places of the faces inside the bar.
inline constexpr int TENT_BUTTON_X = 3;
inline constexpr int MENU_BUTTON_X = 40;
inline constexpr int BAR2_BUTTON_Y = 2;

// Acts in the battle states (both parts and the corps-commander box); in any
// other state every message gets the default handling.
LParam ButtonBar2WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// The bar's backdrop of the side whose layout is shown and its two faces, into the screen buffer.
void paint_button_bar2(WindowHandle window);
