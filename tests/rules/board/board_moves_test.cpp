// A board unit's move: the points each step costs, the last point lost, the
// refusals, and a sighting that stops the move only with fog of war on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_moves.h"
#include "rules/board/board_sight.h"
#include "rules/board/board_unit_list.h"
#include "tests/rules/board/open_board.h"

namespace {

std::vector<std::string> g_boxes;

class BoardMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_ = {LOS, FOW, CurrentPlayer, CurrentUnit, currenttime};
        LOS = 0;
        FOW = 1;
        CurrentPlayer = 0;
        currenttime = 0;
        fill_turn_time_table({});
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char*, const char* text) -> int {
            g_boxes.push_back(text);
            return BOX_OK;
        };
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        LOS = kept_[0];
        FOW = kept_[1];
        CurrentPlayer = kept_[2];
        CurrentUnit = kept_[3];
        currenttime = kept_[4];
    }
    std::vector<int> kept_;
};

int hex_of(const BoardBattle& b, int unit)
{
    return b.s_unit_data[unit].arrx * 100 + b.s_unit_data[unit].arry;
}

TEST_F(BoardMoves, EachStepCostsItsCellAndTheLastPointIsLost)
{
    struct Case {
        const char* what;
        int points;
        int destination;
        int result;
        int reached;
        int points_left;
        bool listed;
    };
    const Case cases[] = {
        {"three open steps of six points", 6, 508, 1, 508, 3, true},
        {"one point left after the last step becomes none", 4, 508, 0, 508, 0, false},
        {"one point left on the way stops the move a step short", 3, 508, 0, 507, 0, false},
    };
    for (const Case& c : cases) {
        auto b = open_board(12, 12);
        const int unit = add_unit(*b, 0, 0, 5, 5, c.points);
        build_moveable_unit_list(*b, 0);
        int moved = 0;
        EXPECT_EQ(board_move_unit(*b, unit, c.destination, 0, 0, 0, &moved), c.result) << c.what;
        EXPECT_EQ(moved, 1) << c.what;
        EXPECT_EQ(hex_of(*b, unit), c.reached) << c.what;
        EXPECT_EQ(b->s_unit_data[unit].move_points, c.points_left) << c.what;
        EXPECT_EQ(find_unit_in_moveable_list(*b, unit) >= 0, c.listed) << c.what;
        EXPECT_EQ(b->world_map[5][5].num_units_stacked, 0) << c.what;
    }
}

TEST_F(BoardMoves, AMoveWithNoWayIsRefusedWithItsNotice)
{
    auto b = open_board(12, 12);
    const int unit = add_unit(*b, 0, 0, 5, 5, 6);
    b->world_map[9][9].terrain_type = 2;
    int moved = 7;
    EXPECT_EQ(board_move_unit(*b, unit, 909, 0, 0, 0, &moved), 0);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(hex_of(*b, unit), 505);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Sorry, Sir, but we cannot get there from here.");
    EXPECT_EQ(board_move_unit(*b, 42, 506, 0, 0, 0, &moved), 0) << "no such unit";
    // An attack on an enemy the side does not see goes nowhere.
    const int enemy = add_unit(*b, 1, 0, 5, 8);
    b->s_unit_data[enemy].seen = 0;
    EXPECT_EQ(board_move_unit(*b, unit, 508, 1, 0, 0, &moved), 0);
    EXPECT_EQ(hex_of(*b, unit), 505);
    // Seen, the attacker stops next to it: the attack itself is the combat's.
    b->s_unit_data[enemy].seen = SEEN_BY_ENEMY;
    EXPECT_EQ(board_move_unit(*b, unit, 508, 1, 0, 0, &moved), 1);
    EXPECT_EQ(hex_of(*b, unit), 507);
}

TEST_F(BoardMoves, ASightingStopsTheMoveOnlyWithFogOfWar)
{
    for (const int fog : {1, 0}) {
        FOW = fog;
        auto b = open_board(20, 20);
        const int unit = add_unit(*b, 0, 0, 5, 2, 12);
        // Infantry sees four hexes: the enemy comes into sight on the first step south.
        const int enemy = add_unit(*b, 1, 0, 5, 7);
        update_enemies_seen_by_side(*b, 0, 0, 0);
        ASSERT_EQ(b->s_unit_data[enemy].seen & SEEN_BY_ENEMY, 0);
        int moved = 0;
        const int result = board_move_unit(*b, unit, 504, 0, 0, 0, &moved);
        EXPECT_EQ(b->s_unit_data[enemy].seen & SEEN_BY_ENEMY, SEEN_BY_ENEMY) << "fog " << fog;
        if (fog) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(b->s_unit_data[unit].move_points, 11) << "stopped after the first step";
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(hex_of(*b, unit), 504);
        }
    }
}

}  // namespace
