// The saved-game file set: the index file (by convention .sav) that names the
// members, the settings file (.saf) with the scenario description and the game
// state, the game's own copies of the hexes, labels, terrain modifiers, map
// description, leaders, units and organisations, the campaign's result list
// (.cps), in a campaign game its delta tables (.dlt), the overview picture
// (.ovw), and in an e-mail game the turn file handed on with the save (.pbm).
//
// The members share the index's base name and lie in its folder (the saved
// games' folder, or the network saves' folder when two machines play). An
// index that names the labels, terrain modifiers or map description by another
// base name points at its scenario's own files, which are then read from the
// scenario folder. A read checks every member into new storage and changes
// nothing in play; a write puts every member into a temporary file and renames
// them into place only when all were written, the index last.
#pragma once

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_deltas.h"
#include "data/campaign_results.h"
#include "data/saved_game_names.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"

// The members an index names, bare names; empty for a key it lacks.
struct SavedGameIndex {
    std::string savegame;  // "savegame=" .saf
    std::string maphex;    // "maphex=" .mhx
    std::string leader;    // "leader=" .ldr
    std::string unitdata;  // "unitdata=" .udt
    std::string org;       // "org=" .org
    std::string maplabel;  // "maplabel=" .mlb
    std::string terrmod;   // "terrmod=" .tmd
    std::string mapdesc;   // "mapdesc=" .mpf
    std::string campsum;   // "campsum=" .cps
};

// What the settings file holds: the scenario description (without its
// commanders, portraits and full-text name), the turn state, the options, the
// side values of the battle and the campaign, and the overview picture's name.
struct SavedGameSettings {
    ScenarioInfo scenario;
    int currentturn;
    int currenttime;
    int currentplayer;
    int currentpart;
    int currentunit;  // -1 for none
    int humanside;
    int gametype;
    int campaigngame;
    int battlenum;
    char campaign_name[CAMPAIGN_NAME_LEN];
    int play_level;
    int FOW;
    int LOS;
    int LOF;
    int time_limit;
    int orig_VP[2];
    int camp_killed[2];
    int camp_wounded[2];
    int camp_VPs[2];
    BattleStats stats;
    char overview[OVERVIEW_NAME_LEN];
    // The morale victory points of each side, which the rules gather over the
    // whole battle; the rules fill them in before a write and take them back
    // after a read ("morale_VP=").
    int morale_VP[2];
    // The game's seed and the place of the next order in its sequence, from
    // which the rules draw their dice; filled in and taken back by the rules
    // as the morale victory points ("game_seed=", "message_sequence=").
    // A file without them, written before they were kept, leaves
    // has_sequence 0.
    int game_seed;
    int message_sequence;
    int has_sequence;
    // The rules' own values too, filled in and taken back the same way: the
    // last leader id given on each side ("next_leader_id=", 0 for a file of
    // none: the table's ids then decide), and the ended battle's result level
    // and whether it was booked ("battle_result=", "result_booked="). A file
    // without them holds a battle with no result booked.
    int next_leader_id[2];
    // The game's victory weights ("victory_weights="; -1 for a file of none).
    int victory_weights[2];
    int battle_result;
    int result_booked;
    // The campaign's battle has ended and its screens come next ("campaign_battle_over=").
    int campaign_battle_over;
};

// The values of the game in play (the morale victory points 0).
SavedGameSettings saved_game_settings_in_play();

// Reads a settings file (host path) over the record: a key the file lacks
// keeps the record's value, when the key accepts that value (else the key is
// required). "VP=" sets the start-of-battle points too, unless
// "orig_VP=" is given. False with the fault (file, line, key), the record
// unchanged.
bool read_saf_file(SavedGameSettings* record, const char* path, std::string* error);
bool write_saf_file(const SavedGameSettings& record, const char* path, std::string* error);

// Finishes or undoes a save of the set under the index name that was stopped
// (platform/file_set.h), as a read does first. A name that is no bare file
// name has no set: nothing to do.
bool recover_saved_game(const char* index_name, int folder, std::string* error);

// Everything a load puts into play.
struct SavedGameImage {
    SavedGameSettings settings;
    MapImage map;
    ArmyImage army;
    BattleResultList results;
    // A campaign game's delta tables ("campdelta=" .dlt); zero when not named.
    DeltaTables deltas;
};

enum class SavedGameRead {
    Read,
    NoIndex,  // the index file is not there (or the name is not a bare file name)
    Damaged,  // a member is missing or damaged
};

// Reads a whole set from the folder into the image and checks it: the members
// the game needs are named and found, every value lies in its range, every id
// resolves, the units present stand on the map and the current unit is one
// of the units. The settings start from the game in play, except that the
// kind of game is 6 (decided from the sides) unless the file gives it.
SavedGameRead read_saved_game(const char* index_name, int folder, SavedGameImage* image, std::string* error);

// Puts a read image into play: the description, game state, options, side
// values, campaign values, map, army tables (at their full limits in a
// campaign game, except the units) and result list; then refreshes every hex,
// with the units of a hex in their saved order, and links the tables. The
// rest of the start is the caller's.
void install_saved_game(const SavedGameImage& image);

// Writes the game in play as a set under the index name into the folder, with
// these settings (the overview picture's name is the set's). The hexes' unit
// ids are first brought up to date with their unit lists. "dropped" gets a
// warning for each unit left out of the unit file (its organisation is gone).
// False with the fault, and the files of a set saved before under the name as
// they were. The overview picture is a member of the set, and so, when a
// file is named, is the e-mail game's turn file (the index's base name plus
// ".pbm"), a copy of that file's bytes: the save and the turn it hands on are
// in place together or not at all.
bool write_saved_game(const char* index_name, int folder, const SavedGameSettings& settings,
                      std::vector<std::string>* dropped, std::string* error, const std::string& turn_file = "");
