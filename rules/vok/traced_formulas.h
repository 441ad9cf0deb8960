// The vok engine's traced formulas: the board fire-power, loss and morale
// formulas written against the vok records, with the board's tables, random
// factor and arithmetic (rules/formula_terms.h). The live vok combat uses its
// own formulas; these serve the rule routines of the numbered combat rules.
// Each writes its entry and exit lines to the combat log.
#pragma once

// The core loss formulas; table is kHealthTable or kOrganizationTable, n 1..12
// (15 above Beginner). An offset outside the table gives 0.
int VOK_health_formula(int unit, const int* table, int n);
int VOK_organization_formula(int unit, const int* table, int n);

// By unit class: infantry (1..3) fires or charges, cavalry (5) mounted or
// dismounted, artillery (7..12) when unlimbered; fixed 1 takes the random
// factor 100 for this call only (a display). A class no formula serves is
// logged and gives 0.
int VOK_fire_power_attack_calc(int unit, int fixed, int hex_from, int hex_to);
int VOK_fire_power_defend_calc(int unit);
int VOK_f_fire_power_inf_defend_and_cavalry_mounted(int unit);
int VOK_f_fire_power_inf_attack_and_cavalry_mounted(int unit, int hex_from, int hex_to);
int VOK_f_fire_power_cav_dismounted_attack(int unit);
int VOK_f_fire_power_inf_charge(int unit);
// The distance is in hexes to EnemyUnit, at most 13.
int VOK_f_fire_power_art_unlimbered(int unit, int hex_from, int hex_to);

int VOK_f_unit_retreat_health(int unit);
int VOK_f_unit_retreat_org(int unit);
// Classes 0..6 have firing tables; another class is logged and costs nothing.
int VOK_f_update_org_for_firing(int unit, int defender);
int VOK_f_update_health_for_firing(int unit, int defender);
int VOK_f_update_health_from_hot_lead(int unit, int ignored, double fraction);
int VOK_f_update_org_from_hot_lead(int unit, int ignored, double fraction);

// Weapon range 2 or more counts as artillery; hex_from -1 for none.
double VOK_can_attack_calc(int unit, int hex_from, int hex_to);
// 0 holds (at or above the threshold), 1 retreats, 2 flees; defender or attacker -1 for none.
int VOK_f_attacker_normal_morale_check(int attacker, int defender);
int VOK_f_defender_stand_fast_check(int attacker, int defender);
int VOK_f_morale_level_defend(int attacker, int defender);
