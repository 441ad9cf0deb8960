// The vok engine's view parts, the board engine's, and those shown while no
// engine is in play.
#include "view/engine_view_parts.h"

#include <algorithm>

#include "data/map.h"
#include "data/vok/vok_support.h"
#include "view/hex_tiles.h"
#include "view/map_view.h"
#include "view/vok/combat_report_window.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_box.h"

namespace {

void vok_map_size(int* columns, int* rows)
{
    *columns = gMapDesc.xsize;
    *rows = gMapDesc.ysize;
}

// The painter stays inside the map tables whatever size the map claims.
void vok_drawn_map_size(int* columns, int* rows)
{
    *columns = std::min(gMapDesc.xsize, VOK_MAX_MAP_X);
    *rows = std::min(gMapDesc.ysize, VOK_MAX_MAP_Y);
}

// The stored screen position of a vok hex, 5 pixels up and left of its cell;
// (-5, -5) off the map tables.
void vok_hex_map_position(int column, int row, int* x, int* y)
{
    const bool inside = column >= 0 && column < VOK_MAX_MAP_X && row >= 0 && row < VOK_MAX_MAP_Y;
    *x = (inside ? gWorld[column][row].screen_x : 0) - 5;
    *y = (inside ? gWorld[column][row].screen_y : 0) - 5;
}

void vok_units_and_marks(std::uint8_t* buffer)
{
    VOK_draw_all_units(buffer);
    VOK_draw_selection_marks();
}

EngineViewParts vok_view_parts()
{
    EngineViewParts p;
    p.half_zoom = true;
    p.map_size = vok_map_size;
    p.drawn_map_size = vok_drawn_map_size;
    p.hex_map_position = vok_hex_map_position;
    p.draw_hex_terrain = VOK_draw_hex_terrain;
    p.draw_editor_map_edges = VOK_draw_map_edges;
    p.draw_units_and_marks = vok_units_and_marks;
    p.draw_place_names = VOK_draw_place_names;
    p.left_click = VOK_left_click_on_map;
    p.right_click = VOK_right_click_on_map;
    p.paint_unit_box = VOK_paint_unit_box;
    p.renames_units = true;
    p.overview_map_title = true;
    p.chat_window = true;
    p.combat_report = VOKCombatReportWndProc;
    return p;
}

// While no engine is in play, and in a board battle, the map is the board
// engine's source, which has no hexes until that engine's tables stand.
EngineViewParts no_engine_view_parts()
{
    EngineViewParts p;
    p.map_size = [](int* columns, int* rows) { board_map_source.map_size(columns, rows); };
    p.drawn_map_size = p.map_size;
    p.hex_map_position = [](int column, int row, int* x, int* y) { board_map_source.cell_position(column, row, x, y); };
    return p;
}

bool register_view_parts()
{
    const bool vok = register_engine_view(ENGINE_VOK, vok_view_parts());
    const bool none = register_engine_view(ENGINE_NONE, no_engine_view_parts());
    // The board engine's battle screen shows its map's source alone until
    // the board view's painter and clicks come.
    const bool board = register_engine_view(ENGINE_BOARD, no_engine_view_parts());
    return vok && none && board;
}

}  // namespace

const EngineViewParts& view_parts()
{
    static const bool registered = register_view_parts();
    (void)registered;
    return engine_view();
}

void draw_engine_place_names(std::uint8_t* buffer)
{
    if (const auto names = view_parts().draw_place_names) {
        names(buffer);
    }
}
