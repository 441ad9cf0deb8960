// The armory values: availability by war year with its rounding, costs and
// trade values, the pick lists and their bounds, and the organisation values'
// arithmetic and clamps.
#include "data/armory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "demo_battle_fixture.h"

namespace {

class Armory : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        saved_scenario_ = CurrentScenario;
        reset_vok_tables();
        allocate_org_table(0, true);
        allocate_leader_table(0, true);
        reset_battle_state();
        humanside = 0;
        CurrentScenario.first = DateTime{4, 0, 1, {0, 0, 0}, 0, 0};  // May 1862
        rifle_ = weapon_row_of(0, 1);
        gun_ = weapon_row_of(0, ARTILLERY_CLASS);
        ASSERT_GE(rifle_, 0);
        ASSERT_GE(gun_, 0);
    }
    void TearDown() override
    {
        CurrentScenario = saved_scenario_;
        reset_vok_tables();
        reset_battle_state();
        reset_armory();
        DemoBattleFixture::TearDown();
    }

    // The first weapon of the side whose unit type has the class, and that type.
    static int weapon_row_of(int side, int unit_class)
    {
        for (int w = 0; w < gNumWeapons; ++w) {
            const WeaponData& weapon = gWeaponTable[static_cast<std::size_t>(w)];
            const int type = type_row(weapon.unittype_id);
            if (weapon.side == side && type >= 0 &&
                gUnitTypeTable[static_cast<std::size_t>(type)].unit_class == unit_class) {
                return w;
            }
        }
        return -1;
    }
    static int type_row(int id)
    {
        for (int t = 0; t < gNumUnitTypes; ++t) {
            if (gUnitTypeTable[static_cast<std::size_t>(t)].id == id) {
                return t;
            }
        }
        return -1;
    }

    // Appends an organisation of the level; a brigade takes the weapon's unit type.
    int add_org(int level, int side, int weapon, int corps = -1, int division = -1, bool in_battle = true)
    {
        const int i = gNumOrgs++;
        OrgData& o = gOrgTable[i];
        o = OrgData{};
        o.org_level = level;
        o.side = side;
        o.in_battle = in_battle ? 1 : 0;
        o.corps_addr = corps;
        o.division_addr = division;
        o.weapon_addr = weapon;
        o.unittype_addr = weapon >= 0 ? type_row(gWeaponTable[static_cast<std::size_t>(weapon)].unittype_id) : -1;
        o.leader_addr = NO_NOTHING;
        o.men_start = 1000;
        o.organization = o.health = 100;
        return i;
    }
    int add_leader(int influence)
    {
        const int i = gNumLeaders++;
        gLeaderTable[i] = LeaderData{};
        gLeaderTable[i].influence = influence;
        return i;
    }

    int rifle_ = -1;
    int gun_ = -1;

private:
    ScenarioInfo saved_scenario_{};
};

TEST_F(Armory, AvailabilityCountsThePlayersBrigadesInBattleByYear)
{
    WeaponData& rifle = gWeaponTable[static_cast<std::size_t>(rifle_)];
    rifle.availability[1] = 30;
    const int corps = add_org(0, 0, -1);
    for (int i = 0; i < 7; ++i) {
        add_org(2, 0, rifle_, corps);
    }
    add_org(2, 0, rifle_, corps, -1, false);  // not in the battle
    add_org(1, 0, rifle_, corps);            // a division, not a brigade
    const int enemy_weapon = weapon_row_of(1, 1);
    add_org(2, 1, enemy_weapon);
    std::string error;
    ASSERT_TRUE(build_weapon_availability(&error)) << error;
    EXPECT_EQ(get_weapon_availability(rifle_), 3);  // 7 x 30% = 2.1, rounded away from zero
    EXPECT_EQ(get_weapon_availability(enemy_weapon), 0);
    EXPECT_EQ(get_weapon_availability(gun_), 0);
    EXPECT_EQ(get_weapon_availability(-1), 0);
    EXPECT_EQ(get_weapon_availability(gNumWeapons), 0);

    // Whole percentages stay whole: 10 brigades at 30% are 3, not 4.
    for (int i = 0; i < 3; ++i) {
        add_org(2, 0, rifle_, corps);
    }
    ASSERT_TRUE(build_weapon_availability(&error)) << error;
    EXPECT_EQ(get_weapon_availability(rifle_), 3);

    // The next year takes its own percentage; a year past the war is refused.
    rifle.availability[2] = 55;
    CurrentScenario.first.year = 2;
    ASSERT_TRUE(build_weapon_availability(&error)) << error;
    EXPECT_EQ(get_weapon_availability(rifle_), 6);  // 5.5
    CurrentScenario.first.year = 5;
    EXPECT_FALSE(build_weapon_availability(&error));
    EXPECT_NE(error.find("war year 5"), std::string::npos) << error;
    EXPECT_EQ(get_weapon_availability(rifle_), 6);
}

TEST_F(Armory, CostAndTradeValueFollowTheStartingMen)
{
    const int brigade = add_org(2, 0, rifle_);
    const WeaponData& rifle = gWeaponTable[static_cast<std::size_t>(rifle_)];
    const WeaponData& gun = gWeaponTable[static_cast<std::size_t>(gun_)];
    EXPECT_EQ(get_weapon_cost_for_org(gun_, brigade), gun.cost_per_man * 1000);
    EXPECT_EQ(get_weapon_trade_value(gun_, brigade), (rifle.value - gun.value) * 1000);
    gOrgTable[brigade].men_start = 0;
    EXPECT_EQ(get_weapon_cost_for_org(gun_, brigade), 0);
    EXPECT_EQ(get_org_effective_men(brigade), 0);
    EXPECT_EQ(get_org_fire_value(brigade), 0);
    // Indexes outside the tables give nothing rather than reading past them.
    EXPECT_EQ(get_weapon_cost_for_org(gNumWeapons, brigade), 0);
    EXPECT_EQ(get_weapon_trade_value(gun_, gNumOrgs), 0);
    EXPECT_EQ(get_org_rating(-1), 0);
}

TEST_F(Armory, OrganisationValuesWeighLossesAndClamp)
{
    const int leader = add_leader(60);
    WeaponData& gun = gWeaponTable[static_cast<std::size_t>(gun_)];
    WeaponData& rifle = gWeaponTable[static_cast<std::size_t>(rifle_)];
    gun.range = 6;
    gun.power = 90;
    gun.base_morale = 4;
    rifle.range = 1;
    rifle.power = 100;
    rifle.base_morale = 0;
    struct Case {
        int weapon;
        int organization, health, morale, quality, experience, men_start, influence;
        int effective_men, fire_value, rating;
    };
    // Effective men: (org + a quarter of the rest) x (health + a quarter of the rest) x men.
    const Case cases[] = {
        // 1000 x 0.70 x 0.85 = 595; factor (60+50+52+40)/100 = 2.02; rifle 595 x 2.02 x 1.00 x 0.01 = 12.02;
        // rating 0.1 x (150 + 200 + 90 + 78 + 80) = 59.8
        {rifle_, 60, 80, 50, 52, 40, 1000, 60, 595, 12, 60},
        // the gun counts a ninth of the men, round(595 / 9) = 66: 66 x 2.02 x 90 x 0.01 = 119.99; base morale 4
        {gun_, 60, 80, 50, 52, 40, 1000, 60, 595, 120, 64},
        // 111 x 4 x 90 x 0.01 = 399.6; a rating of 104 is held to 99
        {gun_, 100, 100, 100, 100, 100, 1000, 100, 1000, 400, 99},
        // a weak organisation is held to 1, and keeps one effective man
        {rifle_, 0, 0, 0, 0, 0, 2, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        const int org = add_org(2, 0, c.weapon);
        OrgData& o = gOrgTable[org];
        o.organization = c.organization;
        o.health = c.health;
        o.morale = c.morale;
        o.quality = c.quality;
        o.experience = c.experience;
        o.men_start = c.men_start;
        o.leader_addr = leader;
        gLeaderTable[leader].influence = c.influence;
        EXPECT_EQ(get_org_effective_men(org), c.effective_men) << org;
        EXPECT_EQ(get_org_fire_value(org), c.fire_value) << org;
        EXPECT_EQ(get_org_rating(org), c.rating) << org;
    }
    // Without a commander the influence counts nothing.
    const int alone = add_org(2, 0, rifle_);
    gOrgTable[alone].quality = 40;
    EXPECT_DOUBLE_EQ(get_org_rating_factor(alone), 0.4);
}

TEST_F(Armory, PickListsFilterAndStopAtTheirBounds)
{
    const int corps = add_org(0, 0, -1);
    const int empty_corps = add_org(0, 0, -1);  // no brigade in the battle
    const int enemy_corps = add_org(0, 1, -1);
    const int division = add_org(1, 0, -1, corps);
    const int other_division = add_org(1, 0, -1, corps);
    add_org(1, 0, -1, empty_corps);
    const int foot = add_org(2, 0, rifle_, corps, division);
    const int guns = add_org(2, 0, gun_, corps, other_division);
    add_org(2, 0, rifle_, empty_corps, -1, false);
    add_org(2, 1, weapon_row_of(1, 1), enemy_corps);

    ASSERT_TRUE(list_player_corps());
    ASSERT_EQ(gNumCorpsList, 1);
    EXPECT_EQ(gCorpsList[0], corps);
    ASSERT_TRUE(list_corps_divisions(corps));
    ASSERT_EQ(gNumDivisionList, 2);
    EXPECT_EQ(gDivisionList[1], other_division);
    ASSERT_TRUE(list_corps_divisions(empty_corps));
    EXPECT_EQ(gNumDivisionList, 0);
    struct Case {
        int division;
        int kind;
        std::vector<int> brigades;
    };
    for (const Case& c : {Case{division, 0, {foot}}, Case{other_division, 0, {guns}}, Case{-1, 1, {foot}},
                          Case{-1, 4, {guns}}, Case{-1, 2, {}}, Case{-1, 9, {foot, guns}}}) {
        ASSERT_TRUE(list_player_brigades(c.division, c.kind));
        EXPECT_EQ(std::vector<int>(gBrigadeList, gBrigadeList + gNumBrigadeList), c.brigades) << c.kind;
    }

    // More brigades than the list holds fill it and say so.
    for (int i = 0; i < MAX_BRIGADE_LIST; ++i) {
        add_org(2, 0, rifle_, corps, division);
    }
    EXPECT_FALSE(list_player_brigades(division, 0));
    EXPECT_EQ(gNumBrigadeList, MAX_BRIGADE_LIST);
    EXPECT_EQ(gBrigadeList[0], foot);
}

}  // namespace
