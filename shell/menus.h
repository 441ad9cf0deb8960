// The frame's menus kept as data: the game menu 102 and the editor menu 103
// from "resources\menus.txt" of the game folder, and the item operations
// the menu state uses (check, grey, find).
#pragma once

#include <string>
#include <string_view>

#include "ui/menu_bar_panel.h"

inline constexpr const char* MENU_TABLE_NAME = "resources\\menus.txt";
inline constexpr int GAME_MENU_ID = 102;
inline constexpr int EDITOR_MENU_ID = 103;

extern MenuBarModel GameMenu;
extern MenuBarModel EditorMenu;

// Reads both menus from a table's content: rows of a menu id (102 or 103), a
// kind (popup, item, separator, end), for items a command id (40001 to
// 40178) and for pop-ups and items a text, where "\t" starts the key hint.
// Every pop-up must be closed by its end. A fault names the file, line and
// column; then false and the menus in use are unchanged.
bool parse_menu_table(std::string_view content, const char* name, MenuBarModel* game, MenuBarModel* editor,
                      std::string* error);
bool load_menu_table(std::string* error);

// The item of the command in the menu, null when the menu lacks it.
MenuBarItem* find_menu_item(MenuBarModel* menu, int command);
// Each returns 0 when the menu lacks the command.
int check_menu_item(MenuBarModel* menu, int command, int checked);
int grey_menu_item(MenuBarModel* menu, int command, int greyed);

void reset_menus();
