// The scenario file set: the index file (.nsc) that names its members, the
// map description (.mpf), the three army files (.udt units, .org
// organisations, .ldr leaders), the load of a set into the tables, the
// editor's new scenario and save, and its consistency check.
//
// A load reads and checks every member into new storage first and only then
// puts it all into play; on any fault it returns false with the error (file and
// line, column or key) and the game in play is as it was. A save writes every
// member to a temporary file first and renames them into place only when all
// were written, the index last. Member names are bare names in the scenario folder.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/hex_patterns.h"
#include "data/map.h"
#include "data/text_table.h"
#include "data/vok/vok_records.h"
#include "platform/file_set.h"

// Rows of the three army files: an id 1..99998.
extern const TextRowRule ARMY_FILE_ROWS;
inline constexpr int UNIT_FILE_COLUMNS = 35;
inline constexpr int ORG_FILE_COLUMNS = 25;
inline constexpr int LEADER_FILE_COLUMNS = 18;  // read; the writer adds the organisation level

// The first line of each army file when it is not a row, written back on save.
inline constexpr int ARMY_HEADER_LEN = 500;
extern char gUnitFileHeader[ARMY_HEADER_LEN];
extern char gOrgFileHeader[ARMY_HEADER_LEN];
extern char gLeaderFileHeader[ARMY_HEADER_LEN];

// The overview picture of the set in play: its base name plus ".ovw".
inline constexpr int OVERVIEW_NAME_LEN = 64;
extern char gOverviewPictureName[OVERVIEW_NAME_LEN];
// The sides' victory points when the battle began (the saved game keeps them).
extern int gOrigVictoryPoints[2];

// The members an index file names, each a bare name in the scenario folder;
// empty for a key the index lacks.
struct ScenarioIndex {
    std::string scenario;  // "scenario=" .scf
    std::string maplabel;  // "maplabel=" .mlb
    std::string terrmod;   // "terrmod=" .tmd
    std::string maphex;    // "maphex=" .mhx
    std::string mapdesc;   // "mapdesc=" .mpf
    std::string leader;    // "leader=" .ldr
    std::string unitdata;  // "unitdata=" .udt
    std::string org;       // "org=" .org
};

// Finishes or undoes a stopped save of the set under the index name in the
// scenario folder of the game path; false when a rename failed. A name no
// set is saved under has nothing to recover.
bool recover_scenario_set(const std::string& index_name, std::string* error);

// Reads an index file from the scenario folder, after finishing or undoing a
// save of its set that was stopped. False with the fault for a missing file,
// or a member name that is not a bare name of the folder.
bool read_scenario_index(const char* index_name, ScenarioIndex* index, std::string* error);

// A file name without a folder: what index files name and what a set is saved
// under. Not empty, not blanks only, no NUL, no folder separator or drive.
bool is_bare_file_name(const std::string& name);

// The host paths that a save of a set under the index name writes into the
// data folder: the base name (up to its first '.') with each extension, and
// the index last. False with the fault for a name that is not a bare file
// name, or that ends in one of the extensions or ".ovw" (the index would be
// one of its own set's files).
bool set_file_paths(const std::string& index_name, int folder, std::span<const char* const> extensions,
                    std::vector<std::string>* paths, std::string* error);

// One member line of an index file: its key and where the member's name goes.
struct IndexMember {
    const char* key;
    std::string* name;
};
// Reads the member lines of an index file (host path). Each name read, its
// trailing blanks cut, must be a bare file name; a key the file lacks leaves
// its name empty. False with the fault (file, line, key), the names unchanged.
bool read_index_members(const char* path, std::span<const IndexMember> members, std::string* error);


// The map description file (host path): "xsize=", "ysize=", "description=".
// A missing key keeps the record's value when the key accepts it (else the
// key is required); a size outside 1..100 or a title
// too long for its field is a fault, the record unchanged.
bool read_map_description(MapDesc* record, const char* path, std::string* error);
bool write_map_description(const MapDesc& record, const char* path, std::string* error);

// The rows of an army file read into new storage, with the line of each row
// (for the faults found later) and the kept header.
template <class Record>
struct ArmyFile {
    std::vector<Record> rows;
    std::vector<int> lines;
    std::string name;
    std::string header;
};

// The map members of a set (description, hexes, labels, terrain modifiers),
// read into new storage before anything in play changes.
struct MapImage {
    MapDesc desc;
    WorldArray world;
    char hex_header[MAP_FILE_LINE_LEN];
    MapLabel labels[MAX_MAP_LABELS];
    int num_labels;
    char label_header[MAP_FILE_LINE_LEN];
    TerrModEntry mods[NUM_TERR_MODS];
};
// Host paths; the hexes start blank, the description from the one in play. An
// empty label or modifier path gives no labels and zero modifiers.
bool read_map_image(const std::string& mapdesc, const std::string& maphex, const std::string& maplabel,
                    const std::string& terrmod, MapImage* map, std::string* error);
void install_map_image(const MapImage& map);

// Read an army file (host path) into new storage, with the value clamps of
// each format: a unit's retreat mode outside 0..2 reads as 0 and its retreat
// hex outside 0..9999 as 99999; an organisation's battle points outside 0..40
// and its in-battle flag other than 0/1 read as 0; a leader's four flags
// (columns 14..17) other than 0/1 read as 0. A unit's column and row come from
// its hex, both -1 for a unit off the map (hex -1). Other computed fields are
// NO_NOTHING (indexes) or 0. False with the first fault (file, line, column).
bool read_udt_file(ArmyFile<UnitData>* file, const char* path, std::string* error);
bool read_org_file(ArmyFile<OrgData>* file, const char* path, std::string* error);
bool read_ldr_file(ArmyFile<LeaderData>* file, const char* path, std::string* error);

// The three army files of a set.
struct ArmyImage {
    ArmyFile<UnitData> units;
    ArmyFile<OrgData> orgs;
    ArmyFile<LeaderData> leaders;
};
// Reads the organisations, leaders and units (host paths), then checks that
// every id names a record of the new tables or a row of the rule tables and
// that the units present stand on the map of that description, at most two
// to a hex. A unit file without rows is a fault except in the editor. False
// with the first fault (file, line, column).
bool read_army_image(const std::string& org, const std::string& leader, const std::string& unitdata,
                     const MapDesc& desc, ArmyImage* army, std::string* error);
// The check of the unit rows alone, against organisations and leaders that
// the predicates say exist: organisation, unit type, weapon, leader, attached
// organisation and side. False with the first fault (file, line, column).
bool check_unit_links(const ArmyFile<UnitData>& units, const std::function<bool(int)>& org_exists,
                      const std::function<bool(int)>& leader_exists, std::string* error);
// Puts the rows into play, each table with room for its rows, or for its
// full limit when asked, and keeps each file's header.
void install_army_image(const ArmyImage& army, bool full_units, bool full_orgs_and_leaders);

// Write the tables in play (host path), the kept header first. A unit whose
// organisation id matches no organisation is left out, and a warning text for
// it appended to "dropped" (the unit stays in the table).
bool write_udt_file(const char* path, std::vector<std::string>* dropped, std::string* error);
bool write_org_file(const char* path, std::string* error);
bool write_ldr_file(const char* path, std::string* error);

// What a load reads: the whole set, or only its description and map members.
enum LoadKind : int { LOAD_ALL, LOAD_MAP_ONLY };

// The whole set, for play or (gEditMode) the editor: description and full
// text, map description, hexes, labels, terrain modifiers, leaders, units and
// organisations, every id checked to resolve, put into play with the ids
// linked to their rows. The rules' start_loaded_battle then starts the battle
// (or opens the editor). On a fault the player is shown the error, false is
// returned with it, and nothing in play has changed.
bool load_scenario_files(const char* index_name, std::string* error);
// The same with only the description and the map members; the armies in play
// stay (a campaign battle after the first).
bool load_scenario_map_files(const char* index_name, std::string* error);

// The editor's reload of only the organisations and leaders of a set (tables
// of the editor's sizes); the units in play must still find theirs. The
// current unit is kept when still valid, else 0. The caller then recomputes
// the command-range flags (the rules' update_command_range_flags).
bool reload_orgs_and_leaders(const char* index_name, std::string* error);

// The editor's new scenario: empty army tables of the full sizes.
void clear_scenario_tables();

// The editor's save of the set under the index name (in the scenario folder),
// the full text (the index's base name plus ".ftd", which the description's
// "text=" names) and the overview picture among its files. False with the
// fault when a file could not be written; the set's files then stay as they
// were. "dropped" gets a warning for each unit left out.
bool save_scenario_files(const char* index_name, std::vector<std::string>* dropped, std::string* error);

// The editor's delete of a set by the real name of one of its files (a bare
// name in the scenario folder, such as its ".scf"): every file a save of the
// set under that base name writes (members, full text, overview picture and
// the index ".nsc") is removed; files that are missing are passed over. A
// name with a folder, drive or path character deletes nothing (false with the
// fault). Never reads the name the description holds.
bool delete_scenario_files(const char* file_name, std::string* error);

// The editor's consistency check of the tables in play: one warning text per
// problem, in the order units, organisations, leaders.
std::vector<std::string> check_scenario_data();

// Back to the start-up state (tests).
void reset_scenario_files();
