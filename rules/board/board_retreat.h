// The board engine's retreat: the direction between two hexes, the search for
// a hex to fall back to and the check an attack makes of it, the morale check
// that makes a unit hold, retreat or flee, and the removal of a unit from the
// attack or from the battle.
#pragma once

// Retreat results besides a hex number.
inline constexpr int NO_ATTACKER_RETREAT = -1;    // an attacker has no hex
inline constexpr int UNIT_DOES_NOT_RETREAT = -2;  // artillery, or specialists not charging
inline constexpr int NO_DEFENDER_RETREAT = -3;    // a defender has no hex

// The direction 1..6 from hex a to its neighbour b (the approach hex stands
// in for a b further away), 0 when there is none.
int get_hex_direction(int hex_a, int hex_b);
// The candidate hexes to fall back to, best first, into list[6]; their count.
int find_retreat_hexes(int hex_coming_from, int hex_being_attacked, int* list, int defender);
// The first candidate the unit can move into, or a result above; also kept in
// g_retreat_hex.
int get_retreat_hex(int unit, int hex_coming_from, int hex_being_attacked, int defender);
// The check before an attack: 0 go on, 4 the player gave the attack up (the
// attack's answer to the doubtful attack), -3 a defender has nowhere to go,
// -1 a unit that does not retreat.
int hex_available_to_retreat_to(int unit, int hex_coming_from, int hex_being_attacked, int defender);

// 0 holds, 1 retreats, 2 flees.
int morale_check_with_possible_retreat_or_flee(int tested, int other, int stand_fast, int defender);

// The first unit of the hex that is not artillery, or -1.
int find_non_artillery_unit_in_hex(int hex);
// The defender no longer takes part in the attack.
void remove_defender_from_attack(int unit);
// The unit leaves the battle.
void kill_unit(int unit, int defender);
