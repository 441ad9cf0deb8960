// Moving units step by step: points, fatigue, captures, hex lists and formation.
#include "rules/vok/movement.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hooks.h"

#include "platform/game_state.h"
#include "platform/random.h"
#include "rules/message_layer.h"
#include "tests/rules/vok_formula_fixture.h"

namespace {

// Units start on column 5, row 5, which is hex 505, and the tests walk them down that column. One
// row is one step, so the points to be paid can be read off the hex numbers.
class Movement : public VokFormulaTest {
protected:
    // The base set-up runs first and these two costs are added to its terrain. The flights and the
    // formation change below count on them.
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        terrain(TFX_FLEE_COST, 1);
        terrain(TFX_FORMATION_COST, 2);
    }
    int mover(int points)
    {
        const int u = add({.x = 5, .y = 5});
        unit(u).move_points = points;
        return u;
    }
};

TEST_F(Movement, StepsPayPointsAndMoveTheHexLists)
{
    // Two steps at 1 point each take 6 down to 4. The unit must also leave the list of its old
    // hex, whose first slot goes back to -1, and stand at position 0 in the new one.
    const int u = mover(6);
    int moved = 0;
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved), 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(unit(u).hex, 507);
    EXPECT_EQ(unit(u).move_points, 4);
    EXPECT_EQ(gWorld[5][5].num_units, 0);
    EXPECT_EQ(gWorld[5][5].unit_num[0], -1);
    EXPECT_EQ(VOK_find_unit_in_hex_list(u, 5, 7), 0);

    // Three steps of 4 points leave 1, which becomes 0: the move is not complete.
    EXPECT_EQ(VOK_move_unit_along_path(u, 510, 0, 0, 0, &moved), 0);
    // The result 0 does not mean that the unit stayed where it was. It did reach 510, so callers
    // must look at the hex or at moved.
    EXPECT_EQ(unit(u).hex, 510);
    EXPECT_EQ(unit(u).move_points, 0);

    // Cleared first, since the moves above may have left a 1 that would hide a missing update.
    moved = 0;
    EXPECT_EQ(VOK_move_unit_along_path(u, 510, 0, 0, 0, &moved), 0);  // its own hex
    EXPECT_EQ(moved, 0);
}

TEST_F(Movement, FatigueByRulesLevelAndNotForAFlightOutsideCombat)
{
    terrain(TFX_ORG_FATIGUE, 20);
    terrain(TFX_HEALTH_FATIGUE, 20);
    const int u = mover(6);
    int moved = 0;
    VOK_move_unit_along_path(u, 508, 0, 0, 0, &moved);
    EXPECT_EQ(unit(u).organization, 100);  // Beginner: none
    EXPECT_EQ(unit(u).health, 100);

    play_level = 1;
    // The first move spent 3 of the 6 points, so they are refilled to let the next three steps be
    // paid in full.
    unit(u).move_points = 6;
    VOK_move_unit_along_path(u, 511, 0, 1, 0, &moved);  // fleeing, no combat
    EXPECT_EQ(unit(u).hex, 511);
    EXPECT_EQ(unit(u).organization, 100);
    // Three steps at the flee cost of 1: a flight outside combat spares organization but still
    // pays points.
    EXPECT_EQ(unit(u).move_points, 3);

    unit(u).move_points = 6;
    VOK_move_unit_along_path(u, 514, 0, 0, 0, &moved);
    EXPECT_LT(unit(u).organization, 100);
    EXPECT_LT(unit(u).health, 100);

    // A loss far above the 2 points left stops at 1, so marching alone does not bring either value
    // to zero.
    unit(u).organization = unit(u).health = 2;
    VOK_move_fatigue_organization(u, 500);
    VOK_move_fatigue_health(u, 500);
    EXPECT_EQ(unit(u).organization, 1);
    EXPECT_EQ(unit(u).health, 1);
}

// The fatigue follows the game type and the side to move, never the machine.
TEST_F(Movement, FatigueDependsOnWhoPlaysTheSideToMoveNotOnAutoPlay)
{
    const int u = mover(6);
    play_level = 2;
    CurrentPlayer = 1;
    // Organization and seed are reset for each call, so all four runs draw the same numbers and
    // differ only in the game type and AutoPlay.
    auto loss = [&](int game_type, int autoplay) {
        GameType = game_type;
        AutoPlay = autoplay;
        unit(u).organization = 100;
        seed_rules_random(77);
        VOK_move_fatigue_organization(u, 60);
        return 100 - unit(u).organization;
    };
    // With side 1 to move, game type 0 makes it the computer's side and type 3 a player's.
    // Switching AutoPlay must not change the loss, or two machines playing the same order would
    // drift apart.
    const int computer = loss(0, 0);
    EXPECT_EQ(loss(0, 1), computer);
    const int player = loss(3, 1);
    EXPECT_EQ(loss(3, 0), player);
    EXPECT_GT(player, computer);  // the player's table is the harder one
}

TEST_F(Movement, EnteringAnEnemyVictoryHexTakesIt)
{
    const int u = mover(6);
    gWorld[5][6].victory_points[0] = 10;
    gWorld[5][6].owner = 1;
    // A move held back for undoing goes on to the other machine.
    gHeldMessage = blank_game_message('M', u);
    // The capture has to clear this flag: once the hex has changed hands the move is no longer
    // held back.
    held_message_pending = 1;
    int moved = 0;
    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    EXPECT_EQ(gWorld[5][6].owner, 0);
    EXPECT_EQ(held_message_pending, 0);

    held_message_pending = 1;  // a hex already owned is not taken again
    // The unit steps off and on again. The hex is its own side's by now, so the second entry
    // leaves the held message pending.
    VOK_move_unit_along_path(u, 505, 0, 0, 0, &moved);
    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    EXPECT_EQ(held_message_pending, 1);
}

TEST_F(Movement, FormationChangePaysTheGroundsCost)
{
    map_tables::add_unit_type(90, {1, 6, 1, 1, 0});
    const int u = mover(3);
    // The last type in the table is the one added above. This holds only while nothing between the
    // two lines adds another type.
    unit(u).unittype_addr = gNumUnitTypes - 1;
    unit(u).dug_in = 1;
    EXPECT_EQ(VOK_formation_change_allowed(u), 1);
    EXPECT_EQ(VOK_change_formation(u, 0), 1);
    EXPECT_EQ(unit(u).formation, 0);
    EXPECT_EQ(unit(u).dug_in, 0);
    // 3 points less the ground's cost of 2 leave 1, which is rounded down to 0 as after a move.
    // That is why the second change is refused.
    EXPECT_EQ(unit(u).move_points, 0);  // 1 left becomes 0
    EXPECT_EQ(VOK_formation_change_allowed(u), 0);
    EXPECT_EQ(VOK_change_formation(u, 0), 0);
    EXPECT_EQ(unit(u).formation, 0);

    unit(u).move_points = 6;
    // A cost of 0 means that this ground allows no change at all, not a free one: the call fails
    // with 6 points in hand.
    terrain(TFX_FORMATION_COST, 0);
    EXPECT_EQ(VOK_change_formation(u, 0), 0);
}

}  // namespace

namespace {

TEST_F(Movement, ZoneOfControlAllowsOnlyTheFirstStepFromEnemyToEnemy)
{
    const int zoc_type = map_tables::add_unit_type(91, {1, 6, 1, 0, 1});
    // The enemies on 705 and 707 together cover 605, 606 and 607, so both steps straight down the
    // column lead from one covered hex to another.
    for (int y : {5, 7}) {
        const int e = add({.x = 7, .y = y, .side = 1});
        unit(e).unittype_addr = zoc_type;
        unit(e).spotted = 1;
    }
    const int u = add({.x = 6, .y = 5});
    unit(u).unittype_addr = map_tables::add_unit_type(92, {1, 6, 1, 1, 0});
    unit(u).move_points = 6;
    EXPECT_TRUE(VOK_is_zone_of_control_step(0, 605, 606));
    EXPECT_TRUE(VOK_is_zone_of_control_step(0, 606, 607));
    EXPECT_FALSE(VOK_is_zone_of_control_step(0, 605, 505));

    // Straight down would be two such steps: the move goes round through
    // the column away from the enemy.
    int moved = 0;
    EXPECT_EQ(VOK_move_unit_along_path(u, 607, 0, 0, 0, &moved), 1);
    EXPECT_EQ(unit(u).hex, 607);
    // The way round takes three steps where the straight one takes two, so 6 points become 3.
    EXPECT_EQ(unit(u).move_points, 3);

    // A retreat is free: straight on, and nothing paid.
    EXPECT_EQ(VOK_move_unit_along_path(u, 605, 0, 1, 1, &moved), 1);
    // The fifth argument is what makes this free. The flight in the fatigue test passes 0 there
    // and pays for its steps.
    EXPECT_EQ(unit(u).hex, 605);
    EXPECT_EQ(unit(u).move_points, 3);
}

}  // namespace

namespace {

std::string g_text;
int g_id = 0;
int g_answer = 6;

// Stands in for the message box: it notes which question was asked and returns the answer chosen
// by the test. It lies outside the fixture, so both go through the globals above.
int scripted(int message_id, const char* /*caption*/, const char* text)
{
    g_id = message_id;
    g_text = text;
    return g_answer;
}

class MoveQuestions : public Movement {
protected:
    // The globals outlive a test, so they are reset here. Otherwise an id left by an earlier test
    // could pass for a question asked in this one.
    void SetUp() override
    {
        Movement::SetUp();
        g_text.clear();
        g_id = 0;
        g_answer = 6;
        platform_box_hooks.scripted_answer = scripted;
    }
};

TEST_F(MoveQuestions, AtAnExitHexTheUnitMayLeaveTheBoard)
{
    const int u = mover(6);
    // An exit hex in this test is one with victory points and a supply source for the unit's side,
    // which also owns it. The 15 comes back in the question's text.
    gWorld[5][7].victory_points[0] = 15;
    gWorld[5][7].supply_source[0] = 1;
    gWorld[5][7].owner = 0;
    g_answer = 7;
    int moved = 0;
    // With the answer 7 the unit stays on the board, and the move still counts as complete.
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved), 1);
    EXPECT_EQ(g_id, 118);
    EXPECT_EQ(g_text, "Do you wish to exit the board for 15 victory points?");
    EXPECT_EQ(unit(u).hex, 507);

    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    g_answer = 6;
    // Emptied just before the move, so that whatever is in the queue afterwards was put there by
    // the answer 6.
    reset_game_message_queue();
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved), 1);
    EXPECT_FALSE(game_message_queue_empty());  // the exit goes to every machine

    g_id = 0;
    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    // The exit message is only queued, so the unit is still on the map and can go on. Its steps so
    // far have used up the 6 points, hence the refill.
    unit(u).move_points = 6;
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 1, 0, &moved), 1);  // a flight is not asked
    EXPECT_EQ(g_id, 0);
}

TEST_F(MoveQuestions, TheMoveCheckRefusesWhatTheMoveCouldNotDo)
{
    const int u = mover(3);
    int moved = 0;
    // 508 is three steps away and 3 points just pay for it, while 509 would need a fourth. moved
    // becomes 1 although the unit stays on 505, so after a check it tells only that the move is
    // possible.
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 508, 0, 0, 0, &moved, 1), 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(unit(u).hex, 505);  // only checked
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 509, 0, 0, 0, &moved, 1), 0);

    unit(u).morale = 10;  // too shaken to go forward: asked to retreat instead
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 507, 0, 0, 0, &moved, 1), 0);
    EXPECT_EQ(g_id, 116);

    // Morale is still 10, yet question 102 comes instead of 116: the test for a rout goes before
    // the one for morale.
    unit(u).state = UNIT_ROUTED;
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 507, 0, 0, 0, &moved, 1), 0);
    EXPECT_EQ(g_id, 102);
}

}  // namespace
