// The units-to-move list on the demo battle: its build order by group and
// class at both scales, the walk forward and back over done units and units
// without moves left, an unlisted selection, Skip Unit, the automatic
// selection after an action and the end of the part once no listed unit can act.
#include "view/units_to_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "demo_view_battle.h"
#include "platform/surface.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/unit_orders.h"
#include "view/map_view.h"
#include "view/unit_selection.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"

namespace {

// The demo's side 0 on the map: guns 8 and 9, skirmishers 7, infantry 0 to 6,
// all of the first division; the second division arrives later.
const std::vector<int> kDemoOrder = {8, 9, 7, 0, 1, 2, 3, 4, 5, 6};

std::vector<int> g_commands;

class UnitsToMove : public DemoViewBattle {
protected:
    void SetUp() override
    {
        DemoViewBattle::SetUp();
        g_commands.clear();
        shell_hooks.send_menu_command = [](int command) {
            g_commands.push_back(command);
            run_units_commands(command);
        };
        reset_game_message_queue();
        build_units_to_move_list(0);
    }

    static std::vector<int> listed()
    {
        std::vector<int> out;
        out.reserve(static_cast<std::size_t>(move_order_count));
        for (int i = 0; i < move_order_count; ++i) {
            out.push_back(move_order_list[i].unit);
        }
        return out;
    }
    static void done(int unit) { mark_unit_done_in_move_list(unit); }
    static int end_turn_messages()
    {
        int n = 0;
        for (int i = gIncomingReadPos; i != gIncomingWritePos; i = (i + 1) % INCOMING_QUEUE_SIZE) {
            n += gIncomingMessages[i].type() == 'T' && gIncomingMessages[i].get_int(12) == CurrentPlayer;
        }
        return n;
    }
};

TEST_F(UnitsToMove, TheListGoesByGroupThenByClassAndTakesOnlyUnitsOnTheMapWithPoints)
{
    EXPECT_EQ(listed(), kDemoOrder);
    EXPECT_EQ(next_turn_unit, 8);
    EXPECT_EQ(move_order_list[0].org_id, gUnitDataTable[8].org_id);

    // A unit without points and one still to arrive are left out; one that
    // arrived is taken in its group's class pass.
    gUnitDataTable[2].move_points = 0;
    gUnitDataTable[10].arrival_turn = 0;
    build_units_to_move_list(0);
    EXPECT_EQ(listed(), (std::vector<int>{8, 9, 7, 0, 1, 3, 4, 5, 6, 10}));

    // The other side's list holds only its own units.
    build_units_to_move_list(1);
    for (const int u : listed()) {
        EXPECT_EQ(gUnitDataTable[u].side, 1) << u;
    }
}

TEST_F(UnitsToMove, EachScaleGroupsItsOwnLevelAndLeavesOutTheOtherScalesUnits)
{
    // At brigade scale the groups are corps; a unit led by a division is not
    // taken. At regiment scale the groups are divisions; a unit led by a
    // brigade is not taken.
    struct Case {
        int scale;
        int unit;
        int org_level;  // of an organisation of the unit's division
        bool taken;
    };
    const Case cases[] = {{2, 0, DIVISION, false}, {2, 0, BRIGADE, true}, {3, 0, BRIGADE, false}, {3, 0, REGIMENT, true}};
    for (const Case& c : cases) {
        const int kept_scale = std::exchange(CurrentScenario.level, c.scale);
        UnitData& u = gUnitDataTable[c.unit];
        const int kept_org = u.org_addr;
        // An organisation of the first division at the level asked.
        int org = -1;
        for (int o = 0; o < gNumOrgs && org < 0; ++o) {
            if (gOrgTable[o].side == 0 && gOrgTable[o].org_level == c.org_level &&
                gOrgTable[o].division_id == gOrgTable[kept_org].division_id) {
                org = o;
            }
        }
        ASSERT_GE(org, 0);
        u.org_addr = org;
        build_units_to_move_list(0);
        const std::vector<int> got = listed();
        EXPECT_EQ(std::count(got.begin(), got.end(), c.unit), c.taken ? 1 : 0) << c.scale << " " << c.org_level;
        u.org_addr = kept_org;
        CurrentScenario.level = kept_scale;
    }
}

TEST_F(UnitsToMove, TheWalkPassesOverDoneUnitsAndUnitsWithoutMovesLeft)
{
    struct Case {
        const char* what;
        int selected;
        std::vector<int> done;
        std::vector<int> spent;  // no points left
        int next;
        int previous;
    };
    const std::vector<Case> cases = {
        {"the next and the one before", 9, {}, {}, 7, 8},
        {"a done unit is passed over", 8, {9}, {}, 7, 6},
        {"from the last round to the first", 6, {}, {}, 8, 5},
        {"a unit without moves left is passed over", 8, {}, {9, 7}, 0, 6},
        {"all others done: the selected one stays, done or not", 0, {8, 9, 7, 1, 2, 3, 4, 5, 6, 0}, {}, 0, 0},
        {"an unlisted selection: the first still to act", 12, {8}, {}, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_units_to_move_list(0);
        for (const int u : c.done) {
            done(u);
        }
        std::vector<int> kept_points;
        for (const int u : c.spent) {
            kept_points.push_back(std::exchange(gUnitDataTable[u].move_points, 0));
        }
        CurrentUnit = c.selected;
        range_display_toggle = 1;
        EXPECT_EQ(get_next_unit_to_move(), c.next);
        EXPECT_EQ(range_display_toggle, 0);
        EXPECT_EQ(get_previous_unit_to_move(), c.previous);
        for (std::size_t i = 0; i < c.spent.size(); ++i) {
            gUnitDataTable[c.spent[i]].move_points = kept_points[i];
        }
    }
    // Nothing can act and the selection is not listed: none.
    for (const int u : kDemoOrder) {
        done(u);
    }
    CurrentUnit = 12;
    EXPECT_EQ(get_next_unit_to_move(), -1);
    // While the computer moves the walk keeps its unit and marks nothing.
    build_units_to_move_list(0);
    AutoPlay = 1;
    CurrentUnit = 9;
    EXPECT_EQ(get_next_unit_to_move(), 9);
    mark_unit_done_in_move_list(9);
    EXPECT_EQ(move_order_list[1].done, 0);
    AutoPlay = 0;
}

TEST_F(UnitsToMove, NextUnitSelectsAndCentresAndSkipMarksTheUnitDone)
{
    CurrentUnit = 8;
    select_next_unit_command(0);
    EXPECT_EQ(CurrentUnit, 9);
    EXPECT_EQ(CurrentHex, gUnitDataTable[9].hex);
    select_previous_unit_command(0);
    EXPECT_EQ(CurrentUnit, 8);

    mark_current_unit_done();
    EXPECT_EQ(move_order_list[0].done, 1);
    EXPECT_EQ(g_commands, (std::vector<int>{40055}));
    EXPECT_EQ(CurrentUnit, 9);
    EXPECT_EQ(end_turn_messages(), 0);
}

TEST_F(UnitsToMove, AfterAnActionTheNextUnitIsSelectedAndThePartEndsWhenNoneCanAct)
{
    shell_hooks.map_display_option = [](int option) { return option == MAP_AUTO_CENTER ? 1 : 0; };
    battle_view_hooks.mark_unit_done = mark_unit_done_in_move_list;
    battle_view_hooks.skip_unit = skip_unit_after_action;
    battle_view_hooks.clear_pending_move = mark_moved_unit_done;
    // A unit that spent its points: the action's closing step marks it done
    // and the next unit is selected.
    CurrentUnit = 8;
    gUnitDataTable[8].move_points = 0;
    VOK_close_unit_action(8);
    EXPECT_EQ(g_commands, (std::vector<int>{40094, 40055}));
    EXPECT_EQ(CurrentUnit, 9);

    // A move that spends its points marks the unit done on its last step,
    // then closes it: the next unit is selected once, not two further on.
    gUnitDataTable[9].move_points = 0;
    battle_view_hooks.clear_pending_move();
    VOK_close_unit_action(9);
    EXPECT_EQ(CurrentUnit, 7);
    // A unit that still has moves left stays selected.
    VOK_close_unit_action(7);
    EXPECT_EQ(CurrentUnit, 7);
    EXPECT_EQ(end_turn_messages(), 0);

    // The last ones: once none can act, one end-of-part message, never two.
    for (const int u : kDemoOrder) {
        if (u != 6) {
            done(u);
        }
    }
    CurrentUnit = 6;
    gUnitDataTable[6].move_points = 0;
    VOK_close_unit_action(6);
    EXPECT_EQ(end_turn_messages(), 1);
    mark_current_unit_done();
    skip_unit_after_action();
    EXPECT_EQ(end_turn_messages(), 1);

    // Without the automatic selection the part still ends when nothing is
    // left, and while the computer plays nothing is sent from here.
    shell_hooks.map_display_option = [](int) { return 0; };
    build_units_to_move_list(0);
    reset_game_message_queue();
    for (const int u : kDemoOrder) {
        done(u);
    }
    AutoPlay = 1;
    skip_unit_after_action();
    EXPECT_EQ(end_turn_messages(), 0);
    AutoPlay = 0;
    skip_unit_after_action();
    EXPECT_EQ(end_turn_messages(), 1);
}

}  // namespace
