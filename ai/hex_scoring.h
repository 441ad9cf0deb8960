// How the computer player values places on the map: the coarse grid of
// candidate hexes for a group's attack and defence hex, the hex lists and
// enemy counts around a hex, and the value of one hex for one unit.
//
// Nothing here moves or changes a unit or a hex: a unit is valued where it
// would stand through a copy of its record, and the searches only read the
// movement search's cost grid.
#pragma once

#include "data/vok/vok_records.h"

inline constexpr int MAX_AI_HEXES = 2000;
inline constexpr int MAX_AI_TARGETS = 20;

// The unit stands on the map (arrived, not destroyed or gone, on a hex).
bool ai_unit_on_map(int unit);
// A unit of another side than the one given, on the map, that the computer
// knows of: with fog of war on, one its side has seen (ai_seen_units).
bool ai_enemy_known(int unit, int side);
// The enemies that the side's units see now become the ones it knows of.
void ai_look_around(int side);
// The enemies that the unit sees now are known from here on.
void ai_look_from(int unit);
// The side that is not this one.
int ai_other_side(int side);

// The candidate grid: every sixth column and row from (2, 2), column by
// column; its length.
int BuildAIHexList(int* out);
// Every hex of the map within r of the hex, column by column then row by row;
// at most MAX_AI_HEXES.
void hexes_within(int hex, int r, int* out, int* count);
// The same, only hexes empty or held by the unit's side.
void hexes_for_defence(int unit, int hex, int r, int* out, int* count);
// The hexes within r of the hex whose first unit is of another side than the
// unit's; a hex counts once however many units stand in it.
int count_enemy_held_hexes(int unit, int hex, int r);
// For a class-4 unit, its own units (it is their senior commander) standing
// within r of the hex; 0 for other classes.
int subordinates_near(int unit, int hex, int r);
// Every hex with victory points that the unit's side does not hold and that
// is no supply source, column by column.
void enemy_victory_hexes(int unit, int* out, int* count);
// The first empty hex within r of the unit with victory points that its side
// does not hold and that is no supply source; NO_NOTHING when none.
int nearest_enemy_victory_hex(int unit, int r);
// The first supply source of the unit's side with points for it that the unit
// may enter; NO_NOTHING when none.
int own_victory_hex(int unit);
// The hex within a movement of 200 from which the unit would have the most
// targets in reach; its own hex when none gives any.
int best_reach_hex(int unit);

// Hex values of the unit at hex h.
int defence_value(int unit, int hex);
int ranged_defence_value(int unit, int hex);
int attack_value(int unit, int hex);
int victory_attack_value(int unit, int hex);
int engineer_hex_value(int unit, int hex);
// A work the engineers of a defending side may do on the hex: one that
// would succeed, is no bridge over a crossing, and lies behind their side's
// line (no nearer the centre of the enemies it knows of than its own units').
int defence_work_possible(int unit, int hex);
// A hex side feature together with a crossing feature, and a neighbour that is one.
int crossing_hex(int hex);
int crossing_nearby(int hex);

// A group's attack and defence hex, the group's centre when no candidate is
// in reach.
int attack_hex(int group);
int defence_hex(int group);
// The neighbour (or its own hex) of the highest defence value where the unit
// may stand.
int best_adjacent_hex(int unit);
// The hex within r of the highest defence value where the unit may stand, its
// own hex when none.
int best_hex_within(int unit, int r);
// The mean defence value of the units where they stand, 0 for none.
int units_defence_value(const int* units, int count);
// The mean of the positive defence values over the square of radius r, each
// crossing hex adding 100 uncounted; 0 when nothing counted.
int area_defence_value(int unit, int hex, int r);

// 1 when an engineering work (a bridge, or the field works' feature set or
// removed) could be carried out on the hex by the unit: its ground lets it dig
// in, no enemy holds the hex, and the work chosen for the hex fits its tiles
// when tried on a copy of the hexes. Nothing on the map is changed to find out.
int engineer_work_possible(int unit, int hex);
