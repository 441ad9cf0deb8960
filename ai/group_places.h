// The places and measures of a computer player's group: its centre, the
// centres of its subordinates, of the enemy and of its own side, the hex away
// from the enemy, a unit's goal, the commander's group, and the group's fire
// power, engagement and morale. A centre of nothing to average is NO_NOTHING.
#pragma once

#include "ai/ai_records.h"

// The group of the active table (slot 0..49).
AiGroup& ai_group(int group);
// The group's first unit, NO_NOTHING when its first list is empty.
int group_first_unit(int group);

int group_centre(int group);
int subordinates_centre(int group);
int enemy_centre(int group);
int own_centre(int group);
int enemy_centre_near(int group, int hex, int r);
int own_centre_near(int group, int hex, int r);
// k steps from the group's centre away from the enemy's centre (near it, else
// all of it); the centre itself when the two agree, NO_NOTHING without a centre.
int hex_away_from_enemy(int group, int k);
int fallback_hex(int group);
// The direction of the first step of the line from one hex toward another;
// -1 when they are the same or either is off the map.
int direction_toward(int from, int to);
// k steps in the direction, stopping at the last hex on the map.
int steps_from_hex(int hex, int direction, int k);
int unit_move_goal(int unit, int group);
// The in-use group whose first list holds the unit's senior commander's unit;
// NO_NOTHING when none.
int group_of_commander(int unit);

double average_fire_power(const int* units, int count);
double adjacent_enemy_fire_power(const int* units, int count);
double adjacent_enemy_count(const int* units, int count);
int average_morale(int group);
