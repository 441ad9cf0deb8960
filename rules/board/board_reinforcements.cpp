// Board reinforcements: arrivals, the areas by id, the map edge and the nearest area.
#include "rules/board/board_reinforcements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/board/board_cells.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "rules/board/board_movement_area.h"
#include "rules/message_layer.h"

namespace {

// Brings a side's waiting units onto the board and looks up the areas they enter by. A unit waits
// while its allowance, arrival turn and arrival area all differ from -1;
// place_arriving_reinforcements takes those due in the given turn, finds their area by id and
// tries its entry hexes in order. A unit that gets in has its arrival fields cleared and is put in
// a map cell, so it no longer counts as waiting. find_units_that_cannot_enter runs the same entry
// test without changing the board, and find_nearest_reinf_area picks an area by distance.
bool waiting(const BoardUnit& u)
{
    return u.move_allowance != -1 && u.arrival_turn != -1 && u.arrival_area != -1;
}

// arrival_area holds an id, not a row, so it has to go through the search; callers must handle the
// null given for an id that no row carries.
const ReinforcementArea* area_of(const BoardBattle& board, const BoardUnit& u)
{
    const int row = find_reinf_area_by_id(board, u.arrival_area);
    return row < 0 ? nullptr : &board.ReinfAreas[row];
}

std::string arrival_line(const BoardUnit& u)
{
    static const char* const kArrived[4] = {"%s , an Infantry unit, has arrived.", "%s , a Cavalry unit, has arrived.",
                                            "%s , an Artillery unit, has arrived.", "%s , a Specialist, has arrived."};
    // The precision stops each read at the end of the name field, even when the text fills it and
    // no null closes it.
    char name[64];
    (void)std::snprintf(name, sizeof name, "%.*s (%.*s)", static_cast<int>(sizeof u.name), u.name,
                        static_cast<int>(sizeof u.name2), u.name2);
    // Types 0 to 3 pick their own sentence; from 4 up the plain one is used, which keeps the index
    // inside kArrived.
    char line[128];
    (void)std::snprintf(line, sizeof line, u.unit_type < 4 ? kArrived[u.unit_type] : "%s has arrived.", name);
    return line;
}

void blocked_notice(const BoardUnit& u, int result, int hexnum)
{
    char hex[16];
    (void)std::snprintf(hex, sizeof hex, "%d", hexnum);
    switch (result) {
    case ENTRY_HELD:
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE",
                               "%.*s ( %.*s) was unable to enter at hex %s\nbecause it was blocked by other units.",
                               static_cast<int>(sizeof u.name), u.name, static_cast<int>(sizeof u.name2), u.name2, hex);
        break;
    case ENTRY_ARTILLERY_ON_ARTILLERY:
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "%s",
                               "An artillery company is waiting to move out.\nThe new unit will try again later.");
        break;
    // From place_arriving_reinforcements this is reached with ENTRY_COMBAT_ON_COMBAT, the third of
    // the blocked results it passes on.
    default:
        request_message_choice(
            QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "%s",
            "The entrance road is blocked by a combat unit.\nThe new reinforcement will try again later.");
        break;
    }
}

}  // namespace

int find_reinf_area_by_id(const BoardBattle& board, int id)
{
    // Both limits are needed: the count comes from the board's data, the maximum from the array.
    // With a duplicate id the lower row wins.
    for (int row = 0; row < board.NumOfReinfAreas && row < MAX_REINF_AREAS; ++row) {
        if (board.ReinfAreas[row].id == id) {
            return row;
        }
    }
    return -1;
}

int is_map_edge_hex(const BoardBattle& board, int hexnum)
{
    int x = 0, y = 0;
    if (!board_hex_cell(hexnum, &x, &y)) {
        return 0;
    }
    // With x_hex at 40, columns 0 and 36 upward count as edge, while columns 1 to 35 depend on the
    // row.
    return x == 0 || y == 0 || x >= board.settings.x_hex - 4 || y >= board.settings.y_hex - 4 ? 1 : 0;
}

// The clamp turns a negative count into 0 and a too large one into the array's size, so loops over
// entry_hexes stay in bounds.
int reinf_area_entry_count(const ReinforcementArea& area)
{
    return std::clamp<int>(area.num_entry_hexes, 0, MAX_REINF_ENTRY_HEXES);
}

int find_nearest_reinf_area(const BoardBattle& board, int unit)
{
    if (unit < 0 || unit >= board.NumOfUnitsOnBoard) {
        return -1;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    const int first = u.player == 0 ? 0 : REINF_AREAS_PER_SIDE;
    // With five rows a side and 7 areas in all, side 1 searches rows 5 and 6; with 3 areas its
    // range is empty and the result is -1.
    const int last = std::min(first + REINF_AREAS_PER_SIDE, std::min(board.NumOfReinfAreas, MAX_REINF_AREAS));
    double shortest = 99999999.0;
    int nearest = -1;
    for (int row = first; row < last; ++row) {
        const ReinforcementArea& area = board.ReinfAreas[row];
        if (reinf_area_entry_count(area) == 0 || !is_map_edge_hex(board, area.entry_hexes[0])) {
            continue;
        }
        // A hex number is column times 100 plus row: from a unit at column 9, row 3, hex 1207
        // gives dx 3, dy 4 and a distance of 5.
        const int dx = area.entry_hexes[0] / 100 - u.arrx;
        const int dy = area.entry_hexes[0] % 100 - u.arry;
        const double d = std::sqrt(double(dx * dx + dy * dy));
        if (d < shortest) {
            shortest = d;
            nearest = row;
        }
    }
    return nearest;
}

int place_arriving_reinforcements(BoardBattle& board, int side, int turn, int first_try)
{
    std::string arrivals;
    int last_arrived = -1;
    for (int i = 0; i < board.NumOfUnitsOnBoard; ++i) {
        BoardUnit& u = board.s_unit_data[i];
        if (u.player != side || !waiting(u) || u.arrival_turn != turn) {
            continue;
        }
        const ReinforcementArea* area = area_of(board, u);
        if (area == nullptr || reinf_area_entry_count(*area) == 0) {
            continue;
        }
        // This start value lets the loop begin; the loop then leaves the result of the last hex
        // tried, and that one decides the notice when no hex lets the unit in.
        int result = ENTRY_NO_HEX;
        int tried = -1;
        for (int k = 0; k < reinf_area_entry_count(*area) && result != ENTRY_OK; ++k) {
            tried = area->entry_hexes[k];
            result = can_unit_move_into_hex(board, i, tried);
        }
        const bool shown = side_played_at_this_machine(u.player) != 0;
        if (result == ENTRY_OK) {
            const int x = tried / 100, y = tried % 100;
            // Clearing both fields ends the wait, so a second call in the same turn passes this
            // unit over.
            u.arrival_turn = -1;
            u.arrival_area = -1;
            u.arrx = x;
            u.arry = y;
            u.hexnum = tried;
            add_unit_to_map_cell(board, i, x, y);
            compute_unit_icon(board, i);
            battle_view_hooks.redraw_hex(tried);
            arrivals += arrival_line(u);
            arrivals += "\n";
            last_arrived = i;
        } else if (result == ENTRY_HELD || result == ENTRY_ARTILLERY_ON_ARTILLERY || result == ENTRY_COMBAT_ON_COMBAT) {
            // On the first try the turn stays as it is, so the second try of the same turn finds
            // the unit again. If that fails too, a unit due in turn 4 becomes due in turn 5.
            if (!first_try) {
                ++u.arrival_turn;
            }
            if (shown) {
                blocked_notice(u, result, tried);
            }
        }
    }
    // The arrivals share one box; they are all of the same side, so the last one can stand for
    // them in the test of where to show it.
    if (last_arrived >= 0 && side_played_at_this_machine(board.s_unit_data[last_arrived].player)) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Reinforcements",
                               "Fresh troops are here!\n%s", arrivals.c_str());
    }
    update_all_unit_icons(board);
    battle_view_hooks.refresh_map_window(1);
    return 1;
}

std::vector<int> find_units_that_cannot_enter(const BoardBattle& board)
{
    std::vector<int> stuck;
    for (int i = 0; i < board.NumOfUnitsOnBoard; ++i) {
        const BoardUnit& u = board.s_unit_data[i];
        if (!waiting(u)) {
            continue;
        }
        const ReinforcementArea* area = area_of(board, u);
        bool can_enter = false;
        for (int k = 0; area != nullptr && k < reinf_area_entry_count(*area) && !can_enter; ++k) {
            // A hex held by other units still counts as a way in, since such a block can lift;
            // impassable ground and a missing hex do not.
            can_enter = can_unit_move_into_hex(board, i, area->entry_hexes[k]) != ENTRY_IMPASSABLE &&
                        can_unit_move_into_hex(board, i, area->entry_hexes[k]) != ENTRY_NO_HEX;
        }
        if (!can_enter) {
            stuck.push_back(i);
        }
    }
    return stuck;
}
