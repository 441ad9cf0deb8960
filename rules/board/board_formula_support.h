// Lookups the board formulas share: a unit's leader, weapon and cell, the
// heights and terrain values of cells, the kind of the time of day, and the
// side the computer plays. A unit's leader or weapon index, or a cell, that
// the battle does not hold reads as zero values: what a file holds never
// reaches a formula box here.
#pragma once

#include "data/board/board_records.h"

// A unit index of the board in play.
bool is_board_formula_unit(int unit);

BoardUnit& board_unit(int unit);
// The unit's leader and weapon rows; a zero row for an index outside the tables.
const LeaderDbInfo& board_unit_leader(int unit);
const WeaponDbInfo& board_unit_weapon(int unit);

// The cell of a hex number, or of the unit's column and row; null off the board.
const WorldMapCell* board_hex_cell_at(int hexnum);
const WorldMapCell* board_unit_cell(int unit);
// The height of a hex, 0 off the board.
int board_hex_height(int hexnum);
// The cell's terrain value for the movement class; 0 for a cell or row the battle does not hold.
int board_terrain_value(const WorldMapCell* cell, int value, int movement_class);
// The cell's terrain modifier, null when it has none.
const BoardTerrainMod* board_cell_terrain_mod(const WorldMapCell* cell);

// Leader influence + experience + quality + morale.
int board_quality_sum(int unit);

// The kind of the current time slot (TIME_DUSK, TIME_DAY, TIME_DAWN, TIME_NIGHT).
int board_time_kind();
// Evening or dawn.
bool board_time_is_dusk_or_dawn();

// Whether the computer plays the side to move, read from the game type, which
// both machines of a game hold alike (not from who plays at this machine).
bool board_computer_moves();
