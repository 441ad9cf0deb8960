// Selecting a unit on the map.
#include "view/unit_selection.h"

#include "data/game_state.h"
#include "data/vok/vok_tables.h"
#include "platform/surface.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "ui/game_cursor.h"
#include "view/map_painting.h"
#include "view/unit_panels.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_box.h"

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

// Scouts and signal units (classes 11 and 12) show their sight on the
// toggle; guns show it while unlimbered in line, or on the toggle.
bool VOK_shows_sight_range(int unit)
{
    if (!on_table(unit)) {
        return false;
    }
    const int c = unit_class(unit);
    if (c == 11 || c == 12) {
        return range_display_toggle != 0;
    }
    if (c >= 7 && c <= 10) {
        return gUnitDataTable[unit].formation == 1 || range_display_toggle != 0;
    }
    return false;
}

void select_unit(int previous, int unit, int centre)
{
    const bool valid = on_table(unit);
    const bool own = valid && gUnitDataTable[unit].side == CurrentPlayer;
    // An enemy this machine's player cannot see is not marked.
    if (own) {
        CurrentUnit = unit;
    } else if (valid && VOK_is_unit_visible(unit)) {
        EnemyUnit = unit;
    }
    if (on_table(previous) && centre == 0) {
        redraw_unit_hex(previous);
    }
    if (!valid) {
        return;
    }
    if (VOK_is_unit_visible(unit)) {
        VOK_show_unit_in_unit_box(unit);
        if (centre) {
            VOK_center_view_on_hex(gUnitDataTable[unit].hex, -1);
        } else {
            redraw_unit_hex(unit);
        }
    }
    // The map greys out what the unit cannot reach, or shows what it sees;
    // while the computer moves it shows neither, so none is worked out for it.
    if (own && map_display_option(MAP_SHOW_MOVE_AREA) && !is_ai_turn()) {
        if (VOK_shows_sight_range(unit)) {
            VOK_mark_hexes_seen_by_unit(unit);
        } else {
            VOK_calculate_movement_area(unit, 1, -1, 0, 0);
        }
        refresh_map_window(1);
    }
    if (own && show_los == 1) {
        VOK_mark_hexes_seen_by_unit(unit);
        refresh_map_window(1);
    }
    refresh_mouse_cursor();
}

void select_unit_and_refresh(int previous, int unit)
{
    if (previous == -1 && unit == -1) {
        return;
    }
    select_unit(previous, unit, 0);
    repaint_unit_panels();
}
