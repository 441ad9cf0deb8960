// A part of the demo battle given with the mouse on two machines: each
// player selects with right clicks, moves and attacks with left clicks, walks
// his units with Next and Skip, and the part ends when none is left to act;
// the two machines hold the same game after every click that sent something.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "data/joined_features.h"
#include "data/map.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "demo_view_battle.h"
#include "harness/demo_battle_play.h"
#include "harness/two_machine.h"
#include "platform/clock.h"
#include "platform/surface.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/leader_replacement.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/engineer_units.h"
#include "tests/rules/question_recorder.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "view/button_bar1.h"
#include "view/hex_pick.h"
#include "view/map_view.h"
#include "view/unit_selection.h"
#include "view/units_to_move.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"

namespace {

constexpr int kInfantry = 0;
constexpr int kBattery = 8;
constexpr int kEnemyInfantry = 20;
constexpr int kEnemyTarget = 21;

// What each machine carried out, by its seat.
int g_moves[2] = {};
int g_attacks[2] = {};
int g_ends[2] = {};

class ClicksOnTwoMachines : public DemoViewBattle {
protected:
    void SetUp() override
    {
        DemoViewBattle::SetUp();
        // The view's hooks of the selection and the units-to-move list; the
        // sounds and clips stay silent, since the other machine's scrambled
        // state would reach the music's and clips' own records.
        battle_view_hooks.VOK_is_unit_visible = VOK_is_unit_visible;
        battle_view_hooks.select_current_unit = [] { select_unit(-1, CurrentUnit, 0); };
        battle_view_hooks.select_unit_and_refresh = select_unit_and_refresh;
        battle_view_hooks.build_units_to_move_list = build_units_to_move_list;
        battle_view_hooks.get_next_unit_to_move = get_next_unit_to_move;
        battle_view_hooks.mark_unit_done = mark_unit_done_in_move_list;
        battle_view_hooks.skip_unit = skip_unit_after_action;
        battle_view_hooks.clear_pending_move = mark_moved_unit_done;
        ready_loaded_battle_for_play();
        install_question_recorder(BOX_YES);
        // Two enemies within reach of the first side: one next to its
        // infantry, one three hexes before its battery.
        place(kEnemyInfantry, get_neighbour_hex(gUnitDataTable[kInfantry].hex, 1));
        int target = gUnitDataTable[kBattery].hex;
        for (int i = 0; i < 3; ++i) {
            target = get_neighbour_hex(target, 1);
        }
        place(kEnemyTarget, target);
        VOK_update_spotting_both_sides();
        for (int m = 0; m < 2; ++m) {
            g_moves[m] = g_attacks[m] = g_ends[m] = 0;
        }
        gMessageHandlers.move = [](const MovePayload& p) {
            ++g_moves[LocalSide];
            default_message_handlers().move(p);
        };
        gMessageHandlers.combat = [](const CombatPayload& p) {
            ++g_attacks[LocalSide];
            default_message_handlers().combat(p);
        };
        gMessageHandlers.end_turn = [](const EndTurnPayload& p) {
            ++g_ends[LocalSide];
            default_message_handlers().end_turn(p);
        };
        shell_hooks.send_menu_command = run_units_commands;
        shell_hooks.map_display_option = [](int option) { return option == MAP_AUTO_CENTER ? 1 : 0; };
    }
    void TearDown() override
    {
        gMessageHandlers = default_message_handlers();
        DemoViewBattle::TearDown();
    }

    // A click on the hex at a machine, the view first brought over it.
    void click(TwoMachineGame& game, int machine, int hex, bool right)
    {
        advance_manual_clock(10);
        game.act(machine, [&] {
            int column = 0;
            int row = 0;
            split_hex_num(hex, &column, &row);
            set_view_origin(std::max(column - 2, 0), std::max(row - 2, 0));
            const WorldHex& h = gWorld[column][row];
            mouse_x = h.screen_x + 35 - map_scroll_x;
            mouse_y = h.screen_y + 30 - map_scroll_y;
            (void)(right ? VOK_right_click_on_map(0) : VOK_left_click_on_map(0));
        });
        expect_alike(game, right ? "a right click" : "a left click");
    }
    // Both machines alike once nothing waits at either to be sent on.
    void expect_alike(TwoMachineGame& game, const char* what)
    {
        bool held = false;
        for (int m = 0; m < 2; ++m) {
            game.peek(m, [&] { held = held || held_message_pending != 0; });
        }
        ++actions_;
        if (!held) {
            ASSERT_EQ(game.digest(0), game.digest(1)) << what << " " << actions_ << ": " << game.differences();
            ++compared_;
        }
    }
    static int selected(TwoMachineGame& game, int machine)
    {
        int unit = -1;
        game.peek(machine, [&] { unit = CurrentUnit; });
        return unit;
    }
    // Both machines in the first side's part with its units to move listed;
    // the unit selected at machine 0, and the hex of its step toward its
    // nearest enemy.
    int select_in_first_part(TwoMachineGame& game, int unit)
    {
        game.seat_each_side_at_its_machine();
        for (int m = 0; m < 2; ++m) {
            game.on(m, [] {
                CurrentPhase = PHASE_FIRST_PART;
                build_units_to_move_list(CurrentPlayer);
            });
        }
        click(game, 0, gUnitDataTable[unit].hex, true);
        int toward = -1;
        game.peek(0, [&] { toward = hex_toward(unit, gUnitDataTable[nearest_enemy(unit)].hex); });
        return toward;
    }

    int actions_ = 0;
    int compared_ = 0;
};

TEST_F(ClicksOnTwoMachines, APartGivenWithTheMouseKeepsBothMachinesAlike)
{
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            CurrentPhase = PHASE_FIRST_PART;
            build_units_to_move_list(CurrentPlayer);
            EXPECT_EQ(AutoPlay, m == 0 ? 0 : 1);
        });
    }

    // Side 0 at machine 0: the infantry attacks the enemy next to it, the
    // battery fires, another unit marches toward the enemy.
    const int infantry_hex = gUnitDataTable[kInfantry].hex;
    click(game, 0, infantry_hex, true);
    EXPECT_EQ(selected(game, 0), kInfantry);
    int formation_before = -1;
    game.peek(0, [&] { formation_before = gUnitDataTable[kInfantry].formation; });
    ASSERT_EQ(formation_before, 0) << "the attack puts the infantry in line first";
    click(game, 0, gUnitDataTable[kEnemyInfantry].hex, false);
    EXPECT_EQ(g_attacks[1], 1);
    // The line, held at machine 0 as a move is, went on with the attack.
    game.peek(1, [] { EXPECT_EQ(gUnitDataTable[kInfantry].formation, 1); });
    game.peek(0, [] { EXPECT_EQ(held_message_pending, 0); });
    click(game, 0, gUnitDataTable[kBattery].hex, true);
    EXPECT_EQ(selected(game, 0), kBattery);
    click(game, 0, gUnitDataTable[kEnemyTarget].hex, false);
    EXPECT_EQ(g_attacks[1], 2);
    const int marcher = 3;
    click(game, 0, gUnitDataTable[marcher].hex, true);
    int toward = -1;
    game.peek(0, [&] { toward = hex_toward(marcher, gUnitDataTable[nearest_enemy(marcher)].hex); });
    ASSERT_NE(toward, gUnitDataTable[marcher].hex);
    click(game, 0, toward, false);
    EXPECT_EQ(g_moves[0], 1);

    // The clicks at the machine whose side does not move are ignored.
    click(game, 1, gUnitDataTable[kEnemyInfantry].hex, true);
    click(game, 1, get_neighbour_hex(gUnitDataTable[kEnemyInfantry].hex, 2), false);
    EXPECT_EQ(g_moves[1], 0);

    // Skip Unit over what is left, until none can act: the part ends once.
    for (int i = 0; i < 20 && g_ends[1] == 0; ++i) {
        advance_manual_clock(10);
        game.act(0, [] { mark_current_unit_done(); });
        expect_alike(game, "a skip");
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(g_ends[0], 1);
    EXPECT_EQ(g_ends[1], 1);
    EXPECT_EQ(g_moves[1], 1) << "the held move went on with the next message";
    for (int m = 0; m < 2; ++m) {
        game.peek(m, [m] {
            EXPECT_EQ(CurrentPlayer, 1) << m;
            EXPECT_EQ(AutoPlay, m == 1 ? 0 : 1) << m;
        });
    }

    // Side 1 at machine 1 selects its infantry and marches it.
    const int enemy = 22;
    game.act(1, [] { CurrentPhase = PHASE_SECOND_PART; });
    click(game, 1, gUnitDataTable[enemy].hex, true);
    EXPECT_EQ(selected(game, 1), enemy);
    game.peek(1, [&] { toward = hex_toward(enemy, gUnitDataTable[nearest_enemy(enemy)].hex); });
    click(game, 1, toward, false);
    EXPECT_EQ(g_moves[1], 2);
    // The next message sends the held move on; then both are compared.
    advance_manual_clock(10);
    game.act(1, [] { send_game_message(make_no_action_message()); });
    expect_alike(game, "the move sent on");
    EXPECT_EQ(g_moves[0], 2);
    EXPECT_EQ(g_attacks[0], g_attacks[1]);
    EXPECT_GT(compared_, 8);
}

// A wounded commander: the question is put once, at the machine that gives
// the order, and the move it sends has both machines replace him alike.
TEST_F(ClicksOnTwoMachines, AWoundedCommandersReplacementTravelsWithTheMove)
{
    const int unit = 3;
    // Led by its own commander, with no commander attached to it.
    gUnitDataTable[unit].attached_id = NO_NOTHING;
    gUnitDataTable[unit].attached_addr = NO_NOTHING;
    link_table_ids();
    const int wounded_id = get_effective_leader(unit).id;
    ASSERT_EQ(wounded_id, gUnitDataTable[unit].leader_id);
    for (LeaderData& l : gLeaderTable) {
        if (l.id == wounded_id) {
            l.curr_health = 40;
        }
    }
    ASSERT_LE(get_effective_leader(unit).curr_health, 60);
    TwoMachineGame game;
    const int toward = select_in_first_part(game, unit);

    // Refused: no order goes out and the commander stays.
    g_answer = BOX_NO;
    g_asked.clear();
    click(game, 0, toward, false);
    EXPECT_EQ(g_moves[0], 0);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].message_id, 103);

    g_answer = BOX_YES;
    g_asked.clear();
    click(game, 0, toward, false);
    EXPECT_EQ(g_asked.size(), 1u) << "asked at the ordering machine only";
    advance_manual_clock(10);
    game.act(0, [] { send_game_message(make_no_action_message()); });
    expect_alike(game, "the move sent on");
    for (int m = 0; m < 2; ++m) {
        game.peek(m, [&] {
            EXPECT_EQ(gUnitDataTable[unit].hex, toward) << m;
            EXPECT_NE(get_effective_leader(unit).id, wounded_id) << m;
            EXPECT_GT(get_effective_leader(unit).curr_health, 60) << m;
        });
    }
}

// A wounded commander of the organisation the unit is attached to: he is the
// one asked about, and the one both machines replace, so that the unit's
// next move is not asked again.
TEST_F(ClicksOnTwoMachines, AWoundedAttachedCommanderIsReplacedOnBothAndNotAskedAgain)
{
    const int unit = 3;
    const int org = gUnitDataTable[unit].org_addr;
    ASSERT_TRUE(org >= 0 && org < gNumOrgs);
    // Attached to the command above its own, whose commander is wounded.
    int attached = -1;
    for (int i = 0; i < gNumOrgs && attached < 0; ++i) {
        if (i != org && gOrgTable[i].side == gUnitDataTable[unit].side &&
            gOrgTable[i].org_level < gOrgTable[org].org_level) {
            attached = i;
        }
    }
    ASSERT_GE(attached, 0);
    gUnitDataTable[unit].attached_id = gOrgTable[attached].id;
    link_table_ids();
    const int wounded_id = gOrgTable[attached].leader_id;
    ASSERT_EQ(get_effective_leader(unit).id, wounded_id);
    const int own_id = gUnitDataTable[unit].leader_id;
    for (LeaderData& l : gLeaderTable) {
        if (l.id == wounded_id) {
            l.curr_health = 40;
        }
    }
    TwoMachineGame game;
    const int toward = select_in_first_part(game, unit);
    g_answer = BOX_YES;
    g_asked.clear();
    click(game, 0, toward, false);
    EXPECT_EQ(g_asked.size(), 1u);
    advance_manual_clock(10);
    game.act(0, [] { send_game_message(make_no_action_message()); });
    expect_alike(game, "the move sent on");
    for (int m = 0; m < 2; ++m) {
        game.peek(m, [&] {
            EXPECT_NE(gOrgTable[attached].leader_id, wounded_id) << m << ": the attached command's post is filled";
            EXPECT_EQ(gUnitDataTable[unit].leader_id, own_id) << m << ": the unit's own commander stays";
            EXPECT_GT(get_effective_leader(unit).curr_health, 60) << m;
        });
    }
    game.peek(0, [] { EXPECT_EQ(VOK_ask_leader_replacement(3), 0) << "nothing is asked again"; });
}

// Every button of the first bar pressed at the machine of the side to move:
// dig in, rest, formation change and the engineers' bridge keep both
// machines alike.
TEST_F(ClicksOnTwoMachines, TheButtonBarsOrdersKeepBothMachinesAlike)
{
    const int engineers = 5;
    make_engineers(engineers);
    int site = NO_NOTHING;
    for (int x = 1; x < gMapDesc.xsize - 1 && site == NO_NOTHING; ++x) {
        for (int y = 1; y < gMapDesc.ysize - 1 && site == NO_NOTHING; ++y) {
            if ((gWorld[x][y].features & 64) && gWorld[x][y].num_units == 0 && try_engineer_work(x, y)) {
                site = gWorld[x][y].hex_num;
            }
        }
    }
    ASSERT_NE(site, NO_NOTHING);
    place(engineers, site);
    const int engineers_id = gUnitDataTable[engineers].id;
    const int formation = gUnitDataTable[4].formation;
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [] {
            CurrentPhase = PHASE_FIRST_PART;
            build_units_to_move_list(CurrentPlayer);
        });
    }
    const struct {
        const char* what;
        int unit;
        int x;  // in the bar
    } presses[] = {
        {"dig in", kInfantry, 10}, {"rest", 3, 50}, {"formation", 4, 90}, {"engineers' bridge", engineers, 10},
    };
    for (const auto& p : presses) {
        advance_manual_clock(10);
        game.act(0, [&] {
            register_window_class("ButtonBar1Class", ButtonBar1WndProc, 0, CURSOR_NONE);
            const WindowHandle bar = create_window("ButtonBar1Class", "", 0, 3, 437, 111, 23, NO_WINDOW, 0, 0);
            clear_mouse_click_areas();
            add_mouse_click_area(AREA_DIG_IN_BUTTON, 3, 2, 41, 18, 0, 0, bar);
            add_mouse_click_area(AREA_REST_BUTTON, 40, 2, 78, 18, 0, 0, bar);
            add_mouse_click_area(AREA_FORMATION_BUTTON, 77, 2, 115, 18, 0, 0, bar);
            CurrentUnit = p.unit;
            send_window_message(bar, MSG_LEFT_DOWN, 0, make_point_param(p.x, 10));
            destroy_window(bar);
        });
        expect_alike(game, p.what);
        if (HasFatalFailure()) {
            return;
        }
    }
    for (int m = 0; m < 2; ++m) {
        game.peek(m, [m, site, engineers_id, formation] {
            EXPECT_EQ(gUnitDataTable[kInfantry].dug_in, 1) << m;
            EXPECT_NE(gUnitDataTable[4].formation, formation) << m;
            EXPECT_EQ(gUnitDataTable[3].move_points, 0) << m;
            EXPECT_TRUE(gWorld[site / 100][site % 100].features & 8192) << m;
            for (int i = 0; i < gNumUnits; ++i) {
                EXPECT_NE(gUnitDataTable[i].id, engineers_id) << m;
            }
        });
    }
    // The formation change is held for its undo until the next order takes it on.
    EXPECT_EQ(compared_, 3);
}

}  // namespace
