// The scenario description: names, short description, who moves first, unit
// scale, supply, morale and victory points per side, the first and last date
// and time, the two army commanders; read from and written to the description
// file (.scf) and its full-text file (.ftd).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/calendar.h"
#include "data/keyvalue_file.h"
#include "data/vok/vok_records.h"

inline constexpr int SCENARIO_FILENAME_LEN = 20;
inline constexpr int SCENARIO_FULL_FILENAME_LEN = 50;
inline constexpr int SCENARIO_DESCRIPTION_LEN = 2000;
inline constexpr int SCENARIO_TEXT_NAME_LEN = 22;
// The description is written as one "description=" line per started 60 characters.
inline constexpr int DESCRIPTION_LINE_LEN = 60;

struct ScenarioInfo {
    char filename[SCENARIO_FILENAME_LEN];
    char full_filename[SCENARIO_FULL_FILENAME_LEN];
    char description[SCENARIO_DESCRIPTION_LEN];
    char text[SCENARIO_TEXT_NAME_LEN];  // file name of the full text
    int first_player;
    int level;  // unit scale: 2 brigades, 3 regiments
    int f_historical;
    int supply[2];
    int morale[2];  // Army morale points
    int VP[2];      // victory points at the start
    DateTime first;
    DateTime last;
    char r_leader_name[VOK_NAME_LEN];  // commander of side 0 (Confederate)
    char u_leader_name[VOK_NAME_LEN];  // commander of side 1 (Union)
    int r_leader_gfx_id;
    int u_leader_gfx_id;
};

// The scenario in play: machine state (morale and victory points change in play).
extern ScenarioInfo CurrentScenario;
// Its full text, read with it; the same on every machine and never changed in
// play. Empty when the scenario has none.
extern std::string gScenarioFullText;

// The keys of a description file, bound to a record, in the order they are
// written: filename= .. ltime=, then (with_commanders) the two commander names
// and portraits and "text=". Times of day must lie within the turn-time table
// in play. The saved-game settings file reads the first group of them too.
std::vector<KeyField> scenario_keys(ScenarioInfo* record, bool with_commanders);

// After read_keys with those keys: a fault (file, line, key) unless the day of
// each date read lies in its month.
bool check_scenario_dates(const KeyValueFile& file, std::span<const KeyField> keys, const ScenarioInfo& record,
                          std::string* error);

// Writes "filename=" .. "ltime=" in their order, the description as one
// "description=" line per started 60 characters.
void write_scenario_keys(KeyValueWriter& writer, const ScenarioInfo& record);

// Reads a description file (host path): the record's description, full-text
// name, commander names and portraits are cleared first, every other value
// keeps what it had when its key is absent (a key whose kept value it would
// refuse is required: "level=" over the start-up record); a "text=" line also reads the full
// text from the scenario folder. On any fault (a missing file, a bad value, a
// date that the calendar does not have, a missing full text) false with the
// error naming the file, line and key, and the record and text are unchanged.
bool read_scenario_description(ScenarioInfo* record, std::string* full_text, const char* path, std::string* error);

// The same for the keys a scenario list shows: names, description, historical
// flag, commanders and the full-text name (the full text is not read).
bool read_scenario_list_entry(ScenarioInfo* record, const char* path, std::string* error);

// Writes a description file (host path); with a full text, first the full-text
// file into the scenario folder and then the "text=" line naming it. A text
// that does not fit its field or would break its line is refused and nothing
// is written.
bool write_scenario_description(const ScenarioInfo& record, const std::string& full_text, const char* path,
                                std::string* error);

// The description file alone, its "text=" line naming the full-text file
// given (none when empty); the full text is the caller's to write, as a
// member of the set it saves. The same refusals as above.
bool write_scenario_description_only(const ScenarioInfo& record, const std::string& text_name, const char* path,
                                     std::string* error);

// The full-text file's name: the record's file name with its last extension
// replaced by ".ftd" (".ftd" appended when it has none).
std::string full_text_file_name(const char* filename);

// Writes the full text, exactly as held, into the scenario folder.
bool write_full_text(const ScenarioInfo& record, const std::string& full_text, std::string* error);

// Reads a full text from the scenario folder, line ends left as stored.
bool read_scenario_full_text(std::string* full_text, const char* name, std::string* error);
// Reads a full text from the campaign folder, each "\r\n" read as "\n".
bool read_campaign_full_text(std::string* full_text, const char* name, std::string* error);
