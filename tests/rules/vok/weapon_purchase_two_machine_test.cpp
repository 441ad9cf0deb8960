// The weapon purchase between two campaign battles on two machines: a
// purchase and a dismissal made at one machine change both machines' tables
// alike; each player buys for his own side only, the next battle waits for
// both players' Done, and nothing of the purchase is taken once the
// campaign is no longer between battles.
#include <gtest/gtest.h>

#include <string>

#include "data/game_state.h"
#include "data/hooks.h"
#include "harness/two_machine.h"
#include "harness/weapon_screen_fixture.h"
#include "rules/campaign_steps.h"
#include "rules/vok/weapon_purchase.h"

namespace {

class WeaponPurchaseTwoMachines : public testing::Test {
protected:
    void SetUp() override
    {
        army_.build();
        std::string error;
        ASSERT_TRUE(build_weapon_availability(&error)) << error;
        GameType = 6;
        // A brigade of the other side, with its own rifle.
        enemy_brigade_ =
            WeaponScreenArmy::add_org(2, WeaponScreenArmy::kEnemyRifle, army_.corps[1], army_.divisions[2]);
        gOrgTable[enemy_brigade_].side = 1;
        gOrgTable[enemy_brigade_].brigade_addr = enemy_brigade_;
        gBattleStats.weapons_captured[1] = 5000;
        g_refusals = 0;
        // The next battle's files are not there: every load tried is told.
        battle_view_hooks.next_battle_refused = [](const char*) { ++g_refusals; };
    }
    void TearDown() override
    {
        battle_view_hooks.next_battle_refused = BattleViewHooks{}.next_battle_refused;
        WeaponScreenArmy::tear_down();
    }

    static GameMessage done(int side)
    {
        GameMessage m{};
        EXPECT_TRUE(make_next_battle_army_message("nextfight", side, &m));
        return m;
    }

    WeaponScreenArmy army_;
    int enemy_brigade_ = -1;
    inline static int g_refusals = 0;
};

TEST_F(WeaponPurchaseTwoMachines, APurchaseAndADismissalKeepBothDigestsEqual)
{
    const int brigade = army_.brigades[1];
    const int division = army_.divisions[1];
    TwoMachineGame game;
    EXPECT_EQ(game.play({{0, make_armory_opened_message(0)},
                         {0, make_weapon_purchase_message(brigade, 9, 0)},
                         {0, make_leader_dismissal_message(division, 0)},
                         {0, make_weapon_purchase_message(brigade, 13, 0)}}),
              -1)
        << game.differences();
    for (int machine = 0; machine < 2; ++machine) {
        game.on(machine, [&] {
            EXPECT_EQ(gOrgTable[brigade].weapon_addr, 13);
            EXPECT_EQ(gBattleStats.weapons_captured[0], 5000 - 900 - 400);
            EXPECT_EQ(gOrgDeltaTable[division].dismissed, 1);
        });
    }
    EXPECT_EQ(game.digest(0), game.digest(1));
}

// The first player's Done ends his own purchase only: the other player still
// buys for his side, and the next battle's army is loaded at the second Done.
TEST_F(WeaponPurchaseTwoMachines, TheNextBattleWaitsForBothPlayersDone)
{
    const int own = army_.brigades[1];
    TwoMachineGame game;
    EXPECT_EQ(game.play({{0, make_armory_opened_message(0)},
                         {1, make_armory_opened_message(1)},
                         {0, done(0)},
                         // After his Done, side 0 buys nothing more.
                         {0, make_weapon_purchase_message(own, 9, 0)},
                         {1, make_weapon_purchase_message(enemy_brigade_, WeaponScreenArmy::kEnemyRifle, 1)}}),
              -1)
        << game.differences();
    EXPECT_EQ(g_refusals, 0) << "no load is tried at the first Done";
    for (int m = 0; m < 2; ++m) {
        game.on(m, [&] {
            EXPECT_EQ(campaign_interlude_step, 2) << "the purchase goes on";
            EXPECT_EQ(gOrgTable[own].weapon_addr, 0);
            EXPECT_EQ(gWeaponPurchaseDone[0], 1);
        });
    }
    EXPECT_EQ(game.play({{1, done(1)}}), -1) << game.differences();
    EXPECT_EQ(g_refusals, 2) << "the load is tried at the second Done, on each machine";
}

// A side buys and dismisses in its own army only: an order that names one
// side and an organisation of the other is refused on both machines alike.
TEST_F(WeaponPurchaseTwoMachines, ASideBuysAndDismissesOnlyInItsOwnArmy)
{
    const int own = army_.brigades[1];
    TwoMachineGame game;
    const std::uint64_t before = game.digest(0);
    EXPECT_EQ(game.play({{1, make_weapon_purchase_message(own, 9, 1)},
                         {1, make_leader_dismissal_message(army_.divisions[1], 1)},
                         {0, make_weapon_purchase_message(enemy_brigade_, WeaponScreenArmy::kEnemyRifle, 0)},
                         {0, make_weapon_purchase_message(own, 9, 2)}}),
              -1)
        << game.differences();
    EXPECT_EQ(game.digest(0), before);
    EXPECT_EQ(game.digest(1), before);
}

// Once the next battle's army is in play, a late Done or purchase of the
// interlude changes nothing, and no army is loaded again.
TEST_F(WeaponPurchaseTwoMachines, NothingOfThePurchaseIsTakenOutsideTheInterlude)
{
    TwoMachineGame game;
    for (int m = 0; m < 2; ++m) {
        game.on(m, [] { campaign_interlude_step = 0; });  // the next battle is in play
    }
    const std::uint64_t before = game.digest(0);
    EXPECT_EQ(game.play({{0, done(0)},
                         {1, done(1)},
                         {0, make_weapon_purchase_message(army_.brigades[0], 9, 0)},
                         {0, make_leader_dismissal_message(army_.divisions[0], 0)}}),
              -1)
        << game.differences();
    EXPECT_EQ(g_refusals, 0) << "no army is loaded again";
    EXPECT_EQ(game.digest(0), before);
    EXPECT_EQ(game.digest(1), before);
}

}  // namespace
