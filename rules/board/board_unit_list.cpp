// The board's movable-unit list, the unit flags and a move's step.
#include "rules/board/board_unit_list.h"

#include <algorithm>

#include "data/board/board_cells.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_reinforcements.h"

namespace {

// The screen states in which a finished unit is the one flagged done.
bool done_states()
{
    // Which flag bits count against a unit depends on this answer: the two tests built on passes()
    // each switch masks between these two states and every other one.
    return CurrentPhase == 928 || CurrentPhase == 929;
}

// Tests the unit count and the table's capacity, so neither -1 for no unit nor a count above
// MAX_UNITS_ON_BOARD leads to a read outside s_unit_data.
bool in_table(const BoardBattle& board, int unit)
{
    return unit >= 0 && unit < board.NumOfUnitsOnBoard && unit < MAX_UNITS_ON_BOARD;
}

// The test shared by selection and movement, which differ only in the mask of flag bits that rule
// a unit out. Both arrival fields must be -1, and a unit with no points left fails whatever its
// flags say.
bool passes(const BoardBattle& board, int unit, int side, int mask)
{
    if (!in_table(board, unit)) {
        return false;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    return u.player == side && u.arrival_turn == -1 && u.arrival_area == -1 && u.move_allowance != -1 &&
           u.move_points > 0 && (u.unit_flags & mask) == 0;
}

}  // namespace

bool is_this_unit_selectable(const BoardBattle& board, int unit, int side)
{
    return passes(board, unit, side, done_states() ? UF_DONE : UF_DONE_OFF_SCREEN);
}

// The two masks share 0x2080 and differ in one bit: 0x20 counts in the two done states, 0x04 in
// the others.
bool is_this_unit_movable(const BoardBattle& board, int unit, int side)
{
    return passes(board, unit, side, done_states() ? 0x20a0 : 0x2084);
}

void build_moveable_unit_list(BoardBattle& board, int side)
{
    board.NumMoveableUnits = 0;
    // No bound on i against the table size is needed here, since the selectable test answers false
    // for an index past it.
    for (int i = 0; i < board.NumOfUnitsOnBoard && board.NumMoveableUnits < MAX_UNITS_ON_BOARD; ++i) {
        if (is_this_unit_selectable(board, i, side)) {
            const BoardUnit& u = board.s_unit_data[i];
            // The hex number is column times 100 plus row, so column 12, row 7 gives 1207. The
            // entry holds copies of hex and flags, which later changes to the unit must carry
            // over.
            board.MoveableUnits[board.NumMoveableUnits++] = {u.arrx * 100 + u.arry, i, u.unit_flags};
        }
    }
    // Must follow the filling, because the search gives -1 at once while the list is empty. The
    // list can hold units and CurrentUnit still be -1, when those listed may be selected but not
    // moved; end_side_turn then passes the side over.
    CurrentUnit = get_first_moveable_unit(board, side);
    CurrentHex = CurrentUnit < 0 ? -1 : board.s_unit_data[CurrentUnit].arrx * 100 + board.s_unit_data[CurrentUnit].arry;
    battle_view_hooks.repaint_unit_panels();
    if (CurrentUnit >= 0) {
        calculate_movement_area(board, CurrentUnit, 0);
    }
}

// The list only tells whether there is anything to look for; the search itself runs over the unit
// table in index order and tests each unit's present state.
int get_first_moveable_unit(const BoardBattle& board, int side)
{
    if (board.NumMoveableUnits <= 0) {
        return -1;
    }
    for (int i = 0; i < board.NumOfUnitsOnBoard; ++i) {
        if (is_this_unit_movable(board, i, side)) {
            return i;
        }
    }
    return -1;
}

// Never gives the selected unit itself. With 8 units and CurrentUnit 5 it tries 6, 7, then 0 to 4,
// and answers -1 when no other unit can move.
int get_next_moveable_unit(const BoardBattle& board, int side, int wrap)
{
    if (board.NumMoveableUnits <= 0 || CurrentUnit < 0) {
        return -1;
    }
    for (int i = CurrentUnit + 1; i < board.NumOfUnitsOnBoard; ++i) {
        if (is_this_unit_movable(board, i, side)) {
            return i;
        }
    }
    // Past the last: from the first (with wrap), or the first before the selected one.
    (void)wrap;
    for (int i = 0; i < CurrentUnit && i < board.NumOfUnitsOnBoard; ++i) {
        if (is_this_unit_movable(board, i, side)) {
            return i;
        }
    }
    return -1;
}

// With 6 units and CurrentUnit 2 it tries 1, 0, then 5, 4, 3. The last resort is the first movable
// unit, which can be the selected one, unlike in get_next_moveable_unit. With CurrentUnit -1 the
// second loop covers the whole table from its end.
int get_previous_moveable_unit(const BoardBattle& board, int side)
{
    const int last = board.NumOfUnitsOnBoard - 1;
    for (int i = CurrentUnit - 1; i >= 0; --i) {
        if (is_this_unit_movable(board, i, side)) {
            return i;
        }
    }
    for (int i = last; i > CurrentUnit && i >= 0; --i) {
        if (is_this_unit_movable(board, i, side)) {
            return i;
        }
    }
    return get_first_moveable_unit(board, side);
}

// The position holds only until the next removal, which shifts the later entries down.
int find_unit_in_moveable_list(const BoardBattle& board, int unit)
{
    for (int i = 0; i < board.NumMoveableUnits && i < MAX_UNITS_ON_BOARD; ++i) {
        if (board.MoveableUnits[i].unit == unit) {
            return i;
        }
    }
    return -1;
}

void remove_unit_from_moveable_list(BoardBattle& board, int unit)
{
    const int pos = find_unit_in_moveable_list(board, unit);
    if (pos < 0 || !in_table(board, unit) || board.s_unit_data[unit].player != CurrentPlayer) {
        return;
    }
    // Closing the gap keeps the entries in their order: with units 3, 5, 8 listed, removing 5
    // moves 8 to position 1 and leaves a count of 2. For the last entry the copied range is empty.
    std::copy(board.MoveableUnits + pos + 1, board.MoveableUnits + board.NumMoveableUnits, board.MoveableUnits + pos);
    --board.NumMoveableUnits;
}

// Takes the bits before the unit, while clear_unit_flag_bits takes the unit first; all are int, so
// a swapped call still compiles. Setting a done flag does not take the unit off the list, which
// needs remove_unit_from_moveable_list.
void set_unit_flag_bits(BoardBattle& board, int bits, int unit)
{
    if (!in_table(board, unit)) {
        return;
    }
    board.s_unit_data[unit].unit_flags |= bits;
    const int pos = find_unit_in_moveable_list(board, unit);
    if (pos >= 0) {
        board.MoveableUnits[pos].flags |= bits;
    }
}

void clear_unit_flag_bits(BoardBattle& board, int unit, int bits)
{
    if (!in_table(board, unit)) {
        return;
    }
    board.s_unit_data[unit].unit_flags &= ~bits;
    // The list entry keeps the same flag word, as a save writes both.
    const int pos = find_unit_in_moveable_list(board, unit);
    if (pos >= 0) {
        board.MoveableUnits[pos].flags &= ~bits;
    }
}

bool move_unit_to_hex(BoardBattle& board, int fleeing, int unit, int from_hex, int to_hex)
{
    int tx = 0, ty = 0;
    // Every refusal comes before the first write, which is what lets a false result mean that
    // nothing changed.
    if (!in_table(board, unit) || !board_hex_cell(to_hex, &tx, &ty) || tx >= board.settings.x_hex ||
        ty >= board.settings.y_hex) {
        return false;
    }
    BoardUnit& u = board.s_unit_data[unit];
    // The old cell is read from the unit itself before arrx and arry are overwritten, as the
    // removal from the old stack below needs it.
    const int fx = u.arrx, fy = u.arry;
    (void)from_hex;
    // A full cell still accepts a unit that already stands in it, since that unit is taken out
    // before it is added again.
    if (board.world_map[tx][ty].num_units_stacked >= MAX_STACKED && find_unit_in_map_cell(board, unit, tx, ty) < 0) {
        return false;
    }
    if (!fleeing) {
        const int pos = find_unit_in_moveable_list(board, unit);
        if (pos >= 0) {
            board.MoveableUnits[pos].hexnum = to_hex;
        }
    }
    u.arrx = tx;
    u.arry = ty;
    u.hexnum = to_hex;
    CurrentHex = to_hex;
    // A unit with no valid old cell, such as one with negative coordinates, has no stack to leave
    // and is only added to the new one.
    if (fx >= 0 && fy >= 0 && fx < MAX_X_SIZE && fy < MAX_Y_SIZE) {
        const int slot = find_unit_in_map_cell(board, unit, fx, fy);
        if (slot >= 0) {
            remove_unit_from_map_cell(board, slot, fx, fy, false);
        }
    }
    add_unit_to_map_cell(board, unit, tx, ty);
    return true;
}

int is_unit_in_reinf_area(const BoardBattle& board, int unit, int side)
{
    if (!in_table(board, unit)) {
        return 0;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    const int hex = u.arrx * 100 + u.arry;
    // Side 0 owns the first REINF_AREAS_PER_SIDE rows and the other side the block after them.
    // When the board holds fewer areas than the block's start, the loop does not run and the
    // answer is 0.
    const int first = side == 0 ? 0 : REINF_AREAS_PER_SIDE;
    const int last = std::min(first + REINF_AREAS_PER_SIDE, std::min(board.NumOfReinfAreas, MAX_REINF_AREAS));
    for (int row = first; row < last; ++row) {
        const ReinforcementArea& area = board.ReinfAreas[row];
        const int n = reinf_area_entry_count(area);
        // The empty test comes first so that entry_hexes[0] is read only when it is filled. That
        // first hex alone decides whether the whole area counts as one at the map edge.
        if (n == 0 || !is_map_edge_hex(board, area.entry_hexes[0])) {
            continue;
        }
        if (std::find(area.entry_hexes, area.entry_hexes + n, hex) != area.entry_hexes + n) {
            return 1;
        }
    }
    return 0;
}
