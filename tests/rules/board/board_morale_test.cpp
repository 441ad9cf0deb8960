// The board morale formulas: the morale of a unit, the three combat checks
// around their thresholds, the surrender test, the army-wide effect of a
// combat per side, the history events and the price of a rally.
#include "rules/board/board_morale.h"

#include <gtest/gtest.h>

#include "tests/rules/board/board_formula_fixture.h"

namespace {

// These tests pin the formulas that derive a unit's morale and those that use it to decide combat
// checks, surrender, the army-wide effect of a fight and the price of a rally. A unit's morale and
// its leader's loyalty feed one attack value, which the checks compare with their own thresholds,
// and the rally and charge searches look for the morale that would pass. Units are told apart by
// side through their player and CurrentPlayer, and the retreating unit is passed in a global. Rows
// therefore set this shared state before each call, and many sit exactly on a limit to fix which
// way equality falls.
class BoardMorale : public BoardFormulaTest {};

TEST_F(BoardMorale, MoraleFromRatingsLossesAndHistoryStaysWithin0To99)
{
    const int u = add_unit(0, 1, 2, 2);
    // The sum 375 gives 37.5, and the fraction is dropped.
    EXPECT_EQ(f_calculate_morale(u), 37) << "(0 + 125 + 75 + 100 + 75) / 10";
    // Losses are measured against the men at the start, here 100. The 10 comes off before the cut:
    // 37.5 - 10 = 27.5 gives 27.
    unit(u).men = 60;
    EXPECT_EQ(f_calculate_morale(u), 27) << "40 per cent lost: 10 less";
    // History is added as it stands, so 90 carries the result past the top and -90 below zero;
    // both ends are held.
    unit(u).history = 90;
    EXPECT_EQ(f_calculate_morale(u), 99);
    unit(u).history = -90;
    EXPECT_EQ(f_calculate_morale(u), 0);
    unit(u).history = 0;
    unit(u).men_start = 0;
    EXPECT_EQ(f_calculate_morale(u), 37) << "no men at the start: no loss share, no division by zero";
    // The cell's modifier number counts from 1, so 1 selects entry 0 of the list, and its boost of
    // 4 lifts 37 to 41.
    gBoardBattle.num_terrain_mods = 1;
    gBoardBattle.terrain_mods[0].termod_mor_bst = 4;
    cell(2, 2).terrain_mod = 1;
    EXPECT_EQ(f_calculate_morale(u), 41);
    // Here the formula's result is stored in the unit, where the combat checks read it.
    setup_units_morale(-1);
    EXPECT_EQ(unit(u).morale, 41);
}

TEST_F(BoardMorale, ChecksAroundTheirThresholds)
{
    // Morale m with loyalty L on level ground: f = (L + 3m) x 0.005, against
    // the thresholds 1.2, 1.15 and 1.1, with flight at 1 or less.
    const int attacker = add_unit(0, 1, 2, 2);
    const int defender = add_unit(0, 1, 3, 2);
    // In the expected columns 0 means the check is passed, 1 that the value is below the
    // threshold, and 2 flight.
    struct Band {
        int loyalty, morale;
        double value;
        int expected_attacker, expected_stand_fast, expected_defend;
    };
    // A value equal to a threshold passes: 56 + 3 x 58 = 230 gives 1.15, which fails the
    // attacker's 1.2 but holds the stand-fast 1.15. A value of exactly 1.0 already means flight in
    // all three checks.
    const Band bands[] = {
        {63, 60, 1.215, 0, 0, 0}, {60, 60, 1.2, 0, 0, 0},  {57, 60, 1.185, 1, 0, 0}, {51, 58, 1.125, 1, 1, 0},
        {50, 56, 1.09, 1, 1, 1},  {20, 60, 1.0, 2, 2, 2},  {0, 1, 0.015, 2, 2, 2},   {50, 50, 1.0, 2, 2, 2},
        {40, 50, 0.95, 2, 2, 2},  {56, 58, 1.15, 1, 0, 0},
    };
    for (const Band& b : bands) {
        gBoardBattle.leader_db_info[0].loyalty = static_cast<std::int8_t>(b.loyalty);
        // Both units get the same morale, so this loop cannot tell whose value a check reads; the
        // checks after it separate the two.
        unit(attacker).morale = static_cast<std::int8_t>(b.morale);
        unit(defender).morale = static_cast<std::int8_t>(b.morale);
        // Hexes are passed as column x 100 + row, so 202 and 302 are the cells of the two units.
        EXPECT_DOUBLE_EQ(can_attack_calc(attacker, 202, 302), b.value);
        EXPECT_EQ(f_attacker_normal_morale_check(attacker, defender, 0), b.expected_attacker) << b.value;
        EXPECT_EQ(f_defender_stand_fast_check(attacker, defender, 0), b.expected_stand_fast) << b.value;
        EXPECT_EQ(f_morale_level_defend(attacker, defender, 0), b.expected_defend) << b.value;
    }
    // The stand-fast check reads the attacker's value, not the defender's.
    gBoardBattle.leader_db_info[0].loyalty = 60;
    // The attacker's value is now 1.2 and the defender's (60 + 3) x 0.005 = 0.315. One check
    // passes and the other reports flight, which shows the unit each one reads.
    unit(attacker).morale = 60;
    unit(defender).morale = 1;
    EXPECT_EQ(f_defender_stand_fast_check(attacker, defender, 0), 0);
    EXPECT_EQ(f_morale_level_defend(attacker, defender, 0), 2);
    // Uphill the value falls by the square of the height change.
    cell(3, 2).height = 1;
    EXPECT_DOUBLE_EQ(can_attack_calc(attacker, 202, 302), 1.18);
    EXPECT_EQ(f_attacker_normal_morale_check(attacker, defender, 0), 1);
    EXPECT_EQ(f_attacker_normal_morale_check(attacker, -1, 0), 0) << "no other unit: on its own hex";
}

TEST_F(BoardMorale, SurrenderNeedsThreeTimesTheStrength)
{
    const int u = add_unit(0, 1, 2, 2);
    const int enemy = add_unit(0, 1, 3, 2);
    // Loyalty 40 and morale 20 add up to 60, well under the limit of 110, so in the loop only the
    // ratio of strength decides.
    gBoardBattle.leader_db_info[0].loyalty = 40;
    unit(u).morale = 20;
    unit(u).health = 100;  // strength = men
    unit(enemy).health = 100;
    struct Case {
        int enemy_men, surrenders;
    };
    // Exactly three times the strength is enough, and one man fewer is not.
    const Case cases[] = {{300, 1}, {299, 0}, {600, 1}, {100, 0}};
    for (const Case& c : cases) {
        unit(enemy).men = static_cast<std::int16_t>(c.enemy_men);
        EXPECT_EQ(f_surrender_check(u, enemy), c.surrenders) << c.enemy_men << " against 100";
    }
    unit(enemy).men = 300;
    // The sum is now 100 + 20 = 120, which refuses surrender even at three to one.
    gBoardBattle.leader_db_info[0].loyalty = 100;
    EXPECT_EQ(f_surrender_check(u, enemy), 0) << "loyalty + morale above 110";
    // The extra 11 moves the limit from 110 to 121, and 120 is no longer above it.
    unit(u).organization = 6;
    unit(u).health = 100;
    EXPECT_EQ(f_surrender_check(u, enemy), 1) << "an organisation of 6 adds 11";
}

TEST_F(BoardMorale, GlobalEffectPerSideWithAndWithoutARetreatingUnit)
{
    const int attacker = add_unit(0, 1, 2, 2);
    const int defender = add_unit(0, 1, 3, 2);
    unit(defender).player = 1;
    unit(attacker).men = 80;  // the attacker lost a fifth
    CurrentPlayer = 0;
    // The formula reads this global, so it must be set before each call; -1 stands for no retreat.
    g_retreating_unit = -1;
    // Side 0: them 40 + 40 x 0.5 = 60, us 20 + 20 x 0.2 = 24: 60 - 18 = 42.
    EXPECT_EQ(f_global_morale_effect(attacker, 50, 100, 0, 20, 40), 42);
    // Side 1: them 20 + 20 x 0.2 = 24, us 40 + 40 x 0.5 = 60: 24 - 45 = -21.
    EXPECT_EQ(f_global_morale_effect(attacker, 50, 100, 1, 40, 20), -21);
    // Without the defender's share their figure stays at 40, and 40 - 18 = 22. Three quarters of
    // the own figure is what is taken off.
    EXPECT_EQ(f_global_morale_effect(attacker, 50, 0, 0, 20, 40), 22) << "no defender men at start: no share";

    struct Case {
        int retreating, side, expected;
    };
    // The defender (side 1, 100 men) retreats: -20 or +10.
    const Case cases[] = {
        {1, 0, 42 + 10},
        {1, 1, -21 - 20},
        {0, 0, 42 - 16},
        {0, 1, -21 + 8},
    };
    for (const Case& c : cases) {
        g_retreating_unit = c.retreating == 1 ? defender : attacker;
        // The two figures change places with the side, which keeps the base at 42 or -21 as worked
        // out above.
        const int us = c.side == 0 ? 20 : 40;
        const int them = c.side == 0 ? 40 : 20;
        EXPECT_EQ(f_global_morale_effect(attacker, 50, 100, c.side, us, them), c.expected)
            << "retreating " << c.retreating << " side " << c.side;
    }
}

TEST_F(BoardMorale, HistoryEventsCountForTheRightSide)
{
    const int own = add_unit(0, 1, 2, 2);
    const int other = add_unit(0, 1, 3, 2);
    unit(other).player = 1;
    CurrentPlayer = 0;
    gBoardBattle.leader_db_info[0].loyalty = 75;
    struct Case {
        int unit, event, change;
    };
    // A skirmish won counts for a unit of the current player and a skirmish lost for a unit of the
    // other side. Event numbers 15 and 0 change nothing.
    const Case cases[] = {
        {own, HM_WIN_SKIRMISH, 1},
        {other, HM_WIN_SKIRMISH, 0},
        {own, HM_LOST_SKIRMISH, 0},
        {other, HM_LOST_SKIRMISH, -2},
        {own, HM_LEADER_DEATH_ENEMY, -7},
        {own, HM_NIGHT_MOVE, -5},
        {own, HM_I_SURRENDER, -8},
        {own, HM_TEMP_MORALE_BOOST_MINUS, -1},
        {own, 15, 0},
        {own, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f_history_modifier(c.unit, c.event), c.change) << "event " << c.event;
    }
    // The log line is written only where the event counted: unit 1 belongs to the other side and
    // lost, while unit 0 was passed over.
    EXPECT_TRUE(logged("Applying History Modifier  (unitnum=1) HM_LOST_SKIRMISH"));
    EXPECT_FALSE(logged("Applying History Modifier  (unitnum=0) HM_LOST_SKIRMISH"));
}

TEST_F(BoardMorale, RallyPriceAndMoraleNeeded)
{
    const int u = add_unit(0, 1, 2, 2);
    gBoardBattle.leader_db_info[0].loyalty = 60;
    unit(u).morale = 60;  // 1.2: not above the rally's 1.2
    // Morale 61 gives 1.215: 100 men x 1 / 15 = 6.
    EXPECT_EQ(f_morale_needed_for_rally(u, 202), 61);
    EXPECT_EQ(get_rally_pts(u), 6);
    EXPECT_EQ(unit(u).morale, 60) << "the search puts the morale back";
    // 60 + 3 x 70 = 270 gives 1.35, so there is nothing to buy and the price is -1 rather than 0.
    unit(u).morale = 70;
    EXPECT_EQ(get_rally_pts(u), -1) << "morale enough already";
    // Even at morale 100 the value is only (300 - 100) x 0.005 = 1.0, so the search ends without
    // an answer.
    gBoardBattle.leader_db_info[0].loyalty = -100;
    unit(u).morale = 10;
    EXPECT_EQ(get_rally_pts(u), -1) << "not even morale 100 reaches it";
    // A charge: 1.4 needs loyalty + 3m above 280.
    gBoardBattle.leader_db_info[0].loyalty = 60;
    const int enemy = add_unit(0, 1, 3, 2);
    unit(u).morale = 60;
    // 60 + 3 x 74 = 282 is the first sum above 280; morale 73 gives 279.
    EXPECT_EQ(f_morale_needed_for_charge(u, 302, 202), 74);
    // 100 men against 20 is above four to one. The morale test is then skipped, and the charge is
    // allowed at morale 60.
    unit(enemy).men = 20;
    EXPECT_EQ(f_morale_needed_for_charge(u, 302, 202), 0) << "more than four times the strength needs none";
    EXPECT_EQ(f_ok_to_attack_morale(u, 302, 202), 1);
}

}  // namespace
