// The board unit's change of formation, digging in and rest: the refusals in
// their order with their notices, the points paid and the flags set, and the
// organisation, health and history they cost or restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_unit_list.h"
#include "rules/board/board_unit_orders.h"
#include "tests/rules/board/open_board.h"

namespace {

// Each test puts a unit on a board with two terrain prices, gives it one order and checks the
// return value, the notices and the unit's state. A hook answers every message box and stores its
// text in this list, which is emptied before an order so that only that order's notices count. The
// refusal rows give a unit several reasons to be refused at once, so the notice that appears shows
// which check comes first. The restoring tests also depend on the global level and time slot,
// which the fixture sets and puts back.
std::vector<std::string> g_boxes;

// The first fields set up the unit and the last two are what the order must return and show. A
// notice is compared whole, line breaks included, and must be the only one.
struct OrderCase {
    const char* what;
    int unit_type;
    int terrain;  // 0: costs 2, 1: costs 0
    int points;
    int flags;
    int result;
    const char* notice;  // caption|text, "" none
};

BoardBattle* order_board()
{
    auto b = open_board_in_play(10, 10);
    // Every movement class gets the same prices, so the result of a refusal row does not depend on
    // the unit's class.
    for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
        for (const int value : {TV_FORMATION_COST, TV_REST_COST, TV_DIG_IN_COST}) {
            b->terrain_type_table[0].values[value][c] = 2;
            // A price of zero does not make the order free: it marks terrain where the order is
            // refused.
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
        kept_level_ = play_level;
        kept_time_ = currenttime;
        CurrentPlayer = 0;
        play_level = 0;
        // Slot 0 is the one whose kind a test overwrites to choose day, night, dawn or evening.
        currenttime = 0;
        fill_turn_time_table({});
        g_boxes.clear();
        // The lambda captures nothing, so the list it fills has to live outside the fixture.
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) -> int {
            g_boxes.push_back(std::string(caption) + "|" + text);
            return BOX_OK;
        };
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        CurrentPlayer = kept_player_;
        play_level = kept_level_;
        currenttime = kept_time_;
        fill_turn_time_table({});
    }
    // Runs the order on a fresh unit of the case; the unit's index.
    int run(const OrderCase& c, int (*order)(BoardBattle&, int), BoardBattle** out)
    {
        auto b = order_board();
        b->world_map[4][4].terrain_type = static_cast<std::int8_t>(c.terrain);
        const int unit = add_unit(*b, 0, c.unit_type, 4, 4, 6);
        b->s_unit_data[unit].move_points = c.points;
        b->s_unit_data[unit].unit_flags = c.flags;
        // The list is built after the points and flags are set, because it picks its units by them
        // and the tests then check whether the order took the unit out.
        build_moveable_unit_list(*b, 0);
        g_boxes.clear();
        EXPECT_EQ(order(*b, unit), c.result) << c.what;
        if (*c.notice) {
            EXPECT_EQ(g_boxes, std::vector<std::string>{c.notice}) << c.what;
        } else {
            EXPECT_TRUE(g_boxes.empty()) << c.what;
        }
        *out = b;
        return unit;
    }
    int kept_player_ = 0;
    int kept_level_ = 0;
    int kept_time_ = 0;
};

TEST_F(BoardUnitOrders, AChangeOfFormationRefusesInOrderAndOtherwisePays)
{
    // From row to row one obstacle is lifted and the next notice shows. With terrain 1, no points
    // and a fleeing unit, the terrain is named; on terrain 0 the lack of points; with 1 point
    // against a price of 2, too few; with 6 points, the flight.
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
        BoardBattle* b = nullptr;
        const int unit = run(c, [](BoardBattle& bb, int u) { return change_formation(bb, u, 0, 0); }, &b);
        const BoardUnit& u = b->s_unit_data[unit];
        // A specialist's order returns 1 although nothing changes and nothing is paid, so it is
        // checked along with the refusals.
        if (c.result == 1 && c.unit_type != 3) {
            EXPECT_EQ(u.formation, 1) << c.what;
            // The price is 2, so 6 points become 4. From 3 points, 1 would be left, which is taken
            // as well, and the unit then drops out of the list.
            EXPECT_EQ(u.move_points, c.points == 3 ? 0 : 4) << c.what;
            EXPECT_EQ(find_unit_in_moveable_list(*b, unit) >= 0, c.points != 3) << c.what;
        } else {
            EXPECT_EQ(u.formation, 0) << c.what;
            EXPECT_EQ(u.move_points, c.points) << c.what;
        }
    }
    auto b = order_board();
    g_boxes.clear();
    // An index of -1 means no unit is chosen; it is answered with a notice and a refusal.
    EXPECT_EQ(change_formation(*b, -1, 0, 0), 0);
    EXPECT_EQ(g_boxes, std::vector<std::string>{"ILLEGAL ACTION|Please choose a unit first."});
}

TEST_F(BoardUnitOrders, DiggingInAndRestingRefuseInOrderAndOtherwiseSetTheirFlag)
{
    // The row with 5 points could pay the price of 2, yet it is refused: these orders want a unit
    // with all 6 of its points, unlike a change of formation.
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
    // Both orders go through the same rows, so they must share their checks, their order and their
    // texts.
    for (const int code : {BOARD_DIG_IN, BOARD_REST}) {
        for (const OrderCase& c : cases) {
            BoardBattle* b = nullptr;
            // The plus signs turn the two lambdas into plain function pointers; without them the
            // conditional would have two unrelated closure types.
            const int unit =
                run(c,
                    code == BOARD_DIG_IN ? +[](BoardBattle& bb, int u) { return dig_in_or_rest_unit(bb, u, BOARD_DIG_IN, -1); }
                                         : +[](BoardBattle& bb, int u) { return dig_in_or_rest_unit(bb, u, BOARD_REST, -1); },
                    &b);
            const BoardUnit& u = b->s_unit_data[unit];
            // The order code is also the flag bit that the order sets, so it serves here as the
            // mask.
            EXPECT_EQ((u.unit_flags & code) != 0, c.result == 1) << c.what;
            if (c.result == 1) {
                EXPECT_EQ(u.move_points, 4) << c.what;
                // The order takes the unit out of the list itself, though 4 points are left, so
                // the keys no longer offer it.
                EXPECT_EQ(find_unit_in_moveable_list(*b, unit), -1) << c.what;
            }
        }
    }
}

// At Beginner from organisation 80 and health 90: the formation change is
// priced at the unit's class after the change, a rest or dig-in restores by the
// class (digging in by its own table), more at night, and a rest or dig-in at
// evening or dawn raises the history value.
TEST_F(BoardUnitOrders, OrdersCostOrRestoreOrganisationHealthAndHistory)
{
    enum Order { kFormation, kRest, kDigIn };
    // The formation, kind and first history value describe the unit before the order;
    // organization, health and history_after are what it must have afterwards.
    struct Case {
        const char* what;
        Order order;
        int unit_type;
        int formation;
        int kind;
        int history;
        int organization;
        int health;
        int history_after;
    };
    // A day's rest gives 3 organisation and 2 health, 80 to 83 and 90 to 92, while a night's gives
    // 4 and 3. Dawn and evening add 2 to the history: -3 becomes -1, but 14 stops at 15 instead of
    // reaching 16.
    const Case cases[] = {
        {"infantry forms line", kFormation, 0, 0, TIME_DAY, 0, 80, 89, 0},
        {"infantry forms column", kFormation, 0, 1, TIME_DAY, 0, 78, 88, 0},
        {"a battery unlimbers and recovers", kFormation, 2, 0, TIME_DAY, 0, 81, 90, 0},
        {"a battery limbers", kFormation, 2, 1, TIME_DAY, 0, 79, 90, 0},
        {"a rest by day", kRest, 0, 0, TIME_DAY, 0, 83, 92, 0},
        {"a rest at night restores half as much again", kRest, 0, 0, TIME_NIGHT, 0, 84, 93, 0},
        {"a rest at dawn raises the history", kRest, 0, 0, TIME_DAWN, 0, 83, 92, 2},
        {"a rest at evening holds the history at 15", kRest, 0, 0, TIME_DUSK, 14, 83, 92, 15},
        {"digging in rests by the dug-in table", kDigIn, 0, 1, TIME_DAY, 0, 81, 91, 0},
        {"a column digging in restores nothing", kDigIn, 0, 0, TIME_DAY, 0, 80, 90, 0},
        {"digging in at dawn raises the history", kDigIn, 0, 1, TIME_DAWN, -3, 81, 91, -1},
    };
    for (const Case& c : cases) {
        BoardBattle* b = order_board();
        const int unit = add_unit(*b, 0, c.unit_type, 4, 4, 6);
        BoardUnit& u = b->s_unit_data[unit];
        // The starting formation is written directly, so that reaching it costs nothing and the
        // order alone accounts for the differences.
        u.formation = static_cast<std::int8_t>(c.formation);
        u.history = c.history;
        // This entry is read because currenttime is 0, and it must be set before the order is
        // given.
        turn_time_table[0].kind = c.kind;
        build_moveable_unit_list(*b, 0);
        g_boxes.clear();
        const int done = c.order == kFormation
                             ? change_formation(*b, unit, 0, 0)
                             : dig_in_or_rest_unit(*b, unit, c.order == kRest ? BOARD_REST : BOARD_DIG_IN, -1);
        EXPECT_EQ(done, 1) << c.what;
        EXPECT_TRUE(g_boxes.empty()) << c.what;
        // The casts drop any fraction, so a row gives the whole part of the value and not its
        // rounding.
        EXPECT_EQ(static_cast<int>(u.organization), c.organization) << c.what;
        EXPECT_EQ(static_cast<int>(u.health), c.health) << c.what;
        EXPECT_EQ(u.history, c.history_after) << c.what;
    }
}

}  // namespace
