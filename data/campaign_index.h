// The board engine's campaign index "data.dat": its campaigns, each a list of
// battle ids with descriptions, and its battles, each a binary scenario file
// in a folder of its own with descriptions and a start date. Read once at
// start-up; a battle is selected from it by campaign position or by id.
#pragma once

#include <string>

inline constexpr int MAX_NUM_OF_CAMPAIGNS = 30;
inline constexpr int MAX_BATTLES_PER_CAMPAIGN = 20;
inline constexpr int MAX_LINES_FOR_FULL_DESC = 40;
inline constexpr int MAX_DATA_BATTLES = 50;
// The longest line of the index, its line end not counted.
inline constexpr int DATA_LINE_LEN = 254;
// The longest start date.
inline constexpr int DATA_DATE_LEN = 30;
inline constexpr int BATTLE_FOLDER_LEN = 1024;
// The start date of a battle whose section gives none.
inline constexpr const char* NO_START_DATE = "ADD START DATE";
// The index's file name, in the game folder.
inline constexpr const char* CAMPAIGN_INDEX_NAME = "data.dat";

using DataLine = char[DATA_LINE_LEN + 1];

struct CampaignBattleInfo {
    int num_of_battles;
    DataLine short_description;
    DataLine battle_ids[MAX_BATTLES_PER_CAMPAIGN];
    int num_of_desc_lines;
    DataLine description_lines[MAX_LINES_FOR_FULL_DESC];
};

struct DataBattle {
    DataLine short_description;
    DataLine data_file;  // the binary scenario file
    DataLine directory;  // the battle's folder below "scenario\"
    int num_of_desc_lines;
    DataLine description_lines[MAX_LINES_FOR_FULL_DESC];
    DataLine id;
    char start_date[DATA_DATE_LEN + 1];
};

struct CampaignIndex {
    int NumOfCampaigns;
    CampaignBattleInfo campaigns[MAX_NUM_OF_CAMPAIGNS];
    int NumOfBattles;
    DataBattle battles[MAX_DATA_BATTLES];
};

// The index in play.
extern CampaignIndex gCampaignIndex;
// The battle selected last (-1 for none) and its folder ("scenario\<dir>\"),
// which the file locator searches as the battle folder.
extern int current_data_battle;
extern char gDataBattleFolder[BATTLE_FOLDER_LEN];

// Parses an index text into the record. Comments run from ';' to the line's
// end and blank lines are dropped. False with the fault naming the file and
// line: a first line other than "[Campaign]", a campaign without an id, an
// unknown line or key, a header other than "[Battle]" after the campaigns, a
// line longer than DATA_LINE_LEN, a start date longer than DATA_DATE_LEN, a
// data file or folder name that would leave its folder, a campaign's battle
// id that no battle of the index has (any case; the line of the id), or
// more campaigns, ids, description lines or battles than the limits. A line
// is classed by its key (the text before the first blank or '='), so a
// description that mentions another key stays a description.
bool parse_campaign_index(const std::string& text, const char* name, CampaignIndex* index, std::string* error);

// Reads the index file (host path) into gCampaignIndex. A file that is not
// there gives an empty index; a damaged one is refused with its fault and
// leaves the index in play as it was.
bool parse_data_dat(const char* path, std::string* error);

// Reads "data.dat" of the game path (or the second location), as start-up does.
bool read_campaign_index(std::string* error);

// Picks a battle: by campaign, the battle whose id stands at the campaign's
// position current_battle_of_campaign (battle_num is then ignored), else the
// battle battle_num. Sets current_data_battle and the battle folder. False with
// the fault, and nothing changed, for a campaign, position or battle outside
// the index or an id the index lacks.
bool select_battle(bool by_campaign, int campaign_num, int battle_num, int current_battle_of_campaign,
                   std::string* error);

// Selects the battle, locates its data file in the battle folder and takes its
// start date as the battle's date. The host path of the file; false with the
// fault when the selection fails or the file is not there (nothing changed).
bool prepare_battle(bool by_campaign, int campaign_num, int battle_num, int current_battle_of_campaign,
                    std::string* path, std::string* error);

// The battle whose id has the same letters regardless of case, or -1. Unless
// quiet, a miss is told to this machine's player ("ERROR IN DATA.DAT").
int find_battle_by_id(const char* id, bool quiet);

// The id of a battle of the index; empty outside it.
const char* get_battle_id(int battle);

// Starting a battle of the index: the board engine that plays them is not in
// this version, so this checks the selection and then refuses with a text that
// says so, the selection in play unchanged.
bool start_board_battle(bool by_campaign, int campaign_num, int battle_num, int current_battle_of_campaign,
                        std::string* error);

void reset_campaign_index();
