// The board unit's change of formation, digging in and rest: the refusals in
// their order with their notices, the points paid and the flags set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_state.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_unit_list.h"
#include "rules/board/board_unit_orders.h"
#include "tests/rules/board/open_board.h"

namespace {

std::vector<std::string> g_boxes;

struct OrderCase {
    const char* what;
    int unit_type;
    int terrain;  // 0: costs 2, 1: costs 0
    int points;
    int flags;
    int result;
    const char* notice;  // caption|text, "" none
};

std::unique_ptr<BoardBattle> order_board()
{
    auto b = open_board(10, 10);
    for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
        for (const int value : {TV_FORMATION_COST, TV_REST_COST, TV_DIG_IN_COST}) {
            b->terrain_type_table[0].values[value][c] = 2;
            b->terrain_type_table[1].values[value][c] = 0;
        }
    }
    return b;
}

class BoardUnitOrders : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_player_ = CurrentPlayer;
        CurrentPlayer = 0;
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) -> int {
            g_boxes.push_back(std::string(caption) + "|" + text);
            return BOX_OK;
        };
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        CurrentPlayer = kept_player_;
    }
    // Runs the order on a fresh unit of the case; the unit's index.
    int run(const OrderCase& c, int (*order)(BoardBattle&, int), std::unique_ptr<BoardBattle>* out)
    {
        auto b = order_board();
        b->world_map[4][4].terrain_type = static_cast<std::int8_t>(c.terrain);
        const int unit = add_unit(*b, 0, c.unit_type, 4, 4, 6);
        b->s_unit_data[unit].move_points = c.points;
        b->s_unit_data[unit].unit_flags = c.flags;
        build_moveable_unit_list(*b, 0);
        g_boxes.clear();
        EXPECT_EQ(order(*b, unit), c.result) << c.what;
        if (*c.notice) {
            EXPECT_EQ(g_boxes, std::vector<std::string>{c.notice}) << c.what;
        } else {
            EXPECT_TRUE(g_boxes.empty()) << c.what;
        }
        *out = std::move(b);
        return unit;
    }
    int kept_player_ = 0;
};

TEST_F(BoardUnitOrders, AChangeOfFormationRefusesInOrderAndOtherwisePays)
{
    const OrderCase cases[] = {
        {"a specialist", 3, 1, 0, UF_FLEEING, 1, "NOTICE|Specialists have only one formation."},
        {"impassable for a change, before the points", 0, 1, 0, UF_FLEEING, 0,
         "ILLEGAL ACTION|This unit cannot change formation on this terrain."},
        {"no points, before the flight", 0, 0, 0, UF_FLEEING, 0, "ILLEGAL ACTION|Sir, the men are exhausted,\nand cannot obey."},
        {"too few points", 0, 0, 1, UF_FLEEING, 0,
         "ILLEGAL ACTION|Sir, we have done plenty already,\nand there is only so much time in a day.\nTry again later."},
        {"to be rallied, before recovering", 0, 0, 6, UF_FLEEING | UF_IN_FLIGHT_STEP, 0,
         "ILLEGAL ACTION|Sorry, General, but they must be rallied first!"},
        {"recovering", 0, 0, 6, UF_IN_FLIGHT_STEP, 0,
         "ILLEGAL ACTION|Sir, the men are recovering now,\nand incapable of anything else."},
        {"done, one point left becomes none", 0, 0, 3, 0, 1, ""},
        {"done", 0, 0, 6, 0, 1, ""},
    };
    for (const OrderCase& c : cases) {
        std::unique_ptr<BoardBattle> b;
        const int unit = run(c, [](BoardBattle& bb, int u) { return change_formation(bb, u, 0, 0); }, &b);
        const BoardUnit& u = b->s_unit_data[unit];
        if (c.result == 1 && c.unit_type != 3) {
            EXPECT_EQ(u.formation, 1) << c.what;
            EXPECT_EQ(u.move_points, c.points == 3 ? 0 : 4) << c.what;
            EXPECT_EQ(find_unit_in_moveable_list(*b, unit) >= 0, c.points != 3) << c.what;
        } else {
            EXPECT_EQ(u.formation, 0) << c.what;
            EXPECT_EQ(u.move_points, c.points) << c.what;
        }
    }
    auto b = order_board();
    g_boxes.clear();
    EXPECT_EQ(change_formation(*b, -1, 0, 0), 0);
    EXPECT_EQ(g_boxes, std::vector<std::string>{"ILLEGAL ACTION|Please choose a unit first."});
}

TEST_F(BoardUnitOrders, DiggingInAndRestingRefuseInOrderAndOtherwiseSetTheirFlag)
{
    const OrderCase cases[] = {
        {"wrong terrain, before the points", 0, 1, 0, UF_FLEEING, 0,
         "ILLEGAL ACTION|You are either on the wrong terrain,\nor in the wrong formation,\nto dig in and defend."},
        {"no points", 0, 0, 0, UF_FLEEING, 0, "ILLEGAL ACTION|Sir, our men lack the strength to obey."},
        {"already moved", 0, 0, 5, UF_FLEEING, 0,
         "ILLEGAL ACTION|Sir, we have done plenty already,\nand there is only so much time in a day. \nTry again later."},
        {"fleeing", 0, 0, 6, UF_FLEEING | UF_IN_FLIGHT_STEP, 0,
         "ILLEGAL ACTION|Sorry, General. We love our country so much,\n we are running back to it!"},
        {"recovering", 0, 0, 6, UF_IN_FLIGHT_STEP, 0, "ILLEGAL ACTION|Sir, the men are in no condition to do this."},
        {"done", 0, 0, 6, 0, 1, ""},
    };
    for (const int code : {BOARD_DIG_IN, BOARD_REST}) {
        for (const OrderCase& c : cases) {
            std::unique_ptr<BoardBattle> b;
            const int unit =
                run(c,
                    code == BOARD_DIG_IN ? +[](BoardBattle& bb, int u) { return dig_in_or_rest_unit(bb, u, BOARD_DIG_IN, -1); }
                                         : +[](BoardBattle& bb, int u) { return dig_in_or_rest_unit(bb, u, BOARD_REST, -1); },
                    &b);
            const BoardUnit& u = b->s_unit_data[unit];
            EXPECT_EQ((u.unit_flags & code) != 0, c.result == 1) << c.what;
            if (c.result == 1) {
                EXPECT_EQ(u.move_points, 4) << c.what;
                EXPECT_EQ(find_unit_in_moveable_list(*b, unit), -1) << c.what;
            }
        }
    }
}

}  // namespace
