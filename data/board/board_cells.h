// Queries and small updates on the board's units and cells: a unit's strength,
// size class, icon and movement class, the side standing in a cell, the
// reinforcement area of an entry hex, the marks of every cell, the set-up of
// the cells, and the two-unit stacks with the placement of a unit on the board.
//
// Each takes the battle it works on (the one in play, or a load's staging
// copy). A unit index or a cell outside the battle is answered, never asserted:
// strength 0, side -1, no position; nothing a file holds reaches a fault here.
#pragma once

#include "data/board/board_records.h"

// men x health / 100, at least 1 when the unit has men; 0 for no unit.
int get_board_unit_strength(const BoardBattle& board, int unit);
// 0, 1 or 2 by the strength and the unit's type.
int get_unit_size_class(const BoardBattle& board, int unit);
// The icon index, storing the size class: 27 x group (0 alone in its cell,
// else 1 for CurrentUnit and 2 for another) + 6 x unit type + (for type 3: 0;
// else size class + 3 x formation); a unit whose flag bit 0 is set gets
// 27 x group + unit type + 19.
int compute_unit_icon(BoardBattle& board, int unit);
void update_all_unit_icons(BoardBattle& board);
// icon / 27, anything above 2 as 2.
int get_unit_icon_group(const BoardBattle& board, int unit);
// unit type + 4 x formation, remembered as the class the next movement cost
// lookup uses (board_cost_class).
int get_movement_class(const BoardBattle& board, int unit);
extern int board_cost_class;

// The side of the first unit in a cell, given by hex number (column and row
// -1) or by column and row (hex number -1); -1 for an empty cell, a cell off
// the board or a mixed form.
int get_side_in_hex(const BoardBattle& board, int hexnum, int column, int row);
// The first shown area whose entry list holds the hex, or -1.
int find_reinf_area_of_hex(const BoardBattle& board, int hexnum);
// An area serves its side when it has an entry hex and its first one lies on a map edge.
bool reinf_area_serves(const BoardBattle& board, int area);
// Writes the mark into every cell of the board in play (x_hex by y_hex).
void set_world_map_marks(BoardBattle& board, int mark);

// Sets up the cells: every hex number, and for the cells of the board
// (x_hex by y_hex) the screen place, the state and mark cleared, the stack empty.
void init_world_map(BoardBattle& board);

// The stack of a cell (the cell is the caller's to check): the unit goes into
// the next free slot, an artillery unit into slot 0 (the one there moves up);
// false when the cell is full.
bool add_unit_to_map_cell(BoardBattle& board, int unit, int column, int row);
// The unit's slot in the cell, or -1.
int find_unit_in_map_cell(const BoardBattle& board, int unit, int column, int row);
// Takes the slot out, moving slot 1 down; with lower_indexes a moved index
// above -1 is lowered by one (the unit list lost a row).
void remove_unit_from_map_cell(BoardBattle& board, int position, int column, int row, bool lower_indexes);

enum class PlaceResult { Placed, ListedOnly, BoardFull, CellFull, OffBoard };
// Appends the unit at row NumOfUnitsOnBoard and stacks it in its cell: a
// unit on the board (arrx, arry in the board) is stacked unless it waits as a
// reinforcement on an entry hex; -1, -1 is listed without a cell. Refused, and
// nothing added, once MAX_PLACED_UNITS stand, on a full cell, or for a cell
// outside the board. The unit may already be that row (read into it).
PlaceResult place_unit_on_board(BoardBattle& board, const BoardUnit& unit);
