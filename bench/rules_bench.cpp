// The rules on the battle of the largest size: its load beside a plain read and
// split of its files, the removal of a unit, the reachable-hex search (of the
// fastest unit where it stands, and in the open) beside a plain binary-heap
// Dijkstra over the same step costs and over step costs worked out
// beforehand, line of sight from every unit to every enemy unit in one pass,
// and the end of a side's part. Each benchmark starts from the battle as it
// was loaded, so that any order of them gives the same times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_report.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/terrain_effect.h"
#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "rules/battle_start.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/turn_changeover.h"

namespace {

// The maximum-size battle that the build writes (100 x 100 hexes, the table
// limits), on the demo rule tables; the unit with the largest movement
// allowance is the one that searches. The spotted flags are set, as after a
// turn with hidden units off.
int make_battle()
{
    static int fastest = -1;
    if (fastest >= 0) {
        return fastest;
    }
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", IRONVALE_MAX_BATTLE);
    // The automatic save at the end of a part writes here.
    std::filesystem::create_directories(std::filesystem::path(IRONVALE_MAX_BATTLE) / "savegame");
    (void)std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    std::string error;
    if (!load_rule_tables(&error) || !load_and_start_battle("maxsize.nsc", &error)) {
        (void)std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    // Of the units with the largest allowance, the one with the most room to
    // move: the most empty neighbours.
    int best_allowance = -1;
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        u.spotted = 1;
        const int type = u.unittype_addr;
        u.move_points = type >= 0 && type < gNumUnitTypes ? gUnitTypeTable[static_cast<std::size_t>(type)].movement : 0;
        best_allowance = u.hex >= 0 && u.move_points > best_allowance ? u.move_points : best_allowance;
    }
    int most_room = -1;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.hex < 0 || u.move_points != best_allowance) {
            continue;
        }
        int room = 0;
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            if (get_neighbour_xy(u.hex / 100, u.hex % 100, &nx, &ny, d) >= 0 && gWorld[nx][ny].num_units == 0) {
                ++room;
            }
        }
        if (room > most_room) {
            most_room = room;
            fastest = i;
        }
    }
    return fastest;
}

// A plain Dijkstra with a binary heap from the unit's hex within the budget,
// over step costs that step(x, y, nx, ny, d) gives. A cell's cost counts only
// for the search that stamped it, and the heap keeps its room, so a search
// costs what it reaches, as the game's does.
template <class Step>
int plain_dijkstra(int unit, int budget, Step step_of)
{
    struct Cell {
        unsigned search;
        int cost;
    };
    static Cell cells[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
    static unsigned search = 0;
    ++search;
    const auto cost = [&](int x, int y) { return cells[x][y].search == search ? cells[x][y].cost : NO_NOTHING; };
    const UnitData& u = gUnitDataTable[unit];
    using Entry = std::pair<int, int>;  // cost, hex
    static std::vector<Entry> heap;
    heap.clear();
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open(std::greater<>{}, std::move(heap));
    open.push({0, u.hex});
    cells[u.hex / 100][u.hex % 100] = {search, 0};
    int settled = 0;
    while (!open.empty()) {
        const auto [c, hex] = open.top();
        open.pop();
        const int x = hex / 100;
        const int y = hex % 100;
        if (c != cost(x, y)) {
            continue;
        }
        ++settled;
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            if (get_neighbour_xy(x, y, &nx, &ny, d) < 0) {
                continue;
            }
            const int step = step_of(x, y, nx, ny, d);
            if (step == NO_NOTHING || c + step > budget || c + step >= cost(nx, ny)) {
                continue;
            }
            cells[nx][ny] = {search, c + step};
            open.push({c + step, make_hex_num(nx, ny)});
        }
    }
    return settled;
}

// Over VOK_step_cost, each step's cost worked out as the step is tried.
int plain_dijkstra(int unit, int budget)
{
    return plain_dijkstra(unit, budget, [&](int x, int y, int nx, int ny, int) {
        return VOK_step_cost(x, y, nx, ny, unit, 0, 0);
    });
}

// A search's case: the battle as it stands for it, the unit that searches
// with its budget, and its step costs worked out beforehand, by hex and
// direction, for the yardstick.
struct SearchCase {
    MachineStateImage state;
    int unit = -1;
    int budget = 0;
    std::vector<int> steps;  // [hex index * 6 + direction]
};

// The place of a hex's step in a direction in SearchCase::steps.
std::size_t step_index(int x, int y, int d)
{
    return (static_cast<std::size_t>(x) * VOK_MAX_MAP_Y + static_cast<std::size_t>(y)) * 6 +
           static_cast<std::size_t>(d);
}

void precompute_steps(SearchCase* c)
{
    c->steps.assign(std::size_t{VOK_MAX_MAP_X} * VOK_MAX_MAP_Y * 6, NO_NOTHING);
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            for (int d = 0; d < 6; ++d) {
                int nx = 0;
                int ny = 0;
                if (get_neighbour_xy(x, y, &nx, &ny, d) >= 0) {
                    c->steps[step_index(x, y, d)] = VOK_step_cost(x, y, nx, ny, c->unit, 0, 0);
                }
            }
        }
    }
}

// The battle as make_battle leaves it, taken once; every benchmark starts
// from it, so none sees what another one left.
const MachineStateImage& battle_image()
{
    static MachineStateImage image;
    static bool taken = false;
    if (!taken) {
        make_battle();
        image = capture_machine_state();
        taken = true;
    }
    return image;
}

int enter_battle()
{
    restore_machine_state(battle_image());
    return make_battle();
}

// The real case: the fastest unit where it stands, with its own points.
const SearchCase& real_case()
{
    static SearchCase c;
    if (c.unit >= 0) {
        return c;
    }
    c.unit = enter_battle();
    c.budget = gUnitDataTable[c.unit].move_points;
    precompute_steps(&c);
    c.state = capture_machine_state();
    return c;
}

// The unit in the open: the fastest unit moved to the empty hex it reaches
// most of the map from, with a budget that reaches about 6400 hexes.
const SearchCase& open_case()
{
    static SearchCase c;
    if (c.unit >= 0) {
        return c;
    }
    const int unit = enter_battle();
    UnitData& u = gUnitDataTable[unit];
    // Of the empty hexes on a coarse grid, the one the unit reaches most from.
    int best_hex = u.hex;
    int most = -1;
    for (int x = 2; x < gMapDesc.xsize; x += 6) {
        for (int y = 2; y < gMapDesc.ysize; y += 6) {
            if (gWorld[x][y].num_units != 0) {
                continue;
            }
            u.hex = make_hex_num(x, y);
            split_hex_num(u.hex, &u.arrx, &u.arry);
            update_all_hex_links();
            const int reached = plain_dijkstra(unit, 400);
            if (reached > most) {
                most = reached;
                best_hex = u.hex;
            }
        }
    }
    u.hex = best_hex;
    split_hex_num(best_hex, &u.arrx, &u.arry);
    update_all_hex_links();
    // The least budget that reaches 6400 hexes (or 400 when none does).
    int low = u.move_points;
    int high = 400;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (plain_dijkstra(unit, mid) < 6400) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    c.unit = unit;
    c.budget = low;
    precompute_steps(&c);
    c.state = capture_machine_state();
    return c;
}

const SearchCase& enter_case(const SearchCase& c)
{
    restore_machine_state(c.state);
    return c;
}

// The load of the whole battle from its files (the rule tables stay loaded).
void LoadMaximumBattle(benchmark::State& state)
{
    enter_battle();
    std::string error;
    for (auto _ : state) {
        (void)_;
        if (!load_scenario_files("maxsize.nsc", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    enter_battle();
}
BENCHMARK(LoadMaximumBattle)->Unit(benchmark::kMillisecond);

// The yardstick of the load: each of its files read whole and cut into lines
// and tab-separated fields, as views of the buffer.
void ReadAndSplitMaximumBattle(benchmark::State& state)
{
    enter_battle();
    const char* members[] = {"maxsize.nsc", "maxsize.scf", "maxsize.mlb", "maxsize.tmd", "maxsize.mhx",
                             "maxsize.mpf", "maxsize.ldr", "maxsize.udt", "maxsize.org"};
    std::string content;
    std::vector<std::string_view> fields;
    std::string error;
    for (auto _ : state) {
        (void)_;
        std::size_t count = 0;
        for (const char* member : members) {
            const std::string path = std::string(IRONVALE_MAX_BATTLE) + "/scenario/" + member;
            if (!read_whole_file(path.c_str(), &content, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            for_each_line(content, [&](int, std::string_view line) {
                fields.clear();
                std::size_t start = 0;
                for (std::size_t i = 0; i <= line.size(); ++i) {
                    if (i == line.size() || line[i] == '\t') {
                        if (i > start) {
                            fields.push_back(line.substr(start, i - start));
                        }
                        start = i + 1;
                    }
                }
                count += fields.size();
            });
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(ReadAndSplitMaximumBattle)->Unit(benchmark::kMillisecond);

// The removal of one unit (the one in the middle of the table) from the battle.
void RemoveOneUnit(benchmark::State& state)
{
    for (auto _ : state) {
        (void)_;
        state.PauseTiming();
        enter_battle();
        state.ResumeTiming();
        delete_unit(gNumUnits / 2);
        benchmark::DoNotOptimize(gNumUnits);
    }
    enter_battle();
}
BENCHMARK(RemoveOneUnit)->Unit(benchmark::kMillisecond);

// One pass of the linking of ids, the part of both the load and the removal.
void LinkTableIds(benchmark::State& state)
{
    enter_battle();
    for (auto _ : state) {
        (void)_;
        benchmark::DoNotOptimize(link_table_ids());
    }
}
BENCHMARK(LinkTableIds)->Unit(benchmark::kMillisecond);

template <class Search>
void search_case(benchmark::State& state, const SearchCase& c, Search search)
{
    enter_case(c);
    for (auto _ : state) {
        (void)_;
        benchmark::DoNotOptimize(search(c));
    }
    state.counters["settled"] = plain_dijkstra(c.unit, c.budget);
    state.counters["budget"] = c.budget;
}

int reachable_hexes(const SearchCase& c)
{
    return VOK_find_reachable_hexes(c.unit, 0, c.budget, 0, 0);
}

int plain_search(const SearchCase& c)
{
    return plain_dijkstra(c.unit, c.budget);
}

// The yardstick of the search itself: the heap and the grid, with each step's
// cost read from a table.
int precomputed_search(const SearchCase& c)
{
    return plain_dijkstra(c.unit, c.budget, [&](int x, int y, int, int, int d) {
        return c.steps[step_index(x, y, d)];
    });
}

void ReachableHexes(benchmark::State& state)
{
    search_case(state, real_case(), reachable_hexes);
}
BENCHMARK(ReachableHexes);

void PlainDijkstra(benchmark::State& state)
{
    search_case(state, real_case(), plain_search);
}
BENCHMARK(PlainDijkstra);

void PrecomputedDijkstra(benchmark::State& state)
{
    search_case(state, real_case(), precomputed_search);
}
BENCHMARK(PrecomputedDijkstra);

void ReachableHexesInTheOpen(benchmark::State& state)
{
    search_case(state, open_case(), reachable_hexes);
}
BENCHMARK(ReachableHexesInTheOpen)->Unit(benchmark::kMicrosecond);

void PlainDijkstraInTheOpen(benchmark::State& state)
{
    search_case(state, open_case(), plain_search);
}
BENCHMARK(PlainDijkstraInTheOpen)->Unit(benchmark::kMicrosecond);

void PrecomputedDijkstraInTheOpen(benchmark::State& state)
{
    search_case(state, open_case(), precomputed_search);
}
BENCHMARK(PrecomputedDijkstraInTheOpen)->Unit(benchmark::kMicrosecond);

// Line of sight from every unit to every enemy unit, as the unit's sight asks
// it; ns per pair and per hex of the lines tested are printed beside the time.
template <class Sight>
void line_of_sight_every_pair(benchmark::State& state, Sight sight)
{
    enter_battle();
    double pairs = 0;
    double hexes = 0;
    for (auto _ : state) {
        (void)_;
        int clear = 0;
        pairs = 0;
        hexes = 0;
        for (int a = 0; a < gNumUnits; ++a) {
            for (int b = 0; b < gNumUnits; ++b) {
                if (gUnitDataTable[a].side != gUnitDataTable[b].side) {
                    int tested = 0;
                    clear += sight(a, gUnitDataTable[b].hex, &tested);
                    pairs += 1;
                    hexes += tested;
                }
            }
        }
        benchmark::DoNotOptimize(clear);
    }
    using benchmark::Counter;
    state.counters["per_pair"] = Counter(pairs, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_hex"] = Counter(hexes, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["hexes_per_pair"] = hexes / std::max(pairs, 1.0);
}

// The line walked hex by hex, up to the first hex that blocks.
void LineOfSightEveryUnitToEveryEnemy(benchmark::State& state)
{
    line_of_sight_every_pair(state, [](int unit, int hex, int* tested) {
        const int clear = VOK_unit_line_of_sight_to_hex(unit, hex);
        *tested = VOK_line_of_sight_hexes_tested();
        return clear;
    });
}
BENCHMARK(LineOfSightEveryUnitToEveryEnemy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The same answers with every line built whole before its hexes are tested.
void LineOfSightBuildingWholeLines(benchmark::State& state)
{
    line_of_sight_every_pair(state, [](int unit, int hex, int* tested) {
        int a = gUnitDataTable[unit].hex;
        int b = hex;
        if (a > b) {
            std::swap(a, b);
        }
        VOK_build_hex_line(a, b, 0);
        *tested = gNumLosHexes;
        return VOK_heights_allow_sight(a / 100, a % 100, b / 100, b % 100);
    });
}
BENCHMARK(LineOfSightBuildingWholeLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The end of one side's part on the largest battle, as the end-of-turn message
// runs it on one machine: spotting, the quiet rests of every unit that did not
// move, the decay of the morale modifiers, the victory points of held hexes,
// the change of part, the next side's arrivals, routed units and per-turn
// reset, and the automatic save. Each run starts from the same state.
void EndOfPart(benchmark::State& state)
{
    static MachineStateImage start;
    if (start.blocks.empty()) {
        enter_battle();
        CurrentPhase = 928;
        currentpart = 0;
        CurrentPlayer = 0;
        gEndTurnResupplyAmount = 1041;
        start = capture_machine_state();
    }
    for (auto _ : state) {
        (void)_;
        state.PauseTiming();
        restore_machine_state(start);
        state.ResumeTiming();
        VOK_end_side_turn(-1);
        benchmark::DoNotOptimize(currentpart);
    }
    enter_battle();
}
BENCHMARK(EndOfPart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(argc, argv, "Time against its yardstick",
                                  {
                                      {"LoadMaximumBattle", "ReadAndSplitMaximumBattle"},
                                      {"ReachableHexes", "PlainDijkstra"},
                                      {"ReachableHexes", "PrecomputedDijkstra", 3},
                                      {"ReachableHexesInTheOpen", "PlainDijkstraInTheOpen"},
                                      {"ReachableHexesInTheOpen", "PrecomputedDijkstraInTheOpen", 3},
                                      {"LineOfSightEveryUnitToEveryEnemy/iterations:1/repeats:3",
                                       "LineOfSightBuildingWholeLines/iterations:1/repeats:3"},
                                  });
}
