// The board unit's own orders: the change of formation, and digging in or
// resting. Each refuses in a fixed order with its notice (shown where the
// side is played) and otherwise acts at once on the unit.
// A change of formation costs organisation and health (a battery's unlimbering
// restores them); a rest or digging in recovers them, and a rest at evening or
// dawn raises the history value.
//
// The board is the battle in play (gBoardBattle): the costs and recovery come
// from the board formulas, which read it. The board resupply of a resting or
// digging-in unit is still to come.
#pragma once

#include "data/board/board_records.h"

inline constexpr int BOARD_DIG_IN = UF_DUG_IN;  // 64
inline constexpr int BOARD_REST = UF_RESTING;   // 128

// The first of an order's refusals, in their order: the notice's id, caption
// and text, and whether the refusal sound goes with it; text null when the
// order may be carried out. A specialist's one formation is a notice after
// which the order counts as done (done set).
struct BoardOrderRefusal {
    int id = 0;
    const char* caption = nullptr;
    const char* text = nullptr;
    bool sound = false;
    bool done = false;
};
BoardOrderRefusal formation_change_refusal(const BoardBattle& board, int unit);
BoardOrderRefusal dig_in_or_rest_refusal(const BoardBattle& board, int unit, int code);

// 1 when done (a specialist's notice counts as done), 0 when refused.
int change_formation(BoardBattle& board, int unit, int redraw, int no_send);
int dig_in_or_rest_unit(BoardBattle& board, int unit, int code, int arg);
// A rest's recovery of organisation and health (by the dug-in table when the
// unit is dug in), and at evening and dawn its history value raised, held
// within -20..15: a rest ordered, and a unit that did not move at the end of
// its side's orders.
void recover_from_rest(int unit);
