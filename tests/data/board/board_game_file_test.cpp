// The board engine's binary game file: its bytes against kept copies, the
// directory's offsets, the state block's parts, every damaged file refused
// by file, section and field, a save stopped at each step, and the demo
// battles written from their tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/board/board_bytes.h"
#include "data/board/board_game_file.h"
#include "data/board/board_tables.h"
#include "data/text_file.h"
#include "platform/paths.h"
#include "tests/data/board/board_fixture.h"
#include "tests/data/killed_save.h"

namespace {

// Entries are four-byte values stored back to back after the header, so entry n starts 4 * n bytes
// past it. Nothing here checks the length: the caller must pass bytes that hold the complete
// directory, as the files built by Written do. Depending on the entry, the value is a section's
// offset from the start of the file or a record count.
std::int32_t dir_entry(const std::vector<std::uint8_t>& bytes, int entry)
{
    return get_i32(bytes.data() + GAME_FILE_HEADER_SIZE + static_cast<std::ptrdiff_t>(4) * entry);
}

// The battle's bytes field by field, every row of every table to the last,
// so that two battles compare byte for byte without their structs' padding.
std::vector<std::uint8_t> battle_fields(const BoardBattle& b)
{
    std::vector<std::uint8_t> out;
    // The table is taken by reference, so it keeps its array type and the loop runs to the array's
    // full extent instead of stopping at the battle's count. Rows past the count are part of the
    // comparison, which is how leftovers of an earlier battle come to light.
    auto rows = [&out](const RecordLayout& layout, const auto& table) {
        for (const auto& row : table) {
            put_record(&out, layout, &row);
        }
    };
    put_record(&out, SCENARIO_DATA_LAYOUT, &b.settings);
    rows(BOARD_UNIT_LAYOUT, b.s_unit_data);
    put_i32(&out, b.NumOfUnitsOnBoard);
    for (const auto& column : b.world_map) {
        for (const WorldMapCell& c : column) {
            // The cell's members differ in type and one initializer list needs a single type, so
            // each value is brought to 32 bits. A field added to WorldMapCell has to be added here
            // too, or a difference in it passes unnoticed.
            for (const std::int32_t v :
                 {c.screen_x, std::int32_t{c.screen_y}, std::int32_t{c.hexnum}, std::int32_t{c.terrain_picture},
                  static_cast<std::int32_t>(c.terrain_type), static_cast<std::int32_t>(c.height), c.terrain_mod,
                  c.state, std::int32_t{c.mark}, std::int32_t{c.num_units_stacked}}) {
                put_i32(&out, v);
            }
            for (const std::int16_t u : c.unit_num) {
                put_i32(&out, u);
            }
        }
    }
    rows(BOARD_TERRAIN_LAYOUT, b.terrain_type_table);
    put_i32(&out, b.num_terrain_rows);
    rows(BOARD_TERRAIN_MOD_LAYOUT, b.terrain_mods);
    put_i32(&out, b.num_terrain_mods);
    rows(LEADER_LAYOUT, b.leader_db_info);
    put_i32(&out, b.num_of_leaders_in_db);
    rows(WEAPON_LAYOUT, b.weapon_db_info);
    put_i32(&out, b.num_of_weapons_in_db);
    rows(REINF_AREA_LAYOUT, b.ReinfAreas);
    put_i32(&out, b.NumOfReinfAreas);
    put_bytes(&out, b.reinf_arrived, sizeof b.reinf_arrived);
    rows(MOVEABLE_UNIT_LAYOUT, b.MoveableUnits);
    put_i32(&out, b.NumMoveableUnits);
    for (const std::int32_t v : b.four_values) {
        put_i32(&out, v);
    }
    put_i32(&out, b.num_four_values);
    put_bytes(&out, b.three_texts, sizeof b.three_texts);
    put_bytes(&out, b.name_texts, sizeof b.name_texts);
    put_i32(&out, b.second_count);
    for (const std::int32_t v : b.directory) {
        put_i32(&out, v);
    }
    return out;
}

// Overwrites four bytes in place, so no later section moves and the directory's offsets stay
// right. The caller must see to it that at + 4 does not exceed the size of the buffer.
void set_i32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    std::vector<std::uint8_t> coded;
    put_i32(&coded, value);
    std::memcpy(bytes.data() + at, coded.data(), 4);
}

// The bytes as text: each 16-byte line that is not all zeros, by its offset,
// then the size; so that the kept copies stay text and show what changed.
std::string hex_lines(const std::vector<std::uint8_t>& bytes)
{
    std::ostringstream out;
    char line[80];
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        const std::size_t end = std::min(bytes.size(), at + 16);
        // A line of zeros is dropped, which loses nothing: the next printed offset shows the gap,
        // and the size at the end tells of zeros that close the file. With 40 bytes of which only
        // byte 33 is not zero, the text is one line for offset 000020 with eight values, followed
        // by "size 40".
        bool zero = true;
        for (std::size_t i = at; i < end; ++i) {
            zero = zero && bytes[i] == 0;
        }
        if (zero) {
            continue;
        }
        EXPECT_GE(std::snprintf(line, sizeof line, "%06zx ", at), 7);
        out << line;
        for (std::size_t i = at; i < end; ++i) {
            EXPECT_EQ(std::snprintf(line, sizeof line, " %02x", bytes[i]), 3);
            out << line;
        }
        out << "\n";
    }
    out << "size " << bytes.size() << "\n";
    return out.str();
}

void expect_golden(const std::vector<std::uint8_t>& bytes, const char* name)
{
    const std::string path = std::string(IRONVALE_SOURCE_DIR) + "/tests/data/board/golden/" + name;
    const std::string text = hex_lines(bytes);
    // With the variable set, the kept copy is rewritten from the present bytes before the
    // comparison, which then reads back what was just written. The comparison therefore says
    // something about the format only in a run without the variable.
    if (std::getenv("IRONVALE_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string kept;
    std::string error;
    // A failed ASSERT leaves only this helper; the calling test goes on, so trouble with the first
    // copy does not keep the second from being checked.
    ASSERT_TRUE(read_whole_file(path.c_str(), &kept, &error)) << error;
    EXPECT_EQ(text, kept) << "the bytes of " << name << " changed";
}

// One battle written in both forms. Members are initialized in the order they are declared, so
// board must stay before state, which is built from it. The constructor then edits the board and
// writes both files from it: a null state gives the scenario, a given state the saved game.
struct Written {
    std::unique_ptr<BoardBattle> board = make_board_fixture();
    BoardSavedState state = make_board_fixture_state(*board);
    std::vector<std::uint8_t> scenario;
    std::vector<std::uint8_t> saved;
    Written()
    {
        // Two marked cells, one with a negative state, and two movable units give the state block
        // something to carry. The offsets worked out in the damage test count on these numbers:
        // two list entries of 12 bytes make the 24 it steps over.
        board->world_map[4][7].state = 0x10;
        board->world_map[1][9].state = -3;
        board->NumMoveableUnits = 2;
        board->MoveableUnits[0] = {203, 0, UF_DONE};
        board->MoveableUnits[1] = {1204, 2, 0};
        build_board_game_file(*board, nullptr, &scenario);
        build_board_game_file(*board, &state, &saved);
    }
};

// A round trip through reader and writer cannot show a change made alike in both; a comparison
// with kept bytes can. After an intended change of format the copies have to be rewritten through
// expect_golden.
TEST(BoardGameFile, TheFixtureWritesTheKeptBytes)
{
    const Written w;
    expect_golden(w.scenario, "small_scenario.hex");
    expect_golden(w.saved, "small_saved_game.hex");
}

TEST(BoardGameFile, SectionsFollowEachOtherWithoutGaps)
{
    const Written w;
    const auto& b = w.saved;
    EXPECT_EQ(b[0] | b[1] << 8, BOARD_VERSION_SAVED_GAME);
    EXPECT_EQ(w.scenario[0] | w.scenario[1] << 8, BOARD_VERSION_SCENARIO);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 2, 16), "Ironvale Data - ");
    EXPECT_EQ(get_i32(b.data() + 44), BOARD_FILE_SAVED_GAME);
    // The header and directory end at 364, and the settings record of 128 bytes ends at 492, where
    // the areas start. From there the lines check that a section's offset plus its length is the
    // next section's offset. The literal counts, such as 3 terrain rows, 2 leaders and 2 weapons,
    // are the fixture's and change with it.
    EXPECT_EQ(dir_entry(b, DIR_SETTINGS), 364);
    EXPECT_EQ(dir_entry(b, DIR_AREAS), 492);
    EXPECT_EQ(dir_entry(b, DIR_AREAS) + 68 * dir_entry(b, DIR_AREA_COUNT), dir_entry(b, DIR_GRID));
    // 15000 bytes are 2500 cells of 6 bytes: the full 50 by 50 grid goes into the file even though
    // the fixture's board has only 20 columns and 12 rows.
    EXPECT_EQ(dir_entry(b, DIR_GRID) + 15000, dir_entry(b, DIR_TERRAIN));
    EXPECT_EQ(dir_entry(b, DIR_TERRAIN) + 102 * 3, dir_entry(b, DIR_FOUR));
    EXPECT_EQ(dir_entry(b, DIR_FOUR) + 4 * 4, dir_entry(b, DIR_UNITS));
    EXPECT_EQ(dir_entry(b, DIR_UNITS) + 200 * dir_entry(b, DIR_UNIT_COUNT), dir_entry(b, DIR_TEXTS));
    EXPECT_EQ(dir_entry(b, DIR_TEXTS) + 3 + 4, dir_entry(b, DIR_LEADERS));
    EXPECT_EQ(dir_entry(b, DIR_LEADERS) + 104 * 2, dir_entry(b, DIR_WEAPONS));
    EXPECT_EQ(dir_entry(b, DIR_WEAPONS) + 104 * 2, dir_entry(b, DIR_MODS));
    EXPECT_EQ(dir_entry(b, DIR_MODS) + 13, dir_entry(b, DIR_NAME_1));
    EXPECT_EQ(dir_entry(b, DIR_NAME_1) + 20, dir_entry(b, DIR_NAME_2));
    EXPECT_EQ(dir_entry(b, DIR_NAME_2) + 20, dir_entry(b, DIR_FILLER));
    EXPECT_EQ(dir_entry(b, DIR_FILLER) + 1000, dir_entry(b, DIR_STATE));
    EXPECT_EQ(dir_entry(w.scenario, DIR_STATE), 0) << "a scenario leaves the entry as it was";
    EXPECT_EQ(w.scenario.size(), static_cast<std::size_t>(dir_entry(b, DIR_STATE)));
}

TEST(BoardGameFile, LoadThenWriteGivesTheSameBytes)
{
    const Written w;
    for (const auto* bytes : {&w.scenario, &w.saved}) {
        const bool saved = bytes == &w.saved;
        SCOPED_TRACE(saved ? "saved game" : "scenario");
        auto read = std::make_unique<BoardBattle>();
        BoardSavedState state;
        std::string error;
        ASSERT_TRUE(parse_board_game_file(*bytes, "small.dat", saved ? BOARD_FILE_SAVED_GAME : BOARD_FILE_SCENARIO,
                                          *w.board, read.get(), &state, &error))
            << error;
        EXPECT_EQ(read->NumOfUnitsOnBoard, 4);
        EXPECT_EQ(read->world_map[2][3].unit_num[0], 1) << "the units are stacked again as placed";
        EXPECT_EQ(read->s_unit_data[2].unused_164[35], 0x77) << "a byte no rule reads is kept";
        std::vector<std::uint8_t> again;
        // The reader gets the state in both passes, but the writer must get null for the scenario,
        // since a non-null state would turn the output into a saved game.
        build_board_game_file(*read, saved ? &state : nullptr, &again);
        EXPECT_EQ(again, *bytes);
        if (saved) {
            EXPECT_EQ(read->world_map[1][9].state, -3);
            EXPECT_EQ(read->NumMoveableUnits, 2);
            EXPECT_EQ(state.totals[1][3], 12);
            EXPECT_STREQ(state.battle_folder, "scenario\\small\\");
        }
    }
}

TEST(BoardGameFile, ACampaignLeavesOutTheUnitsEliminatedBefore)
{
    auto board = make_board_fixture();
    board->s_unit_data[2].move_allowance = -1;  // the cavalry, fallen in an earlier battle
    std::vector<std::uint8_t> bytes;
    build_board_game_file(*board, nullptr, &bytes);
    for (const bool campaign : {false, true}) {
        SCOPED_TRACE(campaign ? "campaign" : "single battle");
        auto read = std::make_unique<BoardBattle>();
        std::string error;
        ASSERT_TRUE(parse_board_game_file(bytes, "campaign.dat", BOARD_FILE_SCENARIO, *board, read.get(), nullptr,
                                          &error, campaign))
            << error;
        // The same bytes hold four unit records both times. With campaign set, record 2 is
        // skipped, record 3 moves up into row 2 and brings its arrival area 7, and the fallen
        // unit's cell 12,4 stays empty. A unit's number is its row, so numbers after a skipped
        // record are one lower than in the file.
        EXPECT_EQ(read->NumOfUnitsOnBoard, campaign ? 3 : 4);
        EXPECT_EQ(read->s_unit_data[2].arrival_area, campaign ? 7 : -1) << "the next record takes the row";
        EXPECT_EQ(read->world_map[12][4].num_units_stacked, campaign ? 0 : 1);
    }
}

// A load reuses its staging battle and copies only the rows in use into play:
// neither may leave a byte of what the records held before.
TEST(BoardGameFile, AReadAndItsCopyIntoPlayKeepNothingOfTheRecordsBefore)
{
    const Written w;
    auto eliminated = make_board_fixture();
    eliminated->s_unit_data[2].move_allowance = -1;
    std::vector<std::uint8_t> campaign_bytes;
    build_board_game_file(*eliminated, nullptr, &campaign_bytes);
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        int type;
        bool campaign;
        bool reads;
    };
    std::vector<std::uint8_t> cut(w.saved.begin(), w.saved.begin() + static_cast<std::ptrdiff_t>(w.saved.size() / 2));
    const Case cases[] = {
        {"saved game", &w.saved, BOARD_FILE_SAVED_GAME, false, true},
        {"scenario", &w.scenario, BOARD_FILE_SCENARIO, false, true},
        {"campaign, a unit left out", &campaign_bytes, BOARD_FILE_SCENARIO, true, true},
        {"saved game cut in half", &cut, BOARD_FILE_SAVED_GAME, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_unique<BoardBattle>();
        auto reused = std::make_unique<BoardBattle>();
        // Every byte of this staging battle starts as 0xA5, counts and unused rows too, so a field
        // the reader leaves unset differs from the one in the fresh battle. Raw filling like this
        // needs BoardBattle to stay a plain struct that owns no memory.
        std::memset(static_cast<void*>(reused.get()), 0xA5, sizeof *reused);
        BoardSavedState state;
        std::string error;
        EXPECT_EQ(parse_board_game_file(*c.bytes, "t.dat", c.type, *w.board, fresh.get(), &state, &error, c.campaign),
                  c.reads)
            << error;
        EXPECT_EQ(parse_board_game_file(*c.bytes, "t.dat", c.type, *w.board, reused.get(), &state, &error, c.campaign),
                  c.reads)
            << error;
        if (!c.reads) {
            continue;  // a refused file's staging is never put in play
        }
        EXPECT_TRUE(battle_fields(*fresh) == battle_fields(*reused));
        auto play = std::make_unique<BoardBattle>();
        std::memset(static_cast<void*>(play.get()), 0x5A, sizeof *play);
        // The target has another fill, 0x5A, over its whole length. battle_fields goes through
        // unused rows as well, so copying the rows in use is not enough by itself: the rest of
        // play has to come out equal to fresh too.
        copy_read_board_battle(*fresh, play.get());
        EXPECT_TRUE(battle_fields(*fresh) == battle_fields(*play));
    }
}

TEST(BoardGameFile, ASignatureTextOfAnotherCopyIsTakenAndLogged)
{
    Written w;
    // Byte 30 lies past the 16 fixed characters at offsets 2 to 17, so the file is still accepted.
    // The damage test changes byte 5, inside those characters, and there the file is refused. The
    // XOR with 0x20 changes the byte whatever it held.
    w.scenario[30] ^= 0x20;
    auto read = std::make_unique<BoardBattle>();
    std::string error;
    EXPECT_TRUE(
        parse_board_game_file(w.scenario, "other.dat", BOARD_FILE_SCENARIO, *w.board, read.get(), nullptr, &error))
        << error;
}

TEST(BoardStateBlock, TurnOneComputerBlockAndNoMarkedCells)
{
    BoardSavedState state;
    set_board_saved_state_defaults(&state);
    std::vector<std::uint8_t> ai;
    write_ai_block(state, &ai);
    // The block is 26 bytes: the 11 characters of the start marker, turn 1 as four bytes with the
    // low one first, and the 9 characters of the end marker filled up with zeros to 11.
    const std::uint8_t expected[] = {'s', 't', 'a', 'r', 't', ' ', 'o', 'f', ' ', 'a', 'i', 1, 0,
                                     0,   0,   'e', 'n', 'd', ' ', 'o', 'f', ' ', 'a', 'i', 0, 0};
    EXPECT_EQ(ai, std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));
    auto board = std::make_unique<BoardBattle>();
    clear_board_battle(board.get());
    std::vector<std::uint8_t> cells;
    write_hex_state_block(*board, &cells);
    EXPECT_EQ(cells, std::vector<std::uint8_t>(4, 0));
    board->world_map[3][1].state = 5;
    board->world_map[1][2].state = 6;
    cells.clear();
    write_hex_state_block(*board, &cells);
    // The count takes 4 bytes and each marked cell 12. Cells are walked row by row, so
    // world_map[3][1] comes before world_map[1][2]: the first entry starts at 4 with column 3, the
    // second at 16 with column 1. A walk column by column would swap them.
    ASSERT_EQ(cells.size(), 4u + 24u);
    EXPECT_EQ(get_i32(cells.data()), 2);
    EXPECT_EQ(get_i32(cells.data() + 4), 3) << "row by row: row 1 comes first";
    EXPECT_EQ(get_i32(cells.data() + 16), 1);
}

// A damaged copy of the saved game and the section and field its fault names.
struct DamageCase {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* fault;
};

TEST(BoardGameFile, DamagedFilesAreRefusedByFileSectionAndField)
{
    const Written w;
    const auto& s = w.saved;
    const std::size_t state_at = static_cast<std::size_t>(dir_entry(s, DIR_STATE));
    // Offsets in the state block: the fields before the settings copy.
    const std::size_t ai_turn = state_at + 4 + 1000 + 4 + 11;
    const std::size_t current_unit = ai_turn + 4 + 11 + 4 + 31 + 8;
    const std::size_t moveable_count = current_unit + 12;
    const std::size_t phase = moveable_count + 8 + 128 + 36;
    // The folder text after its length takes 16 bytes here, the 15 characters of the fixture's
    // folder and a closing zero, and the two movable units after it take 24. The cases below step
    // over them with these sums; folder_length + 4 + 15 is the closing zero itself.
    const std::size_t folder_length = phase + 32;
    auto cut_at = [](std::size_t at) { return [at](std::vector<std::uint8_t>& b) { b.resize(at); }; };
    auto entry = [](int e, std::int32_t v) {
        return [e, v](std::vector<std::uint8_t>& b) {
            set_i32(b, static_cast<std::size_t>(GAME_FILE_HEADER_SIZE) + 4 * static_cast<std::size_t>(e), v);
        };
    };
    // The offset is looked up in the undamaged file when the table of cases is built. The returned
    // function keeps only the finished position and value, so it still hits the right place in a
    // copy whose directory is damaged.
    auto at_entry = [&s](int e, std::size_t plus, std::int32_t v) {
        const std::size_t at = static_cast<std::size_t>(dir_entry(s, e)) + plus;
        return [at, v](std::vector<std::uint8_t>& b) { set_i32(b, at, v); };
    };
    auto byte_at = [&s](int e, std::size_t plus, std::uint8_t v) {
        const std::size_t at = static_cast<std::size_t>(dir_entry(s, e)) + plus;
        return [at, v](std::vector<std::uint8_t>& b) { b[at] = v; };
    };
    auto word_at = [](std::size_t at, std::int32_t v) {
        return [at, v](std::vector<std::uint8_t>& b) { set_i32(b, at, v); };
    };
    // Many values are the first ones refused: the fixture has columns 0 to 19, rows 0 to 11, units
    // 0 to 3, and leaders and weapons 0 to 1, so 20, 12, 4 and 2 fail. Grid positions are 6 bytes
    // per cell, row by row with 50 cells to a row, so cell 52 is column 2 of row 1; its byte 2 is
    // the terrain type and byte 4 the modifier.
    const std::vector<DamageCase> cases = {
        {"empty", cut_at(0), "header, control header"},
        {"cut in the header", cut_at(100), "header, control header"},
        {"cut in the directory", cut_at(300), "directory, entry"},
        {"cut in the settings", cut_at(400), "settings block, ScenarioData"},
        {"cut in the areas", cut_at(500), "reinforcement areas, area record"},
        {"cut in the grid", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_GRID)) + 7000), "grid, cells"},
        {"cut in the terrain rows", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_TERRAIN)) + 150),
         "terrain rows, terrain row"},
        {"cut in the four values", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_FOUR)) + 5), "four values, value"},
        {"cut in the units", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_UNITS)) + 450), "units, unit record"},
        {"cut in the texts", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_TEXTS)) + 3), "three texts, text"},
        {"cut in the leaders", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_LEADERS)) + 150),
         "leaders, leader record"},
        {"cut in the weapons", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_WEAPONS)) + 10),
         "weapons, weapon record"},
        {"cut in the modifiers", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_MODS)) + 5),
         "terrain modifiers, modifier record"},
        {"cut in the names", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_NAME_2)) + 5), "name texts, name text"},
        {"cut in the filler", cut_at(static_cast<std::size_t>(dir_entry(s, DIR_FILLER)) + 500), "filler, filler block"},
        {"cut in the state block", cut_at(state_at + 600), "state block, zero block"},
        {"cut before the end marker", cut_at(s.size() - 2), "state block, end marker"},
        {"wrong signature", [](std::vector<std::uint8_t>& b) { b[5] = 'x'; }, "header, signature"},
        {"wrong type", word_at(44, 6), "header, file type"},
        {"wrong version",
         [](std::vector<std::uint8_t>& b) {
             b[0] = 0x0f;
             b[1] = 0x27;
         },
         "header, version word"},
        {"areas beyond ten", entry(DIR_AREA_COUNT, 11), "directory, entry 7"},
        {"negative unit count", entry(DIR_UNIT_COUNT, -1), "directory, entry 5"},
        {"1280 units", entry(DIR_UNIT_COUNT, 1280), "directory, entry 5"},
        {"too many leaders", entry(DIR_LEADER_COUNT, MAX_BOARD_LEADERS + 1), "directory, entry 31"},
        {"too many weapons", entry(DIR_WEAPON_COUNT, 100000), "directory, entry 33"},
        {"too many modifiers", entry(DIR_MOD_COUNT, 128), "directory, entry 35"},
        {"five four-values", entry(DIR_FOUR_COUNT, 5), "directory, entry 3"},
        {"grid beyond the file", entry(DIR_GRID, 1 << 30), "grid, entry 1, offset"},
        {"units at a negative offset", entry(DIR_UNITS, -8), "units, entry 6, offset"},
        {"board of 51 columns", word_at(364, 51), "settings block, x_hex"},
        {"no terrain rows", word_at(364 + 8, 0), "settings block, terrain row count"},
        {"start time beyond the slots", [](std::vector<std::uint8_t>& b) { b[364 + 93] = 40; },
         "settings block, start time"},
        {"eleven entry hexes", byte_at(DIR_AREAS, 25, 11), "reinforcement areas, area 0, entry hex count"},
        {"terrain type beyond the rows", byte_at(DIR_GRID, 6 * 51 + 2, 3), "grid, cell 1,1, terrain type"},
        {"modifier beyond the table", byte_at(DIR_GRID, 6 * 52 + 4, 2), "grid, cell 2,1, terrain modifier"},
        {"negative modifier", byte_at(DIR_GRID, 4, 0xff), "grid, cell 0,0, terrain modifier"},
        {"weapon beyond the table", byte_at(DIR_UNITS, 200 + 64, 2), "units, unit 1, wep_ptr"},
        {"negative weapon", byte_at(DIR_UNITS, 65, 0xff), "units, unit 0, wep_ptr"},
        {"leader beyond the table", byte_at(DIR_UNITS, 400 + 66, 2), "units, unit 2, ldr_ptr"},
        {"column beyond the board", at_entry(DIR_UNITS, 72, 20), "units, unit 0, arrx"},
        {"row beyond the board", at_entry(DIR_UNITS, 400 + 76, 12), "units, unit 2, arry"},
        {"a third unit in a cell",
         [&s](std::vector<std::uint8_t>& b) {
             // Units 0 and 1 already share cell 2,3 and a cell takes two, so moving unit 2 there
             // makes its placement fail. The column at byte 72 and the row at byte 76 are each
             // valid alone; the fault is reported under arrx.
             const std::size_t unit_2 = static_cast<std::size_t>(dir_entry(s, DIR_UNITS)) + 400;
             set_i32(b, unit_2 + 72, 2);
             set_i32(b, unit_2 + 76, 3);
         },
         "units, unit 2, arrx"},
        {"wrong start marker", [state_at](std::vector<std::uint8_t>& b) { b[state_at] = 'X'; },
         "state block, start marker"},
        {"wrong computer marker", [ai_turn](std::vector<std::uint8_t>& b) { b[ai_turn - 1] = 'X'; },
         "state block, computer player's start marker"},
        {"wrong computer end marker", [ai_turn](std::vector<std::uint8_t>& b) { b[ai_turn + 4] = 'X'; },
         "state block, computer player's end marker"},
        {"wrong end marker", [](std::vector<std::uint8_t>& b) { b.back() = 'X'; }, "state block, end marker"},
        {"state block beyond the file", entry(DIR_STATE, 1 << 28), "state block, offset"},
        {"current unit beyond the units", word_at(current_unit, 4), "state block, CurrentUnit"},
        {"more movable units than units", word_at(moveable_count, 5), "state block, NumMoveableUnits"},
        {"side 2 to move", word_at(moveable_count + 4, 2), "state block, CurrentPlayer"},
        {"saved in another screen", word_at(phase, 983), "state block, CurrentPhase"},
        {"current hex off the board", word_at(phase + 24, 2500), "state block, CurrentHex"},
        {"enemy hex off the board", word_at(phase + 28, 2012), "state block, EnemyHex"},
        {"no battle folder", word_at(folder_length, 0), "state block, battle folder length"},
        {"battle folder too long", word_at(folder_length, 5000), "state block, battle folder length"},
        {"battle folder unended", [folder_length](std::vector<std::uint8_t>& b) { b[folder_length + 4 + 15] = 'x'; },
         "state block, battle folder"},
        {"listed unit beyond the units", word_at(folder_length + 4 + 16 + 12 + 4, 9),
         "state block, movable unit 1, unit"},
        {"time beyond the slots", word_at(folder_length + 4 + 16 + 24 + 4, 29), "state block, currenttime"},
        {"marked cells beyond the board", word_at(folder_length + 4 + 16 + 24 + 8 + 31 + 20, 2501),
         "state block, marked cell count"},
        {"marked cell column beyond", word_at(folder_length + 4 + 16 + 24 + 8 + 31 + 24, 20),
         "state block, marked cell column"},
        {"marked cell row beyond", word_at(folder_length + 4 + 16 + 24 + 8 + 31 + 28, 12),
         "state block, marked cell row"},
        {"computer groups past turn 1",
         [ai_turn, state_at](std::vector<std::uint8_t>& b) {
             set_i32(b, state_at + 1004, 0);  // a game against the computer
             set_i32(b, ai_turn, 2);
         },
         "state block, computer player's groups"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> damaged = s;
        c.damage(damaged);
        auto staging = std::make_unique<BoardBattle>();
        BoardSavedState state;
        std::string error;
        EXPECT_FALSE(parse_board_game_file(damaged, "broken.sav", BOARD_FILE_SAVED_GAME, *w.board, staging.get(),
                                           &state, &error));
        const std::string wanted = std::string("broken.sav, ") + c.fault;
        // Only the start of the message is compared, so the reader may add details after the
        // field. If the message is shorter than the wanted text, compare gives a nonzero result
        // and the check fails.
        EXPECT_EQ(error.compare(0, wanted.size(), wanted), 0) << error;
    }
}

TEST(BoardGameFile, ASaveStoppedAtAnyStepLeavesTheOldFileWhole)
{
    const Written w;
    const std::string folder = testing::TempDir() + "board_killed";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/game.sav";
    auto older = make_board_fixture();
    std::string error;
    ASSERT_TRUE(write_board_game_bytes(path.c_str(), *older, nullptr, &error)) << error;
    std::string before;
    ASSERT_TRUE(read_whole_file(path.c_str(), &before, &error));
    // Kill number 0 lets the save run to its end and gives the number of its steps, which sets the
    // range of the loop.
    const int steps =
        run_save_killed_at(0, [&] { return write_board_game_bytes(path.c_str(), *w.board, &w.state, &error); });
    ASSERT_GT(steps, 0);
    // The counting run has replaced game.sav with the saved game, so the older battle is written
    // again; without this the comparison with before would fail at the first kill.
    ASSERT_TRUE(write_board_game_bytes(path.c_str(), *older, nullptr, &error));
    for (int kill = 1; kill < steps; ++kill) {
        SCOPED_TRACE(kill);
        EXPECT_EQ(
            run_save_killed_at(kill, [&] { return write_board_game_bytes(path.c_str(), *w.board, &w.state, &error); }),
            -1);
        std::string after;
        ASSERT_TRUE(read_whole_file(path.c_str(), &after, &error));
        EXPECT_EQ(after, before);
        // Clears what the stopped save left behind, so that the next round does not start with the
        // remains of this one.
        remove_unfinished_write(path);
    }
    EXPECT_FALSE(write_board_game_bytes(nullptr, *w.board, nullptr, &error));
    EXPECT_FALSE(write_board_game_bytes("", *w.board, nullptr, &error));
    EXPECT_FALSE(std::filesystem::exists("none.tst"));
}

TEST(BoardTables, TheDemoBattleReadsWhole)
{
    auto board = std::make_unique<BoardBattle>();
    std::string error;
    ASSERT_TRUE(
        read_board_tables(std::string(IRONVALE_SOURCE_DIR) + "/tools/board_battles/pellslanding", board.get(), &error))
        << error;
    EXPECT_EQ(board->num_terrain_rows, 11);
    // One flag for each terrain type, movement class, arm of each side and weapon row. The scans
    // below set what the battle contains, and the loops after them report each missing one by
    // number, so an edit of the demo battle has to keep all of them in use.
    bool types[11] = {};
    bool classes[NUM_MOVEMENT_CLASSES] = {};
    bool arms[2][4] = {};
    bool weapons[9] = {};
    for (int x = 0; x < MAX_X_SIZE; ++x) {
        for (int y = 0; y < MAX_Y_SIZE; ++y) {
            types[board->world_map[x][y].terrain_type] = true;
        }
    }
    int corps_commanders = 0;
    for (int l = 0; l < board->num_of_leaders_in_db; ++l) {
        corps_commanders += board->leader_db_info[l].corps_commander;
    }
    for (int i = 0; i < board->NumOfUnitsOnBoard; ++i) {
        const BoardUnit& u = board->s_unit_data[i];
        classes[board_movement_class(u)] = true;
        arms[u.player][u.unit_type] = true;
        weapons[u.wep_ptr] = true;
    }
    for (int t = 0; t < 11; ++t) {
        EXPECT_TRUE(types[t]) << "terrain type " << t;
    }
    for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
        EXPECT_TRUE(classes[c]) << "movement class " << c;
    }
    for (int side = 0; side < 2; ++side) {
        for (int arm = 0; arm < 4; ++arm) {
            EXPECT_TRUE(arms[side][arm]) << "side " << side << " arm " << arm;
        }
    }
    for (int w = 0; w < 9; ++w) {
        EXPECT_TRUE(weapons[w]) << "weapon row " << w;
    }
    EXPECT_EQ(corps_commanders, 2);
    for (int a = 0; a < board->NumOfReinfAreas; ++a) {
        EXPECT_TRUE(reinf_area_serves(*board, a)) << "area " << a << " lies on a map edge";
    }
}

TEST(BoardTables, DamagedTablesNameTheirFileLineAndColumn)
{
    const std::string folder = std::string(IRONVALE_SOURCE_DIR) + "/tools/board_battles/pellslanding/";
    std::string texts[NUM_BOARD_TABLE_FILES];
    std::string error;
    for (int i = 0; i < NUM_BOARD_TABLE_FILES; ++i) {
        ASSERT_TRUE(read_whole_file((folder + BOARD_TABLE_FILES[i]).c_str(), &texts[i], &error));
    }
    struct Case {
        int file;
        const char* from;
        const char* to;
        const char* fault;
    };
    const Case cases[] = {
        {7, "\t2\t1\t1112\t", "\t10\t1\t1112\t", "units.txt, line 2, column 5"},
        {7, "\t1415\t", "\t1212\t", "units.txt, line 7, column 7"},
        {3, "\n1\t9,", "\n1\t11,", "map.txt, line 2, column 1"},
        {5, "\tI*\t", "\tI\t", "leaders.txt, line 2, column 6"},
        {6, "\t1\t1\t5\t", "\t1\t1\t11\t", "areas.txt, line 2, column 3"},
        {2, "\n1\t1\t1\t0\t", "\n3\t1\t1\t0\t", "modifiers.txt, line 2, column 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string damaged[NUM_BOARD_TABLE_FILES];
        // Each case starts from the sound texts, so the faults do not pile up. All the tables are
        // parsed together, so the message also has to pick the right file.
        std::copy(std::begin(texts), std::end(texts), std::begin(damaged));
        const std::size_t at = damaged[c.file].find(c.from);
        ASSERT_NE(at, std::string::npos);
        damaged[c.file].replace(at, std::strlen(c.from), c.to);
        auto board = std::make_unique<BoardBattle>();
        EXPECT_FALSE(parse_board_tables(damaged, "demo/", board.get(), &error));
        EXPECT_NE(error.find(std::string("demo/") + c.fault), std::string::npos) << error;
    }
}

}  // namespace
