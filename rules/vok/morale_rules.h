// The vok morale and leader rules of the numbered combat rules that the attack
// drivers do not run: the morale check with the retreat or flight it brings,
// and the leader's wound with what becomes of his command.
#pragma once

// 0 holds, 1 retreats, 2 flees: with check_defender the defender's check
// (the stand-fast check with stand_fast, else the level check), else the
// attacker's normal check, each of the attacker against the defender.
int VOK_morale_check_with_possible_retreat_or_flee(int defender, int attacker, int stand_fast, int check_defender);

// Rules 8 (unit, 0, 1), 9 (unit, 0, 0) and 30 (unit, 1, 1): the unit's morale
// check in g_morale_result. A retreat takes it to its retreat hex with the
// retreat's losses; a defender with no hex flees instead, an attacker cut off
// is destroyed, one whose weapon has a range keeps its place. A flight costs
// the unit its supply and sends it off, and a unit that cannot get away is
// destroyed. Either decides the combat (g_short_circuit). Returns 0.
int VOK_combat_rule_check_morale_for_retreat_flee(int unit, int stand_fast, int defender);

// Rules 22 (the attacker, defender 0) and 23: the unit's leader may be hit by
// a shot that took that fraction of its men, more likely at the higher rules
// levels; a hit costs him health, and then his command is looked at. Returns 0.
int VOK_combat_rule_leader_death_check(int unit, int defender, double fraction);

// What the leader's health leaves of his command: killed (below 1) or carried
// off (1..40), with the notice and the side's count, or badly wounded
// (41..60); in each a replacement takes over when one is found, and the
// history events of a fallen leader go to the unit and its enemy. 1 when the
// leader stays in command of the unit, 0 when he was replaced or is fit.
int VOK_check_for_and_replace_leader(int unit, int leader);
// The leader to take over from the leader; -1 none. The vok rules keep no
// list of leaders waiting for a command, so none is found.
int VOK_select_a_replacement_leader(int leader);
