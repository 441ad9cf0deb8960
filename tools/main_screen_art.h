// The battle screen's four backgrounds: a wood table with a brass-framed
// parchment map area, the two unit panels and the bottom bar, laid out for
// the frame with its menu bar ("mainscr2.lbm", "nmainsc2.lbm") and without
// it ("mainscrn.lbm", "nmainscr.lbm"); the night pictures keep the pixels
// and darken their picture colours (10 to 245) towards blue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

inline constexpr int NUM_MAIN_SCREENS = 4;
struct MainScreenSheet {
    const char* name;
    int menu_shown;  // 1: the layout sits higher by the menu bar's height
    int night;
};
extern const MainScreenSheet main_screen_sheets[NUM_MAIN_SCREENS];
// The menu bar's height the layout with the menu leaves for it.
inline constexpr int MAIN_SCREEN_MENU_HEIGHT = 19;

// The 640 x 480 picture of a background, and its palette.
void build_main_screen(const MainScreenSheet& sheet, std::vector<std::uint8_t>* pixels, Palette* palette);
// Writes the four backgrounds into the pictures folder.
bool write_main_screen_art(const std::string& pics_folder, std::string* error);
