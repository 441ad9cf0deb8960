// The board engine's fire and casualties: the men a shot kills and how the
// tallies and the report count them, the caps of the casualty fraction, the
// fire-power shares of case 14, the fire marks, the supply and weapons left
// to the enemy and the engaged mark of a corps commander.
#include <gtest/gtest.h>

#include <string>

#include "data/board/board_state_block.h"
#include "platform/random.h"
#include "rules/board/board_casualties.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_fire_power.h"
#include "rules/board/board_saves.h"
#include "rules/combat_rules.h"
#include "tests/rules/board/board_formula_fixture.h"
#include "tests/rules/question_recorder.h"

namespace {

// Fires at units on a small board and reads the outcome back from unit fields, side totals, the
// combat report and the log. The fixture puts the combat globals into a known state and adds one
// attacker; defender() places a target and aims the attack at its hex; a casualty test then sets
// the men under fire and calls the rule. The tallies are globals that outlive a call, so many of
// the table tests repeat SetUp and TearDown around each row. Values a row needs are written after
// SetUp, which would otherwise overwrite some of them.
class BoardCasualties : public BoardFormulaTest {
protected:
    void SetUp() override
    {
        BoardFormulaTest::SetUp();
        gBoardBattle.settings.x_hex = gBoardBattle.settings.y_hex = 10;
        set_board_saved_state_defaults(&gBoardState);
        // Without this reset and that of the report, a test would start with the losses of the one
        // before.
        gBoardBattleLosses = BoardBattleLosses{};
        clear_combat_report();
        g_case_num = 1;
        g_artillery_withdraws = 0;
        g_all_defenders_in = 1;
        g_artillery_in_attack = g_others_in_attack = 1;
        g_combat_in_progress = 1;
        g_attacking_unit_num = add_unit(0, 1, 1, 1);
    }
    void TearDown() override
    {
        g_combat_in_progress = 0;
        BoardFormulaTest::TearDown();
    }

    // A defender of side 1 with full health: its strength is its men.
    int defender(int type, int column, int row, int men)
    {
        const int u = add_unit(type, 1, column, row);
        unit(u).player = 1;
        unit(u).men = unit(u).men_start = static_cast<std::int16_t>(men);
        unit(u).health = 100;
        // Hexes are numbered column x 100 + row, so 3,5 becomes 305. The last defender added
        // decides the hex under attack, so defenders meant to fight together have to share one.
        g_hex_being_attacked = column * 100 + row;
        return u;
    }
};

TEST_F(BoardCasualties, WorkedExampleKillsThirtySevenWhateverTheDraw)
{
    // Cover 5 under fire power 1000, alone with strength 500: 0.03 of the
    // strength x 2.5 is 37 men, 10 to 12 of them dead.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // GoogleTest has already run SetUp for this test and runs TearDown after it, so both must
        // bear being repeated. The pair gives each seed a full-strength defender and empty
        // tallies.
        SetUp();
        terrain(TV_FIRE_COVER, 5);
        const int d = defender(0, 3, 5, 500);
        // The defender holds all 500 of the men under fire, so it takes the whole fire power.
        g_total_men_being_attacked = 500;
        set_random_seed(seed);
        combat_rule_take_effect_of_being_shot(1000, d, 1);
        const int dead = gBoardState.totals[1][BOARD_TOTAL_MEN_KILLED];
        const int wounded = gBoardState.totals[1][BOARD_TOTAL_MEN_WOUNDED];
        EXPECT_GE(dead, 10) << seed;
        EXPECT_LE(dead, 12) << seed;
        // 0.03 x 500 x 2.5 is 37.5, cut to 37. The draw decides only how many of the 37 are dead,
        // so the sum is exact while the dead are given a range.
        EXPECT_EQ(dead + wounded, 37) << seed;
        EXPECT_EQ(gCombatReport.casualties[1], 37) << seed;
        EXPECT_EQ(g_casualties_defender, 37);
        // The fraction is kept as it was before the factor 2.5; the men left are 500 - 37 = 463.
        EXPECT_NEAR(g_pct_casualties_defender, 0.03, 1e-9);
        EXPECT_EQ(unit(d).men, 463);
        EXPECT_EQ(g_defender_men_now, 463);
        TearDown();
    }
}

TEST_F(BoardCasualties, FractionStaysWithinNoneAndAll)
{
    struct Case {
        int fire_power;
        int cover;
        int num_them;
        double expected;
    };
    // At fire power 1000 against 500 men each point of cover takes off 0.004: 0.05 in the open,
    // 0.05 - 5 x 0.004 = 0.03 at cover 5 and 0.002 at cover 12. Cover 13 would give -0.002 and is
    // held at 0. With no men to hit the answer is also 0, so a count of zero must not reach a
    // division.
    const Case cases[] = {
        {1000, 5, 500, 0.03},   {1000, 0, 500, 0.05}, {100000, 0, 100, 1.0},  // capped at all of them
        {1000, 12, 500, 0.002}, {1000, 13, 500, 0.0},  // cover past the formula: no losses, not a negative share
        {1000, 20, 500, 0.0},   {1000, 5, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(casualty_fraction(c.fire_power, c.cover, c.num_them), c.expected, 1e-9)
            << c.fire_power << " " << c.cover << " " << c.num_them;
    }
}

TEST_F(BoardCasualties, OverwhelmingFireKillsTheWholeStrengthAndNoMore)
{
    // Strength 80 of 100 men: the shot kills 2.5 x 80, held at the strength.
    const int d = defender(0, 3, 5, 100);
    // Set after defender(), which writes 100. Strength is men x health / 100, here 80, and the men
    // under fire are set to match it.
    unit(d).health = 80;
    g_total_men_being_attacked = 80;
    combat_rule_take_effect_of_being_shot(1000000, d, 1);
    // The fraction is capped at 1.0, so the raw loss is 80 x 2.5 = 200. The limit then applied is
    // the strength and not the head count, which is why 20 of the 100 men remain.
    EXPECT_TRUE(logged("b4 men_killed.   = 200"));
    EXPECT_TRUE(logged("af men_killed.   = 80"));
    EXPECT_EQ(unit(d).men, 20);
    EXPECT_EQ(gCombatReport.casualties[1], 80);

    // A unit whose every man falls leaves the battle.
    const int e = defender(1, 6, 6, 100);
    g_total_men_being_attacked = 100;
    combat_rule_take_effect_of_being_shot(1000000, e, 1);
    EXPECT_EQ(unit(e).men, 0);
    EXPECT_EQ(unit(e).move_allowance, -1);
    EXPECT_EQ(cell(6, 6).num_units_stacked, 0);
}

TEST_F(BoardCasualties, CaseFourteenAndTheWithdrawalShareTheFirePower)
{
    struct Case {
        int case_num;
        int withdraws;
        const char* battery_share;
        const char* infantry_share;
    };
    // Each unit's fire power before its share of the men: 1000, 1.5 times on
    // the battery and half on the other unit in case 14; half on the battery
    // alone when it withdraws.
    const Case cases[] = {
        {14, 0, "fire_power. after #1  = 1500", "fire_power. after #1  = 500"},
        {9, 1, "fire_power. after #1  = 500", "fire_power. after #1  = 1000"},
        {9, 0, "fire_power. after #1  = 1000", "fire_power. after #1  = 1000"},
    };
    for (const Case& c : cases) {
        SetUp();
        const int guns = defender(UNIT_TYPE_ARTILLERY, 3, 5, 100);
        const int infantry = defender(0, 3, 5, 300);
        g_total_men_being_attacked = 400;
        // SetUp puts back case 1 and no withdrawal, so the row's values have to follow it.
        g_case_num = c.case_num;
        g_artillery_withdraws = c.withdraws;
        lines().clear();
        combat_rule_take_effect_of_being_shot(1000, guns, 1);
        EXPECT_TRUE(logged(c.battery_share)) << c.case_num;
        // In the last row both units log the same 1000. Unless the log is emptied between the
        // shots, the battery's line could satisfy the check on the infantry.
        lines().clear();
        combat_rule_take_effect_of_being_shot(1000, infantry, 1);
        EXPECT_TRUE(logged(c.infantry_share)) << c.case_num;
        TearDown();
    }
}

TEST_F(BoardCasualties, HeavyLossMarksTheHexOnce)
{
    struct Case {
        int type;
        int side;
        int lost;
        int mark;
    };
    // A loss must exceed a limit that depends on the type: 150 for type 0, 100 for type 1, 50 for
    // type 3; a loss equal to it leaves no mark. The bit is 0x10000 shifted left by the type for
    // side 0, and 0x100000 shifted likewise for side 1, so type 2 of side 1 gives 0x400000.
    const Case cases[] = {
        {0, 0, 151, 0x10000}, {0, 1, 151, 0x100000}, {0, 0, 150, 0},      {1, 0, 101, 0x20000},
        {1, 1, 100, 0},       {2, 1, 51, 0x400000},  {3, 0, 51, 0x80000}, {3, 1, 50, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        const int u = add_unit(c.type, 1, 4, 4);
        unit(u).player = static_cast<std::int8_t>(c.side);
        // The call answers with the unit's type even where the loss is too small to mark the hex.
        EXPECT_EQ(mark_hex_fire(u, c.lost), c.type);
        EXPECT_EQ(cell(4, 4).state & FIRE_MARK_BITS, c.mark) << c.type << " " << c.side << " " << c.lost;
        TearDown();
    }
    // A second heavy loss in a marked hex adds no second mark.
    SetUp();
    const int infantry = add_unit(0, 1, 4, 4);
    const int cavalry = add_unit(1, 1, 4, 4);
    mark_hex_fire(infantry, 151);
    // 500 is well over the limit for type 1 and would set 0x20000 in an unmarked hex; here the
    // first mark has to stand alone.
    mark_hex_fire(cavalry, 500);
    EXPECT_EQ(cell(4, 4).state & FIRE_MARK_BITS, 0x10000);
}

TEST_F(BoardCasualties, SupplyAndWeaponsLeftToTheEnemy)
{
    // 500 men of a weapon that gives 3 of 10 supply and 2 in weapons on capture.
    gBoardBattle.weapon_db_info[kMusket].capture_supply = 3;
    gBoardBattle.weapon_db_info[kMusket].full_supply = 10;
    gBoardBattle.weapon_db_info[kMusket].capture_value = 2;
    // supply_flag and weapons_flag each switch one kind of loss on, while report_flag picks the
    // report column that takes the supply.
    struct Case {
        int count;
        int supply_flag;
        int weapons_flag;
        int report_flag;
        int supply;   // 3 x 500 x count / 10
        int weapons;  // 2 x 500 / 4
    };
    // The second row gives 3 x 500 x 5 / 10 = 750 supply and 2 x 500 / 4 = 250 weapons. Weapons do
    // not depend on the count: the row with count 0 still gives 250.
    const Case cases[] = {
        {2, 1, 0, 0, 300, 0}, {5, 1, 1, 1, 750, 250}, {0, 1, 1, 0, 0, 250}, {4, 0, 1, 0, 0, 250}, {3, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        gBoardBattle.weapon_db_info[kMusket].capture_supply = 3;
        gBoardBattle.weapon_db_info[kMusket].full_supply = 10;
        gBoardBattle.weapon_db_info[kMusket].capture_value = 2;
        // Both stocks exceed the largest loss in the table, 750 and 250, so each subtraction shows
        // in full.
        gBoardBattle.settings.supply_points[1] = 1000;
        gBoardBattle.settings.weapons_captured[1] = 400;
        const int d = defender(0, 3, 5, 500);
        add_losses_to_side_totals(d, c.count, c.supply_flag, c.weapons_flag, c.report_flag);
        // One loss is booked in several places that have to agree: the side's total, the supply to
        // replace, the side's remaining stock and the report.
        EXPECT_EQ(gBoardState.totals[1][BOARD_TOTAL_SUPPLY_LOST], c.supply) << c.count;
        EXPECT_EQ(gBoardBattleLosses.supply_to_replace[1], c.supply);
        EXPECT_EQ(gBoardBattle.settings.supply_points[1], 1000 - c.supply);
        EXPECT_EQ(gCombatReport.supply_captured[c.report_flag], c.supply);
        EXPECT_EQ(gCombatReport.supply_captured[1 - c.report_flag], 0);
        EXPECT_EQ(gBoardState.weapon_captures[3], c.weapons);
        EXPECT_EQ(gBoardBattleLosses.campaign_battle_losses[1], c.weapons);
        EXPECT_EQ(gBoardBattle.settings.weapons_captured[1], 400 - c.weapons);
        EXPECT_EQ(gBoardState.totals[0][BOARD_TOTAL_SUPPLY_LOST], 0);
        TearDown();
    }
    // A weapon row that names no full supply leaves no supply: no division by zero.
    SetUp();
    gBoardBattle.weapon_db_info[kMusket].full_supply = 0;
    const int d = defender(0, 3, 5, 500);
    add_losses_to_side_totals(d, 5, 1, 0, 0);
    EXPECT_EQ(gBoardState.totals[1][BOARD_TOTAL_SUPPLY_LOST], 0);
}

TEST_F(BoardCasualties, EngagedMarkShowsOnlyACorpsCommander)
{
    const int u = add_unit(0, 1, 4, 4);
    for (const int corps : {1, 0}) {
        gBoardBattle.leader_db_info[0].corps_commander = static_cast<std::uint8_t>(corps);
        // Cleared on each pass, so the mark set for the corps commander cannot be mistaken for one
        // on the ordinary leader that follows.
        gBoardBattle.leader_db_info[0].engaged = 0;
        set_commander_engaged_flag(u, 1);
        EXPECT_EQ(gBoardBattle.leader_db_info[0].engaged, corps);
    }
    gBoardBattle.leader_db_info[0].corps_commander = 1;
    set_commander_engaged_flag(u, 0);
    EXPECT_EQ(gBoardBattle.leader_db_info[0].engaged, 0);
}

TEST_F(BoardCasualties, DefendersFireBackAndShowTheirCommander)
{
    struct Case {
        int case_num;
        bool commander_shown;
        bool defence_counted;
    };
    // Cases 1 and 4 show the commander, 9 and 13 do not; of these four only case 1 counts a
    // defence.
    const Case cases[] = {{1, true, true}, {4, true, false}, {9, false, false}, {13, false, false}};
    for (const Case& c : cases) {
        SetUp();
        install_question_recorder(BOX_OK);
        gBoardBattle.leader_db_info[0].corps_commander = 1;
        const int attacker = g_attacking_unit_num;
        unit(attacker).men = 400;
        unit(attacker).health = 100;  // stronger than the defender: its defence counts
        const int firing = defender(0, 3, 5, 300);
        const int empty = defender(1, 3, 5, 200);
        unit(empty).supply = 0;
        g_case_num = c.case_num;
        g_defense_fire_power = 0;
        const DisplayRandomFactor fixed;
        // Worked out before the rule spends any cartridges. The random part has to be the same
        // here and inside the rule for the two to agree, so the object above lives across both
        // calls.
        const int expected = fire_power_defend_calc(firing);
        ASSERT_GT(expected, 0);
        // No defender is passed: the rule finds the units in the attacked hex itself, and the
        // checks below need it to visit both.
        do_combat_rule(CR_DEFENSE_CALC_FIRE_POWER, -1, 0, -1, 0.0);
        // The unit without cartridges adds nothing and says so.
        EXPECT_EQ(g_defense_fire_power, expected) << c.case_num;
        EXPECT_EQ(unit(firing).supply, 9);
        EXPECT_EQ(unit(empty).supply, 0);
        ASSERT_EQ(g_asked.size(), 1U);
        EXPECT_EQ(g_asked[0].text, "The defenders have no ammunition,\nand are looking for a hole to hide in.");
        EXPECT_EQ(gBoardBattle.leader_db_info[0].engaged, c.commander_shown ? 1 : 0) << c.case_num;
        EXPECT_EQ(unit(firing).defences_made, c.defence_counted ? 1 : 0) << c.case_num;
        EXPECT_EQ(EnemyUnit, empty);
        // The recorder sits in a global hook; left there, it would go on answering after this
        // test.
        host_hooks.scripted_answer = nullptr;
        TearDown();
    }
}

TEST_F(BoardCasualties, AttackerFirePowerAndItsCommander)
{
    struct Case {
        int rule;
        int case_num;
        bool commander_shown;
    };
    const Case cases[] = {
        {CR_ATTACK_CALC_FIRE_POWER, 1, true},  {CR_ATTACK_CALC_FIRE_POWER, 11, true},
        {CR_ATTACK_CALC_FIRE_POWER, 8, false}, {CR_ATTACK_CALC_FIRE_POWER, 14, false},
        {CR_ATTACKER_CALC_HTHCF, 5, true},
    };
    for (const Case& c : cases) {
        SetUp();
        gBoardBattle.leader_db_info[0].corps_commander = 1;
        const int attacker = g_attacking_unit_num;
        defender(0, 1, 2, 300);
        g_hex_coming_from = 101;
        g_case_num = c.case_num;
        // A negative start shows that the rule writes the value: left untouched, it would fail the
        // check for 0 or more.
        g_attack_fire_power = -5;
        g_unit_charging = 0;
        do_combat_rule(c.rule, attacker, 0, -1, 0.0);
        EXPECT_GE(g_attack_fire_power, 0) << c.rule << " " << c.case_num;
        EXPECT_EQ(g_unit_charging, 0) << "the charge flag is put back";
        EXPECT_EQ(gCombatReport.report_attacker, attacker);
        EXPECT_EQ(unit(attacker).supply, 9);
        EXPECT_EQ(gBoardBattle.leader_db_info[0].engaged, c.commander_shown ? 1 : 0) << c.rule << " " << c.case_num;
        TearDown();
    }
}

}  // namespace
