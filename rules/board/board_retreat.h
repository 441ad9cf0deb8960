// The board engine's retreat: the direction between two hexes, the search for
// a hex to fall back to and the check an attack makes of it, the morale check
// that makes a unit hold, retreat or flee, and the removal of a unit from the
// attack or from the battle.
#pragma once

struct BoardAttackAnswers;

// Retreat results besides a hex number.
inline constexpr int NO_ATTACKER_RETREAT = -1;    // an attacker has no hex
inline constexpr int UNIT_DOES_NOT_RETREAT = -2;  // artillery, or specialists not charging
inline constexpr int NO_DEFENDER_RETREAT = -3;    // a defender has no hex

// The direction 1..6 from hex a to its neighbour b (1 down the column, 2 and
// 3 the lower and upper hex to the left, 4 up, 5 and 6 the upper and lower
// hex to the right); a b further away is judged by the hex next to a on the
// line from b. 0 when there is none.
int get_hex_direction(int hex_a, int hex_b);
// The candidate hexes to fall back to, best first, into list[6] (the rest
// -1); their count. An attacker falls back into the hex it attacked from or
// one of the two flanking the line to its target; a defender into any
// neighbour but the attacker's hex and g_attacker_retreat_hex, the one away
// from the attack first. A hex off the board has none.
int find_retreat_hexes(int hex_coming_from, int hex_being_attacked, int* list, int defender);
// The first candidate the unit can move into, or a result above; also kept in
// g_retreat_hex.
int get_retreat_hex(int unit, int hex_coming_from, int hex_being_attacked, int defender);
// The check before an attack: 0 go on, 4 the player gave the attack up (the
// attack's answer to the doubtful attack), -3 a defender has nowhere to go,
// -1 a unit that does not retreat. An attacker's hex is kept in
// g_attacker_retreat_hex (NO_ATTACKER_RETREAT_HEX when it has none). An attacker with no hex is asked the doubtful
// attack question while no combat runs (the attack test, before the attack
// is sent), and the answer kept in gBoardAttackAnswers.doubtful_attack; while
// a combat runs that answer is read and nothing asked.
int hex_available_to_retreat_to(int unit, int hex_coming_from, int hex_being_attacked, int defender);

// 0 holds, 1 retreats, 2 flees.
int morale_check_with_possible_retreat_or_flee(int tested, int other, int stand_fast, int defender);
// Rules 8 (unit, 0, 1), 9 (unit, 0, 0) and 30 (unit, 1, 1): the morale check
// of the unit against the attack, and its retreat or flight when it fails.
// Returns 0.
int combat_rule_check_morale_for_retreat_flee(int unit, int stand_fast, int defender);
// Rules 35 and 10: the defender's men desert or surrender when the surrender
// test gives way; the unit leaves the battle. Each returns 0.
int combat_rule_defender_desertion_check(int unit);
int combat_rule_defender_surrender_check(int unit);

// The defender's artillery questions, put to the defending side before the
// attack is sent: whether the battery of the attacked hex withdraws (when it
// has a hex to limber and fall back to), and, when it stays, the artillery is
// in the attack and it is unlimbered with supply, whether it answers the fire.
// The answers go into the record; the questions not asked stay not asked.
void ask_defender_artillery_questions(int hex_coming_from, int hex_being_attacked, int artillery_in_attack,
                                      BoardAttackAnswers* answers);
// Rules 33 and 34 while the attack is carried out: the answers the attack
// came with (gBoardAttackAnswers) set g_artillery_withdraws and
// g_artillery_duel while the conditions of their questions hold; the notices
// of a battery caught limbered or without shells. Each returns 0.
int ask_artillery_withdrawal();
int ask_artillery_duel();

// The first unit of the hex that is not artillery, or -1.
int find_non_artillery_unit_in_hex(int hex);
// The defender no longer takes part in the attack.
void remove_defender_from_attack(int unit);
// The men of a defender that leaves the battle count as the defender's
// casualties of the combat: the report's and those of its Army morale points.
void count_defender_men_as_casualties(int unit);
// The unit falls back into the hex: its retreat losses of organisation and
// health, the move (fleeing as move_unit_to_hex takes it) and every icon.
void retreat_unit_to_hex(int unit, int fleeing, int hex);
// The unit leaves the battle: its men are the combat's casualties, it has no
// men, points or icon, loses its dug-in, resting, fleeing, charge and flight
// marks, its leader is gone, its cell lets it go; an attacker is no longer
// selected (CurrentUnit, CurrentHex -1) and leaves the movable list, a
// defender is no longer the enemy unit (EnemyUnit, EnemyHex -1). A unit
// already out of the battle is only logged.
void kill_unit(int unit, int defender);
// Called with the leader of a unit that leaves the battle, before he is
// marked gone: the leader casualties put their search for a waiting corps
// commander here. Null for none.
extern void (*on_board_leader_gone)(int leader);
