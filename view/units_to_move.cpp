// The units-to-move list and its walk.
#include "view/units_to_move.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_orders.h"
#include "view/button_bar1.h"
#include "view/sound_view.h"
#include "view/unit_panels.h"
#include "view/unit_selection.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"

// Keeps one ordered list of the side's units and answers every question about whose move it is
// from it. build_units_to_move_list fills the rows and reopens the end of the part; rows then stay
// in place, and whether one can still act is tested afresh from its done mark and the unit's moves
// left. The walks search the list in a ring from CurrentUnit, and select_walked turns the unit
// found into the selection. The functions that mark a row also check, directly or through a menu
// command, whether the part is over.
MoveOrderRow move_order_list[VOK_MAX_UNITS] = {};
int move_order_count = 0;
int next_turn_unit = -1;
LOCAL_STATE(move_order_list);
LOCAL_STATE(move_order_count);
LOCAL_STATE(next_turn_unit);

namespace {

constexpr int kBrigadeScale = 2;
constexpr int kSkipUnitCommand = 40094;
constexpr int kNextUnitCommand = 40055;
constexpr int kMoveEvent = 0;

// The end of this part was sent from here: once is enough.
int g_part_end_sent = 0;
LOCAL_STATE(g_part_end_sent);

// The class passes of each group: first 4, 11 and 12, the guns (7 to 10)
// together, then 2, 3, 6, 5 and 1.
struct ClassPass {
    int first;
    int last;
};
// first and last are inclusive. Units in one span are listed in unit table order whatever their
// class: with {7, 10}, a class 9 unit at index 3 comes before a class 7 unit at index 8.
constexpr ClassPass kClassPasses[] = {{4, 4}, {11, 11}, {12, 12}, {7, 10}, {2, 2}, {3, 3}, {6, 6}, {5, 5}, {1, 1}};

// Compares the corps or division id of the unit's own organisation with the group. A unit directly
// under a DIVISION record at brigade scale, or under a BRIGADE record otherwise, matches no group
// and so gets no row.
bool belongs_to_group(const UnitData& u, const OrgData& group, bool by_corps)
{
    if (u.org_addr < 0 || u.org_addr >= gNumOrgs) {
        return false;
    }
    const OrgData& own = gOrgTable[u.org_addr];
    if (by_corps) {
        return own.org_level != DIVISION && own.corps_id == group.id;
    }
    return own.org_level != BRIGADE && own.division_id == group.id;
}

// A type index off the table gives -1, which lies below every pass, so such a unit is never
// listed.
int unit_class_of(const UnitData& u)
{
    return u.unittype_addr >= 0 && u.unittype_addr < gNumUnitTypes ? gUnitTypeTable[u.unittype_addr].unit_class : -1;
}

bool row_can_act(const MoveOrderRow& row)
{
    // The index is checked before the rules are asked about the unit's moves.
    return row.done == 0 && row.unit >= 0 && row.unit < gNumUnits && VOK_unit_has_moves_left(row.unit);
}

int listed_row(int unit)
{
    for (int i = 0; i < move_order_count; ++i) {
        if (move_order_list[i].unit == unit) {
            return i;
        }
    }
    return -1;
}

int first_row_that_can_act()
{
    for (int i = 0; i < move_order_count; ++i) {
        if (row_can_act(move_order_list[i])) {
            return i;
        }
    }
    return -1;
}

// The walk in one direction (step +1 or -1).
int walk(int step)
{
    // Cleared even when the computer plays. With the toggle off, VOK_shows_sight_range gives
    // scouts and signal units their movement area again.
    range_display_toggle = 0;
    if (AutoPlay) {
        return CurrentUnit;
    }
    const int at = listed_row(CurrentUnit);
    if (at < 0) {
        // A selected unit that is not listed (one that arrived after the
        // build): the first unit still to act.
        const int first = first_row_that_can_act();
        if (first < 0) {
            return -1;
        }
        repaint_unit_panels();
        return move_order_list[first].unit;
    }
    // Starts at 1 and stops short of a full round, so the current row itself is not tested; a list
    // of one row skips the loop.
    for (int n = 1; n < move_order_count; ++n) {
        // The remainder of a negative number is negative in C++, so the count is added and the
        // remainder taken again. With 5 rows, at 1, step -1 and n 3: -2 % 5 is -2, plus 5 is 3,
        // row 3.
        const int i = ((at + step * n) % move_order_count + move_order_count) % move_order_count;
        if (row_can_act(move_order_list[i])) {
            repaint_unit_panels();
            return move_order_list[i].unit;
        }
    }
    repaint_unit_panels();
    // The current unit comes back even if its own row is done, so a result of 0 or more does not
    // prove that the unit can act.
    return CurrentUnit;
}

bool select_walked(int found, int previous, int centre, int end_turn)
{
    // The walk starts from CurrentUnit, so it must have run before this assignment; the callers
    // pass its result in as found.
    CurrentUnit = found;
    bool none = false;
    if (found < 0) {
        CurrentHex = -1;
        if (previous >= 0 && previous < gNumUnits) {
            VOK_stop_unit_event_sound(previous, kMoveEvent);
        }
        if (end_turn && (!modem_game || CurrentPlayer == LocalSide)) {
            end_side_part_here();
        }
        if (end_turn) {
            repaint_unit_panels();
        }
        none = true;
    } else {
        CurrentHex = gUnitDataTable[found].hex;
        // Worked out here whatever the map options say; select_unit does so only with the move
        // area option on.
        VOK_calculate_movement_area(found, 0, -1, 0, 0);
        select_unit(previous, found, centre);
    }
    if (screen_has(CurrentPhase, SCREEN_ORDERS)) {
        repaint_unit_panels();
    }
    return none;
}

bool unit_command_state()
{
    return screen_has(CurrentPhase, SCREEN_UNIT_COMMANDS);
}

}  // namespace

void build_units_to_move_list(int side)
{
    move_order_count = 0;
    next_turn_unit = -1;
    g_part_end_sent = 0;
    const bool by_corps = CurrentScenario.level == kBrigadeScale;
    const int level = by_corps ? CORPS : DIVISION;
    for (int o = 0; o < gNumOrgs; ++o) {
        const OrgData& group = gOrgTable[o];
        if (group.side != side || group.org_level != level) {
            continue;
        }
        // Called once for each group, as every group costs up to nine scans of the unit table.
        service_sound();
        for (const ClassPass& pass : kClassPasses) {
            for (int i = 0; i < gNumUnits && move_order_count < VOK_MAX_UNITS; ++i) {
                const UnitData& u = gUnitDataTable[i];
                const int c = unit_class_of(u);
                // Tested only at the build: a unit that arrives or regains points later has no row
                // until the next build.
                if (c < pass.first || c > pass.last || u.arrival_turn >= 1 || u.move_points <= 0 || u.side != side ||
                    !belongs_to_group(u, group, by_corps)) {
                    continue;
                }
                move_order_list[move_order_count++] = {i, u.org_id, 0};
            }
        }
    }
    if (move_order_count > 0) {
        next_turn_unit = move_order_list[0].unit;
    }
}

int get_next_unit_to_move()
{
    return walk(1);
}

int get_previous_unit_to_move()
{
    return walk(-1);
}

void mark_unit_done_in_move_list(int unit)
{
    if (AutoPlay) {
        return;
    }
    const int row = listed_row(unit);
    if (row >= 0) {
        move_order_list[row].done = 1;
    }
}

int any_listed_unit_can_act()
{
    return first_row_that_can_act() >= 0 ? 1 : 0;
}

void mark_current_unit_done()
{
    range_display_toggle = 0;
    if (AutoPlay) {
        return;
    }
    // An unlisted unit ends the command here: nothing is marked and no other unit is selected.
    const int row = listed_row(CurrentUnit);
    if (row < 0) {
        return;
    }
    move_order_list[row].done = 1;
    // Asked after the row is marked, or the skipped unit itself could still count as able to act.
    if (!any_listed_unit_can_act()) {
        end_side_part_here();
        return;
    }
    shell_hooks.send_menu_command(kNextUnitCommand);
}

bool select_next_unit_to_move(int /*side*/, int previous, int centre, int end_turn)
{
    return select_walked(get_next_unit_to_move(), previous, centre, end_turn);
}

bool select_previous_unit_to_move(int /*side*/, int previous, int centre, int end_turn)
{
    return select_walked(get_previous_unit_to_move(), previous, centre, end_turn);
}

void select_next_unit_command(int /*ignored*/)
{
    // The call passes end_turn 0, so stepping through the list by hand never ends the side's part.
    if (unit_command_state()) {
        (void)select_next_unit_to_move(CurrentPlayer, CurrentUnit, 1, 0);
    }
    repaint_all_small_windows();
}

void select_previous_unit_command(int /*ignored*/)
{
    if (unit_command_state()) {
        (void)select_previous_unit_to_move(CurrentPlayer, CurrentUnit, 1, 0);
    }
    repaint_all_small_windows();
}

void skip_unit_after_action()
{
    // The action's unit was marked done just before; when another unit has
    // been selected since, that one has not acted and stays.
    const int row = listed_row(CurrentUnit);
    if (AutoPlay || (row >= 0 && !move_order_list[row].done)) {
        return;
    }
    // The Skip Unit command checks for the end of the part itself; without automatic centring only
    // that check is left to do here.
    if (shell_hooks.map_display_option(MAP_AUTO_CENTER)) {
        shell_hooks.send_menu_command(kSkipUnitCommand);
    } else if (!any_listed_unit_can_act()) {
        end_side_part_here();
    }
}

void mark_moved_unit_done()
{
    if (!VOK_unit_has_moves_left(CurrentUnit)) {
        mark_unit_done_in_move_list(CurrentUnit);
    }
}

void end_side_part_here()
{
    if (g_part_end_sent || AutoPlay || (modem_game && CurrentPlayer != LocalSide)) {
        return;
    }
    // The units that did nothing take full supply when the side's switch is
    // on, none when it is off; the e-mail game's save name is asked first.
    const int level = shell_hooks.end_of_turn_resupply(CurrentPlayer) ? SUPPLY_FULL : SUPPLY_NONE;
    // The result is kept as the guard, so a send that returns 0 leaves the way open for a later
    // call.
    g_part_end_sent = send_end_of_turn(CurrentPlayer, level);
}

void reset_units_to_move()
{
    // The old rows stay in the array, but every search stops at the count and so no longer sees
    // them.
    move_order_count = 0;
    next_turn_unit = -1;
    g_part_end_sent = 0;
}

RESET_ENTRY(reset_units_to_move);
