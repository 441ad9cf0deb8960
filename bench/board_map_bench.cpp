// The board map in play: a unit's movement area on the open 50 x 50 board
// beside a plain binary-heap cheapest-cost search over the same cells, and the
// line of sight of every pair and one side's spotting on the largest board
// battle beside the hex-distance check of the same pairs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <queue>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "data/battle_state.h"
#include "data/board/board_cells.h"
#include "data/board/board_geometry.h"
#include "data/game_state.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_saves.h"
#include "rules/board/board_sight.h"

namespace {

// Times movement areas, lines of sight and spotting, each against a simpler computation whose time
// main sets beside it. The two open-board benchmarks share one board built on first use, and the
// area's cells are checked against the heap search before its timing starts. The other three work
// on the global gBoardBattle, which load_largest fills once. Each reaches that load itself,
// directly or through pairs(), so they can run in any order or alone.
constexpr int kPoints = 24;

// The open board: one terrain row of cost 1, a unit in the middle with its full allowance.
BoardBattle& open_board()
{
    // Built on the first call and never freed, so what one benchmark writes into this battle is
    // still there for the next.
    static BoardBattle* board = [] {
        auto* b = new BoardBattle;
        clear_board_battle(b);
        b->settings.x_hex = MAX_X_SIZE;
        b->settings.y_hex = MAX_Y_SIZE;
        b->num_terrain_rows = 1;
        // The same cost in every class lets heap_search read class 0 whatever class the unit moves
        // in.
        for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
            b->terrain_type_table[0].values[TV_MOVE_COST][c] = 1;
        }
        init_world_map(*b);
        BoardUnit u{};
        u.arrx = 25;
        u.arry = 25;
        // The cell as x * 100 + y, here 25 * 100 + 25.
        u.hexnum = 2525;
        u.men = u.men_start = 500;
        u.move_allowance = u.move_points = kPoints;
        u.arrival_turn = u.arrival_area = u.flight_area = -1;
        place_unit_on_board(*b, u);
        return b;
    }();
    return *board;
}

// Cheapest cost of every cell from the unit's, cells dearer than the points closed.
std::vector<int> heap_search(const BoardBattle& b, int x0, int y0, int points)
{
    // -1 marks a cell not yet settled. Cell (x, y) sits at x * MAX_Y_SIZE + y, so with 50 rows
    // (25, 25) is 1275, and division and remainder by 50 give 25 and 25 back.
    std::vector<int> best(static_cast<std::size_t>(MAX_X_SIZE) * MAX_Y_SIZE, -1);
    using Item = std::pair<int, int>;
    // std::greater puts the smallest cost on top; equal costs come out by cell index.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    open.push({0, x0 * MAX_Y_SIZE + y0});
    while (!open.empty()) {
        const auto [cost, at] = open.top();
        open.pop();
        // Several neighbours may push a cell before it settles. Steps are positive, so its first
        // pop is the cheapest and later ones are dropped.
        if (best[at] >= 0) {
            continue;
        }
        best[at] = cost;
        for (int dir = 1; dir <= 6; ++dir) {
            int nx = 0, ny = 0;
            if (!board_neighbour(at / MAX_Y_SIZE, at % MAX_Y_SIZE, dir, &nx, &ny)) {
                continue;
            }
            // The cost is that of the cell entered, so the start cell counts 0 whatever its
            // terrain.
            const std::int8_t step = b.terrain_type_table[b.world_map[nx][ny].terrain_type].values[TV_MOVE_COST][0];
            // A step of 0 or less closes the cell. The limit is inclusive: with 24 points, 23 + 1
            // is pushed and 24 + 1 is not.
            if (step > 0 && cost + step <= points && best[nx * MAX_Y_SIZE + ny] < 0) {
                open.push({cost + step, nx * MAX_Y_SIZE + ny});
            }
        }
    }
    return best;
}

void BoardAreaInTheOpen(benchmark::State& state)
{
    BoardBattle& b = open_board();
    // Fills the marks that the check below reads.
    calculate_movement_area(b, 0, 0);
    const std::vector<int> best = heap_search(b, 25, 25, kPoints);
    for (int x = 0; x < MAX_X_SIZE; ++x) {
        for (int y = 0; y < MAX_Y_SIZE; ++y) {
            // Compares which cells are reached, not their costs; a mark of 0 counts as inside the
            // area.
            if ((b.world_map[x][y].mark == 0) != (best[x * MAX_Y_SIZE + y] >= 0)) {
                state.SkipWithError("the area and the heap search differ");
                return;
            }
        }
    }
    for (auto _ : state) {
        (void)_;
        calculate_movement_area(b, 0, 0);
        benchmark::DoNotOptimize(gBoardMoveArea.num_used_in_move_area);
    }
}
BENCHMARK(BoardAreaInTheOpen)->Unit(benchmark::kMicrosecond);

void HeapSearchInTheOpen(benchmark::State& state)
{
    const BoardBattle& b = open_board();
    for (auto _ : state) {
        (void)_;
        benchmark::DoNotOptimize(heap_search(b, 25, 25, kPoints));
    }
}
BENCHMARK(HeapSearchInTheOpen)->Unit(benchmark::kMicrosecond);

void load_largest()
{
    // The static runs the load once; a failed load ends the whole program, yardsticks included.
    static const bool loaded = [] {
        std::string error;
        if (!load_board_game_file(IRONVALE_BOARD_LARGEST, false, false, &error)) {
            (void)std::fprintf(stderr, "board_map_bench: %s\n", error.c_str());
            std::exit(1);
        }
        LOS = 2;
        return true;
    }();
    (void)loaded;
}

// The pairs of a unit of side 0 and a unit of side 1, both on the map.
const std::vector<std::pair<int, int>>& pairs()
{
    // Holds indices into s_unit_data, side 0 first, so they hold good while the units keep their
    // places. Both loops cover all units, yet each pair enters once: 3 units against 4 give 12
    // pairs.
    static const std::vector<std::pair<int, int>> all = [] {
        load_largest();
        std::vector<std::pair<int, int>> p;
        const BoardBattle& b = gBoardBattle;
        for (int i = 0; i < b.NumOfUnitsOnBoard; ++i) {
            for (int j = 0; j < b.NumOfUnitsOnBoard; ++j) {
                if (b.s_unit_data[i].player == 0 && b.s_unit_data[j].player == 1 &&
                    board_unit_in_play(b.s_unit_data[i]) && board_unit_in_play(b.s_unit_data[j])) {
                    p.push_back({i, j});
                }
            }
        }
        return p;
    }();
    return all;
}

void SightPerPair(benchmark::State& state)
{
    // Fetched before the loop, so that the load and the pairing stay out of the time.
    const auto& p = pairs();
    for (auto _ : state) {
        (void)_;
        int seen = 0;
        for (const auto& [a, e] : p) {
            const BoardUnit& t = gBoardBattle.s_unit_data[e];
            seen += has_line_of_sight(gBoardBattle, a, t.arrx * 100 + t.arry);
        }
        benchmark::DoNotOptimize(seen);
    }
    // One iteration covers the whole list; dividing its time by this count gives the time per
    // pair.
    state.counters["pairs"] = static_cast<double>(p.size());
}
BENCHMARK(SightPerPair)->Unit(benchmark::kMillisecond);

void SpottingOneSide(benchmark::State& state)
{
    load_largest();
    for (auto _ : state) {
        (void)_;
        update_enemies_seen_by_side(gBoardBattle, 0, 0, 0);
    }
}
BENCHMARK(SpottingOneSide)->Unit(benchmark::kMillisecond);

void HexDistancePerPair(benchmark::State& state)
{
    const auto& p = pairs();
    for (auto _ : state) {
        (void)_;
        int near = 0;
        for (const auto& [a, e] : p) {
            const BoardUnit& s = gBoardBattle.s_unit_data[a];
            const BoardUnit& t = gBoardBattle.s_unit_data[e];
            // Adds 1 when the target is within the side 0 unit's range, the limit included.
            near += board_hex_distance(s.arrx, s.arry, t.arrx, t.arry) <= sight_range(s.unit_type);
        }
        benchmark::DoNotOptimize(near);
    }
}
BENCHMARK(HexDistancePerPair)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Each row gives the measured benchmark, then its yardstick, by registered name; renaming a
    // function means changing its string here.
    return bench::run_with_ratios(argc, argv, "Time against its yardstick",
                                  {
                                      {"BoardAreaInTheOpen", "HeapSearchInTheOpen", 2},
                                      {"SightPerPair", "HexDistancePerPair"},
                                      {"SpottingOneSide", "HexDistancePerPair"},
                                  });
}
