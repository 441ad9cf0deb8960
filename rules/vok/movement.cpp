// The move of a vok unit along its path, step by step, and its formation change.
#include "rules/vok/movement.h"

#include <algorithm>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/sound_rows.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_records.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_orders.h"
#include "rules/vok/unit_state.h"

// Carries a unit along a planned path one hex at a time and pays for each step in move points,
// health and organisation. A move first plans its path, then takes over any pending point budget,
// then walks the steps until the path ends, the points run out or a step shows a hidden enemy. The
// reach test walks the same path on a copy of the points, so an order can be judged without moving
// the unit. The unit's record and the hex unit lists describe the same position and have to change
// together. A formation change draws on the same move points and ends with a new movement area.
int gPendingMoveBudget = -1;
SCRATCH_STATE(gPendingMoveBudget);

namespace {

// Intermediate fatigue: a loss per draw of 0..11, by time row.
constexpr int kFatigueA[3][12] = {
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2},
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2},
};
// The milder table, read only for the health of a computer side at play level 1. By day its twelve
// entries add up to 4, against 7 in kFatigueA.
constexpr int kFatigueB[3][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2},
    {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2},
};
// Advanced fatigue: the base of the chance per draw, by time row.
constexpr int kOrgBasePlayer[3] = {286, 368, 449};
// Lower than the player's row throughout, so with equal units the computer side loses organisation
// less often. Health has a single row for both sides.
constexpr int kOrgBaseComputer[3] = {163, 245, 327};
constexpr int kHealthBase[3] = {327, 420, 513};

// The fatigue row of the time of day: day row 0, night row 2, twilight row 1.
int fatigue_row()
{
    // A time outside the table counts as day, which also keeps the index below in range.
    if (currenttime < 0 || currenttime >= gNumTurnTimes) {
        return 0;
    }
    const int night = gTurnTimes[static_cast<std::size_t>(currenttime)].night;
    // Code 0 is day and 1 is night; every other code falls to the middle row.
    return night == 0 ? 0 : night == 1 ? 2 : 1;
}

// The side to move is played by the computer in this kind of game: decided
// from the game type alone, so both machines agree.
bool computer_to_move()
{
    return is_computer_side(CurrentPlayer);
}

// Each count is a separate draw, so a count of 0 costs nothing and uses no random number. By day
// with kFatigueA, draws of 6 and 11 cost 1 + 2 = 3.
int intermediate_loss(const int table[3][12], int count)
{
    const int row = fatigue_row();
    int loss = 0;
    for (int i = 0; i < count; ++i) {
        loss += table[row][rules_random() % 12];
    }
    return loss;
}

// Each count risks one point at a chance that falls as the divisor grows. Base 286 with divisor
// 1100 gives p = 26, and because the comparison includes equality, draws 0 to 26 lose, 27 in 100.
// A divisor of 0 or less gives p = 100, so every count loses.
int advanced_loss(int base, int divisor, int count)
{
    const int p = divisor > 0 ? base * 100 / divisor : 100;
    int loss = 0;
    for (int i = 0; i < count; ++i) {
        if (p >= rules_random() % 100) {
            ++loss;
        }
    }
    return loss;
}

int unit_allowance(int unit)
{
    return unit_type(unit).movement;
}

// The cost of a step with the zone of control: a step from enemy to enemy
// only while the unit has its whole allowance. 0: the step cannot be made.
int step_cost(int unit, const TerrFXEntry& e, int from, int to, int points, int fleeing, int free)
{
    const int cost = fleeing ? e.value[TFX_FLEE_COST] : e.value[TFX_MOVE_COST];
    // The 0 here means blocked, not free of charge, and callers have to stop on it. With an
    // allowance of 6, a unit holding 5 points is refused a step between two hexes that both touch
    // enemies, while one holding 6 pays the normal cost. A free move skips this rule.
    if (!free && VOK_is_zone_of_control_step(gUnitDataTable[unit].side, from, to) && points < unit_allowance(unit)) {
        return 0;
    }
    return cost;
}

const BattleViewHooks& view()
{
    return battle_view_hooks;
}

bool visible(int unit)
{
    return battle_view_hooks.VOK_is_unit_visible(unit) != 0;
}

constexpr int kExitQuestion = 118;
constexpr int kRetreatQuestion = 116;

}  // namespace

void VOK_add_unit_to_hex_list(int unit, int x, int y)
{
    WorldHex& h = gWorld[x][y];
    VOK_ASSERT(h.num_units < MAX_STACKED);
    // A full hex leaves its list as it was and the caller is not told.
    if (h.num_units >= MAX_STACKED) {
        return;
    }
    h.unit_num[h.num_units] = unit;
    ++h.num_units;
    // A swap, not a shift: the unit that stood first goes to the last place. Adding class 2 unit 9
    // to the list 4, 7 gives 9, 7, 4.
    if (unit_class(unit) == 2 && h.num_units > 1) {
        std::swap(h.unit_num[0], h.unit_num[h.num_units - 1]);
    }
}

int VOK_find_unit_in_hex_list(int unit, int x, int y)
{
    const WorldHex& h = gWorld[x][y];
    // The second bound keeps the scan inside the array whatever the stored count says. A unit that
    // is not listed gives -1.
    for (int i = 0; i < h.num_units && i < MAX_STACKED; ++i) {
        if (h.unit_num[i] == unit) {
            return i;
        }
    }
    return -1;
}

void VOK_remove_unit_from_hex_list(int unit, int place, int x, int y, int renumber)
{
    WorldHex& h = gWorld[x][y];
    // Also takes the -1 of a failed search, in which case nothing is removed.
    if (place < 0 || place >= h.num_units || place >= MAX_STACKED) {
        return;
    }
    for (int i = place; i + 1 < h.num_units; ++i) {
        h.unit_num[i] = h.unit_num[i + 1];
    }
    // After the shift the last unit stands twice, so its old slot is cleared before the count
    // drops.
    h.unit_num[h.num_units - 1] = -1;
    --h.num_units;
    // Only the numbers in this hex are lowered; a deletion has to treat the other hexes as well.
    // Removing unit 5 turns an 8 into 7 and leaves a 3 alone.
    if (renumber) {
        for (int i = 0; i < h.num_units; ++i) {
            if (h.unit_num[i] > unit) {
                --h.unit_num[i];
            }
        }
    }
}

bool VOK_is_zone_of_control_step(int side, int hex_a, int hex_b)
{
    return VOK_enemy_adjacent_to_hex(side, hex_a) && VOK_enemy_adjacent_to_hex(side, hex_b);
}

int can_unit_enter_hex(int unit, int hex)
{
    // Tested before the asserts and the lookups, since -1 is an ordinary "no hex" from the caller.
    if (hex == -1) {
        return 0;
    }
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    if (!is_formula_unit(unit) || world_hex(hex) == nullptr) {
        return 0;
    }
    // A cost of 0 or less marks ground the unit cannot enter. The points it has left and the zone
    // of control are not looked at here.
    if (unit_effect_at(unit, hex).value[TFX_MOVE_COST] <= 0) {
        return 0;
    }
    // A hex number is x * 100 + y, so 1207 is x 12, y 7.
    return CanStackUnitHere(hex / 100, hex % 100, gUnitDataTable[unit], 0) ? 1 : 0;
}

int VOK_stacking_check_with_message(int unit, int hex)
{
    return can_unit_enter_hex(unit, hex);
}

void VOK_apply_pending_move_points(int unit)
{
    // Read from the move's message, never from the computer player of this
    // machine, so that every machine gives the unit the same points.
    const int points = gPendingMoveBudget;
    // Cleared before the test, so the budget is used up even when a serial game ignores it. Only
    // -1 means none; a budget of 0 is applied and leaves the unit without points.
    gPendingMoveBudget = -1;
    if (points != -1 && !modem_game) {
        gUnitDataTable[unit].move_points = points;
    }
}

// Play level 1 uses the draw table, level 2 the percentage chance, and other levels lose nothing.
// Level 1 treats both sides alike here; only level 2 favours the computer.
void VOK_move_fatigue_organization(int unit, int count)
{
    UnitData& u = gUnitDataTable[unit];
    int loss = 0;
    if (play_level == 1) {
        loss = intermediate_loss(kFatigueA, count);
    } else if (play_level == 2) {
        // Better units have a larger divisor and so a smaller chance. With experience, leader
        // organisation, morale and quality all 50 it is 150 + 100 + 50 + 50 = 350, so by day a
        // player's unit has p = 28600 / 350 = 81 and a computer's 46.
        const int divisor = 3 * u.experience + 2 * get_effective_leader(unit).organization + u.morale + u.quality;
        const int row = fatigue_row();
        loss = advanced_loss(computer_to_move() ? kOrgBaseComputer[row] : kOrgBasePlayer[row], divisor, count);
    }
    u.organization = std::max(u.organization - loss, 1);
}

void VOK_move_fatigue_health(int unit, int count)
{
    UnitData& u = gUnitDataTable[unit];
    int loss = 0;
    if (play_level == 1) {
        loss = intermediate_loss(computer_to_move() ? kFatigueB : kFatigueA, count);
    } else if (play_level == 2) {
        // Unlike the organisation loss, this also counts the unit's present organisation, so a
        // disordered unit loses health more readily.
        const int divisor =
            3 * u.experience + 2 * get_effective_leader(unit).organization + u.morale + u.quality + u.organization;
        loss = advanced_loss(kHealthBase[fatigue_row()], divisor, count);
    }
    // Marching alone cannot bring health to 0: a health of 2 with a loss of 3 ends at 1.
    u.health = std::max(u.health - loss, 1);
}

int VOK_move_unit_to_hex(int fleeing, int unit, int from, int to)
{
    UnitData& u = gUnitDataTable[unit];
    const int fx = from / 100;
    const int fy = from % 100;
    // Whether the unit may stay in the target, tested before it joins the
    // units there.
    const bool can_stay = CanStackUnitHere(to / 100, to % 100, u, fleeing) != 0;
    // Brings spotting up to date while the unit is still in its old hex, which gives the later
    // test for a newly seen enemy its starting point.
    VOK_update_spotting_both_sides();
    battle_view_hooks.animate_unit_move(from, to, unit);
    u.hex = to;
    set_unit_xy_from_hex(unit);
    CurrentHex = to;
    // An enemy that none of the side saw before this step.
    const bool revealed = VOK_unit_spots_enemies(unit) != 0;
    // Has to follow the test above: once spotting is updated from the new hex, an enemy just found
    // no longer counts as unseen.
    VOK_update_spotting_both_sides();
    int stop = 0;
    // The move halts only where the unit may remain. If the hex is too full for it, it goes on in
    // spite of the discovery.
    if (revealed && FOW && can_stay) {
        // Forwards a held move: what the step showed cannot be taken back.
        send_game_message(make_no_action_message());
        stop = 1;
    }
    battle_view_hooks.refresh_map_window(0);
    // The unit stands in both lists for a moment. The search below therefore names the old hex by
    // fx and fy, because arrx and arry already give the new one.
    VOK_add_unit_to_hex_list(unit, u.arrx, u.arry);
    const int place = VOK_find_unit_in_hex_list(unit, fx, fy);
    VOK_ASSERT(place > -1);
    VOK_ASSERT(place < gNumUnits);
    VOK_remove_unit_from_hex_list(unit, place, fx, fy, 0);
    return stop;
}

namespace {

// The reach of a move over the costs in force: the cheapest path to the hex,
// each step paid from the points the unit has. With the computer's pending
// points, they are given between the search and the steps, as its move does.
int move_reach(int unit, int hex, int fleeing, int free, bool pending_points)
{
    UnitData& u = gUnitDataTable[unit];
    if (u.state == UNIT_ROUTED) {
        return MOVE_UNIT_ROUTED;
    }
    if (map_hex_in_play(hex) == nullptr || map_hex_in_play(u.hex) == nullptr) {
        return MOVE_NO_PATH;
    }
    // One shared buffer that each call overwrites, so the path is good only within the call.
    static int path[MAX_MOVE_PATH];
    int count = 0;
    // Planned with the points the unit had before any pending budget. VOK_move_unit_along_path
    // keeps the same order, and changing one alone could make the test and the move choose
    // different paths.
    VOK_plan_move_path(unit, u.hex, hex, &count, path, free, fleeing);
    if (pending_points) {
        VOK_apply_pending_move_points(unit);
    }
    // The path includes the starting hex, so fewer than two entries means there is no step to
    // make.
    if (count < 2) {
        return MOVE_NO_PATH;
    }
    int points = u.move_points;
    for (int j = 0; j < count - 1; ++j) {
        const TerrFXEntry e = get_move_terrain_effect(u, path[j + 1], path[j], free ? 1 : 0);
        const int cost = step_cost(unit, e, path[j], path[j + 1], points, fleeing, free);
        // Points may end at exactly 0. With 5 points, costs of 2 and 3 are reachable, while 2, 2
        // and 2 fail at the third step with 1 - 2 = -1.
        if (cost <= 0 || points - cost < 0) {
            return MOVE_BEYOND_POINTS;
        }
        points -= cost;
    }
    return MOVE_REACHABLE;
}

}  // namespace

int VOK_move_reach(int unit, int hex)
{
    // Passing false leaves a pending budget in place for the move itself, so this query changes
    // nothing on the unit.
    return is_formula_unit(unit) ? move_reach(unit, hex, 0, 0, false) : MOVE_NO_PATH;
}

int VOK_can_unit_move_to_hex(int unit, int hex, int /*attack*/, int fleeing, int free, int* moved, int ask)
{
    const UnitData& u = gUnitDataTable[unit];
    // This check does use up a pending budget and may rewrite the unit's points before any step is
    // made.
    const int reach = move_reach(unit, hex, fleeing, free, true);
    if (reach == MOVE_UNIT_ROUTED) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "%s",
                               "Sorry, General. We love our country so much,\n we are running back to it!");
        return 0;
    }
    if (reach == MOVE_NO_PATH) {
        // A ranged weapon in formation 1 gets an explanation in place of the plain sound, since a
        // change of formation is what would let it move.
        if (ask && unit_weapon_range(unit) > 1 && u.formation == 1) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "%s",
                                   "General, this battery is not equipped\nwith weapons capable of  indirect fire "
                                   "attacks.\nOrder them to attack a spotted enemy unit\nwithin range or have them "
                                   "change formation to move.");
        } else if (ask) {
            battle_view_hooks.play_sound_effect(SFX_MOVEMENT, 1);
        }
        return 0;
    }
    *moved = 1;
    if (reach == MOVE_BEYOND_POINTS) {
        if (ask) {
            battle_view_hooks.play_sound_effect(SFX_MOVEMENT, 1);
        }
        return 0;
    }
    // Morale comes last, once the path is known to be payable, and its question appears whatever
    // ask says.
    if (!VOK_f_ok_to_move_morale(unit)) {
        const int answer = request_message_choice(
            kRetreatQuestion, ASK_THIS_MACHINE, BOX_TYPE_YES_NO, "NOTICE", "%s",
            "If these boys can move at all, it will be to the rear.\nShould they try to retreat wherever they can?");
        // Answer 6 is yes. The retreat replaces the ordered move, so the result is 0 either way
        // and the caller sends no move.
        if (answer == 6) {
            VOK_retreat_toward_corps(unit);
        }
        return 0;
    }
    return 1;
}

namespace {

// The exit question at an exit hex, put at the machine of the unit's side
// only; the answer travels as the exit message. 1 when the unit leaves.
bool unit_leaves_board(int unit, const WorldHex& h)
{
    const UnitData& u = gUnitDataTable[unit];
    if (!side_played_at_this_machine(u.side)) {
        return false;
    }
    const int answer =
        request_message_choice(kExitQuestion, ASK_THIS_MACHINE, BOX_TYPE_YES_NO, "NOTICE",
                               "Do you wish to exit the board for %d victory points?", h.victory_points[u.side]);
    if (answer != 6) {
        return false;
    }
    // Only the message goes out here; the unit's record and its hex list are not touched.
    send_game_message(make_unit_exit_message(unit, 1));
    return true;
}

}  // namespace

int VOK_move_unit_along_path(int unit, int hex, int attacking, int fleeing, int free, int* moved)
{
    UnitData& u = gUnitDataTable[unit];
    // Refreshed before the early returns, so even an order to the unit's own hex updates its
    // morale.
    u.morale = VOK_f_calculate_morale(unit);
    if (hex == u.hex || hex == -1 || hex == NO_NOTHING) {
        return 0;
    }
    tarni_log(TRACE_GENERAL, "Move Unit (%d) from Hex (%d) to hex (%d), fleeing_unit = (%d), attacking_an_enemy = (%d)",
              unit, u.hex, hex, fleeing, attacking);
    static int path[MAX_MOVE_PATH];
    int count = 0;
    VOK_plan_move_path(unit, u.hex, hex, &count, path, free, fleeing);
    VOK_apply_pending_move_points(unit);
    if (count < 2) {
        return 0;
    }
    *moved = 1;
    const int move_event = fleeing ? UNIT_EVENT_FLEE : UNIT_EVENT_MOVE;
    if (visible(unit)) {
        view().play_unit_event_sound(unit, move_event, 0);
        service_sound();
    }
    int complete = 1;
    int steps = 0;
    bool left_board = false;
    for (int j = 0; j < count - 1; ++j) {
        const TerrFXEntry e = get_move_terrain_effect(u, path[j + 1], path[j], free ? 1 : 0);
        const int cost = step_cost(unit, e, path[j], path[j + 1], u.move_points, fleeing, free);
        // A zone of control block also ends here: once a paid step has taken the points below the
        // allowance, the next step from enemy to enemy costs 0. The steps already made stand.
        if (cost <= 0) {
            view().stop_unit_event_sound(unit, move_event);
            view().show_wait_message_line("Unit is unable to move there.");
            complete = 0;
            break;
        }
        // The unit stays in the last hex it could pay for. A free move is never stopped for lack
        // of points.
        if (!free && u.move_points - cost < 0) {
            complete = 0;
            break;
        }
        if (!free) {
            // A flight outside combat pays points but takes no fatigue.
            if (!(fleeing && !combat_in_progress)) {
                // Health goes first because its chance at play level 2 reads the organisation,
                // which the next line may lower. Swapping the two changes the odds and the order
                // of the random draws.
                VOK_move_fatigue_health(unit, e.value[TFX_HEALTH_FATIGUE]);
                VOK_move_fatigue_organization(unit, e.value[TFX_ORG_FATIGUE]);
            }
            u.move_points -= cost;
            // A single leftover point is dropped: 4 points less a cost of 3 leaves 0, not 1.
            if (u.move_points == 1) {
                u.move_points = 0;
            }
        }
        if (visible(unit)) {
            view().follow_step(path[j + 1]);
        }
        ++steps;
        const int stop = VOK_move_unit_to_hex(fleeing, unit, path[j], path[j + 1]);
        WorldHex& h = gWorld[u.arrx][u.arry];
        // Only a hex with a value in victory_points[0] changes owner, whichever side moves in.
        if (h.owner != u.side && h.victory_points[0] != 0) {
            // Forwards a held move: a capture cannot be undone.
            send_game_message(make_no_action_message());
            h.owner = u.side;
            view().repaint_unit_panels();
        }
        // Sets the result to 0 even when this was the last step, so a 0 from the move does not
        // mean the target was missed. The loop itself goes on, and the cost test of the next step
        // ends a paid move.
        if (u.move_points <= 0) {
            view().stop_unit_event_sound(unit, move_event);
            complete = 0;
            if (!fleeing) {
                view().clear_pending_move();
            }
        }
        // The exit is offered only on the final step, to a unit in state 0 that is not fleeing, in
        // a hex that is both a supply source and worth points for its own side. Passing through
        // such a hex asks nothing.
        if (j + 1 == count - 1 && h.victory_points[u.side] != 0 && h.supply_source[u.side] != 0 && u.state == 0 &&
            !fleeing) {
            view().stop_unit_event_sound(unit, move_event);
            // The machine that asked goes on with the end of the move like
            // the other one, which runs it before the exit message arrives.
            left_board = unit_leaves_board(unit, h);
        }
        if (stop) {
            complete = 0;
            break;
        }
    }
    view().stop_unit_event_sound(unit, move_event);
    if (BattlePhase != PHASE_NO_MOVES_FIRST && BattlePhase != PHASE_NO_MOVES_SECOND) {
        view().after_move();
    }
    view().repaint_unit_panels();
    // The movement area shown belongs to the selected unit, so other units leave it alone. A move
    // cut short still needs it redone, as the unit's position and points have changed.
    if (((complete && !fleeing) || steps > 0) && unit == CurrentUnit) {
        VOK_calculate_movement_area(unit, 1, -1, 0, 0);
    }
    // Worked out again because the steps may have cost health and organisation.
    u.morale = VOK_f_calculate_morale(unit);
    view().repaint_small_windows();
    // Leaving the board counts as success even if the last step used up the points.
    return left_board ? 1 : complete;
}

namespace {

// A refusal or notice, shown at the machine of the unit's side only, with the
// refusal sound when the player there gave the order.
void notice(int unit, const char* caption, const char* text, bool refusal_sound)
{
    if (!side_played_at_this_machine(gUnitDataTable[unit].side)) {
        return;
    }
    // The sound is kept back in a computer turn, but the box is still shown.
    if (refusal_sound && !is_ai_turn()) {
        battle_view_hooks.play_sound_effect(SFX_REFUSED, 1);
    }
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, caption, "%s", text);
}

int formation_cost(int unit)
{
    return unit_own_effect(unit).value[TFX_FORMATION_COST];
}

constexpr const char* kSpecialists = "Specialists have only one formation.";

// Why the ground or the points forbid the change now, or null.
const char* formation_refusal(int unit)
{
    if (gEditMode) {
        return nullptr;
    }
    const int cost = formation_cost(unit);
    const int points = gUnitDataTable[unit].move_points;
    // A cost of 0 forbids the change; it does not make it free. This has to come before the points
    // tests, which would let a cost of 0 through.
    if (cost == 0) {
        return "This unit cannot change formation on this terrain.";
    }
    if (points <= 0) {
        return "Sir, the men are exhausted,\nand cannot obey.";
    }
    // Reached only with some points left: at a cost of 2, a unit with 1 point gets this text and
    // one with 0 the text above.
    if (points < cost) {
        return "Sir, we have done plenty already,\nand there is only so much time in a day.\nTry again later.";
    }
    return nullptr;
}

}  // namespace

int VOK_formation_change_allowed(int unit)
{
    if (!is_formula_unit(unit) || gUnitDataTable[unit].state == UNIT_ROUTED || !unit_type(unit).may_change_formation) {
        return 0;
    }
    return formation_refusal(unit) == nullptr ? 1 : 0;
}

int VOK_check_formation_change(int unit)
{
    if (!is_formula_unit(unit) || gUnitDataTable[unit].state == UNIT_ROUTED) {
        return 0;
    }
    // Gives 0 for a type with one formation, where VOK_change_formation gives 1 for the same unit.
    if (!unit_type(unit).may_change_formation) {
        notice(unit, "NOTICE", kSpecialists, false);
        return 0;
    }
    if (const char* why = formation_refusal(unit)) {
        notice(unit, "ILLEGAL ACTION", why, true);
        return 0;
    }
    return 1;
}

int VOK_change_formation(int unit, int redraw)
{
    tarni_log(TRACE_GENERAL, "Change Formation (%d)", unit);
    if (!is_formula_unit(unit)) {
        // With two or more machines the order is dropped without a box.
        if (gNumMachines < 2) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "ILLEGAL ACTION", "%s",
                                   "Please choose a unit first.");
        }
        return 0;
    }
    UnitData& u = gUnitDataTable[unit];
    // Returns 1 although nothing changes, so the result alone does not prove a new formation.
    if (!unit_type(unit).may_change_formation) {
        notice(unit, "NOTICE", kSpecialists, false);
        return 1;
    }
    // The editor changes the formation with no cost, losses or new morale.
    if (!gEditMode) {
        if (const char* why = formation_refusal(unit)) {
            notice(unit, "ILLEGAL ACTION", why, true);
            return 0;
        }
        if (visible(unit)) {
            view().play_formation_sound(unit);
        }
        u.move_points -= formation_cost(unit);
        if (u.move_points == 1) {
            u.move_points = 0;
        }
        VOK_terrain_org_loss(unit, LOSS_FORMATION_CHANGE);
        VOK_terrain_health_loss(unit, LOSS_FORMATION_CHANGE);
        // Comes after both losses so that the morale reflects them.
        u.morale = VOK_f_calculate_morale(unit);
    }
    // Formation 0 becomes 1 and any other value becomes 0. The unit also loses its digging in, in
    // the editor too.
    u.formation = u.formation == 0 ? 1 : 0;
    u.dug_in = 0;
    // Has to follow the new formation and the paid points, so that the area is worked out from the
    // unit as it now stands.
    VOK_calculate_movement_area(unit, 0, -1, 0, 0);
    view().repaint_unit_panels();
    if (redraw) {
        battle_view_hooks.refresh_map_window(0);
    }
    CurrentUnit = unit;
    CurrentHex = u.hex;
    view().select_unit_and_refresh(-1, unit);
    return 1;
}
