// The board morale and resolve formulas: a unit's morale from its ratings,
// losses and history; the can-attack value and the attack, charge, rally,
// move and combat morale checks made from it; the price of a rally; the
// history events; the surrender test; and the army-wide morale effect of one
// combat. Each writes its terms to the combat log.
#pragma once

#include "rules/history_events.h"

// Results of the combat's morale checks.
enum MoraleCheckResult : int { MORALE_HOLDS = 0, MORALE_RETREATS = 1, MORALE_FLEES = 2 };

// 0..99. A unit without men at the start of the battle has no loss share.
int f_calculate_morale(int unit);
// Stores f_calculate_morale for the unit, or for every unit on the board (-1). Returns 0.
int setup_units_morale(int unit);

// The can-attack value; hex_from -1 for none (no height change).
double can_attack_calc(int unit, int hex_from, int hex_to);
int f_ok_to_attack_morale(int unit, int hex_attacked, int hex_from);
int f_ok_to_charge_morale(int unit, int hex_attacked, int hex_from);
// The morale the unit would need to charge; 0 both when it needs none and
// when no morale would bring it to.
int f_morale_needed_for_charge(int unit, int hex_attacked, int hex_from);
int f_morale_needed_for_rally(int unit, int hex);
// The Army morale points a rally costs, or -1 (no morale needed, or none enough).
int get_rally_pts(int unit);

// The combat's morale checks: MORALE_HOLDS when the value reaches the check's
// threshold (a value exactly at it holds), MORALE_RETREATS above 1, else
// MORALE_FLEES. other / defender / attacker -1 for none; charge is not read.
int f_attacker_normal_morale_check(int attacker, int other, int charge);
// Made on the attacker's can-attack value, as the check has always been.
int f_defender_stand_fast_check(int attacker, int defender, int charge);
int f_morale_level_defend(int attacker, int defender, int charge);

int f_ok_to_move_morale(int unit, int unused, int hex);
// The strength of the units stacked in the hex, of either side.
int num_of_troops_in_hex(int hexnum);
// The change of the unit's history value for the event; the further
// arguments are not read.
int f_history_modifier(int unit, int event, int other = -1, double own_fraction = 0.0, double other_fraction = 0.0);
int f_surrender_check(int unit, int other);
// The Army morale points change of one combat for the attacker's side (side
// 0) or the defender's (side 1); us and them are the casualties of that side
// and of the other.
int f_global_morale_effect(int unit, int defender_men_now, int defender_men_start, int side, int us, int them);
