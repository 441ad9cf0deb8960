// The vok fire rules through the dispatcher: the fire powers of both sides,
// the effect of being shot, and the organisation and health they cost.
#include "rules/vok/fire_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system_box.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/rule_routines.h"
#include "rules/vok/traced_formulas.h"
#include "rules/vok/unit_state.h"
#include "tests/rules/vok/combat_rule_fixture.h"

namespace {

class FireRules : public LossRuleTest {
protected:
    static std::string last_box() { return shown_system_boxes().empty() ? "" : shown_system_boxes().back().text; }
};

TEST_F(FireRules, TheShotTakesMenByCoverAndByEachDefendersShare)
{
    enum Stack { FOOT, GUN_AND_FOOT };
    const struct {
        const char* what;
        Stack stack;
        int cover, fire_power, case_num, at_gun;
        int hit;
    } cases[] = {
        // 1000 x (1 - 0.4) / (0.4 x 500) x 0.01 = 0.03 of 500 men, x 2.5.
        {"a regiment in cover 5", FOOT, 5, 1000, 0, 0, 37},
        {"the same in the open", FOOT, 0, 1000, 0, 0, 62},
        {"fire that takes more than all", FOOT, 0, 100000, 0, 0, 500},
        {"cover that turns the fire aside", FOOT, 13, 1000, 0, 0, 0},
        // Of 490 men attacked the guns' 90 take 183 of 1000, the foot's 400 take 816.
        {"the guns of a stack", GUN_AND_FOOT, 0, 1000, 0, 1, 2},
        {"the foot of a stack", GUN_AND_FOOT, 0, 1000, 0, 0, 41},
        // Fire at the battery: x 1.5 on the guns, x 0.5 on the rest.
        {"the guns, fired at alone", GUN_AND_FOOT, 0, 1000, 14, 1, 3},
        {"the foot beside the guns fired at", GUN_AND_FOOT, 0, 1000, 14, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        terrain(TFX_NATURAL_COVER, c.cover);
        const int gun = c.stack == GUN_AND_FOOT ? defender(90, 7) : -1;
        const int foot = defender(c.stack == GUN_AND_FOOT ? 400 : 500);
        const int shot = c.at_gun ? gun : foot;
        const int men = unit(shot).men;
        set_up_combat();
        g_case_num = c.case_num;
        g_attack_fire_power = c.fire_power;
        EnemyUnit = shot;

        VOK_do_combat_rule(CR_DEFENDER_TAKE_EFFECT_OF_BEING_SHOT, -1, -1, -1, -1.0);

        EXPECT_EQ(unit(shot).men, men - c.hit);
        EXPECT_EQ(gCombatReport.casualties[1], c.hit);
        EXPECT_EQ(g_casualties_defender, c.hit);
        EXPECT_EQ(gVokRules.defender_men_now, men - c.hit);
        // Of the men hit 28..33 per cent are killed and 67..72 wounded, each rounded down.
        EXPECT_GE(gBattleStats.men_killed[1], c.hit * 28 / 100);
        EXPECT_LE(gBattleStats.men_killed[1], c.hit * 33 / 100);
        EXPECT_GE(gBattleStats.men_wounded[1], c.hit * 67 / 100);
        EXPECT_LE(gBattleStats.men_wounded[1], c.hit * 72 / 100);
        EXPECT_EQ(gBattleStats.men_killed[0] + gBattleStats.men_wounded[0], 0);
        if (c.stack == GUN_AND_FOOT && c.hit > 0) {
            // Every defender feels the shot in its health.
            EXPECT_LT(unit(gun).health, 100);
            EXPECT_LT(unit(foot).health, 100);
        }
        if (c.hit == men) {
            EXPECT_EQ(unit(shot).state, UNIT_KILLED);
            EXPECT_EQ(unit(shot).hex, OFF_MAP_HEX);
            EXPECT_EQ(EnemyUnit, -1);
            EXPECT_EQ(g_num_defenders, 0);
            EXPECT_EQ(last_box(), "The defending unit was slaughtered.\nThere were no survivors.");
            EXPECT_EQ(lines().back(), "do_combat_rule  (1)");
            EXPECT_TRUE(logged("VOK_combat_rule_take_effect_of_being_shot  (2)"));
        } else {
            EXPECT_EQ(unit(shot).hex, target_);
            EXPECT_TRUE(logged("VOK_combat_rule_take_effect_of_being_shot  (1)"));
        }
        TearDown();
    }
}

TEST_F(FireRules, TheAttackerShotLosesByItsOwnStrengthAndCanBeAnnihilated)
{
    const struct {
        int fire_power, hit, org;
        bool annihilated;
    } cases[] = {
        // 1000 / (0.4 x 300) x 0.01 of 300 men, x 2.5; the hot lead's offset held to 12 costs 5.
        {1000, 62, 95, false},
        {0, 0, 99, false},  // the hot lead's offset is at least 1
        {10000000, 300, 95, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fire_power);
        SetUp();
        defender(500);
        set_up_combat();
        CurrentHex = unit(attacker_).hex;
        g_defense_fire_power = c.fire_power;

        VOK_do_combat_rule(CR_ATTACKER_TAKE_EFFECT_OF_BEING_SHOT, -1, -1, -1, -1.0);

        EXPECT_EQ(unit(attacker_).men, 300 - c.hit);
        EXPECT_EQ(gCombatReport.casualties[0], c.hit);
        EXPECT_EQ(g_casualties_attacker, c.hit);
        EXPECT_EQ(unit(attacker_).organization, c.org);
        EXPECT_EQ(g_attacker_destroyed, c.annihilated ? 1 : 0);
        EXPECT_EQ(CurrentUnit, c.annihilated ? -1 : attacker_);
        if (c.annihilated) {
            EXPECT_EQ(last_box(), "The attackers fell for a trap,\nand were annihilated.");
        }
        TearDown();
    }
}

TEST_F(FireRules, AWithdrawnBatteryTakesHalfTheFireAndFallsBack)
{
    const int gun = defender(90, 7);
    const int foot = defender(400);
    set_up_combat();
    gVokRules.artillery_withdrawn = 1;
    g_attack_fire_power = 1000;
    EnemyUnit = gun;
    VOK_do_combat_rule(CR_DEFENDER_TAKE_EFFECT_OF_BEING_SHOT, -1, -1, -1, -1.0);
    // Half of 1000, of which the guns' share of 490 men is 91: 0.0046 of 90, x 2.5.
    EXPECT_EQ(unit(gun).men, 89);
    EXPECT_EQ(unit(gun).formation, 0) << "limbered to go";
    EXPECT_NE(unit(gun).hex, target_);
    EXPECT_TRUE(are_hexes_adjacent(unit(gun).hex, target_));
    EXPECT_EQ(unit(foot).hex, target_);
    EXPECT_EQ(g_artillery_in_attack, 0);
    EXPECT_EQ(g_case_num, 8);
}

TEST_F(FireRules, OrganisationAndHealthStayWithinTheirRange)
{
    const int d = defender(500);
    const struct {
        int org, health, org_loss, health_loss, clamp;
        int org_after, health_after;
        const char* line;
    } cases[] = {
        {10, 50, 15, 5, 1, 0, 45, "forcing org to 0  units_org=10, new_org=(-5)"},
        {50, 3, 5, 4, 1, 45, 0, "forcing org to 0  units_health=3, new_health=(-1)"},
        {90, 95, -20, -3, 1, 99, 98, nullptr},  // a gain stops at 99
        {90, 95, 0, 0, 1, 90, 95, nullptr},
        // A file's value above the range is taken into it, with or without clamp.
        {120, 95, 5, 0, 0, 99, 95, "new_org=(115), new_health=(95) above 99"},
    };
    for (const auto& c : cases) {
        unit(d).organization = c.org;
        unit(d).health = c.health;
        unit(d).morale = -1;
        VOK_set_new_org_and_health(d, c.org_loss, c.health_loss, 0, c.clamp);
        EXPECT_EQ(unit(d).organization, c.org_after) << c.org;
        EXPECT_EQ(unit(d).health, c.health_after) << c.health;
        EXPECT_EQ(unit(d).morale, VOK_f_calculate_morale(d)) << "recomputed";
        if (c.line) {
            EXPECT_TRUE(logged(c.line)) << c.line;
        }
    }
}

TEST_F(FireRules, FiringAndHotLeadCostOrganisationAndHealth)
{
    // At the Beginner level the losses come from the tables: firing as
    // attacker (offset 8) 3 and 2, as defender (offset 6) 2 and 2; hot lead of
    // 0.1 (offset 30, held to 12) 5 and 5, 1.3 times (6) for the defenders
    // of a stack charged or bombarded from the rear.
    const int d = defender(500);
    const struct {
        int rule, var_b, case_num;
        double fraction;
        int org, health;
    } cases[] = {
        {CR_ATTACKER_ORG_HEALTH_UPDATE_FOR_FIRING, 0, 0, -1.0, 97, 98},
        {CR_DEFENDER_ORG_HEALTH_UPDATE_FOR_DEFENDING, 1, 0, -1.0, 98, 98},
        {CR_ATTACKER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 0, 7, 0.1, 95, 95},
        {CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 1, 1, 0.1, 95, 95},
        {CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 1, 7, 0.1, 94, 94},
        {CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, 1, 10, 0.1, 94, 94},
    };
    for (const auto& c : cases) {
        unit(d).organization = unit(d).health = 100;
        g_case_num = c.case_num;
        VOK_do_combat_rule(c.rule, d, c.var_b, -1, c.fraction);
        EXPECT_EQ(unit(d).organization, c.org) << c.rule << " case " << c.case_num;
        EXPECT_EQ(unit(d).health, c.health) << c.rule << " case " << c.case_num;
    }
}

TEST_F(FireRules, TheDefenceSumsTheDefendersTakingPartWithTheChargeMarkOfItsRule)
{
    const int gun = defender(90, 7);
    const int foot = defender(400);
    const int idle = add({.x = 5, .y = 7, .men = 400, .side = 1});  // beside the hex, not in it
    unit(foot).combats_this_turn = 1;                               // its fire is cut by one step, a charge's not
    set_up_combat();
    ASSERT_EQ(g_all_defenders_in, 1);

    // What the two defend with, each as the enemy unit, with the charge mark so.
    const auto defence = [&](int charging) {
        const int saved = g_unit_charging;
        g_unit_charging = charging;
        int v = 0;
        for (int d : {gun, foot}) {
            EnemyUnit = d;
            v += VOK_fire_power_defend_calc(d);
        }
        g_unit_charging = saved;
        return v;
    };
    g_unit_charging = 1;  // a charge is under way: the fire rule fires as at any attack
    const int fire = defence(0);
    g_defense_fire_power = 0;
    VOK_do_combat_rule(CR_DEFENSE_CALC_FIRE_POWER, -1, -1, -1, -1.0);
    EXPECT_EQ(g_defense_fire_power, fire);
    EXPECT_EQ(g_unit_charging, 1);
    EXPECT_EQ(unit(foot).supply, 40) << "the fire rule costs no cartridges";
    EXPECT_EQ(unit(foot).organization, 98) << "but organisation, as defenders firing";
    EXPECT_EQ(unit(idle).organization, 100);

    const int charge = defence(1);
    EXPECT_GT(charge, fire);
    g_defense_fire_power = 0;
    VOK_do_combat_rule(CR_DEFENDER_CALC_HTHCF, -1, -1, -1, -1.0);
    EXPECT_EQ(g_defense_fire_power, charge);
    EXPECT_EQ(unit(foot).supply, 39);
    EXPECT_EQ(unit(gun).supply, 39);
    EXPECT_EQ(unit(foot).organization, 98);
    EXPECT_EQ(unit(foot).battle_points, 1);
    EXPECT_EQ(unit(idle).battle_points, 0);
    EXPECT_EQ(EnemyUnit, foot) << "the last defender";

    // Without cartridges a defender adds nothing and says so.
    unit(gun).supply = 0;
    g_defense_fire_power = 0;
    VOK_do_combat_rule(CR_DEFENSE_CALC_FIRE_POWER, -1, -1, -1, -1.0);
    EXPECT_EQ(last_box(), "The defenders have no ammunition,\nand are looking for a hole to hide in.");
    VOK_do_combat_rule(CR_DEFENDER_CALC_HTHCF, -1, -1, -1, -1.0);
    EXPECT_EQ(last_box(), "We are too low on cartridges to resist their attack.\nTake cover, boys!");
    EXPECT_EQ(unit(gun).supply, 0);
}

TEST_F(FireRules, TheAttackersFireAndChargeEachCostACartridge)
{
    defender(400);
    set_up_combat();
    g_unit_charging = 1;
    const int fire = [&] {
        g_unit_charging = 0;
        const int v = VOK_fire_power_attack_calc(attacker_, 0, g_hex_coming_from, target_);
        g_unit_charging = 1;
        return v;
    }();
    ASSERT_GT(fire, 0);
    VOK_do_combat_rule(CR_ATTACK_CALC_FIRE_POWER, -1, -1, -1, -1.0);
    EXPECT_EQ(g_attack_fire_power, fire);
    EXPECT_EQ(unit(attacker_).supply, 39);
    EXPECT_EQ(unit(attacker_).organization, 97) << "firing as attacker";
    EXPECT_EQ(g_unit_charging, 1);

    VOK_do_combat_rule(CR_ATTACKER_CALC_HTHCF, -1, -1, -1, -1.0);
    EXPECT_EQ(unit(attacker_).supply, 38);
    EXPECT_EQ(unit(attacker_).organization, 97) << "a charge is no firing";
    EXPECT_TRUE(logged("VOK_combat_rule_attack_hthcf_calc  (1)"));

    // The attacker's fire with nothing left to fire.
    unit(attacker_).supply = 0;
    VOK_do_combat_rule(CR_ATTACK_CALC_FIRE_POWER, -1, -1, -1, -1.0);
    EXPECT_EQ(g_attack_fire_power, 0);
}

}  // namespace
