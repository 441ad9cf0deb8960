// The board engine's binary game file: the header, the directory and the
// sections, built and parsed whole in memory.
#include "data/board/board_game_file.h"

#include <cstdio>
#include <cstring>

#include "data/board/board_bytes.h"
#include "data/board/board_cells.h"
#include "platform/paths.h"
#include "platform/trace_log.h"

namespace {

// Turns a battle into the bytes of a game file and back. Building appends the sections one after
// another, notes where each begins, and writes the directory of offsets and counts last. Parsing
// checks the header, then follows the directory and fills a staging battle, so the battle in play
// is only read from. The order of reading matters: counts come before the indexes checked against
// them, and the grid comes before the units stacked on it. The path functions at the end add the
// disk access, and finish_board_battle fills in unit values once a battle has been read.
constexpr int kDirectoryOffset = GAME_FILE_HEADER_SIZE;
constexpr int kTextWidth = 20;

void put_text(std::uint8_t* to, const char* text, int width)
{
    std::memset(to, 0, static_cast<std::size_t>(width));
    // The text and its terminator, cut at the field's width: a text as wide
    // as the field fills it without one.
    std::memcpy(to, text, std::min<std::size_t>(std::strlen(text) + 1, static_cast<std::size_t>(width)));
}

void put_grid(const BoardBattle& board, std::vector<std::uint8_t>* out)
{
    const std::size_t at = out->size();
    // The block is zeroed first because the loop writes only five of each cell's six bytes. Cells
    // go row by row, so column c of row r begins at 6 x (r x MAX_X_SIZE + c), and
    // read_world_map_hexes must walk them in the same order.
    out->resize(at + BOARD_GRID_BYTES, 0);
    std::uint8_t* p = out->data() + at;
    for (int row = 0; row < MAX_Y_SIZE; ++row) {
        for (int column = 0; column < MAX_X_SIZE; ++column, p += 6) {
            const WorldMapCell& c = board.world_map[column][row];
            const auto picture = static_cast<std::uint16_t>(c.terrain_picture);
            // Low byte first: picture 300 is written as 44, 1.
            p[0] = static_cast<std::uint8_t>(picture);
            p[1] = static_cast<std::uint8_t>(picture >> 8);
            p[2] = static_cast<std::uint8_t>(c.terrain_type);
            p[3] = static_cast<std::uint8_t>(c.height);
            p[4] = static_cast<std::uint8_t>(c.terrain_mod);
        }
    }
}

// Writes a block of fixed content that holds nothing of the battle. The reader only makes sure
// that the file is long enough to contain it.
void put_filler(std::vector<std::uint8_t>* out)
{
    const std::size_t at = out->size();
    out->resize(at + BOARD_FILLER_BYTES, 0);
    std::uint8_t* p = out->data() + at;
    p[0] = 99;
    p[4] = 98;
    p[6] = 97;
    // The size counts the terminator, so seven bytes are written, at 7 to 13 of the block.
    std::memcpy(p + 7, "String", sizeof "String");
}

}  // namespace

// The buffer must hold GAME_FILE_HEADER_SIZE bytes, all of which are cleared first. The offsets of
// the version, the two signatures and the file type are the ones check_header reads, so they have
// to change together.
void build_control_header(std::uint8_t* h, int file_type)
{
    std::memset(h, 0, GAME_FILE_HEADER_SIZE);
    const int version = file_type == BOARD_FILE_SAVED_GAME ? BOARD_VERSION_SAVED_GAME : BOARD_VERSION_SCENARIO;
    h[0] = static_cast<std::uint8_t>(version);
    h[1] = static_cast<std::uint8_t>(version >> 8);
    put_text(h + 2, BOARD_SIGNATURE_1, 16);
    put_text(h + 18, BOARD_SIGNATURE_2, 20);
    // One byte is enough for the type: the three after it stay 0 from the clearing, and
    // check_header reads the four as one little-endian number.
    h[44] = static_cast<std::uint8_t>(file_type);
    put_text(h + 52, file_type == BOARD_FILE_SAVED_GAME ? "Save Game" : "Saved Scenario", 61);
    put_text(h + 117, "Ironvale 1", kTextWidth);
    put_text(h + 137, "Ironvale 2", kTextWidth);
}

// The state decides the kind of file: with one a saved game is built, without one a scenario.
// Counts are taken from the battle as they stand and are not checked here, though the reader
// refuses those outside its limits.
void build_board_game_file(const BoardBattle& board, const BoardSavedState* state, std::vector<std::uint8_t>* out,
                           std::int32_t* directory_out)
{
    const int type = state ? BOARD_FILE_SAVED_GAME : BOARD_FILE_SCENARIO;
    std::int32_t dir[GAME_FILE_DIRECTORY_ENTRIES];
    // Starts from the battle's own directory, so an entry that is not set below goes into the file
    // with the value it had there.
    std::memcpy(dir, board.directory, sizeof dir);
    out->clear();
    out->reserve(std::size_t{64} * 1024 + static_cast<std::size_t>(board.NumOfUnitsOnBoard) * sizeof(BoardUnit) +
                 static_cast<std::size_t>(board.num_of_leaders_in_db) * sizeof(LeaderDbInfo));
    // Leaves room for everything ahead of the settings block. The header is filled in at once, the
    // directory only when the offsets are known.
    out->resize(GAME_FILE_SETTINGS_OFFSET, 0);
    build_control_header(out->data(), type);

    // The row count and second count are kept beside the settings in the battle, so they are put
    // into a copy of the block; the battle itself is constant. read_sections takes them out again.
    ScenarioData settings = board.settings;
    settings.num_terrain_rows = board.num_terrain_rows;
    settings.second_count = board.second_count;
    dir[DIR_SETTINGS] = GAME_FILE_SETTINGS_OFFSET;
    put_record(out, SCENARIO_DATA_LAYOUT, &settings);

    // The offset of the next section is the size of the output so far, so it must be asked for
    // before that section is appended.
    auto here = [&] { return static_cast<std::int32_t>(out->size()); };
    dir[DIR_AREAS] = here();
    dir[DIR_AREA_COUNT] = board.NumOfReinfAreas;
    for (int i = 0; i < board.NumOfReinfAreas; ++i) {
        put_record(out, REINF_AREA_LAYOUT, &board.ReinfAreas[i]);
    }
    dir[DIR_GRID] = here();
    put_grid(board, out);
    dir[DIR_TERRAIN] = here();
    for (int i = 0; i < board.num_terrain_rows; ++i) {
        put_record(out, BOARD_TERRAIN_LAYOUT, &board.terrain_type_table[i]);
    }
    dir[DIR_FOUR] = here();
    dir[DIR_FOUR_COUNT] = board.num_four_values;
    for (int i = 0; i < board.num_four_values; ++i) {
        put_i32(out, board.four_values[i]);
    }
    dir[DIR_UNITS] = here();
    dir[DIR_UNIT_COUNT] = board.NumOfUnitsOnBoard;
    for (int i = 0; i < board.NumOfUnitsOnBoard; ++i) {
        put_record(out, BOARD_UNIT_LAYOUT, &board.s_unit_data[i]);
    }
    dir[DIR_TEXTS] = here();
    for (const auto& text : board.three_texts) {
        // The first byte of a text is its length, and it is written along with the characters: a
        // text of 5 takes 6 bytes.
        put_bytes(out, text, 1 + static_cast<std::size_t>(text[0]));
    }
    dir[DIR_LEADERS] = here();
    dir[DIR_LEADER_COUNT] = board.num_of_leaders_in_db;
    for (int i = 0; i < board.num_of_leaders_in_db; ++i) {
        put_record(out, LEADER_LAYOUT, &board.leader_db_info[i]);
    }
    dir[DIR_WEAPONS] = here();
    dir[DIR_WEAPON_COUNT] = board.num_of_weapons_in_db;
    for (int i = 0; i < board.num_of_weapons_in_db; ++i) {
        put_record(out, WEAPON_LAYOUT, &board.weapon_db_info[i]);
    }
    dir[DIR_MODS] = here();
    dir[DIR_MOD_COUNT] = board.num_terrain_mods;
    for (int i = 0; i < board.num_terrain_mods; ++i) {
        put_record(out, BOARD_TERRAIN_MOD_LAYOUT, &board.terrain_mods[i]);
    }
    dir[DIR_NAME_1] = here();
    put_bytes(out, board.name_texts[0], kTextWidth);
    dir[DIR_NAME_2] = here();
    put_bytes(out, board.name_texts[1], kTextWidth);
    dir[DIR_FILLER] = here();
    dir[DIR_FILLER_SIZE] = BOARD_FILLER_BYTES;
    put_filler(out);
    if (state) {
        dir[DIR_STATE] = here();
        write_game_state_block(board, *state, out);
    }
    // The directory is written over the zeros left for it near the start of the output, low byte
    // first: an offset of 300 becomes 44, 1, 0, 0. Appending it with put_i32 would place it at the
    // end.
    for (int i = 0; i < GAME_FILE_DIRECTORY_ENTRIES; ++i) {
        const auto v = static_cast<std::uint32_t>(dir[i]);
        const std::size_t at = static_cast<std::size_t>(kDirectoryOffset) + 4 * static_cast<std::size_t>(i);
        for (int b = 0; b < 4; ++b) {
            (*out)[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
        }
    }
    if (directory_out) {
        std::memcpy(directory_out, dir, sizeof dir);
    }
}

namespace {

bool check_header(BoardByteReader& r, const std::uint8_t* h, int expected_type)
{
    const int version = h[0] | h[1] << 8;
    // The first signature must match in all 16 bytes, or the file is refused. A difference in the
    // second one is only logged.
    if (std::memcmp(h + 2, BOARD_SIGNATURE_1, 16) != 0) {
        return r.fail("signature", "not a game file of this program");
    }
    // One byte more than the field, so a text that fills all 20 still ends in a zero for the
    // comparison.
    char signature_2[21] = {};
    std::memcpy(signature_2, h + 18, 20);
    if (std::strcmp(signature_2, BOARD_SIGNATURE_2) != 0) {
        tarni_log(TRACE_WARNING, "Game file signature text \"%.20s\" differs", signature_2);
    }
    const std::int32_t type = get_i32(h + 44);
    if (type != expected_type) {
        return r.fail("file type", std::to_string(type) + " where " + std::to_string(expected_type) + " is wanted");
    }
    // The type is settled first because the version word to expect depends on it.
    const int wanted = type == BOARD_FILE_SAVED_GAME ? BOARD_VERSION_SAVED_GAME : BOARD_VERSION_SCENARIO;
    if (version != wanted) {
        return r.fail("version word", std::to_string(version) + " where this program writes " + std::to_string(wanted) +
                                          " (Incorrect File Version)");
    }
    return true;
}

// Reads the grid into the cells, each index checked, then rebuilds the cells.
bool read_world_map_hexes(BoardByteReader& r, BoardBattle* b)
{
    const std::uint8_t* p = r.take(BOARD_GRID_BYTES, "cells");
    if (!p) {
        return false;
    }
    for (int row = 0; row < MAX_Y_SIZE; ++row) {
        for (int column = 0; column < MAX_X_SIZE; ++column, p += 6) {
            WorldMapCell& c = b->world_map[column][row];
            c.terrain_picture = static_cast<std::int16_t>(p[0] | p[1] << 8);
            c.terrain_type = static_cast<std::int8_t>(p[2]);
            c.height = static_cast<std::int8_t>(p[3]);
            // NOLINTNEXTLINE(bugprone-signed-char-misuse): the byte is read signed, as it is written
            c.terrain_mod = static_cast<std::int8_t>(p[4]);
            auto cell = [column, row](const char* field) {
                return "cell " + std::to_string(column) + "," + std::to_string(row) + ", " + field;
            };
            // Every cell of the 50 x 50 block is checked: one beyond the board
            // comes into play when the board is made larger.
            if (p[2] >= b->num_terrain_rows) {
                // The comparison uses the raw unsigned byte, so a stored 200 faults as 200 and not
                // as the -56 that the signed field holds.
                return r.fail(cell("terrain type"), std::to_string(p[2]) + " is no row of the " +
                                                        std::to_string(b->num_terrain_rows) + " terrain rows");
            }
            // The count itself is allowed here: with 5 modifiers the values 0 to 5 pass, whereas
            // an index into a table of 5 would end at 4.
            if (!r.in_range_of(c.terrain_mod, 0, b->num_terrain_mods, [&] { return cell("terrain modifier"); })) {
                return false;
            }
        }
    }
    // This empties the stacks of the board's cells and needs the board size, so it must follow the
    // settings block and precede the units. Run after them, it would wipe out their places.
    init_world_map(*b);
    return true;
}

// Reads the records in file order and stacks each unit as it goes. Faults name the record's number
// in the file, which can be higher than its row in the unit list once a record has been skipped.
bool read_board_units(BoardByteReader& r, int count, bool campaign, BoardBattle* b)
{
    for (int i = 0; i < count; ++i) {
        // Each record is read straight into the next free row: placing it
        // takes that row, a record not placed leaves it to the next one.
        if (b->NumOfUnitsOnBoard >= MAX_UNITS_ON_BOARD) {
            return r.fail("unit " + std::to_string(i) + ", arrx", "the unit cannot be placed on the board");
        }
        BoardUnit& u = b->s_unit_data[b->NumOfUnitsOnBoard];
        auto unit = [i](const char* field) { return "unit " + std::to_string(i) + ", " + field; };
        if (!r.read_record(BOARD_UNIT_LAYOUT, &u, "unit record")) {
            return false;
        }
        // Skipping leaves NumOfUnitsOnBoard as it is, so the next record is read over this row and
        // the list has no gaps.
        if (campaign && u.move_allowance == -1) {
            continue;  // eliminated in an earlier battle of the campaign
        }
        // A unit must have a weapon, but may have no leader, given as -1. Both tables are read
        // after the units, so the checks rely on the counts that read_sections took from the
        // directory.
        if (!r.in_range_of(u.wep_ptr, 0, b->num_of_weapons_in_db - 1, [&] { return unit("wep_ptr"); }) ||
            !r.in_range_of(u.ldr_ptr, -1, b->num_of_leaders_in_db - 1, [&] { return unit("ldr_ptr"); })) {
            return false;
        }
        // Only -1 in both fields means a unit without a cell. A single -1 goes on to the range
        // checks and faults there.
        const bool unplaced = u.arrx == -1 && u.arry == -1;
        if (!unplaced && (!r.in_range_of(u.arrx, 0, b->settings.x_hex - 1, [&] { return unit("arrx"); }) ||
                          !r.in_range_of(u.arry, 0, b->settings.y_hex - 1, [&] { return unit("arry"); }))) {
            return false;
        }
        switch (place_unit_on_board(*b, u)) {
        case PlaceResult::Placed:
        case PlaceResult::ListedOnly:
            break;
        case PlaceResult::CellFull:
            return r.fail(unit("arrx"), "its cell already holds " + std::to_string(MAX_STACKED) + " units");
        case PlaceResult::BoardFull:
        case PlaceResult::OffBoard:
            return r.fail(unit("arrx"), "the unit cannot be placed on the board");
        }
    }
    return true;
}

// Reads the sections through one reader that keeps the first fault. After a fault each further
// take gives nothing, so several reads can run in a row with one test of ok() behind them. That
// test must come before a value just read is used as a size or an index.
bool read_sections(BoardByteReader& r, const std::uint8_t* bytes, std::size_t size, const char* file, int expected_type,
                   bool campaign, const BoardBattle& in_play, BoardBattle* b, BoardSavedState* state,
                   std::string* error)
{
    const std::uint8_t* header = r.take(GAME_FILE_HEADER_SIZE, "control header");
    if (!header || !check_header(r, header, expected_type)) {
        return false;
    }
    r.section("directory");
    std::int32_t* dir = b->directory;
    for (int i = 0; i < GAME_FILE_DIRECTORY_ENTRIES; ++i) {
        r.read_i32(&dir[i], "entry");
    }
    // Every count before any section is read: the indexes are checked against them.
    r.in_range(dir[DIR_AREA_COUNT], 0, MAX_REINF_AREAS, "entry 7, reinforcement area count");
    r.in_range(dir[DIR_FOUR_COUNT], 0, 4, "entry 3, four-value count");
    r.in_range(dir[DIR_UNIT_COUNT], 0, MAX_PLACED_UNITS, "entry 5, unit count");
    r.in_range(dir[DIR_LEADER_COUNT], 0, MAX_BOARD_LEADERS, "entry 31, leader count");
    r.in_range(dir[DIR_WEAPON_COUNT], 0, MAX_BOARD_WEAPONS, "entry 33, weapon count");
    r.in_range(dir[DIR_MOD_COUNT], 0, MAX_BOARD_TERRAIN_MODS, "entry 35, terrain modifier count");
    if (!r.ok()) {
        return false;
    }
    // Set before the sections are read, since the grid and the units are checked against these
    // counts while their tables are still to come.
    b->num_of_leaders_in_db = dir[DIR_LEADER_COUNT];
    b->num_of_weapons_in_db = dir[DIR_WEAPON_COUNT];
    b->num_terrain_mods = dir[DIR_MOD_COUNT];

    r.section("settings block");
    r.seek(dir[DIR_SETTINGS], "entry 0, offset");
    r.read_record(SCENARIO_DATA_LAYOUT, &b->settings, "ScenarioData");
    r.in_range(b->settings.x_hex, 1, MAX_X_SIZE, "x_hex");
    r.in_range(b->settings.y_hex, 1, MAX_Y_SIZE, "y_hex");
    r.in_range(b->settings.num_terrain_rows, 1, MAX_BOARD_TERRAIN_ROWS, "terrain row count");
    // The time of day is a row of the turn-time table, so the highest value allowed is one less
    // than the number of slots.
    r.in_range(b->settings.start_time, 0, NUM_TURN_TIME_SLOTS - 1, "start time of day");
    if (!r.ok()) {
        return false;
    }
    b->num_terrain_rows = b->settings.num_terrain_rows;
    b->second_count = b->settings.second_count;

    r.section("reinforcement areas");
    b->NumOfReinfAreas = dir[DIR_AREA_COUNT];
    // The offset is looked at only when there are areas, so a file without them may hold anything
    // in that entry.
    if (b->NumOfReinfAreas > 0) {
        r.seek(dir[DIR_AREAS], "entry 8, offset");
        for (int i = 0; i < b->NumOfReinfAreas && r.ok(); ++i) {
            ReinforcementArea& a = b->ReinfAreas[i];
            r.read_record(REINF_AREA_LAYOUT, &a, "area record");
            // The hex count is tested only for a record that was really read.
            // find_reinf_area_of_hex runs through the entry list by this count when units are
            // placed, so the areas must come before the units.
            if (r.ok()) {
                r.in_range(a.num_entry_hexes, 0, MAX_REINF_ENTRY_HEXES,
                           "area " + std::to_string(i) + ", entry hex count");
            }
        }
    }
    r.section("grid");
    if (!r.ok() || !r.seek(dir[DIR_GRID], "entry 1, offset") || !read_world_map_hexes(r, b)) {
        return false;
    }
    r.section("terrain rows");
    r.seek(dir[DIR_TERRAIN], "entry 2, offset");
    for (int i = 0; i < b->num_terrain_rows && r.ok(); ++i) {
        r.read_record(BOARD_TERRAIN_LAYOUT, &b->terrain_type_table[i], "terrain row");
    }
    r.section("four values");
    b->num_four_values = dir[DIR_FOUR_COUNT];
    if (b->num_four_values > 0 && r.seek(dir[DIR_FOUR], "entry 4, offset")) {
        for (int i = 0; i < b->num_four_values; ++i) {
            r.read_i32(&b->four_values[i], "value");
        }
    }
    r.section("units");
    // Stops here after any earlier fault, so that no unit is placed on a board that was read only
    // in part.
    if (!r.ok()) {
        return false;
    }
    if (dir[DIR_UNIT_COUNT] > 0 &&
        (!r.seek(dir[DIR_UNITS], "entry 6, offset") || !read_board_units(r, dir[DIR_UNIT_COUNT], campaign, b))) {
        return false;
    }
    r.section("three texts");
    // An offset of 0 or less means that the file has no such texts, and the staging battle keeps
    // what it had.
    if (dir[DIR_TEXTS] > 0 && r.seek(dir[DIR_TEXTS], "entry 30, offset")) {
        for (auto& text : b->three_texts) {
            const std::uint8_t* length = r.take(1, "text length");
            // The length byte says how many characters follow, from 0 to 255. The text is stored
            // only when both reads succeed, and no terminator is added.
            const std::uint8_t* chars = length ? r.take(*length, "text") : nullptr;
            if (chars) {
                text[0] = *length;
                std::memcpy(text + 1, chars, *length);
            }
        }
    }
    r.section("leaders");
    if (r.ok() && r.seek(dir[DIR_LEADERS], "entry 32, offset")) {
        for (int i = 0; i < b->num_of_leaders_in_db && r.ok(); ++i) {
            r.read_record(LEADER_LAYOUT, &b->leader_db_info[i], "leader record");
        }
    }
    r.section("weapons");
    if (r.ok() && r.seek(dir[DIR_WEAPONS], "entry 34, offset")) {
        for (int i = 0; i < b->num_of_weapons_in_db && r.ok(); ++i) {
            r.read_record(WEAPON_LAYOUT, &b->weapon_db_info[i], "weapon record");
        }
    }
    r.section("terrain modifiers");
    if (r.ok() && b->num_terrain_mods > 0 && r.seek(dir[DIR_MODS], "entry 36, offset")) {
        for (int i = 0; i < b->num_terrain_mods && r.ok(); ++i) {
            r.read_record(BOARD_TERRAIN_MOD_LAYOUT, &b->terrain_mods[i], "modifier record");
        }
    }
    r.section("name texts");
    const bool saved = expected_type == BOARD_FILE_SAVED_GAME;
    for (int n = 0; n < 2 && r.ok(); ++n) {
        std::memcpy(b->name_texts[n], in_play.name_texts[n], kTextWidth);
        // A saved game takes its names from the file. A scenario keeps the name in play and turns
        // to the file only where that one is empty.
        if (saved || b->name_texts[n][0] == 0) {
            if (r.seek(dir[DIR_NAME_1 + n], n == 0 ? "entry 16, offset" : "entry 17, offset")) {
                if (const std::uint8_t* p = r.take(kTextWidth, "name text")) {
                    std::memcpy(b->name_texts[n], p, kTextWidth);
                }
            }
        }
        // Ends the text at 15 characters at most, whichever source it came from, although the
        // field in the file is 20 bytes wide.
        b->name_texts[n][15] = 0;
    }
    r.section("filler");
    if (r.ok() && dir[DIR_FILLER] > 0 && dir[DIR_FILLER_SIZE] > 0 && r.seek(dir[DIR_FILLER], "entry 20, offset")) {
        r.take(static_cast<std::size_t>(dir[DIR_FILLER_SIZE]), "filler block");
    }
    if (!r.ok()) {
        return false;
    }
    if (saved) {
        // A negative offset is turned into one past the end of the file, since converting it
        // directly would give a huge unsigned number. Faults of this block go straight into the
        // error text and not into the reader.
        return read_game_state_block(bytes, size,
                                     static_cast<std::size_t>(dir[DIR_STATE] < 0 ? size + 1 : dir[DIR_STATE]), file, b,
                                     state, error);
    }
    return true;
}

}  // namespace

// Fills the staging battle, and the state if there is one, and returns false with the fault named.
// The battle in play supplies only its name texts. The caller should take over the staging battle
// on true alone, as a failed read leaves it partly filled.
bool parse_board_game_file(std::span<const std::uint8_t> bytes, const char* file, int expected_type,
                           const BoardBattle& in_play, BoardBattle* staging, BoardSavedState* state, std::string* error,
                           bool campaign)
{
    clear_board_battle_but_tables(staging);
    if (state) {
        set_board_saved_state_defaults(state);
    }
    if (expected_type == BOARD_FILE_SAVED_GAME && !state) {
        *error = std::string(file) + ", state block: no place to read it into";
        return false;
    }
    BoardByteReader r(bytes.data(), bytes.size(), file);
    // A scenario may be parsed without a state, and this one then takes its place in the call.
    BoardSavedState unused;
    const bool read = read_sections(r, bytes.data(), bytes.size(), file, expected_type, campaign, in_play, staging,
                                    state ? state : &unused, error);
    if (!read) {
        // When the reader has no fault of its own, the state block failed and has been given the
        // error text to fill, so that text must not be replaced by an empty one.
        if (!r.ok()) {
            *error = r.error();
        }
        // With these counts at 0, loops over the units and leaders of a failed read find nothing
        // to visit.
        staging->NumOfUnitsOnBoard = 0;
        staging->num_of_leaders_in_db = 0;
    }
    clear_unused_table_rows(staging);
    return read;
}

// Completes a battle after it was read. A scenario gets its icons and a full supply from each
// unit's weapon, while a saved game keeps the values it was read with. The icons depend on the
// stacks, so the units must be placed by then. The flight area is cleared for both kinds.
void finish_board_battle(BoardBattle* board, bool is_saved_game)
{
    if (!is_saved_game) {
        update_all_unit_icons(*board);
        for (int i = 0; i < board->NumOfUnitsOnBoard; ++i) {
            BoardUnit& u = board->s_unit_data[i];
            // The weapon index was checked when the unit was read.
            u.supply = board->weapon_db_info[u.wep_ptr].full_supply;
        }
    }
    for (int i = 0; i < board->NumOfUnitsOnBoard; ++i) {
        board->s_unit_data[i].flight_area = -1;
    }
}

// Builds the whole file in memory first and then hands it over in a single write. A missing or
// empty path is refused before any work is done, and a write fault is reported with the path in
// front.
bool write_board_game_bytes(const char* path, const BoardBattle& board, const BoardSavedState* state,
                            std::string* error)
{
    if (!path || !*path) {
        *error = "No file name was given for the game file";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    build_board_game_file(board, state, &bytes);
    std::string fault;
    if (!write_file_atomically(path, bytes.data(), bytes.size(), &fault)) {
        *error = std::string(path) + ": " + fault;
        return false;
    }
    return true;
}

bool read_board_file_block(const char* path, std::vector<std::uint8_t>* bytes, std::string* error)
{
    std::FILE* f = path ? open_regular_file(path) : nullptr;
    if (!f) {
        *error = std::string("File not found: ") + (path ? path : "(no name)");
        return false;
    }
    // Stays -1 when the end of the file cannot be reached, which the range test below turns into a
    // failed read.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        size = std::ftell(f);
    }
    // The size is held to the limit before the buffer grows, so an overlong file costs no memory.
    // An empty file passes here and fails later, when the parser asks for the control header.
    bool read = size >= 0 && size <= BOARD_FILE_MAX_BYTES && std::fseek(f, 0, SEEK_SET) == 0;
    if (read) {
        bytes->resize(static_cast<std::size_t>(size));
        read = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
    static_cast<void>(std::fclose(f));  // read only: nothing is lost when closing fails
    if (!read) {
        *error = std::string(path) + (size > BOARD_FILE_MAX_BYTES
                                          ? ": longer than any game file (" + std::to_string(size) + " bytes)"
                                          : ": Unable to read from file");
    }
    return read;
}

// Reads the file and parses it in one step. If the file cannot be read, the staging battle and the
// state are left untouched; once parsing begins, both are cleared or set to defaults first.
bool read_board_game_bytes(const char* path, int expected_type, const BoardBattle& in_play, BoardBattle* staging,
                           BoardSavedState* state, std::string* error, bool campaign)
{
    // The buffer is kept from call to call to reuse its memory, and each successful read replaces
    // its content. Two reads must therefore not run at the same time.
    static std::vector<std::uint8_t> bytes;
    if (!read_board_file_block(path, &bytes, error)) {
        return false;
    }
    return parse_board_game_file(bytes, path, expected_type, in_play, staging, state, error, campaign);
}
