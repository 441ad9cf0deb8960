// The order executor: one order of the list per idle step, prepared, carried
// out and finished. Every action is a game message, or the map's or the
// panel's action that a player's click takes (ai/map_actions.h), so the
// rules check and carry out the computer's actions like anyone else's and
// every machine sees them as messages.
#pragma once

#include "ai/ai_records.h"

// The movement points saved for the unit of the order being carried out, -1
// when none; the computer's move message takes them once as its budget.
extern int ai_pending_move_points;
// 1 while the end-of-turn order ends the side's part.
extern int ai_ending_turn;
// Raised by every set-up: an order finished after its list was rebuilt
// leaves the new list where it starts.
extern int ai_list_builds;

// Saves the unit's movement points for a step unless some are saved already,
// as the budget of the step's move, and leaves nothing pending when it goes
// out of scope, on every path.
class SavedMovePoints {
public:
    explicit SavedMovePoints(int unit);
    ~SavedMovePoints();
    SavedMovePoints(const SavedMovePoints&) = delete;
    SavedMovePoints& operator=(const SavedMovePoints&) = delete;

private:
    int unit_;
};

// One step: 0 when the computer does not play now (the caller's test), else 1.
// While a step or a game action is already running (a handler's own message
// loop called the idle step) it only pumps the sound.
int VOK_ai_idle_step();
// 1 while a step of the computer runs.
int ai_step_running();

// The next order to carry out, null when none; when the list has run out an
// end-of-turn order is appended, which the next step takes.
AiOrder* VOK_get_next_ai_order();
void VOK_execute_ai_order(AiOrder& order);
void VOK_carry_out_ai_order(AiOrder& order);
void VOK_dispatch_ai_order(AiOrder& order);
void VOK_finish_ai_order(AiOrder& order);

// The unit belongs to the side, is on the map and its points pay for something.
int unit_can_act(int side, int unit);
// Makes the order's unit the selected one; the hex, or -1 when it cannot act.
int select_order_unit(int hex, const AiOrder& order, int unit, int dest);
// A neighbour of "from" toward "to" where the unit may stand, -1 when none.
int step_toward_hex(int unit, int from, int to);
// 1 when the unit should change formation (after_move: once it has moved).
int ai_formation_wish(int unit, int after_move);
// 1 when an attack on the hex (which holds units) should be a charge.
int charge_wanted(int unit, int hex);

// Dispatches a copy of the order as another kind to another hex (traced).
void dispatch_ai_order_as(const AiOrder& order, int kind, int dest);

void reset_order_executor();
