// The weapon screen's purchase and dismissal: the price and refund
// arithmetic, the money check at its edge, what a purchase changes (and what a
// refused one leaves), the dismissal marks, and the messages' checks.
#include "rules/vok/weapon_purchase.h"

#include <gtest/gtest.h>

#include "data/hooks.h"
#include "harness/weapon_screen_fixture.h"
#include "rules/control_messages.h"

#include <cstring>

namespace {

// Builds a small army and its weapon availability before each test and takes them down afterwards.
// The tests then act on global tables: purchases change a brigade's weapon row, its side's money
// in gBattleStats.weapons_captured and the availability counts, while dismissals change leader
// rows and the marks in gOrgDeltaTable. The later tests put the same orders through the message
// check and the game-control handler. Side 0 starts with 5000 in money, and tests that need
// another sum write it first.
class WeaponPurchase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The army comes first, so that the availability is built with its tables in place.
        army_.build();
        std::string error;
        // A fatal failure here keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(build_weapon_availability(&error)) << error;
    }
    void TearDown() override { WeaponScreenArmy::tear_down(); }
    WeaponScreenArmy army_;
};

TEST_F(WeaponPurchase, AmountIsTheTradeInLessThePriceForEveryManAtFullStrength)
{
    // Weapon 13 shows the sum: 100 men at 10 traded in against 100 at 23 gives 1000 - 2300 =
    // -1300. A negative amount is what the side pays.
    const int b = army_.brigades[0];  // 100 men with rifle 0, worth 10 a man
    const struct {
        int weapon;
        int amount;
        int supply_cost;
    } cases[] = {
        {0, 0, 200},     // the weapon it has: nothing to pay
        {5, -500, 400},  // worth 15: pays 5 a man
        {13, -1300, 300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(weapon_purchase_amount(b, c.weapon), c.amount) << c.weapon;
        EXPECT_EQ(weapon_full_supply_cost(b, c.weapon), c.supply_cost) << c.weapon;
    }
    // From a dearer weapon to a cheaper one is a refund.
    gOrgTable[b].weapon_addr = 13;
    // The same pair the other way round: 2300 traded in less 1000 gives +1300.
    EXPECT_EQ(weapon_purchase_amount(b, 0), 1300);
    EXPECT_EQ(weapon_purchase_amount(-1, 0), 0);
    // gNumWeapons is one past the last weapon row; like organisation -1, it yields 0 instead of a
    // table read.
    EXPECT_EQ(weapon_purchase_amount(b, gNumWeapons), 0);
}

TEST_F(WeaponPurchase, MoneyThatReachesExactlyZeroPaysButOneShortDoesNot)
{
    const int b = army_.brigades[0];
    const struct {
        int money;
        int check;
    } cases[] = {{500, PURCHASE_ALLOWED}, {499, PURCHASE_NO_MONEY}, {501, PURCHASE_ALLOWED}};
    // The check spends nothing and leaves the rifle in place, so each row asks about the same 500
    // purchase.
    for (const auto& c : cases) {
        gBattleStats.weapons_captured[0] = c.money;
        EXPECT_EQ(check_weapon_purchase(b, 5), c.check) << c.money;
    }
    gBattleStats.weapons_captured[0] = 500;
    handle_weapon_purchase(b, 5);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 0);
    EXPECT_EQ(gOrgTable[b].weapon_addr, 5);
    // The brigade holds its weapon both as a table row and as an id, and a purchase has to change
    // the two together.
    EXPECT_EQ(gOrgTable[b].weapon_id, gWeaponTable[5].id);
}

TEST_F(WeaponPurchase, APurchaseMovesOneBrigadeOfAvailabilityFromTheNewWeaponToTheOld)
{
    const int b = army_.brigades[1];
    ASSERT_EQ(get_weapon_availability(0), 3);
    ASSERT_EQ(get_weapon_availability(7), 3);
    handle_weapon_purchase(b, 7);
    EXPECT_EQ(get_weapon_availability(0), 4);
    EXPECT_EQ(get_weapon_availability(7), 2);
    // 700 is the net price, with the old rifle already traded in.
    EXPECT_EQ(gBattleStats.weapons_captured[0], 5000 - 700);
    // Buying it again changes nothing.
    handle_weapon_purchase(b, 7);
    EXPECT_EQ(get_weapon_availability(7), 2);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 5000 - 700);
}

TEST_F(WeaponPurchase, ARefusedPurchaseChangesNothing)
{
    const int b = army_.brigades[0];
    const struct {
        int org;
        int weapon;
        int money;
        const char* why;
    } cases[] = {
        {b, WeaponScreenArmy::kGun, 5000, "a gun for an infantry brigade"},
        {b, WeaponScreenArmy::kEnemyRifle, 5000, "the other side's rifle"},
        {army_.divisions[0], 5, 5000, "a division is no brigade"},
        {b, 5, 100, "not enough money"},
        {b, -1, 5000, "no weapon row"},
        {9999, 5, 5000, "no organisation"},
    };
    // The army is not rebuilt between rows: each refusal must leave the brigade as it was for the
    // next row, and only the money is set again.
    for (const auto& c : cases) {
        gBattleStats.weapons_captured[0] = c.money;
        const OrgData before = gOrgTable[b];
        const std::vector<int> availability = gWeaponAvailability;
        handle_weapon_purchase(c.org, c.weapon);
        EXPECT_EQ(gBattleStats.weapons_captured[0], c.money) << c.why;
        EXPECT_EQ(gOrgTable[b].weapon_addr, before.weapon_addr) << c.why;
        EXPECT_EQ(gWeaponAvailability, availability) << c.why;
    }
}

TEST_F(WeaponPurchase, AnotherSidesPurchaseLeavesThisMachinesAvailabilityAlone)
{
    // This machine plays side 0; a side-1 brigade buys the side-1 rifle.
    const int b = army_.brigades[0];
    // Changing the side makes both the weapon allowed and the purse charged those of side 1.
    gOrgTable[b].side = 1;
    gBattleStats.weapons_captured[1] = 500;
    const std::vector<int> availability = gWeaponAvailability;
    handle_weapon_purchase(b, WeaponScreenArmy::kEnemyRifle);
    EXPECT_EQ(gOrgTable[b].weapon_addr, WeaponScreenArmy::kEnemyRifle);
    // The net price is 200, taken from side 1's 500; side 0's 5000 stays whole.
    EXPECT_EQ(gBattleStats.weapons_captured[1], 300);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 5000);
    EXPECT_EQ(gWeaponAvailability, availability);
}

TEST_F(WeaponPurchase, ADismissalReplacesTheCommanderOnceAVisit)
{
    const int division = army_.divisions[0];
    const int old_leader = gOrgTable[division].leader_addr;
    // A staff officer of the division's own pool takes the command.
    const int staff = gNumLeaders++;
    // The new row is cleared first, so nothing left in it from earlier use reaches the officer.
    gLeaderTable[staff] = LeaderData{};
    gLeaderTable[staff].id = 49000;
    gLeaderTable[staff].curr_health = gLeaderTable[staff].health = 90;
    // The pool names an officer by row and by id, so both are filled in for the same slot.
    gOrgTable[division].pool_addrs[0] = staff;
    gOrgTable[division].pool_ids[0] = 49000;
    handle_leader_dismissal(division);
    EXPECT_NE(gOrgTable[division].leader_addr, old_leader);
    EXPECT_EQ(gOrgTable[division].leader_addr, staff);
    EXPECT_EQ(gOrgDeltaTable[division].dismissed, 1);
    const int second = gOrgTable[division].leader_addr;
    handle_leader_dismissal(division);
    // The mark set by the first dismissal turns the second into a no-op.
    EXPECT_EQ(gOrgTable[division].leader_addr, second);
    // A new visit clears the marks of every organisation of the side, and of
    // the rows past the table, but not the other side's.
    gOrgTable[army_.corps[1]].side = 1;
    gOrgDeltaTable[army_.corps[1]].dismissed = 1;
    // The last delta row lies past the organisations in use, so no side can be read for it; it is
    // cleared whichever side opens the armory.
    gOrgDeltaTable[ORG_DELTA_ROWS - 1].dismissed = 1;
    handle_armory_opened(0);
    EXPECT_EQ(gOrgDeltaTable[division].dismissed, 0);
    EXPECT_EQ(gOrgDeltaTable[ORG_DELTA_ROWS - 1].dismissed, 0);
    EXPECT_EQ(gOrgDeltaTable[army_.corps[1]].dismissed, 1);
}

// A message as it comes off the link.
GameMessage wire(GameMessage m)
{
    // The message is taken by value, so only the returned copy carries the mark.
    m.bytes[2] = GAME_MESSAGE_MARK;
    return m;
}

TEST_F(WeaponPurchase, TheMessagesPassTheirCheckAndBadOnesAreRefused)
{
    char why[200] = "";
    EXPECT_TRUE(check_incoming_message(wire(make_weapon_purchase_message(army_.brigades[0], 5, 0)), why, sizeof why))
        << why;
    EXPECT_TRUE(check_incoming_message(wire(make_leader_dismissal_message(army_.divisions[0], 0)), why, sizeof why))
        << why;
    EXPECT_TRUE(check_incoming_message(wire(make_armory_opened_message(1)), why, sizeof why)) << why;
    EXPECT_FALSE(check_incoming_message(wire(make_weapon_purchase_message(-1, 5, 0)), why, sizeof why));
    EXPECT_FALSE(check_incoming_message(wire(make_weapon_purchase_message(0, -3, 0)), why, sizeof why));
    // Sides are 0 and 1, so 2 is the first value refused.
    EXPECT_FALSE(check_incoming_message(wire(make_armory_opened_message(2)), why, sizeof why));
    // Through the game-control handler, as every machine carries it out.
    const GameMessage m = make_weapon_purchase_message(army_.brigades[2], 3, 0);
    // The payload is decoded straight from the message, without the mark or the incoming check.
    handle_game_control_message(decode_payload<GameControlPayload>(m));
    EXPECT_EQ(gOrgTable[army_.brigades[2]].weapon_addr, 3);
}

TEST_F(WeaponPurchase, TheNextBattlesArmyTravelsByNameAndAMissingOneChangesNothing)
{
    GameMessage m{};
    // Refused are an empty name, one with a path separator, one of twelve letters and one with two
    // dots.
    for (const char* bad : {"", "a/b", "abcdefghijkl", "x.y.z"}) {
        EXPECT_FALSE(make_next_battle_army_message(bad, 0, &m)) << bad;
    }
    ASSERT_TRUE(make_next_battle_army_message("nowhere9", 0, &m));
    char why[200] = "";
    EXPECT_TRUE(check_incoming_message(wire(m), why, sizeof why)) << why;
    GameMessage damaged = wire(m);
    // Filling the whole name field leaves no terminating zero inside it.
    std::memset(damaged.bytes + 18, 'a', GAME_CONTROL_NAME_LEN);
    EXPECT_FALSE(check_incoming_message(damaged, why, sizeof why));
    // Static, so that the hook's lambda can write to it without a capture; it is cleared because
    // it outlives a single run of the test.
    static std::string told;
    told.clear();
    battle_view_hooks.next_battle_refused = [](const char* fault) { told = fault; };
    const int orgs = gNumOrgs;
    const OrgData first = gOrgTable[0];
    handle_game_control_message(decode_payload<GameControlPayload>(m));
    EXPECT_EQ(gNumOrgs, orgs);
    // The first organisation is compared byte by byte, so a partly loaded army would show even
    // with the count unchanged.
    EXPECT_EQ(std::memcmp(&gOrgTable[0], &first, sizeof first), 0);
    EXPECT_NE(told.find("\"nowhere9\""), std::string::npos) << told;
    // The hook is global, so a do-nothing one is left for the tests that follow.
    battle_view_hooks.next_battle_refused = [](const char*) {};
}

}  // namespace
