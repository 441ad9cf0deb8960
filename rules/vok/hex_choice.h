// The choice of a hex beside another for an approach or a retreat, the
// retreat-hex search of the numbered combat rules, the cuts of a planned path
// to what a unit can pay for and stand in, and the computer player's count of
// enemies near a hex.
#pragma once

// The hex next to P toward Q (form not 0: the approach of a close attack) or
// away from Q (form 0: a retreat) where the unit may stand, or -1. A hex held
// by one unit of the unit's own side is passed through. depth bounds the
// chain of retreats through friendly hexes; below 0 gives -1.
int VOK_find_hex_near(int unit, int hex_p, int hex_q, int form, int depth);
// VOK_find_hex_near with depth 10.
int VOK_get_approach_hex(int unit, int hex_p, int hex_q, int form);

// Results of the numbered rules' retreat-hex search besides a hex number.
inline constexpr int VOK_NO_ATTACKER_RETREAT = -1;    // an attacker has no hex
inline constexpr int VOK_UNIT_DOES_NOT_RETREAT = -2;  // an attacker with a weapon of range
inline constexpr int VOK_NO_DEFENDER_RETREAT = -3;    // a defender has no hex
// What VOK_hex_available_to_retreat_to gives when the player gives the attack up.
inline constexpr int VOK_ATTACK_GIVEN_UP = 4;

// The hexes to fall back to, best first, into list[6]; their count. An
// attacker (defender 0) has the hex it attacked from and the two beside it
// that also touch the attacked hex; a defender the attacked hex's
// neighbours other than the hex attacked from and g_attacker_retreat_hex,
// in the order of preference for the side the attack came from. Hexes off
// the map are dropped; a hex pair off the map or the same hex gives none.
int VOK_find_retreat_hexes(int hex_from, int hex_attacked, int list[6], int defender);
// The first of those hexes the unit can enter, else VOK_NO_DEFENDER_RETREAT
// or VOK_NO_ATTACKER_RETREAT; an attacker whose weapon has a range gives
// VOK_UNIT_DOES_NOT_RETREAT. Kept in g_retreat_hex too.
int VOK_get_retreat_hex(int unit, int hex_from, int hex_attacked, int defender);
// The check before an attack: 0 go on; an attacker without a hex asks the
// side to move whether to attack all the same (VOK_ATTACK_GIVEN_UP on no),
// and one with a hex has it kept in g_attacker_retreat_hex; a defender
// without a hex gives VOK_NO_DEFENDER_RETREAT, an attacker that does not
// retreat VOK_NO_ATTACKER_RETREAT.
int VOK_hex_available_to_retreat_to(int unit, int hex_from, int hex_attacked, int defender);
// The question of an attack that leaves the attacker no hex to fall back to,
// put to the side to move: 1 when the player attacks all the same.
int VOK_confirm_attack_without_fallback();

// The last hex of the path (path[0] the start) that the unit's movement
// points pay for and where it may stand; the unit's own hex when none. With
// fleeing the steps cost the fleeing cost and the stacking test is that of a
// flight.
int trim_path_to_move_points(int unit, const int* path, int count, int fleeing);
// The computer player's cut: ordinary costs, and the walk ends after a step
// whose second movement value exceeds the points left; path[0] when no step
// is paid for.
int trim_ai_path_to_move_points(int unit, const int* path, int count);
// The computer player's cut that stops before the first hex with enemies
// within the radius.
int trim_ai_path_short_of_enemies(int unit, const int* path, int count, int radius);

// The number of units not of the unit's side within the radius (in hexes) of
// the hex.
int count_enemy_units_in_radius(int unit, int hex, int radius);
