// The board's movable-unit list: its upkeep and selection order, the flag
// bits, a move's step between two cells and the way-in test.
#include <gtest/gtest.h>

#include "data/game_state.h"
#include "rules/board/board_unit_list.h"
#include "tests/data/board/board_fixture.h"

namespace {

// The tests build side 0's list on a fresh fixture board, change units through the list functions,
// and check that the unit's own data, its list entry and the cell's stack still agree. Selection
// runs through the globals CurrentUnit, CurrentHex and CurrentPlayer, so each test starts with
// side 0 to move and the old values are put back afterwards. The list has to be built before a
// unit is looked up in it or a selection key is tried.
class BoardUnitList : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_phase_ = CurrentPhase;
        kept_unit_ = CurrentUnit;
        kept_player_ = CurrentPlayer;
        CurrentPhase = 0;
        CurrentPlayer = 0;
        b_ = make_board_fixture();  // units 0, 1 side 0 on 2,3; 2 side 1; 3 side 0 waiting
        // The new units take the next free indices in loop order, so 4, 5 and 6 stand on hexes
        // 508, 608 and 708.
        for (int column : {5, 6, 7}) {
            place_unit_on_board(*b_, board_fixture_unit(0, 0, column, 8, 300));  // units 4, 5, 6
        }
    }
    void TearDown() override
    {
        CurrentPhase = kept_phase_;
        CurrentUnit = kept_unit_;
        CurrentPlayer = kept_player_;
    }
    int kept_phase_ = 0, kept_unit_ = 0, kept_player_ = 0;
    std::unique_ptr<BoardBattle> b_;
};

TEST_F(BoardUnitList, TheListHoldsTheSidesSelectableUnitsAndTheKeysSkipRestingOnes)
{
    // Zero points keep unit 1 out of the list altogether, while the resting flag leaves unit 5
    // listed and only makes the keys pass over it.
    b_->s_unit_data[1].move_points = 0;
    b_->s_unit_data[5].unit_flags = UF_RESTING;
    build_moveable_unit_list(*b_, 0);
    ASSERT_EQ(b_->NumMoveableUnits, 4) << "0, 4, the resting 5 and 6; not the spent battery nor the waiting unit";
    EXPECT_EQ(b_->MoveableUnits[1].unit, 4);
    EXPECT_EQ(b_->MoveableUnits[1].hexnum, 508);
    EXPECT_EQ(CurrentUnit, 0);
    EXPECT_EQ(CurrentHex, 203);

    struct Step {
        int current;
        int next_wrap;
        int previous;
    };
    // Movable: 0, 4, 6 (5 rests).
    for (const Step s : {Step{0, 4, 6}, Step{4, 6, 0}, Step{6, 0, 4}, Step{5, 6, 4}}) {
        // The search starts from CurrentUnit's place in the list, even when that unit rests: from
        // 5 the next is 6 and the previous is 4. From 6 the next goes round to 0 with either value
        // of the last argument.
        CurrentUnit = s.current;
        EXPECT_EQ(get_next_moveable_unit(*b_, 0, 1), s.next_wrap) << "after " << s.current;
        EXPECT_EQ(get_next_moveable_unit(*b_, 0, 0), s.next_wrap) << "after " << s.current;
        EXPECT_EQ(get_previous_moveable_unit(*b_, 0), s.previous) << "before " << s.current;
    }
    CurrentUnit = -1;
    EXPECT_EQ(get_next_moveable_unit(*b_, 0, 1), -1) << "nothing selected";

    remove_unit_from_moveable_list(*b_, 4);
    EXPECT_EQ(find_unit_in_moveable_list(*b_, 4), -1);
    EXPECT_EQ(b_->NumMoveableUnits, 3);
    // Unit 5 is still listed here, so the count staying at 3 shows that the removal was refused.
    CurrentPlayer = 1;
    remove_unit_from_moveable_list(*b_, 5);
    EXPECT_EQ(b_->NumMoveableUnits, 3) << "only the side to move loses list entries";
}

TEST_F(BoardUnitList, FlagBitsReachTheListEntryWhenSetAndWhenCleared)
{
    build_moveable_unit_list(*b_, 0);
    // Mind the argument order: setting takes the bits before the unit, clearing takes the unit
    // before the bits.
    set_unit_flag_bits(*b_, UF_DUG_IN | UF_DONE, 4);
    EXPECT_EQ(b_->s_unit_data[4].unit_flags, UF_DUG_IN | UF_DONE);
    EXPECT_EQ(b_->MoveableUnits[find_unit_in_moveable_list(*b_, 4)].flags, UF_DUG_IN | UF_DONE);
    clear_unit_flag_bits(*b_, 4, UF_DONE);
    EXPECT_EQ(b_->s_unit_data[4].unit_flags, UF_DUG_IN);
    EXPECT_EQ(b_->MoveableUnits[find_unit_in_moveable_list(*b_, 4)].flags, UF_DUG_IN)
        << "the list entry's copy loses the bit too";
    set_unit_flag_bits(*b_, UF_DONE, 999);  // no such unit: nothing happens
}

TEST_F(BoardUnitList, AStepMovesTheUnitBetweenTheStacks)
{
    build_moveable_unit_list(*b_, 0);
    ASSERT_TRUE(move_unit_to_hex(*b_, 0, 0, 203, 204));
    EXPECT_EQ(b_->s_unit_data[0].arrx * 100 + b_->s_unit_data[0].arry, 204);
    EXPECT_EQ(b_->s_unit_data[0].hexnum, 204);
    EXPECT_EQ(CurrentHex, 204);
    EXPECT_EQ(b_->world_map[2][3].num_units_stacked, 1);
    // Unit 1 moves down to slot 0 when unit 0 leaves, so a stack has no gap at its front.
    EXPECT_EQ(b_->world_map[2][3].unit_num[0], 1);
    EXPECT_EQ(b_->world_map[2][4].unit_num[0], 0);
    EXPECT_EQ(b_->MoveableUnits[find_unit_in_moveable_list(*b_, 0)].hexnum, 204);
    // The battery joins it and takes the first slot; a third unit finds the cell full.
    ASSERT_TRUE(move_unit_to_hex(*b_, 0, 1, 203, 204));
    EXPECT_EQ(b_->world_map[2][4].unit_num[0], 1);
    EXPECT_FALSE(move_unit_to_hex(*b_, 0, 4, 508, 204));
    // A refused move leaves the unit where it was.
    EXPECT_EQ(b_->s_unit_data[4].arrx, 5);
    EXPECT_FALSE(move_unit_to_hex(*b_, 0, 4, 508, 5050));
}

TEST_F(BoardUnitList, AUnitAtItsSidesWayIn)
{
    // The fixture's area (row 0, side 0) enters at 0,5 and 0,6 on the west edge.
    EXPECT_EQ(is_unit_in_reinf_area(*b_, 4, 0), 0);
    // Hex 6 is column 0, row 6, the area's second entry hex, so standing on the first one is not
    // required.
    move_unit_to_hex(*b_, 0, 4, 508, 6);
    EXPECT_EQ(is_unit_in_reinf_area(*b_, 4, 0), 1);
    EXPECT_EQ(is_unit_in_reinf_area(*b_, 4, 1), 0) << "side 1's rows are 5 to 9";
    // The unit still stands on 0,6. Only the first entry hex changes, and that alone rules out the
    // whole area.
    b_->ReinfAreas[0].entry_hexes[0] = 707;
    EXPECT_EQ(is_unit_in_reinf_area(*b_, 4, 0), 0) << "an area whose first hex is inland does not count";
}

}  // namespace
