// The board fire-power formulas: the artillery table, the cut for repeated
// defences, the height factors, the formations that give no fire, the charge
// and its draws, and the fixed random factor of the displays.
#include "rules/board/board_fire_power.h"

#include <gtest/gtest.h>

#include "platform/random.h"
#include "tests/rules/board/board_formula_fixture.h"

namespace {

// A seed whose first draw picks the entry of the random factor table.
std::uint32_t seed_for_factor_entry(int entry)
{
    // The scaling sorts draws of 0 to 32767 into entries 0 to 9. The loop has no upper bound, so
    // an entry outside that range would keep it running for ever. It returns with the matching
    // draw already spent, so a caller must set the seed again.
    for (std::uint32_t seed = 1;; ++seed) {
        set_random_seed(seed);
        if (get_random_number() * 10 / 32768 == entry) {
            return seed;
        }
    }
}

class BoardFirePower : public BoardFormulaTest {};

TEST_F(BoardFirePower, ArtilleryTableAtChosenPairsAndOutsideIt)
{
    struct Case {
        int row, step, power;
    };
    const Case cases[] = {
        {7, 0, 12}, {7, 1, 14}, {8, 0, 12}, {8, 1, 14}, {8, 2, 15}, {0, 0, 20}, {2, 11, 2},
        {0, 12, 0}, {7, 13, 0}, {5, 6, 3},  {9, 0, 0},  {-1, 0, 0}, {0, 14, 0}, {0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(artillery_power(c.row, c.step), c.power) << "row " << c.row << " step " << c.step;
    }
    for (int row = 0; row < ART_POWER_ROWS; ++row) {
        EXPECT_EQ(artillery_power(row, 13), 0) << "beyond 12 no row reaches";
    }
    // The gun's weapon power of 7 is not a strength but the row of the artillery table, so one
    // step away gives the 14 of row 7, step 1.
    const int gun = add_unit(UNIT_TYPE_ARTILLERY, 1, 2, 2);
    EXPECT_EQ(get_unit_weapon_power_at_range(gun, 1), 14);
    EXPECT_EQ(get_weapon_power_at_range(kGun, 0), 12);
    EXPECT_EQ(get_weapon_power_at_range(99, 0), 0) << "a weapon the battle does not hold";
    gBoardBattle.weapon_db_info[kGun].power = 40;
    EXPECT_EQ(get_unit_weapon_power_at_range(gun, 1), 0) << "a gun row the table does not hold";
}

TEST_F(BoardFirePower, DefenceIsCutByTheDefencesMadeThisTurn)
{
    const int u = add_unit(0, 1, 3, 3);
    struct Case {
        int made, charging, fp;
    };
    // Without a charge the power falls from 45 to 33, 22 and then 0 from the third defence on. A
    // charge puts the first cut off by one defence, and from the third on the power stays at 22.
    const Case cases[] = {
        {0, 0, 45}, {1, 0, 33}, {2, 0, 22}, {3, 0, 0},  {5, 0, 0},
        {0, 1, 45}, {1, 1, 45}, {2, 1, 33}, {3, 1, 22}, {7, 1, 22},
    };
    for (const Case& c : cases) {
        unit(u).defences_made = static_cast<std::int16_t>(c.made);
        g_unit_charging = c.charging;
        EXPECT_EQ(fire_power_defend_calc(u), c.fp) << c.made << " defences, charging " << c.charging;
    }
}

TEST_F(BoardFirePower, HeightChangeScalesTheAttackAndFourLevelsUpGiveNothing)
{
    const int u = add_unit(0, 1, 3, 3);
    struct Case {
        int height, fp;
    };
    const Case cases[] = {{0, 41}, {1, 37}, {2, 24}, {3, 4}, {-1, 45}, {-2, 57}, {-3, 78}, {4, 0}, {6, 0}};
    for (const Case& c : cases) {
        // Hexes are coded as column x 100 + row, so this is the target hex 403. The attacker's hex
        // 303 keeps its height, and a positive value puts the target above it.
        cell(4, 3).height = static_cast<std::int8_t>(c.height);
        EXPECT_EQ(fire_power_attack_calc(u, 0, 303, 403), c.fp) << "target " << c.height << " levels up";
    }
    // The steep climb drives the formula below zero, and the log shows that the result is raised
    // to 0 rather than returned as a negative power.
    EXPECT_TRUE(logged("fp > -1 failed: FirePower -24 is now 0"));
    // The target cell is still 6 levels up from the last case, so a result of 41, the same as on
    // level ground, shows that the map is not consulted.
    EXPECT_EQ(fire_power_attack_calc(u, 1, -1, -1), 41) << "no hexes: the height term is neutral";
}

TEST_F(BoardFirePower, FormationsThatFireAndThoseThatDoNot)
{
    const int column = add_unit(0, 0, 1, 1);
    const int specialist = add_unit(3, 0, 1, 2);
    const int limbered = add_unit(UNIT_TYPE_ARTILLERY, 0, 1, 3);
    const int mounted = add_unit(1, 0, 1, 4);
    const int dry = add_unit(0, 1, 1, 5);
    unit(dry).supply = 0;
    const int odd = add_unit(0, 1, 1, 6);
    // The type is changed after the unit is placed, so it keeps the musket, line formation and
    // full supply that would let infantry fire.
    unit(odd).unit_type = 5;
    EXPECT_EQ(fire_power_attack_calc(column, 1, -1, -1), 0) << "infantry in column fires nothing";
    EXPECT_EQ(fire_power_attack_calc(specialist, 1, -1, -1), 41) << "a specialist fires in either formation";
    EXPECT_EQ(fire_power_attack_calc(limbered, 1, -1, -1), 0);
    EXPECT_EQ(fire_power_defend_calc(limbered), 0);
    EXPECT_EQ(fire_power_attack_calc(mounted, 1, -1, -1), 41);
    g_unit_charging = 1;
    EXPECT_EQ(fire_power_attack_calc(mounted, 1, -1, -1), 41) << "mounted cavalry ignores the charge";
    g_unit_charging = 0;
    EXPECT_EQ(fire_power_attack_calc(dry, 1, -1, -1), 0);
    EXPECT_EQ(fire_power_defend_calc(dry), 0);
    EXPECT_TRUE(logged("Out of supply FirePower is now 0"));
    EXPECT_EQ(fire_power_attack_calc(odd, 1, -1, -1), 0) << "a type outside 0..3 gives 0, not a formula box";
    EXPECT_EQ(fire_power_defend_calc(odd), 0);
}

TEST_F(BoardFirePower, ChargeCountsWholeMenRatiosAndWholeDraws)
{
    const int u = add_unit(0, 0, 2, 2);
    // Infantry in column gives 0 without this flag, so the powers below come from the charge
    // alone.
    g_unit_charging = 1;
    struct Case {
        int men_attacked, entry, fp;
    };
    // Entries 0 and 1 of the factor table are 80 and 90; 3 and 9 are 100 and 120.
    const Case cases[] = {{100, 0, 0}, {100, 1, 0}, {100, 3, 33}, {100, 9, 33}, {150, 3, 0}, {50, 3, 66}, {0, 9, 33}};
    // The 100 men are divided by the men attacked as whole numbers: 100 / 50 = 2 gives 66, while
    // 100 / 150 = 0 gives nothing. The factor is cut the same way, so 80 and 90 count as 0 and 120
    // counts as 1. With no men attacked the result is that of a ratio of 1.
    for (const Case& c : cases) {
        g_total_men_being_attacked = c.men_attacked;
        // The search spends the draw it finds, so the seed is set again to make the formula's
        // first draw the wanted one.
        set_random_seed(seed_for_factor_entry(c.entry));
        EXPECT_EQ(fire_power_attack_calc(u, 0, 202, 203), c.fp)
            << c.men_attacked << " men attacked, factor entry " << c.entry;
    }
    EXPECT_TRUE(logged("Num Men Ratio = 2.000000"));
}

TEST_F(BoardFirePower, DisplaysTakeTheFixedFactorWithoutTouchingTheGame)
{
    const int line = add_unit(0, 1, 2, 2);
    const int dismounted = add_unit(1, 1, 2, 3);
    set_random_seed(1234);
    // Dismounted cavalry has the random factor in its formula, so this display uses up the pinned
    // value of 100.
    EXPECT_EQ(fire_power_attack_calc(dismounted, 1, -1, -1), 33);
    EXPECT_EQ(get_random_seed(), 1234u) << "a display draws nothing";
    EXPECT_TRUE(logged("f_my_random  g_fixed_random    (2) rv=100"));

    // A display of a unit whose formula draws nothing pins nothing.
    fire_power_attack_calc(line, 1, -1, -1);
    // A flag left standing here would turn the next real combat draw into a fixed 100.
    EXPECT_EQ(g_fixed_random, 0);
    f_my_random();
    EXPECT_NE(get_random_seed(), 1234u) << "the next combat draw is drawn";

    // The rules' own flag: the next draw gives 100 and clears it.
    g_fixed_random = 1;
    const std::uint32_t seed = get_random_seed();
    EXPECT_EQ(f_my_random(), 100);
    EXPECT_EQ(g_fixed_random, 0);
    EXPECT_EQ(get_random_seed(), seed);
    // A combat's call clears a flag left over.
    g_fixed_random = 1;
    fire_power_attack_calc(line, 0, -1, -1);
    EXPECT_EQ(g_fixed_random, 0);
}

TEST_F(BoardFirePower, BatteryMeasuresTheDistanceToItsTargetOnColumnsAndRows)
{
    const int gun = add_unit(UNIT_TYPE_ARTILLERY, 1, 2, 2);
    const int target = add_unit(0, 1, 2, 3);
    // With -1 passed for both hexes, the battery takes its target's position from EnemyUnit.
    EnemyUnit = target;
    // Power 14 (gun row 7, step 1) x 0.5 x 0.5 x 100 / 9 x 1.5 = 58.
    EXPECT_EQ(fire_power_attack_calc(gun, 0, -1, -1), 58);
    // The target now stands 8 columns and 1 row away. The position and the hex code are changed
    // together so that they agree.
    unit(target).arrx = 10;
    unit(target).hexnum = 1003;
    // sqrt(64 + 1) = 8.06: step 8, power 8.
    EXPECT_EQ(fire_power_attack_calc(gun, 0, -1, -1), 33);
    EXPECT_TRUE(logged("art dist   = 8"));
    // Defending against infantry, the battery measures to its own hex.
    EnemyUnit = gun;
    // The roles are now swapped: the infantry attacks and the gun is the enemy. Its distance is 0
    // although the infantry stands 8 columns off, and 12 x 0.5 x 0.5 x 100 / 9 x 1.5 = 50.
    CurrentUnit = target;
    EXPECT_EQ(fire_power_defend_calc(gun), 50) << "step 0 of row 7: 12";
}

}  // namespace
