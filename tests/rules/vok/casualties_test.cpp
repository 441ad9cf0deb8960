// Casualty fractions, casualties and leader hits of a volley, the fate of a
// hit leader, and the scoring of a combat.
#include "rules/vok/casualties.h"

#include <gtest/gtest.h>

#include "data/question_box.h"
#include "platform/machine_state.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/vok/combat_record.h"
#include "tests/rules/question_recorder.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

// Sets up a duel of two regiments in neighbouring places and tests a volley step by step: the
// fraction lost, the men taken, the leader hit and its outcome, then the score. Results go to
// global reports and questions to a recorder that answers with g_answer and lists them in g_asked.
// The random steps are steered by seeds chosen for the draw they give. Table-driven tests call
// SetUp() again for each case, so it has to rebuild everything.
class Casualties : public VokFormulaTest {
protected:
    // A regiment of each side, 500 men each, side 0 moving.
    void SetUp() override
    {
        // Cases of a table start afresh too.
        restore_initial_machine_state();
        reset_rule_tables();
        VokFormulaTest::SetUp();
        install_question_recorder();
        shooter_ = add({.unit_class = 1, .range = 1, .x = 5, .y = 5});
        target_ = add({.unit_class = 1, .range = 1, .x = 5, .y = 6, .side = 1});
        // The report is ordered by side to move and other side, so this makes side 0 the attacker
        // in it.
        CurrentPlayer = 0;
    }

    // Gives the unit an organisation of its own with one staff leader.
    int give_staff(int u)
    {
        OrgData& o = gOrgTable[gNumOrgs];
        o.id = 700 + gNumOrgs;
        o.side = unit(u).side;
        o.org_level = BRIGADE;
        o.unittype_id = unit(u).unittype_id;
        o.leader_id = o.perm_leader_id = unit(u).leader_id;
        o.corps_id = o.division_id = o.brigade_id = NO_NOTHING;
        // The counter rises here, before the id is formed, so the id uses the new count; the
        // organisation's id above uses the old one.
        LeaderData& staff = gLeaderTable[gNumLeaders++];
        staff.id = 800 + gNumLeaders;
        staff.side = o.side;
        staff.curr_health = staff.health = 99;
        o.pool_ids[0] = staff.id;
        for (int p = 1; p < MAX_LEADERS_IN_POOL; ++p) {
            o.pool_ids[p] = NO_NOTHING;
        }
        unit(u).org_id = o.id;
        // The row must be counted before linking for the unit's org_id to find it.
        ++gNumOrgs;
        link_table_ids();
        return staff.id;
    }

    // Seeds the rules generator so that its first draw gives the roll (mod 100).
    static void seed_for_roll(int roll)
    {
        // Has no upper limit: it ends once a seed gives the roll, so the roll has to lie in 0 to
        // 99.
        for (std::uint32_t s = 1;; ++s) {
            seed_rules_random(s);
            if (rules_random() % 100 == roll) {
                // Testing the seed used up its first draw; seeding again gives it back.
                seed_rules_random(s);
                return;
            }
        }
    }
    // ... so that its second draw takes that much health (mod 130).
    static void seed_for_health_loss(int loss)
    {
        for (std::uint32_t s = 1;; ++s) {
            seed_rules_random(s);
            // The first draw is the hit roll and is thrown away here, because the code under test
            // makes it before the health loss. The loss has to lie in 0 to 129.
            rules_random();
            if (rules_random() % 130 == loss) {
                seed_rules_random(s);
                return;
            }
        }
    }

    int shooter_ = 0, target_ = 0;
};

TEST_F(Casualties, FractionWorkedValues)
{
    // The fire power 1000 is spread over 4 - (10000 - 1000) x 0.0003 = 1.3; a
    // target of 500 at regiment scale gives g = 3000 / 2000 = 1.5, and two
    // units of equal strength q = (1 + 2) / 4 = 0.75.
    constexpr double open = 1000 / 1.3 * 0.0001;
    // The plain case gives 1.5 x 0.75 x 0.0769 = 0.0865, and the others change one or two factors.
    // A point of cover takes 8 percent of the fire power, so 5 points leave 600 and 10 leave 200,
    // while the divisor 1.3 still comes from the full 1000. In the last case the factors would
    // multiply to about 1.68, which is cut to 0.5.
    const struct {
        const char* what;
        int shooter_class, shooter_range, target_class, target_range, shooter_men;
        int natural, prepared, dug_in, melee, indirect, result, level, fire_power;
        double expected;
    } cases[] = {
        {"line against line", 1, 1, 1, 1, 500, 0, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 0.75 * open},
        {"750 against 500: (1.5 + 2) / 4", 1, 1, 1, 1, 750, 0, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 0.875 * open},
        {"retreating target", 1, 1, 1, 1, 500, 0, 0, 0, 0, 0, 1, 3, 1000, 1.5 * 0.75 * open * 1.25},
        {"routing target", 1, 1, 1, 1, 500, 0, 0, 0, 0, 0, 2, 3, 1000, 1.5 * 0.75 * open * 1.5},
        {"natural cover 5", 1, 1, 1, 1, 500, 5, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 0.75 * 600 / 1.3 * 0.0001},
        {"dug in: prepared cover", 1, 1, 1, 1, 500, 5, 10, 1, 0, 0, 0, 3, 1000, 1.5 * 0.75 * 200 / 1.3 * 0.0001},
        {"melee ignores digging in", 1, 1, 1, 1, 500, 5, 10, 1, 1, 0, 0, 3, 1000, 1.5 * 0.75 * 600 / 1.3 * 0.0001},
        {"cover at most 10", 1, 1, 1, 1, 500, 15, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 0.75 * 200 / 1.3 * 0.0001},
        {"indirect fire ignores cover", 7, 3, 1, 1, 500, 5, 0, 0, 0, 1, 0, 3, 1000, 1.5 * 1.0 * open},
        {"sharpshooters", 3, 1, 1, 1, 500, 0, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 1.0 * open * 1.25},
        {"two fire weapons", 7, 3, 7, 3, 500, 0, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 0.75 * open * 1.5},
        // 2000 against 500: (4 + 2) / 4 = 1.5, cut by a quarter for unlike units.
        {"cavalry against line", 5, 1, 1, 1, 2000, 0, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 1.125 * open},
        {"line against a battery", 1, 1, 7, 3, 500, 0, 0, 0, 0, 0, 0, 3, 1000, 1.5 * 0.75 * open * 1.1},
        {"brigade scale", 1, 1, 1, 1, 500, 0, 0, 0, 0, 0, 0, 2, 1000, 0.75 * open},
        {"never above a half", 1, 1, 1, 1, 5000, 0, 0, 0, 0, 0, 2, 3, 9900, 0.5},
    };
    for (const auto& c : cases) {
        SetUp();
        // A fresh pair is placed away from the fixture's two units, with the class, range and
        // strength of the case.
        const int s =
            add({.unit_class = c.shooter_class, .range = c.shooter_range, .x = 8, .y = 8, .men = c.shooter_men});
        const int t = add({.unit_class = c.target_class, .range = c.target_range, .x = 8, .y = 9, .side = 1});
        terrain(TFX_NATURAL_COVER, c.natural);
        terrain(TFX_PREPARED_COVER, c.prepared);
        unit(t).dug_in = c.dug_in;
        weapon(s).indirect_fire = c.indirect;
        CurrentScenario.level = c.level;
        // The target comes first and the shooter second. The expected values repeat the formula in
        // doubles, so only rounding noise is allowed.
        EXPECT_NEAR(VOK_casualty_fraction(t, s, c.fire_power, c.result, c.melee, 0), c.expected, 1e-12) << c.what;
    }
}

// A third of the lost are killed and two thirds wounded, each rounded by itself. The sum still
// fits: of 50 lost, 16.67 and 33.33 become 17 and 33.
TEST_F(Casualties, VolleyTakesMenAndBooksThem)
{
    weapon(target_).value = 2;
    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order
    const struct {
        int men;
        double fraction;
        int lost, killed, wounded;
    } cases[] = {
        {500, 0.1, 50, 17, 33}, {500, 0.01, 5, 2, 3},  // 1.67 and 3.33, each rounded
        {500, 0.005, 3, 1, 2},                         // 2.5 rounds up
        {500, 0.0001, 1, 0, 1},                        // a volley always costs a man
        {1, 0.1, 0, 0, 0},                             // ... unless the strength is 1
    };
    for (const auto& c : cases) {
        SetUp();
        // SetUp() has rebuilt the weapon, so its value is set again for each case.
        weapon(target_).value = 2;
        unit(target_).men = c.men;
        // Starting from 7 shows that the losses are added to the caller's total and do not replace
        // it.
        int losses = 7;
        VOK_apply_casualties(target_, c.fraction, 0, 1, 0, losses);
        EXPECT_EQ(losses, 7 + c.lost) << c.men << " x " << c.fraction;
        EXPECT_EQ(unit(target_).men, c.men - c.lost);
        EXPECT_EQ(gCombatReport.casualties[1], c.lost);  // the target defends
        EXPECT_EQ(gCombatReport.casualties[0], 0);
        EXPECT_EQ(gBattleStats.men_killed[1], c.killed);
        EXPECT_EQ(gBattleStats.men_wounded[1], c.wounded);
        // Each lost man yields the value of his weapon, so 50 lost at value 2 give 100.
        EXPECT_EQ(gBattleStats.weapons_captured[0], 2 * c.lost);  // side 0 takes the equipment
    }
    int losses = 0;
    VOK_apply_casualties(shooter_, 0.1, 1, 1, 0, losses);
    EXPECT_EQ(gCombatReport.casualties[0], 50);  // an attacker's men go to the attacking side
}

// With the gate argument at 1 a leader cannot be hit, even when hits are forced. The unchanged
// seed proves that no draw was made, which keeps later draws in step.
TEST_F(Casualties, LeaderGateClosedRollsNothing)
{
    seed_rules_random(77);
    gForceLeaderHits = 1;
    int losses = 0;
    EXPECT_EQ(VOK_apply_casualties(target_, 0.1, 0, 1, 0, losses), NO_NOTHING);
    EXPECT_EQ(get_rules_random_seed(), 77u);
    EXPECT_EQ(leader(target_).curr_health, 99);
    // Both 0 and NO_NOTHING open the gate, and the index of the hit leader is returned.
    for (const int gate : {0, NO_NOTHING}) {
        SetUp();
        gForceLeaderHits = 1;
        EXPECT_EQ(VOK_apply_casualties(target_, 0.1, 0, gate, 0, losses), unit(target_).leader_addr) << gate;
    }
}

TEST_F(Casualties, LeaderHitChance)
{
    // Chance = (3 x strength + 1500) / 6000 x fraction, + 5 percent with the
    // extra chance, halved for class 4; the roll must fall below it.
    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order
    const struct {
        // For 500 men the first factor is 3000 / 6000 = 0.5, so a fraction of 0.1 gives 5 percent.
        // The extra chance makes it 10, and class 4 halves that sum back to 5. For 1000 men it is
        // 0.75 x 0.2, or 15.
        int men, unit_class, extra;
        double fraction;
        int percent;
    } cases[] = {
        {500, 1, 0, 0.1, 5}, {500, 1, 1, 0.1, 10}, {500, 4, 1, 0.1, 5}, {1000, 1, 0, 0.2, 15}, {500, 1, 0, 0.0, 0},
    };
    for (const auto& c : cases) {
        // The rolls just below and exactly at the chance pin down the strict comparison; a chance
        // of 0 has no roll below it and is tested once.
        for (const int roll : {c.percent - 1, c.percent}) {
            if (roll < 0) {
                continue;
            }
            SetUp();
            g_answer = BOX_NO;
            const int u = add({.unit_class = c.unit_class, .x = 9, .y = 9, .men = c.men, .side = 1});
            seed_for_roll(roll);
            const int hit = VOK_leader_hit_check(u, c.fraction, c.extra);
            EXPECT_EQ(hit != NO_NOTHING, roll < c.percent)
                << c.men << " men, class " << c.unit_class << ", roll " << roll;
        }
    }
}

// The first part shows a roll of 99 missing a chance of 30 percent; the second hits although a
// fraction of 0 gives no chance at all.
TEST_F(Casualties, ForcedLeaderHitsHitEveryRollAndKeepTheDraws)
{
    seed_for_roll(99);
    EXPECT_EQ(VOK_leader_hit_check(target_, 0.5, 1), NO_NOTHING);
    EXPECT_EQ(leader(target_).curr_health, 99);

    SetUp();
    g_answer = BOX_NO;
    gForceLeaderHits = 1;
    seed_for_health_loss(17);  // the roll is still drawn before the health loss
    int losses = 0;
    EXPECT_EQ(VOK_apply_casualties(target_, 0.0, 0, NO_NOTHING, 0, losses), unit(target_).leader_addr);
    EXPECT_EQ(leader(target_).curr_health, 82);

    // The switch is part of a machine's state, which both machines must share.
    const MachineStateImage image = capture_machine_state();
    // Changed after the capture, so the 1 seen below can come only from the image.
    gForceLeaderHits = 0;
    restore_machine_state(image);
    EXPECT_EQ(gForceLeaderHits, 1);
}

// The health left decides the outcome: 0 is death, 1 and 40 mean he is carried off, 41 and 60
// raise the question, and 61 leaves him in command unasked. The cases sit on both sides of these
// limits.
TEST_F(Casualties, FateOfAHitLeader)
{
    const char* kAttackerFell = "The attacking general fell to a lucky shot,\nand was replaced by his aide.";
    const char* kDefenderFell = "The defending general received mortal wound,\nand has been replaced by his "
                                "second-in-command.";
    const char* kAttackerCarried = "The attacking general was carried back to the field hospital.\nHis replacement "
                                   "was sent up, double quick.";
    const char* kDefenderCarried = "The defending general was gravely wounded.\nHis second-in-command has taken over.";
    const char* kAttackerAsked = "Sir, your wounds are too severe to move you or the unit.\nShould I send for your "
                                 "replacement?";
    const char* kDefenderAsked = "Sir, our leader is badly wounded,\nand is unfit to command his men.\nShould we send "
                                 "him to the hospital and replace him?";
    const struct {
        const char* what;
        int defender, health, loss, answer;
        int left, killed, out_of_action, hit, replaced;
        int message_id;
        const char* caption;
        const char* text;
    } cases[] = {
        {"attacker falls", 0, 99, 99, BOX_YES, 0, 1, 0, 1, 1, 120, "NOTICE", kAttackerFell},
        {"defender falls, never below 0", 1, 20, 129, BOX_YES, 0, 1, 0, 1, 1, 120, "NOTICE", kDefenderFell},
        {"attacker carried off", 0, 99, 59, BOX_YES, 40, 0, 1, 1, 1, 120, "NOTICE", kAttackerCarried},
        {"defender carried off", 1, 50, 49, BOX_YES, 1, 0, 1, 1, 1, 120, "NOTICE", kDefenderCarried},
        {"attacker asked, yes", 0, 99, 39, BOX_YES, 60, 0, 1, 1, 1, 103, "Leader Replacement Question", kAttackerAsked},
        {"defender asked, no", 1, 99, 58, BOX_NO, 41, 0, 0, 1, 0, 103, "Leader Replacement Question", kDefenderAsked},
        {"lightly wounded", 0, 99, 38, BOX_YES, 61, 0, 0, 0, 0, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        g_answer = c.answer;
        const int u = c.defender ? target_ : shooter_;
        // A staff leader is needed for a replacement to have someone to name.
        const int staff = give_staff(u);
        // Saved before the hit, because the unit may have a new commander afterwards and the old
        // one's row could not be reached through it.
        const int hit_leader = unit(u).leader_addr;
        leader(u).curr_health = c.health;
        gForceLeaderHits = 1;
        seed_for_health_loss(c.loss);
        EXPECT_EQ(VOK_leader_hit_check(u, 0.1, 0), hit_leader) << c.what;

        const LeaderData& l = gLeaderTable[hit_leader];
        EXPECT_EQ(l.curr_health, c.left) << c.what;
        EXPECT_EQ(l.out_of_action, c.out_of_action) << c.what;
        EXPECT_EQ(l.hit, c.hit) << c.what;
        // Killed and wounded: the report by (side to move, other side), the statistics by side.
        EXPECT_EQ(gCombatReport.leaders_killed[c.defender], c.killed) << c.what;
        // A hit that does not kill counts as a wound, even a light one that leaves the leader's
        // hit mark at 0.
        EXPECT_EQ(gCombatReport.leaders_wounded[c.defender], 1 - c.killed) << c.what;
        EXPECT_EQ(gBattleStats.ldrs_killed[unit(u).side], c.killed) << c.what;
        EXPECT_EQ(gBattleStats.ldrs_wounded[unit(u).side], 1 - c.killed) << c.what;
        EXPECT_EQ(unit(u).leader_id, c.replaced ? staff : l.id) << c.what;
        if (c.text == nullptr) {
            EXPECT_TRUE(g_asked.empty()) << c.what;
            continue;
        }
        // Exactly one box may appear for a case; the assertion also protects the access to the
        // first entry.
        ASSERT_EQ(g_asked.size(), 1u) << c.what;
        EXPECT_EQ(g_asked[0].message_id, c.message_id) << c.what;
        EXPECT_EQ(g_asked[0].caption, c.caption) << c.what;
        EXPECT_EQ(g_asked[0].text, c.text) << c.what;
    }
}

// Extends the duel by a second defender and fills the attack record by hand, as if the fighting
// were over. The scoring reads losses and results from the record and strengths from the units, so
// the two must tell the same story.
class Scoring : public Casualties {
protected:
    // An attacker of side 0 (600 men at the start, 550 now, 50 lost, holds)
    // against two defenders of side 1: one retreats (500, 400, 100 lost), one
    // routs (300, 200, 100 lost).
    void SetUp() override
    {
        Casualties::SetUp();
        d2_ = add({.x = 5, .y = 6, .side = 1});
        set(shooter_, 600, 550);
        set(target_, 500, 400);
        set(d2_, 300, 200);
        // Clears what an earlier combat left, so that only the fields set here count.
        gAttack = AttackRecord{};
        gAttack.num_attackers = 1;
        gAttack.attacker_num[0] = shooter_;
        gAttack.attacker_num[1] = -1;
        gAttack.attacker_losses[0] = 50;
        gAttack.num_defenders = 2;
        gAttack.defender_num[0] = target_;
        gAttack.defender_num[1] = d2_;
        gAttack.defender_result[0] = COMBAT_RESULT_RETREAT;
        gAttack.defender_result[1] = COMBAT_RESULT_ROUT;
        gAttack.defender_losses[0] = gAttack.defender_losses[1] = 100;
    }
    // The share of men gone, such as (600 - 550) / 600, raises the weight of a unit's losses, so
    // both strengths matter.
    static void set(int u, int men_start, int men)
    {
        unit(u).men_start = men_start;
        unit(u).men = men;
    }
    int d2_ = 0;
};

TEST_F(Scoring, WorkedCombat)
{
    // Losses weights: attacker 50 + 50 x 50 / 600 = 54; defenders 100 + 20 =
    // 120 and 100 + 33 = 133. Results: retreat and rout of the opponent at
    // 0.2 x 400 and 0.3 x 200, of one's own at 0.1 x 400 and 0.15 x 200.
    // Attacking side: 253 + 140 - 0 - round(0.75 x 54) = 352.
    // Defending side: 54 + 0 - 70 - round(0.75 x 253) = -206.
    VOK_after_combat_scoring(0);
    EXPECT_EQ(CurrentScenario.morale[0], 352);
    EXPECT_EQ(CurrentScenario.VP[0], 35);
    EXPECT_EQ(gBattleStats.victory_pts[0], 35);
    EXPECT_EQ(gCombatReport.morale_change[0], 352);
    EXPECT_EQ(CurrentScenario.morale[1], -206);
    EXPECT_EQ(CurrentScenario.VP[1], -21);
    EXPECT_EQ(gBattleStats.victory_pts[1], -21);
    EXPECT_EQ(gCombatReport.morale_change[1], -206);
}

TEST_F(Scoring, FriendlyFireEarnsTheAttackerNothing)
{
    // The defenders now belong to the attacker's own side, so their -206 is charged to side 0 and
    // the attacker's gain of 352 is dropped to 0.
    unit(target_).side = unit(d2_).side = 0;
    VOK_after_combat_scoring(1);
    EXPECT_EQ(gCombatReport.morale_change[0], 0);
    EXPECT_EQ(gCombatReport.morale_change[1], -206);
    EXPECT_EQ(CurrentScenario.morale[0], -206);

    // A loss is still booked.
    SetUp();
    unit(target_).side = unit(d2_).side = 0;
    gAttack.num_defenders = 1;
    // Without enemy losses or a retreat there is nothing to gain, and the attacker's result turns
    // negative.
    gAttack.defender_losses[0] = 0;
    gAttack.defender_result[0] = COMBAT_RESULT_HOLD;
    gAttack.attacker_losses[0] = 400;
    VOK_after_combat_scoring(1);
    // The 33 is 400 x 50 / 600: the share comes from the unit's strengths, still 600 and 550, not
    // from the 400. The result is -round(324.75) = -325.
    EXPECT_EQ(gCombatReport.morale_change[0], -round_nearest(0.75 * (400 + 33)));
}

// The attacker's 50 lost men are still in the record, yet neither side's morale moves without an
// opponent.
TEST_F(Scoring, NothingWithoutADefender)
{
    gAttack.num_defenders = 0;
    VOK_after_combat_scoring(0);
    EXPECT_EQ(CurrentScenario.morale[0], 0);
    EXPECT_EQ(CurrentScenario.morale[1], 0);
    EXPECT_EQ(gCombatReport.morale_change[0], 0);
}

TEST_F(Scoring, ADefenderGoneFromTheTableStillCountsOnItsOwnSide)
{
    // The defender's flight ended off the map: only its losses remain, in full.
    gAttack.num_defenders = 1;
    // With -1 there is no unit to read a strength or side from, so the 100 lost get no addition
    // for men gone and are charged to the side not moving.
    gAttack.defender_num[0] = -1;
    gAttack.defender_result[0] = COMBAT_RESULT_LOST;
    VOK_after_combat_scoring(0);
    // The 41 is 0.75 x 54 rounded, and the 75 below is 0.75 x 100. The result LOST adds nothing to
    // either side.
    EXPECT_EQ(CurrentScenario.morale[0], 100 - 41);
    EXPECT_EQ(CurrentScenario.morale[1], 54 - 75);
}

}  // namespace
