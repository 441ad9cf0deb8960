// Reading and writing the scenario description and its full text.
#include "data/scenario_info.h"

#include <cstring>

#include "data/rule_tables.h"
#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "platform/digest.h"
#include "platform/machine_state.h"

// Converts a scenario description between its key=value file and a ScenarioInfo, and holds the
// record and full text of the scenario in play. Reading binds each key to a field of a local copy,
// which is handed over once the checks have passed, so a failed read leaves the caller's record as
// it was. Writing collects the lines in a KeyValueWriter and saves them after the whole record is
// accepted. The full text lives in a file of its own, named after the scenario's file name. The
// digest functions feed the play values of CurrentScenario to the machine-state digest.
ScenarioInfo CurrentScenario{};
std::string gScenarioFullText;

namespace {

void digest_date(Digest& d, const DateTime& date)
{
    for (const int v : {date.month, date.day, date.year, date.time}) {
        d.add_int(v);
    }
}

// What a saved game holds of the scenario in play; the commanders' names and
// portraits and the name of the full text only show it.
void digest_scenario(Digest& d, const void* /*address*/, std::size_t /*size*/)
{
    // Reads the global directly and ignores the address and size passed in. Fields are picked by
    // hand, so a new field that affects play must be added here to be covered.
    const ScenarioInfo& s = CurrentScenario;
    d.add_text(s.filename, sizeof s.filename);
    d.add_text(s.full_filename, sizeof s.full_filename);
    d.add_text(s.description, sizeof s.description);
    for (const int v : {s.first_player, s.level, s.f_historical, s.supply[0], s.supply[1], s.morale[0], s.morale[1],
                        s.VP[0], s.VP[1]}) {
        d.add_int(v);
    }
    digest_date(d, s.first);
    digest_date(d, s.last);
}

}  // namespace

GAME_STATE_DIGESTED(CurrentScenario, digest_scenario);

namespace {

// The order month, day, year, time is relied on by index: add_date_keys and write_date_keys pair
// each name with its member, and check_date takes [0] as the month and [1] as the day.
constexpr const char* kFirstDateKeys[4] = {"fmonth=", "fday=", "fyear=", "ftime="};
constexpr const char* kLastDateKeys[4] = {"lmonth=", "lday=", "lyear=", "ltime="};

void add_date_keys(std::vector<KeyField>& keys, const char* const names[4], DateTime& date)
{
    // Stored dates count from 0, so 30 is the 31st. This range admits day 30 for every month;
    // check_date makes the exact test once both month and day are known.
    keys.push_back(key_int(names[0], &date.month, 0, NUM_MONTHS - 1));
    keys.push_back(key_int(names[1], &date.day, 0, 30));
    keys.push_back(key_int(names[2], &date.year, 0, NUM_WAR_YEARS - 1));
    // The upper bound is taken when the list is built, so the turn-time table must be in place
    // before that.
    keys.push_back(key_int(names[3], &date.time, 0, gNumTurnTimes - 1));
}

void write_date_keys(KeyValueWriter& w, const char* const names[4], const DateTime& date)
{
    w.add_int(names[0], date.month);
    w.add_int(names[1], date.day);
    w.add_int(names[2], date.year);
    w.add_int(names[3], date.time);
}

// Compares the whole key, "=" included. The result points into the caller's list and is null when
// the key is not bound.
const KeyField* find_field(std::span<const KeyField> keys, const char* key)
{
    for (const KeyField& f : keys) {
        if (std::strcmp(f.key, key) == 0) {
            return &f;
        }
    }
    return nullptr;
}

// A fault unless the day read lies in its month.
bool check_date(const KeyValueFile& file, std::span<const KeyField> keys, const char* const names[4],
                const DateTime& date, std::string* error)
{
    if (is_valid_date(date.month, date.day)) {
        return true;
    }
    const KeyField* day = find_field(keys, names[1]);
    const KeyField* month = find_field(keys, names[0]);
    // The fault is pinned to the day's line if the file gave a day, otherwise to the month's. For
    // example, a file that changes just the month can clash with a day of 30 kept from the record;
    // the message then cites "fmonth=" or "lmonth=" and speaks of day 31.
    const bool day_read = day && day->seen;
    *error =
        key_fault(file.name, day_read ? day->last_line : (month ? month->last_line : 0), day_read ? names[1] : names[0],
                  "day " + std::to_string(date.day + 1) + " is not in " + month_name(date.month) + ", which has " +
                      std::to_string(month_length(date.month)) + " days");
    return false;
}

// The scenario's own file name, which the full text's file is named after
// when the set is saved: no folder separator and no control character.
bool check_own_file_name(const KeyValueFile& file, std::span<const KeyField> keys, const ScenarioInfo& r,
                         std::string* error)
{
    // Stops at the terminator or at the end of the field, whichever comes first. An empty name
    // passes.
    for (int i = 0; i < SCENARIO_FILENAME_LEN && r.filename[i] != '\0'; ++i) {
        // Without the unsigned cast, bytes from 128 up would be negative where char is signed, and
        // the test for c < 32 would refuse accented letters.
        const unsigned char c = static_cast<unsigned char>(r.filename[i]);
        if (c == '/' || c == '\\' || c < 32 || c == 127) {
            const KeyField* field = find_field(keys, "filename=");
            *error = key_fault(file.name, field ? field->last_line : 0, "filename=",
                               "the name holds a folder separator or a control character");
            return false;
        }
    }
    return true;
}

// The values a read clears before it takes the file's keys.
void clear_described_values(ScenarioInfo& r)
{
    // Ending a string at its first character is enough to empty it. Clearing text matters most: a
    // name left from the previous record would make read_scenario_description load that scenario's
    // full text for a file without "text=".
    r.description[0] = '\0';
    r.text[0] = '\0';
    r.r_leader_name[0] = '\0';
    r.u_leader_name[0] = '\0';
    r.r_leader_gfx_id = 0;
    r.u_leader_gfx_id = 0;
}

}  // namespace

std::vector<KeyField> scenario_keys(ScenarioInfo* r, bool with_commanders)
{
    // Each entry holds a pointer into *r, so the record must stay in place for as long as the list
    // is used.
    std::vector<KeyField> keys = {
        key_text("filename=", r->filename),
        key_text("full_filename=", r->full_filename),
        key_joined_text("description=", r->description),
        key_int("first_player=", &r->first_player, 0, 1),
        key_int("level=", &r->level, 2, 3),
        key_int("f_historical=", &r->f_historical, 0, 1),
        key_pair("supply=", r->supply),
        key_pair("morale=", r->morale),
        key_pair("VP=", r->VP),
    };
    add_date_keys(keys, kFirstDateKeys, r->first);
    add_date_keys(keys, kLastDateKeys, r->last);
    if (with_commanders) {
        keys.push_back(key_text("r_leader_name=", r->r_leader_name));
        keys.push_back(key_text("u_leader_name=", r->u_leader_name));
        keys.push_back(key_int("r_leader_gfx_id=", &r->r_leader_gfx_id));
        keys.push_back(key_int("u_leader_gfx_id=", &r->u_leader_gfx_id));
        keys.push_back(key_text("text=", r->text));
    }
    return keys;
}

bool check_scenario_dates(const KeyValueFile& file, std::span<const KeyField> keys, const ScenarioInfo& record,
                          std::string* error)
{
    // A fault in the first date ends the check, so error describes one date at a time.
    return check_date(file, keys, kFirstDateKeys, record.first, error) &&
           check_date(file, keys, kLastDateKeys, record.last, error);
}

void write_scenario_keys(KeyValueWriter& w, const ScenarioInfo& r)
{
    w.add_field("filename=", r.filename);
    w.add_field("full_filename=", r.full_filename);
    const int length = field_text_length(r.description, SCENARIO_DESCRIPTION_LEN);
    if (length < 0) {
        w.add_field("description=", r.description);  // refused: no end within the field
    } else {
        const std::string_view description(r.description, static_cast<std::size_t>(length));
        // A description of 130 characters gives pieces of 60, 60 and 10. The <= lets an empty
        // description still write one line; substr at exactly the end is valid and yields an empty
        // piece.
        for (std::size_t at = 0; at <= description.size(); at += DESCRIPTION_LINE_LEN) {
            w.add_text("description=", description.substr(at, DESCRIPTION_LINE_LEN));
        }
    }
    w.add_int("first_player=", r.first_player);
    w.add_int("level=", r.level);
    w.add_int("f_historical=", r.f_historical);
    w.add_pair("supply=", r.supply);
    w.add_pair("morale=", r.morale);
    w.add_pair("VP=", r.VP);
    write_date_keys(w, kFirstDateKeys, r.first);
    write_date_keys(w, kLastDateKeys, r.last);
}

bool read_scenario_description(ScenarioInfo* record, std::string* full_text, const char* path, std::string* error)
{
    KeyValueFile file;
    if (!read_keyvalue_file(path, &file, error)) {
        return false;
    }
    // Starting from the caller's record is what lets a key missing from the file keep its earlier
    // value.
    ScenarioInfo read = *record;
    clear_described_values(read);
    std::vector<KeyField> keys = scenario_keys(&read, true);
    // The order matters: read_keys fills the copy and marks the keys seen, and the later checks
    // judge those results. The first failure skips the rest and leaves its own message in error.
    if (!read_keys(file, keys, error) || !check_scenario_dates(file, keys, read, error) ||
        !check_absent_keys(file, keys, error) || !check_own_file_name(file, keys, read, error)) {
        return false;
    }
    std::string text;
    // The name was cleared above, so it is non-empty just when the file supplied one. find_field
    // cannot return null here, because the list was built with the commanders' group, which
    // includes "text=". The inner error is wrapped with the file, line and key.
    if (read.text[0] != '\0' && !read_scenario_full_text(&text, read.text, error)) {
        *error = key_fault(file.name, find_field(keys, "text=")->last_line, "text=", *error);
        return false;
    }
    *record = read;
    *full_text = std::move(text);
    return true;
}

bool read_scenario_list_entry(ScenarioInfo* record, const char* path, std::string* error)
{
    KeyValueFile file;
    if (!read_keyvalue_file(path, &file, error)) {
        return false;
    }
    ScenarioInfo read = *record;
    clear_described_values(read);
    // Supply, morale, victory points, level and dates are not bound here, so the calendar check
    // has nothing to test and those values stay as the caller had them.
    KeyField keys[] = {
        key_text("filename=", read.filename),
        key_text("full_filename=", read.full_filename),
        key_joined_text("description=", read.description),
        key_int("f_historical=", &read.f_historical, 0, 1),
        key_text("r_leader_name=", read.r_leader_name),
        key_text("u_leader_name=", read.u_leader_name),
        key_int("r_leader_gfx_id=", &read.r_leader_gfx_id),
        key_int("u_leader_gfx_id=", &read.u_leader_gfx_id),
        key_text("text=", read.text),
    };
    if (!read_keys(file, keys, error)) {
        return false;
    }
    *record = read;
    return true;
}

std::string full_text_file_name(const char* filename)
{
    const int length = field_text_length(filename, SCENARIO_FILENAME_LEN);
    // A name without a terminator is taken at the full field length, which keeps the copy inside
    // the array.
    std::string name(filename, static_cast<std::size_t>(length < 0 ? SCENARIO_FILENAME_LEN : length));
    // Just the last extension goes: "a.b.scf" becomes "a.b.ftd", while a name without a dot keeps
    // all its characters.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name + ".ftd";
}

bool write_full_text(const ScenarioInfo& record, const std::string& full_text, std::string* error)
{
    const std::string name = full_text_file_name(record.filename);
    const char* path = make_data_file_path(name.c_str(), FOLDER_SCENARIO);
    if (!path) {
        *error = "Unable to create file: the name \"" + name + "\" would leave the scenario folder";
        return false;
    }
    return save_text_file(path, full_text, error);
}

namespace {

// The description's lines into the writer, with "text=" naming the full text
// when a name is given; false with the fault when a value cannot be written.
bool describe(KeyValueWriter& w, const ScenarioInfo& record, const std::string& text_name, std::string* error)
{
    write_scenario_keys(w, record);
    // An empty name needs no line, since the readers clear both names before they take the keys.
    if (record.r_leader_name[0] != '\0') {
        w.add_field("r_leader_name=", record.r_leader_name);
    }
    if (record.u_leader_name[0] != '\0') {
        w.add_field("u_leader_name=", record.u_leader_name);
    }
    w.add_int("r_leader_gfx_id=", record.r_leader_gfx_id);
    w.add_int("u_leader_gfx_id=", record.u_leader_gfx_id);
    if (!text_name.empty()) {
        // The field needs room for its terminator, so 21 characters is the longest name. A file
        // name of 18 characters without an extension grows to 22 with ".ftd" and is refused.
        if (static_cast<int>(text_name.size()) >= SCENARIO_TEXT_NAME_LEN) {
            *error = "Unable to create file: the full-text name \"" + text_name + "\" is longer than " +
                     std::to_string(SCENARIO_TEXT_NAME_LEN - 1) + " characters";
            return false;
        }
        w.add_text("text=", text_name);
    }
    // One test at the end covers all the values added above, because the writer remembers a
    // refusal.
    if (!w.ok()) {
        *error = w.error();
        return false;
    }
    return true;
}

}  // namespace

bool write_scenario_description_only(const ScenarioInfo& record, const std::string& text_name, const char* path,
                                     std::string* error)
{
    KeyValueWriter w(path ? path : "");
    return describe(w, record, text_name, error) && w.save(path, error);
}

bool write_scenario_description(const ScenarioInfo& record, const std::string& full_text, const char* path,
                                std::string* error)
{
    // An empty full text gives an empty name, which makes describe leave out the "text=" line.
    const std::string name = full_text.empty() ? "" : full_text_file_name(record.filename);
    KeyValueWriter w(path ? path : "");
    // Runs before either file is touched, so a refused value leaves both as they were.
    if (!describe(w, record, name, error)) {
        return false;
    }
    // The full text goes first: if it cannot be written, no description naming it is saved.
    if (!full_text.empty() && !write_full_text(record, full_text, error)) {
        return false;
    }
    return w.save(path, error);
}

bool read_scenario_full_text(std::string* full_text, const char* name, std::string* error)
{
    const char* path = locate_data_file(name, FOLDER_SCENARIO);
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(FOLDER_SCENARIO) + name;
        return false;
    }
    return read_whole_file(path, full_text, error);
}

bool read_campaign_full_text(std::string* full_text, const char* name, std::string* error)
{
    const char* path = locate_data_file(name, FOLDER_CAMPAIGN);
    std::string bytes;
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(FOLDER_CAMPAIGN) + name;
        return false;
    }
    if (!read_whole_file(path, &bytes, error)) {
        return false;
    }
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Drops a carriage return just when a line feed follows: "a\r\nb" becomes "a\nb", while a
        // lone "\r" or one at the very end is kept. The length test guards the look at the next
        // byte.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        text += bytes[i];
    }
    *full_text = std::move(text);
    return true;
}
