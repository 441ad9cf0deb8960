// Board reinforcements: arrivals at their two tries, the notices, impassable
// entries, the areas by id, the map edge and the nearest area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/hooks.h"
#include "data/question_box.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_reinforcements.h"
#include "tests/data/board/board_fixture.h"

namespace {

// The tests put units on a bare 20 by 20 board, call place_arriving_reinforcements with a side, a
// turn and a last argument of 1 for the try at the turn's start or 0 for the one after the orders,
// then read the unit list, the map cells and the notices. g_boxes is the shared record of those
// notices: the scripted answer adds each box as "caption|text" and returns BOX_OK, so nothing
// waits for a player. SetUp empties it and builds a new battle, so unit numbers start again from
// 0.
std::vector<std::string> g_boxes;

class BoardReinforcements : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) -> int {
            g_boxes.push_back(std::string(caption) + "|" + text);
            return BOX_OK;
        };
        b_ = std::make_unique<BoardBattle>();
        clear_board_battle(b_.get());
        b_->settings.x_hex = 20;
        b_->settings.y_hex = 20;
        b_->num_terrain_rows = b_->settings.num_terrain_rows = 2;
        // Only terrain row 0 gets a cost, so a test closes a hex to every movement class by
        // setting its terrain_type to 1.
        for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
            b_->terrain_type_table[0].values[TV_MOVE_COST][c] = 1;  // row 1 impassable
        }
        init_world_map(*b_);
        // Area id 7 (row 0, side 0) enters at 0,5 then 0,6; id 9 (row 5, side 1) at 19,3.
        b_->NumOfReinfAreas = 6;
        // Entry hexes are written x * 100 + y: 5 is column 0, row 5, and 1903 is column 19, row 3.
        b_->ReinfAreas[0].id = 7;
        b_->ReinfAreas[0].num_entry_hexes = 2;
        b_->ReinfAreas[0].entry_hexes[0] = 5;
        b_->ReinfAreas[0].entry_hexes[1] = 6;
        b_->ReinfAreas[5].id = 9;
        b_->ReinfAreas[5].num_entry_hexes = 1;
        b_->ReinfAreas[5].entry_hexes[0] = 1903;
    }
    void TearDown() override { host_hooks.scripted_answer = nullptr; }

    // The position -1, -1 gets the unit listed without a map cell. A new unit goes to the end of
    // the list, so its number is the count less one.
    int waiting_unit(int side, int type, int turn, int area)
    {
        BoardUnit u = board_fixture_unit(side, type, -1, -1, 400);
        u.arrival_turn = turn;
        u.arrival_area = area;
        EXPECT_EQ(place_unit_on_board(*b_, u), PlaceResult::ListedOnly);
        return b_->NumOfUnitsOnBoard - 1;
    }
    int unit_at(int side, int type, int x, int y)
    {
        EXPECT_EQ(place_unit_on_board(*b_, board_fixture_unit(side, type, x, y, 400)), PlaceResult::Placed);
        return b_->NumOfUnitsOnBoard - 1;
    }
    bool on_map(int unit) const { return board_unit_in_play(b_->s_unit_data[unit]); }
    // Means something only for a unit on the map: one at 0,6 gives 6.
    int hex_of(int unit) const { return b_->s_unit_data[unit].arrx * 100 + b_->s_unit_data[unit].arry; }

    std::unique_ptr<BoardBattle> b_;
};

TEST_F(BoardReinforcements, AUnitEntersAtTheFirstEntryHexThatLetsItIn)
{
    unit_at(1, 0, 0, 5);  // the enemy holds the first entry hex
    const int foot = waiting_unit(0, 0, 3, 7);
    const int later = waiting_unit(0, 1, 4, 7);
    // snprintf returns the full length of the text, so 12 and 7 also show that neither name was
    // cut short.
    ASSERT_EQ(std::snprintf(b_->s_unit_data[foot].name, 31, "Iron Brigade"), 12);
    ASSERT_EQ(std::snprintf(b_->s_unit_data[foot].name2, 20, "Reserve"), 7);
    EXPECT_EQ(place_arriving_reinforcements(*b_, 0, 3, 1), 1);
    ASSERT_TRUE(on_map(foot));
    EXPECT_EQ(hex_of(foot), 6);
    // The cell must name the unit as well, since position and map stack are kept separately.
    EXPECT_EQ(b_->world_map[0][6].unit_num[0], foot);
    EXPECT_FALSE(on_map(later)) << "its turn has not come";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Fresh troops are here!\nIron Brigade (Reserve) , an Infantry unit, has arrived.\n"),
              std::string::npos)
        << g_boxes[0];
}

TEST_F(BoardReinforcements, ABlockedUnitTriesAgainAtTheEndOfTheOrdersThenWaitsATurn)
{
    struct Case {
        const char* what;
        int blocker_side;
        int blocker_type;
        int mover_type;
        const char* notice;
    };
    const Case cases[] = {
        {"held by the enemy", 1, 0, 0, "was unable to enter at hex 6\nbecause it was blocked by other units."},
        {"a battery onto a battery", 0, 2, 2, "An artillery company is waiting to move out."},
        {"foot onto foot", 0, 0, 0, "The entrance road is blocked by a combat unit."},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh board and an empty g_boxes, or the count of one notice below
        // would include those of the case before.
        SetUp();
        b_->world_map[0][5].terrain_type = 1;  // the first entry is impassable: the second decides
        const int blocker = unit_at(c.blocker_side, c.blocker_type, 0, 6);
        const int mover = waiting_unit(0, c.mover_type, 3, 7);
        place_arriving_reinforcements(*b_, 0, 3, 1);
        EXPECT_EQ(b_->s_unit_data[mover].arrival_turn, 3) << c.what << ": the start's try never delays";
        ASSERT_EQ(g_boxes.size(), 1u) << c.what;
        EXPECT_NE(g_boxes[0].find(c.notice), std::string::npos) << g_boxes[0];
        EXPECT_EQ(g_boxes[0].rfind("NOTICE|", 0), 0u);
        // The second try fails too, and only this one moves the arrival from turn 3 to 4.
        place_arriving_reinforcements(*b_, 0, 3, 0);
        EXPECT_EQ(b_->s_unit_data[mover].arrival_turn, 4) << c.what;
        EXPECT_FALSE(on_map(mover));
        // Free by the next turn's start: it enters then.
        remove_unit_from_map_cell(*b_, 0, 0, 6, false);
        // Leaving the cell does not take the unit off the list; an allowance of -1 marks it
        // eliminated there.
        b_->s_unit_data[blocker].move_allowance = -1;
        place_arriving_reinforcements(*b_, 0, 4, 1);
        EXPECT_TRUE(on_map(mover)) << c.what;
    }
}

TEST_F(BoardReinforcements, BlockedOnlyAtTheStartItEntersTheSameTurn)
{
    const int blocker = unit_at(1, 0, 0, 5);
    // With 0,6 impassable, 0,5 is the only way in, so the blocker alone decides the first try.
    b_->world_map[0][6].terrain_type = 1;
    const int mover = waiting_unit(0, 0, 3, 7);
    place_arriving_reinforcements(*b_, 0, 3, 1);
    EXPECT_FALSE(on_map(mover));
    remove_unit_from_map_cell(*b_, 0, 0, 5, false);
    b_->s_unit_data[blocker].move_allowance = -1;
    place_arriving_reinforcements(*b_, 0, 3, 0);
    EXPECT_TRUE(on_map(mover));
    EXPECT_EQ(hex_of(mover), 5);
}

TEST_F(BoardReinforcements, ImpassableEntriesNeverLetInNorDelay)
{
    b_->world_map[0][5].terrain_type = 1;
    b_->world_map[0][6].terrain_type = 1;
    const int mover = waiting_unit(0, 0, 3, 7);
    const int lost = waiting_unit(1, 0, 3, 42);  // an area id no row has
    const int fine = waiting_unit(1, 0, 5, 9);
    for (int first_try : {1, 0}) {
        place_arriving_reinforcements(*b_, 0, 3, first_try);
        place_arriving_reinforcements(*b_, 1, 3, first_try);
    }
    EXPECT_FALSE(on_map(mover));
    // Unlike a hex held by units, impassable ground leaves the arrival turn at 3 even after the
    // second try, and no notice is shown.
    EXPECT_EQ(b_->s_unit_data[mover].arrival_turn, 3);
    EXPECT_TRUE(g_boxes.empty());
    // The result follows the order of the unit list and takes in both causes, closed entries and
    // an unknown area id; the unit bound for area 9 is left out.
    EXPECT_EQ(find_units_that_cannot_enter(*b_), (std::vector<int>{mover, lost}));
    // The stuck unit of the same side, earlier in the list, does not hold this one up.
    place_arriving_reinforcements(*b_, 1, 5, 1);
    EXPECT_TRUE(on_map(fine));
}

TEST_F(BoardReinforcements, TheAreasByIdTheMapEdgeAndTheNearestArea)
{
    EXPECT_EQ(find_reinf_area_by_id(*b_, 9), 5);
    EXPECT_EQ(find_reinf_area_by_id(*b_, 8), -1);
    struct Edge {
        int hex;
        int edge;
    };
    // The west and north edges are tested at column 0 and row 0, but on this 20 by 20 board the
    // east and south edges already count at 16: 1507 and 715 are inside, 1607 and 716 on the edge.
    for (const Edge e : {Edge{5, 1}, Edge{700, 1}, Edge{1507, 0}, Edge{1607, 1}, Edge{715, 0}, Edge{716, 1},
                         Edge{-1, 0}, Edge{808, 0}}) {
        EXPECT_EQ(is_map_edge_hex(*b_, e.hex), e.edge) << e.hex;
    }
    // Side 0: row 0 at the west edge, row 1 nearer the unit but inland, row 2 on the north edge.
    b_->ReinfAreas[1] = b_->ReinfAreas[0];
    b_->ReinfAreas[1].entry_hexes[0] = 808;
    b_->ReinfAreas[2] = b_->ReinfAreas[0];
    b_->ReinfAreas[2].entry_hexes[0] = 1000;
    // From 9,6 it is 3 hexes to 8,8, 6 to 10,0 and 9 to 0,5. The inland hex is passed over, so row
    // 2 wins.
    const int unit = unit_at(0, 0, 9, 6);
    EXPECT_EQ(find_nearest_reinf_area(*b_, unit), 2);
    // Side 0's entry at 0,5 is far closer to 2,2 than 19,3 is, yet row 5 is chosen: a unit is only
    // offered its own side's areas.
    const int enemy = unit_at(1, 0, 2, 2);
    EXPECT_EQ(find_nearest_reinf_area(*b_, enemy), 5);
    b_->ReinfAreas[5].entry_hexes[0] = 909;
    EXPECT_EQ(find_nearest_reinf_area(*b_, enemy), -1) << "no area of the side on the edge";
}

}  // namespace
