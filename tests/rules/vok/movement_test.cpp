// Moving units step by step: points, fatigue, captures, hex lists and formation.
#include "rules/vok/movement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/line_of_sight.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

class Movement : public VokFormulaTest {
protected:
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
    EXPECT_EQ(unit(u).hex, 510);
    EXPECT_EQ(unit(u).move_points, 0);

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
    unit(u).move_points = 6;
    VOK_move_unit_along_path(u, 511, 0, 1, 0, &moved);  // fleeing, no combat
    EXPECT_EQ(unit(u).hex, 511);
    EXPECT_EQ(unit(u).organization, 100);
    EXPECT_EQ(unit(u).move_points, 3);

    unit(u).move_points = 6;
    VOK_move_unit_along_path(u, 514, 0, 0, 0, &moved);
    EXPECT_LT(unit(u).organization, 100);
    EXPECT_LT(unit(u).health, 100);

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
    auto loss = [&](int game_type, int autoplay) {
        GameType = game_type;
        AutoPlay = autoplay;
        unit(u).organization = 100;
        seed_rules_random(77);
        VOK_move_fatigue_organization(u, 60);
        return 100 - unit(u).organization;
    };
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
    held_message_pending = 1;
    int moved = 0;
    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    EXPECT_EQ(gWorld[5][6].owner, 0);
    EXPECT_EQ(held_message_pending, 0);

    held_message_pending = 1;  // a hex already owned is not taken again
    VOK_move_unit_along_path(u, 505, 0, 0, 0, &moved);
    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    EXPECT_EQ(held_message_pending, 1);
}

TEST_F(Movement, FormationChangePaysTheGroundsCost)
{
    map_tables::add_unit_type(90, {1, 6, 1, 1, 0});
    const int u = mover(3);
    unit(u).unittype_addr = gNumUnitTypes - 1;
    unit(u).dug_in = 1;
    EXPECT_EQ(VOK_formation_change_allowed(u), 1);
    EXPECT_EQ(VOK_change_formation(u, 0), 1);
    EXPECT_EQ(unit(u).formation, 0);
    EXPECT_EQ(unit(u).dug_in, 0);
    EXPECT_EQ(unit(u).move_points, 0);  // 1 left becomes 0
    EXPECT_EQ(VOK_formation_change_allowed(u), 0);
    EXPECT_EQ(VOK_change_formation(u, 0), 0);
    EXPECT_EQ(unit(u).formation, 0);

    unit(u).move_points = 6;
    terrain(TFX_FORMATION_COST, 0);
    EXPECT_EQ(VOK_change_formation(u, 0), 0);
}

}  // namespace

namespace {

TEST_F(Movement, ZoneOfControlAllowsOnlyTheFirstStepFromEnemyToEnemy)
{
    const int zoc_type = map_tables::add_unit_type(91, {1, 6, 1, 0, 1});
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
    EXPECT_EQ(unit(u).move_points, 3);

    // A retreat is free: straight on, and nothing paid.
    EXPECT_EQ(VOK_move_unit_along_path(u, 605, 0, 1, 1, &moved), 1);
    EXPECT_EQ(unit(u).hex, 605);
    EXPECT_EQ(unit(u).move_points, 3);
}

}  // namespace

namespace {

std::string g_text;
int g_id = 0;
int g_answer = 6;

int scripted(int message_id, const char* /*caption*/, const char* text)
{
    g_id = message_id;
    g_text = text;
    return g_answer;
}

class MoveQuestions : public Movement {
protected:
    void SetUp() override
    {
        Movement::SetUp();
        g_text.clear();
        g_id = 0;
        g_answer = 6;
        host_hooks.scripted_answer = scripted;
    }
};

TEST_F(MoveQuestions, AtAnExitHexTheUnitMayLeaveTheBoard)
{
    const int u = mover(6);
    gWorld[5][7].victory_points[0] = 15;
    gWorld[5][7].supply_source[0] = 1;
    gWorld[5][7].owner = 0;
    g_answer = 7;
    int moved = 0;
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved), 1);
    EXPECT_EQ(g_id, 118);
    EXPECT_EQ(g_text, "Do you wish to exit the board for 15 victory points?");
    EXPECT_EQ(unit(u).hex, 507);

    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    g_answer = 6;
    reset_game_message_queue();
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved), 1);
    EXPECT_FALSE(game_message_queue_empty());  // the exit goes to every machine

    g_id = 0;
    VOK_move_unit_along_path(u, 506, 0, 0, 0, &moved);
    unit(u).move_points = 6;
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 1, 0, &moved), 1);  // a flight is not asked
    EXPECT_EQ(g_id, 0);
}

TEST_F(MoveQuestions, TheMoveCheckRefusesWhatTheMoveCouldNotDo)
{
    const int u = mover(3);
    int moved = 0;
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 508, 0, 0, 0, &moved, 1), 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(unit(u).hex, 505);  // only checked
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 509, 0, 0, 0, &moved, 1), 0);

    unit(u).morale = 10;  // too shaken to go forward: asked to retreat instead
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 507, 0, 0, 0, &moved, 1), 0);
    EXPECT_EQ(g_id, 116);

    unit(u).state = UNIT_ROUTED;
    EXPECT_EQ(VOK_can_unit_move_to_hex(u, 507, 0, 0, 0, &moved, 1), 0);
    EXPECT_EQ(g_id, 102);
}

}  // namespace

namespace {

// Ten draws of each fatigue routine from seed 2024, worked by hand from the
// tables and chances: Intermediate sums table rows over draws of 0..11,
// Advanced counts draws of 0..99 at or below base x 100 / divisor. The
// fixture's unit gives the divisor 3 x 50 + 2 x 50 + 50 + 50 = 350, and 450
// with its organisation of 100 for health.
TEST_F(Movement, FatigueWorkedCases)
{
    struct Case {
        const char* what;
        int level;
        int night;  // the time-of-day row's night flag
        bool computer;
        bool health;
        int loss;
    };
    const Case cases[] = {
        {"Beginner costs nothing", 0, 0, false, false, 0},
        {"Intermediate organisation by day: table A row 0", 1, 0, false, false, 5},
        {"Intermediate organisation uses table A on the computer's turn too", 1, 1, true, false, 7},
        {"Intermediate health at dawn on the player's turn: table A row 1", 1, 2, false, true, 6},
        {"Intermediate health at dusk on the computer's turn: table B row 1", 1, 3, true, true, 4},
        {"Intermediate health at night on the computer's turn: table B row 2", 1, 1, true, true, 5},
        {"Advanced organisation by day, player: 286 x 100 / 350 = 81", 2, 0, false, false, 9},
        {"Advanced organisation by day, computer: 163 x 100 / 350 = 46", 2, 0, true, false, 6},
        {"Advanced organisation at dusk, computer: 245 x 100 / 350 = 70", 2, 3, true, false, 9},
        {"Advanced organisation at night, player: a chance above 100 hits every draw", 2, 1, false, false, 10},
        {"Advanced health by day: 327 x 100 / 450 = 72", 2, 0, false, true, 9},
        {"Advanced health at dawn: 420 x 100 / 450 = 93", 2, 2, true, true, 9},
    };
    const int u = mover(6);
    unit(u).side = 1;
    GameType = 0;  // the computer plays side 1
    ASSERT_EQ(get_effective_leader(u).organization, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play_level = c.level;
        set_night(c.night);
        CurrentPlayer = c.computer ? 1 : 0;
        unit(u).organization = unit(u).health = 100;
        seed_rules_random(2024);
        if (c.health) {
            VOK_move_fatigue_health(u, 10);
            EXPECT_EQ(100 - unit(u).health, c.loss);
            EXPECT_EQ(unit(u).organization, 100);
        } else {
            VOK_move_fatigue_organization(u, 10);
            EXPECT_EQ(100 - unit(u).organization, c.loss);
            EXPECT_EQ(unit(u).health, 100);
        }
    }
}

// One step from (5,5) into (5,6): what it costs and whether it is made.
TEST_F(Movement, StepCostWorkedCases)
{
    struct Case {
        const char* what;
        int move_cost;
        int flee_cost;
        int climb;  // the target's elevation above the unit's hex
        int fleeing;
        int free;
        int points;
        int points_after;
        bool moved;
    };
    const Case cases[] = {
        {"the move cost is paid", 2, 2, 0, 0, 0, 6, 4, true},
        {"one point left becomes none", 2, 2, 0, 0, 0, 3, 0, true},
        {"uphill by two levels a cost of 3 is 5", 3, 3, 2, 0, 0, 8, 3, true},
        {"downhill costs the ground's cost", 3, 3, -2, 0, 0, 8, 5, true},
        {"a flight pays the fleeing cost, without the climb", 2, 3, 2, 1, 0, 8, 5, true},
        {"a free move pays nothing", 3, 3, 2, 1, 1, 8, 8, true},
        {"a step dearer than the points is not made", 4, 4, 0, 0, 0, 3, 3, false},
        {"ground of cost 0 cannot be entered", 0, 0, 0, 0, 0, 6, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_vok_tables();
        allocate_unit_table(4, false);
        allocate_leader_table(4, false);
        terrain(TFX_MOVE_COST, c.move_cost);
        terrain(TFX_FLEE_COST, c.flee_cost);
        gWorld[5][5].elevation = 5;
        gWorld[5][6].elevation = 5 + c.climb;
        const int u = mover(c.points);
        int moved = 0;
        VOK_move_unit_along_path(u, 506, 0, c.fleeing, c.free, &moved);
        EXPECT_EQ(unit(u).move_points, c.points_after);
        EXPECT_EQ(unit(u).hex, c.moved ? 506 : 505);
        EXPECT_EQ(moved, c.moved ? 1 : 0);
    }
}

// Records what the move showed on this machine's screen.
std::string g_wait_line;

class BlockedMoves : public Movement {
protected:
    void SetUp() override
    {
        Movement::SetUp();
        g_wait_line.clear();
        battle_view_hooks.show_wait_message_line = [](const char* text) { g_wait_line = text; };
        zoc_type_ = map_tables::add_unit_type(91, {1, 6, 1, 0, 1});
    }
    int enemy(int x, int y)
    {
        const int e = add({.x = x, .y = y, .side = 1});
        unit(e).unittype_addr = zoc_type_;
        return e;
    }
    int zoc_type_ = 0;
};

TEST_F(BlockedMoves, AZoneOfControlStopsASecondStepFromEnemyToEnemy)
{
    enemy(7, 5);
    enemy(7, 7);
    // (6,5) and (6,6) are both next to an enemy; the way round through
    // column 5 costs 2.
    const int u = add({.x = 6, .y = 5});
    unit(u).move_points = 1;  // it has moved already this turn
    int moved = 0;
    EXPECT_FALSE(VOK_can_unit_move_to_hex(u, 606, 0, 0, 0, &moved, 1));
    EXPECT_EQ(VOK_move_unit_along_path(u, 606, 0, 0, 0, &moved), 0);
    EXPECT_EQ(unit(u).hex, 605);
    EXPECT_EQ(unit(u).move_points, 1);

    // With its whole allowance it may take that first step.
    unit(u).move_points = 6;
    EXPECT_TRUE(VOK_can_unit_move_to_hex(u, 606, 0, 0, 0, &moved, 1));
    EXPECT_EQ(VOK_move_unit_along_path(u, 606, 0, 0, 0, &moved), 1);
    EXPECT_EQ(unit(u).hex, 606);
    EXPECT_EQ(unit(u).move_points, 5);
}

// The computer fixed a smaller budget for the move after the path was
// planned on the whole allowance: the step from enemy to enemy then costs 0,
// and the move ends where it stands with the notice. The budget is the one
// the move's message brought, taken once, whatever machine carries it out.
TEST_F(BlockedMoves, TheMovesBudgetIsTakenOnceAndCanCloseAZone)
{
    enemy(7, 5);
    enemy(7, 7);
    const int u = add({.x = 6, .y = 5});
    int moved = 0;
    gPendingMoveBudget = 4;
    EXPECT_EQ(VOK_move_unit_along_path(u, 606, 0, 0, 0, &moved), 0);
    EXPECT_EQ(unit(u).hex, 605);
    EXPECT_EQ(unit(u).move_points, 4);
    EXPECT_EQ(g_wait_line, "Unit is unable to move there.");
    EXPECT_EQ(gPendingMoveBudget, -1);
    VOK_apply_pending_move_points(u);
    EXPECT_EQ(unit(u).move_points, 4) << "none is left";

    // Nor does a serial game take one.
    modem_game = 1;
    gPendingMoveBudget = 2;
    VOK_apply_pending_move_points(u);
    EXPECT_EQ(unit(u).move_points, 4);
    modem_game = 0;
}

TEST_F(BlockedMoves, AFullHexAndTooFewPointsBlockTheMove)
{
    const int gun_type = map_tables::add_unit_type(93, {7, 6, 2, 1, 0});
    add({.x = 5, .y = 7});
    unit(add({.x = 5, .y = 7})).unittype_addr = gun_type;  // a battery beside the regiment: full
    add({.x = 5, .y = 8});                                 // a regiment alone
    const int gun = add({.x = 3, .y = 3});
    unit(gun).unittype_addr = gun_type;
    const int u = mover(6);
    EXPECT_EQ(gWorld[5][7].num_units, 2);
    EXPECT_EQ(can_unit_enter_hex(u, 507), 0);
    EXPECT_EQ(can_unit_enter_hex(gun, 507), 0);
    EXPECT_EQ(VOK_stacking_check_with_message(u, 508), 0);    // two regiments may not share
    EXPECT_EQ(VOK_stacking_check_with_message(gun, 508), 1);  // a battery may join one
    EXPECT_EQ(can_unit_enter_hex(u, -1), 0);
    int moved = 0;
    EXPECT_FALSE(VOK_can_unit_move_to_hex(u, 507, 0, 0, 0, &moved, 1));
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved), 0);
    EXPECT_EQ(unit(u).hex, 505);

    // Seven hexes at 1 point each are more than 6 points pay for.
    EXPECT_FALSE(VOK_can_unit_move_to_hex(u, 1205, 0, 0, 0, &moved, 1));
    EXPECT_EQ(VOK_move_unit_along_path(u, 1205, 0, 0, 0, &moved), 0);
    EXPECT_EQ(unit(u).hex, 505);
    EXPECT_EQ(unit(u).move_points, 6);
}

}  // namespace

namespace {

// With hidden units on, a step that shows an enemy nobody of the side saw
// before ends the move there, and what it showed can no longer be undone.
TEST_F(Movement, AMoveStopsWhereItFirstSeesAHiddenEnemy)
{
    FOW = 1;
    auto scout = [&](int x, int side) {
        const int v = add({.x = x, .y = side == 0 ? 5 : 11, .side = side});
        gUnitTypeTable[static_cast<std::size_t>(unit(v).unittype_addr)].sight_range = side == 0 ? 2 : 0;
        return v;
    };
    const int u = scout(5, 0);
    const int e = scout(5, 1);
    const int passer = scout(8, 0);
    scout(8, 1);
    add({.x = 8, .y = 9});  // a regiment where the second scout would see the enemy
    const int flight = scout(12, 0);
    scout(12, 1);
    VOK_update_spotting_both_sides();
    ASSERT_EQ(unit(e).spotted, 0);

    gHeldMessage = blank_game_message('M', u);
    held_message_pending = 1;
    int moved = 0;
    EXPECT_EQ(VOK_move_unit_along_path(u, 510, 0, 0, 0, &moved), 0);
    EXPECT_EQ(unit(u).hex, 509);  // two hexes from the enemy
    EXPECT_EQ(unit(u).move_points, 2);
    EXPECT_EQ(unit(e).spotted, 1);
    EXPECT_EQ(held_message_pending, 0);

    // It may not stop in a hex it may not stay in: it goes on.
    VOK_move_unit_along_path(passer, 810, 0, 0, 0, &moved);
    EXPECT_EQ(unit(passer).hex, 810);

    FOW = 0;  // everything is seen: nothing new to stop for
    VOK_move_unit_along_path(flight, 1210, 0, 0, 0, &moved);
    EXPECT_EQ(unit(flight).hex, 1210);
}

TEST_F(MoveQuestions, TheExitIsAskedAtTheMachineOfTheUnitsSideAndBothEndTheMoveAlike)
{
    gWorld[5][7].victory_points[0] = 15;
    gWorld[5][7].supply_source[0] = 1;
    gWorld[5][7].owner = 0;
    play_level = 2;
    gNumMachines = 2;
    const int u = mover(6);
    const MachineStateImage start = capture_machine_state();
    int moved = 0;

    LocalSide = 1;  // the other side's machine: not asked; it waits for the exit message
    VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved);
    EXPECT_EQ(g_id, 0);
    EXPECT_TRUE(game_message_queue_empty());
    const UnitData there = unit(u);

    restore_machine_state(start);
    LocalSide = 0;
    EXPECT_EQ(VOK_move_unit_along_path(u, 507, 0, 0, 0, &moved), 1);
    EXPECT_EQ(g_id, 118);
    EXPECT_EQ(pop_game_message().type(), 'E');
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the undo must restore every byte
    EXPECT_EQ(std::memcmp(&unit(u), &there, sizeof there), 0);
}

}  // namespace
