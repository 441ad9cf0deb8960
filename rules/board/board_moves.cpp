// A board unit's move along its path, step by step.
#include "rules/board/board_moves.h"

#include "data/battle_state.h"
#include "data/board/board_cells.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/wait_message.h"
#include "platform/trace_log.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_sight.h"
#include "rules/board/board_unit_list.h"
#include "rules/message_layer.h"

namespace {

// Carries a unit along the path from get_move_path, one hex at a time, and settles the effects of
// the march afterwards. Each step is priced anew, paid from the move points, carried out and
// redrawn, and then checked for newly seen enemies. The loop ends early on a step that cannot be
// made or paid, on spent points, or on a sighting. Fatigue and the night penalty come after the
// loop because they need the number of steps really taken.
void refresh_cell_icons(BoardBattle& board, int hexnum)
{
    const WorldMapCell& c = board.world_map[hexnum / 100][hexnum % 100];
    for (int k = 0; k < c.num_units_stacked && k < MAX_STACKED; ++k) {
        if (c.unit_num[k] >= 0) {
            compute_unit_icon(board, c.unit_num[k]);
        }
    }
    battle_view_hooks.redraw_hex(hexnum);
}

// Each step taken costs the unit its move fatigue, drawn anew per step.
void pay_move_fatigue(int unit, int steps)
{
    for (int i = 0; i < steps; ++i) {
        // Both effects are computed before either is stored; the next step's are computed only
        // after that.
        const int org = f_move_affect_on_org(unit);
        const int health = f_move_affect_on_health(unit);
        set_new_org_and_health(unit, org, health, 1, 1);
    }
}

}  // namespace

int board_move_unit(BoardBattle& board, int unit, int hexnum, int attacking_an_enemy, int fleeing_unit,
                    int retreat_move, int* moved)
{
    *moved = 0;
    if (unit < 0 || unit >= board.NumOfUnitsOnBoard) {
        return 0;
    }
    BoardUnit& u = board.s_unit_data[unit];
    tarni_log(TRACE_GENERAL,
              "Move Unit (%d) from Hex (%d) to hex (%d), fleeing_unit = (%d), attacking_an_enemy = (%d)", unit,
              u.arrx * 100 + u.arry, hexnum, fleeing_unit, attacking_an_enemy);
    int path[BOARD_MOVE_PATH_LEN];
    int count = 0;
    get_move_path(board, unit, hexnum, &count, path);
    const bool shown_here = side_played_at_this_machine(u.player) != 0;
    // A count of 1 means the destination is the hex the unit already stands in.
    if (count <= 1) {
        if (shown_here) {
            request_message_choice(MOVE_NO_PATH_MESSAGE, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s",
                                   "Sorry, Sir, but we cannot get there from here.");
        }
        return 0;
    }
    if (attacking_an_enemy) {
        // An attack goes on only at an enemy the side sees.
        const WorldMapCell& target = board.world_map[hexnum / 100][hexnum % 100];
        // An empty target or an unseen first occupant refuses the attack before moved is set, so
        // the caller sees that nothing began.
        const int first = target.num_units_stacked > 0 ? target.unit_num[0] : -1;
        if (first < 0 || first >= board.NumOfUnitsOnBoard ||
            (board.s_unit_data[first].seen & SEEN_BY_ENEMY) == 0) {
            return 0;
        }
    }

    *moved = 1;
    // A path of 5 hexes has 4 steps; an attack takes 3 and stops beside the enemy in path[4]. With
    // the enemy already adjacent the count is 2 and the loop takes no step, yet the move still
    // counts as run to its end.
    const int last_step = attacking_an_enemy ? count - 2 : count - 1;
    int steps = 0;
    bool ran_to_end = true;
    for (int i = 0; i < last_step; ++i) {
        const int from = path[i];
        const int to = path[i + 1];
        const int cost = get_hex_move_cost(board, to / 100, to % 100, unit, 0);
        if (cost == 0) {
            if (shown_here) {
                wait_message(1, "%s", "Unit is unable to move there.");
            }
            ran_to_end = false;
            break;
        }
        // The path may be dearer than the points left, so each step is tested and the unit halts
        // where they no longer suffice.
        if (cost > u.move_points) {
            ran_to_end = false;
            break;
        }
        u.move_points -= cost;
        // A single leftover point is forfeited: 7 points less a step of 6 leaves 1, which becomes
        // 0 and ends the move below.
        if (u.move_points == 1) {
            u.move_points = 0;
        }
        if (!move_unit_to_hex(board, fleeing_unit, unit, from, to)) {
            ran_to_end = false;
            break;
        }
        ++steps;
        refresh_cell_icons(board, from);
        refresh_cell_icons(board, to);
        battle_view_hooks.repaint_unit_panels();
        const int revealed = update_enemies_seen_after_move(board, unit, from, to);
        // Drops the selected enemy if it is not seen after this step's spotting.
        if (EnemyUnit >= 0 && EnemyUnit < board.NumOfUnitsOnBoard &&
            (board.s_unit_data[EnemyUnit].seen & SEEN_BY_ENEMY) == 0) {
            EnemyUnit = -1;
            EnemyHex = -1;
        }
        // This also applies when the step reached the last hex, so a unit that arrives with
        // nothing left returns 0.
        if (u.move_points == 0) {
            // Out of points: the move ends here, as one that stopped.
            ran_to_end = false;
            if (!fleeing_unit) {
                remove_unit_from_moveable_list(board, unit);
            }
            break;
        }
        // A sighting halts the unit only where it may stand. A combat unit passing through a cell
        // whose first occupant is another combat unit gets ENTRY_COMBAT_ON_COMBAT and goes on.
        // Retreats and charges are not halted.
        if (revealed && FOW && !retreat_move && can_unit_move_into_hex(board, unit, to) == ENTRY_OK &&
            (u.unit_flags & UF_CHARGE) == 0) {
            ran_to_end = false;
            break;
        }
    }
    if (steps > 0 && (u.unit_flags & (UF_FLEEING | UF_IN_FLIGHT_STEP)) == 0) {
        pay_move_fatigue(unit, steps);
    }
    if (!fleeing_unit && steps > 0 && board_time_kind() == TIME_NIGHT) {
        // Added once per move, not once per step, and then clamped because the sum may leave the
        // allowed range.
        u.history += f_history_modifier(unit, HM_NIGHT_MOVE, steps);
        clamp_history_morale(unit);
    }
    battle_view_hooks.repaint_unit_panels();
    // The marks and the area date from before the march, so the selected unit's are computed again
    // from its new hex and remaining points.
    if (unit == CurrentUnit && (steps > 0 || (!fleeing_unit && ran_to_end))) {
        calculate_movement_area(board, unit, 1);
    }
    return ran_to_end ? 1 : 0;
}
