// The board engine's game file on the largest board battle (1279 units): a
// save and a load, each beside writing or reading the same bytes in one block.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "data/board/board_game_file.h"
#include "data/game_state.h"
#include "platform/paths.h"
#include "rules/board/board_saves.h"

namespace {

// Makes the saved game on the first call and returns the same path afterwards. The first call also
// leaves the battle loaded in the global state, which the save benchmark relies on. A failure ends
// the program, since no benchmark here can run without the file.
const std::string& saved_game()
{
    static const std::string path = [] {
        const std::string folder = (std::filesystem::temp_directory_path() / "board_file_bench").string();
        std::filesystem::create_directories(folder);
        std::string error;
        if (!load_board_game_file(IRONVALE_BOARD_LARGEST, false, false, &error)) {
            (void)std::fprintf(stderr, "board_file_bench: %s\n", error.c_str());
            std::exit(1);
        }
        // Set between the load and the save, so that it is in force when the file is written.
        GameType = GAME_TYPE_HOT_SEAT;
        std::string saved = folder + "/largest.sav";
        if (!save_board_game(saved.c_str(), &error)) {
            (void)std::fprintf(stderr, "board_file_bench: %s\n", error.c_str());
            std::exit(1);
        }
        return saved;
    }();
    return path;
}

void SaveLargestBoardBattle(benchmark::State& state)
{
    // A file of its own, so that the saved game the other benchmarks read is not overwritten.
    const std::string path = saved_game() + ".again";
    std::string error;
    for (auto _ : state) {
        (void)_;
        if (!save_board_game(path.c_str(), &error)) {
            state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(SaveLargestBoardBattle)->Repetitions(5)->ReportAggregatesOnly(true);

// The yardstick for the save: the saved game is read once, outside the timed loop, so that only
// the writing of its bytes is measured.
void WriteItsBytesInOneBlock(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    (void)read_board_file_block(saved_game().c_str(), &bytes, &error);
    const std::string path = saved_game() + ".block";
    for (auto _ : state) {
        (void)_;
        if (!write_file_atomically(path, bytes.data(), bytes.size(), &error)) {
            state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(WriteItsBytesInOneBlock)->Repetitions(5)->ReportAggregatesOnly(true);

// Loads the same saved game on each pass; saved_game is called before the loop, so making the file
// is not timed.
void LoadLargestBoardBattle(benchmark::State& state)
{
    const std::string& path = saved_game();
    std::string error;
    for (auto _ : state) {
        (void)_;
        if (!load_board_saved_game(path.c_str(), &error)) {
            state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(LoadLargestBoardBattle)->Repetitions(5)->ReportAggregatesOnly(true);

void ReadItsBytesInOneBlock(benchmark::State& state)
{
    const std::string& path = saved_game();
    std::vector<std::uint8_t> bytes;
    std::string error;
    for (auto _ : state) {
        (void)_;
        if (!read_board_file_block(path.c_str(), &bytes, &error)) {
            state.SkipWithError(error.c_str());
        }
        // Keeps the compiler from treating the bytes read as unused.
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(ReadItsBytesInOneBlock)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // Each entry names a benchmark, its yardstick and a ratio figure. The names carry the
    // "/repeats:5" that Repetitions(5) adds, so a change to the repetitions or to a function's
    // name must be made here too.
    return bench::run_with_ratios(argc, argv, "The largest board battle's save and load against its bytes in one block",
                                  {
                                      {"SaveLargestBoardBattle/repeats:5", "WriteItsBytesInOneBlock/repeats:5", 3.0},
                                      {"LoadLargestBoardBattle/repeats:5", "ReadItsBytesInOneBlock/repeats:5", 3.0},
                                  });
}
