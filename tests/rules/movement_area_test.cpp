// The reachable-hex search: costs, blocked hexes, fleeing and paths.
#include "rules/vok/movement_area.h"

#include <gtest/gtest.h>

#include "data/map_tables.h"
#include "data/terrain_effect.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"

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

}  // namespace
