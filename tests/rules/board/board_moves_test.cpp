// A board unit's move: the points each step costs, the last point lost, the
// refusals, a sighting that stops the move only with fog of war on, and the
// fatigue and night history the steps cost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/game_types.h"
#include "platform/hooks.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_moves.h"
#include "rules/board/board_sight.h"
#include "rules/board/board_unit_list.h"
#include "tests/rules/board/open_board.h"

namespace {

// These tests run whole moves on a board in play and check where the unit ends, what it has left
// and what the move cost it. A move finds its path, then takes it step by step, and after a step
// it may end early through lack of points or a new sighting. The result value and the moved flag
// are separate: a unit can have moved although the result is 0. The fixture saves and restores the
// globals involved and answers message boxes from a hook, collecting their texts in this list.
std::vector<std::string> g_boxes;

class BoardMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of this list is the index order TearDown uses, so the two must be changed
        // together.
        kept_ = {LOS, FOW, CurrentPlayer, CurrentUnit, currenttime, play_level, GameType};
        LOS = 0;
        FOW = 1;
        CurrentPlayer = 0;
        currenttime = 0;
        // A test may alter the kind of a turn entry, so the table is filled anew both before and
        // after each test.
        fill_turn_time_table({});
        g_boxes.clear();
        // Boxes are answered at once with OK, so no test waits for a user, and the text is kept
        // for checking.
        host_hooks.scripted_answer = [](int, const char*, const char* text) -> int {
            g_boxes.push_back(text);
            return BOX_OK;
        };
    }
    void TearDown() override
    {
        // The hook must not outlive the test, or later tests would have their boxes answered and
        // recorded here.
        host_hooks.scripted_answer = nullptr;
        LOS = kept_[0];
        FOW = kept_[1];
        CurrentPlayer = kept_[2];
        CurrentUnit = kept_[3];
        currenttime = kept_[4];
        play_level = kept_[5];
        GameType = kept_[6];
        fill_turn_time_table({});
    }
    std::vector<int> kept_;
};

int hex_of(const BoardBattle& b, int unit)
{
    // This gives the same column x 100 + row form as the destination passed to a move, so the two
    // compare directly.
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
    // A single remaining point is taken away after a step. Four points less three steps leave 1,
    // which becomes 0 at the destination, and three points run out in this way after two steps, at
    // 507. Both return 0.
    const Case cases[] = {
        {"three open steps of six points", 6, 508, 1, 508, 3, true},
        {"one point left after the last step becomes none", 4, 508, 0, 508, 0, false},
        {"one point left on the way stops the move a step short", 3, 508, 0, 507, 0, false},
    };
    for (const Case& c : cases) {
        auto b = open_board_in_play(12, 12);
        const int unit = add_unit(*b, 0, 0, 5, 5, c.points);
        // The list is built once the unit stands on the board, so that the later check can tell
        // whether the move took it off.
        build_moveable_unit_list(*b, 0);
        int moved = 0;
        EXPECT_EQ(board_move_unit(*b, unit, c.destination, 0, 0, 0, &moved), c.result) << c.what;
        EXPECT_EQ(moved, 1) << c.what;
        EXPECT_EQ(hex_of(*b, unit), c.reached) << c.what;
        EXPECT_EQ(b->s_unit_data[unit].move_points, c.points_left) << c.what;
        // A unit left without points also leaves the list of units that can still move.
        EXPECT_EQ(find_unit_in_moveable_list(*b, unit) >= 0, c.listed) << c.what;
        // The start cell must give up its unit, or it would go on counting as occupied.
        EXPECT_EQ(b->world_map[5][5].num_units_stacked, 0) << c.what;
    }
}

TEST_F(BoardMoves, AMoveWithNoWayIsRefusedWithItsNotice)
{
    auto b = open_board_in_play(12, 12);
    const int unit = add_unit(*b, 0, 0, 5, 5, 6);
    b->world_map[9][9].terrain_type = 2;
    // An odd starting value shows that a refusal really writes 0 to the flag.
    int moved = 7;
    EXPECT_EQ(board_move_unit(*b, unit, 909, 0, 0, 0, &moved), 0);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(hex_of(*b, unit), 505);
    // Exactly one box appears for the refusal.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Sorry, Sir, but we cannot get there from here.");
    EXPECT_EQ(board_move_unit(*b, 42, 506, 0, 0, 0, &moved), 0) << "no such unit";
    // An attack on an enemy the side does not see goes nowhere.
    const int enemy = add_unit(*b, 1, 0, 5, 8);
    // The fourth argument asks for an attack. The unseen target yields 0 and leaves the unit in
    // place, so the same attack can be repeated below once the enemy is seen.
    b->s_unit_data[enemy].seen = 0;
    EXPECT_EQ(board_move_unit(*b, unit, 508, 1, 0, 0, &moved), 0);
    EXPECT_EQ(hex_of(*b, unit), 505);
    // Seen, the attacker stops next to it: the attack itself is the combat's.
    b->s_unit_data[enemy].seen = SEEN_BY_ENEMY;
    // Stopping at 507 counts as success: the unit is next to the enemy, and the enemy's hex is not
    // entered.
    EXPECT_EQ(board_move_unit(*b, unit, 508, 1, 0, 0, &moved), 1);
    EXPECT_EQ(hex_of(*b, unit), 507);
}

TEST_F(BoardMoves, ASightingStopsTheMoveOnlyWithFogOfWar)
{
    for (const int fog : {1, 0}) {
        FOW = fog;
        auto b = open_board_in_play(20, 20);
        const int unit = add_unit(*b, 0, 0, 5, 2, 12);
        // Infantry sees four hexes: the enemy comes into sight on the first step south.
        const int enemy = add_unit(*b, 1, 0, 5, 7);
        // The sighting is brought up to date before the move. The enemy starts five hexes away and
        // unseen, so the first step to 503 brings it within four and makes a new sighting.
        update_enemies_seen_by_side(*b, 0, 0, 0);
        ASSERT_EQ(b->s_unit_data[enemy].seen & SEEN_BY_ENEMY, 0);
        int moved = 0;
        const int result = board_move_unit(*b, unit, 504, 0, 0, 0, &moved);
        // The enemy is recorded as seen in both runs; fog of war only decides whether the move
        // stops for it.
        EXPECT_EQ(b->s_unit_data[enemy].seen & SEEN_BY_ENEMY, SEEN_BY_ENEMY) << "fog " << fog;
        if (fog) {
            EXPECT_EQ(result, 0);
            // One step of the twelve points has been spent, and the rest stay with the unit for a
            // new order.
            EXPECT_EQ(b->s_unit_data[unit].move_points, 11) << "stopped after the first step";
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(hex_of(*b, unit), 504);
        }
    }
}

// Three open steps from 505 to 508 on terrain whose moving costs organisation
// and health 4 for every class: at Intermediate each step draws once for each.
TEST_F(BoardMoves, TheStepsCostFatigueAndANightMoveCostsHistory)
{
    struct Case {
        const char* what;
        int level;
        int kind;
        int flags;
        int fleeing;
        int history;
        bool draws;  // the losses are the generator's draws, one of each per step
        int history_after;
    };
    // The night costs 5 history for the whole move and not for each step: 3 becomes -2. From -18
    // it would be -23, which is held at -20.
    const Case cases[] = {
        {"by day at Beginner a move costs nothing", 0, TIME_DAY, 0, 0, 0, false, 0},
        {"by day at Intermediate each step draws its fatigue", 1, TIME_DAY, 0, 0, 0, true, 0},
        {"a unit in the flight step pays no fatigue", 1, TIME_DAY, UF_IN_FLIGHT_STEP, 0, 0, false, 0},
        {"a night move lowers the history", 0, TIME_NIGHT, 0, 0, 3, false, -2},
        {"the night's history is held at -20", 0, TIME_NIGHT, 0, 0, -18, false, -20},
        {"a flight by night costs no history", 0, TIME_NIGHT, 0, 1, 3, false, 3},
    };
    GameType = GAME_TYPE_HOT_SEAT;
    for (const Case& c : cases) {
        BoardBattle* b = open_board_in_play(12, 12);
        for (int cls = 0; cls < NUM_MOVEMENT_CLASSES; ++cls) {
            // The cost is set for every movement class, so the outcome does not depend on the
            // class this unit belongs to.
            b->terrain_type_table[0].values[TV_ORG_COST][cls] = 4;
            b->terrain_type_table[0].values[TV_HEALTH_COST][cls] = 4;
        }
        const int unit = add_unit(*b, 0, 0, 5, 5, 6);
        BoardUnit& u = b->s_unit_data[unit];
        u.unit_flags = c.flags;
        u.history = c.history;
        play_level = c.level;
        turn_time_table[0].kind = c.kind;
        build_moveable_unit_list(*b, 0);
        // The move and the prediction share one generator, so both must start from the same seed.
        set_random_seed(1234);
        int org_loss = 0;
        int health_loss = 0;
        if (c.draws) {
            // The replay keeps the order of the move, organisation before health within each step.
            // Drawing all of one kind first would pair the numbers with the wrong rating.
            for (int step = 0; step < 3; ++step) {
                org_loss += kMoveDrawTable[get_random_number() * 12 / 32768];
                health_loss += kMoveDrawTable[get_random_number() * 12 / 32768];
            }
            // If all draws were zero, a move that charged nothing would pass as well.
            ASSERT_GT(org_loss + health_loss, 0) << "a seed whose draws cost something";
            // The prediction has used up six draws, so the generator is set back before the real
            // move.
            set_random_seed(1234);
        }
        int moved = 0;
        board_move_unit(*b, unit, 508, 0, c.fleeing, 0, &moved);
        // The losses are compared only after the full three steps, since a shorter move would have
        // drawn fewer numbers.
        ASSERT_EQ(hex_of(*b, unit), 508) << c.what;
        // The unit starts with 80 organisation and 90 health; in rows without draws both must be
        // untouched.
        EXPECT_EQ(static_cast<int>(u.organization), 80 - org_loss) << c.what;
        EXPECT_EQ(static_cast<int>(u.health), 90 - health_loss) << c.what;
        EXPECT_EQ(u.history, c.history_after) << c.what;
    }
}

}  // namespace
