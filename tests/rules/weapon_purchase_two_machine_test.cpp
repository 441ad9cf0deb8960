// A purchase and a dismissal made at one machine change both machines'
// tables alike.
#include <gtest/gtest.h>

#include "harness/two_machine.h"
#include "harness/weapon_screen_fixture.h"
#include "rules/vok/weapon_purchase.h"

namespace {

// Plays four messages, all sent from machine 0, through a two-machine game. It then checks the
// same three table values on each machine, and last that both digests agree.
TEST(WeaponPurchaseTwoMachines, APurchaseAndADismissalKeepBothDigestsEqual)
{
    WeaponScreenArmy army;
    army.build();
    std::string error;
    ASSERT_TRUE(build_weapon_availability(&error)) << error;
    const int brigade = army.brigades[1];
    const int division = army.divisions[1];
    TwoMachineGame game;
    EXPECT_EQ(game.play({{0, make_armory_opened_message(0)},
                         {0, make_weapon_purchase_message(brigade, 9)},
                         {0, make_leader_dismissal_message(division)},
                         {0, make_weapon_purchase_message(brigade, 13)}}),
              -1)
        << game.differences();
    for (int machine = 0; machine < 2; ++machine) {
        game.on(machine, [&] {
            EXPECT_EQ(gOrgTable[brigade].weapon_addr, 13);
            // Both deductions stand after the second purchase: 5000 - 900 - 400 leaves 3700 on
            // each machine, although the brigade ends with weapon 13 alone.
            EXPECT_EQ(gBattleStats.weapons_captured[0], 5000 - 900 - 400);
            EXPECT_EQ(gOrgDeltaTable[division].dismissed, 1);
        });
    }
    EXPECT_EQ(game.digest(0), game.digest(1));
    WeaponScreenArmy::tear_down();
}

}  // namespace
