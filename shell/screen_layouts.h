// The screen layouts per state: the child windows each screen consists of
// (into the UI window table), its click, help and cursor areas, and the map
// view's first measures. Positions are in the 640 x 480 picture.
#pragma once

// Win32-style window styles of the layouts: a child, a pop-up with a caption,
// and the same with a system menu.
inline constexpr unsigned LAYOUT_CHILD = 0x40000000u;
inline constexpr unsigned LAYOUT_POPUP = 0x80C04000u;
inline constexpr unsigned LAYOUT_POPUP_WITH_MENU = 0x80C84000u;

// The map view's defaults, once per run: (3, 3)-(634, 362 + menu offset), offsets -3, -3.
void map_view_defaults();

// Fills the UI window table for the state, creates and shows its windows;
// returns the number of entries, 0 for a state without a layout.
int load_phase_windows(int state);
// Only fills the table (no windows); returns the number of entries, -1 for a
// state without a layout.
int build_phase_window_list(int state);
// The state's click areas (with the help and cursor areas many states give
// beside them); returns the number of click areas.
int load_mouse_click_areas(int state);
// The battle screen's whole-window cursor and help areas; each returns the
// number of areas it added.
int load_mouse_cursor_areas(int state);
int load_mouse_msg_bar_areas(int state);

void reset_screen_layouts();
