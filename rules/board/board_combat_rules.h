// The board engine's combat-rule dispatcher and the rules it holds itself:
// supply, defence and offence counts, the losses from firing and from the
// men that fell, the history events, the Army morale points and the unit
// morale; with the subtraction of losses and the clamp of the history value.
#pragma once

// Carries out one numbered combat rule between its step lines in the combat
// log; code 5 and codes outside 1..35 are a warning and the combat goes on.
// Returns 0.
int do_combat_rule(int rule, int var_a, int var_b, int var_c, double f_var_d);

// The defender takes part in the attack by the participation flags: all
// defenders, or the flag of its arm.
bool board_defender_takes_part(int unit);
// Applies the rule (unit, 1, var_a, f_var_b) to each unit standing in the
// attacked hex that takes part, each made EnemyUnit in turn; a unit a rule
// took out of the hex meanwhile is passed over. EnemyUnit keeps the last
// unit visited. Returns 0.
int loop_through_defenders_with_rule(int rule, int var_a, double f_var_b);

// Subtracts the losses (a negative loss is a gain) from the unit's
// organisation and health, holding both within 0..99, recomputes its morale
// and icon. The fourth argument is not read; clamp 0 logs a value above 99
// before it is held. Returns 0.
int set_new_org_and_health(int unit, int org_loss, int health_loss, int unused, int clamp);

// Keeps the unit's history value within -20..15.
void clamp_history_morale(int unit);
