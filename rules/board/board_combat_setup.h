// The first four rules of a board combat: the set-up of the combat state,
// the attacker's move up to the battle hex, the rear-attack test and the
// choice of the defending units; with the routines they share with the attack
// test.
//
// The rules read the answers the attack test gathered (gBoardAttackAnswers)
// and ask nothing; each answer is used only while what it was asked about
// still holds, so that every machine carrying out the attack gets the same.
#pragma once

// Smoke of the attack on the board map.
inline constexpr int BOARD_SMOKE_FULL = 0;
inline constexpr int BOARD_SMOKE_HALF = 1;
// How long the smoke of an attack stays up.
inline constexpr int BOARD_SMOKE_PAUSE_MS = 300;

// Sharpshooters that do not charge: they fire from where they stand.
bool specialists_not_charging(int unit);
// The movement cost of the hex's terrain for the unit's movement class; 0 for a hex off the board.
int terrain_move_cost_for_unit(int unit, int hex);

// Rule 1: at_start 1 sets the combat state up for g_attacking_unit_num's
// attack on g_hex_being_attacked from g_attack_from_hex; 0 clears it at the
// end. Returns 0.
int combat_rule_setup_combat_variables(int at_start);
// Rule 2: the attack's movement cost; an infantry attacker deploys first
// (g_short_circuit when it cannot), and a charge's bought morale is paid for.
int combat_rule_move_unit_up_to_battle_hex();
// Rule 3: g_rear_attack, with the attack's direction marked on the defenders.
int combat_rule_rear_attack_question();
// Rule 4: which units of the attacked hex defend (the participation flags,
// g_num_defenders, g_total_men_being_attacked, the report's defenders).
int combat_rule_select_units_for_combat();

// Pays the cost of entering the attacked hex and slides the unit towards
// it; the unit's hex does not change.
void move_unit_up_into_battle_hex(int unit, int from_hex, int to_hex);
// 1 when an attack from the hex comes from the opposite side of an earlier
// attack on a unit of the attacked hex. With mark set, the attack's direction
// is also written into each such unit's first free attacked-from slot (not
// for an artillery attacker).
int are_we_attacking_from_the_rear(int attacker, int from_hex, int attacked_hex, int mark);
void reset_attacked_from_direction(int unit);

// What a charge's morale boost costs: the morale the charge needs (0 when it
// needs none or none would do), what the unit lacks of it, and that times its men.
struct MoraleBoostPrice {
    int needed;
    int deficit;
    int cost;
};
MoraleBoostPrice morale_boost_price(int unit, int hex_attacked, int hex_from);

// The Army morale points, the history event and the temporary morale that
// the attack test's morale boost bought, committed once the attack goes
// ahead and only while the charge still needs it and the side can pay.
void commit_morale_boost();
