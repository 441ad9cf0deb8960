// Orders from the other machine. Those that no player could give at the
// machine that receives them, each well formed and through the check of
// incoming messages, are refused when they come up, on both machines alike,
// with nothing changed, and the player who got them is told once; and the
// dice of an order are not the sender's to choose.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "harness/demo_battle_play.h"
#include "harness/two_machine.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/order_checks.h"
#include "rules/rename_message.h"
#include "rules/unit_actions.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/question_recorder.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

int unit_named(const char* name)
{
    for (int i = 0; i < gNumUnits; ++i) {
        if (std::strcmp(gUnitDataTable[i].name, name) == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no unit " << name;
    return 0;
}

void place(int unit, int hex, int formation)
{
    UnitData& u = gUnitDataTable[unit];
    const int from = VOK_find_unit_in_hex_list(unit, u.arrx, u.arry);
    if (from >= 0) {
        VOK_remove_unit_from_hex_list(unit, from, u.arrx, u.arry, 0);
    }
    u.hex = hex;
    set_unit_xy_from_hex(unit);
    u.formation = formation;
    VOK_add_unit_to_hex_list(unit, u.arrx, u.arry);
}

const int kNoFire[5] = {0, 0, 0, 0, 0};

class RefusedOrders : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        wire_view_for_play();
        load_demo();
        ready_loaded_battle_for_play();
        install_question_recorder(BOX_OK);
        w1_ = unit_named("3rd Tallow Infantry");
        w3_ = unit_named("12th Tallow Infantry");
        battery_ = unit_named("Harlan's Battery");
        e1_ = unit_named("18th Harwick Volunteers");
        // Side 0's first part, its guns unlimbered in open ground with an
        // eastern regiment two hexes off, another beside the 12th.
        place(battery_, 1010, 1);
        place(e1_, 1012, 1);
        place(w3_, 1014, 1);
        place(unit_named("22nd Harwick Volunteers"), 1015, 1);
        for (const int hex : {1010, 1011, 1012, 1014, 1015}) {
            gWorld[hex / 100][hex % 100].elevation = gWorld[10][10].elevation;
        }
        LOF = 1;
        VOK_update_spotting_both_sides();
        start_ = capture_machine_state();
    }

    int w1_ = 0, w3_ = 0, battery_ = 0, e1_ = 0;
    MachineStateImage start_;
};

struct RefusedCase {
    const char* what;
    int machine;  // whose player sends it; machine m plays side m, side 0 moves
    std::function<GameMessage()> order;
    const char* reason;             // in the refusal's reason
    std::function<void()> setup{};  // the state both machines hold before it
};

TEST_F(RefusedOrders, EachIsRefusedAlikeOnBothMachinesWithNothingChanged)
{
    const int w1 = w1_, w3 = w3_, battery = battery_, e1 = e1_;
    const std::vector<RefusedCase> cases = {
        {"a move of the receiver's own unit", 1, [=] { return make_move_message(w1, 1009, MOVE_PLAIN, 1); },
         "the sender plays side 1"},
        {"a move of a unit of the side not to move", 0, [=] { return make_move_message(e1, 1013, MOVE_PLAIN, 1); },
         "not of the side to move"},
        {"a move beyond its reach", 0, [=] { return make_move_message(w1, 2525, MOVE_PLAIN, 1); },
         "beyond the reach"},
        {"a unit taken off the map where it stands", 0, [=] { return make_unit_exit_message(w1, 1); },
         "no exit hex"},
        {"the receiver's unit taken off the map", 1, [=] { return make_unit_exit_message(w1, 1); },
         "the sender plays side 1"},
        {"a fire from beyond its range", 0,
         [=] { return make_combat_message(battery, 1020, ATTACK_FIRE, kNoFire, 0); }, "refusal 11",
         [=] { place(e1, 1020, 1); }},
        {"a fire without sight of the target", 0,
         [=] { return make_combat_message(battery, 1012, ATTACK_FIRE, kNoFire, 0); }, "refusal 12",
         [] { gWorld[10][11].elevation += 40; }},
        {"an attack by a routed unit", 0,
         [=] { return make_combat_message(w3, 1015, ATTACK_CLOSE_FIRE, kNoFire, 0); }, "not in good order",
         [=] { gUnitDataTable[w3].state = UNIT_ROUTED; }},
        {"a melee by a regiment with fire weapons", 0,
         [=] { return make_combat_message(w3, 1015, ATTACK_MELEE, kNoFire, 0); }, "refusal 10"},
        {"a rally with steps its side cannot pay", 0, [=] { return make_reform_message(w3, 1, 1); }, "do not pay",
         [=] {
             gUnitDataTable[w3].state = UNIT_ROUTED;
             CurrentScenario.morale[0] = -1;
         }},
        {"a rename of the other side's leader", 1,
         [=] { return make_rename_message(RENAME_LEADER, gUnitDataTable[w1].leader_addr, "Nobody"); },
         "names are changed only"},
        {"the end of the part of the side to move from the other machine", 1,
         [] { return make_end_turn_message(0, SUPPLY_FULL); }, "came from the machine of side 1"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        restore_machine_state(start_);
        if (c.setup) {
            c.setup();
        }
        g_asked.clear();
        TwoMachineGame game;
        game.seat_each_side_at_its_machine();
        const GameMessage order = c.order();
        // The reason the rules give at the receiving machine.
        char why[160] = {};
        game.peek(1 - c.machine, [&] {
            EXPECT_FALSE(order_allowed_in_play(order, c.machine, why, sizeof why));
        });
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;

        const std::uint64_t before = game.digest(0);
        ASSERT_EQ(game.digest(1), before);
        game.send(c.machine, order);
        EXPECT_EQ(game.digest(0), before) << game.differences();
        EXPECT_EQ(game.digest(1), before);
        for (int m = 0; m < 2; ++m) {
            game.on(m, [m] {
                EXPECT_EQ(gRefusedOrders, 1) << m;
                EXPECT_EQ(held_message_pending, 0) << m;
            });
        }
        // Told once, at the receiving machine; the sender's own refusal is logged only.
        EXPECT_EQ(g_asked.size(), 1u);
        EXPECT_TRUE(!g_asked.empty() && g_asked[0].caption == "Order refused");
    }
}

// The same orders, made legal, are carried out: the table above refuses
// them for the reason it names, not for the way the battle is set up.
TEST_F(RefusedOrders, TheSameOrdersGivenAsTheRulesAllowAreCarriedOut)
{
    const auto allowed = [](const GameMessage& m) {
        char why[160] = {};
        const bool ok = order_allowed_in_play(m, 0, why, sizeof why);
        EXPECT_TRUE(ok) << m.type() << ": " << why;
    };
    allowed(make_move_message(w1_, 1009, MOVE_PLAIN, 1));
    allowed(make_combat_message(battery_, 1012, ATTACK_FIRE, kNoFire, 0));
    allowed(make_combat_message(w3_, 1015, ATTACK_CLOSE_FIRE, kNoFire, 0));
    allowed(make_end_turn_message(0, SUPPLY_FULL));
    EXPECT_TRUE(VOK_unit_line_of_sight_to_hex(battery_, 1012));
}

// The automatic rally at the start of a part costs nothing: on a side whose
// Army morale points have fallen below zero a unit that may rally reforms,
// on both machines, and the points stay where they were.
TEST_F(RefusedOrders, AnAutomaticRallyIsCarriedOutWithTheSidesMoralePointsBelowZero)
{
    UnitData& routed = gUnitDataTable[e1_];
    routed.state = UNIT_ROUTED;
    routed.morale = 99;
    CurrentScenario.morale[1] = -40;
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    game.send(0, make_end_turn_message(0, SUPPLY_FULL));
    EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [&, m] {
            EXPECT_EQ(CurrentPlayer, 1) << m;
            EXPECT_EQ(gRefusedOrders, 0) << m;
            EXPECT_EQ(gUnitDataTable[e1_].state, UNIT_GOOD_ORDER) << m << ": the unit rallied";
            EXPECT_EQ(CurrentScenario.morale[1], -40) << m << ": for nothing";
        });
    }
}

// The sender writes the stamp; the dice come from the game's seed and the
// order's place in the game: one fire order sent with forty different stamps
// costs the enemy the same men every time, and both machines agree.
TEST_F(RefusedOrders, OneFireSentWithFortyStampsGivesOneResult)
{
    std::vector<int> men;
    for (std::uint32_t stamp = 1; stamp <= 40 * 7919; stamp += 7919) {
        restore_machine_state(start_);
        set_manual_clock(stamp, 0);
        TwoMachineGame game;
        game.seat_each_side_at_its_machine();
        game.send(0, make_combat_message(battery_, 1012, ATTACK_FIRE, kNoFire, 0));
        EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
        game.on(1, [&] {
            EXPECT_EQ(gRefusedOrders, 0);
            men.push_back(gUnitDataTable[e1_].men);
        });
    }
    ASSERT_EQ(men.size(), 40u);
    EXPECT_LT(men[0], gUnitDataTable[e1_].men_start) << "the guns hit";
    for (const int m : men) {
        EXPECT_EQ(m, men[0]);
    }
}

}  // namespace
