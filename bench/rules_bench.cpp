// The rules on the battle of the largest size: its load beside a plain read and
// split of its files, the removal of a unit, the reachable-hex search beside a
// plain binary-heap Dijkstra over the same step costs, line of sight from every
// unit to every enemy unit in one pass, and the end of a side's part.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_report.h"
#include "data/battle_state.h"
#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/terrain_effect.h"
#include "data/text_file.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/game_state.h"
#include "platform/machine_state.h"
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
    std::snprintf(gGamePath, BASE_PATH_LEN, "%s", IRONVALE_MAX_BATTLE);
    std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    std::string error;
    if (!load_rule_tables(&error) || !load_scenario_files("maxsize.nsc", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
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

// A plain Dijkstra over the same step costs, with a binary heap.
int plain_dijkstra(int unit)
{
    static int cost[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
    for (auto& column : cost) {
        for (int& c : column) {
            c = NO_NOTHING;
        }
    }
    const UnitData& u = gUnitDataTable[unit];
    const int budget = u.move_points;
    using Entry = std::pair<int, int>;  // cost, hex
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({0, u.hex});
    cost[u.hex / 100][u.hex % 100] = 0;
    int settled = 0;
    while (!open.empty()) {
        const auto [c, hex] = open.top();
        open.pop();
        const int x = hex / 100;
        const int y = hex % 100;
        if (c != cost[x][y]) {
            continue;
        }
        ++settled;
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            if (get_neighbour_xy(x, y, &nx, &ny, d) < 0) {
                continue;
            }
            const int step = VOK_step_cost(x, y, nx, ny, unit, 0, 0);
            if (step == NO_NOTHING || c + step > budget || c + step >= cost[nx][ny]) {
                continue;
            }
            cost[nx][ny] = c + step;
            open.push({c + step, make_hex_num(nx, ny)});
        }
    }
    return settled;
}

// The load of the whole battle from its files (the rule tables stay loaded).
void LoadMaximumBattle(benchmark::State& state)
{
    make_battle();
    std::string error;
    for (auto _ : state) {
        if (!load_scenario_files("maxsize.nsc", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(LoadMaximumBattle)->Unit(benchmark::kMillisecond);

// The yardstick of the load: each of its files read whole and cut into lines
// and tab-separated fields, as views of the buffer.
void ReadAndSplitMaximumBattle(benchmark::State& state)
{
    make_battle();
    const char* members[] = {"maxsize.nsc", "maxsize.scf", "maxsize.mlb", "maxsize.tmd", "maxsize.mhx",
                             "maxsize.mpf", "maxsize.ldr", "maxsize.udt", "maxsize.org"};
    std::string content;
    std::vector<std::string_view> fields;
    std::string error;
    for (auto _ : state) {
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
    make_battle();
    const MachineStateImage start = capture_machine_state();
    for (auto _ : state) {
        state.PauseTiming();
        restore_machine_state(start);
        state.ResumeTiming();
        delete_unit(gNumUnits / 2);
        benchmark::DoNotOptimize(gNumUnits);
    }
    restore_machine_state(start);
}
BENCHMARK(RemoveOneUnit)->Unit(benchmark::kMillisecond);

// One pass of the linking of ids, the part of both the load and the removal.
void LinkTableIds(benchmark::State& state)
{
    make_battle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(link_table_ids());
    }
}
BENCHMARK(LinkTableIds)->Unit(benchmark::kMillisecond);

void ReachableHexes(benchmark::State& state)
{
    const int unit = make_battle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(VOK_find_reachable_hexes(unit, 0, -1, 0, 0));
    }
}
BENCHMARK(ReachableHexes);

void PlainDijkstra(benchmark::State& state)
{
    const int unit = make_battle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain_dijkstra(unit));
    }
}
BENCHMARK(PlainDijkstra);

void LineOfSightEveryUnitToEveryEnemy(benchmark::State& state)
{
    make_battle();
    for (auto _ : state) {
        int clear = 0;
        for (int a = 0; a < gNumUnits; ++a) {
            for (int b = 0; b < gNumUnits; ++b) {
                if (gUnitDataTable[a].side != gUnitDataTable[b].side) {
                    clear += VOK_unit_line_of_sight_to_hex(a, gUnitDataTable[b].hex);
                }
            }
        }
        benchmark::DoNotOptimize(clear);
    }
}
BENCHMARK(LineOfSightEveryUnitToEveryEnemy)->Unit(benchmark::kMillisecond)->Iterations(1);

// The end of one side's part on the largest battle, as the end-of-turn message
// runs it on one machine: spotting, the quiet rests of every unit that did not
// move, the decay of the morale modifiers, the victory points of held hexes,
// the change of part, the next side's arrivals, routed units and per-turn
// reset, and the automatic save. Each run starts from the same state.
void EndOfPart(benchmark::State& state)
{
    make_battle();
    CurrentPhase = 928;
    currentpart = 0;
    CurrentPlayer = 0;
    gEndTurnResupplyAmount = 1041;
    const MachineStateImage start = capture_machine_state();
    for (auto _ : state) {
        state.PauseTiming();
        restore_machine_state(start);
        state.ResumeTiming();
        VOK_end_side_turn(-1);
        benchmark::DoNotOptimize(currentpart);
    }
}
BENCHMARK(EndOfPart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(argc, argv, "Time against its yardstick",
                                  {
                                      {"LoadMaximumBattle", "ReadAndSplitMaximumBattle"},
                                      {"ReachableHexes", "PlainDijkstra"},
                                  });
}
