// The reachable-hex search: costs, blocked hexes, fleeing and paths.
#include "rules/vok/movement_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <queue>
#include <string>
#include <vector>

#include "data/map_files.h"
#include "data/map_tables.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/terrain_effect.h"
#include "platform/machine_state.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"

using namespace map_tables;

namespace {

constexpr int kClear = 1;
constexpr int kWoods = 8;
constexpr int kInfantryClass = 1;

class MovementArea : public testing::Test {
protected:
    void SetUp() override
    {
        set_terrain(1, kInfantryClass, {{TFX_MOVE_COST, 1}, {TFX_FLEE_COST, 1}, {TFX_ATTACK_COST, 1}});
        set_terrain(2, kInfantryClass, {{TFX_MOVE_COST, 3}, {TFX_FLEE_COST, 2}, {TFX_ATTACK_COST, 2}});
        add_transition(kClear, 1);
        add_transition(kWoods, 2);
        // No zone of control, so that only the ground sets the costs.
        infantry_ = add_unit_type(1, {kInfantryClass, 6, 1, 1, 0});
        musket_ = add_weapon(1, 0);
        allocate_unit_table(20, false);
        blank_map(20, 20);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.features = kClear;
            }
        }
    }

    int add(int side, int x, int y)
    {
        add_unit(gNumUnits + 1, side, infantry_, musket_, x, y);
        update_all_hex_links();
        return gNumUnits - 1;
    }
    static int cost(int x, int y) { return gMoveCostGrid[x][y].cost; }

    int infantry_ = 0, musket_ = 0;
};

TEST_F(MovementArea, CostsGrowWithTheGroundWithinTheBudget)
{
    const int u = add(0, 6, 6);
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 6), 0);
    EXPECT_EQ(cost(6, 9), 3);
    EXPECT_EQ(cost(6, 12), 6);
    EXPECT_EQ(cost(6, 13), NO_NOTHING);  // seven steps: past the six points

    gWorld[6][8].features = kWoods;  // the straight way now pays 3 for that step
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 8), 4);
    EXPECT_EQ(cost(6, 9), 4);  // around the woods: one step more, cheaper than through them

    gUnitDataTable[u].move_points = 0;
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 6), 0);
    EXPECT_EQ(cost(6, 7), NO_NOTHING);
}

TEST_F(MovementArea, EnemiesAndFullHexesStopTheSearch)
{
    const int u = add(0, 6, 6);
    add(1, 6, 8);
    add(0, 7, 6);
    add(0, 7, 6);  // a full hex of the unit's own side
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 8), 2);                            // the enemy can be reached, to be attacked
    EXPECT_EQ(gMoveCostGrid[6][9].parent != 608, true);  // but nothing is reached through it
    EXPECT_EQ(cost(7, 6), NO_NOTHING);                   // full

    // Fleeing: never into an enemy, and the full allowance whatever is left.
    gUnitDataTable[u].move_points = 0;
    VOK_find_reachable_hexes(u, 0, -1, 0, 1);
    EXPECT_EQ(cost(6, 8), NO_NOTHING);
    EXPECT_EQ(cost(6, 4), 2);

    // During a combat the attacker's and the defender's hexes are closed.
    combat_in_progress = 1;
    gAttack.attacker_hex = 605;
    gAttack.defender_hex = 608;
    VOK_find_reachable_hexes(u, 0, -1, 0, 1);
    EXPECT_EQ(cost(6, 5), NO_NOTHING);
}

// The ground's costs are kept from search to search: every change of the
// tables behind them (terrain modifiers read, a machine's state swapped in,
// new rule tables) is seen by the next search.
TEST_F(MovementArea, KeptGroundCostsFollowTheTablesBehindThem)
{
    const int u = add(0, 6, 6);
    gWorld[6][8].terrain_modifier = 3;
    const auto modifiers = [](int movement) {
        std::string text;
        for (int i = 0; i < NUM_TERR_MODS; ++i) {
            text += "0\t" + std::to_string(i == 3 ? movement : 0) + "\t0\t0\t0\t\n";
        }
        return text;
    };
    TempFolder folder("ironvale_kept_ground");
    std::string error;
    ASSERT_TRUE(read_terrain_mods(folder.write("none.tmd", modifiers(0)).c_str(), &error)) << error;
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 8), 2);
    const MachineStateImage before = capture_machine_state();

    ASSERT_TRUE(read_terrain_mods(folder.write("dearer.tmd", modifiers(2)).c_str(), &error)) << error;
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 8), 4);

    restore_machine_state(before);
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 8), 2);

    // The clear ground dearer in new rule tables.
    reset_rule_tables();
    set_terrain(1, kInfantryClass, {{TFX_MOVE_COST, 2}, {TFX_FLEE_COST, 1}, {TFX_ATTACK_COST, 1}});
    add_transition(kClear, 1);
    infantry_ = add_unit_type(1, {kInfantryClass, 6, 1, 1, 0});
    musket_ = add_weapon(1, 0);
    note_terrain_tables_changed();
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 8), 4);
}

TEST_F(MovementArea, EachSearchStartsFromAClearMap)
{
    const int u = add(0, 6, 6);
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(gWorld[6][9].map_mark, 1);
    gUnitDataTable[u].hex = 1515;
    update_all_hex_links();
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(cost(6, 9), NO_NOTHING);
    EXPECT_EQ(gWorld[6][9].map_mark, 0);
    EXPECT_EQ(cost(15, 17), 2);

    mark_map_edge_hexes();  // marks of the editor's are cleared too
    ASSERT_EQ(gWorld[0][5].map_mark, 1);
    VOK_find_reachable_hexes(u, 0, -1, 0, 0);
    EXPECT_EQ(gWorld[0][5].map_mark, 0);
}

TEST_F(MovementArea, PathsAreReadBackThroughTheParents)
{
    const int u = add(0, 6, 6);
    int path[MAX_MOVE_PATH];
    int count = 0;
    EXPECT_EQ(VOK_plan_move_path(u, 606, 609, &count, path, 0, 0), 4);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(path[0], 606);
    EXPECT_EQ(path[1], 607);
    EXPECT_EQ(path[3], 609);
    EXPECT_EQ(VOK_get_move_path(u, 606, 619, &count, path), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VOK_get_move_path(u, 606, NO_NOTHING, &count, path), 0);

    // Equal costs: the parent settled first wins, on every machine alike.
    VOK_plan_move_path(u, 606, 808, &count, path, 0, 0);
    const int first_try[3] = {path[0], path[1], path[2]};
    VOK_plan_move_path(u, 606, 808, &count, path, 0, 0);
    EXPECT_EQ(path[1], first_try[1]);
    EXPECT_EQ(count, 4);
}

// A search toward one hex on ground where most steps cost a point, so that
// many paths tie and many hexes of a cheapest path are no nearer by cost than
// by distance: for every goal of the map and every budget, the path is the one
// the whole search gives (its tie settled the same way), and a goal the whole
// search does not reach within the budget stays out of reach.
TEST_F(MovementArea, SearchTowardAHexOnEvenGroundGivesTheWholeSearchsPath)
{
    for (const auto& [x, y] : {std::pair{9, 9}, std::pair{10, 9}, std::pair{4, 12}, std::pair{13, 3}}) {
        gWorld[x][y].features = kWoods;
    }
    const int u = add(0, 6, 6);
    add(1, 9, 4);  // a visible enemy: reached, not passed through
    gUnitDataTable[gNumUnits - 1].spotted = 1;
    add(0, 8, 8);
    add(0, 8, 8);  // a full hex of its own side
    int reached = 0;
    int missed = 0;
    for (const int budget : {-1, 3, 9, 40}) {
        for (const int avoid_own : {0, 1}) {
            gAvoidOwnHexes = avoid_own;
            VOK_find_reachable_hexes(u, 0, budget, 0, 0);
            std::vector<MoveCostCell> whole(&gMoveCostGrid[0][0], &gMoveCostGrid[0][0] + MAX_MOVE_PATH);
            const auto at = [&whole](int hex) {
                return whole[(static_cast<std::size_t>(hex / 100) * VOK_MAX_MAP_Y) + static_cast<std::size_t>(hex % 100)];
            };
            for (int gx = 0; gx < 20; ++gx) {
                for (int gy = 0; gy < 20; ++gy) {
                    const int goal = make_hex_num(gx, gy);
                    std::vector<int> want;
                    for (int hex = goal; at(hex).cost != NO_NOTHING; hex = at(hex).parent) {
                        want.insert(want.begin(), hex);
                        if (hex == 606) {
                            break;
                        }
                    }
                    VOK_search_toward_hex(u, budget, goal);
                    int count = 0;
                    int path[MAX_MOVE_PATH];
                    VOK_get_move_path(u, 606, goal, &count, path);
                    ASSERT_EQ(std::vector<int>(path, path + count), want)
                        << "goal " << goal << ", budget " << budget << ", avoiding own hexes " << avoid_own;
                    (want.empty() ? missed : reached) += 1;
                }
            }
        }
    }
    gAvoidOwnHexes = 0;
    EXPECT_GT(reached, 400);
    EXPECT_GT(missed, 400);
}

// The search as it was first written, working every step's cost out from the
// tables alone: the reference of the search that keeps each hex's facts.
std::vector<MoveCostCell> reference_search(int unit, int budget, int free, int fleeing)
{
    std::vector<MoveCostCell> grid(static_cast<std::size_t>(VOK_MAX_MAP_X) * VOK_MAX_MAP_Y,
                                   MoveCostCell{NO_NOTHING, NO_NOTHING});
    const auto cell = [&](int x, int y) -> MoveCostCell& {
        return grid[static_cast<std::size_t>(x) * VOK_MAX_MAP_Y + static_cast<std::size_t>(y)];
    };
    UnitData& u = gUnitDataTable[unit];
    if (budget == -1) {
        budget = (free || fleeing) ? unit_type(unit).movement : u.move_points;
    }
    struct Entry {
        int cost;
        unsigned order;
        int hex;
        int parent;
    };
    const auto later = [](const Entry& a, const Entry& b) {
        return a.cost != b.cost ? a.cost > b.cost : a.order > b.order;
    };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
    std::vector<std::pair<int, unsigned>> waiting(grid.size(), {NO_NOTHING, 0});  // cost, order
    unsigned order = 0;
    const auto put = [&](int hex, int cost, int parent) {
        waiting[static_cast<std::size_t>(hex / 100) * VOK_MAX_MAP_Y + static_cast<std::size_t>(hex % 100)] = {cost,
                                                                                                              order};
        open.push({cost, order++, hex, parent});
    };
    put(u.hex, 0, u.hex);
    const int points = u.move_points;
    while (!open.empty()) {
        const Entry e = open.top();
        open.pop();
        const int x = e.hex / 100;
        const int y = e.hex % 100;
        auto& w = waiting[static_cast<std::size_t>(x) * VOK_MAX_MAP_Y + static_cast<std::size_t>(y)];
        if (w.first != e.cost || w.second != e.order) {
            continue;
        }
        w.first = NO_NOTHING;
        cell(x, y) = {e.cost, e.parent};
        if (VOK_visible_enemy_in_hex(u.side, x, y)) {
            continue;
        }
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            const int next = get_neighbour_xy(x, y, &nx, &ny, d);
            if (next < 0 || cell(nx, ny).cost != NO_NOTHING) {
                continue;
            }
            u.move_points = points - e.cost;
            const int step = VOK_step_cost(x, y, nx, ny, unit, free, fleeing);
            u.move_points = points;
            if (step == NO_NOTHING || e.cost + step > budget) {
                continue;
            }
            const int waiting_cost =
                waiting[static_cast<std::size_t>(nx) * VOK_MAX_MAP_Y + static_cast<std::size_t>(ny)].first;
            if (waiting_cost == NO_NOTHING || waiting_cost > e.cost + step) {
                put(next, e.cost + step, e.hex);
            }
        }
    }
    return grid;
}

// The demo battle loaded from the source tree's game data; the game path is
// put back after.
struct DemoBattle {
    DemoBattle()
    {
        (void)std::snprintf(saved_path, sizeof saved_path, "%s", gGamePath);
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", IRONVALE_SOURCE_DIR "/gamedata");
        loaded = load_rule_tables(&error) && load_scenario_files("ashford.nsc", &error);
    }
    ~DemoBattle() { (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_path); }
    DemoBattle(const DemoBattle&) = delete;
    DemoBattle& operator=(const DemoBattle&) = delete;

    char saved_path[sizeof gGamePath] = "";
    std::string error;
    bool loaded = false;
};

// Both armies crowded into a corner of the map, so that zones of control and
// enemies meet every search.
void crowd_into_a_corner(std::uint32_t* seed)
{
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        int hex = 0;
        do {
            *seed = *seed * 1664525u + 1013904223u;
            hex = make_hex_num(static_cast<int>(*seed >> 24) % 9, static_cast<int>(*seed >> 16 & 0xFF) % 8);
        } while (std::count_if(gUnitDataTable, gUnitDataTable + i, [&](const UnitData& o) { return o.hex == hex; }) >=
                 MAX_UNITS_PER_HEX);
        u.hex = hex;
        u.arrival_turn = 0;
        u.formation = i % 2;  // in line, those that can, exert a zone of control
        split_hex_num(hex, &u.arrx, &u.arry);
    }
    update_all_hex_links();
}

// The unit's search in four modes (its own points, a free move, fleeing and a
// budget of 60) against the reference: the same costs and the same parents.
void expect_reference_search(int unit, int* reached)
{
    const int modes[][3] = {{-1, 0, 0}, {FREE_MOVE_BUDGET, 1, 0}, {-1, 0, 1}, {60, 0, 0}};
    for (const auto& [budget, free, fleeing] : modes) {
        const std::vector<MoveCostCell> expected = reference_search(unit, budget, free, fleeing);
        VOK_find_reachable_hexes(unit, 0, budget, free, fleeing);
        for (int x = 0; x < gMapDesc.xsize; ++x) {
            for (int y = 0; y < gMapDesc.ysize; ++y) {
                const MoveCostCell& want =
                    expected[static_cast<std::size_t>(x) * VOK_MAX_MAP_Y + static_cast<std::size_t>(y)];
                *reached += want.cost != NO_NOTHING ? 1 : 0;
                ASSERT_EQ(gMoveCostGrid[x][y].cost, want.cost) << "unit " << unit << ", hex " << x << ", " << y;
                ASSERT_EQ(gMoveCostGrid[x][y].parent, want.parent) << "unit " << unit << ", hex " << x << ", " << y;
            }
        }
    }
}

// Every unit of the demo battle, spotted or not, fast or fleeing, with and
// without the computer player's own-hex rule: the same costs and the same
// parents (so the same ties settled first) as the reference.
TEST(MovementAreaOnTheDemoBattle, KeptHexFactsGiveTheSearchOfTheTablesAlone)
{
    const DemoBattle demo;
    ASSERT_TRUE(demo.loaded) << demo.error;
    int searches = 0;
    int reached = 0;
    std::uint32_t seed = 5;
    for (int variant = 0; variant < 6; ++variant) {
        gAvoidOwnHexes = variant % 2;
        if (variant >= 4) {
            crowd_into_a_corner(&seed);
        }
        for (int i = 0; i < gNumUnits; ++i) {
            UnitData& u = gUnitDataTable[i];
            u.spotted = variant % 4 < 2 ? 1 : i % 3 != 0;
            u.move_points = variant % 4 < 2 ? unit_type(i).movement : unit_type(i).movement / 2;
            u.state = variant % 4 == 3 && i % 4 == 0 ? UNIT_ROUTED : u.state;
        }
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].hex < 0 || gUnitDataTable[i].arrival_turn != 0) {
                continue;
            }
            searches += 4;
            ASSERT_NO_FATAL_FAILURE(expect_reference_search(i, &reached));
        }
    }
    gAvoidOwnHexes = 0;
    EXPECT_GT(searches, 100);
    EXPECT_GT(reached, searches * 20);  // the searches go somewhere
}

// A search toward one hex, over the demo battle's units spread out and
// crowded, with and without the computer player's own-hex rule: the goal's
// path is the whole search's, every hex it settled has the whole search's cost
// and parent, and a goal the whole search does not reach (inside a block of
// enemies, or beyond the budget) it does not reach either.
TEST(MovementAreaOnTheDemoBattle, SearchTowardAHexGivesTheWholeSearchsPathToIt)
{
    const DemoBattle demo;
    ASSERT_TRUE(demo.loaded) << demo.error;
    std::uint32_t seed = 11;
    int reached = 0;
    int missed = 0;
    for (int variant = 0; variant < 4; ++variant) {
        gAvoidOwnHexes = variant % 2;
        if (variant == 2) {
            crowd_into_a_corner(&seed);
        }
        for (int i = 0; i < gNumUnits; ++i) {
            UnitData& u = gUnitDataTable[i];
            u.spotted = 1;
            u.move_points = unit_type(i).movement;
        }
        for (int i = 0; i < gNumUnits; ++i) {
            const UnitData& u = gUnitDataTable[i];
            if (u.hex < 0 || u.arrival_turn != 0) {
                continue;
            }
            // Every enemy's hex, the unit's own, and a scatter of others.
            std::vector<int> goals{u.hex};
            for (int e = 0; e < gNumUnits; ++e) {
                if (gUnitDataTable[e].side != u.side && gUnitDataTable[e].hex >= 0) {
                    goals.push_back(gUnitDataTable[e].hex);
                }
            }
            for (int x = 0; x < gMapDesc.xsize; x += 3) {
                for (int y = (x + i) % 5; y < gMapDesc.ysize; y += 5) {
                    goals.push_back(make_hex_num(x, y));
                }
            }
            for (const int budget : {-1, 60}) {
                VOK_find_reachable_hexes(i, 0, budget, 0, 0);
                const std::vector<MoveCostCell> whole(&gMoveCostGrid[0][0], &gMoveCostGrid[0][0] + MAX_MOVE_PATH);
                for (const int goal : goals) {
                    std::vector<int> want;
                    for (int hex = goal;
                         whole[static_cast<std::size_t>(hex / 100) * VOK_MAX_MAP_Y + static_cast<std::size_t>(hex % 100)].cost != NO_NOTHING;) {
                        want.insert(want.begin(), hex);
                        if (hex == u.hex) {
                            break;
                        }
                        hex = whole[static_cast<std::size_t>(hex / 100) * VOK_MAX_MAP_Y + static_cast<std::size_t>(hex % 100)].parent;
                    }
                    VOK_search_toward_hex(i, budget, goal);
                    int count = 0;
                    static int path[MAX_MOVE_PATH];
                    VOK_get_move_path(i, u.hex, goal, &count, path);
                    ASSERT_EQ(std::vector<int>(path, path + count), want) << "unit " << i << ", goal " << goal;
                    (want.empty() ? missed : reached) += 1;
                    for (int x = 0; x < gMapDesc.xsize; ++x) {
                        for (int y = 0; y < gMapDesc.ysize; ++y) {
                            const MoveCostCell& w = whole[static_cast<std::size_t>(x) * VOK_MAX_MAP_Y + static_cast<std::size_t>(y)];
                            if (gMoveCostGrid[x][y].cost != NO_NOTHING) {
                                ASSERT_EQ(gMoveCostGrid[x][y].cost, w.cost)
                                    << "unit " << i << ", hex " << x << ", " << y;
                                ASSERT_EQ(gMoveCostGrid[x][y].parent, w.parent)
                                    << "unit " << i << ", hex " << x << ", " << y;
                            }
                        }
                    }
                }
            }
        }
    }
    gAvoidOwnHexes = 0;
    EXPECT_GT(reached, 1000);
    EXPECT_GT(missed, 1000);
}

// The ground of the demo map dealt out again from a few features, modifiers,
// base patterns and side codes each, so that many hexes agree in some of what
// the search's table of step costs is keyed by and differ in the rest: every
// unit's search still matches the reference.
TEST(MovementAreaOnTheDemoBattle, HexesAlikeInPartOfTheirGroundKeepTheirOwnStepCosts)
{
    const DemoBattle demo;
    ASSERT_TRUE(demo.loaded) << demo.error;
    std::vector<int> features;
    std::vector<int> patterns;
    std::vector<int> codes;
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            const WorldHex& h = gWorld[x][y];
            for (auto& [kept, value] : {std::pair{&features, h.features}, std::pair{&patterns, h.base_pattern},
                                        std::pair{&codes, h.side_codes[0]}, std::pair{&codes, h.side_codes[2]}}) {
                if (kept->size() < 4 && std::find(kept->begin(), kept->end(), value) == kept->end()) {
                    kept->push_back(value);
                }
            }
        }
    }
    // Codes with corners raised on some sides, so that sides are crossed or not.
    for (const int code : {1100000, 11000, 1010101, 111}) {
        codes.push_back(code);
        patterns.push_back(code);
    }
    std::uint32_t seed = 17;
    const auto pick = [&seed](const std::vector<int>& from) {
        seed = seed * 1664525u + 1013904223u;
        return from[(seed >> 16) % from.size()];
    };
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            WorldHex& h = gWorld[x][y];
            h.features = pick(features);
            h.terrain_modifier = pick({NO_NOTHING, NO_NOTHING, 0, 1});
            h.base_pattern = pick(patterns);
            h.side_codes[0] = pick(codes);
            h.side_codes[2] = pick(codes);
            h.elevation = pick({0, 1, 2});
        }
    }
    int reached = 0;
    int searches = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        if (u.hex < 0 || u.arrival_turn != 0) {
            continue;
        }
        u.spotted = 1;
        u.move_points = unit_type(i).movement;
        ++searches;
        ASSERT_NO_FATAL_FAILURE(expect_reference_search(i, &reached));
    }
    EXPECT_GT(searches, 10);
    EXPECT_GT(reached, searches * 4 * 10);  // the searches go somewhere
}

}  // namespace
