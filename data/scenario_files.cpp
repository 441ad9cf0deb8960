// The scenario file set: index, map description and army files, the staged
// load, the editor's new scenario and save, and the consistency check.
#include "data/scenario_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <type_traits>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_patterns.h"
#include "data/hooks.h"
#include "data/id_index.h"
#include "data/keyvalue_file.h"
#include "data/map_files.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/types.h"

// Loads a scenario in stages: the index yields the member names, each member is parsed and checked
// into a fresh image, and only an image that passed whole is copied over the global tables, so a
// refused load leaves the map, army and description in play as they were. After the copy the hex
// links are rebuilt and ids are linked to table rows, because freshly read rows carry no links.
// Saving runs the other way, from the global tables through one writer per member into a single
// file-set write that ends with the index. Reading and writing of the army files take their column
// layout from the same visit_fields, which keeps the two directions in step.
const TextRowRule ARMY_FILE_ROWS{1, 99998};

char gUnitFileHeader[ARMY_HEADER_LEN] = "";
char gOrgFileHeader[ARMY_HEADER_LEN] = "";
char gLeaderFileHeader[ARMY_HEADER_LEN] = "";
char gOverviewPictureName[OVERVIEW_NAME_LEN] = "";
int gOrigVictoryPoints[2] = {0, 0};

GAME_STATE_TEXT(gUnitFileHeader);
GAME_STATE_TEXT(gOrgFileHeader);
GAME_STATE_TEXT(gLeaderFileHeader);
LOCAL_STATE(gOverviewPictureName);
GAME_STATE(gOrigVictoryPoints);

namespace {

constexpr int kMemberNameLen = 260;
constexpr int kAttackDirections = 6;
// Column numbers count from 0, as they index TextRow::fields directly, so this is the seventeenth
// field of a unit row.
constexpr int kUnitAttackedColumn = 16;
constexpr int kOrgPoolColumn = 19;
// Limits for normalise: a value beyond them is reset on reading and does not refuse the file.
constexpr int kMaxBattlePoints = 40;
constexpr int kMaxRetreatHex = 9999;
constexpr int kMaxRetreatMode = 2;
// Stands in the leader file for a leader linked to no organisation; it lies outside the levels 0
// to 3 that check_army_links accepts for an organisation.
constexpr int kNoOrgLevel = 9;
// The stat range 1 to 99 serves only the report of check_scenario_data; a load does not refuse a
// row for a stat outside it.
constexpr int kMinStat = 1;
constexpr int kMaxStat = 99;

// ---- index ----

struct IndexKey {
    const char* key;
    // A pointer to member, so that read_scenario_index can turn the table into destinations inside
    // its own local ScenarioIndex.
    std::string ScenarioIndex::*member;
};
// In the order the saver writes them.
constexpr IndexKey kIndexKeys[] = {
    {"scenario=", &ScenarioIndex::scenario}, {"maplabel=", &ScenarioIndex::maplabel},
    {"terrmod=", &ScenarioIndex::terrmod},   {"maphex=", &ScenarioIndex::maphex},
    {"mapdesc=", &ScenarioIndex::mapdesc},   {"leader=", &ScenarioIndex::leader},
    {"unitdata=", &ScenarioIndex::unitdata}, {"org=", &ScenarioIndex::org},
};
constexpr int kNumIndexKeys = static_cast<int>(std::size(kIndexKeys));
// Matched with kIndexKeys by position. save_scenario_files also pairs its writers and the first
// eight entries of kSetExtensions by the same position, so a key added or moved here must be added
// or moved in all four lists.
constexpr const char* kMemberExtensions[kNumIndexKeys] = {".scf", ".mlb", ".tmd", ".mhx",
                                                          ".mpf", ".ldr", ".udt", ".org"};
// Every file a save of the set writes, the index aside: the members, then the
// full text and the overview picture, which no index line names.
constexpr const char* kSetExtensions[] = {".scf", ".mlb", ".tmd", ".mhx", ".mpf",
                                          ".ldr", ".udt", ".org", ".ftd", ".ovw"};
// Positions in the path list made from kSetExtensions: the eight members take 0 to 7, the full
// text 8, the overview picture 9, and set_file_paths appends the index after them.
constexpr std::size_t kFullTextPath = kNumIndexKeys;
constexpr std::size_t kOverviewPath = kNumIndexKeys + 1;

// The host path of a member in the scenario folder, or null with "File not found".
const char* member_path(const std::string& name, std::string* error)
{
    // Each caller here uses or copies the returned pointer before it looks up another member; keep
    // that order when adding one.
    const char* path = locate_data_file(name.c_str(), FOLDER_SCENARIO);
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(FOLDER_SCENARIO) + name;
    }
    return path;
}

// ---- the army files ----

bool ends_with(std::string_view text, std::string_view tail)
{
    // The length test must come first: with a text shorter than the tail the unsigned subtraction
    // would wrap and substr would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Fills the computed fields of a fresh record: indexes none, the rest 0.
template <class Record>
void clear_computed_fields(Record& record)
{
    // The same for every record of a kind: worked out once.
    static const Record cleared = [] {
        // Each record type gets its own static blank, built on the first call and copied from then
        // on, so a long file does not visit the fields again for every row.
        Record blank{};
        visit_fields(blank, [](int column, const char* name, auto& field) {
            using T = std::remove_reference_t<decltype(field)>;
            // File columns have numbers from 0 up and keep the zero of the blank; a negative
            // number marks a computed field.
            if (column >= 0) {
                return;
            }
            // Fields named this way hold row indexes. Zero would point at the first row of a
            // table, so they start at NO_NOTHING until link_table_ids fills them.
            const bool index = ends_with(name, "_addr") || ends_with(name, "_addrs");
            if constexpr (std::is_same_v<T, int>) {
                field = index ? NO_NOTHING : 0;
            } else if constexpr (std::is_same_v<std::remove_extent_t<T>, int>) {
                for (int& v : field) {
                    v = index ? NO_NOTHING : 0;
                }
            }
        });
        return blank;
    }();
    // Assigns the whole record and not just its computed fields, so the caller may pass one it has
    // not initialised.
    record = cleared;
}

// Column 16 of a unit row: six digits, one per direction, quotes dropped.
void read_attack_digits(RowReader& r, const TextRow& row, std::int8_t (&field)[kAttackDirections])
{
    // Without the column the entries stay as clear_computed_fields left them.
    if (!r.has(kUnitAttackedColumn)) {
        return;
    }
    std::string digits;
    for (const char c : row.fields[kUnitAttackedColumn]) {
        if (c != '"') {
            digits += c;
        }
    }
    // One to six digits pass. This runs before the padding below, whose subtraction relies on
    // there being no more than six.
    if (digits.empty() || digits.size() > kAttackDirections ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        r.fail(kUnitAttackedColumn, "\"" + digits + "\" is not six digits");
        return;
    }
    // A shorter number is filled with zeros on the left: "120" becomes "000120", so directions 0
    // to 2 get 0, direction 3 gets 1, direction 4 gets 2 and direction 5 gets 0.
    digits.insert(0, kAttackDirections - digits.size(), '0');
    for (int i = 0; i < kAttackDirections; ++i) {
        field[i] = static_cast<std::int8_t>(digits[static_cast<std::size_t>(i)] - '0');
    }
}

// Reads every file column of a record with the row reader.
template <class Record>
void read_record(RowReader& r, const TextRow& row, Record& record, int columns)
{
    // The field's type picks the parser at compile time. A field of a new type needs a branch here
    // and a matching one in collect_columns, or it falls through to the attack digits, which take
    // only an array of six int8_t.
    visit_fields(record, [&](int column, const char*, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        if (column < 0 || column >= columns) {
            return;
        }
        if constexpr (std::is_same_v<T, int>) {
            // No range is applied at this point; normalise repairs some values afterwards, and the
            // link and hex checks refuse others.
            r.read_int(column, field, INT_MIN, INT_MAX);
        } else if constexpr (std::is_same_v<std::remove_extent_t<T>, char>) {
            r.read_text(column, field);
        } else if constexpr (std::is_same_v<std::remove_extent_t<T>, int>) {
            r.read_list(column, field, static_cast<int>(std::extent_v<T>), INT_MIN, INT_MAX);
        } else {
            read_attack_digits(r, row, field);
        }
    });
}

// Repairs values that can be dropped without harm to the row, and derives the map coordinates,
// which are not taken from the file. It expects a record whose columns have all been read.
void normalise(UnitData& u)
{
    if (u.retreat_mode < 0 || u.retreat_mode > kMaxRetreatMode) {
        u.retreat_mode = 0;
    }
    // A hex number is x times 100 plus y, so 9999 is the largest one of four digits; anything
    // outside becomes "none" and not a neighbouring hex.
    if (u.retreat_hex < 0 || u.retreat_hex > kMaxRetreatHex) {
        u.retreat_hex = NO_NOTHING;
    }
    if (u.hex == OFF_MAP_HEX) {
        // Off the map, as a unit taken off it in play stands (a saved game keeps such units).
        u.arrx = u.arry = -1;
    } else {
        split_hex_num(u.hex, &u.arrx, &u.arry);
    }
}

void normalise(OrgData& o)
{
    // Resets and does not clamp: 40 stays 40, but 41 and -1 both become 0.
    if (o.battle_points < 0 || o.battle_points > kMaxBattlePoints) {
        o.battle_points = 0;
    }
    if (o.in_battle != 0 && o.in_battle != 1) {
        o.in_battle = 0;
    }
}

void normalise(LeaderData& l)
{
    // Only an exact 1 counts as set; a 2 in the file becomes 0, although code testing for non-zero
    // would have taken it as true.
    for (int* flag : {&l.out_of_action, &l.hit, &l.pool_drop, &l.commands_attached}) {
        if (*flag != 0 && *flag != 1) {
            *flag = 0;
        }
    }
}

// Shared by the three army files. Everything is built in a local ArmyFile and moved out at the
// end, so the caller's file is unchanged when any row fails. Ids are only parsed here; whether
// they name existing records is checked later, when all three files are present.
template <class Record>
bool read_army_file(ArmyFile<Record>* file, const char* path, int columns, int capacity, std::string* error)
{
    TextTable text;
    if (!read_text_table(path, ARMY_FILE_ROWS, &text, error)) {
        return false;
    }
    // Checked before any row is parsed. Rows count from 0, so rows[capacity] is the first one too
    // many: with room for 3 rows the fault names the line of the fourth.
    if (static_cast<int>(text.rows.size()) > capacity) {
        *error = table_fault(text.name, text.rows[static_cast<std::size_t>(capacity)].line, 0,
                             "more than " + std::to_string(capacity) + " rows");
        return false;
    }
    // The heading must fit its global buffer together with the closing zero, so a length equal to
    // ARMY_HEADER_LEN is already refused. That keeps install_rows from cutting it later.
    if (text.header.size() >= ARMY_HEADER_LEN) {
        *error = table_fault(text.name, 1, 0, "the heading is longer than " + std::to_string(ARMY_HEADER_LEN - 1));
        return false;
    }
    ArmyFile<Record> read;
    read.name = text.name;
    read.header = text.header;
    read.rows.reserve(text.rows.size());
    for (const TextRow& row : text.rows) {
        RowReader r(text, row);
        r.require_columns(columns);
        Record record;
        clear_computed_fields(record);
        read_record(r, row, record, columns);
        // The reader gathers the outcome of the whole row, so a single test after the last column
        // is enough before the record is normalised and kept.
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        normalise(record);
        read.rows.push_back(record);
        // Kept in step with rows, one line number per record, so that link_fault can still name
        // the line once the text table is gone.
        read.lines.push_back(row.line);
    }
    *file = std::move(read);
    return true;
}

// One column of a record as the writer takes it.
struct ColumnRef {
    // Erases the field's type so that columns of different kinds fit in one array. The pointer
    // leads into the record being written and is valid only while that record lives; size is set
    // for Text and List only. None marks a column that no field has claimed.
    enum Kind { None, Int, Text, List, Digits } kind = None;
    const void* field = nullptr;
    int size = 0;
};

// The fields may be visited in another order than the file's columns, so each is filed under its
// column number first and write_columns then walks from 0 to N - 1. Computed fields have negative
// numbers and are passed over.
template <class Record, std::size_t N>
void collect_columns(const Record& record, std::array<ColumnRef, N>& columns)
{
    visit_fields(record, [&](int column, const char*, const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if (column < 0 || column >= static_cast<int>(N)) {
            return;
        }
        ColumnRef& c = columns[static_cast<std::size_t>(column)];
        c.field = &field;
        if constexpr (std::is_same_v<T, int>) {
            c.kind = ColumnRef::Int;
        } else if constexpr (std::is_same_v<std::remove_extent_t<T>, char>) {
            c.kind = ColumnRef::Text;
            c.size = static_cast<int>(std::extent_v<T>);
        } else if constexpr (std::is_same_v<std::remove_extent_t<T>, int>) {
            c.kind = ColumnRef::List;
            c.size = static_cast<int>(std::extent_v<T>);
        } else {
            c.kind = ColumnRef::Digits;
        }
    });
}

// Writes a record's columns in file order; false when a column has no field
// or an attack entry is not one digit.
template <class Record, std::size_t N>
bool write_columns(TextTableWriter& w, const Record& record, std::string* fault)
{
    // The braces set every kind to None, which is how a gap in the column numbers is noticed
    // below.
    std::array<ColumnRef, N> columns{};
    collect_columns(record, columns);
    for (std::size_t i = 0; i < N; ++i) {
        const ColumnRef& c = columns[i];
        switch (c.kind) {
        case ColumnRef::Int:
            w.add_int(*static_cast<const int*>(c.field));
            break;
        case ColumnRef::Text:
            w.add_text(static_cast<const char*>(c.field), c.size);
            break;
        case ColumnRef::List:
            w.add_list(static_cast<const int*>(c.field), c.size);
            break;
        case ColumnRef::Digits: {
            const auto* entries = static_cast<const std::int8_t*>(c.field);
            char digits[kAttackDirections + 1] = {};
            for (int d = 0; d < kAttackDirections; ++d) {
                // One character stands for each direction, so a value of 10 would shift all later
                // entries by one place when read back. On a fault the row stays half written in
                // the writer, but save_army_text then gives up the whole text.
                if (entries[d] < 0 || entries[d] > 9) {
                    *fault = "attack entry " + std::to_string(entries[d]) + " in column " + std::to_string(i) +
                             " is not one digit";
                    return false;
                }
                digits[d] = static_cast<char>('0' + entries[d]);
            }
            // The buffer is one longer than the six digits and starts as zeros, so the text is
            // terminated.
            w.add_text(digits);
            break;
        }
        case ColumnRef::None:
            *fault = "column " + std::to_string(i) + " has no field";
            return false;
        }
    }
    return true;
}

// The end of all three army writers. A fault noted while the rows were gathered means nothing goes
// to disk; an empty one means each row was completed.
bool save_army_text(const TextTableWriter& w, const char* path, const std::string& fault, std::string* error)
{
    if (!fault.empty()) {
        *error = std::string("File problems: ") + (path ? path : "") + ": " + fault;
        return false;
    }
    return w.save(path, error);
}

// A linear search that returns the first match when ids repeat, or null. It serves where the row
// itself is needed; plain existence tests on longer lists use IdIndex.
template <class Row>
const Row* find_by_id(const Row* rows, int count, int id)
{
    for (int i = 0; i < count; ++i) {
        if (rows[i].id == id) {
            return &rows[i];
        }
    }
    return nullptr;
}

template <class Row>
const Row* find_by_id(const std::vector<Row>& rows, int id)
{
    return find_by_id(rows.data(), static_cast<int>(rows.size()), id);
}

// ---- the staged load ----

// Everything a load replaces, read and checked before anything in play changes.
struct ScenarioImage {
    ScenarioInfo info;
    std::string full_text;
    MapImage map;
    ArmyImage army;
};

// An id naming a record: "none" (0 or NO_NOTHING) is allowed where optional.
bool is_none(int id)
{
    // Both values occur in the files for "no record". The load checks use this for optional ids
    // only; a required id such as a unit's organisation is looked up even when it is 0.
    return id == NO_NOTHING || id == 0;
}

template <class Record>
std::string link_fault(const ArmyFile<Record>& file, std::size_t row, int column, const std::string& what)
{
    return table_fault(file.name, file.lines[row], column, what);
}

// Every id of the unit rows must name an organisation or leader the
// predicates accept, or a row of the rule tables.
template <class OrgExists, class LeaderExists>
bool check_units(const ArmyFile<UnitData>& units, OrgExists org_exists, LeaderExists leader_exists,
                 std::string* error)
{
    // Built once before the loop, so each row costs a lookup and not a scan of the rule table. The
    // two predicates come from the caller, which decides the organisations and leaders the units
    // are held against.
    const IdIndex unit_types(gUnitTypeTable);
    const IdIndex weapons(gWeaponTable);
    for (std::size_t i = 0; i < units.rows.size(); ++i) {
        const UnitData& u = units.rows[i];
        // The organisation, unit type and weapon are required, so 0 gets no exemption here; the
        // leader and the attached organisation may be none.
        if (!org_exists(u.org_id)) {
            *error = link_fault(units, i, 1, "organisation " + std::to_string(u.org_id) + " does not exist");
            return false;
        }
        if (!unit_types.has(u.unittype_id)) {
            *error = link_fault(units, i, 4, "unit type " + std::to_string(u.unittype_id) + " does not exist");
            return false;
        }
        if (!weapons.has(u.weapon_id)) {
            *error = link_fault(units, i, 5, "weapon " + std::to_string(u.weapon_id) + " does not exist");
            return false;
        }
        if (!is_none(u.leader_id) && !leader_exists(u.leader_id)) {
            *error = link_fault(units, i, 6, "leader " + std::to_string(u.leader_id) + " does not exist");
            return false;
        }
        if (!is_none(u.attached_id) && !org_exists(u.attached_id)) {
            *error = link_fault(units, i, 22, "organisation " + std::to_string(u.attached_id) + " does not exist");
            return false;
        }
        // The rules keep their values per side, and a hex's owner is its units' side.
        if (u.side != 0 && u.side != 1) {
            *error = link_fault(units, i, 19, "side " + std::to_string(u.side) + " is not 0 or 1");
            return false;
        }
    }
    return true;
}

// Every id of the army rows must name a record of the new tables or a row of
// the rule tables; the first that does not is the load's fault.
bool check_army_links(const ArmyImage& s, std::string* error)
{
    // The indexes cover the rows just read, not the tables in play, so the new set has to hold
    // together by itself.
    const IdIndex orgs(s.orgs.rows);
    const IdIndex leaders(s.leaders.rows);
    const IdIndex branches(gBranchTable);
    const IdIndex ranks(gRankTable);
    const auto org_exists = [&](int id) { return orgs.has(id); };
    const auto leader_exists = [&](int id) { return leaders.has(id); };
    if (!check_units(s.units, org_exists, leader_exists, error)) {
        return false;
    }
    for (std::size_t i = 0; i < s.orgs.rows.size(); ++i) {
        const OrgData& o = s.orgs.rows[i];
        // This local array hides the index of the same name inside the loop; org_exists captured
        // the outer index and still consults it. The leaders array below works the same way.
        const std::pair<int, int> orgs[] = {{15, o.corps_id}, {16, o.division_id}, {17, o.brigade_id}};
        for (const auto& [column, id] : orgs) {
            if (!is_none(id) && !org_exists(id)) {
                *error = link_fault(s.orgs, i, column, "organisation " + std::to_string(id) + " does not exist");
                return false;
            }
        }
        // The four pool ids share one file column, so a fault in any of them names column 19 and
        // tells them apart by the id.
        const std::pair<int, int> leaders[] = {{5, o.leader_id},
                                               {18, o.perm_leader_id},
                                               {kOrgPoolColumn, o.pool_ids[0]},
                                               {kOrgPoolColumn, o.pool_ids[1]},
                                               {kOrgPoolColumn, o.pool_ids[2]},
                                               {kOrgPoolColumn, o.pool_ids[3]}};
        for (const auto& [column, id] : leaders) {
            if (!is_none(id) && !leader_exists(id)) {
                *error = link_fault(s.orgs, i, column, "leader " + std::to_string(id) + " does not exist");
                return false;
            }
        }
        if (o.org_level < CORPS || o.org_level > REGIMENT) {
            *error = link_fault(s.orgs, i, 20, "organisation level " + std::to_string(o.org_level) + " is not 0..3");
            return false;
        }
        // The weapon screen, the campaign and the rules keep their values per side.
        if (o.side != 0 && o.side != 1) {
            *error = link_fault(s.orgs, i, 12, "side " + std::to_string(o.side) + " is not 0 or 1");
            return false;
        }
    }
    for (std::size_t i = 0; i < s.leaders.rows.size(); ++i) {
        const LeaderData& l = s.leaders.rows[i];
        // Branch and rank have no "none" value: each leader must name an existing row of the rule
        // tables.
        if (!branches.has(l.branch_id)) {
            *error = link_fault(s.leaders, i, 4, "branch " + std::to_string(l.branch_id) + " does not exist");
            return false;
        }
        if (!ranks.has(l.rank_id)) {
            *error = link_fault(s.leaders, i, 5, "rank " + std::to_string(l.rank_id) + " does not exist");
            return false;
        }
        if (l.side != 0 && l.side != 1) {
            *error = link_fault(s.leaders, i, 3, "side " + std::to_string(l.side) + " is not 0 or 1");
            return false;
        }
    }
    return true;
}

// Units present at the start stand on a hex of the map, at most two to a hex.
bool check_unit_hexes(const ArmyImage& s, const MapDesc& desc, std::string* error)
{
    // make_unique value-initialises the array, so each hex starts with a count of 0. It is sized
    // for the largest map, and the xsize and ysize test below keeps the indexes inside it.
    auto counts = std::make_unique<std::array<std::array<int, VOK_MAX_MAP_Y>, VOK_MAX_MAP_X>>();
    for (std::size_t i = 0; i < s.units.rows.size(); ++i) {
        const UnitData& u = s.units.rows[i];
        // Units that arrive on a later turn or stand off the map take no hex yet and are not
        // counted.
        if (u.arrival_turn != 0 || u.hex < 0) {
            continue;
        }
        // Hex 1207 splits into x = 12 and y = 7. On a map with xsize 12 that is already off the
        // map, since x runs from 0 to 11.
        const int x = u.hex / 100;
        const int y = u.hex % 100;
        if (x >= desc.xsize || y >= desc.ysize) {
            *error = link_fault(s.units, i, 12, "hex " + std::to_string(u.hex) + " is off the map");
            return false;
        }
        // Counts first and compares after, so the fault names the first unit that exceeds the
        // limit and not those before it.
        if (++(*counts)[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] > MAX_UNITS_PER_HEX) {
            *error = link_fault(s.units, i, 12, "Too many units per hex (" + std::to_string(u.hex) + ")");
            return false;
        }
    }
    return true;
}

// Tells a key missing from the index apart from a file missing on disk, which member_path reports
// in other words.
bool require_member(const std::string& name, const char* key, std::string* error)
{
    if (name.empty()) {
        *error = std::string("The scenario index names no \"") + key + "\" member";
        return false;
    }
    return true;
}

// A refused load: the player is shown what is wrong, and so is the caller.
bool refuse_load(const std::string& fault, std::string* error)
{
    // The fault goes through "%s" because it can contain a file name or file text with a percent
    // sign, which must not be taken as a format.
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", fault.c_str());
    // The public loaders may be given a null error; the functions below them always get the
    // address of a local string.
    if (error) {
        *error = fault;
    }
    return false;
}

// Reads the members into s without touching the tables in play. The first fault ends the chain and
// stays in error. With LOAD_MAP_ONLY the army part of s is left as it was, so install_image must
// be given the same kind.
bool read_scenario_image(const ScenarioIndex& index, LoadKind kind, ScenarioImage* s, std::string* error)
{
    // Labels and terrain modifiers are not demanded: a scenario without them loads with none. The
    // army members are demanded only when they will be read.
    if (!require_member(index.scenario, "scenario=", error) || !require_member(index.mapdesc, "mapdesc=", error) ||
        !require_member(index.maphex, "maphex=", error)) {
        return false;
    }
    if (kind == LOAD_ALL &&
        (!require_member(index.leader, "leader=", error) || !require_member(index.unitdata, "unitdata=", error) ||
         !require_member(index.org, "org=", error))) {
        return false;
    }

    // The description is read over a copy of the one in play, so a failure halfway leaves
    // CurrentScenario untouched.
    s->info = CurrentScenario;
    const char* path = member_path(index.scenario, error);
    if (!path || !read_scenario_description(&s->info, &s->full_text, path, error)) {
        return false;
    }
    service_sound();
    // A member the index does not name stays empty; one it names must be found.
    const auto resolve = [&](const std::string& name, std::string* host) {
        // An empty name succeeds with an empty path, which read_map_image takes to mean that there
        // is no such file.
        if (name.empty()) {
            return true;
        }
        const char* found = member_path(name, error);
        *host = found ? found : "";
        return found != nullptr;
    };
    std::string mapdesc, maphex, maplabel, terrmod;
    if (!resolve(index.mapdesc, &mapdesc) || !resolve(index.maphex, &maphex) || !resolve(index.maplabel, &maplabel) ||
        !resolve(index.terrmod, &terrmod) || !read_map_image(mapdesc, maphex, maplabel, terrmod, &s->map, error)) {
        return false;
    }
    if (kind == LOAD_MAP_ONLY) {
        return true;
    }
    std::string org, leader, unitdata;
    // The army comes after the map because its units are checked against the size of the map just
    // read, which is not yet in gMapDesc.
    return resolve(index.org, &org) && resolve(index.leader, &leader) && resolve(index.unitdata, &unitdata) &&
           read_army_image(org, leader, unitdata, s->map.desc, &s->army, error);
}

template <class Record, class Table>
void install_rows(const ArmyFile<Record>& file, Table& table, int& count, char (&header)[ARMY_HEADER_LEN])
{
    // Copies without a bounds check, so the table must have been allocated for at least this many
    // rows just before.
    std::copy(file.rows.begin(), file.rows.end(), table);
    count = static_cast<int>(file.rows.size());
    (void)std::snprintf(header, sizeof header, "%s", file.header.c_str());
}

// Puts a checked image into play.
void install_image(const ScenarioImage& s, LoadKind kind)
{
    // Nothing here can refuse any more: every check must have passed before this call, as the
    // first assignment already changes the game in play.
    CurrentScenario = s.info;
    gScenarioFullText = s.full_text;
    install_map_image(s.map);
    if (kind == LOAD_ALL) {
        // In the editor all three tables get their full limits, leaving room to add records;
        // otherwise they are sized to the rows read.
        const bool editor = gEditMode != 0;
        install_army_image(s.army, editor, editor);
    }
}

std::string base_name(const char* index_name)
{
    const std::string name = index_name ? index_name : "";
    // Cuts at the first dot: "battle.nsc" gives "battle", and a name without a dot is returned
    // whole. A null name gives an empty base.
    return name.substr(0, name.find('.'));
}

// Makes the tables just put into play whole: the hexes' pictures and links,
// the ids linked to their rows; the editor is told what does not hold together.
void link_loaded_tables(const char* index_name, LoadKind kind)
{
    (void)std::snprintf(gOverviewPictureName, sizeof gOverviewPictureName, "%s.ovw", base_name(index_name).c_str());
    // The installed rows carry no links and the map under them is new, so geometry, hex links and
    // id links are all made again here. This has to follow install_image, because these calls work
    // on the global tables.
    set_hex_geometry();
    update_all_hex_links();
    link_table_ids();
    // These findings are warnings only: the load has succeeded and the editor may be used to mend
    // them.
    if (gEditMode && kind == LOAD_ALL) {
        for (const std::string& problem : check_scenario_data()) {
            warning_message("%s", problem.c_str());
        }
    }
}

bool run_load(const char* index_name, LoadKind kind, std::string* error)
{
    ScenarioIndex index;
    auto image = std::make_unique<ScenarioImage>();
    std::string fault;
    // The tile information is reloaded as the last link of the chain, so a failure there still
    // refuses the load before anything is installed.
    const bool read = read_scenario_index(index_name, &index, &fault) &&
                      read_scenario_image(index, kind, image.get(), &fault) && reload_tile_info(&fault);
    if (!read) {
        return refuse_load(fault, error);
    }
    install_image(*image, kind);
    link_loaded_tables(index_name, kind);
    return true;
}

}  // namespace

// Guards names that come from a file or a player before they are joined to a folder. Empty and
// blank names, drive or folder separators and the two dot names are refused.
bool is_bare_file_name(const std::string& name)
{
    const bool blank = name.find_first_not_of(" \t") == std::string::npos;
    // The test for a NUL stands before the call with c_str(), which would see only the part in
    // front of it.
    return !blank && name.find('\0') == std::string::npos && name.find_first_of("\\/:") == std::string::npos &&
           name != "." && name != ".." && is_contained_name(name.c_str());
}

// Gives one path per extension, in the order given, and the index path last. Callers rely on this,
// taking members by position and the index with back(). The paths are handed over only on success.
bool set_file_paths(const std::string& index_name, int folder, std::span<const char* const> extensions,
                    std::vector<std::string>* paths, std::string* error)
{
    if (!is_bare_file_name(index_name)) {
        *error = "\"" + index_name + "\" is not a bare file name";
        return false;
    }
    const std::size_t dot = index_name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : index_name.substr(dot);
    // The four-iterator form of equal also compares lengths, so ".sc" does not match ".scf". The
    // casts are needed because tolower is undefined for negative characters.
    const auto same = [&](const char* other) {
        return std::equal(extension.begin(), extension.end(), other, other + std::strlen(other),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                      std::tolower(static_cast<unsigned char>(b)); });
    };
    // An index called "ardenne.mhx" would have the base "ardenne" and so share its file with the
    // set's own map member, one overwriting the other. The picture's extension is refused even
    // when the caller's list lacks it.
    if (same(".ovw") || std::any_of(extensions.begin(), extensions.end(), same)) {
        *error = "\"" + index_name + "\" ends in the extension of a file of its own set";
        return false;
    }
    const std::string base = base_name(index_name.c_str());
    std::vector<std::string> made;
    for (const char* ext : extensions) {
        made.push_back(base + ext);
    }
    made.push_back(index_name);
    // Turns each name into its full path in place; one that the folder cannot take fails the whole
    // set.
    for (std::string& name : made) {
        const char* path = make_data_file_path(name.c_str(), folder);
        if (!path) {
            *error = "\"" + name + "\" is not a file of its folder";
            return false;
        }
        name = path;
    }
    *paths = std::move(made);
    return true;
}

// Shared by index files with different key lists. Every name is checked before any target is
// written, so a fault leaves the caller's strings alone, while success also sets those whose key
// is absent to empty.
bool read_index_members(const char* path, std::span<const IndexMember> members, std::string* error)
{
    KeyValueFile file;
    if (!read_keyvalue_file(path, &file, error)) {
        return false;
    }
    // Sized once and not resized afterwards, because the key fields keep pointers into these
    // buffers.
    std::vector<std::array<char, kMemberNameLen>> names(members.size());
    std::vector<KeyField> keys;
    for (std::size_t i = 0; i < members.size(); ++i) {
        names[i][0] = '\0';
        keys.push_back(key_text(members[i].key, names[i].data(), kMemberNameLen));
    }
    if (!read_keys(file, keys, error)) {
        return false;
    }
    std::vector<std::string> read(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!keys[i].seen) {
            continue;
        }
        // The line as read, so that a NUL inside the name is seen, not cut at.
        std::string member = names[i].data();
        // Goes back to the raw line that the key reader recorded and takes everything behind the
        // key, since the character buffer ends at the first NUL.
        for (const KeyValueLine& line : file.lines) {
            if (line.line == keys[i].last_line) {
                member = line.text.substr(std::strlen(keys[i].key));
            }
        }
        // Trailing blanks would otherwise become part of the file name looked for.
        while (!member.empty() && (member.back() == ' ' || member.back() == '\t')) {
            member.pop_back();
        }
        if (!is_bare_file_name(member)) {
            std::string shown;
            for (const char c : member) {
                // Spells a NUL out as \0 so that the message shows it and is not cut there.
                shown += c == '\0' ? std::string("\\0") : std::string(1, c);
            }
            *error = key_fault(file.name, keys[i].last_line, keys[i].key, "\"" + shown + "\" is not a bare file name");
            return false;
        }
        read[i] = member;
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        *members[i].name = read[i];
    }
    return true;
}

bool recover_scenario_set(const std::string& index_name, std::string* error)
{
    std::vector<std::string> paths;
    std::string unused;
    // A name that yields no set has nothing to recover and counts as success; its fault is dropped
    // on purpose, as the caller reports bad names itself. False comes only from the recovery.
    return !set_file_paths(index_name, FOLDER_SCENARIO, kSetExtensions, &paths, &unused) ||
           recover_file_set(paths, error);
}

bool read_scenario_index(const char* index_name, ScenarioIndex* index, std::string* error)
{
    const std::string name = index_name ? index_name : "";
    if (!is_bare_file_name(name)) {
        *error = "File Not Found: \"" + name + "\" is not a file of the scenario folder";
        return false;
    }
    // Must come before the index is located and read: a save that was stopped midway may have left
    // the index and members from different saves.
    if (!recover_scenario_set(name, error)) {
        return false;
    }
    const char* path = member_path(name, error);
    if (!path) {
        return false;
    }
    ScenarioIndex read;
    std::vector<IndexMember> members;
    for (const IndexKey& k : kIndexKeys) {
        // Points into the local record, so the caller's index is replaced only when every name was
        // accepted.
        members.push_back({k.key, &(read.*k.member)});
    }
    if (!read_index_members(path, members, error)) {
        return false;
    }
    *index = std::move(read);
    return true;
}

bool read_map_description(MapDesc* record, const char* path, std::string* error)
{
    KeyValueFile file;
    if (!read_keyvalue_file(path, &file, error)) {
        return false;
    }
    // Works on a copy, so the caller's description survives a bad file. Both key calls have to
    // pass before it is written back.
    MapDesc read = *record;
    // The size limits keep later x and y values inside arrays built for VOK_MAX_MAP_X by
    // VOK_MAX_MAP_Y, such as the counts in check_unit_hexes.
    KeyField keys[] = {key_int("xsize=", &read.xsize, 1, VOK_MAX_MAP_X),
                       key_int("ysize=", &read.ysize, 1, VOK_MAX_MAP_Y), key_text("description=", read.description)};
    if (!read_keys(file, keys, error) || !check_absent_keys(file, keys, error)) {
        return false;
    }
    *record = read;
    return true;
}

bool write_map_description(const MapDesc& record, const char* path, std::string* error)
{
    KeyValueWriter w(path ? path : "");
    w.add_int("xsize=", record.xsize);
    w.add_int("ysize=", record.ysize);
    w.add_field("description=", record.description);
    // The writer remembers a value it could not take, so one test after the last key covers them
    // all and no file is started.
    if (!w.ok()) {
        *error = "Unable to create file: " + w.error();
        return false;
    }
    return w.save(path, error);
}

// Fills the image from up to four files. The first two paths must be given; an empty label or
// modifier path means there is none. The image may be partly filled when this returns false, so it
// must not be installed then.
bool read_map_image(const std::string& mapdesc, const std::string& maphex, const std::string& maplabel,
                    const std::string& terrmod, MapImage* map, std::string* error)
{
    map->desc = gMapDesc;
    if (!read_map_description(&map->desc, mapdesc.c_str(), error)) {
        return false;
    }
    // The hexes are blanked in the copy before the file is read over it, so none of the old map's
    // contents show through where the file says nothing.
    std::memcpy(map->world, gWorld, sizeof gWorld);
    blank_world_hexes(map->world);
    map->hex_header[0] = '\0';
    if (!read_map_hexes_into(maphex.c_str(), map->world, map->hex_header, error)) {
        return false;
    }
    service_sound();
    // The count alone says that there are no labels; the label array itself is not cleared here.
    map->num_labels = 0;
    map->label_header[0] = '\0';
    if (!maplabel.empty() &&
        !read_map_labels_into(maplabel.c_str(), map->labels, &map->num_labels, map->label_header, error)) {
        return false;
    }
    // Clears the old modifiers first, so a scenario without a modifier file gets zeros throughout.
    std::memset(map->mods, 0, sizeof map->mods);
    if (!terrmod.empty() && !read_terrain_mods_into(terrmod.c_str(), map->mods, error)) {
        return false;
    }
    service_sound();
    return true;
}

void install_map_image(const MapImage& map)
{
    gMapDesc = map.desc;
    // These are plain memory copies sized by the globals, so the arrays of MapImage must keep the
    // same types and lengths as those they replace.
    std::memcpy(gWorld, map.world, sizeof gWorld);
    std::memcpy(gMapHexHeader, map.hex_header, sizeof gMapHexHeader);
    std::memcpy(gLabels, map.labels, sizeof gLabels);
    gNumLabels = map.num_labels;
    std::memcpy(gMapLabelHeader, map.label_header, sizeof gMapLabelHeader);
    std::memcpy(gTerrMods, map.mods, sizeof gTerrMods);
    // Comes last, when the terrain tables already hold their new contents.
    note_terrain_tables_changed();
}

bool read_army_image(const std::string& org, const std::string& leader, const std::string& unitdata,
                     const MapDesc& desc, ArmyImage* army, std::string* error)
{
    // The reads stop at the first file that fails, so error names that file. The links are checked
    // only after all three are in, because units, organisations and leaders refer to one another.
    const bool read = read_org_file(&army->orgs, org.c_str(), error) &&
                      read_ldr_file(&army->leaders, leader.c_str(), error) &&
                      read_udt_file(&army->units, unitdata.c_str(), error);
    service_sound();
    // A battle needs its units; only the editor opens a set without any.
    if (read && army->units.rows.empty() && !gEditMode) {
        *error = army->units.name + ": the file has no unit rows";
        return false;
    }
    // The map size comes from the caller, as the new map is normally not installed yet at this
    // point.
    return read && check_army_links(*army, error) && check_unit_hexes(*army, desc, error);
}

// Lets other callers check units alone against their own idea of which organisations and leaders
// exist, without seeing the template.
bool check_unit_links(const ArmyFile<UnitData>& units, const std::function<bool(int)>& org_exists,
                      const std::function<bool(int)>& leader_exists, std::string* error)
{
    return check_units(units, org_exists, leader_exists, error);
}

// Each table is allocated before it is filled, as install_rows does not check for room. The units
// have a flag of their own so that they can be sized to their rows while the other two tables get
// full limits. Links are still unset afterwards; the caller has to run link_table_ids.
void install_army_image(const ArmyImage& army, bool full_units, bool full_orgs_and_leaders)
{
    allocate_org_table(static_cast<int>(army.orgs.rows.size()), full_orgs_and_leaders);
    install_rows(army.orgs, gOrgTable, gNumOrgs, gOrgFileHeader);
    allocate_leader_table(static_cast<int>(army.leaders.rows.size()), full_orgs_and_leaders);
    install_rows(army.leaders, gLeaderTable, gNumLeaders, gLeaderFileHeader);
    allocate_unit_table(static_cast<int>(army.units.rows.size()), full_units);
    install_rows(army.units, gUnitDataTable, gNumUnits, gUnitFileHeader);
}

bool read_udt_file(ArmyFile<UnitData>* file, const char* path, std::string* error)
{
    // Units and leaders stop one short of their limit, whereas organisations may use all of
    // theirs.
    return read_army_file(file, path, UNIT_FILE_COLUMNS, VOK_MAX_UNITS - 1, error);
}

bool read_org_file(ArmyFile<OrgData>* file, const char* path, std::string* error)
{
    return read_army_file(file, path, ORG_FILE_COLUMNS, VOK_MAX_ORGS, error);
}

bool read_ldr_file(ArmyFile<LeaderData>* file, const char* path, std::string* error)
{
    return read_army_file(file, path, LEADER_FILE_COLUMNS, VOK_MAX_LEADERS - 1, error);
}

// Writes the units in play. The rows are gathered in memory and saved at the end, so a fault in
// one row leaves no partial file.
bool write_udt_file(const char* path, std::vector<std::string>* dropped, std::string* error)
{
    TextTableWriter w(path ? path : "");
    w.write_header(gUnitFileHeader);
    std::string fault;
    const IdIndex orgs(gOrgTable, gNumOrgs);
    for (int i = 0; i < gNumUnits && fault.empty(); ++i) {
        const UnitData& u = gUnitDataTable[i];
        // check_units refuses a file with such a unit, so writing it would make the whole set
        // unreadable. The unit is only left out of the file; its row in gUnitDataTable stays.
        if (!orgs.has(u.org_id)) {
            char text[TXT_LEN];
            (void)std::snprintf(
                text, sizeof text,
                "Bad .udt entry found (no matching org record): udt ID=%d udt name=%s\nudt record deleted.", u.id,
                u.name);
            if (dropped) {
                dropped->push_back(text);
            }
            continue;
        }
        if (write_columns<UnitData, UNIT_FILE_COLUMNS>(w, u, &fault)) {
            w.end_row();
        }
    }
    return save_army_text(w, path, fault, error);
}

bool write_org_file(const char* path, std::string* error)
{
    TextTableWriter w(path ? path : "");
    w.write_header(gOrgFileHeader);
    std::string fault;
    // The loop condition also tests the fault, so the first bad row ends the work and its message
    // is kept.
    for (int i = 0; i < gNumOrgs && fault.empty(); ++i) {
        if (write_columns<OrgData, ORG_FILE_COLUMNS>(w, gOrgTable[i], &fault)) {
            w.end_row();
        }
    }
    return save_army_text(w, path, fault, error);
}

bool write_ldr_file(const char* path, std::string* error)
{
    TextTableWriter w(path ? path : "");
    w.write_header(gLeaderFileHeader);
    std::string fault;
    for (int i = 0; i < gNumLeaders && fault.empty(); ++i) {
        const LeaderData& l = gLeaderTable[i];
        if (write_columns<LeaderData, LEADER_FILE_COLUMNS>(w, l, &fault)) {
            // org_addr is a row index set by the linking, so the links must be current when
            // leaders are written. The bounds test also catches a leader with no organisation.
            const bool linked = l.org_addr >= 0 && l.org_addr < gNumOrgs;
            // One extra value behind the LEADER_FILE_COLUMNS fields of the record: the level of
            // the leader's organisation, or 9 for none.
            w.add_int(linked ? gOrgTable[l.org_addr].org_level : kNoOrgLevel);
            w.end_row();
        }
    }
    return save_army_text(w, path, fault, error);
}

bool load_scenario_files(const char* index_name, std::string* error)
{
    return run_load(index_name, LOAD_ALL, error);
}

bool load_scenario_map_files(const char* index_name, std::string* error)
{
    return run_load(index_name, LOAD_MAP_ONLY, error);
}

// Replaces organisations and leaders while the map and the units in play stay. Nothing is
// installed until both files were read and the present units were found to fit them.
bool reload_orgs_and_leaders(const char* index_name, std::string* error)
{
    ScenarioIndex index;
    auto image = std::make_unique<ArmyImage>();
    std::string fault;
    const char* path = nullptr;
    // Each path is used by its reader before the next member is looked up, and require_member runs
    // before either lookup so that an absent key gets its own message.
    bool read = read_scenario_index(index_name, &index, &fault) && require_member(index.org, "org=", &fault) &&
                require_member(index.leader, "leader=", &fault) && (path = member_path(index.org, &fault)) &&
                read_org_file(&image->orgs, path, &fault) && (path = member_path(index.leader, &fault)) &&
                read_ldr_file(&image->leaders, path, &fault);
    if (read) {
        // The units in play must still find their organisations and leaders.
        image->units.name = "the units in play";
        image->units.rows.assign(gUnitDataTable, gUnitDataTable + gNumUnits);
        // One entry per unit is needed because link_fault indexes this list; 0 serves as the line
        // since these rows come from no file.
        image->units.lines.assign(static_cast<std::size_t>(gNumUnits), 0);
        read = check_army_links(*image, &fault);
    }
    if (!read) {
        return refuse_load(fault, error);
    }
    allocate_org_table(static_cast<int>(image->orgs.rows.size()), true);
    install_rows(image->orgs, gOrgTable, gNumOrgs, gOrgFileHeader);
    allocate_leader_table(static_cast<int>(image->leaders.rows.size()), true);
    install_rows(image->leaders, gLeaderTable, gNumLeaders, gLeaderFileHeader);
    // The old links are row numbers in tables that no longer exist, so they are rebuilt before
    // anything below uses them.
    update_all_hex_links();
    link_table_ids();
    // Makes sure of a usable index before the view is centred; with no units at all it is still 0.
    if (CurrentUnit < 0 || CurrentUnit >= gNumUnits) {
        CurrentUnit = 0;
    }
    // The map window is refreshed last, after the classes and the position it shows have been
    // brought up to date.
    battle_view_hooks.compute_unit_strength_classes();
    centre_on_current_unit();
    battle_view_hooks.refresh_map_window(1);
    return true;
}

// Leaves the three tables without rows but allocated at their full limits, ready for records to be
// added. The map and the file headings are not touched here.
void clear_scenario_tables()
{
    CurrentUnit = 0;
    allocate_org_table(0, true);
    allocate_unit_table(0, true);
    allocate_leader_table(0, true);
    link_table_ids();
    battle_view_hooks.compute_unit_strength_classes();
}

bool save_scenario_files(const char* index_name, std::vector<std::string>* dropped, std::string* error)
{
    const std::string index = index_name ? index_name : "";
    std::vector<std::string> paths;
    // The name is settled before anything else, so a refused one changes neither the tables nor
    // the disk.
    if (!set_file_paths(index, FOLDER_SCENARIO, kSetExtensions, &paths, error)) {
        *error = "Cannot Open File For Saving: " + *error;
        return false;
    }

    // Has to run before the unit file is written, as it brings the units of each brigade up to
    // date in the table. The hook takes the row number, not the id. These changes stay in play
    // even if the save fails afterwards.
    for (int i = 0; i < gNumOrgs; ++i) {
        if (gOrgTable[i].org_level == BRIGADE) {
            editor_hooks.update_unit_from_org_record(i);
        }
    }

    // Every member and then the index, each to a temporary beside its file first.
    const std::string base = base_name(index_name);
    std::vector<std::string> local_dropped;
    using Writer = std::function<bool(const char*, std::string*)>;
    // The full text is the set's own, named after its base, so that it commits
    // with the set and a copy saved under another name leaves the original's.
    const std::string full_text_name = gScenarioFullText.empty() ? "" : base + ".ftd";
    // One writer per index key, in the order of kIndexKeys: the loop below joins writer, path, key
    // and extension by position. They are run only inside write_file_set, so the references they
    // capture are still alive.
    const Writer writers[kNumIndexKeys] = {
        [&](const char* p, std::string* e) {
            return write_scenario_description_only(CurrentScenario, full_text_name, p, e);
        },
        write_map_labels,
        write_terrain_mods,
        write_map_hexes,
        [](const char* p, std::string* e) { return write_map_description(gMapDesc, p, e); },
        write_ldr_file,
        [&](const char* p, std::string* e) { return write_udt_file(p, &local_dropped, e); },
        write_org_file,
    };
    std::vector<SetMember> members;
    KeyValueWriter index_file(paths.back());
    for (int i = 0; i < kNumIndexKeys; ++i) {
        members.push_back({paths[static_cast<std::size_t>(i)], writers[i]});
        // The index names members by bare name, built from the new base, so a scenario saved under
        // another name refers to its own files only.
        index_file.add_text(kIndexKeys[i].key, base + kMemberExtensions[i]);
    }
    // With no text loaded, the description names no text file and the set gets no such member.
    if (!full_text_name.empty()) {
        members.push_back({paths[kFullTextPath],
                           [](const char* p, std::string* e) { return save_text_file(p, gScenarioFullText, e); }});
    }
    members.push_back({paths[kOverviewPath],
                       [](const char* p, std::string* e) { return battle_view_hooks.write_overview_picture(p, e); }});
    // Added last, so that the index takes its place after the files it names. All its lines have
    // been gathered by now.
    members.push_back({paths.back(), [&](const char* p, std::string* e) { return index_file.save(p, e); }});
    if (!write_file_set(members, error)) {
        return false;
    }
    // Warnings are passed on only for a save that took place; after a failure the caller's list is
    // as before.
    if (dropped) {
        *dropped = local_dropped;
    }
    return true;
}

bool delete_scenario_files(const char* file_name, std::string* error)
{
    const std::string base = base_name(file_name);
    std::vector<std::string> paths;
    // Stricter than the check for saving: wildcards, quotes and spaces are refused as well. The
    // given extension is ignored, so "ardenne.scf" removes the whole ardenne set along with
    // "ardenne.nsc".
    if (base.empty() || base.find_first_of("\\/:*?\"<>| ") != std::string::npos ||
        !set_file_paths(base + ".nsc", FOLDER_SCENARIO, kSetExtensions, &paths, error)) {
        *error = "Cannot delete \"" + std::string(file_name ? file_name : "") + "\": not a file of the scenario folder";
        return false;
    }
    for (const std::string& path : paths) {
        // Remains of an interrupted write go together with the file they belong to.
        remove_unfinished_write(path);
        // With an error code the call does not throw for a file that is missing or cannot be
        // removed. The outcome is ignored, so true means that the name was acceptable and not that
        // each file is gone.
        std::error_code ec;
        (void)std::filesystem::remove(path, ec);
    }
    return true;
}

// Collects every problem in the tables in play where the load checks stop at the first. It also
// asks more: the weapon must suit the unit type, stats must lie in 1 to 99, and the leader ids of
// units and organisations must resolve, with no exemption for 0.
std::vector<std::string> check_scenario_data()
{
    std::vector<std::string> problems;
    char text[TXT_LEN];
    // Uses one shared buffer; each text is copied into the list at once and is cut at TXT_LEN when
    // longer.
    const auto report = [&](const char* format, auto... values) {
        (void)std::snprintf(text, sizeof text, format, values...);
        problems.emplace_back(text);
    };
    const auto weapon_fits = [](int weapon, int unittype) {
        const WeaponData* w = find_by_id(gWeaponTable, weapon);
        // The null test guards the comparison, so an unknown weapon and one of another unit type
        // give the same answer.
        return w && w->unittype_id == unittype;
    };
    const IdIndex orgs(gOrgTable, gNumOrgs);
    const IdIndex leaders(gLeaderTable, gNumLeaders);
    const auto org_exists = [&](int id) { return orgs.has(id); };
    const auto leader_exists = [&](int id) { return leaders.has(id); };
    const auto stat_ok = [](int v) { return v >= kMinStat && v <= kMaxStat; };

    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (!weapon_fits(u.weapon_id, u.unittype_id)) {
            report("Unit (%d) has a weapon (%d) that doesn't exist or is invalid for its unittype (%d).", u.id,
                   u.weapon_id, u.unittype_id);
        }
        if (!org_exists(u.org_id)) {
            report("Unit (%d) points to an Org (%d) doesn't exist.", u.id, u.org_id);
        }
        if (!leader_exists(u.leader_id)) {
            report("Unit (%d) points to a Leader (%d) that doesn't exist.", u.id, u.leader_id);
        }
        if (!stat_ok(u.health) || !stat_ok(u.organization) || !stat_ok(u.experience) || !stat_ok(u.quality)) {
            report("Unit (%d) has bad stats: hlth=%d org=%d exp=%d qual=%d.", u.id, u.health, u.organization,
                   u.experience, u.quality);
        }
    }
    for (int i = 0; i < gNumOrgs; ++i) {
        const OrgData& o = gOrgTable[i];
        if (!weapon_fits(o.weapon_id, o.unittype_id)) {
            report("Org (%d) has a weapon (%d) that doesn't exist or is invalid for its unittype (%d).", o.id,
                   o.weapon_id, o.unittype_id);
        }
        if (!leader_exists(o.leader_id)) {
            report("Org (%d) points to a temp Leader (%d) that doesn't exist.", o.id, o.leader_id);
        }
        if (!leader_exists(o.perm_leader_id)) {
            report("Org (%d) points to a Perm Leader (%d) that doesn't exist.", o.id, o.perm_leader_id);
        }
        for (const int pool : o.pool_ids) {
            // An empty pool place is NO_NOTHING alone here; a 0 is looked up like any other id.
            if (pool != NO_NOTHING && !leader_exists(pool)) {
                report("Org (%d) points to a Pool Leader (%d) that doesn't exist.", o.id, pool);
            }
        }
        // The level decides which superiors are needed: a corps needs none of the three, a brigade
        // its corps and division, and a regiment also its brigade.
        if (o.org_level > CORPS && !org_exists(o.corps_id)) {
            report("Org (%d) points to a Corps Org (%d) that doesn't exist.", o.id, o.corps_id);
        }
        if (o.org_level >= BRIGADE && !org_exists(o.division_id)) {
            report("Org (%d) points to a Division Org (%d) that doesn't exist.", o.id, o.division_id);
        }
        if (o.org_level == REGIMENT && !org_exists(o.brigade_id)) {
            report("Org (%d) points to a Brigade Org (%d) that doesn't exist.", o.id, o.brigade_id);
        }
        if (!stat_ok(o.health) || !stat_ok(o.organization) || !stat_ok(o.experience) || !stat_ok(o.quality)) {
            report("org (%d) has bad stats: hlth=%d org=%d exp=%d qual=%d.", o.id, o.health, o.organization,
                   o.experience, o.quality);
        }
    }
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& l = gLeaderTable[i];
        if (!find_by_id(gBranchTable, l.branch_id)) {
            report("Leader (%d) has a branch (%d) that doesn't exist or is invalid.", l.id, l.branch_id);
        }
        if (!stat_ok(l.curr_health) || !stat_ok(l.organization) || !stat_ok(l.influence) || !stat_ok(l.loyalty)) {
            report("leader (%d) has bad stats: hlth=%d org=%d infl=%d loyl=%d.", l.id, l.curr_health, l.organization,
                   l.influence, l.loyalty);
        }
    }
    return problems;
}

// Returns the headings, the picture name and the starting points to their initial state. The
// tables themselves are cleared by clear_scenario_tables.
void reset_scenario_files()
{
    gUnitFileHeader[0] = gOrgFileHeader[0] = gLeaderFileHeader[0] = '\0';
    gOverviewPictureName[0] = '\0';
    gOrigVictoryPoints[0] = gOrigVictoryPoints[1] = 0;
}
