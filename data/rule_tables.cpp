// The rule tables: their readers, the linking pass, the checks across tables
// and the load that swaps them in.
#include "data/rule_tables.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "data/terrain_effect.h"
#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "platform/digest.h"
#include "platform/reset_registry.h"

// Loads eight rule tables in stages: each file is split and parsed into a private set, references
// between tables are checked, ids are linked to row indexes, and only then does the set replace
// these globals. A failure in an earlier stage returns false with a message and leaves the globals
// as they were. Links are positions in the vectors, so rows must keep their order once linked.
// Reset installs an empty set by the same route, and the tile table can also be reloaded alone.
TerrFXTable gTerrFX;
std::vector<TransFXEntry> gTransFX;
std::vector<TileDesc> gTileDesc;
std::vector<RankRow> gRankTable;
std::vector<BranchRow> gBranchTable;
std::vector<UnitTypeData> gUnitTypeTable;
std::vector<WeaponData> gWeaponTable;
std::vector<TimePeriod> gTurnTimes;
// These counts repeat the sizes of the vectors above. unit_type_row and weapon_row take their
// bounds from them, so replacing a vector means setting its count too.
int gNumTransFX = 0;
int gNumTiles = 0;
int gNumRanks = 0;
int gNumBranches = 0;
int gNumUnitTypes = 0;
int gNumWeapons = 0;
int gNumTurnTimes = 0;

const TextRowRule TERRFX_ROWS{1, 9999, "0000"};
// The bounds serve twice: read_transfx_table also uses them as the range of the feature set in
// column 0.
const TextRowRule TRANSFX_ROWS{1, 999998};
const TextRowRule RULE_TABLE_ROWS{1, 9999};

namespace {

constexpr int kAnyInt = INT_MIN;
constexpr int kMaxInt = INT_MAX;
// Every terrain-feature bit a hex can carry.
constexpr int kAllFeatureBits = 0xfffff;
constexpr int kBothSidesWeapon = 2;

// A fault unless every row's id (column 0) is its own.
template <class Row>
bool check_unique_ids(const TextTable& text, const std::vector<Row>& rows, std::string* error)
{
    // Row i of the table comes from row i of the text, which is how the line numbers are found.
    // The fault is placed on the later row and points back to the earlier one.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[j].id == rows[i].id) {
                *error = table_fault(text.name, text.rows[i].line, 0,
                                     "id " + std::to_string(rows[i].id) + " is also on line " +
                                         std::to_string(text.rows[j].line));
                return false;
            }
        }
    }
    return true;
}

// read_rows for a table whose rows are found by id: a fault when an id is not its own.
template <class Row, class ReadRow>
bool read_id_rows(const TextTable& text, std::vector<Row>* table, ReadRow read_row, std::string* error)
{
    // Rows are gathered locally, so the caller's table is untouched when a row or an id is at
    // fault.
    std::vector<Row> rows;
    if (!read_rows(text, &rows, read_row, error) || !check_unique_ids(text, rows, error)) {
        return false;
    }
    *table = std::move(rows);
    return true;
}

// Marks every entry as filled by no row.
void clear_terrfx(TerrFXTable& table)
{
    std::memset(&table, 0, sizeof table);
    for (auto& by_class : table) {
        for (auto& by_formation : by_class) {
            for (TerrFXEntry& e : by_formation) {
                // Zero is a valid terrain id, so a merely zeroed entry would pass for a filled one
                // of terrain 0. check_terrain_coverage depends on this marker.
                e.value[TFX_ID] = NO_NOTHING;
            }
        }
    }
}

// Index of the last row with the id, or -1.
template <class Row>
int last_row_with_id(const std::vector<Row>& rows, int id)
{
    // Scanning from the end lets the last duplicate win. Tables from read_id_rows hold no
    // duplicates, so this matters only for rows built elsewhere.
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        if (rows[static_cast<std::size_t>(i)].id == id) {
            return i;
        }
    }
    return -1;
}

// Reads a column that keeps its default when the row is shorter.
void read_optional_int(RowReader& r, int column, int& value, int min, int max)
{
    if (r.has(column)) {
        r.read_int(column, value, min, max);
    }
}

void read_optional_list(RowReader& r, int column, int* values, int count, int min, int max)
{
    // The whole list sits in one column, so the next field is at column + 1 whatever the count.
    if (r.has(column)) {
        r.read_list(column, values, count, min, max);
    }
}

// A picture position: in 0..max, or NO_NOTHING for none.
void read_optional_position(RowReader& r, int column, int& value, int max)
{
    // Starts from the current value, so a missing column keeps the caller's default, and a
    // position outside the range is never stored.
    int read = value;
    read_optional_int(r, column, read, 0, NO_NOTHING);
    // The read above had to admit everything up to 99999 to let the "none" value through; this
    // refuses the gap between. With a max of 9, the values 10 to 99998 fail here.
    if (read != NO_NOTHING && read > max) {
        r.fail(column, std::to_string(read) + " is outside 0.." + std::to_string(max) + " (or 99999 for none)");
        return;
    }
    value = read;
}

void read_tile_row(RowReader& r, TileDesc& t)
{
    // Defaults go in before any read, because the optional readers leave a field alone when its
    // column is missing. A row of two columns ends with no picture, variants of 99 and pattern
    // codes of 5555555.
    t.graphic_page = t.page_column = t.page_row = NO_NOTHING;
    int variants[4] = {99, 99, 99, 99};
    for (int i = 0; i < 4; ++i) {
        t.base_patterns[i] = t.side2_codes[i] = t.side3_codes[i] = 5555555;
    }
    // Only the id and the feature bits are required. Column 2 is not read.
    r.require_columns(2);
    r.read_int(0, t.id, 1, 9999);
    r.read_int(1, t.feature_value, 0, kAllFeatureBits);
    read_optional_position(r, 3, t.graphic_page, NUM_TILE_PAGES - 1);
    read_optional_position(r, 4, t.page_column, TILE_PAGE_COLUMNS - 1);
    read_optional_position(r, 5, t.page_row, TILE_PAGE_ROWS - 1);
    read_optional_int(r, 6, t.base_mask, 0, MAX_PATTERN_CODE);
    read_optional_list(r, 7, variants, 4, 0, 255);
    read_optional_int(r, 8, t.overlay, kAnyInt, kMaxInt);
    read_optional_list(r, 9, t.base_patterns, 4, 0, MAX_PATTERN_CODE);
    read_optional_int(r, 10, t.area_code, 0, MAX_PATTERN_CODE);
    read_optional_list(r, 11, t.side2_codes, 4, 0, MAX_PATTERN_CODE);
    read_optional_list(r, 12, t.side3_codes, 4, 0, MAX_PATTERN_CODE);
    read_optional_int(r, 13, t.side4_code, 0, MAX_PATTERN_CODE);
    read_optional_int(r, 14, t.works_code, 0, MAX_PATTERN_CODE);
    read_optional_int(r, 15, t.spread_code, 0, MAX_PATTERN_CODE);
    read_optional_int(r, 16, t.mask_flags, 0, kMaxInt);
    for (int i = 0; i < 4; ++i) {
        // The list was read as ints limited to 0..255, so narrowing to a byte loses nothing.
        t.variants[i] = static_cast<std::uint8_t>(variants[i]);
    }
}

// The six rank columns of one organisation level: lowest, limit and highest,
// each for side 1 and then side 0.
void read_branch_ranks(RowReader& r, BranchRow& b, int level)
{
    int(*const groups[3])[4] = {b.lowest_rank_id, b.limit_rank_id, b.highest_rank_id};
    // Each level takes six columns after the id, the name and four titles. Level 1 starts at 12:
    // lowest in 12 and 13, limit in 14 and 15, highest in 16 and 17. check_branch_ranks repeats
    // this layout to name a faulty column, so the two must change together.
    int column = 6 + 6 * level;
    for (int(*ids)[4] : groups) {
        r.read_int(column++, ids[1][level], 1, 9999);
        r.read_int(column++, ids[0][level], 1, 9999);
    }
}

void read_branch_row(RowReader& r, BranchRow& b)
{
    // The last rank column is 6 + 6 * 3 + 5 = 29, hence 30 columns.
    r.require_columns(30);
    r.read_int(0, b.id, 1, 9999);
    r.read_text(1, b.name);
    for (int level = 0; level < 4; ++level) {
        r.read_text(2 + level, b.title[level]);
        read_branch_ranks(r, b, level);
    }
}

void read_unittype_row(RowReader& r, UnitTypeData& u)
{
    r.require_columns(15);
    r.read_int(0, u.id, 1, 9999);
    r.read_text(1, u.name);
    // The range matters beyond this table: check_terrain_coverage uses the class as an index into
    // the terrain effects.
    r.read_int(2, u.unit_class, 0, MAX_UNIT_CLASSES - 1);
    r.read_int(3, u.movement, 0, kMaxInt);
    r.read_int(4, u.stacking_class, kAnyInt, kMaxInt);
    r.read_int(5, u.marker, 0, kMaxInt);
    r.read_int(6, u.unused_value, kAnyInt, kMaxInt);
    r.read_int(7, u.map_value, kAnyInt, kMaxInt);
    r.read_int(8, u.branch_id, 1, 9999);
    r.read_int(9, u.may_change_formation, kAnyInt, kMaxInt);
    r.read_int(10, u.zone_of_control, kAnyInt, kMaxInt);
    r.read_int(11, u.sight_range, 0, kMaxInt);
    r.read_int(12, u.can_rally, kAnyInt, kMaxInt);
    r.read_int(13, u.shows_strength_class, kAnyInt, kMaxInt);
    r.read_int(14, u.panel_picture, kAnyInt, kMaxInt);
    // link_rule_tables replaces this with the row index of the branch. Until then 0 is only a
    // placeholder, though it is also the index of the first branch.
    u.branch_addr = 0;
}

void read_weapon_row(RowReader& r, WeaponData& w)
{
    // Columns 0 to 20 are fixed, and one power value for each fire distance follows.
    r.require_columns(21 + NUM_FIRE_DISTANCES);
    r.read_int(0, w.id, 1, 9999);
    // 0 or 1 for one side's weapon, 2 for one both sides use (the editor's lists).
    r.read_int(1, w.side, 0, kBothSidesWeapon);
    r.read_int(2, w.unittype_id, 1, 9999);
    r.read_text(3, w.name);
    r.read_text(4, w.name2);
    r.read_int(5, w.power, 0, kMaxInt);
    r.read_int(6, w.melee_power, 0, kMaxInt);
    r.read_int(7, w.base_morale, kAnyInt, kMaxInt);
    r.read_int(8, w.full_supply, 0, kMaxInt);
    r.read_int(9, w.cost_per_man, 0, kMaxInt);
    r.read_int(10, w.value, kAnyInt, kMaxInt);
    int picture = 1;
    r.read_int(11, picture, 1, kMaxInt);
    // Pictures count from 1 in the file and from 0 in memory: 1 is stored as 0. The minimum of 1
    // keeps the result from going negative.
    w.picture = picture - 1;
    for (int year = 0; year < NUM_WAR_YEARS; ++year) {
        // The years start at column 12 and the range is in 17, so there is room for five; a larger
        // NUM_WAR_YEARS would need the later columns moved.
        r.read_int(12 + year, w.availability[year], 0, 100);
    }
    // The upper bound makes the range a valid index into power_by_distance.
    r.read_int(17, w.range, 0, NUM_FIRE_DISTANCES - 1);
    r.read_int(18, w.indirect_fire, kAnyInt, kMaxInt);
    r.read_int(19, w.hit_chance_seen, 0, 100);
    r.read_int(20, w.hit_chance_unseen, 0, 100);
    for (int d = 0; d < NUM_FIRE_DISTANCES; ++d) {
        r.read_int(21 + d, w.power_by_distance[d], 0, kMaxInt);
    }
}

}  // namespace

// Fills the caller's table in place, so after a fault it holds the rows read so far.
// load_rule_tables passes a private table for that reason.
bool read_terrfx_table(TerrFXTable& table, const TextTable& text, std::string* error)
{
    // One number for each terrain, class and formation: the line of the row that filled the cell,
    // or 0 while it is empty. This is what lets a duplicate be reported with both lines.
    std::vector<int> lines(static_cast<std::size_t>(MAX_TERRAIN_IDS) * MAX_UNIT_CLASSES * NUM_FORMATIONS, 0);
    clear_terrfx(table);
    for (const TextRow& source : text.rows) {
        RowReader r(text, source);
        r.require_columns(5 + TFX_NUM_VALUES - TFX_SIDE_COST);
        TerrFXEntry e{};
        r.read_int(0, e.value[TFX_ID], 0, MAX_TERRAIN_IDS - 1);
        r.read_int(2, e.value[TFX_UNIT_CLASS], 0, MAX_UNIT_CLASSES - 1);
        r.read_int(3, e.value[TFX_FORMATION], 0, NUM_FORMATIONS - 1);
        for (int v = TFX_SIDE_COST; v < TFX_NUM_VALUES; ++v) {
            const bool flag = v == TFX_MAY_DIG_IN || v == TFX_MAY_REST;
            // From TFX_SIDE_COST on, value v sits in column v + 2, and the required column count
            // grows with TFX_NUM_VALUES. A value added to the enum therefore needs a file column
            // at the matching place.
            r.read_int(v + 2, e.value[v], flag ? 0 : kAnyInt, flag ? 1 : kMaxInt);
        }
        // This test must come before the three keys are used, since they index both lines and
        // table and an unchecked one could reach outside them.
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        const int id = e.value[TFX_ID];
        const int unit_class = e.value[TFX_UNIT_CLASS];
        const int formation = e.value[TFX_FORMATION];
        // Flattens the three keys with formation varying fastest. Terrain 0, class 2, formation 1
        // gives 2 * NUM_FORMATIONS + 1, and the next terrain starts MAX_UNIT_CLASSES *
        // NUM_FORMATIONS further on.
        const std::size_t slot =
            (static_cast<std::size_t>(id) * MAX_UNIT_CLASSES + static_cast<std::size_t>(unit_class)) * NUM_FORMATIONS +
            static_cast<std::size_t>(formation);
        int& first_line = lines[slot];
        if (first_line != 0) {
            *error = table_fault(text.name, source.line, 0,
                                 "terrain " + std::to_string(id) + ", unit class " + std::to_string(unit_class) +
                                     ", formation " + std::to_string(formation) + " is also on line " +
                                     std::to_string(first_line));
            return false;
        }
        first_line = source.line;
        // Copying the entry also stores its terrain id, which replaces NO_NOTHING and so marks the
        // cell as filled.
        table[id][unit_class][formation] = e;
    }
    return true;
}

bool read_transfx_table(std::vector<TransFXEntry>* table, const TextTable& text, std::string* error)
{
    // Each entry travels with its source line, because sorting breaks the match between table rows
    // and text rows.
    std::vector<std::pair<TransFXEntry, int>> rows;
    for (const TextRow& source : text.rows) {
        RowReader r(text, source);
        r.require_columns(4);
        TransFXEntry e{};
        r.read_int(0, e.feature_set, TRANSFX_ROWS.min_id, TRANSFX_ROWS.max_id);
        r.read_int(1, e.terrain_id, 0, MAX_TERRAIN_IDS - 1);
        r.read_int(2, e.portrait, kAnyInt, kMaxInt);
        r.read_int(3, e.adds_height, kAnyInt, kMaxInt);
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        rows.emplace_back(e, source.line);
    }
    // Sorting by feature set puts duplicates side by side, so comparing neighbours is enough to
    // find them. The finished table keeps this ascending order, not the order of the file.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first.feature_set < b.first.feature_set; });
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].first.feature_set == rows[i - 1].first.feature_set) {
            *error = table_fault(text.name, std::max(rows[i].second, rows[i - 1].second), 0,
                                 "feature set " + std::to_string(rows[i].first.feature_set) + " is also on line " +
                                     std::to_string(std::min(rows[i].second, rows[i - 1].second)));
            return false;
        }
    }
    // The caller's table changes only from here on, after the rows and the duplicate check have
    // passed.
    table->clear();
    for (const auto& row : rows) {
        table->push_back(row.first);
    }
    return true;
}

bool read_tileinfo_table(std::vector<TileDesc>* table, const TextTable& text, std::string* error)
{
    return read_id_rows(text, table, read_tile_row, error);
}

bool read_rank_table(std::vector<RankRow>* table, const TextTable& text, std::string* error)
{
    const auto read_row = [](RowReader& r, RankRow& row) {
        r.require_columns(2);
        r.read_int(0, row.id, 1, 9999);
        r.read_text(1, row.name);
    };
    return read_id_rows(text, table, read_row, error);
}

bool read_branch_table(std::vector<BranchRow>* table, const TextTable& text, std::string* error)
{
    return read_id_rows(text, table, read_branch_row, error);
}

bool read_unittype_table(std::vector<UnitTypeData>* table, const TextTable& text, std::string* error)
{
    return read_id_rows(text, table, read_unittype_row, error);
}

bool read_weapon_table(std::vector<WeaponData>* table, const TextTable& text, std::string* error)
{
    return read_id_rows(text, table, read_weapon_row, error);
}

bool read_turn_time_table(std::vector<TimePeriod>* table, const TextTable& text, std::string* error)
{
    // Shared by the calls to the row reader, so the periods are numbered 0, 1, 2 as their rows are
    // read. The first column is a label, not an id, so repeated labels are not checked for.
    int next_index = 0;
    const auto read_row = [&next_index](RowReader& r, TimePeriod& t) {
        r.require_columns(2);
        r.read_text(0, t.label);
        r.read_int(1, t.night, kAnyInt, kMaxInt);
        t.index = next_index++;
    };
    return read_rows(text, table, read_row, error);
}

// Turns ids into positions in the vectors given, so it must run after their order is final and
// before they are installed. An id without a match leaves its link field as it was; in a full load
// check_ids_resolve has already refused such ids.
void link_rule_tables(std::vector<UnitTypeData>& unit_types, std::vector<BranchRow>& branches,
                      const std::vector<RankRow>& ranks)
{
    for (UnitTypeData& u : unit_types) {
        const int found = last_row_with_id(branches, u.branch_id);
        if (found >= 0) {
            u.branch_addr = found;
        }
    }
    for (BranchRow& b : branches) {
        // Pairs each id array with the array that receives its links, so one loop serves the
        // lowest, limit and highest ranks.
        const std::pair<int(*)[4], int(*)[4]> groups[3] = {{b.lowest_rank_id, b.lowest_rank_addr},
                                                           {b.limit_rank_id, b.limit_rank_addr},
                                                           {b.highest_rank_id, b.highest_rank_addr}};
        for (const auto& [ids, addrs] : groups) {
            for (int side = 0; side < 2; ++side) {
                for (int level = 0; level < 4; ++level) {
                    const int found = last_row_with_id(ranks, ids[side][level]);
                    if (found >= 0) {
                        addrs[side][level] = found;
                    }
                }
            }
        }
    }
}

// Takes a row index such as a link field, not an id. The pointer leads into the global vector, so
// it must not be kept across a load or a reset.
const UnitTypeData* unit_type_row(int index)
{
    return index >= 0 && index < gNumUnitTypes ? &gUnitTypeTable[static_cast<std::size_t>(index)] : nullptr;
}

// Same index and lifetime rules as unit_type_row.
const WeaponData* weapon_row(int index)
{
    return index >= 0 && index < gNumWeapons ? &gWeaponTable[static_cast<std::size_t>(index)] : nullptr;
}

namespace {

// The tables of one load, read and checked before they are swapped in.
struct RuleTables {
    // This table lies inside the struct itself, which makes a RuleTables object large; both users
    // create it with make_unique.
    TerrFXTable terrfx;
    std::vector<TransFXEntry> transfx;
    std::vector<TileDesc> tiles;
    std::vector<RankRow> ranks;
    std::vector<BranchRow> branches;
    std::vector<UnitTypeData> unit_types;
    std::vector<WeaponData> weapons;
    std::vector<TimePeriod> turn_times;
};

// The split files of one load, kept so that a check across tables can name the
// file, line and column of the row at fault.
struct RuleTexts {
    // For tables read by read_id_rows, row i here is the source of row i in the table. That does
    // not hold for transfx, which is sorted, or terrfx, which is stored by its keys.
    TextTable terrfx, transfx, tiles, ranks, branches, unit_types, weapons, turn_times;
};

bool check_has_rows(const TextTable& text, std::string* error)
{
    if (text.rows.empty()) {
        *error = text.name + ": the table has no rows";
        return false;
    }
    return true;
}

bool check_branch_ranks(const RuleTables& t, const RuleTexts& texts, std::string* error)
{
    for (std::size_t i = 0; i < t.branches.size(); ++i) {
        const BranchRow& b = t.branches[i];
        const int(*const groups[3])[4] = {b.lowest_rank_id, b.limit_rank_id, b.highest_rank_id};
        for (int level = 0; level < 4; ++level) {
            for (int g = 0; g < 3; ++g) {
                // Side 1 comes first, as in the file, so the fault reported for a branch is its
                // leftmost bad column.
                for (int side = 1; side >= 0; --side) {
                    const int id = groups[g][side][level];
                    if (last_row_with_id(t.ranks, id) < 0) {
                        // Inverts the layout of read_branch_ranks. Level 2, limit group (g = 1),
                        // side 0 gives 6 + 12 + 2 + 1 = 21.
                        const int column = 6 + 6 * level + 2 * g + (1 - side);
                        *error = table_fault(texts.branches.name, texts.branches.rows[i].line, column,
                                             "rank " + std::to_string(id) + " is not in " + texts.ranks.name);
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Follows the references down the chain: unit types to branches, weapons to unit types, then
// branches to ranks. The columns in the messages, 8 and 2, are those the row readers take the ids
// from, and must follow them if a column moves.
bool check_ids_resolve(const RuleTables& t, const RuleTexts& texts, std::string* error)
{
    for (std::size_t i = 0; i < t.unit_types.size(); ++i) {
        const int id = t.unit_types[i].branch_id;
        if (last_row_with_id(t.branches, id) < 0) {
            *error = table_fault(texts.unit_types.name, texts.unit_types.rows[i].line, 8,
                                 "branch " + std::to_string(id) + " is not in " + texts.branches.name);
            return false;
        }
    }
    for (std::size_t i = 0; i < t.weapons.size(); ++i) {
        const int id = t.weapons[i].unittype_id;
        if (last_row_with_id(t.unit_types, id) < 0) {
            *error = table_fault(texts.weapons.name, texts.weapons.rows[i].line, 2,
                                 "unit type " + std::to_string(id) + " is not in " + texts.unit_types.name);
            return false;
        }
    }
    return check_branch_ranks(t, texts, error);
}

// Every terrain that the transition table names has an effect for every unit
// class a unit type uses, in both formations: the terrain effect of a hex
// looks each of them up.
bool check_terrain_coverage(const RuleTables& t, const RuleTexts& texts, std::string* error)
{
    // Walks the split text rather than the sorted table, so a fault can give the line of the row
    // that names the terrain.
    for (const TextRow& row : texts.transfx.rows) {
        int terrain = 0;
        parse_whole_int(row.fields[1], &terrain);  // read and checked by read_transfx_table
        // Goes by unit type, not by class, so the message can name a type that needs the missing
        // row. Classes that no unit type uses may lack terrain rows.
        for (std::size_t u = 0; u < t.unit_types.size(); ++u) {
            const int unit_class = t.unit_types[u].unit_class;
            for (int formation = 0; formation < NUM_FORMATIONS; ++formation) {
                // A filled cell carries its own terrain id, while an empty one carries NO_NOTHING
                // and fails the comparison.
                if (t.terrfx[terrain][unit_class][formation].value[TFX_ID] != terrain) {
                    *error = table_fault(texts.transfx.name, row.line, 1,
                                         "terrain " + std::to_string(terrain) + " has no row in " + texts.terrfx.name +
                                             " for unit class " + std::to_string(unit_class) + " (unit type " +
                                             std::to_string(t.unit_types[u].id) + ", " + texts.unit_types.name +
                                             " line " + std::to_string(texts.unit_types.rows[u].line) +
                                             ") in formation " + std::to_string(formation));
                    return false;
                }
            }
        }
    }
    return true;
}

bool read_spread_table(const char* name, const TextRowRule& rule, TextTable* text, std::string* error)
{
    const char* path = locate_data_file(name, FOLDER_SPREAD);
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(FOLDER_SPREAD) + name;
        return false;
    }
    return read_text_table(path, rule, text, error);
}

bool read_all(RuleTables* t, RuleTexts* x, std::string* error)
{
    // Each file is split and parsed before the next is opened, and the chain stops at the first
    // fault. The order of the files is free as far as references go, since those are checked only
    // in check_all.
    return read_spread_table("terrfx.txt", TERRFX_ROWS, &x->terrfx, error) &&
           read_terrfx_table(t->terrfx, x->terrfx, error) &&
           read_spread_table("transfx.txt", TRANSFX_ROWS, &x->transfx, error) &&
           read_transfx_table(&t->transfx, x->transfx, error) &&
           read_spread_table("tileinfo.txt", RULE_TABLE_ROWS, &x->tiles, error) &&
           read_tileinfo_table(&t->tiles, x->tiles, error) &&
           read_spread_table("rank.txt", RULE_TABLE_ROWS, &x->ranks, error) &&
           read_rank_table(&t->ranks, x->ranks, error) &&
           read_spread_table("branch.txt", RULE_TABLE_ROWS, &x->branches, error) &&
           read_branch_table(&t->branches, x->branches, error) &&
           read_spread_table("unittype.txt", RULE_TABLE_ROWS, &x->unit_types, error) &&
           read_unittype_table(&t->unit_types, x->unit_types, error) &&
           read_spread_table("weapon.txt", RULE_TABLE_ROWS, &x->weapons, error) &&
           read_weapon_table(&t->weapons, x->weapons, error) &&
           read_spread_table("turntime.txt", RULE_TABLE_ROWS, &x->turn_times, error) &&
           read_turn_time_table(&t->turn_times, x->turn_times, error);
}

bool check_all(const RuleTables& t, const RuleTexts& x, std::string* error)
{
    for (const TextTable* text :
         {&x.terrfx, &x.transfx, &x.tiles, &x.ranks, &x.branches, &x.unit_types, &x.weapons, &x.turn_times}) {
        // Emptiness is tested first because an empty transition table would pass the coverage
        // check, whose loop would have nothing to visit.
        if (!check_has_rows(*text, error)) {
            return false;
        }
    }
    return check_ids_resolve(t, x, error) && check_terrain_coverage(t, x, error);
}

// Shared by the full load and reload_tile_info, so that the vector and its count change together
// in both.
void install_tile_table(std::vector<TileDesc>&& tiles)
{
    gTileDesc = std::move(tiles);
    gNumTiles = static_cast<int>(gTileDesc.size());
}

// Empties the set it is given: the vectors are moved out, and only the terrain effects are copied.
// It has no way to fail, so checks belong before the call.
void install(RuleTables& t)
{
    std::memcpy(&gTerrFX, &t.terrfx, sizeof gTerrFX);
    gTransFX = std::move(t.transfx);
    install_tile_table(std::move(t.tiles));
    gRankTable = std::move(t.ranks);
    gBranchTable = std::move(t.branches);
    gUnitTypeTable = std::move(t.unit_types);
    gWeaponTable = std::move(t.weapons);
    gTurnTimes = std::move(t.turn_times);
    gNumTransFX = static_cast<int>(gTransFX.size());
    // Called once gTerrFX, gTransFX and gNumTransFX are all new, so work done in response sees the
    // new terrain tables. The counts below are not yet set at this point.
    note_terrain_tables_changed();
    gNumRanks = static_cast<int>(gRankTable.size());
    gNumBranches = static_cast<int>(gBranchTable.size());
    gNumUnitTypes = static_cast<int>(gUnitTypeTable.size());
    gNumWeapons = static_cast<int>(gWeaponTable.size());
    gNumTurnTimes = static_cast<int>(gTurnTimes.size());
}

std::uint64_t g_rule_tables_digest = 0;

// Digests the split text, not the parsed values, so columns that the readers skip count as well.
// File names and line numbers are left out. The order of the tables is part of the result.
std::uint64_t digest_rule_texts(const RuleTexts& x)
{
    Digest d;
    for (const TextTable* text :
         {&x.terrfx, &x.transfx, &x.tiles, &x.ranks, &x.branches, &x.unit_types, &x.weapons, &x.turn_times}) {
        d.add_int(static_cast<std::int64_t>(text->rows.size()));
        for (const TextRow& row : text->rows) {
            d.add_int(static_cast<std::int64_t>(row.fields.size()));
            for (const std::string_view field : row.fields) {
                // The length goes in before the bytes to keep field borders apart: "ab", "c" and
                // "a", "bc" hold the same bytes but give lengths 2, 1 and 1, 2. The row and field
                // counts do the same for larger borders.
                d.add_int(static_cast<std::int64_t>(field.size()));
                d.add_bytes(field.data(), field.size());
            }
        }
    }
    return d.value();
}

}  // namespace

// Zero before the first successful load and after a reset.
std::uint64_t rule_tables_digest()
{
    return g_rule_tables_digest;
}

bool load_rule_tables(std::string* error)
{
    // Kept on the heap, since the terrain effects would otherwise take their full size on the
    // stack.
    auto tables = std::make_unique<RuleTables>();
    RuleTexts texts;
    if (!read_all(tables.get(), &texts, error) || !check_all(*tables, texts, error)) {
        return false;
    }
    // Linking follows the checks, so every branch and rank id is known to have a row, and precedes
    // install, which moves the vectors out.
    link_rule_tables(tables->unit_types, tables->branches, tables->ranks);
    install(*tables);
    // Reached only on success, so a failed load keeps the earlier digest along with the earlier
    // tables.
    g_rule_tables_digest = digest_rule_texts(texts);
    return true;
}

bool reload_tile_info(std::string* error)
{
    TextTable text;
    std::vector<TileDesc> tiles;
    // The new tiles stay local until the file has been read and found to have rows; on failure the
    // tiles in play remain.
    if (!read_spread_table("tileinfo.txt", RULE_TABLE_ROWS, &text, error) ||
        !read_tileinfo_table(&tiles, text, error) || !check_has_rows(text, error)) {
        return false;
    }
    install_tile_table(std::move(tiles));
    return true;
}

void reset_rule_tables()
{
    auto empty = std::make_unique<RuleTables>();
    // make_unique zeroes the set, which would read as filled entries of terrain 0, so the entries
    // are marked empty before installing.
    clear_terrfx(empty->terrfx);
    install(*empty);
    g_rule_tables_digest = 0;
}

RESET_ENTRY(reset_rule_tables);
