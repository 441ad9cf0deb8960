// Digging in, resting and the supply a resting or digging-in unit takes.
#include "rules/vok/rest_and_supply.h"

#include <algorithm>

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/joined_features.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/unit_removal.h"
#include "rules/vok/unit_state.h"

namespace {

// A unit that takes supply: in good order, on the map, and it has not acted.
bool takes_supply(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    return u.state == UNIT_GOOD_ORDER && u.arrival_turn == 0 && u.move_points == unit_type(unit).movement;
}

// The level as the unit's supply and the enemy next to it allow it.
int level_for_unit(int unit, int level)
{
    const int s = gUnitDataTable[unit].supply;
    const int f = unit_weapon(unit).full_supply;
    if (level == SUPPLY_OVER && s < f) {
        level = SUPPLY_FULL;
    }
    if (s < f + 2) {
        const int enemies = count_adjacent_enemy_hexes(unit);
        if (enemies >= 3) {
            level = SUPPLY_NONE;
        } else if (enemies == 2 && (level == SUPPLY_OVER || level == SUPPLY_FULL)) {
            level = SUPPLY_HALF;
        }
    }
    return level;
}

// The supply points a level adds to the unit's supply, at least 0.
int supply_amount(int level, int s, int f)
{
    int a = 0;
    switch (level) {
    case SUPPLY_OVER:
        a = f - s + 2;
        break;
    case SUPPLY_FULL:
        a = f - s;
        break;
    case SUPPLY_HALF:
        a = (f >> 1) - s;
        break;
    case SUPPLY_QUARTER:
        a = (f >> 2) - s;
        break;
    default:
        break;
    }
    return std::max(a, 0);
}

int new_supply(int level, int s, int f)
{
    switch (level) {
    case SUPPLY_OVER:
        return f + 2;
    case SUPPLY_FULL:
        return f;
    case SUPPLY_HALF:
        return std::max(s, f >> 1);
    case SUPPLY_QUARTER:
        return std::max(s, f >> 2);
    default:
        return s;
    }
}

// Calls f for the unit given, or for -1 for every unit of the side to move,
// when it takes supply.
template <class F>
void for_supplied_units(int unit, F&& f)
{
    if (unit != -1) {
        VOK_ASSERT(is_formula_unit(unit));
        if (is_formula_unit(unit) && takes_supply(unit)) {
            f(unit);
        }
        return;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side == CurrentPlayer && takes_supply(i)) {
            f(i);
        }
    }
}

bool is_supply_level(int level)
{
    return level >= SUPPLY_OVER && level <= SUPPLY_QUARTER;
}

bool in_flight(const UnitData& u)
{
    return u.state == UNIT_ROUTED;
}

// Digging in and resting take the unit's whole allowance, untouched.
bool has_not_acted(int unit)
{
    const int points = gUnitDataTable[unit].move_points;
    return points != 0 && points == unit_type(unit).movement;
}

// Re-selects the unit and repaints the button bars after its action.
void show_unit_after_action(int unit)
{
    battle_view_hooks.select_unit_and_refresh(-1, unit);
    battle_view_hooks.repaint_small_windows();
}

}  // namespace

int VOK_resupply_cost(int unit, int level)
{
    long long total = 0;
    for_supplied_units(unit, [&](int i) {
        const int s = gUnitDataTable[i].supply;
        const WeaponData& w = unit_weapon(i);
        VOK_ASSERT(w.full_supply > 0);
        if (w.full_supply <= 0) {
            return;
        }
        const long long a = supply_amount(level_for_unit(i, level), s, w.full_supply);
        total += a * w.cost_per_man * get_unit_effective_strength(i) / w.full_supply;
    });
    return static_cast<int>(total);
}

void VOK_set_new_supply(int unit, int level)
{
    for_supplied_units(unit, [&](int i) {
        UnitData& u = gUnitDataTable[i];
        const int f = unit_weapon(i).full_supply;
        if (u.supply >= f + 2) {
            return;
        }
        const int supply = new_supply(level_for_unit(i, level), u.supply, f);
        VOK_ASSERT(supply >= 0);
        u.supply = supply;
    });
}

int VOK_apply_resupply(int unit, int level)
{
    if (!is_supply_level(level)) {
        return 0;
    }
    if (level == SUPPLY_OVER) {
        VOK_morale_event_effect(unit, NO_NOTHING, 0, ME_OVERSUPPLIED);
    }
    const int cost = VOK_resupply_cost(unit, level);
    VOK_set_new_supply(unit, level);
    CurrentScenario.supply[gUnitDataTable[unit].side] -= cost;
    return cost;
}

int VOK_is_rest_allowed(int unit)
{
    if (!is_formula_unit(unit) || gEditMode) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (in_flight(u) || unit_own_effect(unit).value[TFX_MAY_REST] == 0) {
        return 0;
    }
    return has_not_acted(unit) ? 1 : 0;
}

int VOK_is_dig_in_allowed(int unit)
{
    if (!is_formula_unit(unit)) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (in_flight(u) || u.dug_in) {
        return 0;
    }
    if (unit_class(unit) == ENGINEER_UNIT_CLASS) {
        return VOK_is_engineer_work_allowed(unit);
    }
    if (unit_own_effect(unit).value[TFX_MAY_DIG_IN] == 0) {
        return 0;
    }
    if (gEditMode) {
        return 1;
    }
    return has_not_acted(unit) ? 1 : 0;
}

int VOK_can_unit_rest(int unit)
{
    if (!VOK_is_rest_allowed(unit)) {
        return 0;
    }
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    return 1;
}

int VOK_can_unit_dig_in(int unit)
{
    if (is_formula_unit(unit) && unit_class(unit) == ENGINEER_UNIT_CLASS) {
        return VOK_can_engineers_work(unit);
    }
    if (!VOK_is_dig_in_allowed(unit)) {
        return 0;
    }
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    return 1;
}

int VOK_dig_in_unit(int unit, int level)
{
    VOK_ASSERT(is_formula_unit(unit));
    VOK_ASSERT(unit_own_effect(unit).value[TFX_MAY_DIG_IN] == 1);
    VOK_apply_resupply(unit, level);
    UnitData& u = gUnitDataTable[unit];
    u.dug_in = 1;
    VOK_f_unit_rested_this_turn_health(unit, 1);
    VOK_f_unit_rested_this_turn_org(unit, 1);
    u.morale = VOK_f_calculate_morale(unit);
    u.move_points = 0;
    show_unit_after_action(unit);
    return 1;
}

int VOK_rest_unit(int unit, int level)
{
    if (level < 0 || unit < 0 || unit >= gNumUnits || unit_own_effect(unit).value[TFX_MAY_REST] <= 0) {
        return 1;
    }
    VOK_ASSERT(unit_own_effect(unit).value[TFX_MAY_REST] == 1);
    VOK_apply_resupply(unit, level);
    UnitData& u = gUnitDataTable[unit];
    VOK_f_unit_rested_this_turn_health(unit, 0);
    VOK_f_unit_rested_this_turn_org(unit, 0);
    u.morale = VOK_f_calculate_morale(unit);
    u.move_points = 0;
    battle_view_hooks.repaint_unit_panels();
    battle_view_hooks.repaint_small_windows();
    return 1;
}

int VOK_is_engineer_work_allowed(int unit)
{
    if (!is_formula_unit(unit) || gEditMode) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (in_flight(u) || u.dug_in || !world_hex(u.hex)) {
        return 0;
    }
    // The work is tried on a copy of the hex and its neighbours.
    if (!try_engineer_work(u.hex / 100, u.hex % 100)) {
        return 0;
    }
    if (unit_own_effect(unit).value[TFX_MAY_DIG_IN] == 0) {
        return 0;
    }
    return has_not_acted(unit) ? 1 : 0;
}

int VOK_can_engineers_work(int unit)
{
    if (!VOK_is_engineer_work_allowed(unit) || unit_class(unit) != ENGINEER_UNIT_CLASS) {
        return 0;
    }
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    return 1;
}

int VOK_engineers_work(int unit)
{
    if (gEditMode || !is_formula_unit(unit) || !world_hex(gUnitDataTable[unit].hex)) {
        return 0;
    }
    UnitData& u = gUnitDataTable[unit];
    const int x = u.hex / 100;
    const int y = u.hex % 100;
    const int work = choose_engineer_work(gWorld[x][y].features);
    // The check before the message tried the same work on the same map, so a
    // failure here means the map changed between; the hex stays as it was.
    if (!apply_engineer_work(x, y)) {
        tarni_log(TRACE_WARNING, "The engineers' work %d on hex %d failed; the hex stays as it was", work, u.hex);
        return 0;
    }
    u.move_points = 0;
    if (work == WORK_LAY_BRIDGE) {
        // The engineers become the bridge. The unit after them is chosen
        // first; removing them renumbers that choice with the table and
        // rebuilds the units-to-move list, and a choice that did not survive
        // is taken from the new list, so no index held across the removal
        // is selected or marked.
        CurrentUnit = battle_view_hooks.get_next_unit_to_move();
        if (CurrentUnit == unit) {
            CurrentUnit = -1;
        }
        VOK_remove_unit(unit);
        if (CurrentUnit < 0 || CurrentUnit >= gNumUnits) {
            CurrentUnit = battle_view_hooks.get_next_unit_to_move();
        }
        battle_view_hooks.repaint_unit_panels();
        battle_view_hooks.refresh_map_window(1);
        if (CurrentUnit >= 0 && CurrentUnit < gNumUnits) {
            battle_view_hooks.select_unit_and_refresh(-1, CurrentUnit);
        }
        return 1;
    }
    battle_view_hooks.repaint_unit_panels();
    battle_view_hooks.refresh_map_window(1);
    show_unit_after_action(unit);
    return 1;
}
