// What a unit of the demo battle does with its order: a short-supplied unit
// holds as on a defend order, by its class and formation; a shaken unit next
// to an enemy pulls back away from it at once; a gun in column with a target
// in reach and no enemy near first takes the best ground near it.
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "ai/group_places.h"
#include "ai/hex_scoring.h"
#include "ai/unit_behaviours.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/vok_tables.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "tests/ai/computer_battle_fixture.h"

namespace {

std::string g_sent;

class Behaviours : public ComputerBattle {
protected:
    void SetUp() override
    {
        ComputerBattle::SetUp();
        computer_plays(2);
        ai_list_part = current_part_key();
        num_of_ai_orders = current_ai_order_num = 0;
        select_ai_side_table();
        g_sent.clear();
        gMessageHandlers.move = [](const MovePayload& p) {
            g_sent += 'M';
            default_message_handlers().move(p);
        };
        gMessageHandlers.formation = [](const FormationPayload& p) {
            g_sent += 'F';
            default_message_handlers().formation(p);
        };
        gMessageHandlers.dig_in = [](const DigInPayload& p) {
            g_sent += 'D';
            default_message_handlers().dig_in(p);
        };
        gMessageHandlers.rest = [](const RestPayload& p) {
            g_sent += 'R';
            default_message_handlers().rest(p);
        };
        gMessageHandlers.combat = [](const CombatPayload& p) {
            g_sent += 'C';
            default_message_handlers().combat(p);
        };
    }

    // The first unit of side 0 of the class, in a group of its own.
    static int unit_of_class(int cls)
    {
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].side == 0 && unit_class(i) == cls && unit_can_act(0, i)) {
                AiGroup& g = ai_group(1);
                g.in_use = 1;
                g.go = 6;
                g.luig.count = 0;
                add_to_unit_list(i, g.luig);
                return i;
            }
        }
        return -1;
    }

    // Puts an enemy unit in the hex.
    static void enemy_at(int hex)
    {
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].side == 1) {
                gUnitDataTable[i].hex = hex;
                gUnitDataTable[i].arrx = hex / 100;
                gUnitDataTable[i].arry = hex % 100;
                update_all_hex_links();
                return;
            }
        }
    }

    static AiOrder order_for(int unit, int kind, int dest)
    {
        return AiOrder{unit, kind, 0, 0, gUnitDataTable[unit].hex, dest, 0, 0, 1};
    }
};

TEST_F(Behaviours, AShortSuppliedUnitHoldsByItsClassAndFormation)
{
    struct Case {
        int cls;
        int formation;
        char first;  // the first message, 0 for none that holds it
    };
    const Case cases[] = {{1, 0, 'D'}, {3, 0, 'D'}, {7, 1, 'D'}, {7, 0, 0}};
    for (const Case& c : cases) {
        SetUp();
        const int u = unit_of_class(c.cls);
        ASSERT_GE(u, 0) << c.cls;
        gUnitDataTable[u].supply = 3;
        gUnitDataTable[u].formation = c.formation;
        AiOrder o = order_for(u, AI_ORDER_ATTACK, 2316);
        ExecuteUnitOrder(o);
        EXPECT_EQ(o.order_type, AI_ORDER_DONE);
        if (c.first != 0) {
            ASSERT_FALSE(g_sent.empty()) << "class " << c.cls;
            EXPECT_EQ(g_sent[0], c.first) << "class " << c.cls << " formation " << c.formation << ": " << g_sent;
        } else {
            EXPECT_EQ(g_sent.find('D'), std::string::npos) << "class " << c.cls << ": " << g_sent;
        }
    }
}

TEST_F(Behaviours, AShakenUnitNextToAnEnemyPullsBackAwayFromIt)
{
    const int u = unit_of_class(1);
    ASSERT_GE(u, 0);
    const int hex = gUnitDataTable[u].hex;
    gUnitDataTable[u].morale = 49;
    const int enemy_hex = get_neighbour_hex(hex, 2);
    enemy_at(enemy_hex);
    const int away = hex_away_from_enemy(1, 3);
    ASSERT_NE(away, hex);
    AiOrder o = order_for(u, AI_ORDER_ATTACK, enemy_hex);
    ExecuteUnitOrder(o);
    EXPECT_EQ(o.dest, away);
    EXPECT_EQ(o.order_type, AI_ORDER_DONE);
    EXPECT_EQ(g_sent.find('C'), std::string::npos) << "no attack: " << g_sent;
    EXPECT_NE(g_sent.find('M'), std::string::npos) << g_sent;
    EXPECT_LT(get_hex_distance(gUnitDataTable[u].hex, away), get_hex_distance(hex, away)) << "it moved toward it";
}

TEST_F(Behaviours, AGunInColumnWithATargetAndNoEnemyNearTakesTheBestGroundFirst)
{
    const int u = unit_of_class(7);
    ASSERT_GE(u, 0);
    gUnitDataTable[u].formation = 0;
    gUnitDataTable[u].move_points = 30;  // enough for the climb and the deployment
    const int hex = gUnitDataTable[u].hex;
    const int range = unit_weapon_range(u);
    ASSERT_GE(range, 4);
    // An enemy in range and sight, four hexes off.
    int target_hex = hex;
    for (int i = 0; i < 4; ++i) {
        target_hex = get_neighbour_hex(target_hex, 2);
    }
    enemy_at(target_hex);
    int targets[MAX_AI_TARGETS];
    ASSERT_GT(targets_in_reach(u, targets), 0);
    // A rise behind it is the best ground within three hexes.
    const int rise = get_neighbour_hex(hex, 5);
    gWorld[rise / 100][rise % 100].elevation += 5;
    ASSERT_EQ(best_hex_within(u, 3), rise);
    AiOrder o = order_for(u, AI_ORDER_ATTACK, target_hex);
    ExecuteUnitOrder(o);
    EXPECT_EQ(gUnitDataTable[u].hex, rise);
    EXPECT_EQ(g_sent, "MF") << "it moves, then deploys there in the same step; no fire yet";
}

}  // namespace
