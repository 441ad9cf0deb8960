// The vok engine's traced formulas against their board twins: on equal
// ratings, weapons, distances and levels each gives the board formula's value.
#include "rules/vok/traced_formulas.h"

#include <gtest/gtest.h>

#include <functional>

#include "rules/board/board_fire_power.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_morale.h"
#include "rules/combat_state.h"
#include "tests/rules/vok/vok_formula_fixture.h"

// Holds pairs of calls, one into each engine, and compares their integer results. The set-up
// places three units in the same order on both sides, so one index names the same kind of unit in
// either engine. The comparison test then runs its table of pairs at two loyalties, writing the
// loyalty and the play level before the calls that read them. The two functions declared here
// reach the board's records through another source file, so no board record is named in this one.
void set_up_board_twins();
// Writes the board's leader record 0 alone, narrowed to eight signed bits: a value must stay
// within -128 to 127, as 60 and 90 do.
void set_board_twin_loyalty(int loyalty);

namespace {

class TracedFormulas : public VokFormulaTest {
protected:
    // These indexes follow the order in which both set-ups add their units; reordering one set-up
    // alone would compare unlike units.
    static constexpr int kInfantry = 0;
    static constexpr int kGun = 1;
    static constexpr int kCavalry = 2;

    void SetUp() override
    {
        VokFormulaTest::SetUp();
        // The same three units in both engines, at the same indexes: infantry
        // in line, a battery of gun row 7 one hex off, dismounted cavalry.
        vok_unit(add({.unit_class = 1, .range = 1, .x = 5, .y = 5, .men = 100}), 100);
        vok_unit(add({.unit_class = 7, .range = 3, .x = 5, .y = 6, .men = 100}), 7);
        // The cavalry stands away from the other two, as it does at 6, 6 on the board.
        vok_unit(add({.unit_class = 5, .range = 1, .x = 8, .y = 8, .men = 100}), 100);
        set_up_board_twins();
    }

    // The board fixture's ratings: 50 throughout, 100 men, leader influence 0,
    // organisation 50, loyalty 60.
    void vok_unit(int u, int weapon_power)
    {
        UnitData& d = unit(u);
        d.organization = d.health = d.morale = d.quality = d.experience = 50;
        d.formation = 1;
        leader(u).influence = 0;
        leader(u).organization = 50;
        leader(u).loyalty = 60;
        weapon(u).power = weapon_power;
        // Melee power is 100 for the battery too, whatever weapon power was passed in.
        weapon(u).melee_power = 100;
    }
};

TEST_F(TracedFormulas, EachTwinGivesTheBoardValue)
{
    struct Case {
        const char* what;
        int level;
        // Kept as callables, so nothing is computed while the table is built: each pair runs
        // afresh for each loyalty, under its own level.
        std::function<int()> board;
        std::function<int()> vok;
    };
    // Fractions are compared as integers: the can-attack value is multiplied by 1000 and cut,
    // which keeps three decimals.
    const Case cases[] = {
        {"health formula", 2, [] { return health_formula(kInfantry, kHealthTable, 15); },
         [] { return VOK_health_formula(kInfantry, kHealthTable, 15); }},
        {"organisation formula", 2, [] { return organization_formula(kInfantry, kOrganizationTable, 7); },
         [] { return VOK_organization_formula(kInfantry, kOrganizationTable, 7); }},
        {"organisation table", 0, [] { return organization_formula(kInfantry, kOrganizationTable, 12); },
         [] { return VOK_organization_formula(kInfantry, kOrganizationTable, 12); }},
        {"offset outside the table", 0, [] { return health_formula(kInfantry, kHealthTable, 0); },
         [] { return VOK_health_formula(kInfantry, kHealthTable, 0); }},
        {"attack fire", 0, [] { return fire_power_attack_calc(kInfantry, 0, -1, -1); },
         [] { return VOK_fire_power_attack_calc(kInfantry, 0, -1, -1); }},
        {"defence fire", 0, [] { return fire_power_defend_calc(kInfantry); },
         [] { return VOK_fire_power_defend_calc(kInfantry); }},
        {"dismounted fire, fixed factor", 0, [] { return fire_power_attack_calc(kCavalry, 1, -1, -1); },
         [] { return VOK_fire_power_attack_calc(kCavalry, 1, -1, -1); }},
        {"charge, fixed factor, twice the men attacked", 0,
         [] {
             // The unit's 100 men against 50 attacked make the two to one of the case's name.
             g_total_men_being_attacked = 50;
             // It needs a name: an unnamed temporary would end at the semicolon, before the charge
             // is computed.
             const DisplayRandomFactor fixed;
             return f_fire_power_inf_charge(kInfantry);
         },
         [] {
             const DisplayRandomFactor fixed;
             return VOK_f_fire_power_inf_charge(kInfantry);
         }},
        {"battery at one hex", 0,
         [] {
             EnemyUnit = kInfantry;
             // 203 is the battery's board position, x 2 and y 3.
             return f_fire_power_art_unlimbered(kGun, -1, 203);
         },
         [] {
             EnemyUnit = kInfantry;
             // The battery stands elsewhere on the vok map, at 5, 6, so its hex is read from the
             // record.
             return VOK_f_fire_power_art_unlimbered(kGun, -1, unit(kGun).hex);
         }},
        {"retreat health", 0, [] { return f_unit_retreat_health(kInfantry); },
         [] { return VOK_f_unit_retreat_health(kInfantry); }},
        {"retreat organisation", 2, [] { return f_unit_retreat_org(kInfantry); },
         [] { return VOK_f_unit_retreat_org(kInfantry); }},
        {"attacker's firing cost", 2, [] { return f_update_org_for_firing(kCavalry, 0); },
         [] { return VOK_f_update_org_for_firing(kCavalry, 0); }},
        {"defender's firing cost", 0, [] { return f_update_health_for_firing(kCavalry, 1); },
         [] { return VOK_f_update_health_for_firing(kCavalry, 1); }},
        {"hot lead health", 1, [] { return f_update_health_from_hot_lead(kInfantry, 0, 0.1); },
         [] { return VOK_f_update_health_from_hot_lead(kInfantry, 0, 0.1); }},
        {"hot lead organisation", 2, [] { return f_update_org_from_hot_lead(kInfantry, 0, 0.02); },
         [] { return VOK_f_update_org_from_hot_lead(kInfantry, 0, 0.02); }},
        {"can-attack value x 1000", 0, [] { return static_cast<int>(can_attack_calc(kInfantry, -1, 202) * 1000); },
         [] { return static_cast<int>(VOK_can_attack_calc(kInfantry, -1, unit(kInfantry).hex) * 1000); }},
        {"attacker's check", 0, [] { return f_attacker_normal_morale_check(kInfantry, -1, 0); },
         [] { return VOK_f_attacker_normal_morale_check(kInfantry, -1); }},
        {"stand fast", 0, [] { return f_defender_stand_fast_check(kInfantry, -1, 0); },
         [] { return VOK_f_defender_stand_fast_check(kInfantry, -1); }},
        {"morale level of the defence", 0, [] { return f_morale_level_defend(-1, kInfantry, 0); },
         [] { return VOK_f_morale_level_defend(-1, kInfantry); }},
    };
    for (const int loyalty : {60, 90}) {
        // Loyalty 90 puts the can-attack value at 1.2, the attacker's threshold.
        set_board_twin_loyalty(loyalty);
        // Must match the board's new loyalty before any pair runs, or the two sides would start
        // from different ratings.
        for (int u = 0; u < 3; ++u) {
            leader(u).loyalty = loyalty;
        }
        for (const Case& c : cases) {
            // The level is a global, not an argument, so it has to be set before both calls. The
            // 19 cases at two loyalties make 38 comparisons.
            play_level = c.level;
            EXPECT_EQ(c.vok(), c.board()) << c.what << ", loyalty " << loyalty;
        }
    }
}

TEST_F(TracedFormulas, TheTwinsShareTheTablesAndTheGameFlag)
{
    // A display's fixed factor leaves the rules' flag as it was, in either engine.
    VOK_fire_power_attack_calc(kInfantry, 1, -1, -1);
    EXPECT_EQ(g_fixed_random, 0);
    // A class no formula serves gives 0, not a formula box.
    unit(kInfantry).unittype_addr = unit(kGun).unittype_addr;
    // The infantry now points to the battery's type and leaves formation 1. Only its own record
    // changes; the type it pointed to before is untouched.
    unit(kInfantry).formation = 0;
    EXPECT_EQ(VOK_fire_power_attack_calc(kInfantry, 0, -1, -1), 0);
    EXPECT_EQ(VOK_f_update_org_for_firing(kGun, 0), 0) << "class 7 has no firing table";
}

}  // namespace
