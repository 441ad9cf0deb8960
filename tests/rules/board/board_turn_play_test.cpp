// The board side's turn: the units' reset and the list at a turn's start, the
// rest of unmoved units and the resupply choice at the end of the orders,
// the last-turn test, and the change from part to part and turn to turn,
// with the battle's end and a side that has nothing to order passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/system_box.h"
#include "rules/board/board_turn_play.h"
#include "rules/board/board_unit_list.h"
#include "rules/vok/rest_and_supply.h"
#include "tests/rules/board/open_board.h"

namespace {

std::vector<std::string> g_boxes;

class BoardTurnPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        restore_initial_machine_state();
        GameType = 3;  // hot seat: every side is played here
        play_level = 0;
        CurrentPlayer = 0;
        currentturn = 1;
        currenttime = 0;
        BattlePhase = PHASE_FIRST_PART;
        CurrentPhase = PHASE_FIRST_PART;
        fill_turn_time_table({});
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) -> int {
            g_boxes.push_back(std::string(caption) + "|" + text);
            return BOX_OK;
        };
        fresh_board();
    }
    // A battle of three turns on an open board. Side 0: units 0 and 1; side 1:
    // units 2 and 3.
    void fresh_board()
    {
        b_ = open_board_in_play(10, 10);
        b_->settings.last_turn = 3;
        for (const int side : {0, 0, 1, 1}) {
            add_unit(*b_, side, 0, side == 0 ? 2 : 7, 2 + b_->NumOfUnitsOnBoard, 6);
        }
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        restore_initial_machine_state();
        fill_turn_time_table({});
    }
    BoardBattle* b_ = nullptr;
};

TEST_F(BoardTurnPlay, ATurnStartResetsTheSidesUnitsAndBuildsItsList)
{
    BoardUnit& mine = b_->s_unit_data[1];
    mine.unit_flags = UF_TURN_START_CLEAR | UF_DUG_IN | UF_FLEEING;
    mine.move_points = 0;
    mine.defences_made = 3;
    BoardUnit& theirs = b_->s_unit_data[2];
    theirs.unit_flags = UF_DONE;
    theirs.move_points = 1;
    theirs.attacked_from[4] = 1;
    start_side_turn(*b_, 0);
    EXPECT_EQ(mine.unit_flags, UF_DUG_IN | UF_FLEEING) << "only the turn bits go";
    EXPECT_EQ(mine.move_points, 6);
    EXPECT_EQ(mine.defences_made, 0);
    EXPECT_EQ(theirs.unit_flags, UF_DONE) << "the other side keeps its flags";
    EXPECT_EQ(theirs.move_points, 1);
    EXPECT_EQ(theirs.attacked_from[4], 0) << "every unit's attacked-from marks are cleared";
    EXPECT_EQ(b_->NumMoveableUnits, 2);
    EXPECT_EQ(CurrentUnit, 0);
}

// A reserve blocked at the start of its turn enters at the end of the
// side's orders when its way in has been cleared meanwhile; still blocked,
// it waits for the next turn.
TEST_F(BoardTurnPlay, ABlockedReserveTriesAgainAtTheEndOfTheOrders)
{
    for (const bool cleared : {true, false}) {
        fresh_board();
        b_->NumOfReinfAreas = 1;
        b_->ReinfAreas[0].id = 7;
        b_->ReinfAreas[0].num_entry_hexes = 1;
        b_->ReinfAreas[0].entry_hexes[0] = 5;
        BoardUnit reserve = board_fixture_unit(0, 0, -1, -1, 400);
        reserve.arrival_turn = 1;
        reserve.arrival_area = 7;
        ASSERT_EQ(place_unit_on_board(*b_, reserve), PlaceResult::ListedOnly);
        const int waiting = b_->NumOfUnitsOnBoard - 1;
        const int blocker = add_unit(*b_, 1, 0, 0, 5, 6);
        start_side_turn(*b_, 0);
        ASSERT_EQ(b_->s_unit_data[waiting].arrival_turn, 1) << "blocked at the first try";
        if (cleared) {
            ASSERT_TRUE(move_unit_to_hex(*b_, 0, blocker, 5, 105));
        }
        (void)finish_side_turn(*b_, -1);
        const BoardUnit& u = b_->s_unit_data[waiting];
        if (cleared) {
            EXPECT_EQ(u.arrival_turn, -1);
            EXPECT_EQ(u.arrx * 100 + u.arry, 5);
        } else {
            EXPECT_EQ(u.arrival_turn, 2) << "it waits a turn";
        }
    }
}

// A side whose every unit has spent its points: the list is empty, nothing is
// selected and every selection key gives -1.
TEST_F(BoardTurnPlay, AnEmptyListGivesNoUnitEverywhere)
{
    start_side_turn(*b_, 0);
    for (const int unit : {0, 1}) {
        b_->s_unit_data[unit].move_points = 0;
    }
    build_moveable_unit_list(*b_, 0);
    EXPECT_EQ(b_->NumMoveableUnits, 0);
    EXPECT_EQ(CurrentUnit, -1);
    EXPECT_EQ(CurrentHex, -1);
    EXPECT_EQ(get_first_moveable_unit(*b_, 0), -1);
    EXPECT_EQ(get_next_moveable_unit(*b_, 0, 1), -1);
    EXPECT_EQ(get_next_moveable_unit(*b_, 0, 0), -1);
    EXPECT_EQ(get_previous_moveable_unit(*b_, 0), -1);
}

// The units of the side that did not move rest at the end of its orders; at
// evening and dawn their history rises, held within -20..15.
TEST_F(BoardTurnPlay, UnmovedUnitsRestAndTheirHistoryStaysInItsRange)
{
    struct Case {
        const char* what;
        int kind;
        int history;
        int moved;  // points spent
        int flags;
        int history_after;
        bool rested;
    };
    const Case cases[] = {
        {"a rest by day keeps the history", TIME_DAY, 30, 0, 0, 30, true},
        {"an evening rest raises the history", TIME_DUSK, 3, 0, 0, 5, true},
        {"an evening rest holds it at 15", TIME_DUSK, 14, 0, 0, 15, true},
        {"a dawn rest brings a history far below back to -20", TIME_DAWN, -40, 0, 0, -20, true},
        {"a unit that moved does not rest", TIME_DUSK, 3, 2, 0, 3, false},
        {"a fleeing unit does not rest", TIME_DUSK, 3, 0, UF_FLEEING, 3, false},
    };
    for (const Case& c : cases) {
        CurrentPlayer = 0;
        start_side_turn(*b_, 0);
        turn_time_table[currenttime].kind = c.kind;
        BoardUnit& u = b_->s_unit_data[0];
        u.history = c.history;
        u.organization = 50;
        u.move_points -= c.moved;
        u.unit_flags |= c.flags | UF_CHARGE;
        b_->s_unit_data[1].move_points = 0;  // the other unit of the side moved
        EXPECT_EQ(finish_side_turn(*b_, SUPPLY_FULL), c.rested ? SUPPLY_FULL : SUPPLY_NONE) << c.what;
        EXPECT_EQ(u.history, c.history_after) << c.what;
        EXPECT_EQ(u.organization > 50, c.rested) << c.what;
        EXPECT_EQ(u.unit_flags & (UF_CHARGE | UF_IN_FLIGHT_STEP), 0) << c.what;
    }
}

TEST_F(BoardTurnPlay, WithTheResupplyOffNoChoiceIsTaken)
{
    shell_hooks.end_of_turn_resupply = [](int side) { return side == 0 ? 0 : 1; };
    start_side_turn(*b_, 0);
    EXPECT_EQ(finish_side_turn(*b_, SUPPLY_FULL), SUPPLY_NONE);
    shell_hooks.end_of_turn_resupply = [](int) { return 1; };
}

TEST_F(BoardTurnPlay, TheBattleEndsOnlyAfterSideOnesLastPart)
{
    const struct {
        int side;
        int turn;
        int ended;
    } cases[] = {{0, 3, 0}, {1, 2, 0}, {1, 3, 1}, {1, 7, 1}};
    for (const auto& c : cases) {
        CurrentPlayer = c.side;
        currentturn = c.turn;
        b_->s_unit_data[2].combat_counter = 4;
        EXPECT_EQ(check_last_turn(*b_), c.ended) << "side " << c.side << ", turn " << c.turn;
        EXPECT_EQ(b_->s_unit_data[2].combat_counter, 0);
    }
}

// The parts of a battle of three turns: side 0, then side 1, then the next
// turn and time slot (slot 28 goes round to 0), up to the end after side 1's
// third part.
TEST_F(BoardTurnPlay, PartsFollowEachOtherToTheLastTurn)
{
    currenttime = 27;
    start_side_turn(*b_, 0);
    const struct {
        int player;
        int turn;
        int time;
        int phase;
    } after[] = {
        {1, 1, 27, PHASE_SECOND_PART}, {0, 2, 28, PHASE_FIRST_PART}, {1, 2, 28, PHASE_SECOND_PART},
        {0, 3, 0, PHASE_FIRST_PART},   {1, 3, 0, PHASE_SECOND_PART},
    };
    for (const auto& a : after) {
        end_side_turn(*b_, -1);
        EXPECT_EQ(CurrentPlayer, a.player);
        EXPECT_EQ(currentturn, a.turn);
        EXPECT_EQ(currenttime, a.time);
        EXPECT_EQ(BattlePhase, a.phase);
        EXPECT_EQ(CurrentPhase, a.phase);
        EXPECT_EQ(AutoPlay, 0);
        EXPECT_GE(CurrentUnit, 0);
        EXPECT_EQ(b_->s_unit_data[CurrentUnit].player, a.player);
    }
    end_side_turn(*b_, -1);
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(currentturn, 3);
    EXPECT_EQ(AutoPlay, 0);
    EXPECT_EQ(CurrentUnit, -1);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
}

// Against the computer (it plays side 1), the frame window is locked for the
// whole of the computer's part, whose plan it draws up, and given back for
// the player's part and at the battle's end.
TEST_F(BoardTurnPlay, TheFrameIsLockedWhileTheComputerMoves)
{
    static int frame = 1;
    static int plans = 0;
    frame = 1;
    plans = 0;
    shell_hooks.top_level_window_state = [] { return frame; };
    shell_hooks.enable_top_level_window = [](bool enable) { frame = enable ? 1 : 0; };
    ai_hooks.setup_ai_turn = [] { ++plans; };
    GameType = GAME_TYPE_COMPUTER_SIDE_1;
    start_side_turn(*b_, 0);
    for (int turn = 1; turn <= 3; ++turn) {
        end_side_turn(*b_, -1);
        EXPECT_EQ(CurrentPlayer, 1);
        EXPECT_EQ(AutoPlay, 1) << "turn " << turn;
        EXPECT_EQ(frame, 0) << "turn " << turn << ": locked for the computer's part";
        EXPECT_EQ(plans, turn);
        end_side_turn(*b_, -1);
        if (turn < 3) {
            EXPECT_EQ(AutoPlay, 0) << "turn " << turn;
            EXPECT_EQ(frame, 1) << "turn " << turn << ": the player's part";
        }
    }
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(AutoPlay, 0);
    EXPECT_EQ(frame, 1) << "the player has the frame window back at the end";
    EXPECT_TRUE(g_boxes.empty()) << "no turn notice at the end: " << g_boxes.front();
    shell_hooks.top_level_window_state = [] { return -1; };
    shell_hooks.enable_top_level_window = [](bool) {};
    ai_hooks.setup_ai_turn = [] {};
}

TEST_F(BoardTurnPlay, ASideWithoutUnitsLeftEndsTheBattle)
{
    start_side_turn(*b_, 0);
    for (const int unit : {2, 3}) {
        b_->s_unit_data[unit].move_allowance = -1;
    }
    end_side_turn(*b_, -1);
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(b_->settings.last_turn, 1) << "the battle's last turn is the one it ended in";
}

// Side 1's units cannot move this turn: its part is passed over with the
// notice, and side 0 moves in the next turn.
TEST_F(BoardTurnPlay, ASideWithNothingToOrderIsPassedOver)
{
    start_side_turn(*b_, 0);
    for (const int unit : {2, 3}) {
        b_->s_unit_data[unit].move_allowance = 0;
    }
    end_side_turn(*b_, -1);
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(currentturn, 2);
    EXPECT_EQ(BattlePhase, PHASE_FIRST_PART);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].substr(0, 15), "ILLEGAL ACTION|");

    // Nobody has anything to order: the parts pass to the battle's end.
    for (const int unit : {0, 1}) {
        b_->s_unit_data[unit].move_allowance = 0;
    }
    end_side_turn(*b_, -1);
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(currentturn, 3);
}

// A battle's start from the demo scenario: side 0's first part, its units'
// list with the first one selected, and the computer moving where the kind
// of game gives it side 0; a file that is refused leaves the battle in play.
TEST_F(BoardTurnPlay, ABattleStartsWithSideZerosFirstPart)
{
    const struct {
        int game_type;
        int auto_play;
    } cases[] = {{GAME_TYPE_HOT_SEAT, 0}, {GAME_TYPE_COMPUTER_SIDE_0, 1}, {GAME_TYPE_COMPUTER_SIDE_1, 0}};
    for (const auto& c : cases) {
        GameType = c.game_type;
        CurrentPhase = 0;
        BattlePhase = 0;
        std::string error;
        ASSERT_TRUE(start_playing_battle(IRONVALE_BOARD_DEMO, false, &error)) << error;
        EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(BattlePhase, PHASE_FIRST_PART);
        EXPECT_EQ(CurrentPlayer, 0);
        EXPECT_EQ(currentturn, 1);
        EXPECT_EQ(AutoPlay, c.auto_play) << "game type " << c.game_type;
        ASSERT_GT(gBoardBattle.NumMoveableUnits, 0);
        ASSERT_GE(CurrentUnit, 0);
        EXPECT_EQ(gBoardBattle.s_unit_data[CurrentUnit].player, 0);
        EXPECT_EQ(CurrentHex,
                  gBoardBattle.s_unit_data[CurrentUnit].arrx * 100 + gBoardBattle.s_unit_data[CurrentUnit].arry);
    }

    const std::uint64_t before = digest_board_battle(gBoardBattle);
    std::string error;
    EXPECT_FALSE(start_playing_battle("no_such_battle.dat", false, &error));
    EXPECT_NE(error.find("no_such_battle.dat"), std::string::npos) << error;
    EXPECT_EQ(digest_board_battle(gBoardBattle), before);
    EXPECT_EQ(BattlePhase, PHASE_FIRST_PART);
}

}  // namespace
