// The editor's unit pick on the map: selecting the unit in a hex and moving
// the selected unit to another.
#include "editor/unit_pick.h"

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "view/vok/vok_unit_box.h"

namespace {

// Picks a unit by map hex and moves the picked one; the picks and moves meet in the shared
// CurrentUnit. The turn decides where units are looked for: later turns scan the unit table for
// arrivals, while the start reads the links kept in the hex itself. A move changes the unit's
// record first and then, at the start only, brings the links of both hexes up to date.
bool valid_unit(int unit)
{
    return unit >= 0 && unit < gNumUnits;
}

}  // namespace

int editor_find_unit_in_hex(int x, int y, int turn)
{
    if (turn > 0) {
        for (int i = 0; i < gNumUnits; ++i) {
            const UnitData& u = gUnitDataTable[i];
            if (u.arrival_turn == turn && u.hex == make_hex_num(x, y)) {
                return i;
            }
        }
        return CurrentUnit;
    }
    const WorldHex* hex = world_hex(make_hex_num(x, y));
    if (!hex) {
        return CurrentUnit;
    }
    // Skipping the selected unit lets repeated picks alternate: with units 4 and 7 in the hex and
    // 4 current, 7 is taken, and the next pick takes 4.
    for (int i = 0; i < hex->num_units && i < MAX_UNITS_PER_HEX; ++i) {
        if (valid_unit(hex->unit_num[i]) && hex->unit_num[i] != CurrentUnit) {
            return hex->unit_num[i];
        }
    }
    return CurrentUnit;
}

int editor_select_unit_in_hex(int x, int y)
{
    const int unit = editor_find_unit_in_hex(x, y, gEditTurn);
    // The search falls back to CurrentUnit, so this fails only when nothing matched and no unit
    // was selected either. Otherwise an empty hex selects the current unit anew, and CurrentHex
    // becomes that unit's hex, not the one clicked.
    if (!valid_unit(unit)) {
        return 0;
    }
    CurrentUnit = unit;
    CurrentPlayer = gUnitDataTable[unit].side;
    CurrentHex = gUnitDataTable[unit].hex;
    VOK_show_unit_in_unit_box(unit);
    return 1;
}

int editor_move_selected_unit(int x, int y)
{
    if (!valid_unit(CurrentUnit)) {
        return 0;
    }
    UnitData& unit = gUnitDataTable[CurrentUnit];
    const int to = make_hex_num(x, y);
    if (unit.hex == to) {
        return 0;
    }
    // The stacking test runs on a copy, so the real unit keeps its formation whether or not it
    // moves.
    UnitData in_line = unit;
    in_line.formation = 0;
    if (!CanStackUnitHere(x, y, in_line, 0)) {
        return 0;
    }
    // The old position must be saved before set_unit_xy_from_hex replaces it; the hex left behind
    // needs its links updated too.
    const int old_x = unit.arrx;
    const int old_y = unit.arry;
    unit.hex = to;
    set_unit_xy_from_hex(CurrentUnit);
    // Units arriving later stand in no hex's links.
    if (gEditTurn == 0) {
        update_hex_links(old_x, old_y);
        update_hex_links(x, y);
    }
    CurrentHex = to;
    VOK_show_unit_in_unit_box(CurrentUnit);
    return 1;
}
