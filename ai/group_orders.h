// The last step of a computer side's set-up: each group's mission turned into
// one order per unit of the group, with the hex each unit makes for.
#pragma once

// The orders of every in-use group of the active table, in table order.
void VOK_generate_ai_orders();

// Kind 9 orders to distinct hexes: each unit in turn takes the best hex by
// its defence value not taken yet (not its own hex with own_hex); the first
// hex once all are taken, the fallback when there are none.
void assign_hexes_to_units(const int* units, int count, int group, const int* hexes, int hex_count, int fallback,
                           int own_hex);
// Kind 6 orders toward targets: each unit in turn the nearest target given to
// fewer than two units before it, the first once all are; the fallback when
// there are none.
void assign_targets_to_units(const int* units, int count, int group, const int* targets, int target_count,
                             int fallback);
// Kind 3 orders to victory hexes: each the best by victory attack value given
// to fewer than two units before it, the first once all are.
void assign_victory_hexes_to_units(const int* units, int count, int group, const int* hexes, int hex_count);
// The other side's units on the map within r of the hex, in table order, at
// most twenty; their number.
int enemy_units_near_hex(int unit, int hex, int r, int* out);
// 1 when an enemy-held hex lies within two hexes of the unit.
int enemy_within_two_hexes(int unit);
