// The unit panels: page table, window procedures, paint, Rally and the Name Change dialog.
#include "view/unit_panels.h"

#include <algorithm>
#include <cstring>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/sound_rows.h"
#include "data/vok/vok_tables.h"
#include "platform/display.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sound.h"
#include "platform/sound_pump.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "rules/message_layer.h"
#include "rules/rename_message.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_record.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "ui/name_change_panel.h"
#include "view/engine_view_parts.h"
#include "view/map_painting.h"
#include "view/message_bar.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_box.h"

// Runs the two unit panels from one shared table, in which entry side * 4 + part holds the page
// that part shows. Window messages enter through one common procedure. Clicks become a private
// page message, which toggles entries and repaints, while the drawing functions read the same
// entries to pick a page. Creating a window fills its side's four entries, so that must come
// before its pages can be trusted. Renaming runs apart from the table: a request is prepared, put
// to a replaceable chooser and sent as a game message.
PanelPart panel_page_table[NUM_PANEL_PARTS];
// Indexed side * 3 + part, as the order buttons have no slot here. It outlives the page table's
// entries, which drop to 0 while a side has no unit to show.
int saved_panel_page_states[NUM_SAVED_PANEL_PAGES] = {1, 1, 1, 1, 1, 1};
LOCAL_STATE(panel_page_table);
LOCAL_STATE(saved_panel_page_states);

namespace {

// Indexed like panel_page_table: leader, weapon, terrain and button of side 0, then the same four
// of side 1. The two tables below must keep this order too.
constexpr int kPartLayoutIds[NUM_PANEL_PARTS] = {842, 843, 844, 859, 845, 846, 847, 860};
// The screen-part row before each part's page-1 backdrop: the portrait
// frames, the weapon panels and the terrain plates of each side.
constexpr int kBaseSprites[NUM_PANEL_PARTS] = {1, 7, 13, -1, 3, 9, 15, -1};
// The click area of each entry's page (or the button).
constexpr int kEntryAreas[NUM_PANEL_PARTS] = {AREA_PAGE_LEADER_1,  AREA_PAGE_WEAPON_1, AREA_PAGE_TERRAIN_1,
                                              AREA_RALLY_1,        AREA_PAGE_LEADER_2, AREA_PAGE_WEAPON_2,
                                              AREA_PAGE_TERRAIN_2, AREA_RALLY_2};

// Written when a panel window is created and cleared when it is destroyed, so each entry may be
// NO_WINDOW and has to be tested before use.
WindowHandle g_panel_windows[2] = {NO_WINDOW, NO_WINDOW};
LOCAL_STATE(g_panel_windows);

NameChangeChooser g_name_chooser = imgui_name_change_chooser;
LOCAL_STATE(g_name_chooser);

// Maps a table entry to its saved slot, or -1 for the buttons (3 and 7) and for entries out of
// range. Entry 6, side 1's terrain, gives slot 5, the same slot that side * 3 + part gives in
// update_panel_page_states; the two formulas must stay in step.
int saved_index(int entry)
{
    // Entries 0-2 keep slots 0-2, entries 4-6 slots 3-5.
    if (entry >= 0 && entry <= 2) {
        return entry;
    }
    if (entry >= 4 && entry <= 6) {
        return entry - 1;
    }
    return -1;
}

bool panel_state_handled()
{
    return screen_has(CurrentPhase, SCREEN_BATTLE_CONTROLS);
}

// Refills one side's four entries from the saved pages. A button that was pressed (2) falls back
// to 1 or 0 here, since its state is not saved.
void update_panel_page_states(int side)
{
    // The selection globals follow the turn, not the side number: with player 1 in play, side 0's
    // panel shows EnemyUnit and side 1's shows CurrentUnit.
    const int unit = side == CurrentPlayer ? CurrentUnit : EnemyUnit;
    const bool has_unit = unit >= 0 && unit < gNumUnits;
    for (int i = 0; i < 3; ++i) {
        panel_page_table[side * 4 + i].page_state = has_unit ? saved_panel_page_states[side * 3 + i] : 0;
    }
    panel_page_table[side * 4 + 3].page_state = side == CurrentPlayer ? 1 : 0;
}

void create_panel(WindowHandle window, int side)
{
    g_panel_windows[side] = window;
    for (int i = 0; i < 4; ++i) {
        panel_page_table[side * 4 + i].part = i;
        panel_page_table[side * 4 + i].base_sprite = kBaseSprites[side * 4 + i];
    }
    update_panel_page_states(side);
}

// The private message 0x502: the parts of the click area turn their pages.
void turn_panel_pages(WindowHandle window, int side, int area)
{
    for (int i = 0; i < 4; ++i) {
        const int entry = side * 4 + i;
        // The button is left out of AREA_ALL_PAGES, so turning all pages cannot press it, and it
        // answers only on the panel of the side in play.
        if (i == 3) {
            if (area == kEntryAreas[entry] && side == CurrentPlayer) {
                toggle_panel_page_state(entry);
            }
        } else if (area == AREA_ALL_PAGES || area == kEntryAreas[entry]) {
            // Each part flips on its own, so with AREA_ALL_PAGES the states 1, 2, 1 become 2, 1, 2
            // rather than all showing the same page.
            toggle_panel_page_state(entry);
        }
    }
    paint_unit_panel(window, side == 0 ? -1 : -2, side);
}

bool is_multiplayer_game()
{
    return gSessionType != SESSION_NONE || net_game != 0 || modem_game != 0 || gNumMachines > 1;
}

// Handles a left click by looking up its area and comparing it with the entries of this window's
// own side. Pages may be turned on either panel, but the button works only for the side in play.
void panel_left_click(WindowHandle window, int side, LParam lparam)
{
    if (!check_player_can_act(1)) {
        return;
    }
    int index = -1;
    const int area = get_mouse_click_area(point_param_x(lparam), point_param_y(lparam), window, &index);
    const int base = side * 4;
    if (area == kEntryAreas[base] || area == kEntryAreas[base + 1] || area == kEntryAreas[base + 2]) {
        // Goes through the window's own message, so a click and toggle_unit_panel_page share one
        // path: turn_panel_pages flips the entry and repaints.
        send_window_message(window, MSG_PANEL_PART, static_cast<WParam>(area), 0);
        // The help shown for the page no longer fits the page turned to.
        if (area == AREA_PAGE_WEAPON_1) {
            clear_message_bar(message_bar_window());
        }
    } else if (area == kEntryAreas[base + 3]) {
        if (side == CurrentPlayer) {
            (void)tarni_log(TRACE_GENERAL, "%s",
                            side == 0 ? "PM UI_CLICK_TOGGLE_CHARGE_1" : "PM UI_CLICK_TOGGLE_CHARGE_2");
            rally_unit(window, base + 3, area, 1);
        }
    } else if (area == AREA_LEADER_NAME || area == AREA_UNIT_NAME) {
        // Both panels use the same two name areas; the window's side tells which leader or unit is
        // meant.
        const bool leader = area == AREA_LEADER_NAME;
        const int part = base + (leader ? 0 : 1);
        // A name can be changed only while its part is not on page 2. The dialog code opened below
        // has the same number as the part's table entry: 0 and 1 for side 0, 4 and 5 for side 1.
        if (panel_page_table[part].page_state != 2) {
            static const char* const kTraces[2][2] = {
                {"PM UI_CLICK_UNIT_NAME_CHANGE", "PM UI_CLICK_LDR_NAME_CHANGE"},
                {"PM UI_CLICK_UNIT_NAME_CHANGE2", "PM UI_CLICK_LDR_NAME_CHANGE2"}};
            (void)tarni_log(TRACE_GENERAL, "%s", kTraces[side][leader ? 1 : 0]);
            (void)open_name_change_dialog(side * 4 + (leader ? 0 : 1));
        }
    }
}

LParam panel_procedure(int side, WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // Creation and destruction are handled before the screen check below, so the window handle and
    // page table stay right even when the current phase is not a battle screen.
    switch (message) {
    case MSG_CREATE:
        create_panel(window, side);
        return 0;
    case MSG_DESTROY:
        // Compared first so that the late destruction of an old window does not wipe the handle of
        // one already created in its place.
        if (g_panel_windows[side] == window) {
            g_panel_windows[side] = NO_WINDOW;
        }
        return 0;
    default:
        break;
    }
    if (!panel_state_handled()) {
        return default_window_procedure(window, message, wparam, lparam);
    }
    switch (message) {
    case MSG_PAINT: {
        PaintRecord paint{};
        begin_paint(window, &paint);
        paint_unit_panel(window, side == 0 ? -1 : -2, side);
        end_paint(window, paint);
        refresh_mouse_cursor();
        return 0;
    }
    case MSG_ERASE_BACKGROUND:
        // A nonzero answer says the background is dealt with, so nothing is erased before the
        // panel is painted over it.
        return 1;
    case MSG_MOUSE_MOVE:
    case MSG_HIT_TEST:
        return handle_cursor_mouse_message(window, message, wparam, lparam);
    case MSG_LEFT_DOWN:
        panel_left_click(window, side, lparam);
        return 0;
    case MSG_PANEL_PART:
        turn_panel_pages(window, side, static_cast<int>(wparam));
        return 0;
    case MSG_REPAINT:
        paint_unit_panel(window, side == 0 ? -1 : -2, side);
        // paint_unit_panel ends by validating the window, so the invalidation has to follow it;
        // the other way round, the pending paint would be cancelled.
        invalidate_window(window, nullptr, 0);
        return 0;
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

// 1 when the Rally button may act for the unit: a routed unit may always be
// tried (the rules tell it when it may not); another needs more than one
// action point and a unit type that charges.
int rally_button_enabled(int unit)
{
    if (unit < 0 || unit >= gNumUnits) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    // Tested before the unit type, so a routed unit passes whatever its type or remaining points.
    if (u.state == UNIT_ROUTED) {
        return 1;
    }
    if (u.unittype_addr < 0 || u.unittype_addr >= static_cast<int>(gUnitTypeTable.size())) {
        return 0;
    }
    return u.move_points > 1 && gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].can_rally != 0 ? 1 : 0;
}

}  // namespace

int panel_part_layout_id(int part)
{
    return part >= 0 && part < NUM_PANEL_PARTS ? kPartLayoutIds[part] : -1;
}

WindowHandle unit_panel_window(int side)
{
    return g_panel_windows[side ? 1 : 0];
}

LParam Unit1WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    return panel_procedure(0, window, message, wparam, lparam);
}

LParam Unit2WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    return panel_procedure(1, window, message, wparam, lparam);
}

// Draws into the screen buffer, then copies the panel's box to the display. The box comes from
// side and not from the selector, so a caller passing a single part must pass the side that owns
// it.
void paint_unit_panel(WindowHandle window, int selector, int side)
{
    // Here the window and side arguments are ignored: each panel is painted with its own recorded
    // window.
    if (selector == -3) {
        paint_unit_panel(unit_panel_window(0), -1, 0);
        paint_unit_panel(unit_panel_window(1), -2, 1);
        return;
    }
    side = side ? 1 : 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (!screen_buffer ||
        !shell_hooks.find_ui_window_box(side == 0 ? UNIT_PANEL_1_ID : UNIT_PANEL_2_ID, &x, &y, &width, &height)) {
        return;
    }
    // The box underneath is drawn only for a whole panel, and only when the view supplies a
    // painter for it; a single part is drawn over what the buffer already holds.
    if (selector == -1 || selector == -2) {
        if (const auto box = view_parts().paint_unit_box) {
            box(side, x, y);
        }
    }
    VOK_draw_unit_box_parts(selector, side, x, y);
    blit_back_buffer_area_to_screen(x, y, width, height, x, y);
    // Painting can also be started outside a paint message, so the window is marked valid here to
    // avoid a second, needless paint.
    if (window != NO_WINDOW && is_window(window)) {
        validate_window(window);
    }
}

// Only invalidates the window; the drawing itself happens when the paint message arrives.
void repaint_unit_panel(int side)
{
    if (side == -1) {
        side = CurrentPlayer;
    } else if (side == -2) {
        side = CurrentPlayer ? 0 : 1;
    }
    side = side ? 1 : 0;
    // After a change of turn EnemyUnit may belong to the side now in play. It is dropped whichever
    // panel is asked for, since update_panel_page_states and prepare_name_change take it as the
    // other side's unit.
    if (EnemyUnit >= 0 && EnemyUnit < gNumUnits && gUnitDataTable[EnemyUnit].side == CurrentPlayer) {
        EnemyUnit = -1;
        EnemyHex = -1;
    }
    const WindowHandle window = unit_panel_window(side);
    if (window != NO_WINDOW && is_window(window)) {
        invalidate_window(window, nullptr, 0);
    }
}

void toggle_unit_panel_page(int side)
{
    side = side ? 1 : 0;
    send_window_message(unit_panel_window(side), MSG_PANEL_PART, AREA_ALL_PAGES, 0);
    repaint_unit_panel(side);
}

void repaint_unit_panels()
{
    repaint_unit_panel(0);
    repaint_unit_panel(1);
}

// The single place where a page flips, which keeps the table and the saved pages equal. For a
// button saved_index gives -1, so a press is never saved.
void toggle_panel_page_state(int entry)
{
    if (entry < 0 || entry >= NUM_PANEL_PARTS) {
        return;
    }
    PanelPart& e = panel_page_table[entry];
    e.page_state = e.page_state == 2 ? 1 : 2;
    const int saved = saved_index(entry);
    if (saved >= 0) {
        saved_panel_page_states[saved] = e.page_state;
    }
}

void update_side0_panel_page_states()
{
    update_panel_page_states(0);
}

void update_side1_panel_page_states()
{
    update_panel_page_states(1);
}

int weapon_page_shows_page2(int side)
{
    return panel_page_table[(side ? 4 : 0) + 1].page_state == 2 ? 1 : 0;
}

void draw_panel_leader_page(int part_id, int entry, int group, int x, int y)
{
    if (panel_page_table[entry].page_state == 2) {
        VOK_draw_leader_ratings(part_id, entry, group, x, y);
    } else {
        VOK_draw_leader_portrait(part_id, entry, group, x, y);
    }
}

void draw_panel_weapon_page(int part_id, int entry, int group, int x, int y)
{
    if (panel_page_table[entry].page_state == 2) {
        VOK_draw_unit_figures(part_id, entry, group, x, y);
    } else {
        VOK_draw_unit_pictures(part_id, entry, group, x, y);
    }
}

void draw_panel_terrain_page(int part_id, int entry, int group, int x, int y)
{
    if (panel_page_table[entry].page_state == 2) {
        VOK_draw_terrain_details(part_id, entry, group, x, y);
    } else {
        VOK_draw_terrain_portrait(part_id, entry, group, x, y);
    }
}

// Acts on CurrentUnit whatever the entry; the entry only supplies the button state handed on. A
// refusal is silent unless it answers a player's click outside an AI turn.
void rally_unit(WindowHandle window, int entry, int area, int from_click)
{
    const int unit = CurrentUnit;
    if (!rally_button_enabled(unit)) {
        if (from_click && !is_ai_turn()) {
            play_sound_effect(SFX_REFUSED, 1);
        }
        return;
    }
    // The charge is this machine's choice until the attack's message carries it.
    const int state = entry >= 0 && entry < NUM_PANEL_PARTS ? panel_page_table[entry].page_state : 0;
    VOK_rally_unit_button(window, state, static_cast<WParam>(area), 0);
}

void cancel_morale_boost(int unit)
{
    if (unit < 0 || unit >= gNumUnits) {
        return;
    }
    const int entry = gUnitDataTable[unit].side ? 7 : 3;
    // The test is needed because the toggle would otherwise press a button that is up.
    if (panel_page_table[entry].page_state == 2) {
        toggle_panel_page_state(entry);
    }
}

void draw_gauge_pips(int value, int sprite, int x, int y, int step)
{
    if (value <= 0 || sprite < 0 || sprite >= screen_part_count) {
        return;
    }
    // Halves and rounds up, so a value of 1 still shows a pip: 1 and 2 give one, 7 gives four,
    // drawn at y, y + step, y + 2 * step and y + 3 * step.
    const int pips = (value + 1) / 2;
    for (int i = 0; i < pips; ++i, y += step) {
        PutSprite(sprite, screen_part_sprites, screen_buffer, x, y, nullptr, __FILE__, __LINE__);
    }
}

int pick_gauge_pip_sprite(int value)
{
    if (value < 40) {
        return 0;
    }
    return value < 60 ? 1 : 2;
}

int vok_morale_pip_sprite(int unit)
{
    if (unit < 0 || unit >= gNumUnits || !VOK_morale_ok_to_attack(unit, 0.0)) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    const bool charges = u.unittype_addr >= 0 && u.unittype_addr < static_cast<int>(gUnitTypeTable.size()) &&
                         gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].can_rally != 0;
    // A type that cannot charge is put to the attack test again with 0.2 in place of 0.0, so the
    // top pip is within its reach too.
    const int may_charge = charges ? VOK_morale_ok_to_charge(unit) : VOK_morale_ok_to_attack(unit, 0.2);
    return may_charge ? 2 : 1;
}

// ---- the Name Change dialog ----

bool prepare_name_change(int code, NameChangeRequest* request)
{
    // Codes 2, 3, 6 and 7 would be the terrain and button entries, which carry no name. Code 5,
    // for example, gives side 1 and the unit, code 4 the same side's leader.
    if (!request || (code != 0 && code != 1 && code != 4 && code != 5)) {
        return false;
    }
    NameChangeRequest r;
    r.code = code;
    r.side = code >= 4 ? 1 : 0;
    r.leader = code == 0 || code == 4 ? 1 : 0;
    r.unit = r.side == CurrentPlayer ? CurrentUnit : EnemyUnit;
    if (r.unit < 0 || r.unit >= gNumUnits) {
        return false;
    }
    const UnitData& u = gUnitDataTable[r.unit];
    if (r.leader) {
        // The unit's own leader, or the leader its organisation lends it.
        int leader = u.leader_addr;
        // An attached organisation's leader replaces the unit's own even when it turns out to be
        // invalid; the request then fails instead of falling back.
        if (u.attached_id != NO_NOTHING && u.attached_addr >= 0 && u.attached_addr < gNumOrgs) {
            leader = gOrgTable[u.attached_addr].leader_addr;
        }
        if (leader < 0 || leader >= gNumLeaders) {
            return false;
        }
        r.leader_index = leader;
        copy_name_to_field(r.name, sizeof r.name, gLeaderTable[leader].name, NAME_CHANGE_FIELD_LEN);
    } else {
        copy_name_to_field(r.name, sizeof r.name, u.name, NAME_CHANGE_FIELD_LEN);
    }
    *request = r;
    // The caller's request is written only on this path; every failure above leaves it as it was.
    return true;
}

int name_change_offered(int code)
{
    NameChangeRequest r;
    // The order matters: prepare_name_change fills r.unit, which the visibility test then reads.
    // That test keeps a unit the player cannot see from being renamed.
    return view_parts().renames_units && !gEditMode && !is_multiplayer_game() && prepare_name_change(code, &r) &&
                   VOK_is_unit_visible(r.unit)
               ? 1
               : 0;
}

void apply_name_change(const NameChangeRequest& request)
{
    // A name is part of the game: it goes to the tables as a game message.
    if (request.leader) {
        if (request.leader_index >= 0 && request.leader_index < gNumLeaders) {
            send_game_message(make_rename_message(RENAME_LEADER, request.leader_index, request.name));
        }
    } else if (request.unit >= 0 && request.unit < gNumUnits) {
        send_game_message(make_rename_message(RENAME_UNIT, request.unit, request.name));
    }
}

namespace {

int name_panel_answered(void* context)
{
    // The panel is drawn with the frame: each turn of the loop shows one.
    mark_whole_display_changed();
    return static_cast<NameChangePanelModel*>(context)->answer != NAME_PANEL_OPEN;
}

}  // namespace

// Shows the panel and runs a nested loop until it is answered. The request's name changes only on
// confirmation.
int imgui_name_change_chooser(NameChangeRequest& request)
{
    // Both name buffers must hold 20 characters and the closing zero, or a name could be cut on
    // its way between request and panel.
    static_assert(NAME_PANEL_FIELD_BYTES == NAME_CHANGE_FIELD_LEN + 1);
    NameChangePanelModel model;
    copy_name_to_field(model.name, sizeof model.name, request.name, NAME_CHANGE_FIELD_LEN);
    show_name_change_panel(&model);
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = name_panel_answered;
    // The loop and the panel work on this local model, so the panel has to be closed before the
    // function returns.
    loop.context = &model;
    loop.idle_wait_ms = 10;
    const int how = run_modal_loop(loop);
    close_name_change_panel();
    // A loop that ended for another reason than an answer counts as Cancel.
    if (how != MODAL_FINISHED || model.answer != NAME_PANEL_CONFIRM) {
        return 0;
    }
    copy_name_to_field(request.name, sizeof request.name, model.name, NAME_CHANGE_FIELD_LEN);
    return 1;
}

void set_name_change_chooser(NameChangeChooser chooser)
{
    g_name_chooser = chooser ? chooser : imgui_name_change_chooser;
}

int open_name_change_dialog(int code)
{
    NameChangeRequest request;
    // The offer check fills only a request of its own, so the one passed to the chooser has to be
    // prepared here.
    if (!name_change_offered(code) || !prepare_name_change(code, &request)) {
        return 0;
    }
    if (!g_name_chooser(request)) {
        return 0;
    }
    // The chooser can be replaced and may fill all 21 bytes; the last is set to zero so the name
    // is always terminated before it is sent.
    request.name[NAME_CHANGE_FIELD_LEN] = 0;
    apply_name_change(request);
    return 1;
}

void reset_unit_panels()
{
    // Clears base_sprite along with the pages; create_panel sets it again for each window.
    std::fill(std::begin(panel_page_table), std::end(panel_page_table), PanelPart{});
    std::fill(std::begin(saved_panel_page_states), std::end(saved_panel_page_states), 1);
    g_panel_windows[0] = NO_WINDOW;
    g_panel_windows[1] = NO_WINDOW;
    g_name_chooser = imgui_name_change_chooser;
}
RESET_ENTRY(reset_unit_panels);
