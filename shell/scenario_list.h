// The list of scenario descriptions the list screens, the briefing and the
// objectives report read: its one owner, which loads it when it is needed,
// the historical and alternate index lists, and the name comparisons they share.
#pragma once

#include <string>
#include <vector>

#include "data/scenario_info.h"

// The most scenario descriptions listed; files beyond it are left out with a
// logged warning.
inline constexpr int MAX_SCENARIO_LIST = 640;

// The scenario descriptions of the scenario folder (or, for a campaign
// battle, the one scenario in play), in the order they were read.
extern std::vector<ScenarioInfo> ScenarioList;
// The ScenarioList index of the battle to start; -1 when none is chosen.
extern int chosen_scenario;

// Fills ScenarioList from every ".scf" file of the scenario folder (the game
// path's, then the second location's for names the first lacks; by name
// without regard to case) when it is empty, and returns the count. A file that
// cannot be read is left out and its fault (file, line, key) logged; beyond
// MAX_SCENARIO_LIST entries the rest are left out and the log says how many.
int ensure_scenario_list();

// Empties ScenarioList and sets chosen_scenario to -1.
void free_scenario_list();

// Replaces ScenarioList by the description of each named scenario (base names
// or file names; ".scf" is put in place of any extension), read from the
// scenario folder in the order given. On any fault false with the error naming
// the file, line and key, and ScenarioList and chosen_scenario are unchanged.
bool load_named_scenarios(const std::vector<std::string>& names, std::string* error);

// Replaces ScenarioList by the readable descriptions of the scenarios named
// in a text of base names separated by blanks, in their order; one that
// cannot be read is left out and its fault logged. Returns the count.
int load_offered_scenarios(const char* names);

// The ScenarioList index of the scenario of that file name, or -1. Names are
// compared up to their first '.' (so "ashford" finds "ashford.scf") without
// regard to case.
int find_scenario_by_file_name(const char* name);

// The indexes of ScenarioList whose f_historical is non-zero (historical) and
// of every other entry (alternate), each sorted by full name without regard to
// case; entries of equal names keep the list's order.
void split_scenario_list(std::vector<int>* historical, std::vector<int>* alternate);

// Negative, zero or positive as a sorts before, with or after b, comparing
// letters without regard to case.
int compare_names_ignoring_case(const char* a, const char* b);

// The file names (without folder) of the regular files with that extension
// (".scf", any case) in a data folder: the game path's, then the second
// location's for names the first lacks; sorted without regard to case so that
// every machine lists them alike.
std::vector<std::string> list_data_folder_files(int folder, const char* extension);
