// The editor's "Scenario Setup": the scenario as a whole (names, first
// player, unit size, historical flag, first and last turn, supply, morale and
// victory points per side, the descriptions and the two army commanders),
// edited in a modeless dialog from which scenarios are made new, loaded,
// saved and deleted, and every placed unit lifted off the map.
#pragma once

#include <string>
#include <vector>

#include "data/scenario_info.h"
#include "platform/window.h"
#include "ui/scenario_dialog_panels.h"

// ---- the entries the menu commands call ----
// Opens the modeless dialog filled from the scenario in play and returns its
// window (the program's current modeless dialog until it closes); NO_WINDOW
// when it cannot be made. A second call while it is open returns the open one.
WindowHandle open_scenario_setup();
// Closes it without storing anything (the close box's way).
void close_scenario_setup();
bool scenario_setup_is_open();
// The editor's new scenario: its file name "new" and full name "New
// Scenario", the Map Size dialog, empty army tables.
void new_scenario_command();
// The names and unit size of a scenario begun from nothing (the editor's
// start and its new scenario): "new", "New Scenario", brigades, so that a
// division placed in it attaches its leader.
void name_new_scenario(ScenarioInfo* record);
// Asks for a name in the file dialog and saves the set under it.
void save_scenario_as_command();
// The file names of the scenario folder's ".scf" files, sorted; the shell's
// listing is put in at start-up.
void set_scenario_file_lister(std::vector<std::string> (*lister)());

// ---- the work behind the dialog ----
// The day entries of a month: "1" up to its length. The calendar has no leap
// years, so February always ends on the 28th.
std::vector<std::string> setup_day_entries(int month);
// Refills a date's day entries after its month or year changed; the day
// selected stays, or becomes the month's last day when it lies beyond it.
void refill_setup_days(SetupDateChoice* date);
// The turns from the first turn's selections to the last's, both counted: 1
// for the same date and time; 0 or less when the last lies before the first.
int count_setup_dialog_turns(const ScenarioSetupPanelModel& form);
// A scenario file name: not empty and none of ? / \ . blank : * < > " | nor a
// control character.
bool is_valid_scenario_file_name(const char* name);

// The dialog's fields from a scenario record and map title.
ScenarioSetupPanelModel scenario_setup_form(const ScenarioInfo& record, const char* map_title);
// Save's check: the turn count, both names, the file name's characters. When
// all hold, every field is stored into the record and the map title, true;
// otherwise false with the message and nothing is stored.
bool check_scenario_setup(const ScenarioSetupPanelModel& form, ScenarioInfo* record, char* map_title, int title_size,
                          std::string* refusal);
// Every field stored without a check (the dialog's Close button).
void store_scenario_setup(const ScenarioSetupPanelModel& form, ScenarioInfo* record, char* map_title, int title_size);

// The new scenario's record: dates of January 1, 1861 at the fifth time of
// day, "New Scenario" / "new", all values 0, first player 0, historical,
// brigades; the map title "map".
void set_new_scenario_defaults(ScenarioInfo* record, char* map_title, int title_size);

// Every unit off the map: no units, every organisation without its unit and
// arriving on turn 0, the hexes and ids relinked.
void lift_all_units();

// Whether the map (inside its size) holds a supply source of each side.
bool map_has_both_supply_sources();

// One scenario of the File List: the real name of its ".scf" file and what it holds.
struct ScenarioFileEntry {
    std::string file_name;
    ScenarioInfo info;
};
// The readable ".scf" files of the scenario folder, in the lister's order.
std::vector<ScenarioFileEntry> list_scenario_files();
// The entries' indexes whose historical flag is the filter (1 yes, 0 no).
std::vector<int> filter_scenario_files(const std::vector<ScenarioFileEntry>& entries, int historical);

// The Army Commanders' portrait numbers: the Confederate one runs 0..45, the
// Union one 0..46, wrapping past either end.
int step_commander_portrait(int side, int portrait, int step);
