// The map queries that every movement search and combat repeats: the terrain
// effect of a hex and of a step, and the refresh of every hex.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "data/hex_patterns.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"

namespace {

// A 100 x 100 map of mixed terrain with a sizeable transition table, and one unit type.
UnitData make_map()
{
    reset_rule_tables();
    for (int terrain = 0; terrain < MAX_TERRAIN_IDS; ++terrain) {
        for (int formation = 0; formation < NUM_FORMATIONS; ++formation) {
            // The middle index 1 equals the unit_class given to the unit type below.
            TerrFXEntry& e = gTerrFX[terrain][1][formation];
            e = TerrFXEntry{};
            e.value[TFX_ID] = terrain;
            // Costs run from 1 to 4 by terrain: terrain 6 costs 1 + 6 % 4 = 3.
            e.value[TFX_MOVE_COST] = 1 + terrain % 4;
            e.value[TFX_FLEE_COST] = 1;
            e.value[TFX_MAY_DIG_IN] = e.value[TFX_MAY_REST] = 1;
        }
    }
    gTransFX.clear();
    for (int bit = 0; bit < 20; ++bit) {
        // A row for each single feature bit from 0 to 19; the terrain stays within 1 to
        // MAX_TERRAIN_IDS - 1, so it is never 0.
        gTransFX.push_back({1 << bit, 1 + bit % (MAX_TERRAIN_IDS - 1), 0, 0});
    }
    // Adds 57 more sets (3, 10, 17 up to 395), many of them combining several bits.
    for (int set = 3; set < 400; set += 7) {
        gTransFX.push_back({set, set % MAX_TERRAIN_IDS, 0, 0});
    }
    // The sort must come first, since std::unique drops only equal rows that stand next to each
    // other.
    std::sort(gTransFX.begin(), gTransFX.end(),
              [](const TransFXEntry& a, const TransFXEntry& b) { return a.feature_set < b.feature_set; });
    gTransFX.erase(
        std::unique(gTransFX.begin(), gTransFX.end(),
                    [](const TransFXEntry& a, const TransFXEntry& b) { return a.feature_set == b.feature_set; }),
        gTransFX.end());
    gNumTransFX = static_cast<int>(gTransFX.size());
    for (int id = 1; id <= 300; ++id) {
        TileDesc t{};
        t.id = id;
        // Uses bits 0 to 12 only, so each tile's feature has a single-bit row above: id 14 gives 1
        // << 1 = 2.
        t.feature_value = 1 << (id % 13);
        t.overlay = id > 7 ? 1 : 0;
        gTileDesc.push_back(t);
    }
    gNumTiles = static_cast<int>(gTileDesc.size());
    UnitTypeData type{};
    type.id = 1;
    type.unit_class = 1;
    type.movement = 6;
    gUnitTypeTable = {type};
    gNumUnitTypes = 1;
    WeaponData weapon{};
    gWeaponTable = {weapon};
    gNumWeapons = 1;

    gMapDesc.xsize = gMapDesc.ysize = VOK_MAX_MAP_X;
    clear_world_map();
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            // Yields ids 8 to 297, which all exist and are marked as overlays above; hex (99, 99)
            // gets 8 + 792 % 290 = 220.
            gWorld[x][y].overlay_ids[0] = 8 + (x * 7 + y) % 290;
        }
    }
    // Comes after the tiles and overlays are filled in, so that the refresh works on the finished
    // map.
    update_all_hex_links();
    UnitData unit{};
    // A position in gUnitTypeTable, not the type's id, which is 1.
    unit.unittype_addr = 0;
    unit.weapon_addr = 0;
    unit.move_points = 6;
    unit.hex = NO_NOTHING;
    return unit;
}

void BM_TerrainEffectOfEveryHex(benchmark::State& state)
{
    const UnitData unit = make_map();
    for (auto _ : state) {
        (void)_;
        int sum = 0;
        for (const auto& column : gWorld) {
            for (const WorldHex& h : column) {
                sum += get_terrain_effect(unit, h).value[TFX_MOVE_COST];
            }
        }
        // Makes the sum count as used, so the compiler cannot drop the queries.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * VOK_MAX_MAP_X * VOK_MAX_MAP_Y);
}
BENCHMARK(BM_TerrainEffectOfEveryHex);

void BM_StepIntoEveryNeighbour(benchmark::State& state)
{
    const UnitData unit = make_map();
    for (auto _ : state) {
        (void)_;
        int sum = 0;
        // Stopping one short of the border on each side gives every hex six neighbours on the map.
        for (int x = 1; x < 98; ++x) {
            for (int y = 1; y < 98; ++y) {
                for (int d = 0; d < 6; ++d) {
                    // Hexes are numbered x * 100 + y, so 1205 is x 12, y 5.
                    const int n = get_neighbour_hex(x * 100 + y, d);
                    sum += get_move_terrain_effect(unit, n, x * 100 + y, 0).value[TFX_MOVE_COST];
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Must follow the loop bounds: 97 columns, 97 rows and 6 directions make 56454 steps per
    // iteration.
    state.SetItemsProcessed(state.iterations() * 97 * 97 * 6);
}
BENCHMARK(BM_StepIntoEveryNeighbour);

void BM_RefreshEveryHex(benchmark::State& state)
{
    // Only the global tables and map are needed here, so the returned unit is dropped.
    make_map();
    for (auto _ : state) {
        (void)_;
        update_all_hex_links();
        // Forces the refresh's writes to global memory to be treated as read, so they stay in the
        // timed loop.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefreshEveryHex);

}  // namespace

BENCHMARK_MAIN();
