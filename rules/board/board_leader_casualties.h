// The board engine's leader casualties: the wound check of a unit's leader in
// a combat, his replacement by a healthy leader of the same side (at once, or
// after a question when he is badly wounded), the choice of that leader, the
// corps commander in waiting of a campaign, and the fitness check before an
// attack.
//
// A unit whose leader index lies outside the leader table has no leader here:
// nothing is checked or replaced (the index comes from the game file).
#pragma once

// Rules 22 and 23: the leader of the attacker (defender 0) or of the defender
// EnemyUnit (defender 1) may be wounded by the share of men the unit lost;
// every unit tested then goes through the replacement of a leader worn too
// low. The question about a badly wounded leader is put only when this shot
// hit him. Returns 0.
int combat_rule_leader_death_check(int unit, int defender, double pct_casualties);

// Replaces the unit's leader when his health calls for it: 1..40 at once, 0
// at once with the leader marked gone, 41..60 after the question to the
// leader's side (only when ask is set). 1 when the player kept a badly
// wounded leader, else 0.
int check_for_and_replace_leader(int unit, int leader, int side, bool ask = true);
// check_for_and_replace_leader for the unit's own leader.
int replace_leader(int unit, int side);
// Before an attack: 1 when the unit's leader is fit (health above 60), else
// the offer to replace him (Yes: replace_leader, No: 0).
int check_leader_levels(int unit, int side);

// The index of the leader who takes over from the old one, or a negative
// value when there is none (-2 when a corps commander's successor could not).
int select_a_replacement_leader(int old_leader, int side);
// A fallen corps commander of a campaign game gets a leader who waits to take
// over his corps (also when his unit leaves the battle). Returns 0.
int select_a_corp_commander_in_waiting(int old_leader);
