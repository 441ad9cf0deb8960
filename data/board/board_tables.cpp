// A board battle read from its text tables.
#include "data/board/board_tables.h"

#include <cstring>

#include "data/board/board_cells.h"
#include "data/text_file.h"
#include "data/text_table.h"

namespace {

// Builds one BoardBattle from eight table texts, read in an order where earlier tables set the
// limits for later ones: the terrain and modifier counts bound the map's cells, and the weapon and
// leader counts bound the units' references. Each table goes through each_row, which hands its
// rows to a lambda that writes straight into the battle. The first fault goes to the caller's
// error text and ends the reading, which leaves the battle partly filled. Units come last, because
// each one is placed on the finished map as its row is read.
constexpr TextRowRule kRows = {1, 99998};

// These values index BOARD_TABLE_FILES and the texts given to the parser, so their order must stay
// that of the file names: T_MODS is 2, the place of modifiers.txt.
enum TableFile : int { T_BATTLE, T_TERRAIN, T_MODS, T_MAP, T_WEAPONS, T_LEADERS, T_AREAS, T_UNITS };

// Each row's id must be its place + 1, so that an index in another table
// names the row a reader of the file sees.
bool check_row_place(RowReader& r, const TextRow& row, int place)
{
    // Catches skipped, repeated and misplaced rows alike: a third row (place 2) numbered 4 fails
    // because 3 comes next.
    if (row.id != place + 1) {
        r.fail(0,
               "the row's number is " + std::to_string(row.id) + " where " + std::to_string(place + 1) + " comes next");
    }
    return r.ok();
}

bool too_many(const TextTable& t, int limit, std::string* error)
{
    if (static_cast<int>(t.rows.size()) > limit) {
        // With more than limit rows, the row at index limit is the first one too many, so the
        // fault points at its line.
        const TextRow& row = t.rows[static_cast<std::size_t>(limit)];
        *error = table_fault(t.name, row.line, 0, "more than " + std::to_string(limit) + " rows");
        return true;
    }
    return false;
}

template <class ReadRow>
bool each_row(const TextTable& t, int limit, std::string* error, ReadRow read_row)
{
    // The count is checked before any row is read, because the callbacks use the row's place as an
    // index into arrays of fixed size.
    if (too_many(t, limit, error)) {
        return false;
    }
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        RowReader r(t, t.rows[i]);
        if (check_row_place(r, t.rows[i], static_cast<int>(i))) {
            read_row(r, static_cast<int>(i));
        }
        // One test covers both a wrong row number, for which read_row was skipped, and a fault met
        // by read_row in a column.
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
    }
    return true;
}

// The range check is made on an int before the value is narrowed, so min and max must themselves
// fit the small type; a wider range would let the cast change the value.
void read_i8(RowReader& r, int column, std::int8_t& to, int min, int max)
{
    int v = 0;
    r.read_int(column, v, min, max);
    to = static_cast<std::int8_t>(v);
}

void read_u8(RowReader& r, int column, std::uint8_t& to, int min, int max)
{
    int v = 0;
    r.read_int(column, v, min, max);
    to = static_cast<std::uint8_t>(v);
}

}  // namespace

// The battle is cleared before anything is checked, so a failed parse also loses what it held.
// Each table's step starts with "ok &&", which keeps the first fault from being overwritten by a
// later table.
bool parse_board_tables(const std::string (&texts)[NUM_BOARD_TABLE_FILES], const std::string& folder_name,
                        BoardBattle* b, std::string* error)
{
    clear_board_battle(b);
    TextTable t[NUM_BOARD_TABLE_FILES];
    for (int i = 0; i < NUM_BOARD_TABLE_FILES; ++i) {
        // The folder name is joined as it stands, so it must bring its own trailing slash, as
        // read_board_tables gives it.
        const std::string name = folder_name + BOARD_TABLE_FILES[i];
        split_text_table(texts[i], name.c_str(), kRows, &t[i]);
    }
    if (t[T_BATTLE].rows.size() != 1) {
        *error = table_fault(t[T_BATTLE].name, 1, 0, "the battle's settings need exactly one row");
        return false;
    }
    bool ok = each_row(t[T_BATTLE], 1, error, [&](RowReader& r, int) {
        int last_turn = 0;
        r.read_int(1, last_turn, 1, 32767);
        b->settings.last_turn = static_cast<std::int16_t>(last_turn);
        read_i8(r, 2, b->settings.start_time, 0, NUM_TURN_TIME_SLOTS - 1);
        for (int side = 0; side < 2; ++side) {
            // The columns are grouped by value and not by side: supply is in 3 and 4, morale in 5
            // and 6, so side 1 reads columns 4 and 6.
            r.read_int(3 + side, b->settings.supply_points[side], 0, 1000000);
            r.read_int(5 + side, b->settings.army_morale[side], 0, 1000000);
        }
        r.read_text(7, b->name_texts[0], 16);
        r.read_text(8, b->name_texts[1], 16);
    });
    ok = ok && each_row(t[T_TERRAIN], MAX_BOARD_TERRAIN_ROWS, error, [&](RowReader& r, int i) {
             BoardTerrain& row = b->terrain_type_table[i];
             r.read_text(1, row.name);
             for (int v = 0; v < NUM_TERRAIN_VALUES; ++v) {
                 int values[NUM_MOVEMENT_CLASSES] = {};
                 // Each column is one terrain value and each entry in it one movement class, so
                 // value 0 for class 3 is the fourth entry of column 2.
                 r.read_list(2 + v, values, NUM_MOVEMENT_CLASSES, -128, 127);
                 for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
                     row.values[v][c] = static_cast<std::int8_t>(values[c]);
                 }
             }
             b->num_terrain_rows = i + 1;
         });
    // An empty table passes each_row without a fault, but the map's types could then have no valid
    // value: their upper limit would be -1.
    if (ok && t[T_TERRAIN].rows.empty()) {
        *error = table_fault(t[T_TERRAIN].name, 1, 0, "no terrain rows");
        return false;
    }
    b->settings.num_terrain_rows = b->num_terrain_rows;
    ok = ok && each_row(t[T_MODS], MAX_BOARD_TERRAIN_MODS, error, [&](RowReader& r, int i) {
             BoardTerrainMod& m = b->terrain_mods[i];
             read_i8(r, 1, m.move_cost, -128, 127);
             read_i8(r, 2, m.cover_bonus, -128, 127);
             read_i8(r, 3, m.termod_mor_bst, -128, 127);
             b->num_terrain_mods = i + 1;
         });
    ok = ok && each_row(t[T_MAP], MAX_Y_SIZE, error, [&](RowReader& r, int row) {
             int types[MAX_X_SIZE] = {};
             int heights[MAX_X_SIZE] = {};
             int mods[MAX_X_SIZE] = {};
             r.read_list(1, types, MAX_X_SIZE, 0, b->num_terrain_rows - 1);
             r.read_list(2, heights, MAX_X_SIZE, 0, 127);
             // Types are indexes from 0, while modifiers are row numbers from 1, with 0 naming no
             // row. With 5 rows in each table, a type may be 0 to 4 and a modifier 0 to 5.
             r.read_list(3, mods, MAX_X_SIZE, 0, b->num_terrain_mods);
             for (int column = 0; column < MAX_X_SIZE; ++column) {
                 // A table row runs across the map, but the array takes the column first.
                 WorldMapCell& c = b->world_map[column][row];
                 c.terrain_type = static_cast<std::int8_t>(types[column]);
                 c.terrain_picture = static_cast<std::int16_t>(types[column]);
                 c.height = static_cast<std::int8_t>(heights[column]);
                 c.terrain_mod = mods[column];
             }
         });
    // each_row has already refused too many rows, so this catches a map that is too short.
    if (ok && t[T_MAP].rows.size() != MAX_Y_SIZE) {
        *error = table_fault(t[T_MAP].name, 1, 0, "the map needs " + std::to_string(MAX_Y_SIZE) + " rows");
        return false;
    }
    init_world_map(*b);
    ok = ok && each_row(t[T_WEAPONS], MAX_BOARD_WEAPONS, error, [&](RowReader& r, int i) {
             WeaponDbInfo& w = b->weapon_db_info[i];
             read_u8(r, 1, w.power, 0, 255);
             read_i8(r, 2, w.range, 0, 12);
             read_u8(r, 3, w.hand_to_hand, 0, 255);
             read_u8(r, 4, w.capture_supply, 0, 255);
             read_u8(r, 5, w.full_supply, 0, 255);
             read_i8(r, 6, w.morale_effect, -128, 127);
             read_u8(r, 7, w.capture_value, 0, 255);
             read_u8(r, 8, w.picture, 0, 255);
             b->num_of_weapons_in_db = i + 1;
         });
    ok = ok && each_row(t[T_LEADERS], MAX_BOARD_LEADERS, error, [&](RowReader& r, int i) {
             LeaderDbInfo& l = b->leader_db_info[i];
             // This id is separate from the row number. Units name their leader by row, not by
             // this id.
             r.read_int(1, l.id, 1, 99998);
             read_i8(r, 2, l.side, 0, 1);
             r.read_text(3, l.rank_title);
             read_i8(r, 4, l.influence, 0, 127);
             read_u8(r, 5, l.corps_commander, 0, 1);
             char branch[3] = {};
             r.read_text(6, branch);
             // The length is tested only while the row has no fault, so that an earlier one is not
             // replaced. Exactly two letters are needed because the copy below takes two bytes and
             // no terminator.
             if (r.ok() && std::strlen(branch) != 2) {
                 r.fail(6, "the branch needs two letters");
             }
             std::memcpy(l.branch, branch, 2);
             read_i8(r, 7, l.loyalty, 0, 127);
             read_i8(r, 8, l.organisation, 0, 127);
             r.read_int(9, l.successor_id, -1, 99998);
             read_i8(r, 10, l.current_health, 0, 100);
             // The table has one health column, so both health values start from it.
             l.recovered_health = l.current_health;
             l.waits_for_id = -1;
             b->num_of_leaders_in_db = i + 1;
         });
    ok = ok && each_row(t[T_AREAS], MAX_REINF_AREAS, error, [&](RowReader& r, int i) {
             ReinforcementArea& a = b->ReinfAreas[i];
             r.read_int(1, a.id, 0, 99998);
             read_u8(r, 2, a.shown, 0, 1);
             int count = 0;
             r.read_int(3, count, 0, MAX_REINF_ENTRY_HEXES);
             if (r.ok() && count > 0) {
                 // A hex number is column * 100 + row, so column 3, row 12 is 312, and the limit
                 // is the number of the last column's last row. The list is skipped when the count
                 // is 0 or the row already has a fault.
                 r.read_list(4, a.entry_hexes, count, 0, (MAX_X_SIZE - 1) * 100 + MAX_Y_SIZE - 1);
             }
             a.num_entry_hexes = static_cast<std::int8_t>(count);
             b->NumOfReinfAreas = i + 1;
         });
    ok = ok && each_row(t[T_UNITS], MAX_PLACED_UNITS, error, [&](RowReader& r, int) {
             BoardUnit u{};
             read_i8(r, 1, u.player, 0, 1);
             read_u8(r, 2, u.unit_type, 0, 3);
             r.read_text(3, u.name);
             r.read_text(4, u.name2);
             int weapon = 0;
             int leader = 0;
             // A weapon is required, so its range starts at 1; a leader may be 0 for none.
             r.read_int(5, weapon, 1, b->num_of_weapons_in_db);
             r.read_int(6, leader, 0, b->num_of_leaders_in_db);
             // Row numbers become indexes from 0: row 3 gives 2, and leader 0 gives -1, which
             // marks a unit without a leader.
             u.wep_ptr = static_cast<std::int16_t>(weapon - 1);
             u.ldr_ptr = static_cast<std::int16_t>(leader - 1);
             r.read_int(7, u.hexnum, -1, (MAX_X_SIZE - 1) * 100 + MAX_Y_SIZE - 1);
             int men = 0;
             r.read_int(8, men, 0, 32767);
             u.men = u.men_start = static_cast<std::int16_t>(men);
             read_u8(r, 9, u.experience, 0, 99);
             read_u8(r, 10, u.quality, 0, 99);
             read_u8(r, 11, u.health, 0, 99);
             read_u8(r, 12, u.organization, 0, 99);
             read_i8(r, 13, u.morale, 0, 99);
             r.read_int(14, u.move_allowance, -1, 1000);
             read_i8(r, 15, u.formation, 0, 1);
             r.read_int(16, u.arrival_turn, -1, 32767);
             r.read_int(17, u.arrival_area, -1, 99998);
             // Placing changes the battle, so a unit with a fault in any column must not get that
             // far.
             if (!r.ok()) {
                 return;
             }
             u.move_points = u.move_allowance;
             u.command_link = u.ldr_ptr;
             u.flight_area = -1;
             u.arrx = u.arry = -1;
             // The range check on column 7 cannot tell whether the last two digits name a real
             // row, so the hex is resolved here. A unit with hex -1 skips this and keeps -1 in
             // both coordinates.
             if (u.hexnum >= 0 && !board_hex_cell(u.hexnum, &u.arrx, &u.arry)) {
                 r.fail(7, std::to_string(u.hexnum) + " is no cell of the board");
                 return;
             }
             const PlaceResult placed = place_unit_on_board(*b, u);
             if (placed == PlaceResult::CellFull) {
                 r.fail(7, "the cell already holds two units");
             } else if (placed != PlaceResult::Placed && placed != PlaceResult::ListedOnly) {
                 // ListedOnly counts as success beside Placed; each other result ends the parse
                 // with a fault on the hex column.
                 r.fail(7, "the unit cannot be placed there");
             }
         });
    if (!ok) {
        return false;
    }
    update_all_unit_icons(*b);
    for (int i = 0; i < b->NumOfUnitsOnBoard; ++i) {
        BoardUnit& u = b->s_unit_data[i];
        // Supply has no column in units.txt: it starts at the full supply of the unit's weapon.
        // The index cannot be negative, since column 5 refuses 0.
        u.supply = b->weapon_db_info[u.wep_ptr].full_supply;
    }
    return true;
}

bool read_board_tables(const std::string& folder, BoardBattle* board, std::string* error)
{
    std::string texts[NUM_BOARD_TABLE_FILES];
    for (int i = 0; i < NUM_BOARD_TABLE_FILES; ++i) {
        const std::string path = folder + "/" + BOARD_TABLE_FILES[i];
        // All texts are read before the parser clears the battle, so a file that cannot be read
        // leaves the board as it was.
        if (!read_whole_file(path.c_str(), &texts[i], error)) {
            return false;
        }
    }
    return parse_board_tables(texts, folder + "/", board, error);
}
