// Reading the vok engine's campaign description, battle list and numbered texts.
#include "data/vok/vok_campaign.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/battle_state.h"
#include "data/keyvalue_file.h"
#include "data/scenario_info.h"
#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"

// Reads a campaign's description, finds the first or next battle in the campaign's battle list and
// looks up numbered texts. Battle lists and text files pass through read_campaign_lines, which
// loads and checks the whole file before anything is searched. The searches depend on globals set
// elsewhere: the campaign name, the current scenario's file name, the battle number and the side
// played here. Callers' records and strings receive a result only on success, while
// pick_name_by_result stores its choice in the shared next_battle_choices.
char next_battle_choices[NEXT_BATTLE_CHOICES_LEN] = "";
int last_battle_result = 0;
// The choices follow from the side played here, so each machine keeps its own.
LOCAL_STATE(next_battle_choices);
GAME_STATE(last_battle_result);

namespace {

// The longest base name of a next battle: the game message that loads it on
// every machine holds 11 characters.
constexpr std::size_t kMostNextBattleNameLength = 11;
// A battle's line: its base name, then the next battles and the text number of
// each of the five results.
constexpr std::size_t kBattleResults = 5;
// This makes 11 fields: the name at 0, then for result r the next battles at 2r - 1 and the text
// number at 2r.
constexpr std::size_t kBattleLineFields = 1 + 2 * kBattleResults;

// Registered below with RESET_ENTRY; a terminator in the first byte is enough to make the choices
// empty.
void reset_campaign_choices()
{
    next_battle_choices[0] = '\0';
    last_battle_result = 0;
}

// Empty fields are kept, so "a", two tabs and "b" give three fields and later columns do not
// shift. Even an empty text gives one field, which is why callers may use front() unasked. The
// pieces are views and live only as long as the text behind them.
std::vector<std::string_view> split_on(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t at = text.find(separator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(at + 1);
    }
}

// The words of a field, runs of blanks counting as one separator.
std::vector<std::string_view> words_of(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::string_view word : split_on(text, ' ')) {
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    return words;
}

// Equal apart from upper and lower case. The casts matter: tolower is undefined for a negative
// char other than EOF.
bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Cuts at the first dot, so "a.b.c" gives "a"; a name without a dot comes back whole, since find
// then returns npos.
std::string_view base_of(std::string_view name)
{
    return name.substr(0, name.find('.'));
}

// The name used in messages only; the path that is opened comes from locate_data_file. No
// separator is put between folder and name.
std::string campaign_file_label(const std::string& name)
{
    return std::string(data_folder_name(FOLDER_CAMPAIGN)) + name;
}

std::string line_fault(const std::string& file, int line, const std::string& what)
{
    return file + ", line " + std::to_string(line) + ": " + what;
}

// One file of the campaign folder, split into lines; a line longer than
// "longest", or with a carriage return inside it, is a fault.
struct CampaignTextFile {
    std::string label;
    std::string content;
    // These are views into content: changing content breaks them, and in a copy of the struct they
    // would still point at the first one's text.
    std::vector<std::string_view> lines;  // lines[i] is line i + 1
};

// One bad line refuses the whole file, even when the line a caller wants comes before it. Passing
// npos as longest means no length limit.
bool read_campaign_lines(const std::string& name, std::size_t longest, CampaignTextFile* file, std::string* error)
{
    file->label = campaign_file_label(name);
    const char* path = locate_data_file(name.c_str(), FOLDER_CAMPAIGN);
    if (!path) {
        *error = "File not found: " + file->label;
        return false;
    }
    if (!read_whole_file(path, &file->content, error)) {
        return false;
    }
    bool ok = true;
    // for_each_line cannot be stopped early, so ok guards both checks and keeps the first fault
    // from being overwritten by a later one.
    for_each_line(file->content, [&](int number, std::string_view line) {
        if (ok && line.size() > longest) {
            *error =
                line_fault(file->label, number, "the line is longer than " + std::to_string(longest) + " characters");
            ok = false;
        }
        // A carriage return inside a line would end up inside a name or a text.
        if (ok && line.find('\r') != std::string_view::npos) {
            *error = line_fault(file->label, number, "a carriage return inside the line");
            ok = false;
        }
        file->lines.push_back(line);
    });
    return ok;
}

// "#Battle<n>" exactly: the number ends the header's digits, so battle 1 does
// not find the section of battle 12.
bool is_section_of(std::string_view line, int n)
{
    constexpr std::string_view kHeader = "#Battle";
    if (line.compare(0, kHeader.size(), kHeader) != 0) {
        return false;
    }
    line.remove_prefix(kHeader.size());
    const std::string digits = std::to_string(n);
    // The number is compared as text, so "#Battle01" is not section 1. After it, anything but a
    // digit may follow, or nothing.
    return line.compare(0, digits.size(), digits) == 0 &&
           (line.size() == digits.size() || std::isdigit(static_cast<unsigned char>(line[digits.size()])) == 0);
}

bool is_section_header(std::string_view line)
{
    // The 7 is the length of "#Battle"; whatever follows it, the line counts as a header and ends
    // the section before it.
    return line.compare(0, 7, "#Battle") == 0;
}

}  // namespace

RESET_ENTRY(reset_campaign_choices);

bool read_campaign_info(CampaignInfo* record, const char* path, std::string* error)
{
    KeyValueFile file;
    if (!read_keyvalue_file(path, &file, error)) {
        return false;
    }
    // The keys below point into this local record, which is copied to the caller only after every
    // check has passed.
    CampaignInfo read{};
    KeyField keys[] = {
        key_text("r_leader_name=", read.r_leader_name),
        key_text("u_leader_name=", read.u_leader_name),
        key_int("r_leader_gfx_id=", &read.r_leader_gfx_id, 0),
        key_text("portrait=", read.portrait),
        key_text("database=", read.database),
        key_int("curr_battle=", &read.curr_battle, 0),
        key_int("player_side=", &read.player_side, 0, 1),
        key_text("curr_battle_name=", read.curr_battle_name),
        key_text("curr_battle_savename=", read.curr_battle_savename),
        key_text("campaign=", read.campaign),
        key_text("text=", read.text),
        key_text("fullname=", read.fullname),
        key_joined_text("description=", read.description),
    };
    if (!read_keys(file, keys, error)) {
        return false;
    }
    // A carriage return inside a line would end up inside a name.
    for (const KeyValueLine& line : file.lines) {
        // Finds the key a line belongs to by its beginning. Int keys are passed over because they
        // store no text that could carry the character along.
        for (const KeyField& key : keys) {
            if (key.kind != KeyKind::Int && line.text.compare(0, std::strlen(key.key), key.key) == 0 &&
                line.text.find('\r') != std::string::npos) {
                *error = key_fault(file.name, line.line, key.key, "the text holds a carriage return");
                return false;
            }
        }
    }
    *record = read;
    return true;
}

// Takes a file name and looks it up in the campaign folder, where read_campaign_info wants a
// finished path.
bool read_campaign_file(CampaignInfo* record, const char* name, std::string* error)
{
    const char* path = locate_data_file(name, FOLDER_CAMPAIGN);
    if (!path) {
        *error = "File not found: " + campaign_file_label(name ? name : "");
        return false;
    }
    return read_campaign_info(record, path, error);
}

const char* battle_list_name()
{
    return campaign_name[0] != '\0' ? campaign_name : DEFAULT_BATTLE_LIST;
}

bool find_first_campaign_battle(std::string* name, std::string* error)
{
    CampaignTextFile list;
    if (!read_campaign_lines(battle_list_name(), BATTLE_LIST_LINE_LEN, &list, error)) {
        return false;
    }
    // The first header in the file counts, whatever its number, and the battle's name is the first
    // tab field of the line directly below it.
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        if (!is_section_header(list.lines[i])) {
            continue;
        }
        if (i + 1 < list.lines.size()) {
            const std::string_view first = split_on(list.lines[i + 1], '\t').front();
            // When a section is empty the next line may already be another header, which must not
            // be taken for a battle name.
            if (!first.empty() && !is_section_header(first)) {
                *name = std::string(first);
                return true;
            }
        }
        // Later sections are not tried: a first section without a name on its next line is a
        // fault.
        break;
    }
    *error = list.label + ": First Battle not found";
    return false;
}

bool find_next_campaign_battle(int result, NextCampaignBattle* next, std::string* error)
{
    return find_next_campaign_battle_of(battlenum, result, next, error);
}

bool find_next_campaign_battle_of(int battle, int result, NextCampaignBattle* next, std::string* error)
{
    CampaignTextFile list;
    if (!read_campaign_lines(battle_list_name(), BATTLE_LIST_LINE_LEN, &list, error)) {
        return false;
    }
    // Any battle number below 1 is looked up in section 1.
    const int n = battle < 1 ? 1 : battle;
    const std::string_view base = base_of(CurrentScenario.filename);
    const std::string where = "#Battle" + std::to_string(n) + ", " + std::string(base);
    std::size_t i = 0;
    // Without a matching header i ends at the list's size, the loop below does not run and the
    // "not found" fault is given.
    while (i < list.lines.size() && !is_section_of(list.lines[i], n)) {
        ++i;
    }
    // The battle's line lies in its own section, up to the next header.
    for (++i; i < list.lines.size() && !is_section_header(list.lines[i]); ++i) {
        const std::vector<std::string_view> fields = split_on(list.lines[i], '\t');
        // A blank line, or one starting with a tab, has an empty first field, which an empty base
        // name would match.
        if (base.empty() || !same_letters(fields.front(), base)) {
            continue;
        }
        const int line = static_cast<int>(i) + 1;
        // A line with a field too few or too many would give the results after
        // the gap another result's battle: the whole line is refused.
        if (fields.size() != kBattleLineFields) {
            *error = line_fault(list.label, line,
                                "the line has " + std::to_string(fields.size()) + " fields; a battle's line has " +
                                    std::to_string(kBattleLineFields) +
                                    ": its name, then the next battles and the text of each of the " +
                                    std::to_string(kBattleResults) + " results");
            return false;
        }
        // Must come before the index is worked out: result - 1 turned into an unsigned size would
        // wrap to a huge value for results below 1.
        if (result < 1) {
            *error = line_fault(list.label, line, "no fields for result " + std::to_string(result));
            return false;
        }
        // Result 1 gives fields 1 and 2, result 5 gives 9 and 10. Result 6 would give 11 and 12,
        // past the 11 fields, and is refused by the next check.
        const std::size_t names_at = 2 * static_cast<std::size_t>(result - 1) + 1;
        if (names_at + 1 >= fields.size() || words_of(fields[names_at]).empty()) {
            *error = line_fault(list.label, line, "no next battle for result " + std::to_string(result));
            return false;
        }
        const std::string_view names = fields[names_at];
        // The length constant includes the terminator, so names accepted here fit
        // next_battle_choices without being cut by pick_name_by_result.
        if (names.size() >= NEXT_BATTLE_CHOICES_LEN) {
            *error = line_fault(list.label, line,
                                "the next battles of result " + std::to_string(result) + " are longer than " +
                                    std::to_string(NEXT_BATTLE_CHOICES_LEN - 1) + " characters");
            return false;
        }
        // Each battle is loaded, on every machine, by a name that a game message carries.
        for (const std::string_view word : words_of(names)) {
            const bool plain = std::all_of(word.begin(), word.end(),
                                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
            if (!plain || word.size() > kMostNextBattleNameLength) {
                *error = line_fault(list.label, line,
                                    "the next battle \"" + std::string(word) + "\" is not a name of at most " +
                                        std::to_string(kMostNextBattleNameLength) + " letters and digits");
                return false;
            }
        }
        const std::vector<std::string_view> words = words_of(fields[names_at + 1]);
        int numbers[2] = {0, 0};
        // With a single word front and back are the same, so "12" fills both numbers with 12,
        // while "12 15" gives 12 and 15. The empty check has to come first, as front() needs a
        // word.
        const bool read = !words.empty() && words.size() <= 2 && parse_whole_int(words.front(), &numbers[0]) &&
                          parse_whole_int(words.back(), &numbers[1]);
        if (!read) {
            *error = line_fault(list.label, line,
                                "the text number of result " + std::to_string(result) +
                                    " is not one number or two separated by a blank");
            return false;
        }
        // Copied into a string because names is a view into list, which is gone after the return.
        next->names = std::string(names);
        // One number serves both sides; of two, the second is side 1's.
        next->text_number = words.size() == 2 && humanside == 1 ? numbers[1] : numbers[0];
        return true;
    }
    *error = list.label + ": Next Battle not found (" + where + ")";
    return false;
}

// Side 0 passes with results below 4 and side 1 with results above 2, so result 3 passes for both
// and result 4 for side 1 only. Any other side value gives false.
bool player_not_beaten(int result)
{
    return (humanside == 0 && result < 4) || (humanside == 1 && result > 2);
}

// A beaten player gets the first name alone. Otherwise "AA BB" is kept whole, leaving both names,
// while "AA EC" gives "EC" and "EC AA" gives "AA". A null or blank names string empties the
// choices.
void pick_name_by_result(const char* names, int result)
{
    const std::vector<std::string_view> words = words_of(names ? names : "");
    std::string_view chosen;
    if (words.empty()) {
        chosen = "";
    } else if (!player_not_beaten(result) || words.size() == 1) {
        chosen = words.front();
    } else if (words[0] == "EC" || words[1] == "EC") {
        chosen = words[1];  // the name beside an early end, or the early end itself
    } else {
        // The string as it was passed, with its blanks and any further names, not just the first
        // two words.
        chosen = names;
    }
    // One byte stays free for the terminator; a longer choice is cut off.
    const std::size_t length = std::min(chosen.size(), sizeof next_battle_choices - 1);
    chosen.copy(next_battle_choices, length);
    next_battle_choices[length] = '\0';
}

// Failed means the file could not be read and error is set; None means it was read but holds no
// such number, and error is left alone. The file name swaps the campaign's extension, so "abc.dat"
// leads to "abc.txt".
NumberedText lookup_numbered_text(const char* campaign, int k, std::string* text, std::string* error)
{
    const std::string name = std::string(base_of(campaign ? campaign : "")) + ".txt";
    CampaignTextFile file;
    if (!read_campaign_lines(name, std::string::npos, &file, error)) {
        return NumberedText::Failed;
    }
    for (const std::string_view line : file.lines) {
        const std::vector<std::string_view> fields = split_on(line, '\t');
        int number = 0;
        // Lines without a number in the first field, such as titles, are skipped rather than
        // refused. The size test comes first because fields[1] is used below; of several lines
        // with the same number the first one wins.
        if (fields.size() < 2 || !parse_whole_int(fields[0], &number) || number != k) {
            continue;
        }
        std::string found(fields[1]);
        // Each text sits on a single line of the file, so "|" stands for a line break inside it:
        // "one|two" becomes two lines.
        for (char& c : found) {
            if (c == '|') {
                c = '\n';
            }
        }
        *text = std::move(found);
        return NumberedText::Found;
    }
    return NumberedText::None;
}
