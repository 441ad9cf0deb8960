// The move and formation messages from their builders through the dispatcher
// to their handlers, and the undo of a held move.
#include "rules/vok/unit_actions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "rules/message_layer.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/question_recorder.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

// What this machine's screen and link were given.
struct Seen {
    std::vector<int> done;
    int skips = 0;
    int enemy_moving = 0;
    std::vector<GameMessage> sent;
};
Seen g_seen;

class UnitActions : public VokFormulaTest {
protected:
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        terrain(TFX_FLEE_COST, 1);
        terrain(TFX_FORMATION_COST, 2);
        g_seen = Seen{};
        battle_view_hooks.mark_unit_done = [](int unit) { g_seen.done.push_back(unit); };
        battle_view_hooks.skip_unit = [] { ++g_seen.skips; };
        battle_view_hooks.show_message_bar_text = [](int index) { g_seen.enemy_moving += index == 494; };
        install_question_recorder(1);
        link_hooks.net_send_message = [](const GameMessage& m, int) { g_seen.sent.push_back(m); };
    }

    static void run(const GameMessage& m)
    {
        send_game_message(m);
        process_game_messages();
    }
};

TEST_F(UnitActions, MoveMessageMovesTheUnitAndClosesItsTurnWhenNothingIsLeftToPay)
{
    const int u = add({.x = 5, .y = 5});
    unit(u).dug_in = 1;
    run(make_move_message(u, 505, 0, 1));  // its own hex: no move
    EXPECT_EQ(unit(u).dug_in, 0);
    EXPECT_EQ(CurrentUnit, u);
    EXPECT_TRUE(g_seen.done.empty());

    run(make_move_message(u, 508, 0, 1));
    EXPECT_EQ(unit(u).hex, 508);
    EXPECT_EQ(unit(u).move_points, 3);
    EXPECT_TRUE(g_seen.done.empty());

    // Two more steps leave 1 point, which becomes 0: the unit is done, and at
    // the machine that plays it the next unit is selected.
    AutoPlay = 0;
    run(make_move_message(u, 510, 0, 1));
    EXPECT_EQ(unit(u).move_points, 0);
    EXPECT_EQ(g_seen.done, std::vector<int>{u});
    EXPECT_EQ(g_seen.skips, 1);
    EXPECT_EQ(g_seen.enemy_moving, 0);

    // A move by night costs the unit's morale; the other side's moves are announced.
    set_night(1);
    AutoPlay = 1;
    unit(u).move_points = 6;
    run(make_move_message(u, 511, 0, 1));
    EXPECT_EQ(unit(u).morale_modifier, -16);
    EXPECT_EQ(g_seen.enemy_moving, 1);
    EXPECT_EQ(g_seen.skips, 1);
    EXPECT_EQ(gActionRunning, 0);

    // A retreat toward the supply train gives the unit its mode as it moves.
    unit(u).move_points = 6;
    run(make_move_message(u, 512, MOVE_RETREAT_TO_SUPPLY, 1));
    EXPECT_EQ(unit(u).retreat_mode, 2);
    EXPECT_EQ(unit(u).hex, 512);
}

TEST_F(UnitActions, FormationMessageChangesFormationOrShowsTheRefusalWhereTheSideIsPlayed)
{
    const int u = add({.x = 5, .y = 5});
    unit(u).dug_in = 1;
    run(make_formation_message(u, 1));
    EXPECT_EQ(unit(u).formation, 0);
    EXPECT_EQ(unit(u).move_points, 4);
    EXPECT_EQ(unit(u).dug_in, 0);

    unit(u).move_points = 1;
    EXPECT_EQ(VOK_check_formation_change(u), 0);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].text,
              "Sir, we have done plenty already,\nand there is only so much time in a day.\nTry again later.");

    // On two machines the refusal in the handler shows where side 0 is played
    // (the layer's own check refuses such an order before the handler runs).
    gNumMachines = 2;
    LocalSide = 1;
    handle_formation_message({u});
    EXPECT_EQ(unit(u).formation, 0);
    EXPECT_EQ(g_asked.size(), 1u);
    LocalSide = 0;
    unit(u).move_points = 0;
    handle_formation_message({u});
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[1].text, "Sir, the men are exhausted,\nand cannot obey.");

    terrain(TFX_FORMATION_COST, 0);
    unit(u).move_points = 6;
    EXPECT_EQ(VOK_check_formation_change(u), 0);
    EXPECT_EQ(g_asked.back().text, "This unit cannot change formation on this terrain.");
    terrain(TFX_FORMATION_COST, 2);
    EXPECT_EQ(VOK_check_formation_change(u), 1);
    map_tables::add_unit_type(90, {1, 6, 1, 0, 0});
    unit(u).unittype_addr = gNumUnitTypes - 1;
    EXPECT_EQ(VOK_check_formation_change(u), 0);
    EXPECT_EQ(g_asked.back().text, "Specialists have only one formation.");
}

class Undo : public UnitActions {
protected:
    void SetUp() override
    {
        UnitActions::SetUp();
        gNumMachines = 2;  // the link shows what is sent on
        play_level = 2;    // the steps draw their fatigue
        FOW = 1;
    }
};

TEST_F(Undo, AHeldMoveIsTakenBackAsIfItHadNeverRun)
{
    // The mover stands first in its hex, beside a battery that came later.
    const int u = add({.x = 5, .y = 5});
    const int gun = add({.x = 5, .y = 5});
    unit(gun).unittype_addr = map_tables::add_unit_type(93, {7, 6, 2, 1, 0});
    const int e = add({.x = 5, .y = 12, .side = 1});
    gUnitTypeTable[static_cast<std::size_t>(unit(u).unittype_addr)].sight_range = 4;
    gUnitTypeTable[static_cast<std::size_t>(unit(e).unittype_addr)].sight_range = 4;
    unit(e).spotted = 1;  // seen before: a move away hides it
    seed_rules_random(99);
    const UnitData before = unit(u);
    const WorldHex hex_before = gWorld[5][5];
    const std::uint32_t seed_before = get_rules_random_seed();
    const int place_before = gMessageSequence;

    run(make_move_message(u, 503, 0, 0));
    EXPECT_EQ(gMessageSequence, place_before + 1);
    ASSERT_EQ(unit(u).hex, 503);
    ASSERT_EQ(gWorld[5][5].unit_num[0], gun);
    EXPECT_EQ(unit(e).spotted, 0);
    EXPECT_EQ(held_message_pending, 1);
    EXPECT_TRUE(g_seen.sent.empty());

    EXPECT_EQ(undo_held_message(), 1);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the undo must restore every byte
    EXPECT_EQ(std::memcmp(&unit(u), &before, sizeof before), 0);
    EXPECT_EQ(gWorld[5][5].num_units, 2);
    EXPECT_EQ(std::memcmp(gWorld[5][5].unit_num, hex_before.unit_num, sizeof hex_before.unit_num), 0);
    EXPECT_EQ(gWorld[5][3].num_units, 0);
    EXPECT_EQ(unit(e).spotted, 1);
    EXPECT_EQ(get_rules_random_seed(), seed_before);
    // The other machine never got it: its place in the game's sequence is free again.
    EXPECT_EQ(gMessageSequence, place_before);
    EXPECT_EQ(CurrentUnit, u);
    EXPECT_EQ(held_message_pending, 0);
    EXPECT_EQ(undo_held_message(), 0);  // nothing left to take back

    // The next message sends nothing held on.
    run(make_formation_message(gun, 1));
    ASSERT_EQ(g_seen.sent.size(), 1u);
    EXPECT_EQ(g_seen.sent[0].type(), 'F');
}

TEST_F(Undo, AHeldMoveStillQueuedRunsFirstAndOneThatTookAHexCannotBeTakenBack)
{
    const int u = add({.x = 5, .y = 5});
    send_game_message(make_move_message(u, 507, 0, 0));
    EXPECT_EQ(undo_held_message(), 1);  // carried out, then taken back
    EXPECT_EQ(unit(u).hex, 505);
    EXPECT_EQ(gWorld[5][7].num_units, 0);
    EXPECT_EQ(gWorld[5][5].num_units, 1);

    gWorld[5][6].victory_points[0] = 20;
    gWorld[5][6].owner = 1;
    run(make_move_message(u, 507, 0, 0));
    EXPECT_EQ(undo_held_message(), 0);
    EXPECT_EQ(unit(u).hex, 507);
    ASSERT_EQ(g_seen.sent.size(), 1u);  // it went on to the other machine at once
    EXPECT_EQ(g_seen.sent[0].type(), 'M');
    EXPECT_EQ(g_seen.sent[0].recipients(), TO_OTHER_MACHINES);
}

}  // namespace

namespace {

TEST_F(Undo, AHeldAttachmentIsTakenBackOnBothUnits)
{
    const int losing = add({.x = 5, .y = 5});
    const int gaining = add({.x = 5, .y = 6});
    OrgData& org = map_tables::add_org(40);
    const int org_index = gNumOrgs - 1;
    unit(losing).attached_id = org.id;
    unit(losing).attached_addr = org_index;
    link_table_ids();
    const UnitData losing_before = unit(losing);
    const UnitData gaining_before = unit(gaining);

    run(make_attach_message(losing, gaining, org_index, 0));
    ASSERT_EQ(unit(gaining).attached_addr, org_index);
    ASSERT_EQ(unit(losing).attached_addr, NO_NOTHING);
    ASSERT_EQ(held_message_pending, 1);

    EXPECT_EQ(undo_held_message(), 1);
    EXPECT_EQ(unit(losing).attached_id, losing_before.attached_id);
    EXPECT_EQ(unit(losing).attached_addr, org_index);
    EXPECT_EQ(unit(gaining).attached_addr, gaining_before.attached_addr);
    EXPECT_EQ(unit(gaining).attached_id, gaining_before.attached_id);
    EXPECT_TRUE(g_seen.sent.empty());
}

}  // namespace
