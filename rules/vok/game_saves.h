// Saving the vok game in play as a saved-game file set and loading one back:
// the folder by the number of machines, the rules' own values that the set
// carries, the step back of one part that lets the turn changeover land on the
// saved part, and the automatic save at the end of each part.
#pragma once

#include <string>

#include "rules/save_checks.h"

// The automatic save at the end of each side's part.
inline constexpr const char* RECENT_SAVE_NAME = "recent.sav";

// Results of a load.
inline constexpr int LOAD_GAME_DONE = 0;
inline constexpr int LOAD_GAME_REFUSED = -1;
// The index is not there while the session dialog looks for a game to join.
inline constexpr int LOAD_GAME_NO_SESSION_INDEX = -97;

// Writes the whole set under the index name (a bare name) into the saved games'
// folder ("netsaves\" when two machines play); a name that would overwrite a
// file of another kind is refused (check_saved_game_name). A unit left out of
// the unit file is warned of. On a fault the player is shown it, false is
// returned with it, and a set saved before under the name is as it was. With
// a turn file named (the e-mail game's), its bytes join the set as its base
// name plus ".pbm", so that the save and the turn it hands on commit together.
bool save_game_files(const char* index_name, std::string* error, const std::string& turn_file = "");

// The save "recent.sav".
void autosave_recent_game();

// Loads a set from the saved games' folder and resumes the game at its turn,
// part and selected unit; a campaign battle saved at its end resumes at its
// result screen, its result booked as it was. Every member is read and checked before the game in
// play is replaced; on a fault nothing in play has changed, the player is
// shown the fault and the caller gets it with LOAD_GAME_REFUSED, or, when the
// index is missing while the session dialog waits for a game to join,
// LOAD_GAME_NO_SESSION_INDEX without a box.
int load_game_files(const char* index_name, std::string* error);
