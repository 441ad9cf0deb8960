// The vok map's clicks on the demo battle: the hex picked under a point (ties
// go to the later candidate, at both zooms), the left click's orders read
// back from the message queue (move, approach, formation and attack, with
// their fields and in their order), the right click's selections, the clicks
// that must be ignored, the map's help texts and the order button's state.
#include "view/vok/vok_map_clicks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/surface.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "tests/rules/question_recorder.h"
#include "tests/view/demo_view_battle.h"
#include "ui/game_cursor.h"
#include "view/hex_pick.h"
#include "view/hex_tiles.h"
#include "view/map_view.h"
#include "view/unit_selection.h"
#include "view/vok/vok_map_view.h"

namespace {

// Units of the demo battle (side 0 unless said): infantry in line of column 8,
// a skirmisher, a battery, cavalry that arrives later, and side 1's infantry.
constexpr int kInfantry = 0;        // hex 810, weapon range 1
constexpr int kSecondInfantry = 1;  // hex 811
constexpr int kSkirmisher = 7;      // hex 612, range 2
constexpr int kBattery = 8;         // hex 712, range 6, in line
constexpr int kCavalry = 16;        // class 5
constexpr int kEnemy = 20;
constexpr int kSecondEnemy = 21;
// Open ground away from both armies.
constexpr int kOpenGround = 1009;

// A message as the test reads it back.
struct Sent {
    char type;
    int unit;
    int hex;    // M: destination, A: target
    int value;  // M: approach, A: kind
    int recipients;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << s.type << "(unit " << s.unit << ", hex " << s.hex << ", " << s.value << ", to " << s.recipients
               << ")";
}

int g_page_turns = -1;

class MapClicks : public DemoViewBattle {
protected:
    void SetUp() override
    {
        DemoViewBattle::SetUp();
        FOW = 0;
        set_view_origin(4, 6);
        install_question_recorder(BOX_YES);
        g_page_turns = -1;
        turn_unit_panel_page = [](int side) { g_page_turns = side; };
        reset_game_message_queue();
        select_unit(-1, kInfantry, 0);
        CurrentHex = gUnitDataTable[kInfantry].hex;
    }
    void TearDown() override
    {
        turn_unit_panel_page = nullptr;
        DemoViewBattle::TearDown();
    }
    // The top-level point at the middle of a hex as the pick measures it.
    static void point_on(int hex, int* x, int* y)
    {
        int column = 0;
        int row = 0;
        split_hex_num(hex, &column, &row);
        const WorldHex& h = gWorld[column][row];
        *x = gZoomedOut ? h.half_x + 17 - map_scroll_x : h.screen_x + 35 - map_scroll_x;
        *y = gZoomedOut ? h.half_y + 11 - map_scroll_y : h.screen_y + 30 - map_scroll_y;
        int picked_column = -1;
        int picked_row = -1;
        EXPECT_EQ(VOK_pick_hex_at_point(*x, *y, &picked_column, &picked_row), -1);
        EXPECT_EQ(make_hex_num(picked_column, picked_row), hex) << "the hex is out of view";
    }
    static void left_click(int hex, int shift = 0)
    {
        point_on(hex, &mouse_x, &mouse_y);
        EXPECT_EQ(VOK_left_click_on_map(shift), 0);
    }
    static void right_click(int hex, int shift = 0)
    {
        point_on(hex, &mouse_x, &mouse_y);
        EXPECT_EQ(VOK_right_click_on_map(shift), 0);
    }
    // What the clicks sent, in the queue's order.
    static std::vector<Sent> sent()
    {
        std::vector<Sent> out;
        for (int i = gIncomingReadPos; i != gIncomingWritePos; i = (i + 1) % INCOMING_QUEUE_SIZE) {
            const GameMessage& m = gIncomingMessages[i];
            const char t = m.type();
            out.push_back({t, m.get_int(12), t == 'M' || t == 'A' ? m.get_int(16) : 0,
                           t == 'M' || t == 'A' ? m.get_int(20) : 0, m.recipients()});
        }
        return out;
    }
    static int neighbour(int hex, int direction) { return get_neighbour_hex(hex, direction); }
};

// ---- the pick of the hex under the point ----

TEST_F(MapClicks, APointPicksTheHexWhoseMiddleIsNearestAndATieTheLaterCandidate)
{
    for (const int zoom : {0, 1}) {
        gZoomedOut = zoom;
        if (zoom) {
            VOK_set_view_origin_half(2, 3);
        }
        int x = 0;
        int y = 0;
        int column = -1;
        int row = -1;
        point_on(1012, &x, &y);
        ASSERT_EQ(VOK_pick_hex_at_point(x, y, &column, &row), -1) << zoom;
        EXPECT_EQ(make_hex_num(column, row), 1012) << zoom;
        EXPECT_GE(gHexPickCount, 1);

        // Halfway between the middles of rows 12 and 13 of column 10: both
        // are candidates at the same distance, and the later one (row 13) wins.
        int lower_x = 0;
        int lower_y = 0;
        point_on(1013, &lower_x, &lower_y);
        ASSERT_EQ(lower_x, x);
        ASSERT_EQ((lower_y - y) % 2, 0);
        HexPickEntry entries[MAX_PICK_CANDIDATES] = {};
        const int count = find_hexes_at_point(x, (y + lower_y) / 2, entries);
        ASSERT_GE(count, 2) << zoom;
        EXPECT_EQ(make_hex_num(entries[count - 1].column, entries[count - 1].row), 1013) << zoom;
        ASSERT_EQ(VOK_pick_hex_at_point(x, (y + lower_y) / 2, &column, &row), -1);
        EXPECT_EQ(make_hex_num(column, row), 1013) << zoom;
        // One pixel nearer the upper middle picks row 12.
        ASSERT_EQ(VOK_pick_hex_at_point(x, (y + lower_y) / 2 - 1, &column, &row), -1);
        EXPECT_EQ(make_hex_num(column, row), 1012) << zoom;
    }
    gZoomedOut = 0;
}

TEST_F(MapClicks, APointFarFromEveryHexPicksNoneAndTheEdgeStripIsNoOrder)
{
    set_view_origin(0, 0);
    int column = 7;
    int row = 7;
    EXPECT_EQ(VOK_pick_hex_at_point(-500, -500, &column, &row), 0);
    EXPECT_EQ(column, 7);
    // The strip left of the map is a candidate but no hex of the map: a left
    // click there orders nothing.
    const WorldHex& edge = gLeftEdge[3];
    mouse_x = edge.screen_x + 35 - map_scroll_x;
    mouse_y = edge.screen_y + 30 - map_scroll_y;
    ASSERT_EQ(VOK_pick_hex_at_point(mouse_x, mouse_y, &column, &row), -1);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(VOK_left_click_on_map(0), 0);
    EXPECT_TRUE(sent().empty());
}

// ---- the left click's orders ----

TEST_F(MapClicks, ALeftClickSendsTheOrdersOfItsHexInTheirOrder)
{
    const int own = gUnitDataTable[kInfantry].hex;
    const int next_to = neighbour(own, 1);
    struct Case {
        const char* what;
        int unit;
        int enemy_distance;  // -1: no enemy placed; the click goes to the hex "target"
        int weapon_range;    // -1: the unit's own
        int charge;
        std::vector<char> types;
        int kind;  // of the attack, -1 none
    };
    const std::vector<Case> cases = {
        {"range 1 next to it: line, then close fire", kInfantry, 1, -1, 0, {'F', 'A'}, 1},
        {"range 1 two hexes away: approach, line, close fire", kInfantry, 2, -1, 0, {'M', 'F', 'A'}, 1},
        {"range 0 next to it: line, then melee", kInfantry, 1, 0, 0, {'F', 'A'}, 2},
        {"range 0 with the charge ordered: a charge", kInfantry, 1, 0, 1, {'F', 'A'}, 3},
        {"cavalry takes no formation change", kCavalry, 1, -1, 0, {'A'}, 1},
        {"a battery in range fires", kBattery, 3, -1, 0, {'A'}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_game_message_queue();
        const int saved_range =
            c.weapon_range >= 0 ? std::exchange(gWeaponTable[gUnitDataTable[c.unit].weapon_addr].range, c.weapon_range)
                                : -1;
        if (c.unit == kCavalry) {
            place(kCavalry, kOpenGround);
        }
        const int from = gUnitDataTable[c.unit].hex;
        int target = from;
        for (int d = 0; d < c.enemy_distance; ++d) {
            target = neighbour(target, 1);
        }
        const int kept_enemy_hex = gUnitDataTable[kEnemy].hex;
        place(kEnemy, target);
        select_unit(-1, c.unit, 0);
        CurrentHex = from;
        gChargeOrdered = c.charge;
        g_asked.clear();
        left_click(target);
        const std::vector<Sent> got = sent();
        std::vector<char> types;
        for (const Sent& s : got) {
            types.push_back(s.type);
            EXPECT_EQ(s.unit, c.unit) << s;
        }
        EXPECT_EQ(types, c.types) << (g_asked.empty() ? std::string("no question") : g_asked.back().text);
        if (!got.empty() && got.back().type == 'A') {
            EXPECT_EQ(got.back().hex, target);
            EXPECT_EQ(got.back().value, c.kind);
            EXPECT_EQ(got.back().recipients, TO_ALL_MACHINES);
        }
        // The formation change is held, as a move is, and the attack sent it on.
        for (const Sent& s : got) {
            if (s.type == 'F') {
                EXPECT_EQ(s.recipients, TO_THIS_MACHINE);
            }
        }
        EXPECT_EQ(held_message_pending, 0) << "nothing is left held behind the attack";
        if (types.size() == 3) {
            // The approach stops in the hex before the target.
            EXPECT_EQ(got[0].hex, next_to);
            EXPECT_EQ(got[0].value, MOVE_APPROACH);
        }
        gChargeOrdered = 0;
        if (saved_range >= 0) {
            gWeaponTable[gUnitDataTable[c.unit].weapon_addr].range = saved_range;
        }
        place(kEnemy, kept_enemy_hex);
    }
}

TEST_F(MapClicks, ALeftClickOnAnEmptyHexMovesAndOnItsOwnHexTurnsThePanelPage)
{
    const int own = gUnitDataTable[kInfantry].hex;
    const int empty = neighbour(neighbour(own, 4), 4);
    ASSERT_EQ(gWorld[empty / 100][empty % 100].num_units, 0);
    left_click(empty);
    EXPECT_EQ(sent(), (std::vector<Sent>{{'M', kInfantry, empty, MOVE_PLAIN, TO_THIS_MACHINE}}));
    EXPECT_EQ(held_message_pending, 1);

    reset_game_message_queue();
    held_message_pending = 0;
    left_click(own);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(g_page_turns, 0);
}

TEST_F(MapClicks, AHiddenEnemyIsOrderedAsAMoveIntoItsHexAndIsNeitherSelectedNorMarked)
{
    FOW = 1;
    const int own = gUnitDataTable[kInfantry].hex;
    const int next_to = neighbour(own, 1);
    place(kEnemy, next_to);
    gUnitDataTable[kEnemy].spotted = 0;
    ASSERT_EQ(VOK_is_unit_visible(kEnemy), 0);
    left_click(next_to);
    // The player knows of no enemy there: the unit marches in, and its move
    // stops where the enemy shows.
    EXPECT_EQ(sent(), (std::vector<Sent>{{'M', kInfantry, next_to, MOVE_PLAIN, TO_THIS_MACHINE}}));
    // A right click on that hex selects nothing and marks nothing.
    const int enemy_before = EnemyUnit;
    right_click(next_to);
    EXPECT_EQ(EnemyUnit, enemy_before);
    EXPECT_NE(EnemyHex, next_to);
}

TEST_F(MapClicks, ClicksAreIgnoredWhileTheComputerMovesDuringACombatAndOutsideTheBattleParts)
{
    const int own = gUnitDataTable[kInfantry].hex;
    const int empty = neighbour(neighbour(own, 4), 4);
    struct Case {
        const char* what;
        int* flag;
        int value;
        bool selects;  // a right click still selects
    };
    const Case cases[] = {
        {"the computer plays the side to move", &AutoPlay, 1, false},
        {"a combat is being carried out", &combat_in_progress, 1, true},
        {"the screen is not a battle part", &CurrentPhase, PHASE_NO_MOVES_FIRST, false},
        {"the editor runs", &gEditMode, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int kept = std::exchange(*c.flag, c.value);
        reset_game_message_queue();
        const int selected = CurrentUnit;
        left_click(empty);
        right_click(gUnitDataTable[kSecondInfantry].hex);
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(CurrentUnit, c.selects ? kSecondInfantry : selected);
        *c.flag = kept;
        select_unit(-1, kInfantry, 0);
        CurrentHex = gUnitDataTable[kInfantry].hex;
    }
}

// ---- the right click's selections ----

TEST_F(MapClicks, ARightClickSelectsCyclesAStackAndSwitchesTheRangeDisplay)
{
    const int own = gUnitDataTable[kInfantry].hex;
    const int second = gUnitDataTable[kSecondInfantry].hex;
    right_click(second);
    EXPECT_EQ(CurrentUnit, kSecondInfantry);
    EXPECT_EQ(CurrentHex, second);
    EXPECT_EQ(range_display_toggle, 0);
    // A second click on a lone unit switches its range display, a third back.
    right_click(second);
    EXPECT_EQ(CurrentUnit, kSecondInfantry);
    EXPECT_EQ(range_display_toggle, 1);
    right_click(second);
    EXPECT_EQ(range_display_toggle, 0);
    right_click(second);
    // A click on another hex clears it.
    right_click(own);
    EXPECT_EQ(CurrentUnit, kInfantry);
    EXPECT_EQ(range_display_toggle, 0);

    // A stack: its first unit selected, the next click takes the second, the
    // one after the first again.
    const int skirmisher = kSkirmisher;
    place(skirmisher, own);
    const WorldHex& h = gWorld[own / 100][own % 100];
    ASSERT_EQ(h.num_units, 2);
    const int first = h.unit_num[0];
    const int other = h.unit_num[1];
    ASSERT_EQ(first, kInfantry);
    ASSERT_EQ(CurrentUnit, first);
    ASSERT_EQ(CurrentHex, own);
    right_click(own);
    EXPECT_EQ(CurrentUnit, other);
    right_click(own);
    EXPECT_EQ(CurrentUnit, first);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MapClicks, ARightClickOnASeenEnemyMarksItAndWhilePlacingCancelsThePlacing)
{
    const int own = gUnitDataTable[kInfantry].hex;
    const int near = neighbour(neighbour(own, 1), 1);
    place(kEnemy, near);
    right_click(near);
    EXPECT_EQ(EnemyUnit, kEnemy);
    EXPECT_EQ(EnemyHex, near);
    EXPECT_EQ(CurrentUnit, kInfantry);

    gPlacingMode = 1;
    right_click(gUnitDataTable[kSecondInfantry].hex);
    EXPECT_EQ(gPlacingMode, 0);
    EXPECT_EQ(CurrentUnit, kInfantry);
    // A Shift or double right click in play does nothing.
    right_click(gUnitDataTable[kSecondInfantry].hex, 1);
    EXPECT_EQ(CurrentUnit, kInfantry);
}

// ---- the help texts and the order button ----

TEST_F(MapClicks, TheHelpTextFollowsTheHexUnderThePointer)
{
    const int own = gUnitDataTable[kInfantry].hex;
    const int second = gUnitDataTable[kSecondInfantry].hex;
    const int empty = neighbour(neighbour(own, 4), 4);
    const int near = neighbour(neighbour(own, 1), 1);
    place(kEnemy, near);
    struct Case {
        const char* what;
        int hex;
        int slot;
    };
    const Case cases[] = {
        {"an empty hex", empty, 524},
        {"an enemy", near, 522},
        {"another own unit", second, 518},
        {"the selected unit alone", own, 520},
    };
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        point_on(c.hex, &x, &y);
        EXPECT_EQ(VOK_get_map_help_text(x, y), c.slot) << c.what;
    }
    place(kSecondEnemy, near);
    int x = 0;
    int y = 0;
    point_on(near, &x, &y);
    EXPECT_EQ(VOK_get_map_help_text(x, y), 523) << "an enemy stack";
    // The battery in line shows its range on the toggle.
    select_unit(-1, kBattery, 0);
    point_on(gUnitDataTable[kBattery].hex, &x, &y);
    EXPECT_EQ(VOK_get_map_help_text(x, y), 521);
    gEditMode = 1;
    EXPECT_EQ(VOK_get_map_help_text(x, y), -1);
    gEditMode = 0;
}

// The help under the pointer tells of no unit the side at this machine
// cannot see: a hidden enemy's hex reads as an empty one, in hot seat for
// the side to move as in a game against the computer for the player's side.
TEST_F(MapClicks, TheHelpTextOfAHiddenEnemysHexIsThatOfAnEmptyHex)
{
    FOW = 1;
    const int own = gUnitDataTable[kInfantry].hex;
    const int near = neighbour(neighbour(own, 1), 1);
    place(kEnemy, near);
    place(kSecondEnemy, near);
    int x = 0;
    int y = 0;
    point_on(near, &x, &y);
    const struct {
        const char* what;
        int session;
        int spotted;
        int slot;
    } cases[] = {
        {"a stack the player's side sees", 0, 1, 523},
        {"a stack hidden from the player's side", 0, 0, 524},
        {"hot seat: a stack hidden from the side to move", SESSION_HOT_SEAT, 0, 524},
        {"hot seat: a stack the side to move sees", SESSION_HOT_SEAT, 1, 523},
    };
    for (const auto& c : cases) {
        gSessionType = c.session;
        gUnitDataTable[kEnemy].spotted = gUnitDataTable[kSecondEnemy].spotted = c.spotted;
        EXPECT_EQ(VOK_get_map_help_text(x, y), c.slot) << c.what;
    }
    // The side's own units are always its to see.
    gSessionType = SESSION_HOT_SEAT;
    point_on(gUnitDataTable[kSecondInfantry].hex, &x, &y);
    EXPECT_EQ(VOK_get_map_help_text(x, y), 518);
}

TEST_F(MapClicks, TheOrderButtonOffersARallyToARoutedUnitAndAChargeNearTheEnemy)
{
    UnitData& u = gUnitDataTable[kInfantry];
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 0) << "no enemy within two hexes";
    place(kEnemy, neighbour(neighbour(u.hex, 1), 1));
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 0) << "six points in column are not enough";
    u.move_points = 10;
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 2);
    u.formation = 1;
    u.move_points = 7;
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 2);
    u.supply = 1;
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 0) << "no supply";
    u.state = 2;
    u.move_points = unit_type(kInfantry).movement;
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 1);
    u.move_points -= 1;
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 0);
    CurrentUnit = -1;
    EXPECT_EQ(VOK_get_rally_or_charge_state(), 0);
}

}  // namespace
