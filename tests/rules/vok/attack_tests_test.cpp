// The attack number and the hold, retreat, rout, break, charge, rally and
// skirmish tests of vok units.
#include "rules/vok/attack_tests.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

// Checks the attack number and the morale decisions of vok units against worked values. The
// fixture sets up two units side by side and puts a scripted reply in place of the message box, so
// a call that asks the player a question returns at once and leaves its text and id in the globals
// below. The tests then change fields of the units, leaders, weapons and unit types in place, call
// a rule and compare its result. State carries on from one step to the next within a test, so the
// order of the statements matters.
std::string g_question;
// Stays 0 until a box is shown after a reset, which lets a test tell "no question" from a question
// with the wrong id.
int g_question_id = 0;
int g_answer = BOX_YES;

// Stands in for the message box through host_hooks. It keeps only the latest box: a second
// question in the same call would overwrite the first. The text is copied into a string, so it can
// be compared after the caller's buffer has gone; it must not be null.
int scripted(int message_id, const char* /*caption*/, const char* text)
{
    g_question_id = message_id;
    g_question = text;
    return g_answer;
}

// A defending infantry regiment of 500 and an attacking one of 500 beside it;
// morale and every leader rating 50 make the attack number 1.0.
class AttackTests : public VokFormulaTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the units are added to the world it prepares.
        VokFormulaTest::SetUp();
        defender_ = add({.unit_class = 1, .range = 1, .x = 5, .y = 5});
        attacker_ = add({.unit_class = 1, .range = 1, .x = 5, .y = 6, .side = 1});
        // The hook writes to file-level globals that outlive a test, so the answer and the
        // recorded question are reset here; otherwise a BOX_NO from one test would leak into the
        // next.
        g_question.clear();
        g_question_id = 0;
        g_answer = BOX_YES;
        host_hooks.scripted_answer = scripted;
    }

    // The one message the test sent: its letter and steps.
    static std::pair<char, int> sent_order()
    {
        // Reading the order also removes it from the queue, so successive calls check successive
        // orders. An empty queue gives {0, 0}, which the rally test reads as "nothing was sent".
        if (game_message_queue_empty()) {
            return {0, 0};
        }
        const GameMessage m = pop_game_message();
        // The payload is decoded as a ReformPayload whatever the letter is, so this helper suits
        // only orders that carry that payload, as the 'Y' and 'B' orders checked below do.
        return {m.type(), decode_payload<ReformPayload>(m).steps};
    }

    int defender_ = 0, attacker_ = 0;
};

TEST_F(AttackTests, AttackNumberFromMoraleLoyaltyGroundAndHeight)
{
    // Hexes are written as 100 * x + y: 506 is the attacker's hex at (5, 6) and 505 the defender's
    // own at (5, 5).
    const int d = defender_;
    EXPECT_DOUBLE_EQ(VOK_attack_number(d, 506, 505, ATTACK_KIND_FIRE, 0), 1.0);
    // The last argument adds morale points for the calculation. One point is worth 0.016, so 5
    // points give 1.0 + 5 * 0.016 = 1.08. The same step explains most thresholds further down.
    EXPECT_DOUBLE_EQ(VOK_attack_number(d, 506, 505, ATTACK_KIND_FIRE, 5), 1.08);
    EXPECT_DOUBLE_EQ(VOK_morale_number(d), 1.0);
    EXPECT_DOUBLE_EQ(VOK_organisation_number(d), 1.8);
    gWorld[5][6].elevation = 7;                                                    // the hex attacked stands two above
    EXPECT_DOUBLE_EQ(VOK_attack_number(d, 506, 505, ATTACK_KIND_MELEE, 0), 0.92);  // close fire: 2 x |2|
    // Height does not count for a rally: the same two hexes that cost 0.08 in melee leave the
    // number at 1.0.
    EXPECT_DOUBLE_EQ(VOK_attack_number(d, 506, 505, ATTACK_KIND_RALLY, 0), 1.0);
    // The organisation number takes the same height loss as the attack number: 1.8 - 0.08 = 1.72.
    EXPECT_DOUBLE_EQ(VOK_organisation_number_at_hex(d, 506, 505), 1.72);
    weapon(d).range = 3;
    // With a range of 3 the height difference counts once instead of twice, so the loss halves
    // from 0.08 to 0.04.
    EXPECT_DOUBLE_EQ(VOK_attack_number(d, 506, 505, ATTACK_KIND_MELEE, 0), 0.96);
    column(16, 5);
    // Both hexes are the same here, which takes the height difference out of the result and leaves
    // the column's effect to be seen alone.
    EXPECT_DOUBLE_EQ(VOK_attack_number(d, 505, 505, ATTACK_KIND_FIRE, 0), 0.9);
}

TEST_F(AttackTests, ResultAfterFire)
{
    // With loyalty 50 on level ground the attack number is 1 + (morale - 50) * 0.016, so morale 20
    // gives 0.52 and morale 62 gives 1.192. The supply rows sit at 62 because 1.192 falls between
    // the two limits, 1.15 and 1.2.
    const struct {
        const char* what;
        int morale, health, supply, defender_class, attacker_class, attacker_men, defender_men, expected;
    } cases[] = {
        {"low morale, heavy fire", 20, 100, 40, 1, 1, 500, 500, RESULT_ROUT},
        {"low morale, light fire", 20, 100, 40, 1, 1, 100, 500, RESULT_HOLD},
        {"middling morale", 50, 100, 40, 1, 1, 500, 500, RESULT_RETREAT},
        {"good morale", 70, 100, 40, 1, 1, 500, 500, RESULT_HOLD},
        {"worn out", 90, 1, 40, 1, 1, 500, 500, RESULT_ROUT},
        {"sharpshooters", 20, 100, 40, 1, 3, 500, 500, RESULT_HOLD},  // retreat constant 0.25
        {"class 4 against close fire", 70, 100, 40, 4, 1, 500, 500, RESULT_RETREAT},
        {"supplied", 62, 100, 40, 1, 1, 500, 500, RESULT_HOLD},         // 1.192 against 1.15
        {"no cartridges", 62, 100, 0, 1, 1, 500, 500, RESULT_RETREAT},  // against 1.2
        {"no men left", 20, 100, 40, 1, 1, 500, 0, RESULT_ROUT},
    };
    for (const auto& c : cases) {
        UnitData& u = unit(defender_);
        u.morale = c.morale;
        u.health = c.health;
        u.supply = c.supply;
        u.men = c.defender_men;
        // The class belongs to the unit type, not the unit, so it is changed through the type
        // index. The two units need separate type entries, or the attacker's class written next
        // would replace this one.
        gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].unit_class = c.defender_class;
        gUnitTypeTable[static_cast<std::size_t>(unit(attacker_).unittype_addr)].unit_class = c.attacker_class;
        unit(attacker_).men = c.attacker_men;
        EXPECT_EQ(VOK_combat_result_check(defender_, attacker_), c.expected) << c.what;
    }
}

TEST_F(AttackTests, ResultBeforeContactCountsTheCharge)
{
    // Morale 62 (1.192) retreats and 64 (1.224) holds, which brackets the ordinary limit. The
    // higher limit of 1.25 applies only when the argument and g_unit_charging are both set; the
    // last two rows show that either one alone changes nothing.
    const struct {
        int morale, charge_flag, charging, expected;
    } cases[] = {
        {50, 0, 0, RESULT_RETREAT}, {62, 0, 0, RESULT_RETREAT},
        {64, 0, 0, RESULT_HOLD},    {64, 1, 1, RESULT_RETREAT},  // 1.224 against 1.25
        {64, 1, 0, RESULT_HOLD},    {64, 0, 1, RESULT_HOLD},
    };
    for (const auto& c : cases) {
        unit(defender_).morale = c.morale;
        g_unit_charging = c.charging;
        EXPECT_EQ(VOK_pre_combat_result_check(defender_, attacker_, c.charge_flag), c.expected)
            << c.morale << " " << c.charge_flag << " " << c.charging;
    }
}

TEST_F(AttackTests, AttackersResultAfterMelee)
{
    // The unit being judged comes first, so the attacker takes the place the defender has in the
    // fire test.
    EXPECT_EQ(VOK_melee_result_check(attacker_, defender_), RESULT_RETREAT);  // 1.0, the defenders' fire as great
    unit(attacker_).supply = 0;                                               // no fire power of its own to divide by
    EXPECT_EQ(VOK_melee_result_check(attacker_, defender_), RESULT_RETREAT);
    unit(attacker_).supply = 40;
    // Morale 20 lowers the attack number to 0.52, yet the unit holds against 100 men and routs
    // only when the defenders are back at 500: low morale alone does not decide it.
    unit(attacker_).morale = 20;
    unit(defender_).men = 100;
    EXPECT_EQ(VOK_melee_result_check(attacker_, defender_), RESULT_HOLD);  // the defenders are few
    unit(defender_).men = 500;
    EXPECT_EQ(VOK_melee_result_check(attacker_, defender_), RESULT_ROUT);
    gUnitTypeTable[static_cast<std::size_t>(unit(defender_).unittype_addr)].unit_class = 3;
    EXPECT_EQ(VOK_melee_result_check(attacker_, defender_), RESULT_HOLD);  // lone sharpshooters: 0.1 and 0.2
    // Class 3 defenders have just let this unit hold at morale 20; organization 1 still makes it
    // rout, so their mild fire does not protect a unit that has lost its order.
    unit(attacker_).organization = 1;
    EXPECT_EQ(VOK_melee_result_check(attacker_, defender_), RESULT_ROUT);
}

TEST_F(AttackTests, BreakTest)
{
    // Rows four to seven each change one value of the first row: organization, loyalty, morale,
    // then men. Rows two and three share 100 attackers and differ only in the defender's class, so
    // class 11 breaks where class 1 holds.
    const struct {
        int org, health, morale, loyalty, cls, attacker_men, men, expected;
    } cases[] = {
        {10, 10, 10, 50, 1, 500, 500, RESULT_ROUT},  // break point 20; 500 against 53 men
        {10, 10, 10, 50, 1, 100, 500, RESULT_HOLD}, {10, 10, 10, 50, 11, 100, 500, RESULT_ROUT},
        {30, 10, 10, 50, 1, 500, 500, RESULT_HOLD}, {10, 10, 10, 99, 1, 500, 500, RESULT_HOLD},  // break point 10
        {10, 10, 90, 50, 1, 500, 500, RESULT_HOLD},                                              // 50 + 90 - 20
        {10, 10, 10, 50, 1, 500, 0, RESULT_ROUT},                                                // no men left
    };
    for (const auto& c : cases) {
        UnitData& u = unit(defender_);
        u.organization = c.org;
        u.health = c.health;
        u.morale = c.morale;
        u.men = c.men;
        leader(defender_).loyalty = c.loyalty;
        gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].unit_class = c.cls;
        unit(attacker_).men = c.attacker_men;
        EXPECT_EQ(VOK_break_point_check(defender_, attacker_), c.expected)
            << c.org << " " << c.morale << " " << c.loyalty << " class " << c.cls;
    }
}

TEST_F(AttackTests, MayMoveByLevel)
{
    leader(defender_).organization = 60;
    unit(defender_).quality = 50;
    unit(defender_).experience = 40;  // Advanced: all three above 29
    // Level 0 passes at 25 and fails at 24. Level 1 passes at 50 and fails at 30. Level 2 lets
    // high loyalty make up for a value of 30, but not for 29.
    const struct {
        int level, value, loyalty, expected;
    } cases[] = {
        {0, 25, 50, 1}, {0, 24, 50, 0}, {1, 50, 50, 1}, {1, 30, 50, 0}, {2, 30, 50, 0}, {2, 30, 90, 1}, {2, 29, 90, 0},
    };
    for (const auto& c : cases) {
        play_level = c.level;
        UnitData& u = unit(defender_);
        // One number goes into all three fields, so the table finds the limit for them together
        // and does not show which of them failed.
        u.organization = u.health = u.morale = c.value;
        leader(defender_).loyalty = c.loyalty;
        EXPECT_EQ(VOK_f_ok_to_move_morale(defender_), c.expected) << c.level << " " << c.value << " " << c.loyalty;
    }
}

TEST_F(AttackTests, MayAttackByMoraleOrNumbers)
{
    // Morale 60 gives 1.16, enough with range 3 but not with range 1. At morale 50 the unit may
    // still attack when it outnumbers the target 500 to 100, but an empty hex is refused and not
    // taken as an endless advantage.
    const struct {
        int morale, range, attacker_men, expected;
    } cases[] = {
        {75, 1, 500, 1}, {50, 1, 500, 0}, {60, 3, 500, 1}, {60, 1, 500, 0}, {50, 1, 100, 1},  // five to one
        {50, 1, 0, 0},                                                                        // an empty hex
    };
    for (const auto& c : cases) {
        unit(defender_).morale = c.morale;
        weapon(defender_).range = c.range;
        unit(attacker_).men = c.attacker_men;
        EXPECT_EQ(VOK_f_ok_to_attack_morale(defender_, 506, 505), c.expected) << c.morale << " " << c.attacker_men;
    }
    unit(defender_).morale = 50;
    weapon(defender_).range = 1;
    // Morale 50 gives 1.0, which falls short with no adjustment; an adjustment of -0.3 is enough
    // to let it pass.
    EXPECT_EQ(VOK_morale_ok_to_attack(defender_, -0.3), 1);
    EXPECT_EQ(VOK_morale_ok_to_attack(defender_, 0.0), 0);
}

TEST_F(AttackTests, MayChargeNeedsMoraleAndOrder)
{
    const int cavalry = add({.unit_class = 5, .range = 1, .x = 8, .y = 8});
    unit(cavalry).formation = 0;
    // Both units get the same morale, so the different answers come from their class: 1.384 clears
    // the cavalry's 1.2 but not the 1.4 asked of the infantry.
    unit(cavalry).morale = unit(defender_).morale = 74;
    EXPECT_EQ(VOK_morale_ok_to_charge(cavalry), 1);  // 1.384 above 1.2
    EXPECT_EQ(VOK_morale_ok_to_charge(defender_), 0);
    unit(defender_).morale = 85;
    EXPECT_EQ(VOK_morale_ok_to_charge(defender_), 1);
    // Morale 85 has just been enough to charge, so this refusal comes from the poor order alone.
    unit(defender_).organization = 20;
    EXPECT_EQ(VOK_morale_ok_to_charge(defender_), 0);
}

TEST_F(AttackTests, ChargeWithAMoraleBoost)
{
    // At loyalty 50, morale 74 plus one step would give exactly 1.0 + 25 * 0.016 = 1.4, and
    // floating-point rounding could then settle the "bought" row.
    leader(defender_).loyalty = 51;  // keeps the attack numbers off the 1.4 line
    CurrentScenario.morale[0] = 200;
    // REFUSED covers cases with no purchase on offer: disorder, a price of zero or more than five
    // steps needed. DECLINED means that a price existed but was not paid, either by the player's
    // answer or for lack of points.
    const struct {
        const char* what;
        int org, morale, men, target_men, offer, army_points, answer, expected, steps;
        bool asked;
    } cases[] = {
        {"disordered", 20, 85, 500, 500, 1, 200, BOX_YES, CHARGE_REFUSED, 0, false},
        {"eager", 100, 85, 500, 500, 1, 200, BOX_YES, CHARGE_OK, 0, false},
        {"no offer", 100, 74, 500, 500, 0, 200, BOX_YES, CHARGE_REFUSED, 0, false},
        {"bought", 100, 74, 500, 500, 1, 200, BOX_YES, CHARGE_OK, 1, true},
        {"not bought", 100, 74, 500, 500, 1, 200, BOX_NO, CHARGE_DECLINED, 0, true},
        {"too few points", 100, 74, 500, 500, 1, 50, BOX_YES, CHARGE_DECLINED, 0, false},
        {"costs nothing", 100, 74, 4, 500, 1, 200, BOX_YES, CHARGE_REFUSED, 0, false},
        {"beyond five steps", 100, 40, 500, 500, 1, 200, BOX_YES, CHARGE_REFUSED, 0, false},
        {"outnumbered ten to one", 100, 74, 500, 50, 1, 200, BOX_YES, CHARGE_OK, 0, false},
    };
    for (const auto& c : cases) {
        UnitData& u = unit(defender_);
        u.organization = c.org;
        u.morale = c.morale;
        u.men = c.men;
        unit(attacker_).men = c.target_men;
        CurrentScenario.morale[0] = c.army_points;
        g_answer = c.answer;
        g_question.clear();
        // Starting from -1 proves that the call writes the step count on refusals too, where 0 is
        // expected.
        int steps = -1;
        EXPECT_EQ(VOK_ok_to_charge_with_morale_boost(defender_, 506, 505, c.offer, &steps), c.expected) << c.what;
        EXPECT_EQ(steps, c.steps) << c.what;
        // Only id 112 counts as the offer. Too few points brings up box 102 instead, so that row
        // has asked set to false although a box is shown.
        EXPECT_EQ(g_question_id == 112 && !g_question.empty(), c.asked) << c.what;
        g_question_id = 0;
    }
    // Morale 74, organization 100 and the yes answer are still those of the last table row; only
    // the men and the army points are set again. A new last row could change the price checked
    // below.
    CurrentScenario.morale[0] = 200;
    unit(defender_).men = unit(attacker_).men = 500;
    int steps = 0;
    // The cost asked about is the one the computer's answer weighs, not a
    // cost left over from an earlier question.
    pending_global_cost = 7;
    VOK_ok_to_charge_with_morale_boost(defender_, 506, 505, 1, &steps);
    EXPECT_EQ(g_question, "They will do it for you, Sir,\nbut you need to put your silver tongue to work.\n(100 Army "
                          "morale points needed to charge).");
    EXPECT_EQ(pending_global_cost, 100);
    // 50 points cannot cover the price of 100, so the player gets the refusal text in box 102
    // instead of an offer.
    CurrentScenario.morale[0] = 50;
    VOK_ok_to_charge_with_morale_boost(defender_, 506, 505, 1, &steps);
    EXPECT_EQ(g_question_id, 102);
    EXPECT_EQ(g_question, "You can not talk those boys into chargin' now.\nGive 'em some time to recover,\nor win some "
                          "real victories and raise the Army's morale.");
}

TEST_F(AttackTests, RallyCostAndOrders)
{
    EXPECT_DOUBLE_EQ(VOK_rally_class_factor(defender_), 1.05);
    // Three steps reach only 1.048, short of the 1.05 needed, so a fourth is charged. At 50 points
    // a step for 500 men, that makes 200.
    EXPECT_EQ(VOK_get_rally_pts(defender_), 200);  // four steps lift 1.0 to 1.064
    unit(defender_).morale = 20;
    // Morale 20 gives 0.52, and even five steps reach only 0.6. The price therefore stops at 5 *
    // 50 = 250 and buys morale without a reform.
    EXPECT_EQ(VOK_get_rally_pts(defender_), 250);  // five steps at most

    unit(defender_).morale = 50;
    // With 1 as the second argument the unit rallies only if it needs no steps; at morale 50 it
    // needs four, so nothing is sent.
    EXPECT_EQ(VOK_rally_unit_with_morale_points(defender_, 1), 0);
    EXPECT_EQ(sent_order().first, 0);
    unit(defender_).morale = 60;  // 1.16 without steps
    EXPECT_NE(VOK_rally_unit_with_morale_points(defender_, 1), 0);
    EXPECT_EQ(sent_order(), std::make_pair('Y', 0));

    unit(defender_).morale = 50;
    EXPECT_NE(VOK_rally_unit_with_morale_points(defender_, 0), 0);
    EXPECT_EQ(pending_global_cost, 200);
    EXPECT_EQ(g_question,
              "You might talk them into reforming, General, but\n it will take 200 Army morale points to do "
              "it.\nDo you wish to try?");
    // Four steps are enough to reform, so the order is 'Y' and carries the steps bought. When five
    // steps still fall short, the order is 'B', as checked below.
    EXPECT_EQ(sent_order(), std::make_pair('Y', 4));

    unit(defender_).morale = 20;
    (void)std::snprintf(unit(defender_).name, sizeof unit(defender_).name, "%s", "1st Maine");
    EXPECT_NE(VOK_rally_unit_with_morale_points(defender_, 0), 0);
    EXPECT_EQ(g_question, "1st Maine still doesn't want to fight.\nYour glib tongue may impress them, however.\nSpend "
                          "250 Army Morale Points to gain 5 morale points?");
    EXPECT_EQ(sent_order(), std::make_pair('B', 5));
    g_answer = BOX_NO;
    EXPECT_EQ(VOK_rally_unit_with_morale_points(defender_, 0), 0);
    EXPECT_EQ(sent_order().first, 0);
}

TEST_F(AttackTests, RearMarksAndOutOfFormation)
{
    const int hex = unit(defender_).hex;
    // Directions 0 and 3 are opposite sides of a hex, so an attack from one has the other at its
    // back.
    const int north = get_neighbour_hex(hex, 0);
    const int south = get_neighbour_hex(hex, 3);
    const int rifles = add({.unit_class = 1, .range = 3, .x = 9, .y = 9});
    // The mark flag is set here, but a range-3 weapon must leave no mark; the next call, from the
    // opposite side, would otherwise report a rear attack.
    EXPECT_EQ(VOK_are_we_attacking_from_the_rear(defender_, north, hex, 1, rifles), 0);
    EXPECT_EQ(VOK_are_we_attacking_from_the_rear(defender_, south, hex, 0, attacker_), 0);  // fire leaves no mark
    weapon(attacker_).range = 0;
    EXPECT_EQ(VOK_are_we_attacking_from_the_rear(defender_, north, hex, 1, attacker_), 0);
    EXPECT_EQ(unit(defender_).attacked_from[0], 1);
    // The rear is relative to an earlier attack: the mark on side 0 makes the south the rear,
    // while a second attack from the north, checked next, is still frontal.
    EXPECT_EQ(VOK_are_we_attacking_from_the_rear(defender_, south, hex, 0, attacker_), ATTACK_FROM_REAR);
    EXPECT_EQ(VOK_are_we_attacking_from_the_rear(defender_, north, hex, 0, attacker_), 0);

    // The mark is cleared first so that the result can come only from the formation.
    unit(defender_).attacked_from[0] = 0;
    unit(defender_).formation = 0;
    EXPECT_EQ(VOK_are_we_attacking_from_the_rear(defender_, north, hex, 0, attacker_), ATTACK_OUT_OF_FORMATION);
    // A routed unit gets no out-of-formation result, although its formation is still 0.
    unit(defender_).state = UNIT_ROUTED;
    EXPECT_EQ(VOK_are_we_attacking_from_the_rear(defender_, north, hex, 0, attacker_), 0);
}

TEST_F(AttackTests, Skirmish)
{
    // Size matters for class 1, where 1500 defenders are too many, but class 4 still skirmishes at
    // 1500. An attacker without men gives 0, and the class 7 defender skirmishes with class 1 but
    // not with class 3.
    const struct {
        int defender_class, defender_range, defender_men, attacker_class, attacker_men, expected;
    } cases[] = {
        {1, 1, 500, 1, 500, 1}, {1, 1, 1500, 1, 500, 0}, {1, 1, 500, 1, 0, 0},    {7, 3, 500, 3, 500, 0},
        {7, 3, 500, 1, 500, 1}, {4, 1, 1500, 1, 500, 1}, {5, 1, 1000, 5, 500, 1},
    };
    for (const auto& c : cases) {
        UnitData& d = unit(defender_);
        gUnitTypeTable[static_cast<std::size_t>(d.unittype_addr)].unit_class = c.defender_class;
        weapon(defender_).range = c.defender_range;
        d.men = c.defender_men;
        gUnitTypeTable[static_cast<std::size_t>(unit(attacker_).unittype_addr)].unit_class = c.attacker_class;
        unit(attacker_).men = c.attacker_men;
        EXPECT_EQ(VOK_is_skirmish(defender_, attacker_), c.expected)
            << c.defender_class << "/" << c.defender_men << " against " << c.attacker_class << "/" << c.attacker_men;
    }
    // The units still hold the last row's values, which gave 1, so this 0 comes from the unit
    // number gNumUnits alone.
    EXPECT_EQ(VOK_is_skirmish(defender_, gNumUnits), 0);
}

TEST_F(AttackTests, LightExtraByNightFlag)
{
    // The first element names std::pair so that the list's type can be deduced; the others are
    // converted to it. Flags 2 and 7 give the same extra, while 1 gives twice as much.
    for (const auto& [night, extra] : {std::pair{0, 0}, {1, 4}, {2, 2}, {7, 2}}) {
        set_night(night);
        EXPECT_EQ(VOK_light_level_extra(), extra) << night;
    }
    // Flag 7 has just given 2, so the 0 shows that a time beyond the table yields no extra.
    currenttime = 3;  // past the table
    EXPECT_EQ(VOK_light_level_extra(), 0);
}

}  // namespace
