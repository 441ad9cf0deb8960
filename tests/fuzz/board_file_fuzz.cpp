// The board engine's fuzz targets. The game file: the input parsed as a saved
// game and as a scenario; a file that reads is written, read and written
// again, and the two writes must give the same bytes. The text tables of a
// board battle: the input cut at form feeds into the eight tables; tables
// that read must give a file that reads. Any box fails the run.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/board/board_game_file.h"
#include "data/board/board_tables.h"
#include "data/text_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

// The demo battle's tables.
const std::string kDemoTables = std::string(IRONVALE_SOURCE_DIR) + "/tools/board_battles/pellslanding";

std::unique_ptr<BoardBattle> g_in_play;
std::unique_ptr<BoardBattle> g_staging;

void init_board_file_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    g_in_play = std::make_unique<BoardBattle>();
    g_staging = std::make_unique<BoardBattle>();
    clear_board_battle(g_in_play.get());
}

void check_round_trip(int type, const BoardSavedState* state)
{
    std::vector<std::uint8_t> first;
    build_board_game_file(*g_staging, state, &first);
    BoardSavedState again_state;
    std::string error;
    if (!parse_board_game_file(first, "fuzz.dat", type, *g_in_play, g_staging.get(), &again_state, &error)) {
        std::abort();  // what the writer wrote does not read
    }
    std::vector<std::uint8_t> second;
    build_board_game_file(*g_staging, state ? &again_state : nullptr, &second);
    if (second != first) {
        std::abort();
    }
}

void fuzz_board_file_input(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (const int type : {BOARD_FILE_SAVED_GAME, BOARD_FILE_SCENARIO}) {
        BoardSavedState state;
        std::string error;
        if (parse_board_game_file(bytes, "fuzz.dat", type, *g_in_play, g_staging.get(), &state, &error)) {
            finish_board_battle(g_staging.get(), type == BOARD_FILE_SAVED_GAME);
            check_round_trip(type, type == BOARD_FILE_SAVED_GAME ? &state : nullptr);
        }
    }
}

// The demo battle from its tables, as a scenario and as a saved game.
std::vector<std::string> board_file_seeds()
{
    std::vector<std::string> seeds;
    auto board = std::make_unique<BoardBattle>();
    std::string error;
    if (!read_board_tables(kDemoTables, board.get(), &error)) {
        return seeds;
    }
    BoardSavedState state;
    set_board_saved_state_defaults(&state);
    state.game_type = 3;
    state.current_unit = 0;
    board->world_map[3][4].state = 2;
    for (const BoardSavedState* s :
         {static_cast<const BoardSavedState*>(nullptr), static_cast<const BoardSavedState*>(&state)}) {
        std::vector<std::uint8_t> bytes;
        build_board_game_file(*board, s, &bytes);
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    return seeds;
}

void fuzz_board_tables_input(const std::uint8_t* data, std::size_t size)
{
    std::string texts[NUM_BOARD_TABLE_FILES];
    int table = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\f' && table + 1 < NUM_BOARD_TABLE_FILES) {
            ++table;
        } else {
            texts[table].push_back(static_cast<char>(data[i]));
        }
    }
    std::string error;
    if (parse_board_tables(texts, "fuzz/", g_staging.get(), &error)) {
        check_round_trip(BOARD_FILE_SCENARIO, nullptr);
    }
}

// The demo battle's tables, joined by form feeds.
std::vector<std::string> board_tables_seeds()
{
    std::string joined;
    for (int i = 0; i < NUM_BOARD_TABLE_FILES; ++i) {
        std::string text;
        std::string error;
        if (!read_whole_file((kDemoTables + "/" + BOARD_TABLE_FILES[i]).c_str(), &text, &error)) {
            return {};
        }
        joined += (i > 0 ? "\f" : "") + text;
    }
    return {joined};
}

}  // namespace

const FuzzTarget& board_tables_fuzz_target()
{
    static const FuzzTarget target{"board_tables", init_board_file_fuzzing, fuzz_board_tables_input,
                                   board_tables_seeds};
    return target;
}

const FuzzTarget& board_file_fuzz_target()
{
    static const FuzzTarget target{"board_file", init_board_file_fuzzing, fuzz_board_file_input, board_file_seeds};
    return target;
}
