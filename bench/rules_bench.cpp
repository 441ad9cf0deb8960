// The searches of the rules on a battle of the largest size: the reachable-hex
// search of the unit with the largest movement allowance beside a plain
// binary-heap Dijkstra over the same step costs, and line of sight from every
// unit to every enemy unit in one pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <queue>
#include <string>
#include <vector>

#include "data/map.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"

namespace {

constexpr int kClear = 1;
constexpr int kWoods = 8;

// A 100 x 100 map of clear ground with woods and heights in a fixed pattern,
// on the demo rule tables, with as many units as the table holds: two to a hex
// in the west for one side and in the east for the other, and between them,
// alone in the open, the unit with the largest movement allowance.
int make_battle()
{
    static int fastest = -1;
    if (fastest >= 0) {
        return fastest;
    }
    std::snprintf(gGamePath, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    std::string error;
    if (!load_rule_tables(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    gMapDesc.xsize = gMapDesc.ysize = VOK_MAX_MAP_X;
    clear_world_map();
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            WorldHex& h = gWorld[x][y];
            h.features = (x * 7 + y * 3) % 11 == 0 ? kWoods : kClear;
            h.elevation = (x / 10 + y / 15) % 4;
        }
    }
    allocate_unit_table(VOK_MAX_UNITS - 1, false);
    int best_allowance = -1;
    for (int i = 0; i < VOK_MAX_UNITS - 1; ++i) {
        UnitData& u = gUnitDataTable[gNumUnits++];
        const int side = i % 2;
        const int slot = i / 4;
        const int x = side == 0 ? slot % 30 : 99 - slot % 30 - 1;
        const int y = 1 + (slot / 30) % 98;
        u.id = i + 1;
        u.side = side;
        u.unittype_addr = i % gNumUnitTypes;
        u.weapon_addr = i % gNumWeapons;
        u.org_id = u.org_addr = u.attached_id = u.attached_addr = u.leader_id = NO_NOTHING;
        u.hex = make_hex_num(x, y);
        u.arrx = x;
        u.arry = y;
        u.move_points = gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].movement;
        u.spotted = 1;
        if (u.move_points > best_allowance) {
            best_allowance = u.move_points;
            fastest = i;
        }
    }
    UnitData& scout = gUnitDataTable[fastest];
    scout.hex = make_hex_num(50, 50);
    scout.arrx = scout.arry = 50;
    update_all_hex_links();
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

}  // namespace

BENCHMARK_MAIN();
