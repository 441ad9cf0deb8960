// The vok engine's campaign files: the campaign description (.cmp), the battle
// list (.btl) that names the battle to follow each result, and the numbered
// texts shown between battles; all read from the campaign folder.
//
// Every reader checks the whole file into a local record and reports a fault
// (file, line, field) to its caller; nothing in play changes on a fault.
#pragma once

#include <string>

inline constexpr int CAMPAIGN_LEADER_NAME_LEN = 20;
inline constexpr int CAMPAIGN_SHORT_NAME_LEN = 20;
inline constexpr int CAMPAIGN_DATABASE_LEN = 40;
inline constexpr int CAMPAIGN_FULLNAME_LEN = 40;
inline constexpr int CAMPAIGN_DESCRIPTION_LEN = 2000;
// The longest line of a battle list, its line end not counted.
inline constexpr int BATTLE_LIST_LINE_LEN = 498;
// The names offered as the next battle, terminator included.
inline constexpr int NEXT_BATTLE_CHOICES_LEN = 400;
// The battle list used when the campaign names none.
inline constexpr const char* DEFAULT_BATTLE_LIST = "ultotest.btl";
// The text number that stands for no text.
inline constexpr int NO_CAMPAIGN_TEXT = 99999;

struct CampaignInfo {
    char r_leader_name[CAMPAIGN_LEADER_NAME_LEN];        // "r_leader_name="
    char u_leader_name[CAMPAIGN_LEADER_NAME_LEN];        // "u_leader_name="
    int r_leader_gfx_id;                                 // "r_leader_gfx_id="
    char portrait[CAMPAIGN_SHORT_NAME_LEN];              // "portrait="
    char database[CAMPAIGN_DATABASE_LEN];                // "database=": the army database
    int curr_battle;                                     // "curr_battle="
    int player_side;                                     // "player_side=", 0 or 1
    char curr_battle_name[CAMPAIGN_SHORT_NAME_LEN];      // "curr_battle_name="
    char curr_battle_savename[CAMPAIGN_SHORT_NAME_LEN];  // "curr_battle_savename="
    char campaign[CAMPAIGN_SHORT_NAME_LEN];              // "campaign=": the battle list
    char text[CAMPAIGN_SHORT_NAME_LEN];                  // "text="
    char fullname[CAMPAIGN_FULLNAME_LEN];                // "fullname="
    char description[CAMPAIGN_DESCRIPTION_LEN];          // "description=", one line per key, joined
};

// The names offered after the last battle (set by pick_name_by_result): one
// scenario base name, several separated by blanks, or an end code.
extern char next_battle_choices[NEXT_BATTLE_CHOICES_LEN];
// The result of the campaign battle last recorded (set_battle_result).
extern int last_battle_result;

// Reads a campaign description (host path) into the record. Texts are taken
// without their line ends; a value too long for its field, a text with a
// carriage return inside its line, a number that is not one, or a player side
// other than 0 or 1 is a fault naming the file, line and key. False with "File not found: ..." when the file cannot be
// read. The record is changed only on success.
bool read_campaign_info(CampaignInfo* record, const char* path, std::string* error);
// The same for a description file in the campaign folder.
bool read_campaign_file(CampaignInfo* record, const char* name, std::string* error);

// The battle list in play: `campaign_name`, or DEFAULT_BATTLE_LIST when empty.
const char* battle_list_name();

// The first battle of the campaign: the first field of the line after the first
// "#Battle" header. False with the fault (the list missing, no such line) for
// the caller to report.
bool find_first_campaign_battle(std::string* name, std::string* error);

// What the battle list gives for a result of the battle in play.
struct NextCampaignBattle {
    std::string names;  // one or more scenario base names separated by blanks, or "WC", "LC", "EC"
    int text_number;    // NO_CAMPAIGN_TEXT for none
};

// Looks up the current scenario's line in the section "#Battle<battlenum>"
// (battlenum below 1 counts as 1) and takes result r's pair of fields: the
// next-battle names and the text number (of two numbers, the first for a
// player on side 0, the second for side 1). False with the fault (the list
// missing, no section, no line, no such field, a bad number) for the caller
// to report.
bool find_next_campaign_battle(int result, NextCampaignBattle* next, std::string* error);
// The same for the section of the battle number given.
bool find_next_campaign_battle_of(int battle, int result, NextCampaignBattle* next, std::string* error);

// Sets next_battle_choices from the names: after a loss of the player's side
// the first name; else a single name, or of several the second when the first
// is "EC", "EC" when the second is, otherwise the whole list.
void pick_name_by_result(const char* names, int result);

// True when the player's side (`humanside`) did not lose with this result.
bool player_not_beaten(int result);

enum class NumberedText {
    Found,
    None,    // no line holds the number
    Failed,  // the file cannot be read, or a fault in it
};

// The text numbered k in the file "<base of campaign>.txt" of the campaign
// folder, each '|' turned into a line break.
NumberedText lookup_numbered_text(const char* campaign, int k, std::string* text, std::string* error);
