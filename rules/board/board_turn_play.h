// The board side's turn: the start of a battle from its scenario file, the
// start of a side's turn (arrivals, the units' reset, the movable-unit list,
// what each side sees), the end of its orders (the second arrival try and
// the rest of the units that did not move), the last-turn test, and the
// change from part to part and turn to turn that the end of a side's part, a
// game message, carries out on every machine alike.
#pragma once

#include <string>

#include "data/board/board_records.h"

// With own set, 1 when no unit of the side has a movement allowance of 0 or
// more; with own 0, 1 when no unit of any other side has one. 1 also for a
// board that holds no units.
int side_eliminated(const BoardBattle& board, int side, int own);

// The side's units lose their turn flags, get their whole movement allowance
// back and have defended no time this turn.
void reset_units_for_new_turn(BoardBattle& board, int side);

// The start of the side's turn: this turn's arrivals (first try), the reset,
// every unit's attacked-from marks cleared; unless the side to move is
// eliminated, the movable-unit list, what each side sees, and the computer's
// plan where it moves the side at this machine.
void start_side_turn(BoardBattle& board, int side);

// The end of CurrentPlayer's orders: the second arrival try of this turn's
// reinforcements, then the rest of the units that did not move (their
// organisation and health, and at dusk and dawn their history value), and
// the flight and mark bits cleared. Gives the resupply choice the end of the
// part carried when a unit rested and the side's end-of-turn resupply is on,
// else SUPPLY_NONE (1044).
int finish_side_turn(BoardBattle& board, int resupply);

// Clears every unit's combats of the turn; 1 when side 1 has just ended the
// battle's last turn, else 0.
int check_last_turn(BoardBattle& board);

// The change of part: the side's orders finished, the next side (after side
// 1 the next turn and time slot, or the end of the battle), who moves at this
// machine, and the next side's start; a side with no unit to order is passed
// over. The battle ends after side 1's last part, or when the side to move
// has no unit left.
void end_side_turn(BoardBattle& board, int resupply);

// Starts a board battle from its scenario file: side 0's turn begins. False,
// with the fault naming the file, when the file is refused; nothing of the
// battle in play changes then.
bool start_playing_battle(const char* path, bool campaign, std::string* error);
