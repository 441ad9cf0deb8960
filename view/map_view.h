// The map view's origin and scrolling by one hex step, the full-size tile
// geometry with the scroll limits it gives, the map window's clip box, hex
// positions in the map window for both engines, hex numbers, the clamping of
// a box to the map view and the hex adjacency test. The vok map's size and
// stored hex positions are read from the game data's map tables.
#pragma once

#include <cstdint>

#include "platform/surface.h"

// The private messages of the map window and the overview windows.
enum MapViewMessage : unsigned {
    MSG_MAP_REDRAW = 0x501,               // redraw the map or an overview picture
    MSG_OVERVIEW_REINFORCEMENTS = 0x509,  // the overview of one side's reinforcements (1289)
};

// The first hex column and row shown.
extern int map_origin_x;
extern int map_origin_y;
// The pixel scroll of the view at the current zoom.
extern int map_scroll_x;
extern int map_scroll_y;
// The largest origin values, recomputed by every scroll step.
extern int max_origin_x;
extern int max_origin_y;
// The map view's left and top offset inside its window, its right and bottom edges.
extern int map_view_x;
extern int map_view_y;
extern int map_view_right;
extern int map_view_bottom;
// 1 while the vok map shows half-size hexes.
extern int gZoomedOut;
// 1 while the frame shows its menu bar.
extern int gMenuShown;
// Milliseconds waited after each scroll step (an option of the game).
extern int ScrollSpeed;

// The hex geometry of one zoom: hexes visible and the steps between them.
struct MapViewGeometry {
    int columns_visible;
    int rows_visible;
    int column_step;    // pixels from one column to the next
    int half_row_step;  // half the pixels from one row to the next
};
inline constexpr int FULL_ZOOM = 0;
inline constexpr int HALF_ZOOM = 1;
// Full size (its visible counts follow the map window) and half size (24 x 12, steps 27 and 15).
extern MapViewGeometry map_view_geometry[2];

// Directions of a scroll step.
enum ScrollDirection : int {
    SCROLL_UP = 1,
    SCROLL_DOWN = 2,
    SCROLL_RIGHT = 3,
    SCROLL_LEFT = 4,
    SCROLL_UP_RIGHT = 5,
    SCROLL_DOWN_RIGHT = 6,
    SCROLL_UP_LEFT = 7,
    SCROLL_DOWN_LEFT = 8,
};

// The full-size hex tiles of the map view.
struct TileInfo {
    std::int32_t width;
    std::int32_t height;
    std::int32_t x_stagger;  // pixels from one column to the next
    std::int32_t y_stagger;  // half the pixels from one row to the next
    std::int32_t x_offset;
    std::int32_t y_offset;
    std::int16_t columns_visible;
    std::int16_t rows_visible;
};
extern TileInfo tile_info;

// Mode 1 sets the default geometry (70 x 60 tiles, staggers 53 and 30,
// offsets 17 and 30, 4 x 4 visible) and returns 0; other modes do nothing.
int set_default_tile_info(int mode);
// The hexes the map view shows and the largest origins they leave; an origin
// past its largest is pulled back.
void set_map_scroll_limits();

// The map window's clip box, inclusive; load_clip_areas takes it from the
// window layout's map window (id 103) and keeps it when there is none.
inline constexpr int MAP_WINDOW_ID = 103;
extern ClipBox clip_area;
void load_clip_areas();

// The board engine's map, which the view reads through these until that
// engine's tables stand; without it the board map has no hexes.
struct BoardMapSource {
    void (*map_size)(int* columns, int* rows) = [](int* columns, int* rows) { *columns = *rows = 0; };
    void (*cell_position)(int column, int row, int* x, int* y) = [](int, int, int* x, int* y) { *x = *y = 0; };
};
extern BoardMapSource board_map_source;

// Column = number / 100, row = number % 100; returns -1.
int hexnum_to_xy(int hex, int* column, int* row);
void set_view_origin(int column, int row);
// 0 when the view moved one step, -1 when it did not.
int scroll_view_one_step(unsigned char* buffer, int direction);
// The keypad keys (scan code in the high byte) scroll one step.
void scroll_view_by_key(int key_code);
// The hex's position in the map window at full size.
void hex_to_screen_pos(int column, int row, int* x, int* y);
void get_hex_screen_position(int column, int row, int* x, int* y);
void clamp_rect_to_view(int* xmin, int* ymin, int* xmax, int* ymax);
// 0 when hex (x1, y1) is one of the six neighbours of hex (x2, y2), else the
// negated row (axis 1) or column (axis 0) difference, -1 when that is 0.
int check_hex_adjacency(int x1, int y1, int x2, int y2, int axis);

// Back to the start-up values (tests).
void reset_map_view();
