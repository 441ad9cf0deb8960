// The removal of a unit from the battle, and the end of a battle that a side has lost.
#include "rules/vok/unit_removal.h"

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/vok/vok_tables.h"
#include "rules/vok/turn_changeover.h"

void VOK_remove_unit(int unit)
{
    if (unit < 0 || unit >= gNumUnits) {
        delete_unit(unit);  // reports the bad index
        return;
    }
    const int side = gUnitDataTable[unit].side;
    delete_unit(unit);
    if (!gEditMode && !side_has_units_in_play(side)) {
        gLoading = 1;
        VOK_end_side_turn(0);
    }
}
