// The redraw of the visible map, the full-size strip scroll, the view tests and the copies to the screen.
#include "view/map_painting.h"

#include <algorithm>
#include <cstring>

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "platform/machine_state.h"
#include "platform/menu_bar_panel.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/surface.h"
#include "view/engine_view_parts.h"
#include "view/hex_tiles.h"
#include "view/map_view.h"
#include "view/vok/vok_map_view.h"

WindowHandle map_window_handle = NO_WINDOW;
WindowHandle hwndOverview = NO_WINDOW;
LOCAL_STATE(map_window_handle);
LOCAL_STATE(hwndOverview);

namespace {

bool half_zoom()
{
    return view_parts().half_zoom && gZoomedOut;
}

void map_size(int* columns, int* rows)
{
    view_parts().drawn_map_size(columns, rows);
}

// Draws the hexes of columns [c0, c1) and rows [r0, r1) that lie on the map.
void draw_hexes(int c0, int c1, int r0, int r1, std::uint8_t* buffer)
{
    int columns = 0;
    int rows = 0;
    map_size(&columns, &rows);
    for (int row = std::max(r0, 0); row < r1 && row < rows; ++row) {
        for (int column = std::max(c0, 0); column < c1 && column < columns; ++column) {
            int x = 0;
            int y = 0;
            draw_hex_terrain(column, row, &x, &y, buffer);
        }
    }
    const auto edges = view_parts().draw_editor_map_edges;
    if (edges && gEditMode && (c0 < 0 || r0 < 0 || c1 >= columns || r1 >= rows)) {
        edges(c0, r0, c1, r1, buffer);
    }
}

}  // namespace

int view_columns()
{
    return map_view_geometry[half_zoom() ? HALF_ZOOM : FULL_ZOOM].columns_visible;
}

int view_rows()
{
    return map_view_geometry[half_zoom() ? HALF_ZOOM : FULL_ZOOM].rows_visible;
}

int refresh_map_window(int arg)
{
    if (map_window_handle != NO_WINDOW && is_window(map_window_handle)) {
        send_window_message(map_window_handle, MSG_MAP_REDRAW, static_cast<WParam>(arg), 0);
    }
    return 0;
}

void refresh_overview_window(int arg)
{
    if (hwndOverview == NO_WINDOW || !is_window(hwndOverview)) {
        return;
    }
    if (arg) {
        send_window_message(hwndOverview, MSG_MAP_REDRAW, static_cast<WParam>(arg), 0);
    } else {
        invalidate_window(hwndOverview, nullptr, 0);
    }
}

void blit_back_buffer_to_screen()
{
    show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
}

void blit_back_buffer_area_to_screen(int x, int y, int width, int height, int sx, int sy)
{
    if (stretch_screen) {
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    } else {
        wing_bit_blt(frame_dc, x, y, width, height, screen_dc, sx, sy);
    }
}

void map_view_box(int* x, int* y, int* width, int* height)
{
    *x = map_view_x;
    *y = map_view_y;
    *width = map_view_right;
    // The view's bottom is set without the menu bar; while the bar shows, the
    // map window is shorter by its height, and the unit panels stand below.
    const int menu_offset = gMenuShown ? -menu_bar_height() : 0;
    *height = std::max(0, std::min(map_view_bottom + menu_offset, MAP_AREA_ROWS - map_view_y));
}

void draw_hex_terrain(int column, int row, int* x, int* y, std::uint8_t* buffer)
{
    if (column < 0 || row < 0) {
        return;
    }
    // An engine without a painter (the board engine's) draws no hexes yet.
    if (const auto terrain = view_parts().draw_hex_terrain) {
        terrain(column, row, x, y, buffer);
    }
}

void redraw_visible_map(std::uint8_t* buffer)
{
    if (CurrentPhase == PHASE_BATTLE_RESULT || !buffer) {
        return;
    }
    int c0 = map_origin_x;
    int r0 = map_origin_y;
    int c1 = 0;
    int r1 = 0;
    if (half_zoom()) {
        c1 = c0 + 24;
        r1 = r0 + 12 + (gMenuShown ? 0 : 1);
    } else {
        c1 = c0 + view_columns() + 2;
        r1 = r0 + view_rows();
    }
    service_sound();
    draw_hexes(c0, c1, r0, r1, buffer);
    service_sound();
    draw_map_units_and_marks(buffer);
    draw_engine_place_names(buffer);
    service_sound();
}

void draw_map_units_and_marks(std::uint8_t* buffer)
{
    const auto units = view_parts().draw_units_and_marks;
    if (screen_has(CurrentPhase, SCREEN_NO_MAP_UNITS) || !units) {
        return;
    }
    units(buffer);
}

bool move_view_picture(int direction, int row_step, int column_step)
{
    int vx = 0;
    int vy = 0;
    int width = 0;
    int height = 0;
    map_view_box(&vx, &vy, &width, &height);
    std::uint8_t* b = screen_buffer;
    auto line = [&](int r) { return b + static_cast<std::ptrdiff_t>(vy + r) * SCREEN_PITCH + vx; };
    const auto row_bytes = static_cast<std::size_t>(width);
    const auto moved_bytes = static_cast<std::size_t>(std::max(0, width - column_step));
    switch (direction) {
    case SCROLL_UP:
        // The picture moves down: copied from the bottom row upward.
        for (int r = height - 1; r >= row_step; --r) {
            std::memcpy(line(r), line(r - row_step), row_bytes);
        }
        return true;
    case SCROLL_DOWN:
        for (int r = 0; r + row_step < height; ++r) {
            std::memcpy(line(r), line(r + row_step), row_bytes);
        }
        return true;
    case SCROLL_RIGHT:
        for (int r = 0; r < height; ++r) {
            std::memmove(line(r), line(r) + column_step, moved_bytes);
        }
        return true;
    case SCROLL_LEFT:
        for (int r = 0; r < height; ++r) {
            std::memmove(line(r) + column_step, line(r), moved_bytes);
        }
        return true;
    default:
        return false;
    }
}

void finish_strip_scroll()
{
    int vx = 0;
    int vy = 0;
    int width = 0;
    int height = 0;
    map_view_box(&vx, &vy, &width, &height);
    draw_map_units_and_marks(screen_buffer);
    draw_engine_place_names(screen_buffer);
    blit_back_buffer_area_to_screen(vx, vy, width, height, vx, vy);
}

void scroll_map_view(int direction)
{
    if (half_zoom()) {
        VOK_scroll_map_view(direction);
        return;
    }
    if (!screen_buffer) {
        return;
    }
    if (!move_view_picture(direction, 60, 53)) {
        // The diagonal steps are redrawn whole.
        refresh_map_window(1);
        return;
    }
    const int columns = view_columns();
    const int rows = view_rows();
    std::uint8_t* b = screen_buffer;
    switch (direction) {
    case SCROLL_UP:
        draw_hexes(map_origin_x, map_origin_x + columns + 2, map_origin_y, map_origin_y + 2, b);
        break;
    case SCROLL_DOWN:
        draw_hexes(map_origin_x, map_origin_x + columns + 2, map_origin_y + rows - 3, map_origin_y + rows, b);
        break;
    case SCROLL_RIGHT:
        // The right points of the column before reach two pixels into the
        // uncovered band, so that column is drawn again too.
        draw_hexes(map_origin_x + columns - 3, map_origin_x + columns + 2, map_origin_y, map_origin_y + rows, b);
        break;
    default:
        draw_hexes(map_origin_x, map_origin_x + 2, map_origin_y, map_origin_y + rows, b);
        break;
    }
    finish_strip_scroll();
}

int is_hex_in_view(int hex)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    int columns = 0;
    int rows = 0;
    map_size(&columns, &rows);
    if (hex < 0 || column < 0 || row < 0 || column >= columns || row >= rows) {
        return 0;
    }
    return column >= map_origin_x && column < map_origin_x + view_columns() && row >= map_origin_y &&
                   row < map_origin_y + view_rows()
               ? 1
               : 0;
}

int is_hex_inside_view_margin(int hex)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    if (hex < 0) {
        return 0;
    }
    const int nc = view_columns();
    const int nr = view_rows();
    return map_origin_x + 1 < column && column < map_origin_x + nc - 1 && map_origin_y < row &&
                   row < map_origin_y + nr - 1
               ? 1
               : 0;
}
