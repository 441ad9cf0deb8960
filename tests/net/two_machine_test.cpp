// Two machines joined by the loopback link carry out the same messages and end
// in the same state; the harness notices when they do not.
#include "harness/two_machine.h"

#include <gtest/gtest.h>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "net/loopback_link.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "rules/vok/line_of_sight.h"
#include "tests/harness/formula_log_folder.h"
#include "tests/rules/question_recorder.h"

namespace {

// Rules-like handlers: each draws from the rules generator and changes the tables.
void draw_morale(const DigInPayload& p)
{
    gUnitDataTable[p.unit].morale = rules_random() % 100;
}
void move_one_hex(const MovePayload& p)
{
    UnitData& u = gUnitDataTable[p.unit];
    u.hex = p.hex;
    u.arrx = p.hex / 100;
    u.arry = p.hex % 100;
    u.move_points -= 1 + rules_random() % 3;
}
void book_losses(const CombatPayload& p)
{
    const int lost = rules_random() % 50;
    gUnitDataTable[p.unit].men -= lost;
    gBattleStats.men_killed[gUnitDataTable[p.unit].side] += lost;
}
void attach(const AttachPayload& p)
{
    gUnitDataTable[p.losing_unit].attached_id = NO_NOTHING;
    gUnitDataTable[p.gaining_unit].attached_id = gOrgTable[p.org_index].id;
    link_table_ids();
}

GameMessage msg(char letter, int unit, int recipients, std::initializer_list<int> payload)
{
    GameMessage m = blank_game_message(letter, unit);
    m.set_recipients(recipients);
    int offset = 12;
    for (const int v : payload) {
        m.set_int(offset, v);
        offset += 4;
    }
    return m;
}

class TwoMachines : public testing::Test {
protected:
    void SetUp() override
    {
        allocate_unit_table(4, false);
        allocate_org_table(4, false);
        allocate_leader_table(4, false);
        // The map in play, which the check of incoming messages holds every hex to.
        gMapDesc.xsize = 20;
        gMapDesc.ysize = 20;
        for (int i = 0; i < 3; ++i) {
            UnitData& u = gUnitDataTable[gNumUnits++];
            u.id = i + 1;
            u.org_id = 10 + i;
            u.attached_id = NO_NOTHING;
            u.side = i % 2;
            u.men = 800;
            u.move_points = 12;
            u.hex = 1000 + i;
            OrgData& o = gOrgTable[gNumOrgs++];
            o.id = 10 + i;
            o.leader_id = NO_NOTHING;
        }
        link_table_ids();
        // Stand-ins for the rules' handlers, which take any order.
        gMessageHandlers.dig_in = draw_morale;
        gMessageHandlers.move = move_one_hex;
        gMessageHandlers.combat = book_losses;
        gMessageHandlers.attach = attach;
        gMessageHandlers.order_allowed = nullptr;
    }
};

TEST_F(TwoMachines, ScriptedGameEndsTheSameOnBothMachines)
{
    const std::vector<ScriptStep> script = {
        {0, msg('M', 0, TO_ALL_MACHINES, {0, 1101, 0})},
        {0, msg('D', 0, TO_ALL_MACHINES, {0, 1041, 0})},
        {1, msg('M', 1, TO_THIS_MACHINE, {1, 1202, 0})},  // held for undo on machine 1
        {1, msg('A', 0, TO_ALL_MACHINES, {1, 1101, 0, 0, 0, 0, 0, 0, 0})},
        {1, msg('C', 2, TO_ALL_MACHINES, {0, 2, 0})},
        {0, msg('T', NO_NOTHING, TO_ALL_MACHINES, {0, 1041})},
        {0, msg('D', 2, TO_ALL_MACHINES, {2, 1044, 0})},
    };
    TwoMachineGame game;
    EXPECT_EQ(game.play(script), -1);

    const std::uint64_t final_digest = game.digest(0);
    EXPECT_EQ(final_digest, game.digest(1));
    game.on(1, [] {
        EXPECT_EQ(gUnitDataTable[1].hex, 1202);  // the held move reached machine 0 and ran there too
        EXPECT_EQ(gUnitDataTable[2].attached_addr, 0);
        EXPECT_EQ(gDroppedIncomingMessages, 0);
    });
    game.on(0, [] { EXPECT_EQ(gUnitDataTable[1].hex, 1202); });
}

TEST_F(TwoMachines, HarnessCatchesRulesThatReadThisMachinesOwnState)
{
    // A rule that looks at who plays at this machine gives each machine its own answer.
    gMessageHandlers.dig_in = [](const DigInPayload& p) { gUnitDataTable[p.unit].morale = AutoPlay ? 10 : 90; };
    TwoMachineGame game;
    game.on(1, [] { AutoPlay = 1; });
    const std::vector<ScriptStep> script = {
        {0, msg('M', 0, TO_ALL_MACHINES, {0, 1101, 0})},
        {0, msg('D', 0, TO_ALL_MACHINES, {0, 1041, 0})},
    };
    EXPECT_EQ(game.play(script), 1);
}

TEST_F(TwoMachines, HarnessCatchesARuleThatReadsThisMachinesStateEvenWhereBothHoldTheSame)
{
    // Both machines show the same screen, so only the scramble of the machine
    // that did not send the order tells that the rule reads the screen.
    gMessageHandlers.dig_in = [](const DigInPayload& p) {
        gUnitDataTable[p.unit].morale = CurrentPhase == PHASE_FIRST_PART ? 10 : 90;
    };
    CurrentPhase = PHASE_FIRST_PART;
    TwoMachineGame game;
    EXPECT_EQ(game.play({{0, msg('D', 0, TO_ALL_MACHINES, {0, 1041, 0})}}), 0);
    EXPECT_EQ(game.differences(), "gUnitDataTable");
}

TEST_F(TwoMachines, ScrambleKeepsWhatAHandlerWritesAndGivesBackTheRest)
{
    gMessageHandlers.dig_in = [](const DigInPayload& p) {
        CurrentPhase = PHASE_RESUPPLY;  // a handler may change the screen shown
        gUnitDataTable[p.unit].morale = 50;
    };
    ShowCombatReport = REPORT_WHEN_I_DEFEND;
    CurrentUnit = 2;
    TwoMachineGame game;
    EXPECT_EQ(game.play({{0, msg('D', 0, TO_ALL_MACHINES, {0, 1041, 0})}}), -1);
    game.on(1, [] {
        EXPECT_EQ(CurrentPhase, PHASE_RESUPPLY);
        EXPECT_EQ(ShowCombatReport, REPORT_WHEN_I_DEFEND);
        EXPECT_EQ(CurrentUnit, 2);
    });
}

// The combat log's switch is this machine's, off at both, and stays off
// through the scramble: no formula log is written by either.
TEST_F(TwoMachines, TheCombatLogSwitchOffAtBothMachinesWritesNoFormulaLog)
{
    const FormulaLogFolder folder(0);
    gMessageHandlers.dig_in = [](const DigInPayload& p) { VOK_log_int("dug in", p.unit); };
    TwoMachineGame game;
    EXPECT_EQ(
        game.play({{0, msg('D', 0, TO_ALL_MACHINES, {0, 1041, 0})}, {1, msg('D', 1, TO_ALL_MACHINES, {1, 1042, 0})}}),
        -1);
    EXPECT_FALSE(std::filesystem::exists(folder.folder() / "ulto.log"));
    for (int m = 0; m < 2; ++m) {
        game.on(m, [] { EXPECT_EQ(command_line_combat_log, 0); });
    }
}

TEST_F(TwoMachines, EachMachineKeepsItsOwnChangesAndAPeekForgetsItsOwn)
{
    TwoMachineGame game;
    // A hex deep inside the map's table, and a small global beside it.
    game.on(0, [] {
        gWorld[60][70].owner = 1;
        CurrentUnit = 1;
    });
    game.on(1, [] {
        EXPECT_EQ(gWorld[60][70].owner, 0);
        EXPECT_EQ(CurrentUnit, -1);
        gWorld[60][71].owner = 1;
    });
    game.peek(0, [] {
        EXPECT_EQ(gWorld[60][70].owner, 1);
        EXPECT_EQ(gWorld[60][71].owner, 0);
        gWorld[60][70].owner = 0;
        gUnitDataTable[1].men = 1;
    });
    game.on(0, [] {
        EXPECT_EQ(gWorld[60][70].owner, 1);
        EXPECT_EQ(gUnitDataTable[1].men, 800);
        EXPECT_EQ(CurrentUnit, 1);
    });
    game.on(1, [] { EXPECT_EQ(gWorld[60][71].owner, 1); });
}

TEST_F(TwoMachines, DamagedMessageFromThePeerIsDroppedWithoutAFatalBox)
{
    install_question_recorder(BOX_OK);
    TwoMachineGame game;
    GameMessage bad = msg('M', 9, TO_ALL_MACHINES, {9, 1101, 0});
    bad.bytes[2] = GAME_MESSAGE_MARK;
    loopback_inject(1, bad.bytes);
    game.settle();
    game.on(1, [] { EXPECT_EQ(gDroppedIncomingMessages, 1); });
    EXPECT_EQ(game.digest(0), game.digest(1));
    EXPECT_TRUE(shown_system_boxes().empty());
    // The player of the machine that got it is told, in the game's own box.
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].caption, "Order refused");
}

}  // namespace

namespace {

// Spotting decides what the rules let a unit do, so both machines must work
// it out alike, whoever plays which side at each.
TEST(TwoMachineSpotting, BothMachinesSpotTheSameUnits)
{
    gMapDesc.xsize = gMapDesc.ysize = 20;
    UnitTypeData scout{};
    scout.id = 1;
    scout.sight_range = 4;
    gUnitTypeTable = {scout};
    gNumUnitTypes = 1;
    allocate_unit_table(8, false);
    const int hexes[] = {202, 205, 210, 1010, 1012, 1510};
    for (int i = 0; i < 6; ++i) {
        UnitData& u = gUnitDataTable[gNumUnits++];
        u.id = i + 1;
        u.side = i % 2;
        u.hex = hexes[i];
        u.unittype_addr = 0;
        u.attached_id = NO_NOTHING;
    }
    gWorld[2][4].elevation = 3;  // a knoll between the first two
    FOW = 1;
    LOS = 1;
    GameType = 6;
    gMessageHandlers.rest = [](const RestPayload&) { VOK_update_spotting_both_sides(); };
    gMessageHandlers.order_allowed = nullptr;

    TwoMachineGame game;
    game.on(0, [] {
        humanside = 0;
        AutoPlay = 0;
    });
    game.on(1, [] {
        humanside = 1;
        AutoPlay = 1;
    });
    EXPECT_EQ(game.play({{0, msg('R', 0, TO_ALL_MACHINES, {0, 1041, 1})}}), -1);
    game.on(1, [] {
        EXPECT_EQ(gUnitDataTable[1].spotted, 0);  // behind the knoll
        EXPECT_EQ(gUnitDataTable[4].spotted, 1);  // two hexes from an enemy
    });
}

}  // namespace
