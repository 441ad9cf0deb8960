// The scenario editor's state and the edge ring of the Supply Source tool.
#include "editor/editor_state.h"

#include <cstring>

#include "data/hex_math.h"
#include "data/hooks.h"

int gEditTool = 0;
int gLastToolHex = NO_TOOL_HEX;
int gDialogHex = NO_TOOL_HEX;
int gLineStartHex = NO_TOOL_HEX;

namespace {

bool g_edge[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];

}  // namespace

int is_neighbour_of_last_hex(int x, int y)
{
    const int start = gLineStartHex;
    if (start != NO_TOOL_HEX && start >= 0 && get_direction_between(start / 100, start % 100, x, y) >= 0) {
        return 1;
    }
    gLineStartHex = make_hex_num(x, y);
    return 0;
}

void mark_supply_source_edge()
{
    // The map's own marks show the ring; the tool reads its own copy.
    mark_map_edge_hexes();
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            g_edge[x][y] = x < gMapDesc.xsize && y < gMapDesc.ysize && gWorld[x][y].map_mark != 0;
        }
    }
}

void redraw_edited_map()
{
    battle_view_hooks.refresh_map_window(1);
    battle_view_hooks.refresh_mouse_cursor();
}

bool hex_on_supply_source_edge(int x, int y)
{
    return is_world_xy(x, y) && g_edge[x][y];
}

void reset_editor_state()
{
    gEditTool = 0;
    gLastToolHex = NO_TOOL_HEX;
    gDialogHex = NO_TOOL_HEX;
    gLineStartHex = NO_TOOL_HEX;
    std::memset(g_edge, 0, sizeof g_edge);
}
