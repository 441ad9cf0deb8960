// Where a board unit can go this turn: the cost of its cells, the area it
// reaches (a cost-ordered expansion from its hex over a grid of open and
// blocked cells), the path to a chosen hex back through that expansion, and
// the field of fire of an unlimbered battery; and the entry test that says
// whether a unit may stand in a cell.
//
// The area, its grid, the display marks and the class the cost query uses are
// scratch: whoever reads a path or the marks computes its own unit's area
// first (get_move_path does), so that every machine reads the same.
#pragma once

#include "data/board/board_records.h"

// The path a move carries: its hexes from the unit's own to the destination.
inline constexpr int BOARD_MOVE_PATH_LEN = 75;
// The most steps followed back from a destination.
inline constexpr int MAXMOVESTEPS = 300;
inline constexpr int MAX_MOVE_AREA = MAX_X_SIZE * MAX_Y_SIZE;

// The open grid's values.
inline constexpr std::uint8_t GRID_OPEN = 0;
inline constexpr std::uint8_t GRID_REACHED = 1;
inline constexpr std::uint8_t GRID_ENEMY = 254;
inline constexpr std::uint8_t GRID_BLOCKED = 255;

struct MoveAreaEntry {
    std::int32_t cost;
    std::int32_t hexnum;
    std::int32_t id;      // the order of insertion, from 0
    std::int32_t parent;  // the parent's id, -1 for the start
};

// The last area computed.
struct BoardMoveArea {
    MoveAreaEntry entries[MAX_MOVE_AREA];  // by cost, equal costs in insertion order
    int num_used_in_move_area;
    std::uint8_t grid[MAX_X_SIZE][MAX_Y_SIZE];
    // While a path to an enemy hex is wanted: the target and the attack flag.
    int attack_target;
    int attack_mode;
};
extern BoardMoveArea gBoardMoveArea;

// The entry test's answers.
enum BoardEntry : int {
    ENTRY_NO_HEX = 0,
    ENTRY_OK = 1,
    ENTRY_HELD = 2,  // held by the other side, or full
    ENTRY_ARTILLERY_ON_ARTILLERY = 3,
    ENTRY_COMBAT_ON_COMBAT = 4,
    ENTRY_IMPASSABLE = 6,
};
// Whether the unit may stand in the hex: a cell holds one artillery unit and
// one other unit of a side, or one unit alone; a cell its class cannot cross
// is impassable. A unit or hex outside the battle gives ENTRY_NO_HEX.
int can_unit_move_into_hex(const BoardBattle& board, int unit, int hexnum);

// The movement-cost hook: every cost of a cell passes through it unchanged.
inline int adjust_move_cost(int cost)
{
    return cost;
}
// Makes the class the one the cost queries use.
void set_movement_class(int movement_class);
// The neighbour in direction 1 to 6 and its cost for the current class (the
// terrain modifier added, never below 0); -1 off the board.
int get_neighbor_hex_and_cost(const BoardBattle& board, int x, int y, int direction, int* cost, int* to_x,
                              int* to_y);
// The unit's cost of the cell, with the terrain row's extra cost of the class when asked.
int get_hex_move_cost(const BoardBattle& board, int x, int y, int unit, int with_extra);
// Puts each value into the board's columns or rows.
void clamp_box_to_map(const BoardBattle& board, int* x0, int* y0, int* x1, int* y1);

// Computes the unit's area (or, for an unlimbered battery, its field of fire)
// and marks its cells 0 and every other cell 2: the reachable cells and the
// seen enemy cells next to them, or the cells in range holding own units or
// seen enemies. Redraws the map window when asked.
int calculate_movement_area(BoardBattle& board, int unit, int redraw);
// The path from the unit's hex to the destination through the unit's own
// area (computed here, in attack mode for an enemy-held destination unless the
// unit flees): path[0] the unit's hex, path[count - 1] the destination, the
// rest of the BOARD_MOVE_PATH_LEN entries -1. 0 with count 0 when the unit
// cannot step anywhere, the destination is out of the area, or the path is
// longer than the buffer.
int get_move_path(BoardBattle& board, int unit, int destination, int* count, int* path);
