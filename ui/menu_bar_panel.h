// The frame's menu bar drawn by the ImGui layer from plain data: pop-ups,
// commands with their key hints, check marks, greyed items and separators;
// the command chosen and the opening and closing of its menus are reported
// back through the callbacks given.
#pragma once

#include "platform/pixel_rect.h"

inline constexpr int MENU_TEXT_LEN = 64;
inline constexpr int MAX_MENU_ITEMS = 128;

enum MenuItemKind : int {
    MENU_POPUP = 1,      // opens a menu of the items up to its MENU_END
    MENU_COMMAND = 2,    // gives its command
    MENU_SEPARATOR = 3,
    MENU_END = 4,
};

// One item; the text marks its mnemonic with '&' and its key hint after a tab.
struct MenuBarItem {
    int kind;
    int command;
    char text[MENU_TEXT_LEN];
    int checked;
    int greyed;
};
struct MenuBarModel {
    int id;
    int count;
    MenuBarItem items[MAX_MENU_ITEMS];
};

struct MenuBarCallbacks {
    void (*command)(int command) = nullptr;
    // A menu of the bar opens (the first of a run of open menus), and the last closes.
    void (*opened)() = nullptr;
    void (*closed)() = nullptr;
    // Whether Alt and the letter may open the menu of that mnemonic: false
    // where a key of the program's own takes Alt and the letter.
    bool (*mnemonic_allowed)(int letter) = nullptr;
    // True while the bar takes no input (a box of the program is up, the
    // frame is locked): the bar shows greyed and an open menu closes.
    bool (*locked)() = nullptr;
};

// Draws the model's bar in every frame of the layer until hidden; the model
// is read afresh each frame, so its checks and greys show at once.
void show_menu_bar_panel(const MenuBarModel* model, const MenuBarCallbacks& callbacks);
void hide_menu_bar_panel();
bool menu_bar_panel_shown();
// The bar's height in picture pixels (the same whether it shows or not).
int menu_bar_height();
// Where the last frame drew the item of that index (a pop-up's title on the
// bar, an item of an open menu); false when it was not drawn.
bool menu_bar_item_box(int index, PixelRect* box);
// Whether a menu of the bar is open.
bool menu_bar_menu_open();
// Whether the bar takes no input now (its callback's answer).
bool menu_bar_locked();
// The text as shown: the '&' marks dropped ("&&" keeps one), the key hint cut off.
void menu_item_label(const char* text, char* label, int size);
// The key hint after the tab, empty when there is none.
const char* menu_item_key_hint(const char* text);
// The mnemonic: the upper-case letter or digit after the single '&', 0 for none.
int menu_item_mnemonic(const char* text);
