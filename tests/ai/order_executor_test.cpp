// The executor: one order per step, the end order that ends the part by its
// message and comes last once per batch of appended orders, a move that is
// already there, an attack that leaves one or two points, and the movement
// points saved for a step given back on every path.
#include "ai/order_executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/computer_player.h"
#include "ai/hex_scoring.h"
#include "ai/order_source.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/vok/vok_tables.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "tests/ai/computer_battle_fixture.h"

namespace {

// The letters of the messages carried out, in order.
std::string g_carried;

void record(char letter)
{
    g_carried += letter;
}

void count_every_message()
{
    g_carried.clear();
    gMessageHandlers.move = [](const MovePayload& p) {
        record('M');
        default_message_handlers().move(p);
    };
    gMessageHandlers.formation = [](const FormationPayload& p) {
        record('F');
        default_message_handlers().formation(p);
    };
    gMessageHandlers.dig_in = [](const DigInPayload& p) {
        record('D');
        default_message_handlers().dig_in(p);
    };
    gMessageHandlers.rest = [](const RestPayload& p) {
        record('R');
        default_message_handlers().rest(p);
    };
    gMessageHandlers.end_turn = [](const EndTurnPayload& p) {
        record('T');
        default_message_handlers().end_turn(p);
    };
}

class Executor : public ComputerBattle {
protected:
    void SetUp() override
    {
        ComputerBattle::SetUp();
        computer_plays(2);
        count_every_message();
        side_ = CurrentPlayer;
        ai_list_part = current_part_key();  // the tests write the list themselves
        num_of_ai_orders = current_ai_order_num = 0;
    }

    int own_unit(int nth = 0) const
    {
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].side == side_ && unit_can_act(side_, i) && nth-- == 0) {
                return i;
            }
        }
        return -1;
    }

    static int count_end_orders()
    {
        int n = 0;
        for (int i = 0; i < num_of_ai_orders; ++i) {
            n += ai_orders[i].order_type == AI_ORDER_END_TURN ? 1 : 0;
        }
        return n;
    }

    int side_ = 0;
};

TEST_F(Executor, AListOfCancelledOrdersEndsThePartByItsMessage)
{
    const int unit = own_unit();
    ASSERT_GE(unit, 0);
    for (int i = 0; i < 3; ++i) {
        add_ai_order(unit, 0, 0, 0, AI_ORDER_MOVE, 1010, 1);
        ai_orders[i].cancelled = 1;
    }
    EXPECT_EQ(ai_idle_step(), 1);
    EXPECT_EQ(g_carried, "") << "the first step only appends the end order";
    ASSERT_EQ(num_of_ai_orders, 4);
    EXPECT_EQ(ai_orders[3].order_type, AI_ORDER_END_TURN);
    EXPECT_EQ(ai_idle_step(), 1);
    EXPECT_NE(g_carried.find('T'), std::string::npos);
    EXPECT_NE(CurrentPlayer, side_) << "the other side's part began";
}

TEST_F(Executor, AnEndOrderWithOrdersBehindItComesLastOncePerBatch)
{
    const int a = own_unit(0);
    const int b = own_unit(1);
    ASSERT_GE(b, 0);
    add_ai_order(a, 0, 0, 0, AI_ORDER_END_TURN, 0, 0);
    add_ai_order(a, 0, 0, gUnitDataTable[a].hex, AI_ORDER_REST, -1, 1);
    ai_idle_step();
    EXPECT_EQ(g_carried, "");
    EXPECT_EQ(count_end_orders(), 2);
    ai_idle_step();  // the rest
    // A batch appended behind the second end order: it comes last once more.
    add_ai_order(b, 0, 0, gUnitDataTable[b].hex, AI_ORDER_REST, -1, 1);
    add_ai_order(b, 0, 0, gUnitDataTable[b].hex, AI_ORDER_REST, -1, 1);
    ai_idle_step();
    EXPECT_EQ(count_end_orders(), 3);
    EXPECT_EQ(g_carried.find('T'), std::string::npos);
    for (int i = 0; i < 3 && CurrentPlayer == side_; ++i) {
        ai_idle_step();
    }
    // The other side's set-up has built its own list meanwhile.
    EXPECT_EQ(std::count(g_carried.begin(), g_carried.end(), 'T'), 1);
    EXPECT_NE(CurrentPlayer, side_);
}

TEST_F(Executor, AMoveToWhereTheUnitStandsMarksItThereAndSendsNothing)
{
    int unit = -1;
    for (int i = 0; i < gNumUnits && unit < 0; ++i) {
        const int cls = unit_class(i);
        if (gUnitDataTable[i].side == side_ && unit_can_act(side_, i) && (cls == 1 || (cls >= 7 && cls <= 10))) {
            unit = i;
        }
    }
    ASSERT_GE(unit, 0) << "the demo has a unit the executor moves itself";
    const UnitData before = gUnitDataTable[unit];
    add_ai_order(unit, 0, 0, before.hex, AI_ORDER_MOVE, before.hex, 1);
    ai_idle_step();
    EXPECT_EQ(g_carried.find('M'), std::string::npos);
    EXPECT_NE(ai_unit_marks[unit] & AI_MARK_REACHED, 0);
    EXPECT_EQ(gUnitDataTable[unit].hex, before.hex);
    EXPECT_EQ(current_ai_order_num, 1);
}

// An attack whose message leaves the attacker a set number of points.
int g_points_left = 0;

class AttackOrders : public Executor {
protected:
    void SetUp() override
    {
        Executor::SetUp();
        gMessageHandlers.combat = [](const CombatPayload& p) {
            record('A');
            gUnitDataTable[p.unit].move_points = g_points_left;
            gUnitDataTable[p.unit].status_flags |= 4;
        };
        // A gun of the side in range and sight of an enemy, deployed.
        for (int i = 0; i < gNumUnits && gun_ < 0; ++i) {
            const UnitData& u = gUnitDataTable[i];
            if (u.side != side_ || !unit_can_act(side_, i) || unit_weapon_range(i) < 2) {
                continue;
            }
            for (int e = 0; e < gNumUnits; ++e) {
                const UnitData& t = gUnitDataTable[e];
                if (t.side != side_ && t.arrival_turn == 0 && world_hex(t.hex)) {
                    gun_ = i;
                    target_ = e;
                    break;
                }
            }
        }
    }

    // Puts the gun two hexes from the target on open ground by its own
    // neighbour search: a hex of the map two steps away that is free.
    bool place_gun_in_range()
    {
        const UnitData& t = gUnitDataTable[target_];
        for (int x = 0; x < gMapDesc.xsize; ++x) {
            for (int y = 0; y < gMapDesc.ysize; ++y) {
                const int hex = make_hex_num(x, y);
                if (gWorld[x][y].num_units != 0 || get_hex_distance(hex, t.hex) != 2 ||
                    !VOK_line_of_sight_xy(x, y, t.arrx, t.arry)) {
                    continue;
                }
                UnitData& g = gUnitDataTable[gun_];
                const int old_x = g.arrx;
                const int old_y = g.arry;
                g.hex = hex;
                g.arrx = x;
                g.arry = y;
                g.formation = 1;
                update_hex_links(old_x, old_y);
                update_hex_links(x, y);
                return true;
            }
        }
        return false;
    }

    int gun_ = -1;
    int target_ = -1;
};

TEST_F(AttackOrders, AnAttackThatLeavesTwoPointsStepsBackAfterItAndOneDoesNot)
{
    if (gun_ < 0) {
        GTEST_SKIP() << "the demo has no gun for this side";
    }
    ASSERT_TRUE(place_gun_in_range());
    ai_look_around(gUnitDataTable[gun_].side);  // the gun has seen its target
    for (const int left : {1, 2}) {
        g_points_left = left;
        gUnitDataTable[gun_].move_points = unit_type(gun_).movement;
        gUnitDataTable[gun_].status_flags &= ~4;
        num_of_ai_orders = current_ai_order_num = 0;
        g_carried.clear();
        add_ai_order(gun_, 0, 0, gUnitDataTable[gun_].hex, AI_ORDER_ATTACK, gUnitDataTable[target_].hex, 1);
        ai_idle_step();
        ASSERT_NE(g_carried.find('A'), std::string::npos) << left << ": " << g_carried;
        const bool steps_back = num_of_ai_orders == 2 && ai_orders[1].order_type == AI_ORDER_STEP_BACK;
        EXPECT_EQ(steps_back, left >= 2) << left;
        // An attack order for a unit that has attacked this turn sends nothing.
        g_carried.clear();
        gUnitDataTable[gun_].move_points = unit_type(gun_).movement;
        AiOrder again{gun_, AI_ORDER_ATTACK, 0, 0, gUnitDataTable[gun_].hex, gUnitDataTable[target_].hex, 0, 0, 1};
        VOK_dispatch_ai_order(again);
        EXPECT_EQ(g_carried, "") << left;
    }
}

// The points saved for a step are the budget its move message carries to
// every machine; the scope leaves the unit's points as the messages left them
// and nothing pending, on every path.
TEST_F(Executor, MovementPointsSavedForAStepGoWithItsMoveAndNothingStaysPending)
{
    const int unit = own_unit();
    UnitData& u = gUnitDataTable[unit];
    const int points = u.move_points;
    {
        const SavedMovePoints outer(unit);
        EXPECT_EQ(ai_pending_move_points, points);
        u.move_points = points - 1;
        {
            const SavedMovePoints inner(unit);
            EXPECT_EQ(ai_pending_move_points, points) << "a value saved stays saved";
        }
        EXPECT_EQ(u.move_points, points - 1) << "this machine gives nothing back outside a message";
        EXPECT_EQ(ai_pending_move_points, -1);
    }
    EXPECT_EQ(ai_pending_move_points, -1);

    // The move the executor sends for a move order of its own classes carries
    // the points saved for the step, which every machine gives the unit.
    static std::vector<MovePayload> moves;
    moves.clear();
    gMessageHandlers.move = [](const MovePayload& p) {
        moves.push_back(p);
        default_message_handlers().move(p);
    };
    int mover = -1;
    int dest = -1;
    for (int i = 0; i < gNumUnits && mover < 0; ++i) {
        const int cls = unit_class(i);
        if (gUnitDataTable[i].side != side_ || !unit_can_act(side_, i) || !(cls == 1 || (cls >= 7 && cls <= 10))) {
            continue;
        }
        for (int d = 0; d < 6 && mover < 0; ++d) {
            const int next = get_neighbour_hex(gUnitDataTable[i].hex, d);
            const int far = next < 0 ? -1 : get_neighbour_hex(next, d);
            if (far >= 0 && world_hex(next) && world_hex(far) && world_hex(next)->num_units == 0 &&
                world_hex(far)->num_units == 0) {
                mover = i;
                dest = far;
            }
        }
    }
    ASSERT_GE(mover, 0) << "a unit the executor moves itself, with room to move";
    const int before = gUnitDataTable[mover].move_points;
    AiOrder order{mover, AI_ORDER_MOVE, 0, 0, gUnitDataTable[mover].hex, dest, 0, 0, 1};
    VOK_execute_ai_order(order);
    drain_game_messages();
    ASSERT_FALSE(moves.empty()) << "the unit moved";
    EXPECT_EQ(moves.back().budget, before);
    EXPECT_EQ(ai_pending_move_points, -1);
}

}  // namespace
