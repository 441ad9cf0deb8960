// The map's and the panel's actions of the computer's orders.
#include "ai/map_actions.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_tables.h"
#include "rules/vok/attack_orders.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/unit_orders.h"

// Lets the computer's orders act through the same selection, attack and rally calls as the panel.
// All of it works through CurrentUnit: ai_attack_hex takes no unit, so ai_select_unit must come
// first.
void ai_select_unit(int unit)
{
    const int previous = CurrentUnit;
    VOK_make_unit_current(unit);
    CurrentHex = gUnitDataTable[unit].hex;
    battle_view_hooks.select_unit_and_refresh(previous, unit);
}

int ai_attack_hex(int hex)
{
    return VOK_order_attack_on_hex(CurrentUnit, hex);
}

void ai_rally_unit(int unit)
{
    ai_select_unit(unit);
    VOK_rally_unit_with_morale_points(unit, 0);
}
