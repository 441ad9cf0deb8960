// The vok unit-state formulas: what a unit's organisation and health pay for
// formation changes, fire, retreat and rout, what resting, digging in and
// rallying give back, the break point, the unit's morale and the men in a hex.
// Every change is a count of successes in a series of rules-generator draws.
#pragma once

// Kinds of the terrain losses.
enum TerrainLossKind : int {
    LOSS_FORMATION_CHANGE = 2,
    LOSS_FIRED_ON = 3,
    LOSS_FIRING = 4,
};
// The kind of the retreat-and-rout losses after a melee; any other kind is a
// unit that broke under fire.
inline constexpr int RETREAT_AFTER_MELEE = 5;

// The number of successes of "count" draws against the unit's threshold. The
// leader's roll restarts the rules generator at seed 0 first, so the same
// count and threshold always give the same result; the unit's roll continues
// the generator's sequence.
int VOK_led_change_roll(int unit, int count, int with_senior);
int VOK_unit_change_roll(int unit, int count, int with_senior);

void VOK_terrain_org_loss(int unit, int kind);
void VOK_terrain_health_loss(int unit, int kind);
// dug_in 0 rests, 1 digs in.
void VOK_f_unit_rested_this_turn_org(int unit, int dug_in);
void VOK_f_unit_rested_this_turn_health(int unit, int dug_in);
void VOK_f_unit_flee_rally_health(int unit);
void VOK_f_unit_flee_rally_org(int unit);
void VOK_f_health_retreat_rout(int unit, int column_flag, int kind);
void VOK_f_org_retreat_rout(int unit, int column_flag, int kind);
// casualty_fraction: the part of the unit the fire cost it, 0 to 1.
void VOK_f_health_hot_lead(int unit, double casualty_fraction);
void VOK_f_org_hot_lead(int unit, double casualty_fraction);

// The organisation and health below which the unit may break; value is only logged.
int OrgHealthBreakPoint(int unit, int value);

// The unit's morale from its state, leader, weapon, ground and losses, 1..99;
// the caller stores it. 0 for an index at or beyond the unit count.
int VOK_f_calculate_morale(int unit);

// The effective strength of the units in a hex (number 0..9999).
int VOK_num_of_troops_in_hex(int hexnum);
