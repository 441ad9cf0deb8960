// The vok fire rules of the numbered combat rules that the attack drivers do
// not run: the fire powers of both sides and their hand-to-hand factors, the
// effect of being shot, and the organisation and health that firing and
// casualties cost.
#pragma once

// Subtracts the losses (a negative loss is a gain) and recomputes the unit's
// morale. A value below 0 becomes 0, one above 99 becomes 99 (without clamp
// that is logged: a file's value stood above the range). The third argument
// is not read. Returns 0.
int VOK_set_new_org_and_health(int unit, int org_loss, int health_loss, int unused, int clamp);

// The organisation and health a retreat costs the unit.
void VOK_take_retreat_losses(int unit);

// Rules 6 and 31: every defender taking part that has supply adds its
// defence fire power (31: against a charge) to g_defense_fire_power, each
// as EnemyUnit; one without shows the notice. Rule 6 then costs the firer
// its organisation and health for firing, rule 31 a supply point, and 31
// counts each defender's fight. Each returns 0.
int VOK_combat_rule_calculate_defense_firepower();
int VOK_combat_rule_calculate_defense_hthcf();
// Rules 11 and 32: the attacker's fire power (32: its charge) into
// g_attack_fire_power, for a supply point; firing (11) also costs its
// organisation and health. Each returns 0.
int VOK_combat_rule_attack_fire_power_calc();
int VOK_combat_rule_attack_hthcf_calc();

// Rules 7 (the attacker under the defence fire, defender 0) and 12 (the
// defender EnemyUnit under the attack fire, defender 1): the men the fire
// power takes from the unit by its cover and its share of the men attacked,
// the losses of organisation and health and the leader's risk they bring
// (for a defender shot, to every defender), a withdrawn battery falling back,
// and the unit left without men taken out of the battle. Returns 0.
int VOK_combat_rule_take_effect_of_being_shot(int fire_power, int unit, int defender);
