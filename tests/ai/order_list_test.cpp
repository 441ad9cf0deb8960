// The order list and the group tables: appending, the end order of a side
// with nothing to do, and the renumbering after a unit leaves the table.
#include "ai/ai_records.h"

#include <gtest/gtest.h>

#include "ai/computer_player.h"
#include "ai/global_strategy.h"
#include "ai/order_source.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/vok/vok_tables.h"
#include "platform/system_box.h"
#include "tests/ai/computer_battle_fixture.h"

namespace {

// These tests change the computer player's order list, group tables and current-unit slots, then
// check what they hold, mostly after delete_unit has taken a unit out of gUnitDataTable. All of
// these store units as table indexes, and a removal can change which unit an index means. The
// tests therefore save unit ids before the removal and look them up again through the stored
// indexes afterwards. The tables are globals, so a test that counts on positions in the order list
// empties it first.
class OrderList : public ComputerBattle {
protected:
    // The second unit of the side in the table: units stand before and after it.
    static int second_unit_of(int side)
    {
        // The counter moves only on a side match, because && skips ++seen otherwise. With sides 0,
        // 1, 0 the answer for side 0 is index 2. A side with fewer than two units gives -1, which
        // the callers' ASSERT_GE stops.
        int seen = 0;
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].side == side && ++seen == 2) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(OrderList, ARemovedUnitCancelsItsOrdersAndLaterOrdersKeepTheirUnits)
{
    computer_plays(2);
    const int gone = gNumUnits / 2;
    ASSERT_GE(gone, 1);
    const int before = gone - 1;
    const int after = gone + 1;
    const int after_id = gUnitDataTable[after].id;
    const int before_id = gUnitDataTable[before].id;
    // Starting from an empty list puts the five appends at positions 0 to 4, so the removed unit's
    // orders are 1 and 3.
    num_of_ai_orders = 0;
    add_ai_order(before, 0, 0, 0, AI_ORDER_REST, -1, 1);
    add_ai_order(gone, 0, 0, 0, AI_ORDER_MOVE, 1010, 1);
    add_ai_order(after, 0, 0, 0, AI_ORDER_MOVE, 1020, 1);
    add_ai_order(gone, 0, 0, 0, AI_ORDER_ATTACK, 1030, 1);
    add_ai_order(after, 0, 0, 0, AI_ORDER_REST, -1, 1);

    delete_unit(gone);

    ASSERT_EQ(num_of_ai_orders, 5);
    EXPECT_EQ(ai_orders[1].cancelled, 1);
    EXPECT_EQ(ai_orders[3].cancelled, 1);
    // After the removal this index may belong to another unit, so cancelled has to be read before
    // unit_num is trusted.
    EXPECT_EQ(ai_orders[1].unit_num, gone) << "a cancelled order keeps the removed index";
    EXPECT_EQ(ai_orders[3].unit_num, gone);
    for (const int i : {0, 2, 4}) {
        EXPECT_EQ(ai_orders[i].cancelled, 0) << i;
    }
    // Comparing ids shows that an order still means the same unit even where its index had to
    // change.
    EXPECT_EQ(gUnitDataTable[ai_orders[0].unit_num].id, before_id);
    EXPECT_EQ(gUnitDataTable[ai_orders[2].unit_num].id, after_id);
    EXPECT_EQ(gUnitDataTable[ai_orders[4].unit_num].id, after_id);
}

TEST_F(OrderList, BothSidesTablesFollowARemovalWhenTheComputerPlaysBoth)
{
    computer_plays(2);
    // Each side's set-up puts its units into its own table; side 0's is
    // the active one, side 1's follows the removal all the same.
    for (const int side : {1, 0}) {
        CurrentPlayer = side;
        select_ai_side_table();
        VOK_plan_ai_groups();
    }
    const int gone = second_unit_of(0);
    ASSERT_GE(gone, 1);
    // The plan's groups, in table order, as one list per side.
    auto units_of = [](int side) {
        std::vector<int> units;
        for (const AiGroup& g : ai_side_tables[side].groups) {
            units.insert(units.end(), g.luig.units(), g.luig.units() + g.luig.count);
        }
        return units;
    };
    std::vector<int> ids[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<int> list = units_of(side);
        ASSERT_FALSE(list.empty()) << side;
        for (const int unit : list) {
            // Leaving the removed unit out makes this the list expected after the removal. The ids
            // have to be read now, while the old indexes still fit the table.
            if (unit != gone) {
                ids[side].push_back(gUnitDataTable[unit].id);
            }
        }
    }
    delete_unit(gone);
    for (int side = 0; side < 2; ++side) {
        const std::vector<int> list = units_of(side);
        // Equal sizes show that the removed unit left its group and that no other unit was lost
        // with it.
        ASSERT_EQ(list.size(), ids[side].size()) << side;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_LT(list[i], gNumUnits);
            EXPECT_EQ(gUnitDataTable[list[i]].id, ids[side][i]) << side << " " << i;
            EXPECT_EQ(gUnitDataTable[list[i]].side, side);
        }
    }
}

// The computer's current and enemy units follow a removal like its orders,
// and a load of a scenario or a saved game puts them back to none.
TEST_F(OrderList, TheCurrentUnitsFollowARemovalAndALoadResetsThem)
{
    computer_plays(2);
    const int gone = second_unit_of(1);
    ASSERT_GE(gone, 1);
    const int later = gone + 1;
    ASSERT_LT(later, gNumUnits);
    const int later_id = gUnitDataTable[later].id;
    // The unit goes to slot 0 and the enemy found at the hex to slot 1; the next call puts its
    // unit in slot 2. Slot 3 is then written directly, to have an index just below the removed
    // one.
    note_ai_current_units(0, 0, gUnitDataTable[gone].hex);
    note_ai_current_units(1, later, -1);
    ai_current_units[3] = gone - 1;
    const int enemy = gWorld[gUnitDataTable[gone].arrx][gUnitDataTable[gone].arry].unit_num[0];
    const int enemy_id = gUnitDataTable[enemy].id;
    EXPECT_EQ(ai_current_units[0], 0);
    EXPECT_EQ(ai_current_units[1], enemy) << "the enemy at the attacked hex";
    delete_unit(gone);
    // The first unit in the hex need not be the removed one, since units can share a hex, so both
    // outcomes are covered.
    if (enemy == gone) {
        EXPECT_EQ(ai_current_units[1], NO_NOTHING) << "the removed enemy is forgotten";
    } else {
        EXPECT_EQ(gUnitDataTable[ai_current_units[1]].id, enemy_id);
    }
    EXPECT_EQ(ai_current_units[0], 0);
    EXPECT_EQ(gUnitDataTable[ai_current_units[2]].id, later_id);
    EXPECT_EQ(ai_current_units[3], gone - 1) << "an index below the removed one stays";

    install_ai_hooks();
    ai_hooks.reset_ai_current_units();
    for (const int u : ai_current_units) {
        EXPECT_EQ(u, NO_NOTHING);
    }
}

TEST_F(OrderList, AGroupTakesEveryUnitOfItsCommandBeyondThirtyFive)
{
    AiUnitList& list = ai_side_tables[0].groups[1].luig;
    // Each value equals its position, so once 50 is removed, finding 51 at position 50 shows that
    // the gap closed in order.
    for (int u = 0; u < 100; ++u) {
        ASSERT_TRUE(add_to_unit_list(u, list));
    }
    EXPECT_EQ(list.count, 100);
    EXPECT_EQ(remove_from_unit_list(50, list), 99);
    EXPECT_EQ(list.units()[50], 51);
    EXPECT_EQ(remove_from_unit_list(500, list), 99) << "a unit not in the list changes nothing";
}

TEST_F(OrderList, ASideWithNothingToDoGetsExactlyTheEndOrder)
{
    computer_plays(2);
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side == CurrentPlayer) {
            gUnitDataTable[i].move_points = 0;
        }
    }
    VOK_setup_ai_turn();
    ASSERT_EQ(num_of_ai_orders, 1);
    EXPECT_EQ(ai_orders[0].order_type, AI_ORDER_END_TURN);
    // Index 0 is also a real unit, so only order_type tells that this order is for no unit.
    EXPECT_EQ(ai_orders[0].unit_num, 0);
    EXPECT_EQ(ai_orders[0].cancelled, 0);
    EXPECT_EQ(find_unit_group(0), 0) << "the placeholder holds no units";
}

TEST_F(OrderList, AppendsStayWithinTheTableAndTheListsRoom)
{
    num_of_ai_orders = 0;
    // gNumUnits is one past the last valid index, the smallest one that must be refused.
    EXPECT_EQ(add_ai_order(gNumUnits, 0, 0, 0, AI_ORDER_REST, -1, 0), 0);
    EXPECT_EQ(num_of_ai_orders, 0);
    // Unit 0 is used throughout, so repeated orders for one unit are accepted and only the list's
    // room ends the appends.
    for (int i = 0; i < MAX_AI_ORDERS; ++i) {
        ASSERT_EQ(add_ai_order(0, 0, 0, 0, AI_ORDER_REST, -1, 0), 1);
    }
    EXPECT_EQ(add_ai_order(0, 0, 0, 0, AI_ORDER_REST, -1, 0), 0) << "a full list takes no more";
    EXPECT_EQ(num_of_ai_orders, MAX_AI_ORDERS);
    // Both refusals show only in the return value of 0; neither may raise a fatal box.
    expect_no_fatal_box();
}

}  // namespace
