// Scenario Setup and its sub-dialogs: the scenario record's fields, the new,
// load, save and delete of scenarios, the lift of every unit.
#include "editor/scenario_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/map_files.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "editor/editor_panel_loop.h"
#include "editor/editor_state.h"
#include "editor/editor_text.h"
#include "editor/panel_pictures.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"
#include "platform/types.h"
#include "rules/battle_start.h"
#include "view/game_file_dialogs.h"
#include "view/terrain_modifier_sprites.h"
#include "view/unit_box_cells.h"
#include "view/vok/vok_unit_box.h"

namespace {

constexpr const char* kSetupClass = "ScenarioSetup";
constexpr unsigned kSetupPressed = MSG_USER + 1;
// Zero-based row, so 4 is the fifth time of day; set_new_scenario_defaults lowers it when the
// table of times is shorter.
constexpr int kNewScenarioTimeRow = 4;
constexpr int kPortraitTop[2] = {45, 46};

// What a File List is opened for.
enum FileListMode : int { LIST_LOAD = 0, LIST_DELETE = 3 };

// The one form that the panel and the handlers share. The panel leaves a button in pressed or a
// date in date_changed and calls notify, which posts kSetupPressed to g_window; handle_press then
// does the work. It is static, so it outlives the window, and with_setup_busy can still clear busy
// after a handler has closed the setup.
ScenarioSetupPanelModel g_form;
WindowHandle g_window = NO_WINDOW;
std::vector<std::string> (*g_lister)() = nullptr;
// The File List's historical filter, kept here so that the next opening starts with the choice
// last made.
int g_list_historical = 0;

// Takes down the panel and window and returns the form and filter to their start values. Unlike
// close_scenario_setup it does not redraw the map. The lister stays, being put in once at
// start-up.
void reset_scenario_setup()
{
    close_scenario_setup_panel();
    if (g_window && is_window(g_window)) {
        destroy_window(g_window);
    }
    g_window = NO_WINDOW;
    g_form = ScenarioSetupPanelModel{};
    g_list_historical = 0;
}
RESET_ENTRY(reset_scenario_setup);

DateTime date_of(const SetupDateChoice& d)
{
    DateTime t{};
    t.month = d.month;
    t.day = d.day;
    t.year = d.year;
    t.time = d.time;
    return t;
}

// Brings a record's date into the range of the selections. The day has only its lower bound set
// here; refill_setup_days then limits it to the month, so it must come after the month is set. Day
// 30 (the 31st) in a month of 30 days becomes 29.
void set_date(SetupDateChoice* d, const DateTime& t)
{
    d->month = std::clamp(t.month, 0, NUM_MONTHS - 1);
    d->year = std::clamp(t.year, 0, 4);
    d->time = std::max(t.time, 0);
    d->day = std::max(t.day, 0);
    refill_setup_days(d);
}

void store_date(DateTime* t, const SetupDateChoice& d)
{
    t->month = d.month;
    t->day = d.day;
    t->year = d.year;
    t->time = d.time;
}

// The field holds six characters and the terminator; snprintf cuts a longer number, so 1234567 is
// kept as "123456".
void number_field(char (&field)[7], int value)
{
    (void)std::snprintf(field, sizeof field, "%d", value);
}

// The fields that Save checks, then the others, into the record.
void store_fields(const ScenarioSetupPanelModel& form, ScenarioInfo* record, char* map_title, int title_size)
{
    store_date(&record->first, form.first);
    store_date(&record->last, form.last);
    // The title is given at most 50 bytes, terminator included, even when the caller's buffer is
    // larger.
    copy_field(map_title, static_cast<std::size_t>(std::min(title_size, 50)), form.map_title);
    copy_field(record->full_filename, sizeof record->full_filename, form.full_name);
    // The record's name is built from at most eight characters of the form's name plus the
    // extension: "LongScenario" would become "LongScen.scf".
    char name[SCENARIO_FILENAME_LEN];
    (void)std::snprintf(name, sizeof name, "%.8s.scf", form.file_name);
    copy_field(record->filename, sizeof record->filename, name);
    for (int side = 0; side < 2; ++side) {
        record->supply[side] = leading_int(form.supply[side]);
        record->morale[side] = leading_int(form.morale[side]);
        record->VP[side] = leading_int(form.victory[side]);
    }
    record->first_player = form.first_player == 0 ? 0 : 1;
    // Only two sizes are ever stored: 2 stays 2 and anything else becomes 3.
    record->level = form.level == 2 ? 2 : 3;
    record->f_historical = form.historical == 0 ? 0 : 1;
}

// The unit size can be changed only while no unit is on the map, and lifting all units is offered
// only while there are some. This must run again after each change of gNumUnits that leaves the
// dialog open.
void apply_unit_size_state()
{
    g_form.unit_size_enabled = gNumUnits == 0 ? 1 : 0;
    g_form.lift_all_enabled = gNumUnits > 0 ? 1 : 0;
}

// Rebuilds the form from the scenario in play, so entries not yet stored give way to the record's
// values. The assignment replaces the whole model; busy and notify are carried across because
// new_pressed calls this inside with_setup_busy, and without notify later presses would not be
// posted.
void refill_form()
{
    const int busy = g_form.busy;
    void (*notify)() = g_form.notify;
    g_form = scenario_setup_form(CurrentScenario, gMapDesc.description);
    g_form.busy = busy;
    g_form.notify = notify;
    apply_unit_size_state();
}

// A sub-dialog's turn: the setup's own buttons rest meanwhile.
template <class Run>
auto with_setup_busy(Run run)
{
    g_form.busy = 1;
    auto result = run();
    g_form.busy = 0;
    return result;
}

// Runs the choice between map, units and scenario. A loop that ends with the answer still
// SELECT_OPEN is reported as SELECT_CLOSED, so callers see either a real choice or a closed panel.
int run_select_item(const char* mode_word)
{
    SelectItemPanelModel m;
    m.mode_word = mode_word;
    m.map_and_units_enabled = gVokEngine ? 1 : 0;
    show_select_item_panel(&m);
    run_editor_panel(&m.answer, SELECT_OPEN);
    close_select_item_panel();
    return m.answer == SELECT_OPEN ? SELECT_CLOSED : m.answer;
}

// Row r of the panel stands for entries[shown[r]]. With historical flags 1, 0, 1 and the filter at
// 1, shown is {0, 2}, and row 1 means entry 2. The selection returns to row 0 even when nothing is
// shown, so users of it must check it against shown's size.
void fill_file_list(FileListPanelModel* m, const std::vector<ScenarioFileEntry>& entries, std::vector<int>* shown)
{
    *shown = filter_scenario_files(entries, m->historical);
    m->names.clear();
    for (const int i : *shown) {
        m->names.emplace_back(entries[static_cast<std::size_t>(i)].info.full_filename);
    }
    m->selected = 0;
    m->description = shown->empty() ? "" : entries[static_cast<std::size_t>(shown->front())].info.description;
}

// The sprite pages and terrain modifier sprites are loaded first because the redraw is to use
// them.
void after_editor_load()
{
    battle_view_hooks.VOK_load_hex_sprite_pages(1);
    load_terrain_modifier_sprites();
    redraw_edited_map();
}

// The File List of the scenario folder; Confirm acts on the entry chosen by
// the kind and mode. Returns 1 when it acted.
int run_file_list(int kind, int mode)
{
    const std::vector<ScenarioFileEntry> entries = list_scenario_files();
    FileListPanelModel m;
    m.historical = g_list_historical;
    std::vector<int> shown;
    fill_file_list(&m, entries, &shown);
    show_file_list_panel(&m);
    // The callback runs during the panel's loop and clears each flag as it handles it, so one
    // change is handled once. The filter comes first because it replaces shown, through which a
    // selection is looked up.
    run_editor_panel(&m.answer, PANEL_OPEN, [&] {
        if (m.filter_changed) {
            m.filter_changed = 0;
            g_list_historical = m.historical;
            fill_file_list(&m, entries, &shown);
        }
        if (m.selection_changed) {
            m.selection_changed = 0;
            if (m.selected >= 0 && m.selected < static_cast<int>(shown.size())) {
                m.description =
                    entries[static_cast<std::size_t>(shown[static_cast<std::size_t>(m.selected)])].info.description;
            }
        }
    });
    close_file_list_panel();
    // An empty list leaves selected at 0 with a size of 0, so this range check also stops Confirm
    // on a list with no rows.
    if (m.answer != PANEL_CONFIRM || m.selected < 0 || m.selected >= static_cast<int>(shown.size())) {
        return 0;
    }
    const ScenarioFileEntry& chosen = entries[static_cast<std::size_t>(shown[static_cast<std::size_t>(m.selected)])];
    // Everything before the first dot is the base, so "abc.scf" is loaded through the index
    // "abc.nsc". Deleting passes the ".scf" name itself.
    const std::string base = chosen.file_name.substr(0, chosen.file_name.find('.'));
    const std::string index = base + ".nsc";
    std::string error;
    // Deletion returns from this branch in every case, so kind matters only for loading.
    if (mode == LIST_DELETE) {
        if (!editor_confirm_box("Delete the scenario \"%s\" (%s) and all of its files?", chosen.info.full_filename,
                                base.c_str())) {
            return 0;
        }
        if (!delete_scenario_files(chosen.file_name.c_str(), &error)) {
            editor_error_box("%s", error.c_str());
            return 0;
        }
        return 1;
    }
    bool loaded = false;
    if (kind == SELECT_MAP) {
        lift_all_units();
        loaded = load_map_files(index.c_str(), &error);
    } else if (kind == SELECT_UNITS) {
        lift_all_units();
        loaded = reload_orgs_and_leaders(index.c_str(), &error);
    } else {
        // Only a whole scenario starts a battle and reloads the sprites; the map and units choices
        // replace their own part after the units have been lifted.
        loaded = load_and_start_battle(index.c_str(), &error);
        if (loaded) {
            after_editor_load();
        }
    }
    if (!loaded) {
        editor_error_box("%s", error.c_str());
        return 0;
    }
    redraw_edited_map();
    return 1;
}

// The panel edits a copy, and only Confirm writes it back to the full text or to the scenario's
// short description.
void run_description(bool full)
{
    DescriptionPanelModel m;
    m.title = full ? "Full Description" : "Description";
    const std::string& text = full ? gScenarioFullText : std::string(CurrentScenario.description);
    copy_field(m.text.data(), m.text.size(), text.c_str());
    show_description_panel(&m);
    run_editor_panel(&m.answer);
    close_description_panel();
    if (m.answer != PANEL_CONFIRM) {
        return;
    }
    if (full) {
        // An emptied full text keeps the old one.
        if (m.text[0] != '\0') {
            gScenarioFullText = m.text.data();
        }
    } else {
        // Unlike the full text, a short description that was emptied is stored empty.
        copy_field(CurrentScenario.description, sizeof CurrentScenario.description, m.text.data());
    }
}

// The sprite table holds side 0's portraits first and side 1's from NUM_LEADER_PORTRAITS on. A
// number outside the table's range shows the side's portrait 0. The cell is 43 by 54 in a sheet
// 640 bytes wide; it is opaque, so the background index matters only for null pixels.
PanelPicture portrait_picture(int side, int portrait)
{
    const int n = portrait >= 0 && portrait < NUM_LEADER_PORTRAITS ? portrait : 0;
    const Sprite& s = leader_portrait_sprites[side * NUM_LEADER_PORTRAITS + n];
    return panel_picture(s.pixels, 640, 43, 54, false, 0);
}

void run_army_commanders()
{
    ArmyCommandersPanelModel m;
    copy_field(m.names[0], sizeof m.names[0], CurrentScenario.r_leader_name);
    copy_field(m.names[1], sizeof m.names[1], CurrentScenario.u_leader_name);
    // A step of 0 brings a stored number into the side's range: for side 0, 50 becomes 0 and -3
    // becomes 45.
    m.portraits[0] = step_commander_portrait(0, CurrentScenario.r_leader_gfx_id, 0);
    m.portraits[1] = step_commander_portrait(1, CurrentScenario.u_leader_gfx_id, 0);
    for (int side = 0; side < 2; ++side) {
        m.pictures[side] = portrait_picture(side, m.portraits[side]);
    }
    show_army_commanders_panel(&m);
    run_editor_panel(&m.answer, PANEL_OPEN, [&m] {
        // A nonzero step is one request from the panel. Setting it back to 0 afterwards keeps the
        // portrait from moving again on the next turn of the loop.
        if (m.step != 0) {
            const int side = m.step_side == 1 ? 1 : 0;
            m.portraits[side] = step_commander_portrait(side, m.portraits[side], m.step);
            m.pictures[side] = portrait_picture(side, m.portraits[side]);
            m.step = 0;
        }
    });
    close_army_commanders_panel();
    if (m.answer != PANEL_CONFIRM) {
        return;
    }
    copy_field(CurrentScenario.r_leader_name, sizeof CurrentScenario.r_leader_name, m.names[0]);
    copy_field(CurrentScenario.u_leader_name, sizeof CurrentScenario.u_leader_name, m.names[1]);
    CurrentScenario.r_leader_gfx_id = m.portraits[0];
    CurrentScenario.u_leader_gfx_id = m.portraits[1];
}

// Saves the set in play under the index name; the problems are shown. True when saved.
bool save_set(const std::string& index)
{
    std::vector<std::string> dropped;
    std::string error;
    if (!save_scenario_files(index.c_str(), &dropped, &error)) {
        editor_error_box("%s", error.c_str());
        return false;
    }
    // The entries in dropped are shown as warnings only; the set has been saved and the result is
    // still true.
    for (const std::string& d : dropped) {
        editor_warning_box("%s", d.c_str());
    }
    return true;
}

void save_pressed()
{
    // The check fills copies, so a refusal leaves the scenario in play untouched. Starting from
    // CurrentScenario keeps the members that the form does not hold, such as the description and
    // the commanders.
    ScenarioInfo record = CurrentScenario;
    char title[MAP_DESCRIPTION_LEN];
    copy_field(title, sizeof title, gMapDesc.description);
    std::string refusal;
    if (!check_scenario_setup(g_form, &record, title, sizeof title, &refusal)) {
        editor_error_box("%s", refusal.c_str());
        return;
    }
    // The copies go into the globals before save_set, which is given only a file name and writes
    // the set in play.
    CurrentScenario = record;
    copy_field(gMapDesc.description, sizeof gMapDesc.description, title);
    // Missing supply sources only bring a warning; the save goes on.
    if (!map_has_both_supply_sources()) {
        editor_warning_box("You have not yet placed supply hexes for both sides.\nYou must do this before the "
                           "scenario can be played properly.\nSave Confirmed.");
    }
    // The dialog closes only after a successful save, so after an error the entries are still
    // there to correct.
    if (save_set(std::string(g_form.file_name) + ".nsc")) {
        close_scenario_setup();
    }
}

// Starts a new map, new army tables or a whole scenario, then redraws and refills the form. A
// closed choice returns before either, so the form keeps its entries.
void new_pressed()
{
    const int kind = run_select_item("New");
    std::string error;
    if (kind == SELECT_MAP) {
        lift_all_units();
        if (!run_map_size_dialog(&error)) {
            editor_error_box("%s", error.c_str());
        }
    } else if (kind == SELECT_UNITS) {
        clear_scenario_tables();
    } else if (kind == SELECT_SCENARIO) {
        // The defaults must be set before currenttime is taken from the record's first turn below.
        set_new_scenario_defaults(&CurrentScenario, gMapDesc.description, sizeof gMapDesc.description);
        gScenarioFullText.clear();
        if (!run_map_size_dialog(&error)) {
            editor_error_box("%s", error.c_str());
        }
        clear_scenario_tables();
        currentturn = 1;
        currenttime = CurrentScenario.first.time;
    } else {
        return;
    }
    redraw_edited_map();
    refill_form();
}

void handle_press()
{
    // The button is taken and cleared before any handler runs, since handlers run their own panel
    // loops and a press left in place would be handled again.
    const int button = g_form.pressed;
    g_form.pressed = SETUP_NONE;
    // A changed date is dealt with before the button, and also when no button was pressed: 1 means
    // the first date, any other nonzero value the last. The days are refilled before the turns are
    // counted, because the refill may move the selected day.
    if (g_form.date_changed) {
        refill_setup_days(g_form.date_changed == 1 ? &g_form.first : &g_form.last);
        g_form.date_changed = 0;
        g_form.turns = count_setup_dialog_turns(g_form);
    }
    switch (button) {
    case SETUP_CANCEL:
        // This button stores the fields without a check and then closes; the close box below
        // leaves the record as it is.
        store_scenario_setup(g_form, &CurrentScenario, gMapDesc.description, sizeof gMapDesc.description);
        close_scenario_setup();
        return;
    case SETUP_CLOSE_BOX:
        close_scenario_setup();
        return;
    case SETUP_SAVE:
        // with_setup_busy keeps the handler's result in a variable, which cannot be void, hence
        // the comma expression that yields 0.
        with_setup_busy([] { return (save_pressed(), 0); });
        return;
    case SETUP_LOAD:
        with_setup_busy([] {
            const int kind = run_select_item("Load");
            // Once a kind has been chosen the setup closes, whatever the File List returns; a
            // closed choice leaves it open.
            if (kind == SELECT_MAP || kind == SELECT_UNITS || kind == SELECT_SCENARIO) {
                (void)run_file_list(kind, LIST_LOAD);
                close_scenario_setup();
            }
            return 0;
        });
        return;
    case SETUP_NEW:
        with_setup_busy([] { return (new_pressed(), 0); });
        return;
    case SETUP_DELETE:
        with_setup_busy([] { return run_file_list(SELECT_SCENARIO, LIST_DELETE); });
        return;
    case SETUP_LIFT_ALL:
        with_setup_busy([] {
            if (editor_confirm_box("Remove all units that are currently placed on the map?")) {
                lift_all_units();
                redraw_edited_map();
                // Lifting changes gNumUnits while the dialog stays open, so the two enabled flags
                // are worked out anew.
                apply_unit_size_state();
            }
            return 0;
        });
        return;
    case SETUP_DESCRIPTION:
        with_setup_busy([] { return (run_description(false), 0); });
        return;
    case SETUP_FULL_DESCRIPTION:
        with_setup_busy([] { return (run_description(true), 0); });
        return;
    case SETUP_COMMANDERS:
        with_setup_busy([] { return (run_army_commanders(), 0); });
        return;
    default:
        return;
    }
}

LParam SetupWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message == kSetupPressed) {
        handle_press();
        return 0;
    }
    return default_window_procedure(window, message, wparam, lparam);
}

// The press is posted, not handled here, so the panel's own call returns before handle_press runs
// and perhaps closes that panel. With no window there is nothing to post to.
void notify_setup()
{
    if (g_window) {
        (void)post_window_message(g_window, kSetupPressed, 0, 0);
    }
}

}  // namespace

std::vector<std::string> setup_day_entries(int month)
{
    std::vector<std::string> days;
    for (int d = 1; d <= month_length(month); ++d) {
        days.push_back(std::to_string(d));
    }
    return days;
}

void refill_setup_days(SetupDateChoice* date)
{
    date->days = setup_day_entries(date->month);
    // The selection is zero-based: in a month of 28 days the last is 27, so a selected 30 becomes
    // 27. The inner max keeps the clamp's bounds in order should the list be empty.
    const int last = static_cast<int>(date->days.size()) - 1;
    date->day = std::clamp(date->day, 0, std::max(last, 0));
}

int count_setup_dialog_turns(const ScenarioSetupPanelModel& form)
{
    return turns_between_dates(date_of(form.first), date_of(form.last));
}

bool is_valid_scenario_file_name(const char* name)
{
    if (!name || !*name) {
        return false;
    }
    for (const char* c = name; *c; ++c) {
        // The loop ends before the terminator, which strchr would otherwise find in any string.
        // The unsigned cast keeps bytes of 128 and above from counting as negative and so as
        // control characters.
        if (std::strchr("?/\\. :*<>\"|", *c) || static_cast<unsigned char>(*c) < 32) {
            return false;
        }
    }
    return true;
}

ScenarioSetupPanelModel scenario_setup_form(const ScenarioInfo& record, const char* map_title)
{
    ScenarioSetupPanelModel f;
    copy_field(f.full_name, sizeof f.full_name, record.full_filename);
    // strnlen stops at the array's end, so a name that fills it without a terminator is not read
    // past. The part before the first dot is shown; a name without a dot is shown whole.
    const std::string name(record.filename, strnlen(record.filename, sizeof record.filename));
    copy_field(f.file_name, sizeof f.file_name, name.substr(0, name.find('.')).c_str());
    copy_field(f.map_title, sizeof f.map_title, map_title);
    f.first_player = record.first_player == 1 ? 1 : 0;
    f.level = record.level == 3 ? 3 : 2;
    f.historical = record.f_historical == 0 ? 0 : 1;
    for (int m = 0; m < NUM_MONTHS; ++m) {
        f.months.emplace_back(month_name(m));
    }
    for (int y = 0; y < 5; ++y) {
        // A date's year is an offset of 0..4 from FIRST_WAR_YEAR, the same range set_date clamps
        // to.
        f.years.push_back(std::to_string(FIRST_WAR_YEAR + y));
    }
    for (int t = 0; t < gNumTurnTimes; ++t) {
        f.times.emplace_back(time_of_day_label(t));
    }
    set_date(&f.first, record.first);
    set_date(&f.last, record.last);
    for (int side = 0; side < 2; ++side) {
        number_field(f.supply[side], record.supply[side]);
        number_field(f.morale[side], record.morale[side]);
        number_field(f.victory[side], record.VP[side]);
    }
    // Counted last because it reads the two dates set above.
    f.turns = count_setup_dialog_turns(f);
    return f;
}

bool check_scenario_setup(const ScenarioSetupPanelModel& form, ScenarioInfo* record, char* map_title, int title_size,
                          std::string* refusal)
{
    if (count_setup_dialog_turns(form) <= 0) {
        *refusal = "The last turn is before the first turn.";
        return false;
    }
    // Empty names are tested before the characters, because is_valid_scenario_file_name also
    // refuses an empty name and would bring up the message about special characters.
    if (form.file_name[0] == '\0' || form.full_name[0] == '\0') {
        *refusal = "Fullname and Filename must both be filled in.";
        return false;
    }
    if (!is_valid_scenario_file_name(form.file_name)) {
        *refusal = "filename must not contain special characters";
        return false;
    }
    store_fields(form, record, map_title, title_size);
    return true;
}

void store_scenario_setup(const ScenarioSetupPanelModel& form, ScenarioInfo* record, char* map_title, int title_size)
{
    store_fields(form, record, map_title, title_size);
}

void set_new_scenario_defaults(ScenarioInfo* record, char* map_title, int title_size)
{
    for (DateTime* d : {&record->first, &record->last}) {
        d->month = 0;
        d->day = 0;
        d->year = 0;
        // With three times of day the row becomes 2, and with none it is 0, never negative.
        d->time = std::min(kNewScenarioTimeRow, std::max(gNumTurnTimes - 1, 0));
    }
    copy_field(record->full_filename, sizeof record->full_filename, "New Scenario");
    copy_field(record->filename, sizeof record->filename, "new.scf");
    for (int side = 0; side < 2; ++side) {
        record->supply[side] = 0;
        record->morale[side] = 0;
        record->VP[side] = 0;
    }
    record->first_player = 0;
    record->f_historical = 1;
    record->level = 2;
    copy_field(map_title, static_cast<std::size_t>(title_size), "map");
}

// The units are dropped by setting the count to 0; then each organisation's link to its unit and
// the current unit are cleared, as they would name units that are gone. The hex links and ids are
// updated last, from the emptied tables.
void lift_all_units()
{
    gNumUnits = 0;
    for (int i = 0; i < gNumOrgs; ++i) {
        gOrgTable[i].unit_addr = NO_NOTHING;
        gOrgTable[i].arrival_turn = 0;
    }
    CurrentUnit = -1;
    update_all_hex_links();
    link_table_ids();
}

bool map_has_both_supply_sources()
{
    bool found[2] = {false, false};
    // Both the map's size and the array's limits bound the search, so a larger size does not read
    // outside gWorld.
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            for (int side = 0; side < 2; ++side) {
                found[side] = found[side] || gWorld[x][y].supply_source[side] != 0;
            }
        }
    }
    return found[0] && found[1];
}

// Without a lister the result is empty. A file that cannot be located or read is left out with no
// message, so one bad file does not stop the listing.
std::vector<ScenarioFileEntry> list_scenario_files()
{
    std::vector<ScenarioFileEntry> entries;
    if (!g_lister) {
        return entries;
    }
    for (const std::string& name : g_lister()) {
        ScenarioFileEntry e;
        e.file_name = name;
        const char* path = locate_data_file(name.c_str(), FOLDER_SCENARIO);
        std::string error;
        if (path && read_scenario_list_entry(&e.info, path, &error)) {
            entries.push_back(std::move(e));
        }
    }
    return entries;
}

std::vector<int> filter_scenario_files(const std::vector<ScenarioFileEntry>& entries, int historical)
{
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // Both sides are reduced to true or false first, so any nonzero flag counts as historical,
        // not only 1.
        if ((entries[static_cast<std::size_t>(i)].info.f_historical != 0) == (historical != 0)) {
            shown.push_back(i);
        }
    }
    return shown;
}

// Passing an end lands on the opposite end whatever the size of the step: for side 0, 45 + 1 and
// 44 + 3 both give 0, and 0 - 1 gives 45. Any side other than 1 uses side 0's range.
int step_commander_portrait(int side, int portrait, int step)
{
    const int top = kPortraitTop[side == 1 ? 1 : 0];
    const int n = portrait + step;
    if (n > top) {
        return 0;
    }
    if (n < 0) {
        return top;
    }
    return n;
}

void set_scenario_file_lister(std::vector<std::string> (*lister)())
{
    g_lister = lister;
}

WindowHandle open_scenario_setup()
{
    if (g_window && is_window(g_window)) {
        return g_window;
    }
    // The class is registered only on the first opening; later ones find it already there.
    if (!is_window_class_registered(kSetupClass) && !register_window_class(kSetupClass, SetupWndProc, 0, 0)) {
        return NO_WINDOW;
    }
    // The 1 by 1 window receives the posted presses, while the panel shows the fields. It is made
    // before the panel, so a failure here leaves no panel without a receiver.
    g_window = create_window(kSetupClass, "Scenario Setup", WINDOW_POPUP, 0, 0, 1, 1, NO_WINDOW, 0, 0);
    if (!g_window) {
        return NO_WINDOW;
    }
    g_form = ScenarioSetupPanelModel{};
    refill_form();
    // Set after refill_form, which carries over the notify it finds, here that of a fresh model.
    g_form.notify = notify_setup;
    show_scenario_setup_panel(&g_form);
    return g_window;
}

// g_window is cleared so that a late notify_setup posts nothing and the next opening makes a new
// window. The is_window test covers a window already destroyed elsewhere.
void close_scenario_setup()
{
    close_scenario_setup_panel();
    if (g_window && is_window(g_window)) {
        destroy_window(g_window);
    }
    g_window = NO_WINDOW;
    redraw_edited_map();
}

bool scenario_setup_is_open()
{
    return g_window != NO_WINDOW && is_window(g_window);
}

// The file name has no extension here, while set_new_scenario_defaults gives "new.scf";
// scenario_setup_form shows "new" for both. The other members stay as they are.
void name_new_scenario(ScenarioInfo* record)
{
    copy_field(record->filename, sizeof record->filename, "new");
    copy_field(record->full_filename, sizeof record->full_filename, "New Scenario");
    record->level = 2;
}

void new_scenario_command()
{
    name_new_scenario(&CurrentScenario);
    // This flag also makes the map and units choices available in run_select_item.
    gVokEngine = 1;
    std::string error;
    if (!run_map_size_dialog(&error)) {
        editor_error_box("%s", error.c_str());
    }
    clear_scenario_tables();
    redraw_edited_map();
}

// Saves the set in play directly, without the setup form's checks. A file dialog that returns
// false ends the command with nothing written.
void save_scenario_as_command()
{
    char path[512] = {};
    if (!show_file_dialog(path, sizeof path, CMD_SAVE_SCENARIO)) {
        return;
    }
    // Only the chosen file's own name is taken: the set is always written
    // into the scenario folder, whatever folder the name came with.
    std::string name = std::filesystem::path(native_path(path)).filename().string();
    // Only a name without any dot gets the extension: "foo" becomes "foo.nsc", but "foo.bar" stays
    // as typed. The check for a bare file name comes after this, on the name that will be used.
    if (name.find('.') == std::string::npos) {
        name += ".nsc";
    }
    if (!is_bare_file_name(name)) {
        editor_error_box("\"%s\" is not a name a scenario can be saved under.", name.c_str());
        return;
    }
    (void)save_set(name);
}
