// The messages of an attack ordered on a hex.
#include "rules/vok/attack_orders.h"

#include "data/vok/vok_tables.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"

namespace {

// Clears the shared fire_values before the check, since the message sends that table. The check
// takes hex by address, so the message carries the value hex holds afterwards.
int ranged_fire(int unit, int hex)
{
    for (int i = 0; i < 4; ++i) {
        fire_values[i] = 0;
    }
    combat_in_progress = 1;
    const int code = VOK_can_we_fire_at_this_hex(unit, &hex);
    combat_in_progress = 0;
    if (code != ATTACK_ALLOWED) {
        VOK_show_combat_error_message(code);
        return 0;
    }
    send_game_message(make_combat_message(unit, hex, ATTACK_FIRE, fire_values, 0));
    return 1;
}

int close_attack(int unit, int hex)
{
    static int path[MAX_MOVE_PATH];
    int steps = 0;
    int boost = 0;
    int code = VOK_can_we_attack_this_hex(unit, hex, &steps, path, &boost);
    // A "no" leaves the code doubtful, so the next test ends the order like any other refusal.
    if (code == ATTACK_DOUBTFUL && VOK_confirm_attack_without_fallback()) {
        code = ATTACK_ALLOWED;
    }
    if (code != ATTACK_ALLOWED) {
        VOK_show_combat_error_message(code);
        return 0;
    }
    // At 3 steps the approach goes to path[1]; at 2 or fewer no move is sent, which also keeps the
    // index from going negative.
    if (steps > 2) {
        send_game_message(make_move_message(unit, path[steps - 2], MOVE_APPROACH, 1));
    }
    const UnitData& u = gUnitDataTable[unit];
    // Held at this machine, as a move is, with the undo state of its unit:
    // the attack's message sends it on, ahead of the attack.
    if (unit_class(unit) != 5 && u.formation != 1 && unit_type(unit).may_change_formation) {
        send_game_message(make_formation_message(unit, 0));
    }
    // Weapon range is tested before gChargeOrdered, so a unit of range 1 gives close fire even
    // when a charge is ordered. The boost travels only with a charge.
    int kind = ATTACK_MELEE;
    if (unit_weapon_range(unit) == 1) {
        kind = ATTACK_CLOSE_FIRE;
    } else if (gChargeOrdered) {
        kind = ATTACK_CHARGE;
    }
    send_game_message(make_combat_message(unit, hex, kind, fire_values, kind == ATTACK_CHARGE ? boost : 0));
    return 1;
}

}  // namespace

int VOK_order_attack_on_hex(int unit, int hex)
{
    // The range lookup and both branches work from the unit number, so it is checked first.
    if (unit < 0 || unit >= gNumUnits) {
        return 0;
    }
    return unit_weapon_range(unit) >= 2 ? ranged_fire(unit, hex) : close_attack(unit, hex);
}
