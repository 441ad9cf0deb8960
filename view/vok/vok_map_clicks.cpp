// The vok map's clicks, its help text and the rally or charge order button.
#include "view/vok/vok_map_clicks.h"

#include <cstdio>

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/scenario_info.h"
#include "data/sound_rows.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_orders.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/leader_replacement.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "ui/game_cursor.h"
#include "view/hex_pick.h"
#include "view/map_painting.h"
#include "view/sound_view.h"
#include "view/unit_panels.h"
#include "view/unit_selection.h"
#include "view/vok/vok_map_view.h"

// Turns clicks on the battle map into selections and orders. Both click handlers read the stored
// mouse point, ask the hex pick which hex lies under it, and settle the special modes (leader
// placement, the editor, the line-of-sight tools) before a click may act in play. Moves and
// attachments leave as game messages and change no unit here, while a selection writes the shared
// selected units and hexes directly. The help text and the rally or charge button work from the
// same selected unit, so CurrentUnit is tested before it is used as an index.
int range_display_toggle = 0;
int show_los_path = 0;
int check_los = 0;
void (*turn_unit_panel_page)(int side) = nullptr;
LOCAL_STATE(range_display_toggle);
LOCAL_STATE(show_los_path);
LOCAL_STATE(check_los);

namespace {

constexpr int kBrigadeScale = 2;
constexpr int kRoutedState = 2;
constexpr int kChargeClass = 1;  // infantry
constexpr int kCavalryClass = 5;
// Units of these classes get the indirect-fire and range help in any formation; others need
// formation 1 for it.
constexpr int kSpecialClasses[] = {11, 12};
constexpr int kPartStateOrder = 1;
constexpr int kPartStateCallOff = 2;

enum HelpSlot : int {
    HELP_SELECT = 518,
    HELP_SELECT_STACKED = 519,
    HELP_TOGGLE_DATA = 520,
    HELP_RANGE_DISPLAY = 521,
    HELP_ATTACK_UNIT = 522,
    HELP_ATTACK_STACK = 523,
    HELP_MOVE = 524,
    HELP_INDIRECT_FIRE = 525,
};

// Unit numbers run from 0 to gNumUnits - 1, so with no units loaded every number fails.
bool valid_unit(int unit)
{
    return unit >= 0 && unit < gNumUnits;
}

bool in_battle_part()
{
    return screen_has(CurrentPhase, SCREEN_ORDERS);
}

bool indirect_fire(int unit)
{
    return unit_weapon(unit).indirect_fire != 0;
}

bool special_class(int unit)
{
    const int c = unit_class(unit);
    return c == kSpecialClasses[0] || c == kSpecialClasses[1];
}

// A number outside the table gives -1, because may_attach_to compares the two levels before it has
// range-checked the numbers.
int org_level_of(int org)
{
    return org >= 0 && org < gNumOrgs ? gOrgTable[org].org_level : -1;
}

// The three tests of a commander attached to a unit: the unit's organisation
// ranks below the commander's, both share the division (brigade scale) or the
// brigade, and the unit arrives with him.
bool may_attach_to(const UnitData& placing, int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    const int own = u.org_addr;
    const int leader = placing.org_addr;
    // The unit's level number must be the greater: 4 under a leader of 3 passes, 3 under 3 fails.
    // A leader number of -1 has level -1 and would pass that test, so the range checks must stay
    // ahead of the table reads below.
    if (org_level_of(own) <= org_level_of(leader) || own < 0 || own >= gNumOrgs || leader < 0 || leader >= gNumOrgs) {
        return false;
    }
    const OrgData& a = gOrgTable[own];
    const OrgData& b = gOrgTable[leader];
    const bool same =
        CurrentScenario.level == kBrigadeScale ? a.division_id == b.division_id : a.brigade_id == b.brigade_id;
    return same && u.arrival_turn == placing.arrival_turn;
}

// A commander waiting to be attached goes to the first unit of the clicked hex.
void attach_placing_leader(int x, int y)
{
    if (!is_hex_on_map(x, y) || !AttachingLeader(gPlacingUnit)) {
        return;
    }
    const WorldHex& h = gWorld[x][y];
    // Only the first unit of the hex is a candidate, and a unit must also be selected, since
    // CurrentUnit travels in the message.
    if (h.num_units <= 0 || !valid_unit(h.unit_num[0]) || !valid_unit(CurrentUnit)) {
        return;
    }
    const int unit = h.unit_num[0];
    // A refusal returns with gPlacingMode still set, so the leader keeps waiting and another hex
    // can be clicked.
    if (!may_attach_to(gPlacingUnit, unit)) {
        return;
    }
    send_game_message(make_attach_message(CurrentUnit, unit, gPlacingUnit.org_addr, 0));
    gPlacingMode = 0;
    refresh_map_window(1);
}

// The line-of-sight tools; true when one of them took the click.
bool line_of_sight_tool(int x, int y)
{
    if (!show_los_path && !check_los) {
        return false;
    }
    // The click counts as taken even with no hex or no unit to look from: while a tool is on, it
    // must not fall through to a move or an attack.
    if (!is_hex_on_map(x, y) || !valid_unit(CurrentUnit)) {
        return true;
    }
    const int hex = make_hex_num(x, y);
    if (show_los_path) {
        VOK_build_hex_line(gUnitDataTable[CurrentUnit].hex, hex, 1);
    } else {
        // The clear comes before the test, or it would wipe the mark just set. With show_los on,
        // the map view shades hexes whose mark is 0, so a hex in sight reads as the unshaded one.
        VOK_clear_hex_visibility();
        if (VOK_unit_line_of_sight_to_hex(CurrentUnit, hex)) {
            gWorld[x][y].visibility_mark = 1;
        }
    }
    refresh_map_window(1);
    return true;
}

// The move into a hex that is empty, own, or holds an enemy not seen; false
// when it was refused.
// The wounded commander's question is put here, and its answer goes with the
// move, so that every machine replaces him alike.
bool order_move(int unit, int hex, int messages)
{
    const int replace = VOK_ask_leader_replacement(unit);
    // A negative answer drops the order with nothing tested or sent; any other value travels in
    // the move message.
    if (replace < 0) {
        return false;
    }
    int moved = 0;
    if (!VOK_can_unit_move_to_hex(unit, hex, 0, 0, 0, &moved, messages)) {
        return false;
    }
    send_game_message(make_move_message(unit, hex, MOVE_PLAIN, 0, replace));
    return true;
}

// Tries the readings of a click in turn: the selected hex turns the panel page, a seen enemy is
// attacked, an own stack is tested for room, and then a move is tried with an attack as its
// fall-back. An unseen enemy goes down the move path like an empty hex. Nothing is ordered during
// a combat or on the computer's turn.
void left_click_order(int x, int y)
{
    if (!is_hex_on_map(x, y) || gNumUnits <= 0 || !in_battle_part() || combat_in_progress || is_ai_turn() ||
        !valid_unit(CurrentUnit)) {
        return;
    }
    const int unit = CurrentUnit;
    const int hex = make_hex_num(x, y);
    const WorldHex& h = gWorld[x][y];
    const int side = get_hex_occupant_side(CurrentPlayer, -1, x, y);
    // unit_num[0] is read only once the occupant is known to be an enemy, so an empty hex never
    // reaches the visibility test.
    const bool enemy_seen = side == 2 && VOK_is_unit_visible(h.unit_num[0]);
    const bool hidden_enemy = side == 2 && !enemy_seen;
    const bool indirect = indirect_fire(unit);
    // A unit in line does not explain a refused move where the click may
    // become a shot instead.
    const int messages = gUnitDataTable[unit].formation == 1 && (hidden_enemy || (side != 1 && indirect)) ? 0 : 1;

    // Tested ahead of the enemy, stacking and move tests, so a click on the selected hex never
    // gives an order.
    if (hex == CurrentHex) {
        if (turn_unit_panel_page) {
            turn_unit_panel_page(CurrentPlayer);
        }
        repaint_unit_panels();
        return;
    }
    if (enemy_seen) {
        VOK_attack_hex(hex);
        return;
    }
    if (side == 1 && !VOK_stacking_check_with_message(unit, hex)) {
        return;
    }
    if (order_move(unit, hex, messages)) {
        return;
    }
    // The fall-back shot: side != 1 takes in empty hexes as well as enemy ones, so an
    // indirect-fire unit may fire at a hex that shows nothing.
    if (hidden_enemy || (side != 1 && indirect)) {
        VOK_attack_hex(hex);
    }
}

// An enemy goes to EnemyUnit and EnemyHex, an own unit to CurrentUnit and CurrentHex, so looking
// at an enemy does not drop the unit awaiting orders.
void right_click_select(int x, int y)
{
    if (!is_hex_on_map(x, y) || gNumUnits <= 0) {
        return;
    }
    const WorldHex& h = gWorld[x][y];
    if (h.num_units <= 0 || !valid_unit(h.unit_num[0])) {
        return;
    }
    // A hidden unit is neither selected nor marked: the click says nothing of it.
    if (!VOK_is_unit_visible(h.unit_num[0])) {
        return;
    }
    const int hex = make_hex_num(x, y);
    (void)tarni_log(TRACE_GENERAL, "RC in hex arrx = (%d) arry = (%d) in phase %d", x, y, CurrentPhase);
    int unit = h.unit_num[0];
    const int side = get_hex_occupant_side(CurrentPlayer, -1, x, y);
    if (hex != CurrentHex) {
        range_display_toggle = 0;
    }
    // The cycling looks at the first two places of the hex only, and the second must hold a valid
    // unit.
    const bool stack = h.num_units >= 2 && valid_unit(h.unit_num[1]);
    if (side == 2) {
        if (CurrentPhase == PHASE_CORPS_COMMANDER_BOX) {
            return;
        }
        // With enemies 14 and 15 in the hex, the first click takes 14, the next finds 14 in
        // EnemyUnit and takes 15, and a third takes 14 again. A hidden second unit is passed over.
        if (hex == EnemyHex && stack && h.unit_num[0] == EnemyUnit && VOK_is_unit_visible(h.unit_num[1])) {
            unit = h.unit_num[1];
        }
        EnemyHex = hex;
        select_unit(EnemyUnit, unit, 0);
        repaint_unit_panels();
        refresh_map_window(1);
        return;
    }
    // Saved before CurrentHex is overwritten on the next line; read after it, the comparison would
    // always be true.
    const bool again = hex == CurrentHex;
    CurrentHex = hex;
    // When the second unit of a stack is the selected one, neither branch runs: the first unit
    // comes up again and the range display stays as it was.
    if (again && stack && h.unit_num[0] == CurrentUnit) {
        unit = h.unit_num[1];
    } else if (again && !stack) {
        range_display_toggle = range_display_toggle ? 0 : 1;
    }
    select_unit_and_refresh(CurrentUnit, unit);
}

}  // namespace

// Placement is settled first, the editor second and play last. Each of the two modes returns even
// when no hex was hit, so a click made in them cannot become an order.
int VOK_left_click_on_map(int shift)
{
    int x = -1;
    int y = -1;
    const bool found = VOK_pick_hex_at_point(mouse_x, mouse_y, &x, &y) != 0;
    if (gPlacingMode && !gEditMode) {
        if (found) {
            attach_placing_leader(x, y);
        }
        return 0;
    }
    if (gEditMode) {
        // The editor's tools take a plain click; its placing and a Shift click
        // are the editor's too.
        if (!shift && found) {
            (void)editor_hooks.editor_click_on_map(mouse_x, mouse_y, x, y, 0);
        }
        return 0;
    }
    if (!found) {
        return 0;
    }
    if (line_of_sight_tool(x, y)) {
        return 0;
    }
    left_click_order(x, y);
    return 0;
}

// The chat, phase and computer-turn tests stand ahead of the editor branch, so they hold for
// editor clicks too. A refusal leaves the selection as it was.
int VOK_right_click_on_map(int shift)
{
    if (modem_game && modem_chat_mode) {
        return RIGHT_CLICK_REFUSED;
    }
    if (!in_battle_part() && CurrentPhase != PHASE_CORPS_COMMANDER_BOX) {
        return 0;
    }
    // While the computer plays the side to move its own selections stand.
    if (is_ai_turn()) {
        return modem_game ? RIGHT_CLICK_REFUSED : 0;
    }
    int x = -1;
    int y = -1;
    const bool found = VOK_pick_hex_at_point(mouse_x, mouse_y, &x, &y) != 0;
    if (gEditMode) {
        // A plain right click is the tool's removal; a Shift or double one
        // edits the unit in the hex.
        if (found) {
            if (shift) {
                (void)editor_hooks.editor_unit_dialog_on_map(x, y);
            } else {
                (void)editor_hooks.editor_click_on_map(mouse_x, mouse_y, x, y, 1);
            }
        }
        return 0;
    }
    // Any right click cancels a waiting placement, on a hex or off it, without sending a message;
    // the click is then spent and selects nothing.
    if (gPlacingMode) {
        gPlacingMode = 0;
        refresh_map_window(1);
        return 0;
    }
    if (shift || !found) {
        return 0;
    }
    right_click_select(x, y);
    return 0;
}

void VOK_attack_hex(int hex)
{
    (void)VOK_order_attack_on_hex(CurrentUnit, hex);
}

// Chooses by what the hex shows first and by the selected unit second: nothing visible gives move
// or indirect fire, the other side's units give attack, own units give select or the data and
// range texts.
int VOK_get_map_help_text(int x, int y)
{
    int column = -1;
    int row = -1;
    if (gEditMode || !VOK_pick_hex_at_point(x, y, &column, &row) || !is_hex_on_map(column, row)) {
        return -1;
    }
    const WorldHex& h = gWorld[column][row];
    // With -1 for no selection, special and indirect stay false and the tables are not read with a
    // bad number.
    const int selected = valid_unit(CurrentUnit) ? CurrentUnit : -1;
    const bool special = selected >= 0 && special_class(selected);
    const bool indirect = selected >= 0 && indirect_fire(selected);
    // A hex whose units the side at this machine cannot see reads as empty:
    // the help tells no more than the map shows.
    if (h.num_units <= 0 || !valid_unit(h.unit_num[0]) || !VOK_is_unit_visible(h.unit_num[0])) {
        if (selected < 0) {
            return HELP_MOVE;
        }
        return indirect && (special || gUnitDataTable[selected].formation == 1) ? HELP_INDIRECT_FIRE : HELP_MOVE;
    }
    const int first = h.unit_num[0];
    if (gUnitDataTable[first].side != CurrentPlayer) {
        return h.num_units >= 2 ? HELP_ATTACK_STACK : HELP_ATTACK_UNIT;
    }
    if (h.num_units >= 2) {
        return first == selected || h.unit_num[1] != 0 ? HELP_SELECT_STACKED : HELP_SELECT;
    }
    if (first != selected) {
        return HELP_SELECT;
    }
    // first passed valid_unit and equals selected here, so the tables can be read. A weapon range
    // of 1 gives the data text; from 2 up, the special classes and units in formation 1 get the
    // range text.
    return unit_weapon_range(selected) > 1 && (special || gUnitDataTable[selected].formation == 1) ? HELP_RANGE_DISPLAY
                                                                                                   : HELP_TOGGLE_DATA;
}

int VOK_get_rally_or_charge_state()
{
    if (!valid_unit(CurrentUnit)) {
        return 0;
    }
    const int unit = CurrentUnit;
    const UnitData& u = gUnitDataTable[unit];
    const int c = unit_class(unit);
    if (u.state == kRoutedState) {
        // Rallying needs the full movement allowance: with an allowance of 12, 12 points left give
        // 1 and 11 give 0.
        return u.move_points >= unit_type(unit).movement ? 1 : 0;
    }
    const bool mounted_or_foot = c == kChargeClass || c == kCavalryClass;
    // Other classes can pass this line in formation 1, but they end at the final 0, since only
    // infantry and cavalry have a charge.
    if (u.move_points <= 1 || !unit_type(unit).can_rally || !(mounted_or_foot || u.formation == 1) || u.supply < 2) {
        return 0;
    }
    // An enemy must be near enough to charge: within radius 2 for infantry, 4 for cavalry.
    if (mounted_or_foot && count_enemy_units_in_radius(unit, u.hex, c == kChargeClass ? 2 : 4) <= 0) {
        return 0;
    }
    if (c == kChargeClass) {
        // Infantry needs 10 points in formation 0 and 7 in formation 1, so 8 points allow the
        // charge in formation 1 only; any other formation gives 0.
        return (u.formation == 0 && u.move_points > 9) || (u.formation == 1 && u.move_points > 6) ? 2 : 0;
    }
    if (c == kCavalryClass) {
        return u.move_points > 9 ? 2 : 0;
    }
    return 0;
}

void VOK_rally_unit_button(WindowHandle panel, int part_state, WParam wparam, int /*ignored*/)
{
    if (!valid_unit(CurrentUnit)) {
        return;
    }
    const int unit = CurrentUnit;
    const UnitData& u = gUnitDataTable[unit];
    if (u.state == kRoutedState) {
        // Points below the full allowance are taken as the sign of an earlier try, and the notice
        // ends the press before any cost is worked out.
        if (u.move_points < unit_type(unit).movement) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "%s",
                                   "Sir, you already tried that once.\nThe men just will not do it.");
            return;
        }
        send_window_message(panel, MSG_PANEL_PART, wparam, 0);
        const int cost = VOK_get_rally_pts(unit);
        const int points = CurrentScenario.morale[u.side];
        // Equal is enough: a cost of 30 is met by 30 army morale points, while 29 bring the notice
        // with both numbers and no rally.
        if (points < cost) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK,
                                   "Morale in camp is too low for that, General.",
                                   "%d Army morale points are needed.  You have %d.\nUnable to rally\n", cost, points);
        } else {
            (void)VOK_rally_unit_with_morale_points(unit, 0);
        }
        send_window_message(panel, MSG_PANEL_PART, wparam, 0);
        return;
    }
    if (u.move_points <= 1 || !unit_type(unit).can_rally) {
        return;
    }
    // Any other part_state leaves gChargeOrdered as it is, though the panel still gets its
    // message. The flag holds no unit number.
    if (part_state == kPartStateOrder) {
        VOK_play_unit_event_sound(unit, UNIT_EVENT_RALLY, 1);
        gChargeOrdered = 1;
    } else if (part_state == kPartStateCallOff) {
        gChargeOrdered = 0;
    }
    send_window_message(panel, MSG_PANEL_PART, wparam, 0);
}

int toggle_los_display(int command)
{
    if (show_los) {
        show_los = 0;
        show_los_path = command == 40129 ? 0 : show_los_path;
        check_los = command == 40130 ? 0 : check_los;
    } else {
        show_los = 1;
        // Switching on sets both tools afresh, so one at most is on: 40129 gives path 1 and check
        // 0, while 40128 gives 0 for both.
        show_los_path = command == 40129 ? 1 : 0;
        check_los = command == 40130 ? 1 : 0;
        if (command == 40128 && valid_unit(CurrentUnit)) {
            // The marks are made before the redraw below, because the map view shades by them.
            VOK_mark_hexes_seen_by_unit(CurrentUnit);
        }
    }
    refresh_map_window(1);
    return show_los;
}

void reset_vok_map_clicks()
{
    range_display_toggle = 0;
    show_los_path = 0;
    check_los = 0;
    gHexPickCount = 0;
}

RESET_ENTRY(reset_vok_map_clicks);
