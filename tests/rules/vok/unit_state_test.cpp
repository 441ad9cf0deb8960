// The vok unit-state formulas: the change rolls, losses and gains by terrain,
// fire, retreat and rally, the leader's ceiling, the break point and morale.
#include "rules/vok/unit_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/trace_log.h"
#include "rules/combat_log.h"
#include "rules/vok/attack_tests.h"
#include "tests/harness/formula_log_folder.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

// The first values of the rules generator from seed 0, modulo 100, are
// 38 19 38 37 55 97 65 85 50 12 53 0 42 81 37 21 45 85 97 80 76 91 55.
class UnitState : public VokFormulaTest {};

TEST_F(UnitState, LeaderRollRestartsTheGeneratorAndCountsDrawsBelowTheThreshold)
{
    // The organization entry of the unit points through division_addr to entry 1, whose unit_addr
    // is the senior. The senior's bonus depends on this chain, on its formation and on its
    // distance, so the checks after the loop change the last two one at a time.
    const int u = add({});
    leader(u).organization = 60;
    unit(u).quality = 50;
    unit(u).experience = 40;
    // A senior commander's unit two hexes off, standing in formation 1.
    const int senior = add({.x = 5, .y = 7});
    gOrgTable[0].division_addr = 1;
    gOrgTable[1].unit_addr = senior;
    gNumOrgs = 2;
    unit(u).org_addr = 0;
    unit(senior).formation = 1;

    const struct {
        int level, with_senior, expected;
    } cases[] = {
        {0, 0, 5},  // threshold 65
        {1, 0, 4},  // 50
        {2, 0, 1},  // round_nearest(52.5) - 20 = 33
        {2, 1, 4},  // 48 with the senior commander close by
    };
    // The six draws are 38 19 38 37 55 97. Five lie below 65, four below 50, only the 19 below 33,
    // and four again below 48.
    for (const auto& c : cases) {
        play_level = c.level;
        // A different seed and one spent draw leave the generator away from the start of the seed
        // 0 sequence, so the expected counts come out only if the roll itself restarts it.
        seed_rules_random(12345);
        rules_random();
        EXPECT_EQ(VOK_led_change_roll(u, 6, c.with_senior), c.expected) << "level " << c.level;
    }
    // Without the bonus the threshold falls from 48 back to 33, and only the draw of 19 counts.
    unit(senior).formation = 0;
    EXPECT_EQ(VOK_led_change_roll(u, 6, 1), 1) << "no bonus for a senior out of formation";
    // The formation is put back first, so that distance alone can explain the lost bonus.
    unit(senior).formation = 1;
    unit(senior).hex = make_hex_num(5, 9);
    EXPECT_EQ(VOK_led_change_roll(u, 6, 1), 1) << "no bonus four hexes off";

    // A count of 0 draws nothing but still restarts the sequence.
    seed_rules_random(777);
    EXPECT_EQ(VOK_led_change_roll(u, 0, 0), 0);
    // 38 is the first value from seed 0, which shows that the seed of 777 was replaced.
    EXPECT_EQ(rules_random() % 100, 38);
}

TEST_F(UnitState, UnitRollContinuesTheSequence)
{
    const int u = add({});
    // This roll does not seed the generator, so the test must. A restart on the second call would
    // count 3 again; going on to 37 55 97 counts 2, as 97 misses.
    seed_rules_random(0);
    EXPECT_EQ(VOK_unit_change_roll(u, 3, 0), 3);  // 38 19 38
    EXPECT_EQ(VOK_unit_change_roll(u, 3, 0), 2);  // 37 55 97
}

TEST_F(UnitState, TerrainLossesByKindWithTheLightExtraAndHalvesRoundedAwayFromZero)
{
    const struct {
        int kind, org_column, value, night, expected_loss;
    } cases[] = {
        {LOSS_FORMATION_CHANGE, 17, 0, 0, 0}, {LOSS_FORMATION_CHANGE, 17, 0, 1, 0},  // no light extra on a value of 0
        {LOSS_FORMATION_CHANGE, 17, 4, 0, 4}, {LOSS_FORMATION_CHANGE, 17, 4, 1, 5},  // 8 draws: 97 and 65 miss
        {LOSS_FORMATION_CHANGE, 17, 4, 2, 5},                                        // twilight adds 2: 6 draws
        {LOSS_FIRED_ON, 25, 5, 0, 3},                                                // half of 5 is 3
        {LOSS_FIRED_ON, 25, -5, 0, 3},  // half of -5 is -3, and its size counts
        {LOSS_FIRING, 23, 3, 0, 2},           {LOSS_FIRING, 23, -3, 0, 2},
    };
    for (const auto& c : cases) {
        // Emptying the unit table gives each case a new unit, so losses do not add up from one
        // case to the next.
        gNumUnits = 0;
        const int u = add({});
        unit(u).organization = unit(u).health = 50;
        // Clearing all ten columns removes the values of the previous case and makes a formula
        // that reads the wrong column show no loss.
        for (int col = 17; col <= 26; ++col) {
            column(col, 0);
        }
        column(c.org_column, c.value);
        // Each organization column is followed by the matching health column, so one case checks
        // both formulas.
        column(c.org_column + 1, c.value);
        set_night(c.night);
        VOK_terrain_org_loss(u, c.kind);
        // The health loss equals the organization loss because each roll restarts the sequence.
        // Had it gone on after the first eight draws at night, it would have met 50 12 53 0 42 81
        // 37 21 and lost 7, not 5.
        VOK_terrain_health_loss(u, c.kind);
        EXPECT_EQ(unit(u).organization, 50 - c.expected_loss) << "kind " << c.kind << " value " << c.value;
        EXPECT_EQ(unit(u).health, 50 - c.expected_loss) << "kind " << c.kind << " value " << c.value;
    }
}

TEST_F(UnitState, LossesStopAtOne)
{
    const int u = add({});
    unit(u).organization = unit(u).health = 3;
    // Half of 12 gives six draws, of which five count. 3 - 5 would be -2, so the floor of 1 takes
    // over.
    column(25, 12);
    column(26, 12);
    VOK_terrain_org_loss(u, LOSS_FIRED_ON);
    VOK_f_health_retreat_rout(u, 0, 6);
    EXPECT_EQ(unit(u).organization, 1);
    EXPECT_EQ(unit(u).health, 1);
}

TEST_F(UnitState, RestAndDigInGainUpToTheLeadersCeiling)
{
    const int u = add({});
    leader(u).organization = 60;  // ceiling round(60 x 1.4) = 84 at full strength
    column(19, 2);
    column(20, 2);
    column(21, 4);
    // The health column is negative here, yet the health gain is 4 like the organization gain: the
    // size of the value sets the number of draws.
    column(22, -4);
    unit(u).organization = unit(u).health = 50;
    VOK_f_unit_rested_this_turn_org(u, 0);
    VOK_f_unit_rested_this_turn_health(u, 0);
    EXPECT_EQ(unit(u).organization, 54);
    EXPECT_EQ(unit(u).health, 54);
    // With 1 as the second argument the gain comes from column 19, so it is 2 and not the 4 of
    // column 21.
    VOK_f_unit_rested_this_turn_org(u, 1);
    EXPECT_EQ(unit(u).organization, 56);

    // A gain of 4 would reach 86, so the ceiling of 84 cuts it to 2. Health stays at 82 because
    // the organization formula leaves it alone.
    unit(u).organization = unit(u).health = 82;
    VOK_f_unit_rested_this_turn_org(u, 0);
    EXPECT_EQ(unit(u).organization, 84);
    EXPECT_EQ(unit(u).health, 82);
}

TEST_F(UnitState, LeadersCeilingGrowsWithLossesAndIgnoresAUnitWithNoMen)
{
    const struct {
        int leader_org, men, men_start, expected;
    } cases[] = {
        {60, 500, 500, 84}, {50, 400, 500, 79},  // 50 x 1.125 x 1.4 = 78.75
        {60, 250, 500, 95}, {1, 500, 500, 1},    // ceiling 126, held to 99: nothing to lower
        {60, 0, 500, 95},                        // no men: no ceiling, no division by zero
    };
    // The factor for losses fits a value halfway between 1 and men_start / men: 500/400 gives
    // 1.125 and 500/250 gives 1.5, hence 60 x 1.5 x 1.4 = 126. A leader at 1 has a ceiling of 1.4,
    // rounded to 1.
    for (const auto& c : cases) {
        gNumUnits = 0;
        const int u = add({.men = c.men_start});
        unit(u).men = c.men;
        leader(u).organization = c.leader_org;
        unit(u).organization = unit(u).health = 95;
        VOK_cap_org_health_by_leader(u);
        EXPECT_EQ(unit(u).organization, c.expected) << c.leader_org << " " << c.men << "/" << c.men_start;
        EXPECT_EQ(unit(u).health, c.expected);
    }
}

TEST_F(UnitState, RallyGainsByLoyaltyAndLevel)
{
    const struct {
        int level, loyalty, expected_gain;
    } cases[] = {
        {0, 50, 5},  // round(4 x 2.5 x 20 x 0.025) = 5 draws against 65
        {1, 50, 4},  // factor 2: 4 draws against 50
        {0, 30, 0},
        {0, 10, 0},
    };
    // The level sets both the factor and the threshold, but here each draw made counts: 38 19 38
    // 37 55 are below 65, and the first four are below 50. Loyalty of 30 or less gives no gain,
    // and never a loss.
    for (const auto& c : cases) {
        gNumUnits = 0;
        const int u = add({});
        play_level = c.level;
        leader(u).loyalty = c.loyalty;
        column(21, 4);
        column(22, 4);
        unit(u).organization = unit(u).health = 20;
        VOK_f_unit_flee_rally_org(u);
        VOK_f_unit_flee_rally_health(u);
        EXPECT_EQ(unit(u).organization, 20 + c.expected_gain) << "level " << c.level << " loyalty " << c.loyalty;
        EXPECT_EQ(unit(u).health, 20 + c.expected_gain);
    }
}

TEST_F(UnitState, RetreatAfterMeleeHalvesTheFiredOnValueAndBreakingUnderFireRollsOnTheUnit)
{
    const int u = add({});
    column(23, 2);
    column(24, 2);
    column(25, 6);
    column(26, 6);
    unit(u).organization = unit(u).health = 50;
    // Half of 6 is 3 draws, 38 19 38, and all of them count.
    VOK_f_org_retreat_rout(u, 0, RETREAT_AFTER_MELEE);  // 3 draws from seed 0
    EXPECT_EQ(unit(u).organization, 47);
    // The second argument of 1 selects column 24, whose 2 is halved to a single draw.
    VOK_f_health_retreat_rout(u, 1, RETREAT_AFTER_MELEE);  // the firing column: 1 draw
    EXPECT_EQ(unit(u).health, 49);

    // Spending 38 19 38 first tells the two kinds of roll apart. Continuing from 37, only 37, 55
    // and 50 count, so health falls by 3; a roll that restarted would lose 5.
    seed_rules_random(0);
    rules_random();
    rules_random();
    rules_random();
    VOK_f_health_retreat_rout(u, 0, 6);  // 37 55 97 65 85 50
    EXPECT_EQ(unit(u).health, 46);
}

TEST_F(UnitState, UnderFireTheLossFollowsTheCasualtyFraction)
{
    const struct {
        double fraction;
        int night, health_loss, org_loss;
    } cases[] = {
        {0.10, 0, 13, 6},   // 19 and 9 draws
        {0.10, 1, 14, 10},  // 23 and 13
        {0.0, 1, 0, 0},
    };
    // Night adds four draws to each loss, but a fraction of 0 gives no loss even then. For 19
    // draws 13 fall below the threshold; the next four, 80 76 91 55, add just one.
    for (const auto& c : cases) {
        gNumUnits = 0;
        const int u = add({});
        set_night(c.night);
        unit(u).organization = unit(u).health = 60;
        VOK_f_health_hot_lead(u, c.fraction);
        VOK_f_org_hot_lead(u, c.fraction);
        EXPECT_EQ(unit(u).health, 60 - c.health_loss) << c.fraction << " night " << c.night;
        EXPECT_EQ(unit(u).organization, 60 - c.org_loss) << c.fraction << " night " << c.night;
    }
}

TEST_F(UnitState, BreakPointByLoyalty)
{
    const int u = add({});
    // The expected values fit 30 - loyalty / 5, rounded: 99 gives 10.2 and so 10, while 1 gives
    // 29.8 and so 30.
    for (const auto& [loyalty, expected] : {std::pair{50, 20}, {99, 10}, {1, 30}, {75, 15}}) {
        leader(u).loyalty = loyalty;
        EXPECT_EQ(OrgHealthBreakPoint(u, 0), expected) << loyalty;
    }
}

TEST_F(UnitState, MoraleFromItsTerms)
{
    const int u = add({.men = 500});
    weapon(u).base_morale = 20;
    column(16, 2);
    const struct {
        int org, health, influence, quality, experience, modifier, men, men_start, expected;
    } cases[] = {
        {60, 70, 50, 40, 30, 10, 400, 500, 71},   // 20 + 52 + 2 + 2 - 5
        {60, 70, 50, 40, 30, -13, 400, 500, 66},  // -2.6 rounds to -3
        {60, 70, 50, 40, 30, -12, 400, 500, 67},  // -2.4 rounds to -2
        {99, 99, 99, 99, 99, 100, 500, 500, 99}, {1, 1, 1, 1, 1, -100, 0, 500, 1},
        {60, 70, 50, 40, 30, 10, 0, 0, 76},  // no men at the start: no loss term
    };
    // A fifth of the modifier is added, so 10 gives 2, and the 2 of column 16 is a term of its
    // own. Losing 100 of 500 men costs 5. The result is held between 1 and 99, as the two extreme
    // cases show.
    for (const auto& c : cases) {
        UnitData& d = unit(u);
        d.organization = c.org;
        d.health = c.health;
        leader(u).influence = c.influence;
        d.quality = c.quality;
        d.experience = c.experience;
        d.morale_modifier = c.modifier;
        d.men = c.men;
        d.men_start = c.men_start;
        EXPECT_EQ(VOK_f_calculate_morale(u), c.expected) << "modifier " << c.modifier << " men " << c.men;
    }
    // gNumUnits is one past the last valid index, and such a unit has a morale of 0.
    EXPECT_EQ(VOK_f_calculate_morale(gNumUnits), 0);
}

TEST_F(UnitState, MenInAHexAreTheEffectiveStrengthsOfItsUnitsAndAreLogged)
{
    const int a = add({.x = 3, .y = 4, .men = 300});
    add({.x = 3, .y = 4, .men = 200});
    add({.x = 6, .y = 4, .men = 900});
    // The second unit counts in full, so the hex holds 210 + 200 = 410. The 900 men stand in
    // another hex and must not appear in the sum.
    unit(a).organization = 60;  // (60 + 10) x 0.01 x 300 = 210
    const FormulaLogFolder log;
    EXPECT_EQ(VOK_num_of_troops_in_hex(304), 410);
    EXPECT_EQ(VOK_num_of_troops_in_hex(1010), 0);
    // The position is taken after the first two calls, so the four slots read below belong to the
    // third call. The log is a ring of 20 slots, hence the modulo when the entries run past its
    // end.
    const int start = combat_log_position();
    EXPECT_EQ(VOK_num_of_troops_in_hex(304), 410);
    EXPECT_STREQ(combat_log_slot(start), "Start of Formula  -- ");
    EXPECT_STREQ(combat_log_slot((start + 1) % 20), "num_of_troops_in_hex\n");
    EXPECT_STREQ(combat_log_slot((start + 2) % 20), "End   of Formula  -- ");
    EXPECT_STREQ(combat_log_slot((start + 3) % 20), "num_of_troops_in_hex  (1) rv=410\n");
}

}  // namespace
