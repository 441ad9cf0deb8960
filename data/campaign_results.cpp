// Reading and writing the campaign's result list.
#include "data/campaign_results.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "data/keyvalue_file.h"
#include "data/scenario_info.h"
#include "data/text_file.h"
#include "data/vok/vok_campaign.h"
#include "platform/machine_state.h"

// Keeps the list of battle results in memory and moves it to and from a text file with one
// tab-separated line per battle. read_battle_results and write_battle_results share that line
// form, so a change to one needs the same change in the other. Reading fills a local list first,
// while set_battle_result updates gBattleResults directly.
BattleResultList gBattleResults{};
GAME_STATE(gBattleResults);

namespace {

constexpr std::string_view kKey = "battle=";

std::vector<std::string_view> split_tabs(std::string_view text)
{
    // "battle=", a tab, "a.scn", a tab and "3" give three fields. n tabs give n + 1 fields, empty
    // ones included, all of them views into text.
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = text.find('\t');
        fields.push_back(text.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(tab + 1);
    }
}

}  // namespace

bool read_battle_results(const char* path, BattleResultList* list, std::string* error)
{
    // An error while testing for the file counts as the file not being there.
    std::error_code ignored;
    if (!path || !std::filesystem::exists(path, ignored)) {
        list->count = 0;
        return true;
    }
    KeyValueFile file;
    if (!read_keyvalue_file(path, &file, error)) {
        return false;
    }
    BattleResultList read{};
    for (const KeyValueLine& line : file.lines) {
        if (line.text.compare(0, kKey.size(), kKey) != 0) {
            continue;
        }
        const std::vector<std::string_view> fields = split_tabs(line.text);
        const auto fault = [&](const std::string& what) {
            *error = key_fault(file.name, line.line, "battle=", what);
            return false;
        };
        if (read.count == MAX_BATTLE_RESULTS) {
            return fault("more than " + std::to_string(MAX_BATTLE_RESULTS) + " battles");
        }
        // The first field must be the key alone, so text between '=' and the first tab is refused.
        // Fields after the third are ignored.
        if (fields.size() < 3 || fields[0] != kKey || fields[1].empty()) {
            return fault("not \"battle=\", a tab, a name, a tab and a result");
        }
        // 49 characters is the longest name, leaving one for the terminator.
        if (fields[1].size() >= BATTLE_RESULT_NAME_LEN) {
            return fault("the name is longer than " + std::to_string(BATTLE_RESULT_NAME_LEN - 1) + " characters");
        }
        BattleResult& entry = read.entries[read.count];
        if (!parse_whole_int(fields[2], &entry.result)) {
            return fault("\"" + std::string(fields[2]) + "\" is not a whole number");
        }
        fields[1].copy(entry.name, fields[1].size());
        entry.name[fields[1].size()] = '\0';
        ++read.count;
    }
    *list = read;
    return true;
}

bool write_battle_results(const BattleResultList& list, const char* path, std::string* error)
{
    KeyValueWriter w(path ? path : "");
    for (int i = 0; i < list.count && i < MAX_BATTLE_RESULTS; ++i) {
        const BattleResult& entry = list.entries[i];
        const int length = field_text_length(entry.name, BATTLE_RESULT_NAME_LEN);
        const std::string_view name(entry.name, length < 0 ? 0 : static_cast<std::size_t>(length));
        // A tab inside the name would shift the result to a later field when read back. The fault
        // gives the entry's position, counted from 1.
        if (length <= 0 || name.find('\t') != std::string_view::npos) {
            *error =
                key_fault(path ? path : "", i + 1, "battle=", "the battle's name is empty, has no end or holds a tab");
            return false;
        }
        // The value starts with a tab because the reader expects one directly behind the key.
        w.add_text("battle=", "\t" + std::string(name) + "\t" + std::to_string(entry.result));
    }
    return w.save(path, error);
}

void reset_battle_results()
{
    gBattleResults = BattleResultList{};
}

int set_battle_result(int result)
{
    // Set first, so it holds the result even when the list cannot take the entry and -1 is
    // returned.
    last_battle_result = result;
    const char* name = CurrentScenario.full_filename;
    const int length = field_text_length(name, sizeof CurrentScenario.full_filename);
    if (length < 0 || length >= BATTLE_RESULT_NAME_LEN) {
        return -1;
    }
    for (int i = 0; i < gBattleResults.count && i < MAX_BATTLE_RESULTS; ++i) {
        // The comparison is case-sensitive: names that differ only in case get separate entries.
        if (std::strcmp(gBattleResults.entries[i].name, name) == 0) {
            gBattleResults.entries[i].result = result;
            return i;
        }
    }
    if (gBattleResults.count >= MAX_BATTLE_RESULTS) {
        return -1;
    }
    BattleResult& entry = gBattleResults.entries[gBattleResults.count];
    // The length is at most 49 here, so the name and its terminator fit the 50 characters.
    std::memcpy(entry.name, name, static_cast<std::size_t>(length) + 1);
    entry.result = result;
    // Returns the count before the increment, which is the new entry's row.
    return gBattleResults.count++;
}
