// The board side's turn from its start to the change of part.
#include "rules/board/board_turn_play.h"

#include "data/battle_state.h"
#include "data/board/board_cells.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/wait_message.h"
#include "platform/sound_pump.h"
#include "platform/trace_log.h"
#include "rules/board/board_reinforcements.h"
#include "rules/board/board_saves.h"
#include "rules/board/board_sight.h"
#include "rules/board/board_unit_list.h"
#include "rules/board/board_unit_orders.h"
#include "rules/frame_lock.h"
#include "rules/message_layer.h"
#include "rules/vok/rest_and_supply.h"

namespace {

const char* const kLoadingBattle[] = {"Please Wait", "Loading and Initializing Data"};

bool on_the_map(const BoardBattle& board, const BoardUnit& u)
{
    return board_unit_in_play(u) && board_cell_hex(board, u.arrx, u.arry) >= 0;
}

// Who moves at this machine: the other machine's side, or the computer's by
// the kind of game.
void decide_who_moves()
{
    if (gNumMachines >= 2) {
        AutoPlay = side_played_at_this_machine(CurrentPlayer) ? 0 : 1;
        return;
    }
    int local_side = LocalSide;
    board_one_machine_sides(GameType, CurrentPlayer, &local_side, &AutoPlay);
}

// The battle state of the side to move, and this machine's screen with it.
void enter_part(int part_state)
{
    BattlePhase = part_state;
    const int old_state = CurrentPhase;
    CurrentPhase = part_state;
    shell_hooks.change_phase(old_state, part_state);
}

// The rest of the units that did not move: 1 for each unit counted.
int rest_unmoved_units(BoardBattle& board)
{
    tarni_log(TRACE_GENERAL, "START OF END OF TURN MODIFICATIONS FOR UNMOVED UNITS");
    int rested = 0;
    for (int i = 0; i < board.NumOfUnitsOnBoard && i < MAX_UNITS_ON_BOARD; ++i) {
        BoardUnit& u = board.s_unit_data[i];
        if (u.player != CurrentPlayer) {
            continue;
        }
        clear_unit_flag_bits(board, i, UF_CHARGE);
        if (!on_the_map(board, u) || u.move_points != u.move_allowance ||
            (u.unit_flags & (UF_FLEEING | UF_IN_FLIGHT_STEP)) != 0) {
            continue;
        }
        ++rested;
        recover_from_rest(i);
    }
    tarni_log(TRACE_GENERAL, "END OF END OF TURN MODIFICATIONS FOR UNMOVED UNITS");
    return rested;
}

// The battle is over on every machine: nobody moves any more, and the
// player here has the frame window back.
void end_board_battle(BoardBattle& board)
{
    BattlePhase = PHASE_BATTLE_RESULT;
    if (frame_disabled()) {
        enable_frame("#38       EnableWindow(TopLevelWindow, TRUE)");
    }
    AutoPlay = 0;
    CurrentUnit = CurrentHex = -1;
    board.NumMoveableUnits = 0;
    shell_hooks.update_main_window_title();
}

}  // namespace

int side_eliminated(const BoardBattle& board, int side, int own)
{
    for (int i = 0; i < board.NumOfUnitsOnBoard && i < MAX_UNITS_ON_BOARD; ++i) {
        const BoardUnit& u = board.s_unit_data[i];
        const bool counted = own ? u.player == side : u.player != side;
        if (counted && u.move_allowance >= 0) {
            return 0;
        }
    }
    return 1;
}

void reset_units_for_new_turn(BoardBattle& board, int side)
{
    for (int i = 0; i < board.NumOfUnitsOnBoard && i < MAX_UNITS_ON_BOARD; ++i) {
        BoardUnit& u = board.s_unit_data[i];
        if (u.player == side) {
            u.unit_flags &= ~UF_TURN_START_CLEAR;
            u.move_points = u.move_allowance;
            u.defences_made = 0;
        }
    }
}

void start_side_turn(BoardBattle& board, int side)
{
    (void)place_arriving_reinforcements(board, side, currentturn, 1);
    reset_units_for_new_turn(board, side);
    const int eliminated = side_eliminated(board, CurrentPlayer, 1);
    for (int i = 0; i < board.NumOfUnitsOnBoard && i < MAX_UNITS_ON_BOARD; ++i) {
        for (std::uint8_t& mark : board.s_unit_data[i].attacked_from) {
            mark = 0;
        }
    }
    if (eliminated) {
        board.NumMoveableUnits = 0;
        CurrentUnit = CurrentHex = -1;
        return;
    }
    build_moveable_unit_list(board, side);
    update_enemies_seen_by_side(board, 0, 0, 0);
    update_enemies_seen_by_side(board, 1, 0, 0);
    if (is_ai_game_type() && AutoPlay && gNumMachines < 2) {
        ai_hooks.setup_ai_turn();
    }
}

int finish_side_turn(BoardBattle& board, int resupply)
{
    (void)place_arriving_reinforcements(board, CurrentPlayer, currentturn, 0);
    int rested = rest_unmoved_units(board);
    if (!shell_hooks.end_of_turn_resupply(CurrentPlayer)) {
        rested = 0;
    }
    for (int i = 0; i < board.NumOfUnitsOnBoard && i < MAX_UNITS_ON_BOARD; ++i) {
        if (board.s_unit_data[i].player == CurrentPlayer) {
            clear_unit_flag_bits(board, i, UF_ORDERS_END_CLEAR);
        }
    }
    // The choice was made before the end of the part was sent, so that the
    // same choice is carried out on every machine.
    return rested > 0 ? resupply : SUPPLY_NONE;
}

int check_last_turn(BoardBattle& board)
{
    for (int i = 0; i < board.NumOfUnitsOnBoard && i < MAX_UNITS_ON_BOARD; ++i) {
        board.s_unit_data[i].combat_counter = 0;
    }
    // A turn past the last one (a damaged or edited file) ends the battle too,
    // so that a battle whose sides cannot move still comes to its end.
    return CurrentPlayer == 1 && currentturn >= board.settings.last_turn ? 1 : 0;
}

void end_side_turn(BoardBattle& board, int resupply)
{
    // Each pass moves on by one part; a side with no unit to order is passed
    // over, and the last turn ends the battle, so the passes come to an end.
    for (int finish = resupply;; finish = -1) {
        service_sound();
        (void)finish_side_turn(board, finish);
        EnemyHex = CurrentHex = EnemyUnit = CurrentUnit = -1;

        bool ended = false;
        if (CurrentPlayer == 0) {
            CurrentPlayer = 1;
        } else if (check_last_turn(board)) {
            ended = true;
        } else {
            ++currentturn;
            CurrentPlayer = 0;
            currenttime = (currenttime + 1) % NUM_TURN_TIME_SLOTS;
        }
        if (!ended && side_eliminated(board, CurrentPlayer, 1)) {
            board.settings.last_turn = static_cast<std::int16_t>(currentturn);
            ended = true;
        }
        if (ended) {
            end_board_battle(board);
            return;
        }

        const bool keep_locked = lock_input_for_who_moves(decide_who_moves);
        // The screen is rebuilt with the frame window enabled.
        const bool enabled_for_rebuild = frame_disabled();
        if (enabled_for_rebuild) {
            shell_hooks.enable_top_level_window(true);
        }
        enter_part(CurrentPlayer == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART);
        if (enabled_for_rebuild) {
            shell_hooks.enable_top_level_window(false);
        }
        battle_view_hooks.refresh_map_window(1);
        start_side_turn(board, CurrentPlayer);
        service_sound();
        battle_view_hooks.repaint_unit_panels();
        shell_hooks.update_main_window_title();
        if (keep_locked && frame_enabled()) {
            shell_hooks.enable_top_level_window(false);
        }
        if (CurrentUnit >= 0) {
            return;
        }
        if (side_played_at_this_machine(CurrentPlayer)) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "ILLEGAL ACTION",
                                   "Sir, there are no more troops to\nissue orders to! We must sit\n tight until our "
                                   "reinforcements arrive.");
        }
    }
}

bool start_playing_battle(const char* path, bool campaign, std::string* error)
{
    nowait_message(0, 2, kLoadingBattle);
    const bool loaded = load_board_game_file(path, false, campaign, error);
    if (loaded) {
        battle_view_hooks.load_all_screen_sprites();
        CurrentPlayer = 0;
        enter_part(PHASE_FIRST_PART);
    }
    close_nowait_message();
    if (!loaded) {
        return false;
    }
    decide_who_moves();
    start_side_turn(gBoardBattle, 0);
    return true;
}
