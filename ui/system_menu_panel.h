// The system menu of a tool window, drawn by the ImGui layer: Restore, Move,
// Size, Minimize, Maximize and Close, those that may not be chosen now greyed,
// dropped from a point of the picture.
#pragma once

inline constexpr int SYSTEM_MENU_ITEMS = 6;

struct SystemMenuModel {
    int x = 0;  // the menu's top-left corner in the picture
    int y = 0;
    // Restore, Move, Size, Minimize, Maximize, Close: 1 when it may be chosen.
    int enabled[SYSTEM_MENU_ITEMS] = {};
    int chosen = 0;    // the item's system command, 0 for none
    int answered = 0;  // set when an item is chosen or the menu is dismissed
    int opened = 0;
};

// The system command of each item, in the order above.
int system_menu_command(int item);

// Shows the model's menu until an item is chosen, a click falls beside it or
// Escape is pressed; the model must stay alive while it is shown.
void show_system_menu_panel(SystemMenuModel* model);
void close_system_menu_panel();
