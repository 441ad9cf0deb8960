// The start of a battle on the tables a scenario load has put into play.
#pragma once

#include <string>

#include "data/scenario_files.h"

// Starts the battle on the tables just loaded, or (gEditMode) opens the
// editor on them: the battle's results and the computer player reset, the
// first player's side chosen, the command ranges and the screen's pictures
// set, and the turn changeover run once for its bookkeeping, which turns
// "turn 0, the other side's part" into turn 1, part 0, of the first player.
void start_loaded_battle(LoadKind kind);

// load_scenario_files, then start_loaded_battle; false with the fault, the
// battle in play untouched, when the load is refused.
bool load_and_start_battle(const char* index_name, std::string* error);
