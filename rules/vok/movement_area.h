// The reachable-hex search of the vok engine: the cheapest cost in movement
// points from a unit's hex to every hex within a budget, with the hex each was
// reached from, and the paths read back from it.
#pragma once

#include "data/map.h"

inline constexpr int MAX_MOVE_PATH = VOK_MAX_MAP_X * VOK_MAX_MAP_Y;
// The budget of a free move (an advance, a retreat or a rout).
inline constexpr int FREE_MOVE_BUDGET = 30;

struct MoveCostCell {
    int cost;    // NO_NOTHING when out of reach
    int parent;  // the hex it was reached from, NO_NOTHING for none
};
// The result of the last search, by column and row.
extern MoveCostCell gMoveCostGrid[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];

// Set by the computer player around some of its searches: hexes whose first
// unit is of the searching unit's side are impassable.
extern int gAvoidOwnHexes;

// While combat_in_progress is set the attacker's and the defender's hex of
// gAttack are impassable to every search.

// The search. A budget of -1 is the points the unit has left, or for a free
// or fleeing search its type's full allowance; any other budget stands as
// given. With redraw the map is refreshed after.
int VOK_calculate_movement_area(int unit, int redraw, int budget, int free, int fleeing);
int VOK_find_reachable_hexes(int unit, int redraw, int budget, int free, int fleeing);

// The path of VOK_calculate_movement_area (no redraw, an ordinary move) to
// one hex, at a fraction of the whole search's work: the goal and the hexes of
// its path have the cost and the hex reached from that the whole search gives
// them (its ties settled alike); every other hex but the unit's own stands out
// of reach, and so does the goal when the whole search would not reach it.
int VOK_search_toward_hex(int unit, int budget, int goal);

// The cost of one step, NO_NOTHING when it cannot be made.
int VOK_step_cost(int x, int y, int to_x, int to_y, int unit, int free, int fleeing);

// The path from one hex to another through the last search: path[0] is
// "from", path[count - 1] is "to". 0 with count 0 when "to" is out of reach.
int VOK_get_move_path(int unit, int from, int to, int* count, int* path);
// The search (budget FREE_MOVE_BUDGET for a free move, else the unit's own),
// then the path.
int VOK_plan_move_path(int unit, int from, int to, int* count, int* path, int free, int fleeing);
