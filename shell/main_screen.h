// The battle screen's background: the picture for the menu bar and the
// light of the time of day, its colours, the relayout after a change of the
// menu bar, and the repaint of the small windows standing on it.
#pragma once

// The four backgrounds: with or without the menu bar, by day or at night.
inline constexpr const char* MAIN_SCREEN_DAY = "mainscrn.lbm";
inline constexpr const char* MAIN_SCREEN_NIGHT = "nmainscr.lbm";
inline constexpr const char* MAIN_SCREEN_MENU_DAY = "mainscr2.lbm";
inline constexpr const char* MAIN_SCREEN_MENU_NIGHT = "nmainsc2.lbm";

const char* main_screen_picture_name(int menu_shown, int night);
// 1 when the current time of day is night (the turn-time row's night flag).
int current_time_is_night();
// Redraws the background; relayout 1 also moves the battle screen's windows
// for the menu bar. A picture that cannot be loaded is reported by name and
// the frame keeps a plain background.
void redraw_main_screen(int relayout);
// Sends the repaint message to the button bars, the message bar, the turn
// display and both unit panels, each when it exists.
void repaint_bar_windows();
// The name of the background last drawn, empty before the first.
const char* main_screen_shown();

void reset_main_screen();
