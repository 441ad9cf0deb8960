// Casualties of a vok volley, the leader hits they bring, what becomes of a hit
// leader, and the scoring of a combat in Army morale and victory points.
#pragma once

// Every leader-hit roll hits while this is set (the command-line letter "d"),
// in a game of this machine alone: it is this machine's switch, which the
// other machine of a game cannot know, so between machines it counts for nothing.
extern int gForceLeaderHits;

// The fraction (0..0.5) of the target's men that the shooter's fire power
// takes: the target's cover, the strengths of the two units, the scale of the
// scenario and the target's result (1 retreating, 2 routing) weigh in. With
// the melee flag or the other flag set, digging in gives no prepared cover.
double VOK_casualty_fraction(int target, int shooter, int fire_power, int target_result, int melee, int other);

// Takes the fraction of the target's effective strength off its men (at least
// one man while the strength is above 1), adds them to the losses counter and
// to the report's column of the attacking side (attacker_side 1) or the
// defending side, books them as killed and wounded and as equipment captured.
// With the leader gate 0 or NO_NOTHING the target's leader may then be hit:
// returns his index, or NO_NOTHING.
int VOK_apply_casualties(int target, double fraction, int attacker_side, int leader_gate, int extra_chance,
                         int& losses);

// Rolls whether the unit's leader is hit by a volley of that fraction (the
// extra chance adds 5 percent); a hit leader loses health, is counted killed
// or wounded, and is replaced when his outcome says so. Returns the hit
// leader's index, or NO_NOTHING.
int VOK_leader_hit_check(int unit, double fraction, int extra_chance);

// What becomes of a leader just hit, by the health he has left: fallen (0) or
// carried off (1..40), with a notice, or badly wounded (41..60), when his side
// is asked whether to replace him. 1 when he must be replaced.
int VOK_leader_casualty_outcome(int unit, int leader);

// The notice of a leader who fell (killed) or was carried off the field, in
// the words for the attacking side (attacker) or the defending side.
void VOK_fallen_leader_notice(bool attacker, bool killed);

// Scores the combat just fought (when it had a defender) for both sides:
// losses and results of the opponent earn, one's own cost. With the
// friendly-fire flag the attacking side gains nothing.
void VOK_after_combat_scoring(int friendly_fire);
