// The vok combat-rule dispatcher, the set-up rules the attack drivers run
// through it, and the operations of the same module that the drivers and the
// retreat code share.
#pragma once

#include "data/map.h"

// Loss kinds of VOK_add_losses_to_side_totals.
constexpr int LOSS_KIND_NONE = 0;
constexpr int LOSS_KIND_SURRENDER = 2;
constexpr int LOSS_KIND_DESERTION = 3;
constexpr int LOSS_KIND_CASUALTIES = 4;

// Carries out one numbered combat rule between its step lines in the combat
// log. var_a is as a rule the unit concerned; the drivers pass -1 (and -1.0)
// for what a rule does not read. Code 5 and codes outside 1..35 are a warning
// and the combat goes on. Returns 0.
int VOK_do_combat_rule(int rule, int var_a, int var_b, int var_c, double f_var_d);

// Rule 1: fills gAttack from the attacked hex and the attacker, clears the
// combat state and the report, and counts each side's strength before the
// combat. The drivers set the attacker and the two hexes first and pass 1.
int VOK_combat_rule_setup_combat_variables(int at_start);
// Rule 2: a melee attacker moves up into the battle hex; any other pays the
// attacked hex's attack cost, and a player watching the other side's fire in
// a two-machine game is shown it.
int VOK_combat_rule_move_unit_up_to_battle_hex();
// Rule 3: only its log lines.
int VOK_combat_rule_rear_attack_question();
// Runs the rule on every defender of gAttack still in the fight, each as
// EnemyUnit and var_a, with (1, var_a, f_var_b) after it. Returns 0.
int VOK_loop_through_defenders_with_rule(int rule, int var_a, double f_var_b);

// The units standing in the hex (by number), in the hex's order; the count,
// 0 for a hex off the map.
int VOK_units_in_hex(int hex, int units[MAX_UNITS_PER_HEX]);

// Keeps the unit's morale modifier within the history range -20..15.
void VOK_clamp_history_morale(int unit);

// Clears the unit's six attacked-from marks.
void VOK_reset_attacked_from_direction(int unit);

// Books what the unit loses as the other side's capture: with_supply 1 makes
// count supply points (their supply value goes to the captured supply, the
// scenario's pool and the report); loss_kind sets the equipment captured.
// Returns 0.
int VOK_add_losses_to_side_totals(int unit, int count, int with_supply, int loss_kind, int is_attacker);
