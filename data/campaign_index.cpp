// Reading the board engine's campaign index and selecting its battles.
#include "data/campaign_index.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "data/battle_state.h"
#include "data/question_box.h"
#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "platform/file_locator.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"

// Turns the text of the campaign index into one fixed-size record and lets a battle be chosen from
// it. Loading runs from read_campaign_index through parse_data_dat to IndexParser, which fills a
// separate record; gCampaignIndex is replaced only once the whole text has been accepted.
// select_battle works on gCampaignIndex and sets current_data_battle, gDataBattleFolder and the
// locator's gBattleFolder together. prepare_battle and start_board_battle build a SelectionState
// before they call it, so that they can put those values back afterwards.
CampaignIndex gCampaignIndex{};
int current_data_battle = -1;
char gDataBattleFolder[BATTLE_FOLDER_LEN] = "";
GAME_STATE(current_data_battle);
GAME_STATE_TEXT(gDataBattleFolder);

namespace {

// The keys of a battle section, in the order a key is matched against them.
enum DataToken : int {
    TOKEN_ID_OF_BATTLE = 1,
    TOKEN_SHORT_DESCRIPTION = 2,
    TOKEN_DATA_FILE = 3,
    TOKEN_DIRECTORY = 4,
    TOKEN_FULL_DESCRIPTION = 5,
    TOKEN_START_DATE = 6,
};
// Entry t names token t + 1, so the enum, this table and the count of 6 in split_key_value have to
// change together.
constexpr const char* kTokenNames[] = {"IdOfBattle",  "ShortDescription", "DataFile",
                                       "Directory",   "FullDescription",  "StartDate"};

bool contains_nocase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size()) {
        return false;
    }
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            // tolower is undefined for negative values other than EOF, so bytes above 127 go
            // through unsigned char first.
            same = std::tolower(static_cast<unsigned char>(text[at + i])) ==
                   std::tolower(static_cast<unsigned char>(word[i]));
        }
        if (same) {
            return true;
        }
    }
    return false;
}

bool equal_nocase(std::string_view a, std::string_view b)
{
    // With equal lengths, position 0 is the only one contains_nocase can try, so a match covers
    // the whole text. Two empty texts are equal.
    return a.size() == b.size() && contains_nocase(a, b);
}

struct IndexLine {
    int number;  // in the file, from 1
    // A view into the text being parsed, valid only as long as that text.
    std::string_view text;
};

struct KeyValue {
    std::string_view key;
    std::string_view value;
    int token;  // 0 when the key names none
};

// The key runs to the first blank or '='; the value starts behind the first
// '=' with its leading blanks skipped.
bool split_key_value(std::string_view line, KeyValue* out, std::string* what)
{
    // "DataFile = a.bin" gives the key "DataFile" and the value "a.bin". A line that starts with a
    // blank has an empty key, which matches no token and is refused below.
    const std::size_t key_end = line.find_first_of(" \t=");
    out->key = line.substr(0, key_end);
    // A line with neither a blank nor '=' is refused even if it spells a known key.
    if (key_end == std::string_view::npos) {
        *what = "Data not found";
        return false;
    }
    const std::size_t equals = line.find('=');
    // Without '=' the value stays empty but the key still counts, so "Directory abc" is accepted
    // with an empty value.
    out->value = std::string_view();
    if (equals != std::string_view::npos) {
        out->value = line.substr(equals + 1);
        while (!out->value.empty() && (out->value.front() == ' ' || out->value.front() == '\t')) {
            out->value.remove_prefix(1);
        }
    }
    out->token = 0;
    for (int t = 0; t < 6 && out->token == 0; ++t) {
        // The key only has to contain a token's name: "MyDirectory2" is read as Directory. The
        // first name in table order wins.
        if (contains_nocase(out->key, kTokenNames[t])) {
            out->token = t + 1;
        }
    }
    if (out->token == 0) {
        *what = "Token id for (" + std::string(out->key) + ") not found";
        return false;
    }
    return true;
}

void store(DataLine& field, std::string_view value)
{
    // Lines are at most DATA_LINE_LEN long, so every value fits.
    const std::size_t length = std::min<std::size_t>(value.size(), DATA_LINE_LEN);
    // copy writes no terminator. A DataLine has one character more than DATA_LINE_LEN, so the
    // terminator of a full line lands on index 254, the last one.
    value.copy(field, length);
    field[length] = '\0';
}

// What selecting and preparing a battle change, put back when a step fails.
struct SelectionState {
    // These initialisers read the globals while the object is built, so it must exist before the
    // first change is made.
    int battle = current_data_battle;
    // The pointer alone is not enough: it may point at gDataBattleFolder, whose characters a
    // selection overwrites, so that text is saved separately in folder.
    const char* locator_folder = gBattleFolder;
    std::string folder = gDataBattleFolder;
    std::string date = gBattleDateText;

    void restore() const
    {
        current_data_battle = battle;
        (void)std::snprintf(gDataBattleFolder, sizeof gDataBattleFolder, "%s", folder.c_str());
        (void)std::snprintf(gBattleDateText, sizeof gBattleDateText, "%s", date.c_str());
        gBattleFolder = locator_folder;
    }
};

// Any line starting with '[' ends the section before it, whatever its name; run and read_battle
// judge the name.
bool is_header(std::string_view line)
{
    return !line.empty() && line.front() == '[';
}

// One parser serves one text, since run does not clear the lines collected earlier. The record
// belongs to the caller, and after a fault it holds whatever was read up to that point.
class IndexParser {
public:
    IndexParser(const char* name, CampaignIndex* index, std::string* error)
        : name_(name ? name : CAMPAIGN_INDEX_NAME), index_(index), error_(error)
    {
    }

    bool run(const std::string& text)
    {
        // A large record of ints and texts: cleared in place, not through a temporary.
        std::memset(static_cast<void*>(index_), 0, sizeof *index_);
        if (!read_lines(text)) {
            return false;
        }
        if (lines_.empty()) {
            return true;  // an index without campaigns or battles
        }
        if (!equal_nocase(lines_.front().text, "[Campaign]")) {
            return fault(lines_.front(), "Data file must begin with [Campaign] section");
        }
        std::size_t at = 0;
        // Each reader leaves at on the next header or at the end, so every pass consumes at least
        // its own header. A [Campaign] that follows a [Battle] falls to read_battle, which refuses
        // it.
        while (at < lines_.size() && equal_nocase(lines_[at].text, "[Campaign]")) {
            if (!read_campaign(&at)) {
                return false;
            }
        }
        while (at < lines_.size()) {
            if (!read_battle(&at)) {
                return false;
            }
        }
        // Campaigns stand before the battles they name, so their ids can be checked only after the
        // last battle is read.
        return check_campaign_ids();
    }

private:
    // Every id a campaign lists names a battle of the index (in any case), so
    // that a campaign is never left with a battle that cannot be selected.
    bool check_campaign_ids()
    {
        // k counts ids across all campaigns, in step with id_lines_. If campaign 0 lists two ids,
        // the first id of campaign 1 was read from id_lines_[2].
        std::size_t k = 0;
        for (int c = 0; c < index_->NumOfCampaigns; ++c) {
            const CampaignBattleInfo& campaign = index_->campaigns[c];
            for (int b = 0; b < campaign.num_of_battles; ++b, ++k) {
                const std::string_view id = campaign.battle_ids[b];
                bool found = false;
                for (int i = 0; i < index_->NumOfBattles && !found; ++i) {
                    found = equal_nocase(index_->battles[i].id, id);
                }
                if (!found) {
                    return fault(id_lines_[k], "Campaign game wanted battle id (" + std::string(id) +
                                                   ") -- no [Battle] of the index has it");
                }
            }
        }
        return true;
    }

    // The result is always false, so that a caller can report and fail in one return statement.
    bool fault(const IndexLine& line, const std::string& what)
    {
        *error_ = name_ + ", line " + std::to_string(line.number) + ": " + what;
        return false;
    }

    bool add_description_line(const IndexLine& line, std::string_view value, DataLine* lines, int* count)
    {
        // Tested before the write: 40 lines fill the array and the 41st is refused.
        if (*count == MAX_LINES_FOR_FULL_DESC) {
            return fault(line, "more than " + std::to_string(MAX_LINES_FOR_FULL_DESC) + " description lines");
        }
        store(lines[(*count)++], value);
        return true;
    }

    bool read_lines(const std::string& text)
    {
        // A return inside the lambda ends only the current line. Once ok is false the remaining
        // lines are skipped, which keeps the first fault from being overwritten.
        bool ok = true;
        for_each_line(text, [&](int number, std::string_view line) {
            if (!ok) {
                return;
            }
            // The comment goes before the length is tested, so a line of 300 characters with its
            // ';' at 100 is accepted. Blanks in front of the ';' stay part of the line.
            line = line.substr(0, line.find(';'));
            if (is_blank_text(line)) {
                return;
            }
            if (line.size() > DATA_LINE_LEN) {
                ok = fault({number, line}, "the line is longer than " + std::to_string(DATA_LINE_LEN) + " characters");
                return;
            }
            lines_.push_back({number, line});
        });
        return ok;
    }

    // From the "[Campaign]" header at *at to the next header.
    bool read_campaign(std::size_t* at)
    {
        const IndexLine& header = lines_[*at];
        if (index_->NumOfCampaigns == MAX_NUM_OF_CAMPAIGNS) {
            return fault(header, "more than " + std::to_string(MAX_NUM_OF_CAMPAIGNS) + " campaigns");
        }
        // The entry is filled in place and joins the count only at the end, after the section has
        // proved complete.
        CampaignBattleInfo& c = index_->campaigns[index_->NumOfCampaigns];
        for (++*at; *at < lines_.size() && !is_header(lines_[*at].text); ++*at) {
            const IndexLine& line = lines_[*at];
            // The text depends on progress: before the first id any bad line is reported as a
            // missing IdOfBattle, afterwards as an invalid item. The detail from split_key_value
            // is not used.
            const auto invalid = [&] {
                return fault(line, c.num_of_battles == 0 ? "At least one 'IdOfBattle' must be defined"
                                                         : "Invalid item in [Campaing] section=" + std::string(line.text));
            };
            KeyValue kv;
            std::string what;
            if (!split_key_value(line.text, &kv, &what)) {
                return invalid();
            }
            if (kv.token == TOKEN_ID_OF_BATTLE) {
                if (c.num_of_battles == MAX_BATTLES_PER_CAMPAIGN) {
                    return fault(line, "more than " + std::to_string(MAX_BATTLES_PER_CAMPAIGN) + " battles in a campaign");
                }
                // An empty id would equal the id of a battle section that gives none, and so would
                // pass check_campaign_ids.
                if (kv.value.empty()) {
                    return fault(line, "IdOfBattle without an id");
                }
                // Has to be added together with each stored id, because check_campaign_ids pairs
                // the two by position.
                id_lines_.push_back(line);
                store(c.battle_ids[c.num_of_battles++], kv.value);
            } else if (kv.token == TOKEN_FULL_DESCRIPTION) {
                if (!add_description_line(line, kv.value, c.description_lines, &c.num_of_desc_lines)) {
                    return false;
                }
            } else if (kv.token == TOKEN_SHORT_DESCRIPTION) {
                // A repeated key overwrites the earlier text, whereas FullDescription lines add
                // up.
                store(c.short_description, kv.value);
            } else {
                // DataFile, Directory and StartDate are known keys but have no place in a
                // campaign, so they end up here.
                return invalid();
            }
        }
        if (c.num_of_battles == 0) {
            return fault(header, "At least one 'IdOfBattle' must be defined");
        }
        ++index_->NumOfCampaigns;
        return true;
    }

    // From the "[Battle]" header at *at to the next header.
    bool read_battle(std::size_t* at)
    {
        const IndexLine& header = lines_[*at];
        if (!equal_nocase(header.text, "[Battle]")) {
            return fault(header, "Only valid heading is [Battle]");
        }
        if (index_->NumOfBattles == MAX_DATA_BATTLES) {
            return fault(header, "more than " + std::to_string(MAX_DATA_BATTLES) + " battles");
        }
        // run zeroed the entry, so a key the section leaves out reads as an empty text. The start
        // date gets its default before the keys are read, so that a StartDate line can replace it.
        DataBattle& b = index_->battles[index_->NumOfBattles];
        (void)std::snprintf(b.start_date, sizeof b.start_date, "%s", NO_START_DATE);
        for (++*at; *at < lines_.size() && !is_header(lines_[*at].text); ++*at) {
            const IndexLine& line = lines_[*at];
            KeyValue kv;
            std::string what;
            if (!split_key_value(line.text, &kv, &what)) {
                return fault(line, what);
            }
            switch (kv.token) {
            case TOKEN_ID_OF_BATTLE:
                store(b.id, kv.value);
                break;
            case TOKEN_SHORT_DESCRIPTION:
                store(b.short_description, kv.value);
                break;
            case TOKEN_DATA_FILE:
            case TOKEN_DIRECTORY:
                // Both are joined to the battle's folder, which they must not leave.
                store(kv.token == TOKEN_DATA_FILE ? b.data_file : b.directory, kv.value);
                // The stored copy is tested, and a refusal ends the whole parse.
                if (!is_contained_name(kv.token == TOKEN_DATA_FILE ? b.data_file : b.directory)) {
                    return fault(line, "the name leaves its folder");
                }
                break;
            case TOKEN_FULL_DESCRIPTION:
                if (!add_description_line(line, kv.value, b.description_lines, &b.num_of_desc_lines)) {
                    return false;
                }
                break;
            // Only StartDate arrives here: split_key_value lets through tokens 1 to 6 and the
            // other five have cases above. start_date is shorter than a DataLine, so store cannot
            // take it and the length is tested here.
            default:
                if (kv.value.size() > DATA_DATE_LEN) {
                    return fault(line, "the start date is longer than " + std::to_string(DATA_DATE_LEN) + " characters");
                }
                kv.value.copy(b.start_date, kv.value.size());
                b.start_date[kv.value.size()] = '\0';
                break;
            }
        }
        ++index_->NumOfBattles;
        return true;
    }

    std::string name_;
    CampaignIndex* index_;
    std::string* error_;
    std::vector<IndexLine> lines_;
    std::vector<IndexLine> id_lines_;  // the campaigns' IdOfBattle lines, in order
};

}  // namespace

bool parse_campaign_index(const std::string& text, const char* name, CampaignIndex* index, std::string* error)
{
    // The parser is a temporary, so its views into text are gone before text can be.
    return IndexParser(name, index, error).run(text);
}

bool parse_data_dat(const char* path, std::string* error)
{
    // The record takes about a megabyte (30 campaigns of some 15 KB and 50 battles of some 11 KB),
    // too much for a safe local variable. make_unique zeroes it, which is already the empty index.
    auto read = std::make_unique<CampaignIndex>();
    std::string text;
    // A null path and a file that is not found both leave this empty, and the zeroed record is
    // then installed as a success.
    const std::string found = path ? find_existing_path(path) : std::string();
    if (!found.empty()) {
        if (!read_whole_file(found.c_str(), &text, error) ||
            !parse_campaign_index(text, path, read.get(), error)) {
            return false;
        }
    }
    // Reached only without a fault, so a refused file cannot disturb the index in play.
    gCampaignIndex = *read;
    return true;
}

bool read_campaign_index(std::string* error)
{
    // The game path is tried first. A separator is added only where the folder lacks one:
    // "C:\game" becomes "C:\game\data.dat".
    for (const char* base : {static_cast<const char*>(gGamePath), static_cast<const char*>(gSecondLocation)}) {
        std::string path = base;
        if (!path.empty() && path.back() != '\\' && path.back() != '/') {
            path += '\\';
        }
        path += CAMPAIGN_INDEX_NAME;
        const std::string found = find_existing_path(path);
        if (!found.empty()) {
            // The first file found decides. If it is damaged its fault is returned, and the second
            // location is not tried.
            return parse_data_dat(found.c_str(), error);
        }
    }
    // With no file in either place the index in play is emptied and the call succeeds.
    return parse_data_dat(nullptr, error);
}

int find_battle_by_id(const char* id, bool quiet)
{
    // A null id is looked up as an empty one.
    const std::string_view wanted = id ? id : "";
    for (int i = 0; i < gCampaignIndex.NumOfBattles && i < MAX_DATA_BATTLES; ++i) {
        // If two battles share an id, the earlier one is found.
        if (equal_nocase(gCampaignIndex.battles[i].id, wanted)) {
            return i;
        }
    }
    if (!quiet) {
        (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "ERROR IN DATA.DAT",
                                     "Campaign game wanted battle id (%.*s) -- Could not locate it in data.dat",
                                     static_cast<int>(std::min<std::size_t>(wanted.size(), DATA_LINE_LEN)),
                                     wanted.data());
    }
    return -1;
}

const char* get_battle_id(int battle)
{
    if (battle < 0 || battle >= gCampaignIndex.NumOfBattles || battle >= MAX_DATA_BATTLES) {
        return "";
    }
    // Points into gCampaignIndex, so the text changes when another index is loaded or the index is
    // reset.
    return gCampaignIndex.battles[battle].id;
}

bool select_battle(bool by_campaign, int campaign_num, int battle_num, int current_battle_of_campaign,
                   std::string* error)
{
    const CampaignIndex& index = gCampaignIndex;
    if (by_campaign) {
        if (campaign_num < 0 || campaign_num >= index.NumOfCampaigns) {
            *error = "No campaign " + std::to_string(campaign_num) + " in " + CAMPAIGN_INDEX_NAME;
            return false;
        }
        const CampaignBattleInfo& c = index.campaigns[campaign_num];
        if (current_battle_of_campaign < 0 || current_battle_of_campaign >= c.num_of_battles) {
            *error = "No battle " + std::to_string(current_battle_of_campaign) + " in campaign " +
                     std::to_string(campaign_num) + " of " + CAMPAIGN_INDEX_NAME;
            return false;
        }
        // Quiet, because a miss is reported through error here and not in a message box.
        battle_num = find_battle_by_id(c.battle_ids[current_battle_of_campaign], true);
        if (battle_num < 0) {
            *error = std::string("Campaign game wanted battle id (") + c.battle_ids[current_battle_of_campaign] +
                     ") -- Could not locate it in data.dat";
            return false;
        }
    }
    // Covers both routes: a number passed in directly and one found through the campaign.
    if (battle_num < 0 || battle_num >= index.NumOfBattles) {
        *error = "No battle " + std::to_string(battle_num) + " in " + CAMPAIGN_INDEX_NAME;
        return false;
    }
    // Nothing is changed before this point, which lets callers return on failure without
    // restoring. The folder needs at most 9 + 254 + 1 characters, well within BATTLE_FOLDER_LEN.
    current_data_battle = battle_num;
    (void)std::snprintf(gDataBattleFolder, sizeof gDataBattleFolder, "scenario\\%s\\", index.battles[battle_num].directory);
    // The locator gets the buffer itself, not a copy, so any later change to gDataBattleFolder
    // shows through this pointer.
    gBattleFolder = gDataBattleFolder;
    return true;
}

bool prepare_battle(bool by_campaign, int campaign_num, int battle_num, int current_battle_of_campaign,
                    std::string* path, std::string* error)
{
    // Taken ahead of select_battle, since afterwards the old values are gone.
    const SelectionState before;
    if (!select_battle(by_campaign, campaign_num, battle_num, current_battle_of_campaign, error)) {
        return false;
    }
    const DataBattle& b = gCampaignIndex.battles[current_data_battle];
    int hard_disk = KIND_DATA;
    int disc = KIND_CD_DATA;
    (void)get_file_kind_pair(KIND_DATA, &hard_disk, &disc);
    // The hard disk kind is tried before the disc kind. The battle must already be selected,
    // because the search uses the battle folder just set.
    const char* found = build_game_file_path(b.data_file, hard_disk, 7);
    if (!found) {
        found = build_game_file_path(b.data_file, disc, 7);
    }
    // A battle without a data file name is refused even if the locator returned a path for it.
    if (!found || b.data_file[0] == '\0') {
        *error = std::string("The battle \"") + b.id + "\" of " + CAMPAIGN_INDEX_NAME + ": its data file \"" +
                 b.data_file + "\" is not in " + gDataBattleFolder;
        // Comes after the message is built, because the message quotes the folder of the failed
        // selection.
        before.restore();
        return false;
    }
    *path = found;
    (void)std::snprintf(gBattleDateText, sizeof gBattleDateText, "%s", b.start_date);
    return true;
}

bool start_board_battle(bool by_campaign, int campaign_num, int battle_num, int current_battle_of_campaign,
                        std::string* error)
{
    const SelectionState before;
    if (!select_battle(by_campaign, campaign_num, battle_num, current_battle_of_campaign, error)) {
        return false;
    }
    *error = std::string("The battle \"") + gCampaignIndex.battles[current_data_battle].short_description +
             "\" is played by the board engine, which this version of the game does not have yet.";
    // The selection was made only to check it and to name the battle, so it is undone once the
    // text is complete.
    before.restore();
    return false;
}

void reset_campaign_index()
{
    std::memset(static_cast<void*>(&gCampaignIndex), 0, sizeof gCampaignIndex);
    current_data_battle = -1;
    gDataBattleFolder[0] = '\0';
    // Cleared only if it points at this file's buffer; a folder set from elsewhere stays in force.
    if (gBattleFolder == gDataBattleFolder) {
        gBattleFolder = nullptr;
    }
}

RESET_ENTRY(reset_campaign_index);
