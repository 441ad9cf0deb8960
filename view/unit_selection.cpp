// Selecting a unit on the map.
#include "view/unit_selection.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok_tables.h"
#include "platform/surface.h"
#include "rules/vok/movement_area.h"
#include "view/map_painting.h"
#include "view/vok_map_view.h"

namespace {

bool on_table(int unit)
{
    return unit >= 0 && unit < gNumUnits;
}

void redraw_unit_hex(int unit)
{
    int x = 0;
    int y = 0;
    VOK_redraw_hex(gUnitDataTable[unit].hex, &x, &y, screen_buffer);
}

}  // namespace

void select_unit(int previous, int unit, int centre)
{
    const bool valid = on_table(unit);
    if (valid) {
        (gUnitDataTable[unit].side == CurrentPlayer ? CurrentUnit : EnemyUnit) = unit;
    }
    if (on_table(previous) && centre == 0) {
        redraw_unit_hex(previous);
    }
    if (!valid) {
        return;
    }
    if (VOK_is_unit_visible(unit)) {
        if (centre) {
            VOK_center_view_on_hex(gUnitDataTable[unit].hex, -1);
        } else {
            redraw_unit_hex(unit);
        }
    }
    // The map greys out what the unit cannot reach; while the computer moves
    // it shows no area, so none is worked out for it.
    if (gUnitDataTable[unit].side == CurrentPlayer && map_display_option(MAP_SHOW_MOVE_AREA) && !is_ai_turn()) {
        VOK_calculate_movement_area(unit, 1, -1, 0, 0);
        refresh_map_window(1);
    }
}

void select_unit_and_refresh(int previous, int unit)
{
    if (previous == -1 && unit == -1) {
        return;
    }
    select_unit(previous, unit, 0);
    battle_view_hooks.repaint_unit_panels();
}
