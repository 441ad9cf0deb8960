// The set-up of a computer side's part: its plan (strategy, groups and
// missions) and the order list that ends with the end-of-turn order.
//
// The first, simpler order source stays for measuring the plan's strength
// against it: with ai_standin_side set, that side (2 for both) is played by
// it: each unit rests at night (digs in with an enemy within two hexes), by
// day attacks an enemy in reach, else advances on the nearest victory hex its
// side does not hold, else on the nearest enemy, and carries its order out as
// it stands.
#pragma once

#include "ai/ai_records.h"

// Builds the order list of the side to move, ending with the end-of-turn
// order; nothing unless the computer plays the side to move here.
void VOK_setup_ai_turn();

// The side the first order source plays, 2 for both, -1 for none (the plan
// plays every computer side).
extern int ai_standin_side;
int standin_orders_for(int side);

// The first order source: one group of every unit that can act, one order each.
void standin_plan_ai_groups();
void standin_generate_ai_orders();
// Its handling of an attack, defend or move order: the formation its weapon
// wants, then the order as it stands.
void standin_execute_unit_order(AiOrder& order);

// The enemy unit that the unit can attack from where it stands or within
// its movement points, nearest first; -1 when none.
int enemy_in_reach(int unit);
// The nearest hex that gives the unit's side victory points and that its side
// does not hold, -1 when none.
int nearest_victory_hex_to_take(int unit);
