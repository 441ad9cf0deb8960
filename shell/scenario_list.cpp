// The scenario list's one owner: loading it from the scenario folder, the
// named scenarios of a campaign, the lookups by file name and the index lists.
#include "shell/scenario_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "data/vok/vok_support.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"

// Owns ScenarioList and fills it in one of three ways: from all ".scf" files of the scenario
// folder, from a set of names that must all be readable, or from the readable names of a text.
// Each way reads its records through read_entry. The two loads by name build a separate vector and
// move it in at the end, while ensure_scenario_list appends in place and only to an empty list.
// chosen_scenario and the index lists are positions in ScenarioList, so replacing it puts earlier
// positions out of date.
std::vector<ScenarioInfo> ScenarioList;
int chosen_scenario = -1;
LOCAL_STATE(chosen_scenario);

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text)
{
    for (char& c : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char above 127 may become.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool has_extension(const std::string& name, const std::string& extension)
{
    const std::string l = lower(name);
    const std::string e = lower(extension);
    // The strict comparison asks for at least one character ahead of the extension, so a file
    // named just ".scf" does not match.
    return l.size() > e.size() && l.compare(l.size() - e.size(), e.size(), e) == 0;
}

// The host folder of a data folder under one base path; empty when it does not exist.
std::string host_folder(const char* base, int folder)
{
    std::string stored = base ? base : "";
    // A separator is added only where the base path lacks one; a null or empty base leaves the
    // bare folder name.
    if (!stored.empty() && stored.back() != '\\' && stored.back() != '/') {
        stored += '\\';
    }
    stored += data_folder_name(folder);
    while (!stored.empty() && (stored.back() == '\\' || stored.back() == '/')) {
        stored.pop_back();
    }
    return find_existing_path(stored);
}

// The name up to its first '.', line break or end.
std::string base_name(const std::string& name)
{
    // The cut is at the first dot, not the last, so "a.b.scf" gives "a". Without a dot or line
    // break the whole name is kept.
    return name.substr(0, name.find_first_of(".\r\n"));
}

// A text field of a record, within its array even when unterminated.
template <std::size_t N>
std::string field_text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Reads one list entry from the scenario folder; the record's file name is the
// file's own unless the description names it.
bool read_entry(const std::string& file_name, ScenarioInfo* record, std::string* error)
{
    *record = ScenarioInfo{};
    // The terminator is copied too, so the name must be shorter than the field. A longer name
    // leaves the field as initialised and the reading still goes on.
    if (file_name.size() < sizeof record->filename) {
        std::memcpy(record->filename, file_name.c_str(), file_name.size() + 1);
    }
    const char* path = locate_data_file(file_name.c_str(), FOLDER_SCENARIO);
    if (!path) {
        *error = "File not found: " + file_name;
        return false;
    }
    return read_scenario_list_entry(record, path, error);
}

}  // namespace

int compare_names_ignoring_case(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        // The loop ends at the first difference or where both strings end. A name that begins
        // another sorts before it: "Ash" against "ashford" compares 0 with 'f' and gives a
        // negative result.
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}

std::vector<std::string> list_data_folder_files(int folder, const char* extension)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const char* base : {static_cast<const char*>(gGamePath), static_cast<const char*>(gSecondLocation)}) {
        const std::string path = host_folder(base, folder);
        if (path.empty()) {
            continue;
        }
        std::error_code ec;
        // The error_code forms do not throw. A folder that cannot be opened is passed over, and a
        // fault on the way ends the walk with the names found so far.
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (!it->is_regular_file(kind)) {
                continue;
            }
            const std::string name = it->path().filename().string();
            // The set holds lower-case names, so "A.scf" and "a.SCF" count as one file and the
            // first found keeps its spelling. The extension is tested first, so other files never
            // enter the set.
            if (has_extension(name, extension) && seen.insert(lower(name)).second) {
                names.push_back(name);
            }
        }
    }
    // directory_iterator promises no order, so the sort alone decides how the files are listed.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = compare_names_ignoring_case(a.c_str(), b.c_str());
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

int ensure_scenario_list()
{
    // A list that holds anything is returned as it is, even one loaded by name for a campaign;
    // free_scenario_list has to come first to get the whole folder.
    if (!ScenarioList.empty()) {
        return static_cast<int>(ScenarioList.size());
    }
    const std::vector<std::string> files = list_data_folder_files(FOLDER_SCENARIO, ".scf");
    std::size_t next = 0;
    // next counts files tried, not entries listed, so unreadable files do not use up the limit.
    // With 700 readable files the loop stops at 640 and the warning below reports 60 left out.
    for (; next < files.size() && ScenarioList.size() < MAX_SCENARIO_LIST; ++next) {
        ScenarioInfo record;
        std::string error;
        if (read_entry(files[next], &record, &error)) {
            ScenarioList.push_back(record);
        } else {
            tarni_log(TRACE_WARNING, "Scenario not listed: %.1000s", error.c_str());
        }
    }
    if (next < files.size()) {
        tarni_log(TRACE_WARNING, "Only %d scenarios are listed: %d more scenario files are left out, from %.100s on",
                  MAX_SCENARIO_LIST, static_cast<int>(files.size() - next), files[next].c_str());
    }
    return static_cast<int>(ScenarioList.size());
}

void free_scenario_list()
{
    ScenarioList.clear();
    ScenarioList.shrink_to_fit();
    chosen_scenario = -1;
}
RESET_ENTRY(free_scenario_list);

bool load_named_scenarios(const std::vector<std::string>& names, std::string* error)
{
    std::vector<ScenarioInfo> read;
    for (const std::string& name : names) {
        ScenarioInfo record;
        // One unreadable name ends the whole load, and the records read so far are dropped with
        // the local vector. An empty set of names succeeds and leaves an empty list.
        if (!read_entry(base_name(name) + ".scf", &record, error)) {
            return false;
        }
        read.push_back(record);
    }
    ScenarioList = std::move(read);
    chosen_scenario = -1;
    return true;
}

int load_offered_scenarios(const char* names)
{
    std::vector<ScenarioInfo> read;
    std::string text = names ? names : "";
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos) {
            break;
        }
        // After the last word find_first_of returns npos, which min brings down to the text's
        // length. For "a  b" the words span 0 to 1 and 3 to 4, and the loop then ends.
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        const std::string name = base_name(text.substr(start, end - start)) + ".scf";
        ScenarioInfo record;
        std::string error;
        if (read_entry(name, &record, &error)) {
            read.push_back(record);
        } else {
            tarni_log(TRACE_WARNING, "Offered scenario not listed: %.1000s", error.c_str());
        }
        at = end;
    }
    ScenarioList = std::move(read);
    chosen_scenario = -1;
    return static_cast<int>(ScenarioList.size());
}

int find_scenario_by_file_name(const char* name)
{
    if (!name) {
        return -1;
    }
    const std::string key = lower(base_name(name));
    // An empty key is refused, since it would otherwise match an entry whose file name field is
    // empty.
    if (key.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < ScenarioList.size(); ++i) {
        if (lower(base_name(field_text(ScenarioList[i].filename))) == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void split_scenario_list(std::vector<int>* historical, std::vector<int>* alternate)
{
    historical->clear();
    alternate->clear();
    for (std::size_t i = 0; i < ScenarioList.size(); ++i) {
        (ScenarioList[i].f_historical != 0 ? historical : alternate)->push_back(static_cast<int>(i));
    }
    // Only the index lists are sorted; the records keep their places, so chosen_scenario and other
    // indexes stay valid.
    const auto by_full_name = [](int a, int b) {
        const ScenarioInfo& x = ScenarioList[static_cast<std::size_t>(a)];
        const ScenarioInfo& y = ScenarioList[static_cast<std::size_t>(b)];
        return compare_names_ignoring_case(field_text(x.full_filename).c_str(), field_text(y.full_filename).c_str()) <
               0;
    };
    std::stable_sort(historical->begin(), historical->end(), by_full_name);
    std::stable_sort(alternate->begin(), alternate->end(), by_full_name);
}
