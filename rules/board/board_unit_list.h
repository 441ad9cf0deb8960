// The board side's movable-unit list and its selection order, the flag-bit
// operations, one step of a move's bookkeeping, and whether a unit stands at
// its side's way in.
#pragma once

#include "data/board/board_records.h"

// A unit the side may select (a click may), and one the next and previous
// keys stop at: of the side, on the map, with points left and not finished;
// the keys also skip resting units and units set done by command.
bool is_this_unit_selectable(const BoardBattle& board, int unit, int side);
bool is_this_unit_movable(const BoardBattle& board, int unit, int side);

// Empties the list and fills it with the side's selectable units in unit
// order; CurrentUnit becomes the first movable one (CurrentHex its hex, -1
// for none) and its movement area is computed.
void build_moveable_unit_list(BoardBattle& board, int side);
int get_first_moveable_unit(const BoardBattle& board, int side);
int get_next_moveable_unit(const BoardBattle& board, int side, int wrap);
int get_previous_moveable_unit(const BoardBattle& board, int side);
// The unit's list position, -1 when it has none.
int find_unit_in_moveable_list(const BoardBattle& board, int unit);
// Takes the unit out of the list when it is there and of CurrentPlayer.
void remove_unit_from_moveable_list(BoardBattle& board, int unit);
// Into or out of the unit's flag word and its list entry's copy of it.
void set_unit_flag_bits(BoardBattle& board, int bits, int unit);
void clear_unit_flag_bits(BoardBattle& board, int unit, int bits);

// One step of a move: the unit's hex, column and row (and its list entry
// unless it flees) become the new hex's, CurrentHex too, and it leaves the
// old cell's stack for the new one's. False, and nothing changed, for a hex
// off the board or a full new cell.
bool move_unit_to_hex(BoardBattle& board, int fleeing, int unit, int from_hex, int to_hex);
// 1 when the unit stands on an entry hex of one of its side's map-edge areas.
int is_unit_in_reinf_area(const BoardBattle& board, int unit, int side);
