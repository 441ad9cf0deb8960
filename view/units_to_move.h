// The units-to-move list of the side in play: its units on the map that may
// still act, grouped by division (corps at brigade scale) and within a group
// by unit class in a fixed order; the walk to the next or previous unit still
// to act (Next Unit, Previous Unit), the units marked done (Skip Unit, and
// after an action that spent a unit's points), and the end of the side's part
// once no listed unit can act.
#pragma once

#include "data/vok/vok_records.h"

struct MoveOrderRow {
    int unit;
    int org_id;  // the unit record's organisation id
    int done;    // 1 once it has acted or was skipped
};
extern MoveOrderRow move_order_list[VOK_MAX_UNITS];
extern int move_order_count;
// The first listed unit, -1 for an empty list.
extern int next_turn_unit;

// Rebuilds the list for the side.
void build_units_to_move_list(int side);
// The listed unit after (before) CurrentUnit that is not done and has moves
// left, wrapping round; CurrentUnit when no other one is; the first such unit
// when CurrentUnit is not listed; -1 when none is. CurrentUnit while the
// computer plays the side to move. Clears the range display.
int get_next_unit_to_move();
int get_previous_unit_to_move();
// The unit's row is done (nothing while the computer plays or for an unlisted unit).
void mark_unit_done_in_move_list(int unit);
// Skip Unit: CurrentUnit's row is done and the next unit is selected; when
// none is left to act, the side's part ends.
void mark_current_unit_done();
// 1 when a listed unit is not done and has moves left.
int any_listed_unit_can_act();

// Selects the next (previous) unit for side s, p the unit selected before,
// centring the view with c; with e set, and when this machine may, the side's
// part ends when none is left. true when no unit was left to select.
bool select_next_unit_to_move(int side, int previous, int centre, int end_turn);
bool select_previous_unit_to_move(int side, int previous, int centre, int end_turn);
// The Next Unit and Previous Unit menu commands.
void select_next_unit_command(int ignored);
void select_previous_unit_command(int ignored);

// After an action: automatic selection of the next unit when the player here
// moves and asked for it (the Skip Unit command's work).
void skip_unit_after_action();

// A move that spent the selected unit's points: its row is done at once (the
// move's closing step selects the next unit).
void mark_moved_unit_done();

// The end of the side's part, sent as the End Turn command sends it.
void end_side_part_here();

void reset_units_to_move();
