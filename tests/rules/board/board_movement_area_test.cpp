// The board unit's movement area against a cheapest-cost search, its marks,
// order of ties and field of fire; the path and the room it fills; the entry
// test as one matrix.
#include <gtest/gtest.h>

#include <queue>
#include <random>

#include "data/game_state.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_sight.h"
#include "tests/data/board/board_fixture.h"
#include "tests/rules/board/open_board.h"

namespace {

// These tests check which cells a unit can reach, the path it takes and whether it may stand in a
// cell. The area calculation writes its result twice, as marks on the map, where 0 is open to the
// unit and 2 is not, and as a global list of entries in cost order with a working grid. The path
// query runs on that same global area and leaves it out of attack mode afterwards. Random terrain
// is compared with an independent search, while small boards with known cells pin ties, enemies,
// refusals and limits. The area is overwritten by each calculation, so its entries must be read
// before the next one.
int marked(const BoardBattle& b, int hex)
{
    // A hex number is column x 100 + row, so 506 is column 5, row 6.
    return b.world_map[hex / 100][hex % 100].mark;
}

// The cheapest cost of entering each cell from the unit's hex, every cell
// costing its terrain's cost, cells dearer than the points (or impassable)
// closed: a plain binary-heap search.
std::vector<int> cheapest_costs(const BoardBattle& b, int x0, int y0, int points)
{
    const int w = b.settings.x_hex, h = b.settings.y_hex;
    // The value -1 means not settled yet. Cells are numbered column x height + row, which is a
    // different scheme from the hex numbers.
    std::vector<int> best(static_cast<std::size_t>(w * h), -1);
    using Item = std::pair<int, int>;
    // std::greater turns the queue into a smallest-first heap, so a cell's first removal carries
    // its lowest cost.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    open.push({0, x0 * h + y0});
    while (!open.empty()) {
        auto [cost, at] = open.top();
        open.pop();
        // A cell may be queued several times by different neighbours; later, dearer copies are
        // dropped here.
        if (best[at] >= 0) {
            continue;
        }
        best[at] = cost;
        // The cell keeps its recorded cost above the points but is not expanded. A caller must
        // therefore compare the cost with the points and not merely test for -1.
        if (cost > points) {
            continue;
        }
        for (int dir = 1; dir <= 6; ++dir) {
            int nx = 0, ny = 0;
            // The neighbour routine does not know this board's size, so the right and lower edges
            // are checked separately.
            if (!board_neighbour(at / h, at % h, dir, &nx, &ny) || nx >= w || ny >= h) {
                continue;
            }
            const std::int8_t step = b.terrain_type_table[b.world_map[nx][ny].terrain_type].values[TV_MOVE_COST][0];
            // A cost of zero or less closes a cell, and so does a single step dearer than the full
            // points. The second rule is separate from the running total.
            if (step > 0 && step <= points && best[nx * h + ny] < 0) {
                open.push({cost + step, nx * h + ny});
            }
        }
    }
    return best;
}

TEST(BoardMovementArea, TheAreaIsTheCheapestCostWithinThePoints)
{
    // A fixed seed gives the same six maps on each run, so a reported round and cell can be
    // reproduced.
    std::mt19937 rng(56);
    for (int round = 0; round < 6; ++round) {
        auto b = open_board(30, 30);
        for (int x = 0; x < 30; ++x) {
            for (int y = 0; y < 30; ++y) {
                b->world_map[x][y].terrain_type = static_cast<std::int8_t>(rng() % 4);
            }
        }
        // The points run from 4 to 14, from a small patch to an area that reaches the edges of the
        // board.
        const int points = 4 + round * 2;
        const int unit = add_unit(*b, 0, 0, 10 + round, 12, points);
        // The random terrain may have made the unit's own cell impassable, so it is opened before
        // the area is calculated.
        b->world_map[10 + round][12].terrain_type = 0;
        calculate_movement_area(*b, unit, 0);
        const auto best = cheapest_costs(*b, 10 + round, 12, points);
        for (int x = 0; x < 30; ++x) {
            for (int y = 0; y < 30; ++y) {
                // The factor 30 is the board height and must match the cell numbering used inside
                // the search.
                const int want = best[x * 30 + y];
                EXPECT_EQ(marked(*b, x * 100 + y), want >= 0 && want <= points ? 0 : 2)
                    << "round " << round << " cell " << x << "," << y;
            }
        }
        for (int i = 0; i < gBoardMoveArea.num_used_in_move_area; ++i) {
            const MoveAreaEntry& e = gBoardMoveArea.entries[i];
            // The list may also hold cells dearer than the points. These are left out because only
            // costs within the points are promised to be the cheapest.
            if (e.cost <= points) {
                EXPECT_EQ(e.cost, best[(e.hexnum / 100) * 30 + e.hexnum % 100]) << "hex " << e.hexnum;
            }
            if (i > 0) {
                EXPECT_LE(gBoardMoveArea.entries[i - 1].cost, e.cost) << "the list stays in cost order";
            }
        }
    }
}

TEST(BoardMovementArea, NoPointsReachOnlyTheOwnHexAndADearCellIsClosed)
{
    auto b = open_board(12, 12);
    // With no points the own hex is still part of the area; it costs nothing to stay.
    const int still = add_unit(*b, 0, 0, 5, 5, 0);
    calculate_movement_area(*b, still, 0);
    for (int x = 0; x < 12; ++x) {
        for (int y = 0; y < 12; ++y) {
            EXPECT_EQ(marked(*b, x * 100 + y), x == 5 && y == 5 ? 0 : 2);
        }
    }
    // Two points: a cell of cost 3 next to the unit stays closed, and so does
    // every cell behind it reached only through it.
    auto c = open_board(12, 12);
    const int unit = add_unit(*c, 0, 0, 5, 5, 2);
    // The cell due south now costs 3, more than the full two points. The way to 606 leads through
    // 605 for 2, but 507 needs a third step and stays closed.
    c->world_map[5][6].terrain_type = 3;
    calculate_movement_area(*c, unit, 0);
    EXPECT_EQ(marked(*c, 506), 2);
    EXPECT_EQ(marked(*c, 606), 0) << "two steps beside it";
    EXPECT_EQ(marked(*c, 507), 2) << "three steps round it";
    EXPECT_EQ(marked(*c, 504), 0);
    EXPECT_EQ(marked(*c, 503), 0);
    EXPECT_EQ(marked(*c, 502), 2);
}

TEST(BoardMovementArea, EqualCostsKeepTheOrderTheyWereReached)
{
    auto b = open_board(12, 12);
    // Neighbouring columns are shifted by half a hex, so the side neighbours have other rows in
    // odd and even columns and both kinds are needed.
    for (const int column : {5, 6}) {
        auto c = open_board(12, 12);
        const int unit = add_unit(*c, 0, 0, column, 5, 3);
        calculate_movement_area(*c, unit, 0);
        // North, north-east, south-east, south, south-west, north-west.
        const bool odd = column & 1;
        // From row 5 the side neighbours lie in rows 4 and 5 for an odd column, and in rows 5 and
        // 6 for an even one.
        const int up = odd ? 4 : 5, down = odd ? 5 : 6;
        const int want[6] = {column * 100 + 4,       (column + 1) * 100 + up, (column + 1) * 100 + down,
                             column * 100 + 6,       (column - 1) * 100 + down, (column - 1) * 100 + up};
        // Entry 0 is the unit's own hex and the six neighbours follow, so at least seven entries
        // must exist before they are indexed.
        ASSERT_GT(gBoardMoveArea.num_used_in_move_area, 6);
        // A parent of -1 marks the root of the area, where following parents back from any cell
        // must stop.
        EXPECT_EQ(gBoardMoveArea.entries[0].parent, -1);
        for (int i = 0; i < 6; ++i) {
            // All six cost 1, so cost cannot sort them; their order shows that ties keep the order
            // of discovery. A change here would alter which of several equal paths is chosen.
            EXPECT_EQ(gBoardMoveArea.entries[i + 1].hexnum, want[i]) << "column " << column << " entry " << i + 1;
            EXPECT_EQ(gBoardMoveArea.entries[i + 1].id, i + 1);
            EXPECT_EQ(gBoardMoveArea.entries[i + 1].cost, 1);
        }
    }
}

TEST(BoardMovementArea, AnAdjacentEnemyIsMarkedOnlyWhenSeen)
{
    auto b = open_board(12, 12);
    CurrentPlayer = 0;
    const int unit = add_unit(*b, 0, 0, 5, 5, 4);
    const int seen = add_unit(*b, 1, 0, 5, 6);
    const int unseen = add_unit(*b, 1, 0, 5, 4);
    // One enemy is seen and the other is not, on opposite sides of the unit, so the flag is what
    // separates the two results.
    b->s_unit_data[seen].seen = SEEN_BY_ENEMY;
    b->s_unit_data[unseen].seen = 0;
    calculate_movement_area(*b, unit, 0);
    EXPECT_EQ(marked(*b, 506), 0);
    EXPECT_EQ(marked(*b, 504), 2);
    // The unseen enemy still blocks the cell in the grid. Only the map mark treats it like
    // ordinary closed ground.
    EXPECT_EQ(gBoardMoveArea.grid[5][4], GRID_ENEMY);
    // The way round takes three steps, 604, 603 and 503, within the four points.
    EXPECT_EQ(marked(*b, 503), 0) << "the area goes round the enemy";
}

TEST(BoardMovementArea, AnUnlimberedBatteryShowsItsFieldOfFire)
{
    auto b = open_board(12, 12);
    const int gun = add_unit(*b, 0, 2, 5, 5, 4);
    // In this formation the marks show what the battery can fire at instead of where it can move,
    // although it has four points left.
    b->s_unit_data[gun].formation = 1;
    add_unit(*b, 0, 0, 5, 7);
    const int seen = add_unit(*b, 1, 0, 6, 6);
    const int unseen = add_unit(*b, 1, 0, 4, 4);
    add_unit(*b, 1, 0, 5, 9);  // beyond the range of 2
    b->s_unit_data[seen].seen = SEEN_BY_ENEMY;
    b->s_unit_data[unseen].seen = 0;
    calculate_movement_area(*b, gun, 0);
    EXPECT_EQ(marked(*b, 505), 0) << "its own cell";
    EXPECT_EQ(marked(*b, 507), 0) << "an own unit in range";
    EXPECT_EQ(marked(*b, 606), 0) << "a seen enemy";
    EXPECT_EQ(marked(*b, 404), 2) << "an unseen enemy";
    // The cell is next to the battery and cheap to enter, so a mark of 2 shows that movement plays
    // no part here.
    EXPECT_EQ(marked(*b, 506), 2) << "an empty cell";
    EXPECT_EQ(marked(*b, 509), 2) << "out of range";
}

TEST(BoardMovementPath, APathRunsFromTheUnitToTheDestinationAndIntoAnEnemy)
{
    auto b = open_board(12, 12);
    CurrentPlayer = 0;
    const int unit = add_unit(*b, 0, 0, 5, 5, 6);
    add_unit(*b, 1, 0, 5, 9);
    int path[BOARD_MOVE_PATH_LEN];
    int count = 0;
    ASSERT_EQ(get_move_path(*b, unit, 508, &count, path), 1);
    // The count includes the unit's own hex and the destination, but not the closing -1 in the
    // fifth entry.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(path, path + 5), (std::vector<int>{505, 506, 507, 508, -1}));
    ASSERT_EQ(get_move_path(*b, unit, 509, &count, path), 1) << "an attack's path ends on the enemy";
    EXPECT_EQ(path[count - 1], 509);
    // The enemy's cell is opened as a destination for the search only. If it stayed open, later
    // searches could lead through the enemy.
    EXPECT_EQ(gBoardMoveArea.grid[5][9], GRID_ENEMY) << "the area is put back out of attack mode";
    EXPECT_EQ(gBoardMoveArea.attack_target, -1);
    EXPECT_EQ(get_move_path(*b, unit, 1111, &count, path), 0) << "out of the area";
    // A refusal also resets the count, so the 5 left by the earlier path cannot be taken for a
    // result.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(get_move_path(*b, unit, 5050, &count, path), 0) << "no hex of the board";
    EXPECT_EQ(get_move_path(*b, 99, 506, &count, path), 0) << "no such unit";
}

TEST(BoardMovementPath, ALongPathIsRefusedAndNeverWritesPastTheBuffer)
{
    // Walls in columns 1 and 3, open at the bottom and the top in turn: the
    // way from the top of column 0 into column 2 winds down and up again.
    auto b = open_board(50, 50);
    // Column 1 can be passed only at row 49 and column 3 only at row 0, so a path into column 2
    // has to go down the full height first.
    for (int y = 0; y < 50; ++y) {
        b->world_map[1][y].terrain_type = y == 49 ? 0 : 2;
        b->world_map[3][y].terrain_type = y == 0 ? 0 : 2;
    }
    const int unit = add_unit(*b, 0, 0, 0, 0, 200);
    int room[BOARD_MOVE_PATH_LEN + 8];
    int count = 0;
    int filled_row = -1;
    // Starting at the bottom of column 2, each row further up makes the path longer, until its
    // length matches the buffer exactly.
    for (int row = 49; row >= 0 && filled_row < 0; --row) {
        // The filler value reveals any entry written where the routine has no business writing.
        std::fill(std::begin(room), std::end(room), 7777);
        if (get_move_path(*b, unit, 200 + row, &count, room) == 1 && count == BOARD_MOVE_PATH_LEN) {
            filled_row = row;
        }
    }
    // Row 0 would not do, because the next check needs one more hex above this one.
    ASSERT_GE(filled_row, 1) << "a path of exactly the buffer's length exists";
    EXPECT_EQ(room[0], 0);
    // A path of full length ends with the destination in the last entry and has no room for the
    // closing -1. Readers must go by the count.
    EXPECT_EQ(room[BOARD_MOVE_PATH_LEN - 1], 200 + filled_row);
    // One hex further: refused, and nothing is written behind the buffer.
    std::fill(std::begin(room), std::end(room), 7777);
    // The path would be one entry too long, and it is refused as a whole rather than cut short.
    EXPECT_EQ(get_move_path(*b, unit, 200 + filled_row - 1, &count, room), 0);
    EXPECT_EQ(count, 0);
    for (int i = BOARD_MOVE_PATH_LEN; i < BOARD_MOVE_PATH_LEN + 8; ++i) {
        EXPECT_EQ(room[i], 7777) << "entry " << i;
    }
    EXPECT_EQ(get_move_path(*b, unit, 400, &count, room), 0) << "the far end of the corridor";
}

TEST(BoardMovementPath, TheCostQueriesAddTheModifierAndTheExtraCost)
{
    auto b = open_board(12, 12);
    const int unit = add_unit(*b, 0, 0, 5, 5);
    b->world_map[3][3].terrain_type = 3;
    // Modifier 1 lowers the cost by 4, and the result is held at zero, so it cannot turn into a
    // negative cost.
    b->world_map[3][3].terrain_mod = 1;  // 3 - 4 stays at 0
    b->world_map[4][4].terrain_type = 3;
    EXPECT_EQ(get_hex_move_cost(*b, 4, 4, unit, 0), 3);
    // The last argument adds the extra cost of 5 to the terrain's 3.
    EXPECT_EQ(get_hex_move_cost(*b, 4, 4, unit, 1), 8);
    EXPECT_EQ(get_hex_move_cost(*b, 3, 3, unit, 0), 0);
    // The neighbour query takes no unit, so the movement class its costs are read for has to be
    // set beforehand.
    set_movement_class(0);
    int cost = -1, x = 0, y = 0;
    EXPECT_EQ(get_neighbor_hex_and_cost(*b, 4, 3, 3, &cost, &x, &y), 404) << "direction 3 of an even column";
    EXPECT_EQ(cost, 3);
    EXPECT_EQ(get_neighbor_hex_and_cost(*b, 0, 0, 1, &cost, &x, &y), -1);
    EXPECT_EQ(get_neighbor_hex_and_cost(*b, 11, 4, 2, &cost, &x, &y), -1) << "beyond the board's columns";
    int x0 = -3, y0 = 4, x1 = 40, y1 = 12;
    // Only the sides outside the board move: -3 rises to 0, while 40 and 12 fall to 11, the last
    // index of a board of twelve.
    clamp_box_to_map(*b, &x0, &y0, &x1, &y1);
    EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), (std::vector<int>{0, 4, 11, 11}));
}

TEST(BoardEntryTest, WhoMayStandInACell)
{
    struct Case {
        const char* what;
        int mover_type;
        int occupants[2][2];  // side, type; -1 none
        int terrain;
        int want;
    };
    // The rows also fix which reason wins. Impassable ground is reported even for a cell of
    // friends, and a full cell is reported as held before the types are compared. A cell takes one
    // combat unit and one battery, in either order of arrival.
    const Case cases[] = {
        {"an empty open cell", 0, {{-1, 0}, {-1, 0}}, 0, ENTRY_OK},
        {"an empty impassable cell", 0, {{-1, 0}, {-1, 0}}, 2, ENTRY_IMPASSABLE},
        {"an impassable cell of friends", 0, {{0, 2}, {-1, 0}}, 2, ENTRY_IMPASSABLE},
        {"the enemy", 2, {{1, 2}, {-1, 0}}, 0, ENTRY_HELD},
        {"the enemy, a lone battery onto foot", 0, {{1, 0}, {-1, 0}}, 0, ENTRY_HELD},
        {"a full own cell", 0, {{0, 2}, {0, 0}}, 0, ENTRY_HELD},
        {"a battery onto a battery", 2, {{0, 2}, {-1, 0}}, 0, ENTRY_ARTILLERY_ON_ARTILLERY},
        {"a battery onto foot", 2, {{0, 0}, {-1, 0}}, 0, ENTRY_OK},
        {"foot onto foot", 0, {{0, 0}, {-1, 0}}, 0, ENTRY_COMBAT_ON_COMBAT},
        {"horse onto foot", 1, {{0, 0}, {-1, 0}}, 0, ENTRY_COMBAT_ON_COMBAT},
        {"foot onto a battery", 0, {{0, 2}, {-1, 0}}, 0, ENTRY_OK},
    };
    for (const Case& c : cases) {
        // A new board for each row keeps the occupants of one case out of the next.
        auto b = open_board(12, 12);
        b->world_map[6][6].terrain_type = static_cast<std::int8_t>(c.terrain);
        const int mover = add_unit(*b, 0, c.mover_type, 2, 2);
        for (const auto& o : c.occupants) {
            if (o[0] >= 0) {
                add_unit(*b, o[0], o[1], 6, 6);
            }
        }
        EXPECT_EQ(can_unit_move_into_hex(*b, mover, 606), c.want) << c.what;
    }
    auto b = open_board(12, 12);
    const int a = add_unit(*b, 0, 0, 6, 6);
    add_unit(*b, 0, 2, 6, 6);
    // The mover is one of the two occupants, so counting the stack without leaving it out would
    // wrongly refuse the cell.
    EXPECT_EQ(can_unit_move_into_hex(*b, a, 606), ENTRY_OK) << "a unit may stay in its own full cell";
    // A negative hex, a hex off the board and a missing unit share one answer, so a caller cannot
    // tell them apart by the result.
    EXPECT_EQ(can_unit_move_into_hex(*b, a, -1), ENTRY_NO_HEX);
    EXPECT_EQ(can_unit_move_into_hex(*b, a, 5050), ENTRY_NO_HEX);
    EXPECT_EQ(can_unit_move_into_hex(*b, 40, 606), ENTRY_NO_HEX);
}

}  // namespace
