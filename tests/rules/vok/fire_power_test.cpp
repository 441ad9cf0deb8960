// Fire and melee power of vok units, their factors, the rating and the previews.
#include "rules/vok/fire_power.h"

#include <gtest/gtest.h>

#include "rules/combat_state.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

class FirePower : public VokFormulaTest {
protected:
    // A close-fire infantry regiment of 500 (power 0.8, quality 2.6 at
    // Beginner) and a target two hexes off.
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        shooter_ = add({.unit_class = 1, .range = 1, .x = 5, .y = 5});
        target_ = add({.unit_class = 1, .range = 1, .x = 5, .y = 7, .side = 1});
    }
    int shooter_ = 0, target_ = 0;
};

TEST_F(FirePower, CloseFireIsStrengthTimesHundredthsOfPowerTimesQuality)
{
    EXPECT_EQ(VOK_fire_power_against_unit(shooter_, target_, 0, 0, 0, COVER_ATTACKS), 1040);  // 500 x 0.8 x 2.6
    unit(shooter_).supply = 0;
    EXPECT_EQ(VOK_fire_power_against_unit(shooter_, target_, 0, 0, 0, COVER_ATTACKS), 0);
    EXPECT_EQ(VOK_fire_power_against_unit(shooter_, gNumUnits, 0, 0, 0, COVER_ATTACKS), 1);
    EXPECT_EQ(VOK_fire_power_against_unit(shooter_, -1, 0, 0, 0, COVER_ATTACKS), 1);
}

TEST_F(FirePower, FireWeaponDividesStrengthByNineAndReadsItsPowerByDistance)
{
    const int gun = add({.unit_class = 7, .range = 3, .x = 5, .y = 9, .men = 900});
    weapon(gun).power = 40;
    weapon(gun).power_by_distance[2] = 30;
    weapon(gun).power_by_distance[3] = 20;
    unit(gun).formation = 0;
    EXPECT_EQ(VOK_fire_power_against_unit(gun, target_, 0, 0, 0, COVER_ATTACKS), 7800);   // 100 x 30 x 2.6
    EXPECT_EQ(VOK_fire_power_against_unit(gun, target_, 0, 1, 0, COVER_ATTACKS), 780);    // limbered
    EXPECT_EQ(VOK_fire_power_against_unit(gun, shooter_, 0, 0, 0, COVER_ATTACKS), 9900);  // beyond range: 40, capped
    EXPECT_EQ(VOK_unit_fire_power_rating(gun), 9999);                                     // 100 x 40 x 2.6, capped
    unit(gun).men = 90;
    EXPECT_EQ(VOK_unit_fire_power_rating(gun), 1040);  // 10 x 40 x 2.6
}

TEST_F(FirePower, MeleePowerKeepsASixthWithoutCartridges)
{
    column(TFX_NATURAL_COVER + 2, 10);  // a melee weapon profits from cover when it attacks
    weapon(shooter_).range = 0;
    weapon(shooter_).melee_power = 120;
    EXPECT_EQ(VOK_melee_power_against_unit(shooter_, target_, 0, 0), 1872);  // 500 x 2.6 x 1.2 x 1.2
    unit(shooter_).supply = 0;
    EXPECT_EQ(VOK_melee_power_against_unit(shooter_, target_, 0, 0), 312);
    EXPECT_EQ(VOK_fire_power_against_unit(shooter_, target_, 0, 0, 0, COVER_ATTACKS), 0);
    unit(shooter_).supply = 40;
    unit(shooter_).formation = 0;
    EXPECT_EQ(VOK_melee_power_against_unit(shooter_, target_, 1, 0), 624);  // infantry out of formation: a third
}

TEST_F(FirePower, QualityFactorByLevel)
{
    unit(shooter_).morale = 40;
    unit(shooter_).quality = 30;
    unit(shooter_).experience = 20;
    leader(shooter_).influence = 70;
    play_level = 0;
    EXPECT_DOUBLE_EQ(VOK_quality_factor(shooter_), 2.5);
    play_level = 1;
    EXPECT_DOUBLE_EQ(VOK_quality_factor(shooter_), 1.6);
}

TEST_F(FirePower, RepeatedActionFactorByLevelAndComputerSide)
{
    const struct {
        int level, game_type, side, combats;
        double expected;
    } cases[] = {
        {0, 0, 1, 2, 0.5},   {1, 0, 1, 2, 0.75},  // the computer plays side 1 in game type 0
        {1, 0, 0, 2, 0.5},   {1, 1, 0, 2, 0.75},
        {1, 2, 0, 1, 0.875}, {1, 6, 1, 2, 0.5},   // two players: nobody is the computer
        {1, 0, 1, 7, 0.625}, {0, 0, 0, 7, 0.25},  // at most three count
    };
    for (const auto& c : cases) {
        play_level = c.level;
        GameType = c.game_type;
        unit(shooter_).side = c.side;
        unit(shooter_).combats_this_turn = c.combats;
        EXPECT_DOUBLE_EQ(VOK_repeated_action_factor(shooter_), c.expected)
            << "level " << c.level << " type " << c.game_type << " side " << c.side;
    }
}

TEST_F(FirePower, ElevationCoverAndRandomFactors)
{
    gWorld[5][5].elevation = 7;  // two above the target hex (a blank map stands at 5)
    EXPECT_DOUBLE_EQ(VOK_elevation_factor(shooter_, 505, 507), 1.4);  // close fire: 2 x |2|
    EXPECT_DOUBLE_EQ(VOK_elevation_factor(shooter_, 507, 505), 0.6);
    weapon(shooter_).range = 3;
    EXPECT_DOUBLE_EQ(VOK_elevation_factor(shooter_, 505, 507), 1.2);

    column(TFX_NATURAL_COVER + 2, 10);
    column(TFX_PREPARED_COVER + 2, 25);
    EXPECT_DOUBLE_EQ(VOK_firer_cover_factor(shooter_, target_, COVER_ATTACKS), 1.0);  // a firing weapon
    weapon(shooter_).range = 0;
    EXPECT_DOUBLE_EQ(VOK_firer_cover_factor(shooter_, target_, COVER_ATTACKS), 1.2);
    EXPECT_DOUBLE_EQ(VOK_firer_cover_factor(shooter_, target_, COVER_DEFENDS), 1.2);
    unit(shooter_).dug_in = 1;
    EXPECT_DOUBLE_EQ(VOK_firer_cover_factor(shooter_, target_, COVER_DEFENDS), 1.5);
    g_rear_attack = 1;
    EXPECT_DOUBLE_EQ(VOK_firer_cover_factor(shooter_, target_, COVER_DEFENDS), 1.2);

    seed_rules_random(0);
    EXPECT_DOUBLE_EQ(VOK_random_fire_factor(), 1.18);  // 38 of 0..39
    EXPECT_DOUBLE_EQ(VOK_random_fire_factor(), 1.19);  // 39
}

TEST_F(FirePower, MountedCavalryAttackingByCover)
{
    const int cavalry = add({.unit_class = 5, .range = 1, .x = 5, .y = 6});
    unit(cavalry).formation = 0;
    const struct {
        int natural_cover;
        int expected;
    } cases[] = {{0, 1352}, {1, 1248}, {2, 728}};  // 1040 x 1.3, x 1.2, x 0.7
    for (const auto& c : cases) {
        column(TFX_NATURAL_COVER + 2, c.natural_cover);
        EXPECT_EQ(VOK_fire_power_against_unit(cavalry, target_, 0, 0, 0, COVER_ATTACKS), c.expected) << c.natural_cover;
    }
    unit(cavalry).formation = 1;  // dismounted: four fifths of the men
    EXPECT_EQ(VOK_fire_power_against_unit(cavalry, target_, 0, 0, 0, COVER_ATTACKS), 832);
}

TEST_F(FirePower, HexSumsAndZeroMen)
{
    add({.x = 5, .y = 5, .men = 250});
    EXPECT_EQ(VOK_total_fire_power_in_hex(shooter_), 1040 + 520);
    EXPECT_EQ(VOK_fire_power_of_hex_against_unit(target_, 505, 0, 0, 0), 1040 + 520);
    unit(shooter_).men = 0;
    EXPECT_EQ(VOK_fire_power_against_unit(shooter_, target_, 0, 0, 0, COVER_ATTACKS), 0);
    EXPECT_EQ(VOK_unit_fire_power_rating(shooter_), 0);
}

TEST_F(FirePower, PreviewsOfTheUnitBox)
{
    const int gun = add({.unit_class = 7, .range = 3, .x = 5, .y = 9, .men = 90});
    weapon(gun).power = 40;
    weapon(gun).power_by_distance[2] = 30;
    weapon(gun).power_by_distance[3] = 20;
    CurrentScenario.level = 2;
    EnemyUnit = -1;
    EXPECT_EQ(VOK_fire_power_preview_on_enemy(gun), 10);  // 10 x 40 x 2.6 / 100
    EnemyUnit = target_;
    EXPECT_EQ(VOK_fire_power_preview_on_enemy(gun), 8);  // at distance 2: 30
    CurrentScenario.level = 3;
    EXPECT_EQ(VOK_fire_power_preview_on_enemy(gun), 39);  // x 5 at regiment scale
    unit(gun).supply = 0;
    EXPECT_EQ(VOK_fire_power_preview_on_enemy(gun), 0);
    unit(gun).supply = 40;

    CurrentScenario.level = 2;
    CurrentUnit = -1;
    EXPECT_EQ(VOK_fire_power_preview_on_current(gun), 0);
    CurrentUnit = target_;  // close fire from two hexes: the gun answers at distance 2
    EXPECT_EQ(VOK_fire_power_preview_on_current(gun), 8);
    unit(gun).combats_this_turn = 2;
    EXPECT_EQ(VOK_fire_power_preview_on_current(gun), 4);
    unit(gun).combats_this_turn = 0;
    // A fire weapon of range 2 firing from three hexes: the gun still answers
    // at its power for three hexes (20), not at the upper bound.
    const int rifles = add({.unit_class = 1, .range = 2, .x = 5, .y = 6});
    CurrentUnit = rifles;
    EXPECT_EQ(VOK_fire_power_preview_on_current(gun), 5);  // 10 x 20 x 2.6 / 100
    unit(rifles).hex = make_hex_num(5, 14);                // beyond the gun's range: its plain power
    EXPECT_EQ(VOK_fire_power_preview_on_current(gun), 10);
}

}  // namespace
