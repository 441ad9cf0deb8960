// The vok combat-rule dispatcher and its shared operations.
#include "rules/vok/combat_dispatch.h"

#include "data/scenario_info.h"
#include "data/vok_tables.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/combat_state.h"
#include "rules/vok/formula_support.h"

void VOK_reset_attacked_from_direction(int unit)
{
    write_combat_log(CLOG_ENTER, "VOK_reset_attacked_from_direction  (1)");
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    for (auto& mark : gUnitDataTable[unit].attacked_from) {
        mark = 0;
    }
    write_combat_log(CLOG_LEAVE, "VOK_reset_attacked_from_direction  (1)");
}

int VOK_add_losses_to_side_totals(int unit, int count, int with_supply, int loss_kind, int is_attacker)
{
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const WeaponData& w = unit_weapon(unit);
    const int other = u.side == 0 ? 1 : 0;
    if (with_supply == 1 && w.full_supply != 0) {
        const long long v = static_cast<long long>(w.cost_per_man) * u.men * count / w.full_supply;
        const int gained = static_cast<int>(v);
        gBattleStats.supply_captured[other] += gained;
        CurrentScenario.supply[other] += gained;
        // The report's columns are (attacking side, defending side).
        gCombatReport.supply_captured[is_attacker == 1 ? 1 : 0] += gained;
    }
    int equipment = 0;
    switch (loss_kind) {
    case LOSS_KIND_SURRENDER:
        equipment = w.value * (u.men / 2);
        break;
    case LOSS_KIND_DESERTION:
        equipment = w.value * (u.men / 8);
        break;
    case LOSS_KIND_CASUALTIES:
        equipment = w.value * count;
        break;
    default:
        break;
    }
    gBattleStats.weapons_captured[other] += equipment;
    return 0;
}
