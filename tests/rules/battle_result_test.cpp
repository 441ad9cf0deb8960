// The grade of a finished battle at the ratio's exact boundaries, the
// early-end step, and the booking of the result: once, however often it is
// asked for.
#include "rules/battle_result.h"

#include <gtest/gtest.h>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "rules/vok/turn_changeover.h"

namespace {

TEST(BattleResultGrade, RatioBoundariesAndVictoryPointsBelowOne)
{
    struct Case {
        int first;
        int second;
        int level;
    };
    const Case cases[] = {
        {41, 10, 1}, {40, 10, 2},  // exactly 4 is a minor victory
        {21, 10, 2}, {20, 10, 3},  // exactly 2 is a draw
        {10, 10, 3}, {5, 10, 3},   // exactly 0.5 is a draw
        {49, 100, 4}, {25, 100, 4},  // exactly 0.25 is a minor defeat
        {24, 100, 5}, {0, 0, 3},     // both below 1 count as 1: a draw
        {0, 5, 5}, {0, 4, 4}, {-7, 4, 4},  // 1/5 and 1/4 from a side with no points
        {5, 0, 1}, {4, 0, 2},
        {2000000000, 1, 1},  // no overflow in the comparison
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battle_result_grade(c.first, c.second, -1), c.level) << c.first << " : " << c.second;
    }
}

TEST(BattleResultGrade, TheEarlyEndStepGoesOnlyToTheSideLeftInTheField)
{
    struct Case {
        int ended_early;
        int first_has_units;
        int second_has_units;
        int side;
    };
    const Case sides[] = {
        {0, 1, 0, -1}, {0, 0, 1, -1},  // a battle fought to its end earns no step
        {1, 1, 0, 0},  {1, 0, 1, 1},
        {1, 1, 1, -1},  // both armies still in the field: nobody's
        {1, 0, 0, -1},
    };
    for (const Case& c : sides) {
        EXPECT_EQ(early_end_side(c.ended_early, c.first_has_units, c.second_has_units), c.side)
            << c.ended_early << c.first_has_units << c.second_has_units;
    }
    // The step moves the level toward its side and stops at the ends.
    EXPECT_EQ(battle_result_grade(10, 10, 0), 2);
    EXPECT_EQ(battle_result_grade(10, 10, 1), 4);
    EXPECT_EQ(battle_result_grade(100, 1, 0), 1);
    EXPECT_EQ(battle_result_grade(1, 100, 1), 5);
    EXPECT_EQ(battle_result_grade(1, 100, 0), 4);
}

// A battle of six turns over on turn 2 with only side 0's units left.
class BattleResultBooking : public testing::Test {
protected:
    void SetUp() override
    {
        allocate_unit_table(4, false);
        gNumUnits = 1;
        gUnitDataTable[0].side = 0;
        CurrentScenario.first = DateTime{6, 1, 2, {}, 0, 0};
        CurrentScenario.last = DateTime{6, 1, 2, {}, 5, 0};
        CurrentScenario.supply[0] = 300;
        CurrentScenario.supply[1] = 200;
        currentturn = 2;
        gBattleStats.victory_pts[0] = 10;
        gBattleStats.victory_pts[1] = 10;
        gBattleStats.weapons_captured[0] = 101;
        gBattleStats.weapons_captured[1] = 102;
        gBattleStats.men_killed[0] = 50;
        gBattleStats.men_wounded[1] = 70;
    }
};

TEST_F(BattleResultBooking, AnEarlyEndScalesTheCapturedCostAddsSupplyAndBooksOnce)
{
    ASSERT_GT(turns_between_dates(CurrentScenario.first, CurrentScenario.last), currentturn + 1);
    campaigngame = 1;
    camp_killed[0] = 5;
    EXPECT_EQ(compute_battle_result(), 2);
    // 101 x 1.25 = 126.25 and 102 x 0.75 = 76.5, halves away from zero.
    EXPECT_EQ(gBattleStats.weapons_captured[0], 126 + 300);
    EXPECT_EQ(gBattleStats.weapons_captured[1], 77 + 200);
    EXPECT_EQ(camp_killed[0], 55);
    EXPECT_EQ(camp_wounded[1], 70);
    EXPECT_EQ(camp_VPs[0], 10);
    EXPECT_EQ(battle_result_level, 2);
    ASSERT_EQ(gBattleResults.count, 1);
    EXPECT_EQ(gBattleResults.entries[0].result, 2);

    // The screen entered again (after a save, say) books nothing twice.
    const BattleStats booked = gBattleStats;
    gBattleStats.victory_pts[1] = 1000;
    EXPECT_EQ(compute_battle_result(), 2);
    EXPECT_EQ(gBattleStats.weapons_captured[0], booked.weapons_captured[0]);
    EXPECT_EQ(camp_killed[0], 55);
    EXPECT_EQ(camp_VPs[0], 10);
    EXPECT_EQ(gBattleResults.count, 1);
}

TEST_F(BattleResultBooking, ABattleFoughtToItsEndOrWithBothArmiesLeftHasNoStep)
{
    gNumUnits = 2;
    gUnitDataTable[1].side = 1;
    EXPECT_EQ(compute_battle_result(), 3);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 101 + 300);
    EXPECT_EQ(gBattleStats.weapons_captured[1], 102 + 200);
    // Outside a campaign the campaign totals and the result list stay.
    EXPECT_EQ(camp_killed[0], 0);
    EXPECT_EQ(gBattleResults.count, 0);

    reset_battle_result();
    gNumUnits = 1;
    currentturn = turns_between_dates(CurrentScenario.first, CurrentScenario.last) - 1;
    gBattleStats.weapons_captured[0] = 0;
    EXPECT_EQ(compute_battle_result(), 3);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 300);
}

TEST_F(BattleResultBooking, TheEndOfTheBattleBooksItAndTheResultScreenBooksNothingMore)
{
    VOK_end_battle();
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(battle_result_counted, 1);
    EXPECT_EQ(battle_result_level, 2);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 126 + 300);
    EXPECT_EQ(compute_battle_result(), 2);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 126 + 300);
}

}  // namespace
