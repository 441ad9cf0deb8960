// The vok combat record and the attack's choices.
#include "rules/vok/combat_record.h"

#include "platform/machine_state.h"

// Holds the attack in progress and its choices, and resets both, with -1 for no unit or hex.
AttackRecord gAttack = {{-1, -1}, {-1, -1}, {}, {}, {}, {}, {}, {}, -1, -1, 0, 1, {}};
int fire_values[5] = {0, 0, 0, 0, 0};
int gChargeOrdered = 0;
int g_friendly_fire = 0;

SCRATCH_STATE(gAttack);
SCRATCH_STATE(fire_values);
SCRATCH_STATE(gChargeOrdered);
SCRATCH_STATE(g_friendly_fire);

void reset_combat_record()
{
    // Same values as gAttack's initializer: no defenders, one attacker.
    gAttack = AttackRecord{{-1, -1}, {-1, -1}, {}, {}, {}, {}, {}, {}, -1, -1, 0, 1, {}};
    // Clears fire_hit_roll and the other named choices too, being references into this array.
    for (int& v : fire_values) {
        v = 0;
    }
    gChargeOrdered = 0;
    g_friendly_fire = 0;
}
