// Map window painting: the redraw of every visible hex, the units and marks
// over them, the one-step strip scroll of the full-size view, the in-view and
// margin tests, the redraw requests to the map and overview windows, and the
// copies of the back buffer to the screen.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The repaint message of the small windows.
inline constexpr unsigned MSG_SMALL_WINDOW_REPAINT = 0x503;

// The map window (set when it is created) and the overview window, NO_WINDOW
// while they do not exist.
extern WindowHandle map_window_handle;
extern WindowHandle hwndOverview;

// Sends the map window its redraw message; 0 (nothing) without the window.
int refresh_map_window(int arg);
// Non-zero redraws the overview at once, 0 only invalidates it.
void refresh_overview_window(int arg);

void blit_back_buffer_to_screen();
// A box of the back buffer to the screen (the whole screen while it is stretched).
void blit_back_buffer_area_to_screen(int x, int y, int width, int height, int sx, int sy);

// Every visible hex's terrain and layers, then the units, marks and names.
// The hexes' drawn picture, and the whole picture with the units over it,
// are kept and copied back while nothing they are drawn from changed.
void redraw_visible_map(std::uint8_t* buffer);
// The kept pictures dropped: the next redraw draws the hexes and units, and
// the next strip scroll draws every unit again.
void forget_view_terrain();
void draw_map_units_and_marks(std::uint8_t* buffer);
// One step of the view (1 up, 2 down, 3 right, 4 left): the picture moved
// inside the back buffer and only the uncovered hexes drawn; the units are
// drawn again over those only, while the screen held the last picture.
void scroll_map_view(int direction);
// A strip scroll: the view's picture moved inside the back buffer by a row
// step (up, down) or a column step (right, left) toward the band its
// direction uncovers, the strips where hexes or units come or go drawn
// anew, and the view shown; false, and nothing moved, for another direction.
bool strip_scroll_view(int direction, int row_step, int column_step);
// The map view rectangle's box, inclusive of its left and top: x, y, width, height.
void map_view_box(int* x, int* y, int* width, int* height);
// The hex's terrain at the engine's and the zoom's size.
void draw_hex_terrain(int column, int row, int* x, int* y, std::uint8_t* buffer);

int is_hex_in_view(int hex);
int is_hex_inside_view_margin(int hex);
// The visible hex counts of the current zoom.
int view_columns();
int view_rows();
