// A board unit's move along its path: the cost of each step, the stops (no
// points, an impassable step, a sighting with fog of war on), the spotting
// after each step and the fatigue of the steps taken.
// A move at night lowers the unit's history value.
//
// The board is the battle in play (gBoardBattle): the fatigue and history
// come from the board formulas, which read it. The attack at the end of a
// move comes with the combat driver: a move with attacking_an_enemy stops
// next to the enemy.
#pragma once

#include "data/board/board_records.h"

// The message of a move that finds no way.
inline constexpr int MOVE_NO_PATH_MESSAGE = 114;

// 1 when the move ran to its end, 0 when it stopped or was refused; *moved
// becomes 1 once the unit starts moving.
int board_move_unit(BoardBattle& board, int unit, int hexnum, int attacking_an_enemy, int fleeing_unit,
                    int retreat_move, int* moved);
