// Approach and retreat hexes, the path cuts and the enemy count near a hex.
#include "rules/vok/hex_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/map_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"

using namespace map_tables;

namespace {

constexpr int kClear = 1;
constexpr int kWoods = 8;
constexpr int kInfantryClass = 1;

class HexChoice : public testing::Test {
protected:
    void SetUp() override
    {
        set_terrain(1, kInfantryClass, {{TFX_MOVE_COST, 1}, {TFX_FLEE_COST, 1}, {TFX_ATTACK_COST, 1}});
        set_terrain(2, kInfantryClass, {{TFX_MOVE_COST, 3}, {TFX_FLEE_COST, 3}, {TFX_ATTACK_COST, 2}});
        add_transition(kClear, 1);
        add_transition(kWoods, 2);
        // One stacking class for all: any unit fills a hex for another.
        infantry_ = add_unit_type(1, {kInfantryClass, 6, 1, 1, 0});
        musket_ = add_weapon(1, 0);
        allocate_unit_table(30, false);
        blank_map(20, 20);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.features = kClear;
            }
        }
    }

    int add(int side, int hex, int points = 6)
    {
        UnitData& u = add_unit(gNumUnits + 1, side, infantry_, musket_, hex / 100, hex % 100);
        u.move_points = points;
        update_all_hex_links();
        return gNumUnits - 1;
    }
    // A straight path down the column from the hex.
    static std::vector<int> column_path(int hex, int count)
    {
        std::vector<int> path;
        path.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            path.push_back(hex + i);
        }
        return path;
    }

    int infantry_ = 0, musket_ = 0;
};

TEST_F(HexChoice, RetreatGoesStraightAwayThenToTheSides)
{
    const int p = 606;
    const int q = get_neighbour_hex(p, 0);
    const int u = add(0, p);
    add(1, q);
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), get_neighbour_hex(p, 3));

    add(1, get_neighbour_hex(p, 3));
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), get_neighbour_hex(p, 2));
    add(1, get_neighbour_hex(p, 2));
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), get_neighbour_hex(p, 4));
    add(1, get_neighbour_hex(p, 4));
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), get_neighbour_hex(p, 1));
    add(1, get_neighbour_hex(p, 1));
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), get_neighbour_hex(p, 5));
    add(1, get_neighbour_hex(p, 5));
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), -1);  // enemies all round: no friend to pass
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, -1), -1);
}

TEST_F(HexChoice, RetreatPassesThroughOneFriendWhenAllElseIsShut)
{
    // At the map's left edge: directions 4 and 5 lie off the map.
    const int p = 6;
    const int q = get_neighbour_hex(p, 0);
    const int u = add(0, p);
    add(1, q);
    const int friend_hex = get_neighbour_hex(p, 3);
    add(0, friend_hex);
    const int full = get_neighbour_hex(p, 2);
    add(0, full);
    add(0, full);  // two units: not passed through
    combat_in_progress = 1;
    gAttack.attacker_hex = get_neighbour_hex(p, 1);

    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), get_neighbour_hex(friend_hex, 3));
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 0), -1);  // no depth left for the friend's hex

    combat_in_progress = 0;  // the attacker's hex is a hex like any other again
    EXPECT_EQ(VOK_find_hex_near(u, p, q, 0, 10), gAttack.attacker_hex);
}

TEST_F(HexChoice, ApproachTakesTheHexThenASharedNeighbourThenBeyondAFriend)
{
    const int p = 606;
    const int q = get_neighbour_hex(p, 0);
    const int u = add(0, p);
    EXPECT_EQ(VOK_get_approach_hex(u, p, q, 1), q);

    add(1, q);  // an enemy: beside it, on either side
    EXPECT_EQ(VOK_get_approach_hex(u, p, q, 1), get_neighbour_hex(p, 1));
    add(1, get_neighbour_hex(p, 1));
    EXPECT_EQ(VOK_get_approach_hex(u, p, q, 1), get_neighbour_hex(p, 5));
    add(1, get_neighbour_hex(p, 5));
    EXPECT_EQ(VOK_get_approach_hex(u, p, q, 1), -1);

    // One friend in the hex: on to the hex beyond it.
    const int p2 = 1210;
    const int q2 = get_neighbour_hex(p2, 0);
    const int v = add(0, p2);
    add(0, q2);
    add(1, get_neighbour_hex(p2, 1));
    add(1, get_neighbour_hex(p2, 5));
    EXPECT_EQ(VOK_get_approach_hex(v, p2, q2, 1), get_neighbour_hex(q2, 0));
    // A friend at the map's edge: nothing beyond it.
    const int p3 = 1601;
    const int q3 = get_neighbour_hex(p3, 0);
    const int w = add(0, p3);
    add(0, q3);
    add(1, get_neighbour_hex(p3, 1));
    add(1, get_neighbour_hex(p3, 5));
    EXPECT_EQ(VOK_get_approach_hex(w, p3, q3, 1), -1);
}

TEST_F(HexChoice, PathCutsToThePointsAndToAHexWhereTheUnitMayStand)
{
    const int u = add(0, 606, 3);
    const std::vector<int> path = column_path(606, 6);
    EXPECT_EQ(trim_path_to_move_points(u, path.data(), 6, 0), 609);
    EXPECT_EQ(trim_path_to_move_points(u, path.data(), 1, 0), 606);
    EXPECT_EQ(trim_path_to_move_points(u, path.data(), 0, 0), 606);

    gWorld[6][7].features = kWoods;  // the first step costs 3 of 2 points
    gUnitDataTable[u].move_points = 2;
    EXPECT_EQ(trim_path_to_move_points(u, path.data(), 6, 0), 606);
    gWorld[6][7].features = kClear;

    // A flight path whose last hex paid for is held: back to the hex before.
    gUnitDataTable[u].move_points = 3;
    add(0, 609);
    EXPECT_EQ(trim_path_to_move_points(u, path.data(), 6, 1), 608);
    add(0, 608);
    add(0, 607);
    EXPECT_EQ(trim_path_to_move_points(u, path.data(), 6, 1), 606);
}

TEST_F(HexChoice, ComputerCutsStopOnTheSecondValueOrShortOfEnemies)
{
    const int u = add(0, 606, 5);
    const std::vector<int> path = column_path(606, 8);
    EXPECT_EQ(trim_ai_path_to_move_points(u, path.data(), 8), 611);

    set_terrain(1, kInfantryClass, {{TFX_MOVE_COST, 1}, {TFX_FLEE_COST, 1}, {TFX_FORMATION_COST, 3}});
    EXPECT_EQ(trim_ai_path_to_move_points(u, path.data(), 8), 609);  // 2 left after the third step
    gUnitDataTable[u].move_points = 0;
    EXPECT_EQ(trim_ai_path_to_move_points(u, path.data(), 8), 606);

    gUnitDataTable[u].move_points = 10;
    add(1, 615);
    EXPECT_EQ(trim_ai_path_short_of_enemies(u, path.data(), 8, 2), 612);
    EXPECT_EQ(trim_ai_path_short_of_enemies(u, path.data(), 8, 0), 613);
}

TEST_F(HexChoice, EnemiesAreCountedWithinTheRadiusOnTheMap)
{
    const int u = add(0, 0);
    EXPECT_EQ(count_enemy_units_in_radius(u, 0, 3), 0);
    add(0, 1);
    add(1, 2);
    add(1, 102);
    add(1, 102);
    add(1, 4);
    EXPECT_EQ(count_enemy_units_in_radius(u, 0, 1), 0);
    EXPECT_EQ(count_enemy_units_in_radius(u, 0, 2), 3);
    EXPECT_EQ(count_enemy_units_in_radius(u, 0, 4), 4);
    EXPECT_EQ(count_enemy_units_in_radius(u, 1919, 50), 4);
}

}  // namespace

namespace {

// A close attack whose path ends in a hex held by a friend: the attacker
// stands beside the defender instead, in one of the two hexes next to both,
// and its move there pays the ground it crosses.
TEST_F(HexChoice, ApproachHexBesideADefenderInWoodsAndOnOpenGround)
{
    constexpr int kGunClass = 7;
    set_terrain(1, kGunClass, {{TFX_MOVE_COST, 1}, {TFX_FLEE_COST, 1}, {TFX_ATTACK_COST, 1}});
    set_terrain(2, kGunClass, {});  // the guns cannot enter the woods
    const int guns = add_unit_type(2, {kGunClass, 6, 1, 1, 0});
    allocate_leader_table(4, false);
    LeaderData& colonel = gLeaderTable[gNumLeaders++];
    colonel.id = 900;
    colonel.curr_health = 99;

    struct Case {
        const char* what;
        int ground;  // around the defender
        int flank;   // the ground of the first hex beside both
        int type;
        int side;  // the direction from the friend's hex of the approach hex
        int points_left;
    };
    const Case cases[] = {
        {"on open ground", kClear, kClear, 0, 1, 4},
        {"in woods", kWoods, kWoods, 0, 1, 2},
        {"guns, with woods on the first flank", kClear, kWoods, 1, 5, 4},
    };
    const int p = 808;  // the friend's hex, the path's last before the defender
    const int q = get_neighbour_hex(p, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gNumUnits = 0;
        for (int d = -1; d < 6; ++d) {
            const int h = d < 0 ? q : get_neighbour_hex(q, d);
            gWorld[h / 100][h % 100].features = c.ground;
        }
        const int flank = get_neighbour_hex(p, 1);
        gWorld[flank / 100][flank % 100].features = c.flank;
        add(1, q);
        add(0, p);
        const int a = add(0, get_neighbour_hex(p, 3));
        gUnitDataTable[a].unittype_addr = c.type == 0 ? infantry_ : guns;
        gUnitDataTable[a].leader_id = colonel.id;
        gUnitDataTable[a].leader_addr = 0;

        const int h = VOK_get_approach_hex(a, p, q, 1);
        EXPECT_EQ(h, get_neighbour_hex(p, c.side));
        EXPECT_TRUE(are_hexes_adjacent(h, q));
        int moved = 0;
        VOK_move_unit_along_path(a, h, 0, 0, 0, &moved);
        EXPECT_EQ(gUnitDataTable[a].hex, h);
        EXPECT_EQ(gUnitDataTable[a].move_points, c.points_left);
        for (auto& column : gWorld) {
            for (WorldHex& w : column) {
                w.features = kClear;
            }
        }
    }
}

}  // namespace

namespace {

// The retreat-hex search of the numbered combat rules.
class RetreatHexes : public HexChoice {
protected:
    void SetUp() override
    {
        HexChoice::SetUp();
        use_headless_system_box();
        clear_system_box_script();
        g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
        g_retreat_hex = -1;
    }
    static std::vector<int> hexes(int from, int attacked, int defender)
    {
        int list[6] = {-9, -9, -9, -9, -9, -9};
        const int n = VOK_find_retreat_hexes(from, attacked, list, defender);
        return {list, list + n};
    }
    // A unit of the side with a weapon of that range.
    int armed(int side, int hex, int range)
    {
        const int u = add(side, hex);
        gUnitDataTable[u].weapon_addr = add_weapon(gNumWeapons + 1, range);
        return u;
    }
};

TEST_F(RetreatHexes, AnAttackerFallsBackToItsHexThenTheTwoBesideItThatTouchTheTarget)
{
    // From an odd column straight down: the hex itself, then the hexes left and
    // right of it in the same row.
    EXPECT_EQ(hexes(506, 507, 0), (std::vector<int>{506, 406, 606}));
    EXPECT_EQ(hexes(606, 607, 0), (std::vector<int>{606, 507, 707}));
    // Every direction of attack, in both kinds of column.
    for (int from : {506, 606}) {
        for (int d = 0; d < 6; ++d) {
            SCOPED_TRACE(testing::Message() << from << " direction " << d);
            const int attacked = get_neighbour_hex(from, d);
            const std::vector<int> list = hexes(from, attacked, 0);
            ASSERT_EQ(list.size(), 3u);
            EXPECT_EQ(list[0], from);
            EXPECT_NE(list[1], list[2]);
            for (int i = 1; i < 3; ++i) {
                EXPECT_TRUE(are_hexes_adjacent(list[i], from)) << list[i];
                EXPECT_TRUE(are_hexes_adjacent(list[i], attacked)) << list[i];
            }
        }
    }
    // At the map's edge the hexes off it are dropped.
    EXPECT_EQ(hexes(6, 7, 0), (std::vector<int>{6, 107}));
    EXPECT_TRUE(hexes(506, 506, 0).empty());
    EXPECT_TRUE(hexes(-1, 506, 0).empty());
    EXPECT_TRUE(hexes(506, 9999, 1).empty());
}

TEST_F(RetreatHexes, ADefenderTakesItsNeighboursInTheOrderOfPreference)
{
    // Attacked from straight above in an odd column: straight down first.
    EXPECT_EQ(hexes(506, 507, 1), (std::vector<int>{508, 606, 607, 407, 406}));
    // The attacker's own hex to fall back to is never offered, and the
    // preference names the places of the hexes left.
    g_attacker_retreat_hex = 508;
    EXPECT_EQ(hexes(506, 507, 1), (std::vector<int>{407, 606, 607, 406}));
    g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
    // From any side, in both kinds of column, at range too: every neighbour
    // but the one the attack came from, each once.
    for (int attacked : {507, 607}) {
        for (int d = 0; d < 6; ++d) {
            SCOPED_TRACE(testing::Message() << attacked << " direction " << d);
            const int from = get_neighbour_hex(attacked, d);
            std::vector<int> list = hexes(from, attacked, 1);
            std::vector<int> expected;
            for (int e = 0; e < 6; ++e) {
                if (e != d) {
                    expected.push_back(get_neighbour_hex(attacked, e));
                }
            }
            std::sort(list.begin(), list.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(list, expected);
        }
    }
    EXPECT_EQ(hexes(1207, 507, 1).size(), 6u) << "fire from afar leaves all six";
}

TEST_F(RetreatHexes, TheFirstHexTheUnitCanEnterIsTheRetreatHex)
{
    const int attacker = add(0, 305);
    const int defender = armed(1, 507, 3);
    EXPECT_EQ(VOK_get_retreat_hex(attacker, 506, 507, 0), 506);
    add(1, 506);
    EXPECT_EQ(VOK_get_retreat_hex(attacker, 506, 507, 0), 406);
    add(1, 406);
    add(0, 606);  // a friend fills the hex too
    EXPECT_EQ(VOK_get_retreat_hex(attacker, 506, 507, 0), VOK_NO_ATTACKER_RETREAT);
    EXPECT_EQ(g_retreat_hex, VOK_NO_ATTACKER_RETREAT);

    // A defender's guns fall back; the attacker's do not.
    EXPECT_EQ(VOK_get_retreat_hex(defender, 506, 507, 1), 508);
    EXPECT_EQ(g_retreat_hex, 508);
    EXPECT_EQ(VOK_get_retreat_hex(defender, 508, 507, 0), VOK_UNIT_DOES_NOT_RETREAT);
    for (int d = 0; d < 6; ++d) {
        const int h = get_neighbour_hex(507, d);
        if (gWorld[h / 100][h % 100].num_units == 0) {
            add(0, h);
        }
    }
    EXPECT_EQ(VOK_get_retreat_hex(defender, 506, 507, 1), VOK_NO_DEFENDER_RETREAT);
}

TEST_F(RetreatHexes, TheCheckBeforeAnAttackAsksOnlyWhenTheAttackerHasNowhereToGo)
{
    enum Who { FOOT, GUNS, DEFENDER };
    const struct {
        const char* what;
        Who who;
        int blocked, answer;
        int expected, asked, kept;
    } cases[] = {
        {"a hex to fall back to", FOOT, 0, 0, 0, 0, 506},
        {"none, and the player attacks anyway", FOOT, 1, BOX_YES, 0, 1, NO_ATTACKER_RETREAT_HEX},
        {"none, and the player gives up", FOOT, 1, BOX_NO, VOK_ATTACK_GIVEN_UP, 1, NO_ATTACKER_RETREAT_HEX},
        {"guns do not retreat", GUNS, 1, 0, VOK_NO_ATTACKER_RETREAT, 0, NO_ATTACKER_RETREAT_HEX},
        {"a defender hemmed in", DEFENDER, 1, 0, VOK_NO_DEFENDER_RETREAT, 0, NO_ATTACKER_RETREAT_HEX},
        {"a defender with room", DEFENDER, 0, 0, 0, 0, NO_ATTACKER_RETREAT_HEX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int foot = add(0, 506);
        const int guns = armed(0, 305, 3);
        const int defender = add(1, 507);
        if (c.blocked) {
            // Enemies in every other hex either side could take.
            for (int hex : {406, 606, 407, 607, 508}) {
                add(1, hex);
            }
        }
        if (c.answer) {
            script_system_box_answer(c.answer);
        }
        const std::size_t boxes = shown_system_boxes().size();
        const int unit = c.who == FOOT ? foot : (c.who == GUNS ? guns : defender);
        const int side_of_attack = c.who == DEFENDER ? 1 : 0;
        if (c.blocked && c.who == FOOT) {
            add(0, 506);  // and the hex it attacks from is full
        }
        EXPECT_EQ(VOK_hex_available_to_retreat_to(unit, 506, 507, side_of_attack), c.expected);
        EXPECT_EQ(shown_system_boxes().size() - boxes, static_cast<std::size_t>(c.asked));
        if (c.asked) {
            EXPECT_EQ(shown_system_boxes().back().caption, "WARNING");
        }
        EXPECT_EQ(g_attacker_retreat_hex, c.kept);
    }
}

}  // namespace
