// The selected unit's rally or charge state.
#include "view/rally_state.h"

#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/vok_tables.h"
#include "rules/vok/hex_choice.h"

namespace {

// Works out the special order of CurrentUnit through a chain of refusals. A routed unit is settled
// first and can only be offered a rally; other units must pass the general tests, then have an
// enemy near, then have the action points their class needs for a charge.
constexpr int kFootClass = 1;
constexpr int kMountedClass = 5;

}  // namespace

int VOK_get_rally_or_charge_state()
{
    const int unit = CurrentUnit;
    if (unit < 0 || unit >= gNumUnits) {
        return SPECIAL_ORDER_NONE;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (u.unittype_addr < 0 || u.unittype_addr >= static_cast<int>(gUnitTypeTable.size())) {
        return SPECIAL_ORDER_NONE;
    }
    const UnitTypeData& type = gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)];
    if (u.state == UNIT_ROUTED) {
        return u.move_points >= type.movement ? SPECIAL_ORDER_RALLY : SPECIAL_ORDER_NONE;
    }
    const int unit_class = type.unit_class;
    const bool charging_class = unit_class == kFootClass || unit_class == kMountedClass;
    if (u.move_points <= 1 || type.can_rally == 0 || (!charging_class && u.formation != 1) || u.supply < 2) {
        return SPECIAL_ORDER_NONE;
    }
    // An enemy must stand within 2 hexes for class 1 and within 4 for class 5.
    if (charging_class && count_enemy_units_in_radius(unit, u.hex, unit_class == kFootClass ? 2 : 4) <= 0) {
        return SPECIAL_ORDER_NONE;
    }
    if (unit_class == kFootClass) {
        // Formation 0 needs at least 10 action points and formation 1 at least 7; in another
        // formation this class gets no charge.
        const bool enough = u.formation == 0 ? u.move_points > 9 : u.formation == 1 && u.move_points > 6;
        return enough ? SPECIAL_ORDER_CHARGE : SPECIAL_ORDER_NONE;
    }
    if (unit_class == kMountedClass) {
        return u.move_points > 9 ? SPECIAL_ORDER_CHARGE : SPECIAL_ORDER_NONE;
    }
    return SPECIAL_ORDER_NONE;
}
