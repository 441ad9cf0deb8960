// The set-up of a computer side's part: its groups and the order list. Until
// the plan (strategy, missions, hex scoring) arrives, one group holds every
// unit that can act, and each unit gets one order of the executor's kinds:
// at night it rests (digs in with an enemy within two hexes); by day it
// attacks an enemy in reach, else advances on the nearest victory hex that
// its side does not hold, else on the nearest enemy.
#pragma once

// Builds the order list of the side to move, ending with the end-of-turn
// order; nothing unless the computer plays the side to move here.
void VOK_setup_ai_turn();

// The groups of the side: every unit that can act and is in no group joins
// group 1 of its table.
void VOK_plan_ai_groups();
// One order per unit of the active table's groups.
void VOK_generate_ai_orders();

// 1 when an enemy-held hex lies within two hexes of the unit.
int enemy_within_two_hexes(int unit);
// The enemy unit that the unit can attack from where it stands or within
// its movement points, nearest first; -1 when none.
int enemy_in_reach(int unit);
// The nearest hex that gives the unit's side victory points and that its side
// does not hold, -1 when none.
int nearest_victory_hex_to_take(int unit);
