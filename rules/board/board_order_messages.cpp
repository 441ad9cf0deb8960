// The board engine's unit orders as game messages, their test between
// machines, and the game-control request's save and load of a board battle.
#include "rules/board/board_order_messages.h"

#include "data/battle_state.h"
#include "data/board/board_cells.h"
#include "data/board/board_geometry.h"
#include "data/game_state.h"
#include "data/question_box.h"
#include "data/saved_game_names.h"
#include "platform/trace_log.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_moves.h"
#include "rules/board/board_saves.h"
#include "rules/board/board_sight.h"
#include "rules/board/board_turn_play.h"
#include "rules/board/board_unit_orders.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/order_checks.h"
#include "rules/vok/turn_changeover.h"

namespace {

// The unit stands in its cell's stack on the board and is not eliminated.
bool unit_on_board(const BoardBattle& board, int unit)
{
    if (unit < 0 || unit >= board.NumOfUnitsOnBoard) {
        return false;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    return u.move_allowance >= 0 && board_cell_hex(board, u.arrx, u.arry) >= 0 &&
           find_unit_in_map_cell(board, unit, u.arrx, u.arry) >= 0;
}

// The order's unit becomes the selected one on every machine; false (and the
// order dropped) for a unit that is not on the board.
bool select_order_unit(char letter, int unit)
{
    BoardBattle& board = gBoardBattle;
    if (!unit_on_board(board, unit)) {
        tarni_log(TRACE_WARNING, "Board order '%c' of unit %d dropped: the unit is not on the board", letter, unit);
        return false;
    }
    CurrentUnit = unit;
    CurrentHex = board.s_unit_data[unit].arrx * 100 + board.s_unit_data[unit].arry;
    return true;
}

// The tests every board unit order shares.
bool unit_may_act(const BoardBattle& board, int unit, int sender_side, const OrderRefusal& no)
{
    if (!part_in_play_or(no)) {
        return false;
    }
    if (unit < 0 || unit >= board.NumOfUnitsOnBoard) {
        return no("unit %d is not in the battle", unit);
    }
    const BoardUnit& u = board.s_unit_data[unit];
    if (!side_to_move_or(unit, u.player, sender_side, no)) {
        return false;
    }
    if (u.move_allowance < 0) {
        return no("unit %d is eliminated", unit);
    }
    if (!unit_on_board(board, unit)) {
        return no("unit %d is not on the board", unit);
    }
    return true;
}

bool move_allowed(BoardBattle& board, const MovePayload& p, int sender_side, const OrderRefusal& no)
{
    if (!unit_may_act(board, p.unit, sender_side, no)) {
        return false;
    }
    const BoardUnit& u = board.s_unit_data[p.unit];
    if (!board_hex_on_map(p.hex) || p.hex == u.arrx * 100 + u.arry) {
        return no("hex %d is no hex to move unit %d to", p.hex, p.unit);
    }
    if (u.unit_flags & UF_FLEEING) {
        return no("unit %d must be rallied first", p.unit);
    }
    const bool retreat = p.approach >= MOVE_RETREAT_TO_CORPS;
    // A unit too worn to move otherwise may still go to the rear.
    if (!retreat && !f_ok_to_move_morale(p.unit, 0, p.hex)) {
        return no("unit %d is too worn to move but to the rear", p.unit);
    }
    const int side = get_side_in_hex(board, p.hex, -1, -1);
    if (side >= 0 && side != u.player) {
        const WorldMapCell& target = board.world_map[p.hex / 100][p.hex % 100];
        const int first = target.unit_num[0];
        if (p.approach != MOVE_APPROACH || first < 0 || first >= board.NumOfUnitsOnBoard ||
            (board.s_unit_data[first].seen & SEEN_BY_ENEMY) == 0) {
            return no("hex %d holds no enemy that unit %d approaches", p.hex, p.unit);
        }
    } else {
        if (p.approach == MOVE_APPROACH) {
            return no("hex %d holds no enemy that unit %d approaches", p.hex, p.unit);
        }
        if (can_unit_move_into_hex(board, p.unit, p.hex) != ENTRY_OK) {
            return no("unit %d may not stand in hex %d", p.unit, p.hex);
        }
    }
    int path[BOARD_MOVE_PATH_LEN];
    int count = 0;
    get_move_path(board, p.unit, p.hex, &count, path);
    if (count < 2) {
        return no("hex %d is beyond the reach of unit %d (%d points)", p.hex, p.unit, u.move_points);
    }
    return true;
}

// The first refusal of a unit order, as the reason of the test.
bool no_refusal(const BoardOrderRefusal& refusal, int unit, const char* order, const OrderRefusal& no)
{
    if (refusal.text == nullptr) {
        return true;
    }
    return no("unit %d cannot %s now: %s", unit, order, refusal.text);
}

}  // namespace

void handle_board_move_message(const MovePayload& p)
{
    if (!board_hex_on_map(p.hex) || !select_order_unit('M', p.unit)) {
        return;
    }
    // A move toward an enemy ends next to it; a retreat's sighting never stops it.
    const int attacking = p.approach == MOVE_APPROACH ? 1 : 0;
    const int retreat = p.approach >= MOVE_RETREAT_TO_CORPS ? 1 : 0;
    int moved = 0;
    (void)board_move_unit(gBoardBattle, p.unit, p.hex, attacking, 0, retreat, &moved);
}

void handle_board_formation_message(const FormationPayload& p)
{
    if (select_order_unit('F', p.unit)) {
        (void)change_formation(gBoardBattle, p.unit, 1, 0);
    }
}

void handle_board_dig_in_message(const DigInPayload& p)
{
    // The board's engineers do no works of their own.
    if (p.engineer != 0) {
        tarni_log(TRACE_WARNING, "Board order 'D' of unit %d dropped: no engineers' work on the board", p.unit);
        return;
    }
    if (select_order_unit('D', p.unit)) {
        (void)dig_in_or_rest_unit(gBoardBattle, p.unit, BOARD_DIG_IN, p.amount);
    }
}

void handle_board_rest_message(const RestPayload& p)
{
    if (select_order_unit('R', p.unit)) {
        (void)dig_in_or_rest_unit(gBoardBattle, p.unit, BOARD_REST, p.amount);
    }
}

void handle_board_end_turn_message(const EndTurnPayload& p)
{
    carry_out_end_of_part(p, [] { end_side_turn(gBoardBattle, gEndTurnResupplyAmount); });
}

bool board_order_allowed(const GameMessage& m, int sender_side, char* why, std::size_t why_size)
{
    const OrderRefusal no(why, why_size);
    BoardBattle& board = gBoardBattle;
    switch (m.type()) {
    case 'M':
        return move_allowed(board, decode_payload<MovePayload>(m), sender_side, no);
    case 'F': {
        const int unit = decode_payload<FormationPayload>(m).unit;
        if (!unit_may_act(board, unit, sender_side, no)) {
            return false;
        }
        const BoardOrderRefusal refusal = formation_change_refusal(board, unit);
        if (refusal.done) {
            return no("unit %d has only one formation", unit);
        }
        return no_refusal(refusal, unit, "change formation", no);
    }
    case 'D': {
        const auto p = decode_payload<DigInPayload>(m);
        if (!unit_may_act(board, p.unit, sender_side, no)) {
            return false;
        }
        if (p.engineer != 0) {
            return no("unit %d has no engineers' work on the board", p.unit);
        }
        return no_refusal(dig_in_or_rest_refusal(board, p.unit, BOARD_DIG_IN), p.unit, "dig in", no);
    }
    case 'R': {
        const int unit = decode_payload<RestPayload>(m).unit;
        if (!unit_may_act(board, unit, sender_side, no)) {
            return false;
        }
        return no_refusal(dig_in_or_rest_refusal(board, unit, BOARD_REST), unit, "rest", no);
    }
    case 'T':
        return end_of_part_sender_or(m, sender_side, no);
    case 'G':
    case 'K':
        return true;
    default:
        return no("the board battle carries no order '%c'", m.type());
    }
}

int board_unit_count()
{
    return gBoardBattle.NumOfUnitsOnBoard;
}

bool board_hex_on_map(int hexnum)
{
    return hexnum >= 0 && board_cell_hex(gBoardBattle, hexnum / 100, hexnum % 100) == hexnum;
}

namespace {

// The saved game's path in the saved games' folder, once its name passed the
// check of every save (no file of another kind overwritten).
bool saved_game_path(const char* name, std::string* path, std::string* error)
{
    if (!check_saved_game_name(name, saved_game_folder(gNumMachines), error)) {
        return false;
    }
    *path = saved_game_host_path(name, saved_game_folder(gNumMachines));
    if (path->empty()) {
        if (error) {
            *error = std::string("The saved games' folder has no place for \"") + name + "\"";
        }
        return false;
    }
    return true;
}

// Saves or loads the game file of the name; the player hears of a fault, as
// of the vok engine's.
bool act_on_named_file(const char* name, std::string* error, bool (*act)(const char* path, std::string* error))
{
    std::string path;
    std::string fault;
    const bool done = saved_game_path(name, &path, &fault) && act(path.c_str(), &fault);
    if (!done) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", fault.c_str());
    }
    if (error) {
        *error = fault;
    }
    return done;
}

}  // namespace

bool save_board_game_by_name(const char* name, std::string* error)
{
    return act_on_named_file(name, error, save_board_game);
}

bool load_board_game_by_name(const char* name, std::string* error)
{
    return act_on_named_file(name, error, load_board_saved_game);
}
