// The names and the folder of saved games, which every engine's save and load
// share: the folder by the number of machines, and the check of a name before
// a save writes under it.
#pragma once

#include <string>

// The folder saved games lie in when this many machines take part.
int saved_game_folder(int machines);

// Whether a saved game may be written under the index name into the folder
// without overwriting a file of another kind: a base of 1 to 8 letters and
// digits with ".sav" or no extension (a member's extension, ".pbm", a set's
// temporary or commit note and any other extension are refused, not
// stripped), not "temp" (the e-mail game's turn file "temp.pbm" would go at
// the end of the turn), and no saved game of the folder whose name differs
// from it only in case. False with the reason, naming the name.
bool check_saved_game_name(const char* index_name, int folder, std::string* why);
// The host path of a saved game's file of that name in the folder; empty
// when the folder has no place for it.
std::string saved_game_host_path(const char* name, int folder);
