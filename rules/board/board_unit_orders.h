// The board unit's own orders: the change of formation, and digging in or
// resting. Each refuses in a fixed order with its notice (shown where the
// side is played) and otherwise acts at once on the unit.
//
// The organisation and health a change of formation costs and the recovery of
// a rest are the board formulas'; until they are in, the orders call the
// stand-ins below, which change nothing. The board resupply of a resting or
// digging-in unit is still to come.
#pragma once

#include "data/board/board_records.h"

inline constexpr int BOARD_DIG_IN = UF_DUG_IN;  // 64
inline constexpr int BOARD_REST = UF_RESTING;   // 128

// 1 when done (a specialist's notice counts as done), 0 when refused.
int change_formation(BoardBattle& board, int unit, int redraw, int no_send);
int dig_in_or_rest_unit(BoardBattle& board, int unit, int code, int arg);

// Stand-ins for the board formulas' costs and recovery.
void board_formation_cost_stand_in(BoardBattle& board, int unit);
void board_rest_recovery_stand_in(BoardBattle& board, int unit, int code);
