// The editor's "Map Size" dialog: the width and height of a new map, within
// the editor's limits; its answer is left in gMapDesc.
#pragma once

inline constexpr int EDITOR_MAP_MIN_X = 25;
inline constexpr int EDITOR_MAP_MIN_Y = 20;
inline constexpr int EDITOR_MAP_MAX_X = 100;
inline constexpr int EDITOR_MAP_MAX_Y = 100;
inline constexpr int EDITOR_MAP_PROPOSED = 50;

// The typed width and height (each the number its text starts with); true
// with them when they lie within the limits.
bool check_map_size_entry(const char* width_text, const char* height_text, int* width, int* height);

// The dialog: "50" x "50" proposed; Confirm takes a size within the limits
// into gMapDesc (a size outside them is refused with its message and the
// dialog stays); Cancel puts back the record as it was at opening. 1 when a
// size was confirmed, 0 for Cancel and the close box.
int run_map_size_panel();
