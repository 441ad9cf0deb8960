// A board unit's flight toward the rear.
#include "rules/board/board_flight.h"

#include <cstring>

#include "data/board/board_geometry.h"
#include "data/game_state.h"
#include "data/question_box.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_moves.h"
#include "rules/board/board_reinforcements.h"
#include "rules/board/board_retreat.h"
#include "rules/combat_notice.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"

namespace {

// Carries out one flight move for a board unit. move_fleeing_unit lends the selection to the
// fleeing unit, and flee then either takes it off the battle from an entry hex or looks for a hex
// to run to. The map marks link the steps: calculate_movement_area sets them, and a mark of 0
// counts as within reach, here and in find_flee_destination_hex. That search therefore needs
// freshly computed marks, and flee puts the old ones back once the move is done.
bool reachable(int x, int y)
{
    return gBoardBattle.world_map[x][y].mark == 0;
}

// Any answer other than ENTRY_OK counts as a refusal, whatever its reason.
bool may_enter(int unit, int hex)
{
    return can_unit_move_into_hex(gBoardBattle, unit, hex) == ENTRY_OK;
}

// The entry hexes of the unit's flight area, or none.
const ReinforcementArea* flight_area(const BoardUnit& u)
{
    if (u.flight_area < 0 || u.flight_area >= gBoardBattle.NumOfReinfAreas) {
        return nullptr;
    }
    return &gBoardBattle.ReinfAreas[u.flight_area];
}

// A null area gives false, so a unit without a flight area goes on to the search instead of
// leaving the battle.
bool on_entry_hex(const BoardUnit& u, const ReinforcementArea* a)
{
    for (int i = 0; a != nullptr && i < reinf_area_entry_count(*a); ++i) {
        if (a->entry_hexes[i] == u.hexnum) {
            return true;
        }
    }
    return false;
}

// Every neighbouring hex holds a unit of the unit's enemy.
bool surrounded(const BoardUnit& u)
{
    for (int d = 1; d <= 6; ++d) {
        int x = 0, y = 0;
        // A neighbour off the map counts as a gap, so a unit at the map's edge is not surrounded.
        if (!board_neighbour(u.arrx, u.arry, d, &x, &y) || board_cell_hex(gBoardBattle, x, y) < 0) {
            return false;
        }
        const WorldMapCell& c = gBoardBattle.world_map[x][y];
        // The first unit stands for the whole stack; an empty hex gives -1, which fails the unit
        // test below and counts as a gap.
        const int first = c.num_units_stacked > 0 ? c.unit_num[0] : -1;
        if (!is_board_formula_unit(first) || board_unit(first).player == u.player) {
            return false;
        }
    }
    return true;
}

// A notice for the unit's own side, where that side is played: against the
// computer, only for the player's own side.
void owner_notice(const BoardUnit& u, const char* caption, const char* text)
{
    if (g_combat_in_progress || !side_played_at_this_machine(u.player) ||
        (is_ai_game_type() && u.player != LocalSide)) {
        return;
    }
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, caption, "%s", text);
}

// A copy of all map marks, taken on construction. There is no destructor to put them back, so each
// way out of flee after the movement area is computed has to call restore itself.
struct SavedMarks {
    std::uint8_t mark[MAX_X_SIZE][MAX_Y_SIZE];
    SavedMarks()
    {
        for (int x = 0; x < MAX_X_SIZE; ++x) {
            for (int y = 0; y < MAX_Y_SIZE; ++y) {
                mark[x][y] = gBoardBattle.world_map[x][y].mark;
            }
        }
    }
    void restore() const
    {
        for (int x = 0; x < MAX_X_SIZE; ++x) {
            for (int y = 0; y < MAX_Y_SIZE; ++y) {
                gBoardBattle.world_map[x][y].mark = mark[x][y];
            }
        }
    }
};

int flee(int unit)
{
    BoardUnit& u = board_unit(unit);
    // The area is chosen once and kept in the unit, so later flights head for the same one.
    if (u.flight_area == -1) {
        u.flight_area = find_nearest_reinf_area(gBoardBattle, unit);
    }
    const ReinforcementArea* area = flight_area(u);
    if (on_entry_hex(u, area)) {
        if (!g_combat_in_progress) {
            combat_notice(ASK_SIDE_TO_MOVE, "NOTICE",
                          "A brigade done run back to their farms, General.\nWe'll not see them again for this "
                          "battle.");
        }
        // The second argument is 1 when the unit belongs to the side that is not moving.
        kill_unit(unit, u.player != CurrentPlayer ? 1 : 0);
        return FLEE_LEFT_BATTLE;
    }

    const SavedMarks marks;
    // This overwrites the marks, so the copy above has to be taken first.
    calculate_movement_area(gBoardBattle, unit, 1);
    int destination = -1;
    int goal = -1;
    int last_tried = -1;
    for (int i = 0; area != nullptr && i < reinf_area_entry_count(*area); ++i) {
        const int hex = area->entry_hexes[i];
        int x = 0, y = 0;
        if (!board_hex_cell(hex, &x, &y) || board_cell_hex(gBoardBattle, x, y) < 0) {
            continue;
        }
        // Remembered even if the unit may not enter it, as a last direction to run in.
        last_tried = hex;
        if (!may_enter(unit, hex)) {
            continue;
        }
        // The first reachable hex in the area's own order wins, not the nearest.
        if (reachable(x, y)) {
            destination = hex;
            break;
        }
        // Keeps the first hex that could be entered but lies out of reach this move.
        if (goal < 0) {
            goal = hex;
        }
    }
    const bool boxed_in = surrounded(u);
    // Encirclement overrides any hex found above, and also blocks the search along the line.
    if (boxed_in) {
        destination = goal = -1;
    }
    if (destination < 0) {
        goal = goal >= 0 ? goal : last_tried;
        if (goal >= 0 && !boxed_in) {
            // Reads the marks computed above, so they must not be restored before this call.
            destination = find_flee_destination_hex(unit, u.hexnum, goal);
        }
    }
    if (destination < 0) {
        owner_notice(u, "NOTICE",
                     "They're so panicked they can't even find the \nway home.  I'm sure they will try again later.");
        marks.restore();
        return FLEE_CANNOT_MOVE;
    }
    int moved = 0;
    board_move_unit(gBoardBattle, unit, destination, 0, 1, 0, &moved);
    marks.restore();
    // u refers to the live unit, so this tests the hex it stands on after the move, not the one it
    // was sent to.
    if (on_entry_hex(u, area)) {
        owner_notice(u, "WARNING",
                     "General, the brigade has fled to the supply train.\nIf we do not get control of them quick, "
                     "they'll\nrun all the way back to their farms.");
        return FLEE_REACHED_REAR;
    }
    return FLEE_MOVED;
}

}  // namespace

int move_fleeing_unit(int unit)
{
    // A move allowance of -1 marks a unit that is no longer in play; the selection code below
    // reads it the same way.
    if (!is_board_formula_unit(unit) || board_unit(unit).move_allowance == -1) {
        return FLEE_CANNOT_MOVE;
    }
    const int selected = CurrentUnit;
    const int selected_hex = CurrentHex;
    CurrentUnit = unit;
    const int result = flee(unit);
    if (selected == unit) {
        // The selected unit fled: the selection follows it, or ends with it.
        const bool alive = board_unit(unit).move_allowance != -1;
        CurrentUnit = alive ? unit : -1;
        CurrentHex = alive ? board_unit(unit).hexnum : -1;
    } else {
        CurrentUnit = selected;
        CurrentHex = selected_hex;
    }
    return result;
}

int find_flee_destination_hex(int unit, int from_hex, int toward_hex)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!is_board_formula_unit(unit) || !board_hex_cell(from_hex, &x1, &y1) || !board_hex_cell(toward_hex, &x2, &y2)) {
        return -1;
    }
    int line[MAX_HEX_STEPPS];
    int count = 0;
    build_hex_line(gBoardBattle, line, &count, x1, y1, x2, y2, 10, 10);
    // Starting at the goal's end makes the unit run as far as it can.
    for (int i = count - 1; i >= 0; --i) {
        int x = 0, y = 0;
        if (!board_hex_cell(line[i], &x, &y) || board_cell_hex(gBoardBattle, x, y) < 0 || !reachable(x, y)) {
            continue;
        }
        if (may_enter(unit, line[i])) {
            return line[i];
        }
        // For a cell at column 10, row 7 the box covers columns 7 to 12 and rows 4 to 9. Clamping
        // keeps the indexes inside the map for cells near its edge.
        int cx0 = x - 3, cy0 = y - 3, cx1 = x + 2, cy1 = y + 2;
        clamp_box_to_map(gBoardBattle, &cx0, &cy0, &cx1, &cy1);
        for (int cx = cx0; cx <= cx1; ++cx) {
            for (int cy = cy0; cy <= cy1; ++cy) {
                // Columns are scanned first, so the lowest column wins, not the nearest cell.
                // Column 7, row 4 gives hex 704.
                if (reachable(cx, cy) && may_enter(unit, cx * 100 + cy)) {
                    return cx * 100 + cy;
                }
            }
        }
    }
    return -1;
}
