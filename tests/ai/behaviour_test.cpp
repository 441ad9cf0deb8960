// What a unit of the demo battle does with its order: a short-supplied unit
// holds as on a defend order, by its class and formation; a shaken unit next
// to an enemy pulls back away from it at once; a gun in column with a target
// in reach and no enemy near first takes the best ground near it; a
// sharpshooter in column deploys before it fires; cavalry near an enemy rides
// on past it, with nowhere to go stays mounted, and rests mounted on a dig-in
// order; a deployed gun comes up to fire from its best range; a regiment its
// morale holds next to an enemy attacks what the rules allow.
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "ai/global_strategy.h"
#include "ai/group_orders.h"
#include "ai/group_places.h"
#include "ai/hex_scoring.h"
#include "ai/order_executor.h"
#include "ai/unit_behaviours.h"
#include "data/game_state.h"
#include "data/joined_features.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/fire_power.h"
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

    // A hex with no unit within r of it, nor along the line of k hexes in
    // direction d from it; -1 when the map has none.
    static int open_ground(int r, int d, int k)
    {
        for (int x = r; x < gMapDesc.xsize - r; ++x) {
            for (int y = r; y < gMapDesc.ysize - r; ++y) {
                const int hex = make_hex_num(x, y);
                bool open = true;
                for (int i = 0; i < gNumUnits && open; ++i) {
                    open = gUnitDataTable[i].arrival_turn != 0 || get_hex_distance(gUnitDataTable[i].hex, hex) > r;
                }
                int end = hex;
                for (int s = 0; s < k && open; ++s) {
                    end = get_neighbour_hex(end, d);
                    open = world_hex(end) != nullptr && gWorld[end / 100][end % 100].num_units == 0 &&
                           VOK_line_of_sight_xy(x, y, end / 100, end % 100);
                }
                if (open) {
                    return hex;
                }
            }
        }
        return -1;
    }

    // Puts an enemy unit (of the class, any class for -1) in the hex.
    static void enemy_at(int hex, int cls = -1)
    {
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].side == 1 && (cls < 0 || unit_class(i) == cls)) {
                gUnitDataTable[i].hex = hex;
                gUnitDataTable[i].arrx = hex / 100;
                gUnitDataTable[i].arry = hex % 100;
                update_all_hex_links();
                ai_look_around(0);
                return;
            }
        }
    }

    // Moves the unit to the hex.
    static void put(int unit, int hex)
    {
        UnitData& u = gUnitDataTable[unit];
        const int old_x = u.arrx;
        const int old_y = u.arry;
        u.hex = hex;
        u.arrx = hex / 100;
        u.arry = hex % 100;
        update_hex_links(old_x, old_y);
        update_hex_links(u.arrx, u.arry);
        ai_look_around(u.side);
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
    EXPECT_EQ(o.order_type, AI_ORDER_DONE);
    EXPECT_EQ(g_sent.find('C'), std::string::npos) << "no attack: " << g_sent;
    EXPECT_NE(g_sent.find('M'), std::string::npos) << g_sent;
    EXPECT_LT(get_hex_distance(gUnitDataTable[u].hex, away), get_hex_distance(hex, away)) << "it moved toward it";
    EXPECT_GT(get_hex_distance(gUnitDataTable[u].hex, enemy_hex), 1) << "and away from the enemy";
}

// Wherever the enemy stands next to it, and wherever its group's hex away
// from the enemy lies (beyond the river, or where no path leads), a shaken
// unit does something: it steps back to a hex farther from the enemy, or
// holds and fights.
TEST_F(Behaviours, AShakenUnitNextToAnEnemyStepsBackOrFightsFromEverySide)
{
    for (int d = 0; d < 6; ++d) {
        SetUp();
        const int u = unit_of_class(1);
        ASSERT_GE(u, 0);
        const int hex = gUnitDataTable[u].hex;
        gUnitDataTable[u].morale = 49;
        const int enemy_hex = get_neighbour_hex(hex, d);
        if (world_hex(enemy_hex) == nullptr || gWorld[enemy_hex / 100][enemy_hex % 100].num_units != 0) {
            continue;
        }
        enemy_at(enemy_hex);
        AiOrder o = order_for(u, AI_ORDER_ATTACK, enemy_hex);
        ExecuteUnitOrder(o);
        const bool stepped_back = get_hex_distance(gUnitDataTable[u].hex, enemy_hex) > 1;
        EXPECT_TRUE(stepped_back || !g_sent.empty()) << "enemy in direction " << d << ": nothing done";
        if (g_sent.find('M') != std::string::npos) {
            EXPECT_TRUE(stepped_back) << "direction " << d << ": it moved but stays next to the enemy";
        }
    }
}

// Far from any enemy, a unit whose morale is just too low to attack marches
// on in column instead of being held where it stands (which turned it to
// line and rested it, turn after turn).
TEST_F(Behaviours, AUnitJustUnderTheAttackLineFarFromTheEnemyMarches)
{
    for (const int cls : {1, 7}) {
        SetUp();
        const int u = unit_of_class(cls);
        ASSERT_GE(u, 0) << cls;
        gUnitDataTable[u].formation = 0;
        while (gUnitDataTable[u].morale > 0 && VOK_morale_ok_to_attack(u, 0.1)) {
            --gUnitDataTable[u].morale;
        }
        ASSERT_GE(gUnitDataTable[u].morale, 50) << "just under the line, not shaken";
        ASSERT_EQ(enemy_within_two_hexes(u), 0);
        const int hex = gUnitDataTable[u].hex;
        int far = hex;
        for (int i = 0; i < 8; ++i) {
            far = get_neighbour_hex(far, 2) >= 0 ? get_neighbour_hex(far, 2) : far;
        }
        enemy_at(far);
        ASSERT_GT(get_hex_distance(hex, far), 4);
        AiOrder o = order_for(u, AI_ORDER_ATTACK, far);
        ExecuteUnitOrder(o);
        EXPECT_NE(gUnitDataTable[u].hex, hex) << "class " << cls << ": " << g_sent;
        EXPECT_LT(get_hex_distance(gUnitDataTable[u].hex, far), get_hex_distance(hex, far)) << "class " << cls;
        EXPECT_EQ(g_sent.find('R'), std::string::npos) << "class " << cls << " rested: " << g_sent;
    }
}

// A routed unit's order becomes the Rally press, and the Army morale points
// the demo battle gives its side pay for it: the press brings the unit back
// to good order.
TEST_F(Behaviours, ARallyOrderOnARoutedUnitCanSucceed)
{
    const int u = unit_of_class(1);
    ASSERT_GE(u, 0);
    UnitData& unit = gUnitDataTable[u];
    unit.state = UNIT_ROUTED;
    unit.move_points = unit_type(u).movement;
    const int points = CurrentScenario.morale[0];
    AiOrder o = order_for(u, AI_ORDER_ATTACK, unit.hex);
    VOK_execute_ai_order(o);
    ASSERT_EQ(o.order_type, AI_ORDER_RALLY);
    VOK_carry_out_ai_order(o);
    process_game_messages();
    EXPECT_EQ(gUnitDataTable[u].state, UNIT_GOOD_ORDER) << points << " Army morale points";
    EXPECT_LT(CurrentScenario.morale[0], points) << "paid from the Army morale points";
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

// A deployed gun fires at a target within its best range; at one beyond it,
// with no enemy near, it limbers to come up to better ground nearer the enemy
// and comes back to the attack later in the part, which takes it there and
// deploys it.
TEST_F(Behaviours, ADeployedGunComesUpToFireFromItsBestRange)
{
    struct Case {
        int distance;
        const char* first;  // the messages of the order
        bool comes_back;
    };
    const Case cases[] = {{3, "C", false}, {5, "F", true}};
    for (const Case& c : cases) {
        SetUp();
        const int u = unit_of_class(7);
        ASSERT_GE(u, 0);
        ASSERT_GE(unit_weapon_range(u), c.distance);
        const int hex = open_ground(3, 2, 6);
        ASSERT_GE(hex, 0) << "open ground";
        put(u, hex);
        gUnitDataTable[u].formation = 1;
        gUnitDataTable[u].move_points = 30;
        int target_hex = hex;
        for (int i = 0; i < c.distance; ++i) {
            target_hex = get_neighbour_hex(target_hex, 2);
        }
        enemy_at(target_hex);
        int targets[MAX_AI_TARGETS];
        ASSERT_GT(targets_in_reach(u, targets), 0) << c.distance;
        // A rise nearer the enemy, off the line of sight, is the best ground
        // within three hexes.
        int around[MAX_AI_HEXES];
        int count = 0;
        hexes_within(hex, 3, around, &count);
        int rise = -1;
        for (int i = 0; i < count && rise < 0; ++i) {
            const int n = around[i];
            if (get_hex_distance(n, target_hex) >= c.distance) {
                continue;
            }
            int& elevation = gWorld[n / 100][n % 100].elevation;
            const int ground = elevation;
            for (int up = 1; up <= 5 && rise < 0; ++up) {
                elevation = ground + up;
                rise = targets_in_reach(u, targets) > 0 && best_hex_within(u, 3) == n ? n : -1;
            }
            elevation = rise < 0 ? ground : elevation;
        }
        ASSERT_GE(rise, 0) << "a rise nearer the enemy";
        const int orders = num_of_ai_orders;
        AiOrder o = order_for(u, AI_ORDER_ATTACK, target_hex);
        ExecuteUnitOrder(o);
        EXPECT_EQ(g_sent, c.first) << "target " << c.distance << " hexes off";
        int back = -1;
        for (int i = orders; i < num_of_ai_orders; ++i) {
            back = ai_orders[i].order_type == AI_ORDER_ATTACK ? i : back;
        }
        ASSERT_EQ(back >= 0, c.comes_back) << "the attack comes back, target " << c.distance << " hexes off";
        if (c.comes_back) {
            g_sent.clear();
            AiOrder again = ai_orders[back];
            ExecuteUnitOrder(again);
            EXPECT_EQ(gUnitDataTable[u].hex, rise);
            EXPECT_EQ(g_sent, "MF") << "it comes up and deploys there";
        }
    }
}

// A regiment whose morale the computer's check holds on defence, next to an
// enemy it may attack by the rules' own test, attacks on an attack order: the
// defence odds kept it standing there, neither attacking nor stepping back.
// On a defend order the defence odds still stand.
TEST_F(Behaviours, ARegimentHeldByItsMoraleNextToAnEnemyAttacksWhatTheRulesAllow)
{
    for (const int kind : {AI_ORDER_ATTACK, AI_ORDER_DEFEND}) {
        SetUp();
        const int u = unit_of_class(1);
        ASSERT_GE(u, 0);
        const int hex = open_ground(3, 0, 1);
        ASSERT_GE(hex, 0) << "open ground";
        put(u, hex);
        UnitData& unit = gUnitDataTable[u];
        unit.formation = 1;
        unit.move_points = unit_type(u).movement;
        while (unit.morale > 0 && VOK_morale_ok_to_attack(u, 0.1)) {
            --unit.morale;
        }
        ASSERT_GE(unit.morale, 50) << "worn, not shaken";
        // A neighbour where the rules let it attack the enemy.
        int enemy_hex = -1;
        for (int d = 0; d < 6 && enemy_hex < 0; ++d) {
            const int n = get_neighbour_hex(hex, d);
            if (world_hex(n) && gWorld[n / 100][n % 100].num_units == 0) {
                enemy_at(n, 1);
                enemy_hex = VOK_attack_refusal(u, n) == ATTACK_ALLOWED ? n : -1;
            }
        }
        ASSERT_GE(enemy_hex, 0) << "an enemy the rules let it attack";
        ASSERT_EQ(should_defend(u), 1);
        // An enemy three times its strength.
        const int enemy = gWorld[enemy_hex / 100][enemy_hex % 100].unit_num[0];
        gUnitDataTable[enemy].men = gUnitDataTable[enemy].men_start = 3 * unit.men;
        gUnitDataTable[enemy].formation = 1;
        ASSERT_EQ(VOK_attack_refusal(u, enemy_hex), ATTACK_ALLOWED);
        ASSERT_EQ(odds_class_1_defend(u, enemy), 0) << "the defence odds refuse it";
        AiOrder o = order_for(u, kind, kind == AI_ORDER_ATTACK ? enemy_hex : hex);
        ExecuteUnitOrder(o);
        if (kind == AI_ORDER_ATTACK) {
            EXPECT_NE(g_sent.find('C'), std::string::npos) << "no attack: " << g_sent;
        } else {
            EXPECT_EQ(g_sent.find('C'), std::string::npos) << "attacked on a defend order: " << g_sent;
        }
    }
}

// A sharpshooter in column with an enemy two hexes off deploys and fires in
// the same step: fire from column is refused, and the attack changed nothing.
TEST_F(Behaviours, ASharpshooterInColumnDeploysAndFires)
{
    const int u = unit_of_class(3);
    ASSERT_GE(u, 0);
    ASSERT_GE(unit_weapon_range(u), 2);
    ASSERT_TRUE(unit_type(u).may_change_formation);
    gUnitDataTable[u].formation = 0;
    const int hex = gUnitDataTable[u].hex;
    int target_hex = -1;
    for (int d = 0; d < 6 && target_hex < 0; ++d) {
        const int h = get_neighbour_hex(get_neighbour_hex(hex, d), d);
        if (world_hex(h) && gWorld[h / 100][h % 100].num_units == 0 &&
            VOK_line_of_sight_xy(hex / 100, hex % 100, h / 100, h % 100)) {
            target_hex = h;
        }
    }
    ASSERT_GE(target_hex, 0) << "an empty hex two off in sight";
    enemy_at(target_hex);
    AiOrder o = order_for(u, AI_ORDER_ATTACK, target_hex);
    ExecuteUnitOrder(o);
    EXPECT_EQ(gUnitDataTable[u].formation, 1);
    EXPECT_EQ(g_sent.substr(0, 2), "FC") << "it deploys, then fires: " << g_sent;
}

// Elden Mills, whose attackers' cavalry come on as reinforcements.
class EldenMills : public Behaviours {
protected:
    const char* battle_index() const override { return "eldenmill.nsc"; }

    // The attackers' first cavalry regiment, brought onto the map at the hex
    // with its full points, in a group of its own.
    static int cavalry_at(int hex)
    {
        for (int i = 0; i < gNumUnits; ++i) {
            UnitData& u = gUnitDataTable[i];
            if (u.side == 0 && unit_class(i) == 5) {
                u.arrival_turn = 0;
                u.move_points = unit_type(i).movement;
                put(i, hex);
                AiGroup& g = ai_group(1);
                g.in_use = 1;
                g.go = AI_MISSION_TAKE_VICTORY;
                g.luig.count = 0;
                add_to_unit_list(i, g.luig);
                return i;
            }
        }
        return -1;
    }
};

// Mounted cavalry two hexes from an enemy it is no match for, sent past it,
// rides on short of the enemy's neighbouring hexes; the cut short of every
// hex within two of an enemy left it standing with all its points.
TEST_F(EldenMills, CavalryNearAnEnemyRidesOnPastIt)
{
    const int hex = 1413;
    const int u = cavalry_at(hex);
    ASSERT_GE(u, 0);
    ASSERT_TRUE(unit_can_act(0, u));
    gUnitDataTable[u].formation = 0;
    // An enemy regiment it is no match for, two hexes off.
    const int enemy_hex = get_neighbour_hex(get_neighbour_hex(hex, 2), 2);
    int enemy = -1;
    for (int i = 0; i < gNumUnits && enemy < 0; ++i) {
        if (gUnitDataTable[i].side == 1 && gUnitDataTable[i].arrival_turn == 0) {
            const int from = gUnitDataTable[i].hex;
            put(i, enemy_hex);
            ai_look_around(0);
            enemy = odds_class_5(u, i) ? -1 : i;
            if (enemy < 0) {
                put(i, from);
            }
        }
    }
    ASSERT_GE(enemy, 0) << "an enemy it is no match for";
    // Its way runs past the enemy: where four points take it lies within two
    // hexes of it.
    const int dest = steps_from_hex(enemy_hex, 1, 4);
    gUnitDataTable[u].move_points = 4;
    AiOrder o = order_for(u, AI_ORDER_MOVE, dest);
    ASSERT_GT(count_enemy_held_hexes(u, move_destination(o, 0), 2), 0);
    ExecuteUnitOrder(o);
    const int now = gUnitDataTable[u].hex;
    EXPECT_LT(get_hex_distance(now, dest), get_hex_distance(hex, dest)) << g_sent;
    EXPECT_GT(get_hex_distance(now, enemy_hex), 1) << "it keeps off the enemy";
    EXPECT_EQ(g_sent.find('C'), std::string::npos) << g_sent;
}

// Mounted cavalry whose move leads nowhere (its destination is where it
// stands) sends nothing and leaves no order behind: the move, sent, found no
// path and became a dig-in, which turned the regiment to foot, and the next
// order mounted it again.
TEST_F(EldenMills, CavalryWithNowhereToGoStaysMounted)
{
    const int hex = 1413;
    const int u = cavalry_at(hex);
    ASSERT_GE(u, 0);
    gUnitDataTable[u].formation = 0;
    ASSERT_EQ(enemy_within_two_hexes(u), 0);
    const int orders = num_of_ai_orders;
    AiOrder o = order_for(u, AI_ORDER_MOVE, hex);
    ASSERT_EQ(move_destination(o, 0), hex);
    ExecuteUnitOrder(o);
    EXPECT_EQ(g_sent, "");
    EXPECT_EQ(num_of_ai_orders, orders) << "an order was left: kind " << ai_orders[num_of_ai_orders - 1].order_type;
    for (int i = orders; i < num_of_ai_orders; ++i) {
        AiOrder left = ai_orders[i];
        VOK_execute_ai_order(left);
        VOK_carry_out_ai_order(left);
    }
    EXPECT_EQ(gUnitDataTable[u].formation, 0) << "it turned to foot: " << g_sent;
}

// A dig-in order (its night's order near an enemy) rests mounted cavalry
// mounted: turned to foot, it stayed on foot next morning with an enemy
// within two hexes, and rode on its objectives no more.
TEST_F(EldenMills, ADigInOrderRestsMountedCavalryMounted)
{
    const int u = cavalry_at(1413);
    ASSERT_GE(u, 0);
    gUnitDataTable[u].formation = 0;
    AiOrder o = order_for(u, AI_ORDER_DIG_IN, -1);
    VOK_execute_ai_order(o);
    VOK_carry_out_ai_order(o);
    EXPECT_EQ(gUnitDataTable[u].formation, 0) << g_sent;
    EXPECT_EQ(g_sent.find('F'), std::string::npos) << g_sent;
}

// Fenwick Church, where each side has an engineer company.
class FenwickEngineers : public Behaviours {
protected:
    const char* battle_index() const override { return "fenwick.nsc"; }

    // The engineers of the side, their side to move, defending (the
    // defenders, side 1) or attacking (side 0).
    int engineers(int side = 1)
    {
        for (int i = 0; i < gNumUnits; ++i) {
            if (unit_class(i) == 2 && gUnitDataTable[i].side == side && unit_can_act(side, i)) {
                CurrentPlayer = side;
                select_ai_side_table();
                gGlobalStrategy[side] = side == 1 ? AI_STRATEGY_DEFEND : AI_STRATEGY_ATTACK;
                AiGroup& g = ai_group(1);
                g.in_use = 1;
                g.go = AI_MISSION_HOLD_GOAL;
                g.kind = AI_KIND_ENGINEERS;
                g.luig.count = 0;
                add_to_unit_list(i, g.luig);
                return i;
            }
        }
        return -1;
    }
};

// Standing on a crossing of the attacker's road, where their work would be
// a bridge, the defending engineers never build it; behind their own line,
// on ground where a work would stand, they work.
TEST_F(FenwickEngineers, BuildOnlyBehindTheirLineAndNeverBridgeTheCrossing)
{
    const int e = engineers();
    ASSERT_GE(e, 0) << "Fenwick's defenders have engineers";
    gUnitDataTable[e].formation = 1;
    int crossing = -1;
    for (int x = 0; x < gMapDesc.xsize && crossing < 0; ++x) {
        for (int y = 0; y < gMapDesc.ysize && crossing < 0; ++y) {
            const WorldHex& h = gWorld[x][y];
            const int hex = make_hex_num(x, y);
            if ((h.features & FEATURE_PONTOON_SITE) && !(h.features & FEATURE_PONTOON) && h.num_units == 0 &&
                engineer_work_possible(e, hex)) {
                crossing = hex;
            }
        }
    }
    ASSERT_GE(crossing, 0) << "a crossing to bridge";
    put(e, crossing);
    gUnitDataTable[e].move_points = unit_type(e).movement;
    AiOrder o = order_for(e, AI_ORDER_DEFEND, crossing);
    ExecuteUnitOrder(o);
    EXPECT_EQ(gWorld[crossing / 100][crossing % 100].features & FEATURE_PONTOON, 0) << "bridged: " << g_sent;
    EXPECT_EQ(defence_work_possible(e, crossing), 0);
    // Its own rear: the hex of its side's units' centre where a work would stand.
    int rear = -1;
    for (int i = 0; i < gNumUnits && rear < 0; ++i) {
        const int hex = gUnitDataTable[i].hex;
        if (i != e && gUnitDataTable[i].side == 1 && world_hex(hex) && defence_work_possible(e, hex) &&
            gWorld[hex / 100][hex % 100].num_units == 1) {
            const int n = get_neighbour_hex(hex, 0);
            if (world_hex(n) && gWorld[n / 100][n % 100].num_units == 0 && defence_work_possible(e, n)) {
                rear = n;
            }
        }
    }
    ASSERT_GE(rear, 0) << "a hex behind the line to work";
    put(e, rear);
    gUnitDataTable[e].move_points = unit_type(e).movement;
    g_sent.clear();
    AiOrder back = order_for(e, AI_ORDER_DEFEND, rear);
    ExecuteUnitOrder(back);
    EXPECT_NE(g_sent.find('D'), std::string::npos) << "behind the line they work: " << g_sent;
}

// The attackers' engineers make for the crossing where the trail of their
// second division's way meets the creek, and bridge it: no bridge on dry
// ground behind their own line.
TEST_F(FenwickEngineers, TheAttackersBridgeTheCreekOnTheirWay)
{
    const int e = engineers(0);
    ASSERT_GE(e, 0) << "Fenwick's attackers have engineers";
    const int target = engineer_target_hex(1);
    ASSERT_NE(target, NO_NOTHING);
    const WorldHex& crossing = gWorld[target / 100][target % 100];
    EXPECT_NE(crossing.features & FEATURE_PONTOON_SITE, 0);
    EXPECT_NE(crossing.features & 256, 0) << "the crossing " << target << " is over the creek";
    put(e, target);
    UnitData& u = gUnitDataTable[e];
    u.formation = 1;
    u.move_points = unit_type(e).movement;
    AiOrder o = order_for(e, AI_ORDER_ATTACK, target);
    ExecuteUnitOrder(o);
    EXPECT_NE(crossing.features & FEATURE_PONTOON, 0) << "not bridged: " << g_sent;
}

}  // namespace
