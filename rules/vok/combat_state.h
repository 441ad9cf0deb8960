// The flags of the vok combat in progress that the formulas read: a flank
// attack from the rear, a charge, and the cost of a rally the player is asked about.
#pragma once

// 1 during a flank melee.
extern int g_rear_attack;
// 1 while the attacking unit charges.
extern int g_unit_charging;
// The Army morale points a rally question asks for.
extern int pending_global_cost;

int a_rear_attack();

// Back to the start of a battle (tests).
void reset_combat_state();
