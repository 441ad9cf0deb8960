// The board unit's change of formation, digging in and rest.
#include "rules/board/board_unit_orders.h"

#include "data/board/board_cells.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/sound_rows.h"
#include "platform/trace_log.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_unit_list.h"
#include "rules/message_layer.h"

namespace {

// The ids handed to request_message_choice with a refusal. kChooseUnit is not limited to a missing
// unit: it also goes with the specialists' notice and with terrain that allows no formation
// change.
constexpr int kChooseUnit = 99;
constexpr int kCannotObey = 102;
constexpr int kWrongTerrain = 113;
constexpr int kMustRally = 115;

void refuse(const BoardBattle& board, int unit, const BoardOrderRefusal& refusal)
{
    // The index may be the very thing refused, so an invalid one falls back to CurrentPlayer. On a
    // machine that does not play the side, the order is still refused, but without box or sound.
    const int side = unit >= 0 && unit < board.NumOfUnitsOnBoard ? board.s_unit_data[unit].player : CurrentPlayer;
    if (!side_played_at_this_machine(side)) {
        return;
    }
    if (refusal.sound && !AutoPlay) {
        battle_view_hooks.play_sound_effect(SFX_REFUSED, 1);
    }
    // The text goes in as an argument of "%s", so a percent sign in it would not be read as a
    // format.
    request_message_choice(refusal.id, ASK_THIS_MACHINE, BOX_TYPE_OK, refusal.caption, "%s", refusal.text);
}

// The terrain value of the unit's cell for its class, 0 when there is none.
int terrain_value(const BoardBattle& board, const BoardUnit& u, int value)
{
    // Each failed lookup gives 0, the same value as a table entry of 0, and the refusal tests take
    // 0 to mean that the order is impossible here. A unit off the map is therefore refused without
    // a test of its own.
    if (u.arrx < 0 || u.arry < 0 || u.arrx >= MAX_X_SIZE || u.arry >= MAX_Y_SIZE) {
        return 0;
    }
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a signed row number, tested below for less than 0
    const int type = board.world_map[u.arrx][u.arry].terrain_type;
    const int cls = board_movement_class(u);
    if (type < 0 || type >= board.num_terrain_rows || cls < 0 || cls >= NUM_MOVEMENT_CLASSES) {
        return 0;
    }
    return board.terrain_type_table[type].values[value][cls];
}

// A single leftover point is dropped: 5 points less a cost of 4 end at 0, while 6 less 4 keep 2.
// The refusal tests have made sure beforehand that the points cover the cost.
void pay(BoardUnit& u, int cost)
{
    u.move_points -= cost;
    if (u.move_points == 1) {
        u.move_points = 0;
    }
}

// The removal comes first because get_next_moveable_unit answers -1 once the list is empty;
// CurrentUnit then stays on the finished unit. The search starts from CurrentUnit, so that must
// still be the finished unit when it runs. If another unit is selected, the selection is left
// alone.
void done_with(BoardBattle& board, int unit)
{
    remove_unit_from_moveable_list(board, unit);
    if (unit == CurrentUnit) {
        const int next = get_next_moveable_unit(board, board.s_unit_data[unit].player, 1);
        if (next >= 0) {
            CurrentUnit = next;
            CurrentHex = board.s_unit_data[next].arrx * 100 + board.s_unit_data[next].arry;
            battle_view_hooks.select_current_unit();
        }
    }
}

}  // namespace

// Gives the first reason that applies, so the order of the tests decides which message appears: a
// fleeing unit without points is told it is exhausted, not that it must rally. The index test must
// stay first, as all later ones read the unit.
BoardOrderRefusal formation_change_refusal(const BoardBattle& board, int unit)
{
    if (unit < 0 || unit >= board.NumOfUnitsOnBoard) {
        return {kChooseUnit, "ILLEGAL ACTION", "Please choose a unit first.", false, false};
    }
    const BoardUnit& u = board.s_unit_data[unit];
    if (u.unit_type == 3) {
        // The one refusal marked as done: change_formation answers 1 for it although nothing
        // changed, and no refusal sound is played.
        return {kChooseUnit, "NOTICE", "Specialists have only one formation.", false, true};
    }
    const int cost = terrain_value(board, u, TV_FORMATION_COST);
    const char* const caption = "ILLEGAL ACTION";
    if (cost == 0) {
        return {kChooseUnit, caption, "This unit cannot change formation on this terrain.", true, false};
    }
    if (u.move_points <= 0) {
        return {kCannotObey, caption, "Sir, the men are exhausted,\nand cannot obey.", true, false};
    }
    if (u.move_points < cost) {
        return {kCannotObey, caption,
                "Sir, we have done plenty already,\nand there is only so much time in a day.\nTry again later.", true,
                false};
    }
    if (u.unit_flags & UF_FLEEING) {
        return {kMustRally, caption, "Sorry, General, but they must be rallied first!", true, false};
    }
    if (u.unit_flags & UF_IN_FLIGHT_STEP) {
        return {kCannotObey, caption, "Sir, the men are recovering now,\nand incapable of anything else.", true, false};
    }
    // An empty refusal, with a null text, is the permission; the callers test the text and nothing
    // else.
    return {};
}

BoardOrderRefusal dig_in_or_rest_refusal(const BoardBattle& board, int unit, int code)
{
    const char* const caption = "ILLEGAL ACTION";
    // An unknown code is refused together with a bad index, so the lines below may treat whatever
    // is not BOARD_REST as digging in.
    if (unit < 0 || unit >= board.NumOfUnitsOnBoard || (code != BOARD_REST && code != BOARD_DIG_IN)) {
        return {kChooseUnit, caption, "Please select a unit first.", true, false};
    }
    const BoardUnit& u = board.s_unit_data[unit];
    const int cost = terrain_value(board, u, code == BOARD_REST ? TV_REST_COST : TV_DIG_IN_COST);
    if (cost == 0) {
        return {kWrongTerrain, caption,
                "You are either on the wrong terrain,\nor in the wrong formation,\nto dig in and defend.", true, false};
    }
    if (u.move_points <= 0) {
        return {kCannotObey, caption, "Sir, our men lack the strength to obey.", true, false};
    }
    // Stricter than a formation change: the order must be the unit's first of the turn. With an
    // allowance of 8 and 7 points left it is refused even at a cost of 2.
    if (u.move_points != u.move_allowance) {
        return {kCannotObey, caption,
                "Sir, we have done plenty already,\nand there is only so much time in a day. \nTry again later.", true,
                false};
    }
    // The points equal the whole allowance by now, so this refuses a unit for which even a full
    // turn's points are too few.
    if (u.move_points < cost) {
        return {kCannotObey, caption, "Sir, we can not prepare cover in this terrain!", true, false};
    }
    if (u.unit_flags & UF_FLEEING) {
        return {kMustRally, caption, "Sorry, General. We love our country so much,\n we are running back to it!", true,
                false};
    }
    if (u.unit_flags & UF_IN_FLIGHT_STEP) {
        return {kCannotObey, caption, "Sir, the men are in no condition to do this.", true, false};
    }
    return {};
}

int change_formation(BoardBattle& board, int unit, int redraw, int no_send)
{
    (void)no_send;
    tarni_log(TRACE_GENERAL, "Change Formation (%d)", unit);
    const BoardOrderRefusal refusal = formation_change_refusal(board, unit);
    if (refusal.text != nullptr) {
        refuse(board, unit, refusal);
        return refusal.done ? 1 : 0;
    }
    BoardUnit& u = board.s_unit_data[unit];
    // Looked up while the unit is still in the state the refusal test saw, so the cost paid is the
    // one that was checked, and it is not 0.
    pay(u, terrain_value(board, u, TV_FORMATION_COST));
    if (u.formation == 0 || u.formation == 1) {
        // Swaps the two formations, 0 to 1 and 1 to 0; any other value is logged and kept.
        u.formation = static_cast<std::int8_t>(1 - u.formation);
    } else {
        tarni_log(TRACE_GENERAL,
                  "We got some other type of formation of unit_num=%d  and unit_type=%d, and formation=%d", unit,
                  u.unit_type, u.formation);
    }
    const int org_loss = f_unit_org_changed_formation(unit);
    const int health_loss = f_unit_health_changed_formation(unit);
    set_new_org_and_health(unit, org_loss, health_loss, 1, 1);
    // The icon and the movement area come after the change of formation, points and condition, so
    // that both are worked out from the unit's new state.
    compute_unit_icon(board, unit);
    calculate_movement_area(board, unit, 0);
    battle_view_hooks.repaint_unit_panels();
    if (redraw) {
        battle_view_hooks.refresh_map_window(1);
    }
    // Includes a unit whose last single point pay() dropped. It comes last because it can move the
    // selection to another unit, while the steps above concern this one.
    if (u.move_points == 0) {
        done_with(board, unit);
    }
    return 1;
}

int dig_in_or_rest_unit(BoardBattle& board, int unit, int code, int arg)
{
    (void)arg;
    tarni_log(TRACE_GENERAL, code == BOARD_REST ? "Rest Unit (%d)" : "Dig in Unit (%d)", unit);
    const BoardOrderRefusal refusal = dig_in_or_rest_refusal(board, unit, code);
    if (refusal.text != nullptr) {
        refuse(board, unit, refusal);
        return 0;
    }
    BoardUnit& u = board.s_unit_data[unit];
    const int cost = terrain_value(board, u, code == BOARD_REST ? TV_REST_COST : TV_DIG_IN_COST);
    // The order code doubles as the flag bits to set, and the unit's list entry receives them too.
    set_unit_flag_bits(board, code, unit);
    // The recovery reads the dug-in flag just set: digging in rests by its own table.
    recover_from_rest(unit);
    pay(u, cost);
    battle_view_hooks.repaint_unit_panels();
    // The unit is finished whatever points it has left, unlike after a formation change. Having
    // paid a cost, it no longer holds its full allowance, so the rest at the end of the turn skips
    // it and it does not recover twice.
    done_with(board, unit);
    return 1;
}

// Works on gBoardBattle and does not check the index; both callers, the dig-in or rest order and
// the end-of-turn rest, pass one already tested. The two amounts are worked out before the history
// value changes and applied after it.
void recover_from_rest(int unit)
{
    const int org_loss = f_unit_rested_this_turn_org(unit);
    const int health_loss = f_unit_rested_this_turn_health(unit);
    if (board_time_is_dusk_or_dawn()) {
        // The history bonus is added only at dusk or dawn, and the clamp must follow directly, as
        // the sum may leave the permitted range.
        gBoardBattle.s_unit_data[unit].history += f_history_modifier(unit, HM_EVENING_DAWN_REST);
        clamp_history_morale(unit);
    }
    set_new_org_and_health(unit, org_loss, health_loss, 1, 1);
}
