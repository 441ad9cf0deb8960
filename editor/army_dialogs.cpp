// The runners of the editor's army dialogs: each fills its panel's model from
// the tables, waits for the user's next event and carries it out.
#include "editor/army_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "editor/brigade_form.h"
#include "editor/leader_form.h"
#include "editor/org_records.h"
#include "editor/unit_organization.h"
#include "platform/palette.h"
#include "platform/system_box.h"
#include "platform/types.h"
#include "platform/window.h"
#include "ui/army_panels.h"
#include "view/map_painting.h"
#include "view/unit_box_cells.h"
#include "view/unit_selection.h"
#include "view/units_to_move.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_box.h"

namespace {

// Runs the editor's army dialogs. A runner fills a panel model from a form or from the tables,
// shows the panel, and loops on wait_event; typed text is copied back to the form, the event is
// carried out, and the model is filled again for the panel to show. Dialogs can open one another,
// passing what to work on through globals such as gCurrentOrg, gEditLeader and the create-mode
// switches, which must be set before the inner runner is called. The two flags here keep a second
// long-lived dialog from opening over the first.
bool g_org_open = false;
// Set only while the brigade dialog runs from a map hex; one opened from the organization dialog
// is already covered by g_org_open.
bool g_brigade_modeless = false;

int event_came(void* context)
{
    const auto* m = static_cast<const PanelEventSlot*>(context);
    // Leaving edit mode also ends the wait, since no further event may come to end it.
    return m->waiting_count > 0 || !gEditMode;
}

// The panel's next event; a quit or the editor's end closes the dialog.
// Dialogs that stay up let every message through; the others keep the
// input to themselves.
int wait_event(PanelEventSlot* m, bool stays_up)
{
    m->event = ARMY_EVENT_NONE;
    // An event already waiting from the time the previous one was handled is taken first, without
    // entering the modal loop.
    if (take_panel_event(m)) {
        return m->event;
    }
    ModalLoop loop;
    loop.filter = stays_up ? MODAL_DISPATCH_ALL : MODAL_DROP_OTHER_INPUT;
    loop.finished = event_came;
    loop.context = m;
    loop.idle_wait_ms = 10;
    // A loop ended by anything but an event is reported as a close. The end of edit mode outranks
    // an event that arrived during the loop. The runners end their loops on this value, so none
    // needs its own test for a quit.
    if (run_modal_loop(loop) != MODAL_FINISHED || !gEditMode || !take_panel_event(m)) {
        return ARMY_EVENT_CLOSE;
    }
    return m->event;
}

int placing_ended(void*)
{
    // Edit mode is tested too, so that leaving the editor halfway through a placement does not
    // leave the loop waiting for a map click.
    return !gPlacingMode || !gEditMode;
}

std::string number_text(int n)
{
    return std::to_string(n);
}

// Only the texts go to the panel. The table indexes stay in the caller's rows, which must
// therefore be kept unchanged for as long as the list is shown, because row_index translates a
// selected row back through them.
void rows_to_list(const std::vector<OrgListRow>& rows, int selected, PanelList* list)
{
    list->rows.clear();
    for (const OrgListRow& r : rows) {
        list->rows.push_back(r.text);
    }
    list->selected = selected;
}

// Turns a list row into the table index it stands for, an organisation, leader or rule-table row
// depending on the list. A row of -1 or one past the end gives NO_NOTHING; with three rows, 0 to 2
// are accepted.
int row_index(const std::vector<OrgListRow>& rows, int row)
{
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].org : NO_NOTHING;
}

// ---- the small dialogs ----

bool run_leader_dialog(bool keeps_org_side);
void run_pool_dialog();

void leader_model_from_form(const LeaderForm& f, LeaderPanelModel* m)
{
    m->caption = f.create ? "Create Leader" : "Edit Leader";
    m->side = f.side;
    // Side and branch can be changed only while a leader is being created.
    m->side_enabled = f.create != 0;
    m->branch_enabled = f.create != 0;
    // The model is filled again after each event, so the lists are emptied first or their rows
    // would pile up.
    m->lists[0].rows.clear();
    for (const BranchRow& b : gBranchTable) {
        m->lists[0].rows.emplace_back(b.name);
    }
    m->lists[0].selected = f.branch_row;
    m->lists[1].rows.clear();
    for (const RankRow& r : gRankTable) {
        m->lists[1].rows.emplace_back(r.name);
    }
    m->lists[1].selected = f.rank_row;
    (void)std::snprintf(m->name, sizeof m->name, "%s", f.name);
    m->unit_name = f.unit_name;
    for (int i = 0; i < LEADER_RATING_COUNT; ++i) {
        (void)std::snprintf(m->ratings[i], sizeof m->ratings[i], "%s", f.ratings[i]);
    }
    m->id_text = f.create ? "" : number_text(f.id);
    m->portrait_number = f.portrait;
    // Fetched anew each time, because a side or portrait event may have changed which picture
    // belongs to the form.
    portrait_pixels(f.side, f.portrait, &m->portrait);
}

// Takes back only the typed texts. Side, branch, rank and portrait reach the form through their
// events.
void leader_form_from_model(const LeaderPanelModel& m, LeaderForm* f)
{
    // The form's name must fit the model's buffer, so that filling the model never cuts it. The
    // ratings are equal in size and pass both ways whole.
    static_assert(sizeof f->name <= sizeof m.name && sizeof f->ratings[0] == sizeof m.ratings[0]);
    (void)std::snprintf(f->name, sizeof f->name, "%s", m.name);
    for (int i = 0; i < LEADER_RATING_COUNT; ++i) {
        (void)std::snprintf(f->ratings[i], sizeof f->ratings[i], "%s", m.ratings[i]);
    }
}

// Creates or edits one leader and returns true only when he was stored. Callers set
// gLeaderCreateMode first, and gEditLeader as well for an edit.
bool run_leader_dialog(bool keeps_org_side)
{
    LeaderForm form;
    if (!init_leader_form(&form)) {
        return false;
    }
    // The pool and brigade dialogs pass true, which clears this switch; the organization dialog
    // and the Create Leader command pass false, which sets it.
    form.writes_org_side = keeps_org_side ? 0 : 1;
    LeaderPanelModel model;
    leader_model_from_form(form, &model);
    show_leader_panel(&model);
    bool stored = false;
    for (bool open = true; open;) {
        const int event = wait_event(&model, false);
        // Must come before the event is handled: the model is rewritten from the form at the end
        // of the round, and text typed since the last event would be lost.
        leader_form_from_model(model, &form);
        switch (event) {
        case ARMY_EVENT_SIDE:
            leader_side_chosen(&form, model.event_arg);
            break;
        case ARMY_EVENT_ROW:
            // List 0 holds the branches and the other list the ranks. The unit name is rebuilt
            // after a branch choice but not after a rank choice.
            if (model.event_arg == 0) {
                form.branch_row = model.event_row;
                rebuild_leader_unit_name(&form);
            } else {
                form.rank_row = model.event_row;
            }
            break;
        case ARMY_EVENT_FIELD_LEFT:
            rebuild_leader_unit_name(&form);
            break;
        case ARMY_EVENT_PORTRAIT:
            form.portrait = step_leader_portrait(form.portrait, form.side, model.event_arg);
            break;
        case ARMY_EVENT_CONFIRM:
            // A refused leader leaves the dialog open with the entries kept, so the user can
            // correct them.
            if (store_leader_from_dialog(form)) {
                stored = true;
                open = false;
            } else {
                (void)show_system_box("Warning", LEADER_REFUSED_TEXT, SystemBoxButtons::Ok);
            }
            break;
        default:
            open = false;
            break;
        }
        leader_model_from_form(form, &model);
    }
    close_leader_panel();
    return stored;
}

void fill_pool_model(int org, PoolPanelModel* m, std::vector<OrgListRow>* free_rows, std::vector<OrgListRow>* pool)
{
    *free_rows = pool_free_rows(org);
    *pool = pool_rows(org);
    // List 0 shows the free leaders and list 1 the pool. Each starts on its first row, or on -1
    // when empty.
    rows_to_list(*free_rows, free_rows->empty() ? -1 : 0, &m->lists[0]);
    rows_to_list(*pool, pool->empty() ? -1 : 0, &m->lists[1]);
}

void run_pool_dialog()
{
    // Held in a local so that the dialog keeps to one organisation even if gCurrentOrg changes
    // while a leader dialog is open on top.
    const int org = gCurrentOrg;
    if (!valid_org_index(org)) {
        return;
    }
    PoolPanelModel model;
    std::vector<OrgListRow> free_rows;
    std::vector<OrgListRow> pool;
    fill_pool_model(org, &model, &free_rows, &pool);
    show_pool_panel(&model);
    for (bool open = true; open;) {
        const int event = wait_event(&model, false);
        if (event == ARMY_EVENT_ROW) {
            // Only the selection is stored. Filling the model again here would throw both lists
            // back to their first row.
            model.lists[model.event_arg == 1 ? 1 : 0].selected = model.event_row;
            continue;
        }
        if (event == ARMY_EVENT_BUTTON) {
            // Both selections are translated before anything changes, while the rows still match
            // what the panel shows. An empty list gives NO_NOTHING, and the index checks below
            // then skip the add or remove.
            const int free_leader = row_index(free_rows, model.lists[0].selected);
            const int pool_leader = row_index(pool, model.lists[1].selected);
            // The panel is marked inert for the whole action, since creating a leader runs a
            // second dialog with its own event loop.
            model.inert = 1;
            if (model.event_arg == POOL_BUTTON_CREATE) {
                gLeaderCreateMode = 1;
                (void)run_leader_dialog(true);
            } else if (model.event_arg == POOL_BUTTON_ADD && valid_leader_index(free_leader)) {
                gEditLeader = free_leader;
                (void)add_leader_to_pool(free_leader, org);
            } else if (model.event_arg == POOL_BUTTON_REMOVE && valid_leader_index(pool_leader)) {
                gEditLeader = pool_leader;
                (void)remove_leader_from_pool(pool_leader, org);
            }
            model.inert = 0;
            // Adding or removing moves a leader between the lists, so both are rebuilt and the old
            // row numbers are dropped.
            fill_pool_model(org, &model, &free_rows, &pool);
            continue;
        }
        open = false;
    }
    close_pool_panel();
}

// Find Leader (leaders) or Find Unit; Confirm sets the found values.
void run_find_dialog(bool leaders)
{
    FindPanelModel model;
    model.caption = leaders ? "Find Leader" : "Find Unit";
    model.list_label = leaders ? "Leader" : "Unit : ID#";
    std::vector<OrgListRow> rows;
    // Rebuilds the rows in the current sort order, selects the given row and looks up the
    // formation of whatever it stands for. An empty list selects -1, so the formation is asked for
    // NO_NOTHING.
    auto fill = [&](int selected) {
        model.sort_by_id = gFindSortById;
        rows = leaders ? find_leader_rows() : find_unit_rows();
        rows_to_list(rows, rows.empty() ? -1 : selected, &model.list);
        const int index = row_index(rows, model.list.selected);
        model.formation = leaders ? leader_formation(index) : org_formation(index);
    };
    fill(0);
    show_find_panel(&model);
    for (bool open = true; open;) {
        const int event = wait_event(&model, false);
        if (event == ARMY_EVENT_ROW) {
            fill(model.event_row);
        } else if (event == ARMY_EVENT_SIDE) {
            // In this dialog the side event carries the sort choice. The selection returns to the
            // first row because the old row number would point at another entry in the new order.
            // The choice lives in a global and so carries over to the next search.
            gFindSortById = model.event_arg;
            fill(0);
        } else {
            if (event == ARMY_EVENT_CONFIRM) {
                // Confirming an empty list hands NO_NOTHING on to the confirm function.
                const int index = row_index(rows, model.list.selected);
                if (leaders) {
                    confirm_found_leader(index);
                } else {
                    confirm_found_org(index);
                }
            }
            open = false;
        }
    }
    close_find_panel();
}

const char* level_word(int level)
{
    static const char* const kWords[4] = {"Corps", "Division", "Brigade", "Regiment"};
    // Levels outside 0 to 3 read as Regiment, so -1 and 4 both give the last word.
    return kWords[level < 0 || level > 3 ? 3 : level];
}

void run_delete_dialog(const std::string& name)
{
    ChoicePanelModel model;
    model.caption = std::string("Delete ") + level_word(gOrgLevel);
    // The name is only for display and is cut to VOK_NAME_LEN - 1 characters; what gets deleted is
    // the organisation selected at the time of confirming.
    model.text = name.substr(0, VOK_NAME_LEN - 1);
    show_choice_panel(&model);
    const int event = wait_event(&model, false);
    close_choice_panel();
    if (event == ARMY_EVENT_CONFIRM) {
        (void)delete_selected_org();
    }
}

void run_move_dialog()
{
    // A corps has no parent to move to, so only divisions and lower levels get past this test.
    if (!valid_org_index(gCurrentOrg) || gOrgTable[gCurrentOrg].org_level < DIVISION) {
        return;
    }
    ChoicePanelModel model;
    model.caption = std::string("Move ") + level_word(gOrgTable[gCurrentOrg].org_level);
    model.text = gOrgTable[gCurrentOrg].name;
    model.confirm = "Move";
    model.has_list = true;
    int current = -1;
    // The targets are read once and stay fixed while the panel is open, so a row number keeps its
    // meaning until Move is pressed.
    const std::vector<OrgListRow> targets = move_targets(&current);
    rows_to_list(targets, current, &model.list);
    show_choice_panel(&model);
    for (bool open = true; open;) {
        const int event = wait_event(&model, false);
        if (event == ARMY_EVENT_ROW) {
            model.list.selected = model.event_row;
        } else if (event == ARMY_EVENT_CONFIRM) {
            const int target = row_index(targets, model.list.selected);
            std::string refusal;
            if (valid_org_index(target)) {
                // Kept so that the chain selected after the move is that of the moved
                // organisation.
                const int moving = gCurrentOrg;
                // Success closes the dialog. A refusal leaves it open for another target, and a
                // message appears only if a reason was given.
                if (move_org_to_parent(moving, target, &refusal)) {
                    select_org_chain(moving);
                    open = false;
                } else if (!refusal.empty()) {
                    (void)show_system_box("error", refusal.c_str(), SystemBoxButtons::Ok);
                }
            }
        } else {
            open = false;
        }
    }
    close_choice_panel();
}

// ---- Add/Edit Brigade ----

void brigade_model_from_form(const BrigadeForm& f, BrigadePanelModel* m)
{
    // The arrays are copied whole in both directions, so their sizes must agree.
    static_assert(sizeof m->name == sizeof f.name && sizeof m->numbers == sizeof f.numbers);
    m->caption = f.create ? "Create Unit" : "Edit Unit";
    rows_to_list(f.unit_types, f.unit_type_row, &m->lists[0]);
    rows_to_list(f.weapons, f.weapon_row, &m->lists[1]);
    rows_to_list(f.leaders, f.leader_row, &m->lists[2]);
    std::memcpy(m->name, f.name, sizeof m->name);
    std::memcpy(m->command, f.command, sizeof m->command);
    std::memcpy(m->numbers, f.numbers, sizeof m->numbers);
    for (int i = 0; i < BRIGADE_NUMBER_COUNT; ++i) {
        m->number_chars[i] = BRIGADE_NUMBER_CHARS[i];
    }
    m->id_text = f.create ? "" : number_text(f.id);
    m->command_enabled = f.command_enabled;
    m->values_enabled = f.values_enabled;
    // Edit and delete need a chosen leader. The pool needs a unit that is already stored, so it is
    // off while one is being created.
    const bool leader = f.leader_row >= 0;
    m->leader_buttons[BRIGADE_BUTTON_LEADER_CREATE] = true;
    m->leader_buttons[BRIGADE_BUTTON_LEADER_EDIT] = leader;
    m->leader_buttons[BRIGADE_BUTTON_LEADER_DELETE] = leader;
    m->leader_buttons[BRIGADE_BUTTON_POOL] = !f.create;
}

// Takes back the typed fields only; the three list choices arrive as row events.
void brigade_form_from_model(const BrigadePanelModel& m, BrigadeForm* f)
{
    std::memcpy(f->name, m.name, sizeof f->name);
    std::memcpy(f->command, m.command, sizeof f->command);
    std::memcpy(f->numbers, m.numbers, sizeof f->numbers);
}

void brigade_leader_button(BrigadeForm* form, int button)
{
    const int leader = row_index(form->leaders, form->leader_row);
    const UnitTypeData* type = unit_type_row(row_index(form->unit_types, form->unit_type_row));
    // The leader dialog's branch follows the chosen unit type. Row 0 is used when no type is
    // chosen or the type has no branch.
    gLeaderDialogBranch = type && type->branch_addr >= 0 ? type->branch_addr : 0;
    switch (button) {
    case BRIGADE_BUTTON_LEADER_CREATE:
        gLeaderCreateMode = 1;
        (void)run_leader_dialog(true);
        // The new leader is not yet in the form's list, so the list is refilled first. The row it
        // then selects is passed on as if the user had picked it.
        refill_brigade_leaders(form, NO_NOTHING);
        brigade_leader_chosen(form, form->leader_row);
        break;
    case BRIGADE_BUTTON_LEADER_EDIT:
        if (valid_leader_index(leader)) {
            gLeaderCreateMode = 0;
            gEditLeader = leader;
            (void)run_leader_dialog(true);
        }
        refill_brigade_leaders(form, NO_NOTHING);
        break;
    case BRIGADE_BUTTON_LEADER_DELETE: {
        std::string refusal;
        // An invalid index stops the test before any deletion is tried. The box appears only when
        // the deletion failed and gave a reason.
        if (valid_leader_index(leader) && !delete_leader(leader, &refusal) && !refusal.empty()) {
            (void)show_system_box("error", refusal.c_str(), SystemBoxButtons::Ok);
        }
        refill_brigade_leaders(form, NO_NOTHING);
        break;
    }
    case BRIGADE_BUTTON_POOL:
        if (!form->create) {
            run_pool_dialog();
        }
        refill_brigade_leaders(form, NO_NOTHING);
        break;
    default:
        break;
    }
}

// True when a record was stored.
bool run_brigade_dialog(bool stays_up)
{
    BrigadeForm form;
    if (!init_brigade_form(&form)) {
        return false;
    }
    BrigadePanelModel model;
    brigade_model_from_form(form, &model);
    show_brigade_panel(&model);
    bool stored = false;
    for (bool open = true; open;) {
        const int event = wait_event(&model, stays_up);
        // Typed text is saved first, since the model is rewritten from the form after each event.
        brigade_form_from_model(model, &form);
        switch (event) {
        case ARMY_EVENT_ROW:
            // Lists 0, 1 and 2 are unit types, weapons and leaders.
            if (model.event_arg == 0) {
                brigade_unit_type_chosen(&form, model.event_row);
            } else if (model.event_arg == 1) {
                brigade_weapon_chosen(&form, model.event_row);
            } else {
                brigade_leader_chosen(&form, model.event_row);
            }
            break;
        case ARMY_EVENT_FIELD_LEFT:
            // The field left keeps the focus when its text was mended, else
            // the one the user went on to keeps it.
            model.focus_field = brigade_number_left(&form, model.event_arg) ? model.event_arg : model.active_field;
            // Goes up with each focus request, so two requests for the same field still differ:
            // with field 2 mended twice, focus_field stays 2 while this number rises by two.
            ++model.generation;
            break;
        case ARMY_EVENT_BUTTON:
            model.inert = 1;
            brigade_leader_button(&form, model.event_arg);
            model.inert = 0;
            break;
        case ARMY_EVENT_CONFIRM:
            stored = commit_brigade(form) != 0;
            if (!stored) {
                (void)show_system_box("Warning", BRIGADE_REFUSED_TEXT, SystemBoxButtons::Ok);
            }
            // Rebuilt after each confirm, whether or not the record was accepted.
            build_units_to_move_list(CurrentPlayer);
            open = !stored;
            break;
        default:
            open = false;
            break;
        }
        brigade_model_from_form(form, &model);
    }
    close_brigade_panel();
    // Only the dialog opened from the map repaints it here; a brigade dialog run from the
    // organization dialog returns to that one instead.
    if (stored && stays_up) {
        refresh_map_window(1);
    }
    return stored;
}

// ---- Unit Organization ----

void fill_org_model(OrgPanelModel* m, OrgLists* lists)
{
    fill_org_lists(lists);
    m->side = gOrgSide;
    for (int level = 0; level < 4; ++level) {
        rows_to_list(lists->rows[level], lists->selected[level], &m->lists[level]);
    }
    const OrgButtons b = org_dialog_buttons();
    // The values are matched to buttons by position, so this order must follow the numbering of
    // the ORG_BUTTON_ constants.
    const bool enabled[ORG_BUTTON_COUNT] = {b.create, b.edit,  b.move,        b.del,      b.leader,
                                            b.pool,   b.place, b.find_leader, b.find_unit};
    std::copy(std::begin(enabled), std::end(enabled), m->enabled);
    m->place_text = b.place_removes ? "Remove" : "Place";
    // Emptied before the selection is tested, so that with nothing selected the early return
    // leaves no details of the previous organisation behind.
    m->leader_texts.clear();
    m->org_texts.clear();
    m->portrait.rgba.clear();
    const int org = selected_org();
    if (!valid_org_index(org)) {
        return;
    }
    const OrgData& o = gOrgTable[org];
    if (valid_leader_index(o.leader_addr)) {
        const LeaderData& l = gLeaderTable[o.leader_addr];
        // A negative rank_addr would become a huge index in this cast. The sign and size tests
        // below both have to pass before the rank table is read; otherwise the rank is left blank.
        const std::size_t rank = static_cast<std::size_t>(l.rank_addr);
        m->leader_texts = {{"Leader", l.name},
                           {"Rank", l.rank_addr >= 0 && rank < gRankTable.size() ? gRankTable[rank].name : ""},
                           {"Leader ID", number_text(l.id)},
                           {"Influence", number_text(l.influence)},
                           {"Organization", number_text(l.organization)},
                           {"Loyalty", number_text(l.loyalty)},
                           {"Health", number_text(l.curr_health)}};
        // The picture set is chosen by the organisation's side, not by a field of the leader.
        portrait_pixels(o.side, l.portrait, &m->portrait);
    }
    const UnitTypeData* type = unit_type_row(o.unittype_addr);
    const WeaponData* weapon = weapon_row(o.weapon_addr);
    m->org_texts = {{"Name", o.name},
                    {"Command", o.display_name},
                    {"Unit Type", type ? type->name : ""},
                    {"Weapon", weapon ? std::string(weapon->name) + " " + number_text(weapon->id) : ""},
                    {"Men", number_text(o.men)},
                    {"Turn", number_text(o.arrival_turn)},
                    {"Org / Qual", number_text(o.organization) + " / " + number_text(o.quality)},
                    {"Health / Exp", number_text(o.health) + " / " + number_text(o.experience)},
                    {"Supply", number_text(o.supply)},
                    {"ID", number_text(o.id)}};
}

// The selected organisation's unit is selected on the map and shown.
void show_selected_unit()
{
    const int org = selected_org();
    // An organisation without a unit on record leaves the map and the current unit as they were.
    if (!valid_org_index(org) || gOrgTable[org].unit_addr < 0 || gOrgTable[org].unit_addr >= gNumUnits) {
        return;
    }
    const int unit = gOrgTable[org].unit_addr;
    // Saved before CurrentUnit is overwritten, because the refresh takes both the old and the new
    // unit.
    const int previous = CurrentUnit;
    CurrentUnit = unit;
    select_unit_and_refresh(previous, unit);
    VOK_center_view_on_hex(gUnitDataTable[unit].hex, unit);
}

void org_button(OrgPanelModel* model, int button)
{
    switch (button) {
    case ORG_BUTTON_CREATE:
    case ORG_BUTTON_EDIT: {
        const int org = selected_org();
        if (button == ORG_BUTTON_EDIT) {
            if (!valid_org_index(org)) {
                return;
            }
            gCurrentOrg = org;
        }
        // Edit has set gCurrentOrg to the selection by now, while create leaves it untouched.
        // After a stored record the lists jump to whatever gCurrentOrg then names.
        gBrigadeCreateMode = button == ORG_BUTTON_CREATE ? 1 : 0;
        if (run_brigade_dialog(false)) {
            select_org_chain(gCurrentOrg);
        }
        break;
    }
    case ORG_BUTTON_LEADER: {
        const int org = selected_org();
        // An organisation that has a leader opens him for editing. With no leader, or nothing
        // selected, the dialog creates one.
        gLeaderCreateMode = valid_org_index(org) && valid_leader_index(gOrgTable[org].leader_addr) ? 0 : 1;
        if (!gLeaderCreateMode) {
            gEditLeader = gOrgTable[org].leader_addr;
        }
        (void)run_leader_dialog(false);
        break;
    }
    case ORG_BUTTON_FIND_LEADER:
    case ORG_BUTTON_FIND_UNIT:
        run_find_dialog(button == ORG_BUTTON_FIND_LEADER);
        break;
    case ORG_BUTTON_MOVE:
        // No check is needed here: run_move_dialog returns at once for an invalid index, as
        // run_pool_dialog does below.
        gCurrentOrg = selected_org();
        run_move_dialog();
        break;
    case ORG_BUTTON_POOL:
        gCurrentOrg = selected_org();
        run_pool_dialog();
        break;
    case ORG_BUTTON_DELETE: {
        const int org = selected_org();
        if (!valid_org_index(org)) {
            return;
        }
        // Asked before the confirmation, so the user is not made to confirm a deletion that would
        // be turned down.
        const std::string refusal = delete_refusal(org);
        if (!refusal.empty()) {
            (void)show_system_box("Can't Delete", refusal.c_str(), SystemBoxButtons::Ok);
            return;
        }
        const int level = gOrgLevel;
        // A corps is announced by its display name, lower levels by their plain name.
        run_delete_dialog(level == CORPS ? gOrgTable[org].display_name : gOrgTable[org].name);
        refresh_map_window(1);
        break;
    }
    case ORG_BUTTON_PLACE:
        if (place_or_remove_current_org()) {
            // The dialog steps aside until the map click placed the unit.
            close_org_panel();
            ModalLoop loop;
            loop.finished = placing_ended;
            loop.idle_wait_ms = 10;
            (void)run_modal_loop(loop);
            // The same model is shown again, and the caller's loop fills it anew once this
            // function returns.
            show_org_panel(model);
        }
        break;
    default:
        break;
    }
}

}  // namespace

// Converts a leader portrait from palette indexes to 32-bit pixels. The result is empty when the
// sprite has no pixels or is smaller than a portrait.
void portrait_pixels(int side, int portrait, PortraitPixels* out)
{
    out->rgba.clear();
    // A number outside the range falls back to portrait 0.
    const int n = portrait >= 0 && portrait < NUM_LEADER_PORTRAITS ? portrait : 0;
    // The pictures of side 1 follow those of the other side, so portrait 3 of side 1 is at
    // NUM_LEADER_PORTRAITS + 3.
    const Sprite& s = leader_portrait_sprites[(side == 1 ? NUM_LEADER_PORTRAITS : 0) + n];
    if (!s.pixels || s.width < PORTRAIT_WIDTH || s.height < PORTRAIT_HEIGHT) {
        return;
    }
    out->rgba.resize(static_cast<std::size_t>(PORTRAIT_WIDTH) * static_cast<std::size_t>(PORTRAIT_HEIGHT));
    for (int y = 0; y < PORTRAIT_HEIGHT; ++y) {
        for (int x = 0; x < PORTRAIT_WIDTH; ++x) {
            // Source rows are SCREEN_PITCH apart and result rows PORTRAIT_WIDTH apart, so pixel x
            // 2, y 1 is read at SCREEN_PITCH + 2 and written at PORTRAIT_WIDTH + 2. The colour is
            // packed opaque with red lowest: red 0x10, green 0x20 and blue 0x30 give 0xff302010.
            const PaletteEntry& c = game_palette_entries[s.pixels[y * SCREEN_PITCH + x]];
            out->rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(PORTRAIT_WIDTH) +
                      static_cast<std::size_t>(x)] = 0xff000000u | (static_cast<std::uint32_t>(c.blue) << 16) |
                                                     (static_cast<std::uint32_t>(c.green) << 8) | c.red;
        }
    }
}

void open_unit_organization_dialog()
{
    // This dialog lets other messages through while it waits, so the command to open it can arrive
    // again; the flags turn that second call away.
    if (g_org_open || g_brigade_modeless) {
        return;
    }
    g_org_open = true;
    clear_org_selections();
    OrgPanelModel model;
    OrgLists lists;
    fill_org_model(&model, &lists);
    show_org_panel(&model);
    for (bool open = true; open;) {
        const int event = wait_event(&model, true);
        switch (event) {
        case ARMY_EVENT_SIDE:
            show_org_side(model.event_arg);
            break;
        case ARMY_EVENT_ROW:
            // The row is looked up in the lists filled at the end of the last round, so lists and
            // model must be refreshed together.
            choose_org_row(&lists, model.event_arg, model.event_row);
            show_selected_unit();
            break;
        case ARMY_EVENT_FOCUS:
            // The list with the focus sets the level that the delete dialog names; anything
            // outside 0 to 3 counts as 0.
            gOrgLevel = model.event_arg < 0 || model.event_arg > 3 ? 0 : model.event_arg;
            break;
        case ARMY_EVENT_BUTTON:
            model.inert = 1;
            org_button(&model, model.event_arg);
            model.inert = 0;
            break;
        default:
            open = false;
            break;
        }
        // Any event may have changed the tables, the selection or the permitted buttons, so the
        // whole model is rebuilt.
        fill_org_model(&model, &lists);
    }
    close_org_panel();
    g_org_open = false;
}

void open_create_leader_dialog()
{
    // Drops selections left from an earlier dialog before the leader form is set up.
    clear_org_selections();
    gLeaderCreateMode = 1;
    (void)run_leader_dialog(false);
}

bool open_brigade_dialog_for_hex(int x, int y)
{
    // The map test must pass before x and y are used to index gWorld.
    if (g_org_open || g_brigade_modeless || !is_hex_on_map(x, y)) {
        return false;
    }
    const WorldHex& h = gWorld[x][y];
    // Of a stack, only the first unit is considered; an empty hex gives -1 and is turned away
    // below.
    const int unit = h.num_units > 0 ? h.unit_num[0] : -1;
    if (unit < 0 || unit >= gNumUnits || !VOK_is_unit_visible(unit)) {
        return false;
    }
    CurrentUnit = unit;
    gCurrentOrg = gUnitDataTable[unit].org_addr;
    gBrigadeCreateMode = 0;
    // Raised before the dialog starts, because the map stays live beneath it and another hex could
    // ask for a dialog meanwhile.
    g_brigade_modeless = true;
    (void)run_brigade_dialog(true);
    g_brigade_modeless = false;
    // True means the hex was accepted, not that a record was stored; cancelling the dialog gives
    // true as well.
    return true;
}

bool editor_army_dialog_open()
{
    // Covers the two dialogs that leave the map usable. A leader dialog opened by its own command
    // sets neither flag and is not counted.
    return g_org_open || g_brigade_modeless;
}
