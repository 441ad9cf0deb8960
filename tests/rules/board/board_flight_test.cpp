// A board unit's flight toward its side's entry hexes: the four results, a
// unit the enemy surrounds, the notices (none while a combat runs), and the
// selection and map marks as they were.
#include <gtest/gtest.h>

#include <string>

#include "data/game_state.h"
#include "data/game_types.h"
#include "rules/board/board_flight.h"
#include "rules/board/board_unit_list.h"
#include "rules/combat_state.h"
#include "tests/rules/board/open_board.h"
#include "tests/rules/question_recorder.h"

namespace {

// A fleeing side-1 unit at (5, 5) on an open board; side 1's area (row 5)
// enters at (0, 5) and (0, 4), five steps away.
class BoardFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        board_ = open_board_in_play(10, 10);
        board_->NumOfReinfAreas = 6;
        ReinforcementArea& area = board_->ReinfAreas[5];
        area.num_entry_hexes = 2;
        area.entry_hexes[0] = 5;
        area.entry_hexes[1] = 4;
        CurrentPlayer = 1;
        GameType = GAME_TYPE_HOT_SEAT;
        LocalSide = 0;
        g_combat_in_progress = 0;
        unit_ = add_unit(*board_, 1, 0, 5, 5);
        u().unit_flags |= UF_FLEEING;
        other_ = add_unit(*board_, 1, 0, 8, 8);
        CurrentUnit = other_;
        CurrentHex = 808;
        install_question_recorder(BOX_OK);
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        CurrentPlayer = 0;
        GameType = GAME_TYPE_HOT_SEAT;
    }
    BoardUnit& u() { return board_->s_unit_data[unit_]; }
    bool told(const std::string& start) const
    {
        for (const auto& q : g_asked) {
            if (q.text.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    void expect_selection_kept() const
    {
        EXPECT_EQ(CurrentUnit, other_);
        EXPECT_EQ(CurrentHex, 808);
    }

    BoardBattle* board_ = nullptr;
    int unit_ = -1;
    int other_ = -1;
};

TEST_F(BoardFlight, ReachesItsEntryHexWhenThePointsCarryIt)
{
    board_->world_map[2][2].mark = 2;
    EXPECT_EQ(move_fleeing_unit(unit_), FLEE_REACHED_REAR);
    EXPECT_EQ(u().flight_area, 5);
    EXPECT_TRUE(u().hexnum == 5 || u().hexnum == 4) << u().hexnum;
    EXPECT_TRUE(told("General, the brigade has fled to the supply train."));
    EXPECT_EQ(board_->world_map[2][2].mark, 2) << "the marks are put back";
    expect_selection_kept();

    // Against the computer only the player's own side hears of its units.
    SetUp();
    GameType = GAME_TYPE_COMPUTER_SIDE_1;
    EXPECT_EQ(move_fleeing_unit(unit_), FLEE_REACHED_REAR);
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(BoardFlight, RunsAsFarAsItCanTowardTheRear)
{
    u().move_points = 2;
    EXPECT_EQ(move_fleeing_unit(unit_), FLEE_MOVED);
    // Toward the rear, short of it.
    EXPECT_LT(u().arrx, 5);
    EXPECT_GT(u().arrx, 0);
    EXPECT_NE(u().move_allowance, -1);
    EXPECT_EQ(board_->world_map[5][5].num_units_stacked, 0);
    EXPECT_TRUE(g_asked.empty());
    expect_selection_kept();
}

TEST_F(BoardFlight, LeavesTheBattleFromItsEntryHex)
{
    // Standing on an entry hex it runs home; while a combat runs nobody is told.
    for (const int in_combat : {0, 1}) {
        SetUp();
        g_combat_in_progress = in_combat;
        ASSERT_TRUE(move_unit_to_hex(*board_, 1, unit_, 505, 5));
        CurrentUnit = other_;
        CurrentHex = 808;
        EXPECT_EQ(move_fleeing_unit(unit_), FLEE_LEFT_BATTLE);
        EXPECT_EQ(u().move_allowance, -1);
        EXPECT_EQ(u().men, 0);
        EXPECT_EQ(board_->world_map[0][5].num_units_stacked, 0);
        EXPECT_EQ(told("A brigade done run back to their farms, General."), in_combat == 0);
        expect_selection_kept();
    }
    // The selected unit that runs home is selected no more.
    SetUp();
    ASSERT_TRUE(move_unit_to_hex(*board_, 1, unit_, 505, 5));
    CurrentUnit = unit_;
    CurrentHex = 5;
    EXPECT_EQ(move_fleeing_unit(unit_), FLEE_LEFT_BATTLE);
    EXPECT_EQ(CurrentUnit, -1);
    EXPECT_EQ(CurrentHex, -1);
}

TEST_F(BoardFlight, SurroundedOrWithoutAWayHomeItCannotMove)
{
    struct Case {
        const char* what;
        bool surround;
        int areas;
        int in_combat;
    };
    const Case cases[] = {
        {"surrounded", true, 6, 0},
        {"no area of its side", false, 5, 0},
        {"surrounded in a combat", true, 6, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        board_->NumOfReinfAreas = c.areas;
        g_combat_in_progress = c.in_combat;
        if (c.surround) {
            for (const int hex : {405, 605, 504, 506, 404, 604}) {
                add_unit(*board_, 0, 0, hex / 100, hex % 100);
            }
        }
        EXPECT_EQ(move_fleeing_unit(unit_), FLEE_CANNOT_MOVE) << c.what;
        EXPECT_EQ(u().hexnum, 505) << c.what;
        EXPECT_EQ(told("They're so panicked they can't even find the"), c.in_combat == 0) << c.what;
        expect_selection_kept();
    }
}

TEST_F(BoardFlight, DestinationOnTheLineOrBesideIt)
{
    // The goal itself when it is reachable and free.
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            board_->world_map[x][y].mark = 0;
        }
    }
    EXPECT_EQ(find_flee_destination_hex(unit_, 505, 5), 5);
    // An enemy on the goal: the first free reachable cell of the box around it.
    add_unit(*board_, 0, 0, 0, 5);
    EXPECT_EQ(find_flee_destination_hex(unit_, 505, 5), 2);
    // Nothing reachable: none.
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            board_->world_map[x][y].mark = 2;
        }
    }
    EXPECT_EQ(find_flee_destination_hex(unit_, 505, 5), -1);
    EXPECT_EQ(find_flee_destination_hex(unit_, -1, 5), -1);
}

}  // namespace
