// The tool windows' system menu, opened from the box at the start of their
// thin caption bar: the ImGui popup run modally until an item is chosen or
// the menu dismissed.
#pragma once

#include "platform/mini_caption.h"
#include "ui/system_menu_panel.h"

// The thin caption bar's menu handler: shows the menu at the client point
// (x, y) beside the bar and returns the system command chosen (0 none), or -1
// when no menu can be shown (the ImGui layer is closed).
int run_system_menu(WindowHandle window, const MiniCaptionMenu& items, int x, int y);
// Installs it as the thin caption bar's handler.
void install_system_menu();
// Called on every turn of the menu's loop (tests answer it here); null for none.
void set_system_menu_driver(void (*driver)(SystemMenuModel* model));
