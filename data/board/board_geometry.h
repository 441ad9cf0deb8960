// The geometry of the board's cells: the hex distance, the neighbour test,
// and the hex line between two cells sampled in screen pixels.
//
// Pure queries over the cells of a battle; a cell or hex off the board is
// answered (a distance far out of any range, no neighbour, an empty line),
// never asserted.
#pragma once

#include "data/board/board_records.h"

// The room of a hex line: its collected hexes and the two end hexes put in.
inline constexpr int MAX_HEX_STEPPS = 200;
// A distance no range reaches, for a cell off the board.
inline constexpr int BOARD_FAR = 9999;

// Steps between neighbouring cells from one cell to another.
int board_hex_distance(int x1, int y1, int x2, int y2);
// True when the two hexes are neighbours (a hex is not its own).
bool board_hexes_adjacent(int hex_a, int hex_b);
// The hex number of a cell of the battle's board, -1 off it.
int board_cell_hex(const BoardBattle& board, int column, int row);

// The hexes met along the line between the centres of two cells, walked in
// steps of the smaller step (pixels) and mapped to the cells around it; it
// ends early at a point no hex holds. The list then begins with the start hex
// and ends with the end hex, and never holds more than MAX_HEX_STEPPS entries
// (the caller's room), both ends included. An end off the board gives 0 hexes.
void build_hex_line(const BoardBattle& board, int* out, int* count, int x1, int y1, int x2, int y2, int step_x,
                    int step_y);
