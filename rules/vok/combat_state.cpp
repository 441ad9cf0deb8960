// The flags of the vok combat in progress that the formulas read.
#include "rules/vok/combat_state.h"

#include "platform/machine_state.h"

int g_rear_attack = 0;
int g_unit_charging = 0;
int pending_global_cost = 0;
MACHINE_STATE(g_rear_attack);
MACHINE_STATE(g_unit_charging);
MACHINE_STATE(pending_global_cost);

int a_rear_attack()
{
    return g_rear_attack;
}

void reset_combat_state()
{
    g_rear_attack = 0;
    g_unit_charging = 0;
    pending_global_cost = 0;
}
