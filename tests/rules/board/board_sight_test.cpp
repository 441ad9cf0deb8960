// The board's sight: ranges against a counted hex distance, lines of sight
// both ways, heights and cover that block, the seen bits after a move, the
// approach hex, and the hex lines of chosen pairs against their kept copy.
#include <gtest/gtest.h>

#include <fstream>
#include <queue>
#include <random>
#include <sstream>

#include "data/battle_state.h"
#include "data/board/board_geometry.h"
#include "rules/board/board_sight.h"
#include "tests/data/board/board_fixture.h"
#include "tests/rules/board/open_board.h"

namespace {

// A flat open board of the size, no units.
std::unique_ptr<BoardBattle> flat_board(int columns, int rows)
{
    // The board's size and terrain rows are set before init_world_map, which gets nothing but the
    // board to work from.
    auto b = std::make_unique<BoardBattle>();
    clear_board_battle(b.get());
    b->settings.x_hex = columns;
    b->settings.y_hex = rows;
    // The count is held in two places, and both are given the same value. Eight rows make terrain
    // types 0 to 7 valid.
    b->num_terrain_rows = b->settings.num_terrain_rows = 8;
    b->num_of_weapons_in_db = 2;
    // Two weapons in the table make index 1 valid; its range of 8 is the one the artillery tests
    // count on.
    b->weapon_db_info[1].range = 8;
    init_world_map(*b);
    return b;
}

// Steps between cells counted by a search over the neighbour table.
std::vector<std::vector<int>> counted_distances(const BoardBattle& b, int x0, int y0)
{
    // A breadth-first search that uses no distance formula, so it can check board_hex_distance
    // independently. The result is indexed by column, then row.
    const int w = b.settings.x_hex, h = b.settings.y_hex;
    // -1 marks a cell not yet reached. As the queue is first in, first out, the first step count a
    // cell gets is its shortest, and it is never overwritten.
    std::vector<std::vector<int>> d(w, std::vector<int>(h, -1));
    std::queue<std::pair<int, int>> q;
    d[x0][y0] = 0;
    q.push({x0, y0});
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop();
        for (int dir = 1; dir <= 6; ++dir) {
            int nx = 0, ny = 0;
            // The order matters: board_neighbour fills nx and ny first, and the bounds are tested
            // before they index d. Only the upper bounds are tested here, so board_neighbour
            // itself must refuse negative cells.
            if (board_neighbour(x, y, dir, &nx, &ny) && nx < w && ny < h && d[nx][ny] < 0) {
                d[nx][ny] = d[x][y] + 1;
                q.push({nx, ny});
            }
        }
    }
    return d;
}

// Keeps the globals that the sight rules read and gives each test the same start: line of sight
// option 2, fog of war on, and turn time 0, which is a day turn.
class BoardSight : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_los_ = LOS;
        kept_fow_ = FOW;
        kept_time_ = currenttime;
        LOS = 2;
        FOW = 1;
        currenttime = 0;
        // Refilled for each test, because some tests turn entries into night.
        fill_turn_time_table({});
    }
    void TearDown() override
    {
        LOS = kept_los_;
        FOW = kept_fow_;
        currenttime = kept_time_;
    }
    int kept_los_ = 0, kept_fow_ = 0, kept_time_ = 0;
};

TEST_F(BoardSight, TheRangeTestIsTheCountedHexDistance)
{
    auto b = flat_board(20, 20);
    // An even and an odd column, a cavalry (6), an infantry (4) and a battery's weapon (8).
    const int units[] = {add_unit(*b, 0, 1, 9, 10), add_unit(*b, 0, 0, 10, 9), add_unit(*b, 0, 2, 3, 17)};
    // In the order of the units above. Ranges are inclusive: the infantry's 4 takes in a hex
    // exactly 4 steps away.
    const int ranges[] = {6, 4, 8};
    for (int k = 0; k < 3; ++k) {
        const BoardUnit& u = b->s_unit_data[units[k]];
        const auto d = counted_distances(*b, u.arrx, u.arry);
        // The battery is tested by its weapon, whose range is 8. By sight it would reach only 4.
        const int mode = k == 2 ? RANGE_WEAPON : RANGE_SIGHT;
        for (int x = 0; x < 20; ++x) {
            for (int y = 0; y < 20; ++y) {
                EXPECT_EQ(board_hex_distance(u.arrx, u.arry, x, y), d[x][y]);
                EXPECT_EQ(hex_in_range(*b, units[k], x * 100 + y, mode), d[x][y] <= ranges[k] ? 1 : 0)
                    << "unit " << k << " to " << x << "," << y;
            }
        }
    }
    // 5050 is column 50, row 50, on a board of 20 by 20.
    EXPECT_EQ(hex_in_range(*b, units[0], 5050, RANGE_SIGHT), 0) << "a hex off the board";
    // 910 is the cavalry's own hex, at distance 0, so the refusal comes from the mode and not from
    // the distance.
    EXPECT_EQ(hex_in_range(*b, units[0], 910, RANGE_WEAPON), 0) << "the weapon range is artillery's";
    EXPECT_EQ(hex_in_range(*b, 99, 910, RANGE_SIGHT), 0) << "no such unit";
}

TEST_F(BoardSight, AtNightEveryUnitSeesTwoHexesAndWeaponsKeepTheirRange)
{
    auto b = flat_board(20, 20);
    const int gun = add_unit(*b, 0, 2, 5, 5);
    const int horse = add_unit(*b, 0, 1, 12, 12);
    // currenttime picks the entry of this table, so night begins for the rules only once it is set
    // to 3.
    turn_time_table[3].kind = TIME_NIGHT;
    currenttime = 3;
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(sight_range(t), 2);
    }
    // From row 12 to row 14 of the same column is two steps, the limit at night; row 15 is a third
    // step and out of sight.
    EXPECT_EQ(hex_in_range(*b, horse, 12 * 100 + 14, RANGE_SIGHT), 1);
    EXPECT_EQ(hex_in_range(*b, horse, 12 * 100 + 15, RANGE_SIGHT), 0);
    // Eight steps, from row 5 to row 13: exactly the weapon's range, which night does not shorten.
    EXPECT_EQ(hex_in_range(*b, gun, 5 * 100 + 13, RANGE_WEAPON), 1);
    currenttime = 0;
    EXPECT_EQ(sight_range(0), 4);
    EXPECT_EQ(sight_range(1), 6);
    EXPECT_EQ(sight_range(2), 4);
    EXPECT_EQ(sight_range(3), 5);
    // A type beyond the four units gives range 0 rather than a default.
    EXPECT_EQ(sight_range(4), 0);
}

TEST_F(BoardSight, SightIsTheSameFromEitherEnd)
{
    auto b = flat_board(30, 30);
    // The fixed seed gives the same board and the same pairs in each run, so a failure can be
    // repeated.
    std::mt19937 rng(57);
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 30; ++y) {
            b->world_map[x][y].height = static_cast<std::int8_t>(rng() % 3);
            // Stays within the 8 terrain rows that flat_board sets up.
            b->world_map[x][y].terrain_type = static_cast<std::int8_t>(rng() % 8);
        }
    }
    // One unit for each end of the line. They are moved from pair to pair instead of being added
    // anew, which keeps the board at two units.
    const int a = add_unit(*b, 0, 0, 0, 0);
    const int c = add_unit(*b, 1, 0, 0, 1);
    int blocked = 0;
    for (int k = 0; k < 400; ++k) {
        const int x1 = rng() % 30, y1 = rng() % 30, x2 = rng() % 30, y2 = rng() % 30;
        for (int u : {a, c}) {
            b->s_unit_data[u].arrx = u == a ? x1 : x2;
            b->s_unit_data[u].arry = u == a ? y1 : y2;
        }
        // The unit at the first end looks at the second cell, then the unit at the second end
        // looks back at the first.
        const int ab = has_line_of_sight(*b, a, x2 * 100 + y2);
        EXPECT_EQ(ab, has_line_of_sight(*b, c, x1 * 100 + y1)) << x1 << "," << y1 << " - " << x2 << "," << y2;
        // Counted because a function that always answers 1 would also be the same both ways.
        blocked += ab == 0;
    }
    EXPECT_GT(blocked, 0) << "the pairs should include blocked lines";
}

TEST_F(BoardSight, HillsAndCoverBlockNeighboursAlwaysSeeAndOptionNinetyNineSeesAll)
{
    struct Case {
        const char* what;
        int middle_height;
        int middle_terrain;
        int end_height;
        bool adjacent;
        int los;
        int sees;
    };
    const Case cases[] = {
        {"level and open", 0, 0, 0, false, 2, 1},
        {"a hill between", 1, 0, 0, false, 2, 0},
        {"terrain 1 at eye height", 0, 1, 0, false, 2, 0},
        {"terrain 3 at eye height", 0, 3, 0, false, 2, 0},
        {"terrain 6 at eye height", 0, 6, 0, false, 2, 0},
        {"terrain 2 is open", 0, 2, 0, false, 2, 1},
        {"looking down over a hill onto a high end", 1, 0, 3, false, 2, 1},
        {"a hill between, everything visible", 1, 0, 0, false, 99, 1},
        {"neighbours under a cliff", 5, 1, 9, true, 2, 1},
    };
    for (const Case& c : cases) {
        // A new board for each case, so heights and terrain of the case before do not stay.
        auto b = flat_board(20, 20);
        LOS = c.los;
        // Down one column: the middle cell between rows 4 and 6.
        const int eye = add_unit(*b, 0, 0, 6, 4);
        const int end_row = c.adjacent ? 5 : 6;
        b->world_map[6][5].height = static_cast<std::int8_t>(c.middle_height);
        b->world_map[6][5].terrain_type = static_cast<std::int8_t>(c.middle_terrain);
        // For neighbours the end row is 5, the middle cell itself, so this replaces the middle
        // height: the last case ends with height 9 on terrain 1. In the other cases the end is row
        // 6 and the middle keeps its own height.
        b->world_map[6][end_row].height = static_cast<std::int8_t>(c.end_height);
        EXPECT_EQ(has_line_of_sight(*b, eye, 6 * 100 + end_row), c.sees) << c.what;
    }
}

TEST_F(BoardSight, AnEnemySeenOnlyFromTheOldHexStaysSeenWhileAnotherUnitSeesIt)
{
    auto b = flat_board(30, 20);
    // The enemy in row 7 is two steps from both units in rows 5 and 9. The far enemy is five steps
    // from the mover, one more than infantry sees by day.
    const int mover = add_unit(*b, 0, 0, 5, 5);
    const int other = add_unit(*b, 0, 0, 5, 9);
    const int enemy = add_unit(*b, 1, 0, 5, 7);
    const int far_enemy = add_unit(*b, 1, 0, 9, 2);
    // Sets the starting bits for the whole side. The calls after a move then work on from these.
    update_enemies_seen_by_side(*b, 0, 0, 0);
    EXPECT_EQ(b->s_unit_data[enemy].seen & SEEN_BY_ENEMY, SEEN_BY_ENEMY);
    EXPECT_EQ(b->s_unit_data[far_enemy].seen & SEEN_BY_ENEMY, 0);

    // The mover walks off north-east: the enemy leaves its sight but the other unit still sees it;
    // the far enemy comes into sight.
    b->s_unit_data[mover].arrx = 8;
    b->s_unit_data[mover].arry = 1;
    // The unit's coordinates are changed before the call, which gets the old hex (505) and the new
    // one (801) to compare what is seen from each. From 801 the first enemy is at least seven
    // steps away.
    EXPECT_EQ(update_enemies_seen_after_move(*b, mover, 505, 801), 1);
    EXPECT_EQ(b->s_unit_data[enemy].seen & SEEN_BY_ENEMY, SEEN_BY_ENEMY);
    EXPECT_EQ(b->s_unit_data[far_enemy].seen & SEEN_BY_ENEMY, SEEN_BY_ENEMY);
    EXPECT_EQ(b->s_unit_data[mover].arrx * 100 + b->s_unit_data[mover].arry, 801) << "the mover stays where it went";

    // Without the other unit the enemy seen only from the old hex is lost.
    b->s_unit_data[other].move_allowance = -1;
    // A move allowance of -1 takes the other unit out of those that see, although it stays in its
    // place.
    b->s_unit_data[mover].arrx = 5;
    b->s_unit_data[mover].arry = 5;
    // The mover first goes back to 505, where it sees the enemy again. Only then does the second
    // walk test the loss of an enemy seen from the old hex alone.
    update_enemies_seen_after_move(*b, mover, 801, 505);
    b->s_unit_data[mover].arrx = 8;
    b->s_unit_data[mover].arry = 1;
    update_enemies_seen_after_move(*b, mover, 505, 801);
    EXPECT_EQ(b->s_unit_data[enemy].seen & SEEN_BY_ENEMY, 0);
    // The mover's own bit is the enemy's sight of it, on every machine.
    EXPECT_EQ(b->s_unit_data[mover].seen & SEEN_BY_ENEMY, SEEN_BY_ENEMY) << "the far enemy sees the mover";
}

TEST_F(BoardSight, SpottingSeesByRangeLineAndOption)
{
    // The expected values are compared directly with the masked seen word, which works because
    // SEEN_BY_ENEMY is bit 1.
    struct Case {
        const char* what;
        int los;
        bool night;
        bool hill;
        int seen_near;  // 3 hexes off, behind the hill when there is one
        int seen_far;   // 9 hexes off
    };
    const Case cases[] = {
        {"range only", 0, false, true, 1, 0},
        {"the line blocks behind a hill", 2, false, true, 0, 0},
        {"a clear line", 2, false, false, 1, 0},
        {"night: two hexes", 0, true, false, 0, 0},
        {"everything visible", 99, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        auto b = flat_board(20, 20);
        LOS = c.los;
        // Entry 0 is the one in force, since SetUp leaves currenttime at 0.
        turn_time_table[0].kind = c.night ? TIME_NIGHT : TIME_DAY;
        // The spotter in row 2 sees four hexes by day and two by night. Near, at three, is lost
        // only to night or to the hill; far, at nine, is seen only with option 99.
        add_unit(*b, 0, 0, 6, 2);
        const int near = add_unit(*b, 1, 0, 6, 5);
        const int far = add_unit(*b, 1, 0, 6, 11);
        const int waiting = add_unit(*b, 0, 0, 1, 1);
        b->s_unit_data[waiting].arrival_turn = 4;  // not on the map: it sees nothing
        b->world_map[6][4].height = c.hill ? 1 : 0;
        update_enemies_seen_by_side(*b, 0, 0, 0);
        EXPECT_EQ(b->s_unit_data[near].seen & SEEN_BY_ENEMY, c.seen_near) << c.what;
        EXPECT_EQ(b->s_unit_data[far].seen & SEEN_BY_ENEMY, c.seen_far) << c.what;
        EXPECT_EQ(is_unit_seen_by_enemy(*b, near), c.seen_near) << c.what;
    }
    // The last case leaves the turn as night.
    turn_time_table[0].kind = TIME_DAY;
}

TEST_F(BoardSight, TheSeenWordOperationsGiveTheOldAndNewWord)
{
    auto b = flat_board(10, 10);
    const int u = add_unit(*b, 1, 0, 2, 2);
    // 4 is a bit other than SEEN_BY_ENEMY, and has to come through each operation. Setting gives 4
    // + 1 = 5, and clearing gives 4 again.
    b->s_unit_data[u].seen = 4;
    const SeenWordChange set = set_unit_seen_bits(*b, SEEN_BY_ENEMY, u);
    EXPECT_EQ(set.old_word, 4);
    EXPECT_EQ(set.new_word, 5);
    const SeenWordChange cleared = clear_unit_seen_bits(*b, SEEN_BY_ENEMY, u);
    EXPECT_EQ(cleared.old_word, 5);
    EXPECT_EQ(cleared.new_word, 4);
    set_unit_seen_bits(*b, SEEN_BY_ENEMY, u);
    clear_seen_of_side(*b, 0);
    // The unit is of side 1, so clearing side 0 must leave its word at 5.
    EXPECT_EQ(b->s_unit_data[u].seen, 5) << "another side's units keep theirs";
    clear_seen_of_side(*b, 1);
    EXPECT_EQ(b->s_unit_data[u].seen, 4);
    EXPECT_EQ(set_unit_seen_bits(*b, 1, 77).new_word, 0) << "no such unit";
}

TEST_F(BoardSight, TheApproachHexNeighboursTheTargetOrRefusesTheAttack)
{
    auto b = flat_board(20, 20);
    // Neighbours have no hex between them to approach through, so there is no answer but -1.
    EXPECT_EQ(get_approach_hex(*b, 5, 5, 5, 6), -1) << "a line of two hexes";
    EXPECT_EQ(get_approach_hex(*b, 5, 5, 5, 5), -1);
    EXPECT_EQ(get_approach_hex(*b, 5, 5, 60, 6), -1) << "a target off the board";
    // Straight down column 5 from row 2 to row 8, the last hex before the target is row 7, hence
    // 507.
    const int approach = get_approach_hex(*b, 5, 2, 5, 8);
    EXPECT_EQ(approach, 507);
    const int slanted = get_approach_hex(*b, 2, 2, 8, 7);
    // -1 must be ruled out first, as it is no hex to test for being adjacent. On a slanted line
    // only the contact with the target at 807 is required, not one exact hex.
    ASSERT_GE(slanted, 0);
    EXPECT_TRUE(board_hexes_adjacent(slanted, 807));
}

TEST_F(BoardSight, ArtilleryFiresAtHexesInRangeAndInSight)
{
    auto b = flat_board(20, 20);
    const int gun = add_unit(*b, 0, 2, 6, 4);
    const int foot = add_unit(*b, 0, 0, 1, 1);
    // The hill stands between the gun in row 4 and row 8, but not before row 5.
    b->world_map[6][6].height = 1;
    struct Case {
        int los;
        int hex;
        int fires;
    };
    // Hex 608 is four steps off, within range, so only the hill can refuse it: options 1 and 2
    // heed it, 0 and 99 do not. Row 13 is nine steps away, one past the weapon's range of 8, and
    // only option 99 allows it.
    const Case cases[] = {{2, 608, 0}, {1, 608, 0}, {0, 608, 1}, {99, 608, 1}, {0, 6 * 100 + 13, 0},
                          {99, 6 * 100 + 13, 1}, {2, 6 * 100 + 5, 1}};
    for (const Case& c : cases) {
        LOS = c.los;
        EXPECT_EQ(can_artillery_fire_at_hex(*b, gun, c.hex), c.fires) << "LOS " << c.los << " hex " << c.hex;
    }
    LOS = 2;
    // For other units the answer is 1 whatever the distance, so a caller cannot take it as proof
    // that such a unit reaches the hex.
    EXPECT_EQ(can_artillery_fire_at_hex(*b, foot, 1919), 1) << "only artillery is checked";
}

TEST_F(BoardSight, TheHexLinesOfChosenPairsAreKept)
{
    auto b = flat_board(50, 50);
    // The pairs include corner to corner, one column, one row, neighbours, and a hex to itself.
    const int pairs[][4] = {{0, 0, 49, 49}, {49, 0, 0, 49}, {3, 3, 3, 20}, {3, 3, 20, 3}, {4, 7, 11, 9},
                            {10, 10, 13, 4}, {0, 25, 49, 26}, {7, 8, 8, 8},  {21, 30, 25, 5}, {2, 2, 2, 2}};
    std::ostringstream got;
    for (const auto& p : pairs) {
        int line[MAX_HEX_STEPPS];
        int count = 0;
        build_hex_line(*b, line, &count, p[0], p[1], p[2], p[3], 10, 10);
        // The count is checked before it is used as an index into the line.
        ASSERT_LE(count, MAX_HEX_STEPPS);
        // Both ends are always listed, even for the pair 2,2 to 2,2, where the first and last
        // entries are both 202.
        ASSERT_GE(count, 2);
        EXPECT_EQ(line[0], p[0] * 100 + p[1]);
        EXPECT_EQ(line[count - 1], p[2] * 100 + p[3]);
        // This text is compared as a whole with the kept file, so any change of spacing or of the
        // pairs' order needs the file written again.
        got << p[0] << "," << p[1] << " -> " << p[2] << "," << p[3] << ":";
        for (int i = 0; i < count; ++i) {
            got << " " << line[i];
        }
        got << "\n";
    }
    // The path leads into the source tree, so the kept lines are read from there whatever folder
    // the test runs in.
    const std::string path = std::string(IRONVALE_SOURCE_DIR) + "/tests/rules/board/golden/hex_lines.txt";
    // With the variable set, the file is written before it is read below, so that run compares the
    // lines with themselves. Only a run without it tests anything.
    if (std::getenv("IRONVALE_WRITE_GOLDEN")) {
        std::ofstream(path) << got.str();
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(got.str(), kept.str());
}

}  // namespace
