// The vok morale and leader rules through the dispatcher: the morale check
// with its retreat or flight, the leader's wound and his command, and the
// battery's withdrawal.
#include "rules/vok/morale_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/map_tables.h"
#include "data/scenario_info.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/rule_routines.h"
#include "tests/rules/vok/combat_rule_fixture.h"

namespace {

// Puts the morale, leader and battery rules through whole attacks between the fixture's attacker,
// of side 0, and defenders of side 1 in the target hex. A test places its units first, calls
// set_up_combat(), then sets the morale, supply or health that decides the case, and last calls a
// rule, mostly by its number. The outcome comes back less through return values than through
// shared state: g_morale_result, g_short_circuit, the unit tables, the combat report, the battle
// counts and the texts of the boxes shown.
class MoraleRules : public LossRuleTest {
protected:
    // The attack is carried out as its message's handler does it.
    void SetUp() override
    {
        LossRuleTest::SetUp();
        // Set after the base SetUp so that the rules run as part of an attack being carried out;
        // the battery test relies on this when it expects no box to be shown.
        combat_in_progress = 1;
    }
    void TearDown() override
    {
        // The flag is a global, so it is cleared here to keep it from reaching tests outside this
        // fixture.
        combat_in_progress = 0;
        LossRuleTest::TearDown();
    }
    // Units of the side in every neighbour of the hex but those listed.
    int surround(int hex, std::vector<int> open, int side)
    {
        int n = 0;
        for (int d = 0; d < 6; ++d) {
            const int h = get_neighbour_hex(hex, d);
            // A hex number is x * 100 + y, so 507 is column 5, row 7. The number indexes gWorld
            // directly, so the hex passed in needs all its neighbours on the map. Hexes already
            // holding a unit are passed over: around the target this leaves the attacker's own hex
            // as it was.
            if (std::find(open.begin(), open.end(), h) == open.end() && gWorld[h / 100][h % 100].num_units == 0) {
                add({.x = h / 100, .y = h % 100, .men = 100, .side = side});
                ++n;
            }
        }
        return n;
    }
    // Gives the texts from index `from` onward. Callers note the size of the list just before the
    // rule runs, so boxes shown earlier, by set-up or by a previous case, do not count.
    static std::vector<std::string> box_texts(std::size_t from)
    {
        std::vector<std::string> out;
        for (std::size_t i = from; i < shown_system_boxes().size(); ++i) {
            out.push_back(shown_system_boxes()[i].text);
        }
        return out;
    }
};

// The check value is (loyalty + 3 x morale) / 200 at leaders of loyalty 50 on
// level ground: at or above the threshold the unit holds, above 1 retreats,
// else flees.
TEST_F(MoraleRules, EachCheckTakesItsUnitsValueAgainstItsThreshold)
{
    const int d = defender(500);
    // The verdicts are 0 holds, 1 retreats, 2 flees. Morale 80 gives (50 + 240) / 200 = 1.45 and
    // holds at 1.1; 55 gives 1.075, under 1.1 but above 1, so 1; 40 gives 0.85, so 2. For the
    // stand-fast check 57 gives 1.105, just under 1.15. For the attacker's check 60 gives 1.15,
    // under 1.2.
    const struct {
        const char* what;
        int check_defender, stand_fast, defender_morale, attacker_morale, expected;
    } cases[] = {
        {"the defender's level check holds at 1.1", 1, 0, 80, 10, 0},
        {"and gives way below it", 1, 0, 55, 90, 1},
        {"and runs at 1 or less", 1, 0, 40, 90, 2},
        {"the stand-fast check weighs the attacker at 1.15", 1, 1, 10, 70, 0},
        {"so a fresh attack shakes the defender", 1, 1, 90, 57, 1},
        {"and a strong one routs it", 1, 1, 90, 40, 2},
        {"the attacker's check holds at 1.2", 0, 0, 10, 70, 0},
        {"below it the attacker falls back", 0, 0, 90, 60, 1},
        {"or runs", 0, 0, 90, 40, 2},
    };
    for (const auto& c : cases) {
        // Both morales are set in each case, and the unit that should not be weighed gets one that
        // would change the verdict: in the first case the attacker's 10 would give 0.4, a flight,
        // instead of the defender's 1.45.
        unit(d).morale = c.defender_morale;
        unit(attacker_).morale = c.attacker_morale;
        EXPECT_EQ(VOK_morale_check_with_possible_retreat_or_flee(d, attacker_, c.stand_fast, c.check_defender),
                  c.expected)
            << c.what;
    }
}

TEST_F(MoraleRules, ADefenderThatGivesWayRetreatsWithItsLossesOrIsLost)
{
    enum Outcome { HOLDS, FALLS_BACK, LOST };
    // Morale alone picks the first verdict: 80 holds, 55 retreats, 40 flees. The hemmed-in case
    // also starts as a retreat at 55, but ends as a flight because no neighbouring hex is free,
    // which is why it shows two notices and the plain rout only one.
    const struct {
        const char* what;
        int rule, morale, supply, hemmed_in;
        Outcome outcome;
        int supply_after;
        std::vector<std::string> notices;
    } cases[] = {
        {"holds", CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE, 80, 40, 0, HOLDS, 40, {}},
        {"falls back and leaves two cartridges",
         CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE,
         55,
         5,
         0,
         FALLS_BACK,
         3,
         {"Sir, the defender's men have given up their ground."}},
        {"falls back and leaves its last two",
         CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE,
         55,
         2,
         0,
         FALLS_BACK,
         0,
         {"Sir, the defender's men have given up their ground."}},
        {"hemmed in, panics and cannot get away",
         CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE,
         55,
         40,
         1,
         LOST,
         0,
         {"Sir, the unit tried to retreat,\nbut had no place to go, and panicked.\n Now they are fleeing for their "
          "lives.",
          "Sir, the routing unit could not escape,\nand was destroyed."}},
        {"routs with nowhere to run",
         CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE,
         40,
         40,
         0,
         LOST,
         0,
         {"Sir, the routing unit could not escape,\nand was destroyed."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp once before the body, and calls TearDown once
        // more after it. Each case runs its own pair besides, so both must bear being repeated.
        SetUp();
        const int d = defender(500);
        if (c.hemmed_in) {
            // The ring is of the attacker's side, and is placed before set_up_combat() like the
            // other units.
            surround(target_, {}, 0);
        }
        set_up_combat();
        unit(d).morale = c.morale;
        unit(d).supply = c.supply;
        // Taken after morale and supply are set, so that an equal digest later shows that a check
        // which holds wrote nothing to the tables.
        const std::uint64_t tables = digest_vok_tables();
        const std::size_t boxes = shown_system_boxes().size();

        VOK_loop_through_defenders_with_rule(c.rule, -1, -1.0);

        EXPECT_EQ(box_texts(boxes), c.notices);
        EXPECT_EQ(unit(d).supply, c.supply_after);
        if (c.outcome == HOLDS) {
            EXPECT_EQ(g_morale_result, 0);
            EXPECT_EQ(g_short_circuit, 0);
            EXPECT_EQ(digest_vok_tables(), tables);
            // The continue skips the TearDown at the end of the loop, so this branch needs its
            // own.
            TearDown();
            continue;
        }
        // Retreat and loss both stop the remaining rules' work on this attack and take the unit
        // off the defenders' list; only g_morale_result tells them apart here.
        EXPECT_EQ(g_short_circuit, 1);
        EXPECT_EQ(g_retreating_unit, d);
        EXPECT_EQ(g_num_defenders, 0) << "out of the attack";
        if (c.outcome == FALLS_BACK) {
            EXPECT_EQ(g_morale_result, 1);
            // The attacker stands in (5,5) and the target is the next hex down the column, so one
            // step straight on ends in (5,7).
            EXPECT_EQ(unit(d).hex, make_hex_num(5, 7)) << "straight away from the attacker";
            EXPECT_EQ(unit(d).organization, 95);
            EXPECT_EQ(unit(d).health, 95);
            EXPECT_EQ(unit(d).morale_modifier, -1);
            EXPECT_EQ(unit(attacker_).morale_modifier, 1);
        } else {
            EXPECT_EQ(g_morale_result, 2);
            EXPECT_EQ(unit(d).state, UNIT_KILLED);
            // A destroyed unit is counted with all its 500 men, not just those hit, and the morale
            // change on each side is 3 instead of the 1 of a retreat.
            EXPECT_EQ(gCombatReport.casualties[1], 500);
            EXPECT_EQ(unit(d).morale_modifier, -3);
            EXPECT_EQ(unit(attacker_).morale_modifier, 3);
        }
        TearDown();
    }
}

TEST_F(MoraleRules, ARoutedDefenderWithAPlaceToRunToGetsAway)
{
    const int d = defender(500);
    // This supply source for side 1 is what gives the rout somewhere to go: with the same morale
    // of 40 and no such source, the previous test's unit is destroyed.
    gWorld[5][12].supply_source[1] = 1;
    set_up_combat();
    unit(d).morale = 40;
    VOK_loop_through_defenders_with_rule(CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE, -1, -1.0);
    EXPECT_EQ(g_morale_result, 2);
    EXPECT_NE(unit(d).hex, target_);
    // hex % 100 is the row, so a row beyond 6 means the unit ran down the map, toward the source
    // in row 12.
    EXPECT_GT(unit(d).hex % 100, 6) << "away toward its supply";
    EXPECT_EQ(unit(d).state, UNIT_ROUTED);
    EXPECT_EQ(unit(d).supply, 0);
    EXPECT_EQ(unit(d).organization, 95) << "the losses of a retreat";
    EXPECT_EQ(g_num_defenders, 0);
}

TEST_F(MoraleRules, AnAttackerThatGivesWayFallsBackKeepsItsPlaceOrIsCutOff)
{
    // RIFLES and RUNS keep the fixture's weapon and differ in morale alone. Against the threshold
    // of 1.2, morale 70 gives 1.3 and holds, 60 gives 1.15 and falls back, and 40 gives 0.85 and
    // runs.
    enum Kind { RIFLES, MELEE, MELEE_CUT_OFF, RUNS };
    const struct {
        const char* what;
        Kind kind;
        int morale;
        bool destroyed;
        std::vector<std::string> notices;
    } cases[] = {
        {"holds", RIFLES, 70, false, {}},
        // A unit that fought from where it stands stays there; it is not lost.
        {"rifles keep their place",
         RIFLES,
         60,
         false,
         {"The defensive volley was too much,\nThe attackers withdrew, and the defenders\nwere barely bloodied at "
          "all."}},
        {"a melee attacker falls back into its own hex",
         MELEE,
         60,
         false,
         {"The defensive volley was too much,\nThe attackers withdrew, and the defenders\nwere barely bloodied at "
          "all."}},
        {"a melee attacker with every way back shut",
         MELEE_CUT_OFF,
         60,
         true,
         {"The defensive volley was too much,\nThe attackers withdrew, and the defenders\nwere barely bloodied at all.",
          "Your gambit failed, General.\nThe brigade's attack was cut off and the unit destroyed."}},
        {"a rout with nowhere to run", RUNS, 40, true, {"Sir, the routing unit could not escape,\nand was destroyed."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int d = defender(500);
        if (c.kind == MELEE || c.kind == MELEE_CUT_OFF) {
            // The weapon is changed before set_up_combat(), so the combat is set up with the melee
            // weapon already in the attacker's hands.
            unit(attacker_).weapon_addr = map_tables::add_weapon(gNumWeapons + 1, 0);
        }
        if (c.kind == MELEE_CUT_OFF) {
            add({.x = 5, .y = 5, .men = 100});  // a second unit fills its hex
            // With (5,5) full, these two enemy units close (4,5) and (6,5), the other hexes beside
            // the target on the attacker's side. That turns the fallback of the plain melee case
            // into a loss.
            add({.x = 4, .y = 5, .men = 100, .side = 1});
            add({.x = 6, .y = 5, .men = 100, .side = 1});
        }
        set_up_combat();
        // The call below names the attacker alone and passes -1 for the rest, so the test puts the
        // defender and the attacker's hex into these globals itself.
        EnemyUnit = d;
        CurrentHex = unit(attacker_).hex;
        unit(attacker_).morale = c.morale;
        const std::size_t boxes = shown_system_boxes().size();

        VOK_do_combat_rule(CR_MORALE_CHECK_ATTACKER_POSSIBLE_RETREAT_OR_FLEE, attacker_, -1, -1, -1.0);

        EXPECT_EQ(box_texts(boxes), c.notices);
        EXPECT_EQ(unit(attacker_).state == UNIT_KILLED, c.destroyed);
        EXPECT_EQ(g_attacker_destroyed, c.destroyed ? 1 : 0);
        // A destroyed attacker must also stop being the current unit; -1 stands for none.
        EXPECT_EQ(CurrentUnit, c.destroyed ? -1 : attacker_);
        EXPECT_EQ(gCombatReport.casualties[0], c.destroyed ? 300 : 0);
        if (!c.destroyed) {
            EXPECT_EQ(unit(attacker_).hex, make_hex_num(5, 5));
            // A defender that steps back drops to 95. Here even the melee attacker ends in the hex
            // it came from, so nothing is taken off.
            EXPECT_EQ(unit(attacker_).organization, 100) << "no losses without a step back";
        }
        TearDown();
    }
}

TEST_F(MoraleRules, TheStandFastCheckIsMarkedForTheCombat)
{
    defender(500);
    set_up_combat();
    // Morale 70 gives (50 + 210) / 200 = 1.3, above 1.15, so the defender stands. The mark is
    // still set: it says that the check was made, not how it came out.
    unit(attacker_).morale = 70;
    EXPECT_EQ(gVokRules.stand_fast_checked, 0);
    VOK_loop_through_defenders_with_rule(CR_DEFENDER_STAND_FAST_CHECK, -1, -1.0);
    EXPECT_EQ(gVokRules.stand_fast_checked, 1);
    EXPECT_EQ(g_morale_result, 0);
}

TEST_F(MoraleRules, AFallenLeadersCommandGoesByHisHealth)
{
    // The healths sit on the edges of the bands: above 60 nothing happens, 41 to 60 returns 1
    // without a notice or a count, 1 to 40 counts as wounded, and 0 counts as killed. The notice
    // also depends on which side the leader is on.
    const struct {
        const char* what;
        bool attacking_side;
        int health;
        int rv, killed, wounded;
        const char* notice;
    } cases[] = {
        {"fit", false, 61, 0, 0, 0, nullptr},
        {"badly wounded, with none to relieve him", false, 60, 1, 0, 0, nullptr},
        {"badly wounded at the lower end", false, 41, 1, 0, 0, nullptr},
        {"carried off", false, 40, 1, 0, 1,
         "The defending general was gravely wounded.\nHis second-in-command has taken over."},
        {"carried off at the last", true, 1, 1, 0, 1,
         "The attacking general was carried back to the field hospital.\nHis replacement was sent up, double quick."},
        {"killed", false, 0, 1, 1, 0,
         "The defending general received mortal wound,\nand has been replaced by his second-in-command."},
        {"killed in the attack", true, 0, 1, 1, 0,
         "The attacking general fell to a lucky shot,\nand was replaced by his aide."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int d = defender(500);
        set_up_combat();
        EnemyUnit = d;
        // The same leader check serves both sides; it is told only the unit and its leader, and
        // EnemyUnit stays the defender in either case.
        const int hit = c.attacking_side ? attacker_ : d;
        const int other = c.attacking_side ? d : attacker_;
        const int leader = unit(hit).leader_addr;
        gLeaderTable[leader].curr_health = c.health;
        const std::size_t boxes = shown_system_boxes().size();

        EXPECT_EQ(VOK_check_for_and_replace_leader(hit, leader), c.rv);

        const int side = unit(hit).side;
        EXPECT_EQ(gBattleStats.ldrs_killed[side], c.killed);
        EXPECT_EQ(gBattleStats.ldrs_wounded[side], c.wounded);
        EXPECT_EQ(unit(hit).leader_addr, leader) << "no one takes over";
        const std::vector<std::string> notices = box_texts(boxes);
        EXPECT_EQ(notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        // His men lose heart by his loyalty / 10; the enemy who hit him gains 5.
        EXPECT_EQ(unit(hit).morale_modifier, c.rv ? -5 : 0);
        EXPECT_EQ(unit(other).morale_modifier, c.rv ? 5 : 0);
        TearDown();
    }
    // The search finds nobody and returns -1, which fits the unchanged leader_addr above: the
    // notices speak of a successor, but the unit keeps its old leader.
    EXPECT_EQ(VOK_select_a_replacement_leader(0), -1);
}

TEST_F(MoraleRules, TheLeadersRiskGrowsWithTheRulesLevel)
{
    const int d = defender(500);
    const int sharpshooters = add({.unit_class = 3, .x = 9, .y = 9, .men = 200, .side = 1});
    set_up_combat();
    // The bounds leave room around the expected count: 15 in 100 of 400 shots is 60, within 40 to
    // 80, and 30 in 100 is 120, within 95 to 145. The sharpshooter cases use a fraction of 0.0, so
    // the hits there cannot come from men lost.
    const struct {
        const char* what;
        int level, unit, rule;
        double fraction;
        int at_least, at_most;  // hits in 400 shots
    } cases[] = {
        {"Beginner, 0.3: 15 in 100", 0, d, CR_DEFENDER_LEADER_DEATH_CHECK, 0.3, 40, 80},
        {"Advanced, 0.3: 30 in 100", 2, d, CR_DEFENDER_LEADER_DEATH_CHECK, 0.3, 95, 145},
        {"Advanced, all men: every shot", 2, d, CR_DEFENDER_LEADER_DEATH_CHECK, 1.0, 400, 400},
        {"no men hit: none", 2, d, CR_DEFENDER_LEADER_DEATH_CHECK, 0.0, 0, 0},
        {"defending sharpshooters stand out", 2, sharpshooters, CR_DEFENDER_LEADER_DEATH_CHECK, 0.0, 10, 35},
        {"attacking ones do not", 2, sharpshooters, CR_ATTACKER_LEADER_DEATH_CHECK, 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        play_level = c.level;
        int hits = 0;
        for (std::uint32_t seed = 0; seed < 400; ++seed) {
            // Each shot gets its own fixed seed, so a case gives the same count on every run and
            // the bounds cannot fail by chance.
            seed_rules_random(seed * 7919U);
            leader(c.unit).curr_health = 200;  // far from any replacement
            // The log is the only sign of a hit read here, so lines of earlier shots have to go
            // first or one hit would be counted again for each later shot.
            entries().clear();
            VOK_do_combat_rule(c.rule, c.unit, 1, -1, c.fraction);
            const std::string hit_line = c.rule == CR_ATTACKER_LEADER_DEATH_CHECK ? "attackers leader was wounded"
                                                                                  : "defenders leader was wounded";
            bool wounded = false;
            for (const auto& l : lines()) {
                // rfind with position 0 can match only at the start of the line, so this tests for
                // a prefix.
                wounded = wounded || l.rfind(hit_line, 0) == 0;
            }
            hits += wounded ? 1 : 0;
        }
        EXPECT_GE(hits, c.at_least) << c.what;
        EXPECT_LE(hits, c.at_most) << c.what;
    }
}

TEST_F(MoraleRules, OnlyAHitLeaderIsLookedAtAgain)
{
    // A leader carried off by an earlier shot is not carried off once more,
    // with a notice and a count, by every shot that misses him.
    const int d = defender(500);
    set_up_combat();
    // Health 30 lies in the band of 1 to 40 that counts as carried off, so looking at him again
    // after a miss would show up at once as a box, a count and a morale change.
    leader(d).curr_health = 30;
    const std::size_t boxes = shown_system_boxes().size();
    for (int shot = 0; shot < 3; ++shot) {
        VOK_do_combat_rule(CR_DEFENDER_LEADER_DEATH_CHECK, d, 1, -1, 0.0);
    }
    EXPECT_EQ(shown_system_boxes().size(), boxes);
    EXPECT_EQ(gBattleStats.ldrs_wounded[1], 0);
    EXPECT_EQ(unit(d).morale_modifier, 0);
    EXPECT_EQ(unit(attacker_).morale_modifier, 0);

    // A shot that hits him again is his side's loss again.
    play_level = 2;
    // At this level a fraction of 1.0 hits with every shot, so no seed is needed.
    VOK_do_combat_rule(CR_DEFENDER_LEADER_DEATH_CHECK, d, 1, -1, 1.0);
    EXPECT_EQ(shown_system_boxes().size(), boxes + 1);
    // The wound may leave him above 0 or bring him down to it, so either count may go up, but only
    // one of them and only once.
    EXPECT_EQ(gBattleStats.ldrs_wounded[1] + gBattleStats.ldrs_killed[1], 1);
}

TEST_F(MoraleRules, AChanceOutsideItsRangeIsReportedAndTakenWithinIt)
{
    const int d = defender(500);
    set_up_combat();
    script_system_box_answer(BOX_IGNORE);  // the formula box goes on instead of ending the run
    const std::size_t boxes = shown_system_boxes().size();
    // The other rules are passed -1.0 where they take no fraction; here it is used as one and
    // gives a chance below 0. The health of 99 expected below is the leader's health before the
    // shot.
    VOK_do_combat_rule(CR_DEFENDER_LEADER_DEATH_CHECK, d, 1, -1, -1.0);
    EXPECT_GT(shown_system_boxes().size(), boxes);
    EXPECT_EQ(leader(d).curr_health, 99) << "a chance below 0 hits nobody";
}

TEST_F(MoraleRules, TheBatteryWithdrawsWhenTheDefenderChoseSoAndHasSomewhereToGo)
{
    const struct {
        const char* what;
        int battery, choice, hemmed_in;
        int withdrawn;
    } cases[] = {
        {"chose to withdraw", 1, 1, 0, 1},
        {"chose to stay", 1, 0, 0, 0},
        {"nowhere to go", 1, 1, 1, 0},
        {"no battery", 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        defender(400);
        // The battery joins the 400 men already in the target hex. Without one, gun is -1, and the
        // checks on its formation and hex are skipped.
        const int gun = c.battery ? defender(90, 7) : -1;
        if (c.hemmed_in) {
            surround(target_, {}, 0);
        }
        // The choice is made ahead of the attack and only read by the rule. Choosing 1 is not
        // enough alone: the third case is also 1, but with every neighbouring hex taken the
        // battery stays.
        fire_withdraw_choice = c.choice;
        set_up_combat();
        const std::size_t boxes = shown_system_boxes().size();
        VOK_do_combat_rule(CR_DEFENDER_RETREAT_ARTILLERY_QUESTION, -1, -1, -1, -1.0);
        // The withdrawal shows as a mark in gVokRules. The rule itself moves nothing, so the gun
        // is still in the target hex afterwards.
        EXPECT_EQ(gVokRules.artillery_withdrawn, c.withdrawn);
        EXPECT_EQ(shown_system_boxes().size(), boxes) << "nothing is asked while the attack is carried out";
        if (gun >= 0) {
            EXPECT_EQ(unit(gun).formation, 1) << "its formation is as it was";
            EXPECT_EQ(unit(gun).hex, target_);
        }
        TearDown();
    }
}

}  // namespace
