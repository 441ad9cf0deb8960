// After a campaign battle: the units stored into their organisations, the
// leaders' health, rank and fates in the side reports, the rating rolls and
// their clamps.
#include "rules/vok/post_battle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/rules/vok/campaign_army_fixture.h"

namespace {

// These tests build small tables of leaders, organisations and units, fix the random draws where a
// result depends on them, run one routine of the step after a battle, and compare the tables with
// the change recorded in the delta tables. Helpers such as leader and org return table indexes,
// while the links between records are ids, so a test sets the ids first and then calls
// link_table_ids before the routine under test. The report tests run the whole step and read back
// one text file for each side.
class PostBattle : public CampaignArmyFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the campaign name and folder set below build on its
        // state.
        CampaignArmyFixture::SetUp();
        (void)std::snprintf(campaign_name, sizeof campaign_name, "river.btl");
        folder(FOLDER_CAMPAIGN);
    }

    // A seed whose first draws modulo 100 are the given ones.
    template <std::size_t N>
    static void rolls(const int (&wanted)[N])
    {
        // The size N comes from the braced list, so a caller just writes rolls({40}). Each further
        // value makes a matching seed about a hundred times rarer, so the lists should stay short.
        seed_where(static_cast<int>(N), [&](int i, int r) { return r == wanted[i]; });
    }

    // The side's digit follows the campaign name without its extension: "river.btl" gives
    // river0.txt and river1.txt.
    std::string report(int side) const { return read_file(FOLDER_CAMPAIGN, "river" + std::to_string(side) + ".txt"); }
};

// Health picks the band, with the edges tried at 19/20, 49/50, 74/75 and 98/99. At 0 or below, the
// out flag tells a death in hospital from one in combat. In the two middle bands the sign of the
// change picks the ending: -1 deteriorating, 0 stable, 2 improving.
TEST_F(PostBattle, ConditionOfTheHealthList)
{
    struct Case {
        int health, out, change;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 0, "Died in Combat"},
        {-5, 1, 0, "Died in Hospital"},
        {1, 0, 5, "Retired From Active Duty"},
        {19, 1, -3, "Retired From Active Duty"},
        {20, 0, -1, "Critical and Deteriorating"},
        {49, 1, 0, "Critical, but Stable"},
        {50, 1, -1, "Serious and Deteriorating"},
        {74, 1, 2, "Serious but Improving"},
        {60, 0, -1, nullptr},  // in service: no line
        {75, 1, 0, "Granted Furlough"},
        {98, 1, 0, "Granted Furlough"},
        {99, 1, 0, "Fully Recovered"},
        {99, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = leader_condition(c.health, c.out, c.change);
        // A null expectation means that the leader gets no line at all, which is not the same as
        // an empty condition text.
        if (c.expected) {
            EXPECT_STREQ(got, c.expected) << c.health << " " << c.out;
        } else {
            EXPECT_EQ(got, nullptr) << c.health << " " << c.out;
        }
    }
}

// The rows fit a change of the roll less 25: a roll of 40 takes 50 to 65, a roll of 20 takes 70 to
// 65, and a roll of 5 takes 70 to 50. Only then is the result held within 0 and 99.
TEST_F(PostBattle, HealthRollIsHeldWithin0And99AndSendsTheBadlyHurtToHospital)
{
    struct Case {
        int health;
        int roll;
        int out_of_action;
        int expected_health;
        int hit;
        int hospitalised;
    };
    const Case cases[] = {
        {30, 0, 0, 5, 1, 1},    // -25
        {10, 0, 0, 0, 1, 1},    // held at 0
        {98, 99, 0, 99, 0, 0},  // held at 99
        {50, 40, 1, 65, 0, 0}, {70, 20, 0, 65, 0, 0},
        {70, 5, 1, 50, 1, 0},  // already in hospital: stays there, no second stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " rolls " + std::to_string(c.roll));
        // Each row starts from new tables, so no leader, hospital stay or delta of the row before
        // can leak into it.
        reset_vok_tables();
        allocate_org_table(0, true);
        allocate_leader_table(0, true);
        alloc_delta_tables();
        const int l = leader(1, kBrigadier, 0, c.health);
        gLeaderTable[l].out_of_action = c.out_of_action;
        const int staff = leader(2, kBrigadier);
        const int o = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
        // The pool holds the staff officer's id, not his index; he is the one who can take over if
        // the commander goes to hospital.
        gOrgTable[o].pool_ids[0] = 2;
        link_table_ids();
        rolls({c.roll});
        roll_leader_health(l);
        EXPECT_EQ(gLeaderTable[l].curr_health, c.expected_health);
        // The delta records the change after clamping: 10 falling to 0 is stored as -10, not -25,
        // and 98 rising to 99 as 1.
        EXPECT_EQ(gLeaderDeltaTable[l].health, c.expected_health - c.health);
        EXPECT_EQ(gLeaderTable[l].hit, c.hit);
        EXPECT_EQ(gLeaderDeltaTable[l].hospitalised, c.hospitalised);
        // Sent to hospital, he hands his command to the staff officer.
        EXPECT_EQ(gOrgTable[o].leader_id, c.hospitalised ? gLeaderTable[staff].id : 1);
        // The permanent leader stays the same even when the staff officer commands, which keeps
        // the record of whose post it is.
        EXPECT_EQ(gOrgTable[o].perm_leader_id, 1);
    }
}

// The limit for a short battle applies to the net change, after losses. With 550 men and 29 turns
// the rolled 5 less 2 for losses gives 3, which the limit of 3 leaves alone; cutting the 5 to 3
// first would give 1. Experience also stays within 1 and 99, so 97 gains only 2 and 2 loses only
// 1.
TEST_F(PostBattle, ExperienceChangeIsHeldByLossesAndByTheBattlesLength)
{
    struct Case {
        int men;    // of 1000
        int turns;  // battle length
        int experience;
        int expected;  // change
    };
    // Ten trials against organisation 0 that all add 1: a rolled change of 5.
    const Case cases[] = {
        {1000, 30, 50, 5}, {780, 30, 50, 4},  {550, 30, 50, 3}, {550, 29, 50, 3},
        {1000, 29, 50, 3}, {1000, 30, 97, 2}, {300, 30, 50, 3},
    };
    // Against organisation 99 nothing is added: the losses alone take away.
    const Case losing[] = {{550, 30, 50, -2}, {550, 30, 2, -1}, {700, 29, 50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.men) + " men, " + std::to_string(c.turns) + " turns");
        reset_vok_tables();
        allocate_org_table(0, true);
        alloc_delta_tables();
        const int o = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, NO_NOTHING);
        gOrgTable[o].men = c.men;
        gOrgTable[o].organization = 0;
        gOrgTable[o].experience = c.experience;
        // The scenario stores the number of its last turn counted from 0, so a battle of 30 turns
        // has 29 here.
        CurrentScenario.last.time = c.turns - 1;
        // All ten draws lie in 2..99, so each is above an organisation of 0 and none is above 99.
        // The same kind of seed therefore serves both the gaining and the losing rows.
        seed_where(10, [](int, int r) { return r >= 2; });
        roll_org_changes(o, 10);
        EXPECT_EQ(gOrgTable[o].experience - c.experience, c.expected);
        EXPECT_EQ(gOrgDeltaTable[o].experience, c.expected);
    }
    // This loop does not allocate delta tables, so the change is read from the organisation alone.
    for (const Case& c : losing) {
        SCOPED_TRACE("losing " + std::to_string(c.men) + " men, experience " + std::to_string(c.experience));
        reset_vok_tables();
        allocate_org_table(0, true);
        const int o = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, NO_NOTHING);
        gOrgTable[o].men = c.men;
        gOrgTable[o].organization = 99;
        gOrgTable[o].experience = c.experience;
        CurrentScenario.last.time = c.turns - 1;
        seed_where(10, [](int, int r) { return r >= 2; });
        roll_org_changes(o, 10);
        EXPECT_EQ(gOrgTable[o].experience - c.experience, c.expected);
    }
}

TEST_F(PostBattle, QualityMixesInReplacementsOfTheSidesYear)
{
    struct Case {
        int side, year, men, quality, count, expected;
    };
    const Case cases[] = {
        {0, 0, 550, 50, 10, 5},   // (550 x 50 + 450 x 60) / 1000 = 54.5
        {1, 4, 500, 60, 10, -6},  // (500 x 60 + 500 x 47) / 1000 = 53.5
        {0, 2, 1000, 50, 10, 2},  // no losses: both bonuses
        {0, 2, 1000, 98, 10, 1},  // cut at 99
        {0, 0, 960, 50, 10, 1},   // D = 4 < round(5): one bonus
        {0, 0, 0, 50, 0, 10},     // all lost: all replaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + "/" + std::to_string(c.year) + " " + std::to_string(c.men));
        reset_vok_tables();
        allocate_org_table(0, true);
        alloc_delta_tables();
        const int o = org(100, BRIGADE, c.side, NO_NOTHING, NO_NOTHING, NO_NOTHING, NO_NOTHING);
        gOrgTable[o].men = c.men;
        gOrgTable[o].quality = c.quality;
        // Side and year together choose the quality of the replacements: 60 for side 0 in year 0,
        // 47 for side 1 in year 4.
        CurrentScenario.last.year = c.year;
        // No seed is chosen for these rows, since the expected quality follows from men, year and
        // count without a draw.
        roll_org_changes(o, c.count);
        EXPECT_EQ(gOrgTable[o].quality - c.quality, c.expected);
        EXPECT_EQ(gOrgDeltaTable[o].quality, c.expected);
    }
}

TEST_F(PostBattle, LeaderRatingChangesAreHeldByTheBattlesLength)
{
    // The same rolled change of 6 is held to 5 in a battle of 30 turns and to 3 in one of 29, so
    // the pair marks the edge between the two limits.
    for (const auto& [turns, up] : {std::pair{30, 5}, std::pair{29, 3}}) {
        SCOPED_TRACE(std::to_string(turns) + " turns");
        reset_vok_tables();
        allocate_leader_table(0, true);
        alloc_delta_tables();
        const int l = leader(1, kBrigadier);
        // Starting from 0 puts every draw of the seed above the rating, and lets the final rating
        // be compared directly with the change.
        gLeaderTable[l].organization = gLeaderTable[l].loyalty = gLeaderTable[l].influence = 0;
        CurrentScenario.last.time = turns - 1;
        // Twelve trials a rating, each above it: a rolled change of 6 for each.
        seed_where(36, [](int, int r) { return r >= 2; });
        roll_leader_changes(l, 12);
        EXPECT_EQ(gLeaderTable[l].organization, up);
        EXPECT_EQ(gLeaderTable[l].loyalty, up);
        EXPECT_EQ(gLeaderTable[l].influence, up);
        EXPECT_EQ(gLeaderDeltaTable[l].loyalty, up);
        EXPECT_EQ(gLeaderDeltaTable[l].influence, up);
    }
}

// The colonel commands a brigade and may rise to brigadier; the brigadier already holds the
// highest rank that post allows.
TEST_F(PostBattle, PromotionStopsAtTheBranchLimitAndRaisesNineRatings)
{
    const int colonel = leader(1, kColonel);
    const int brigadier = leader(2, kBrigadier);
    org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    org(200, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 2);
    link_table_ids();
    EXPECT_EQ(cap_leader_rank(colonel), 1);
    EXPECT_EQ(gLeaderTable[colonel].rank_id, kBrigadier);
    const LeaderDelta& d = gLeaderDeltaTable[colonel];
    // Only the sum is checked, because how the nine raises fall among the three ratings is left to
    // chance.
    EXPECT_EQ(d.influence + d.organization + d.loyalty, 9);
    EXPECT_EQ(gLeaderTable[colonel].influence + gLeaderTable[colonel].organization + gLeaderTable[colonel].loyalty,
              150 + 9);
    // At the limit of a brigade: neither a rank nor raises.
    EXPECT_EQ(cap_leader_rank(brigadier), 0);
    EXPECT_EQ(gLeaderTable[brigadier].rank_id, kBrigadier);
    EXPECT_EQ(gLeaderTable[brigadier].influence, 50);
}

TEST_F(PostBattle, UnitsAreStoredAndBrigadesSumTheirRegimentsInARegimentBattle)
{
    CurrentScenario.level = 3;
    const int leaving = leader(5, kColonel);
    // Leader 5 is marked to leave while he both commands the first regiment and sits in the second
    // one's pool, so both kinds of link must be cleared. Leader 6 is not marked and keeps his
    // command.
    gLeaderTable[leaving].pool_drop = 1;
    leader(6, kColonel);
    const int b = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, NO_NOTHING, 0);
    const int r1 = org(101, REGIMENT, 0, NO_NOTHING, NO_NOTHING, 100, 5, 600);
    const int r2 = org(102, REGIMENT, 0, NO_NOTHING, NO_NOTHING, 100, 6, 500);
    gOrgTable[r2].pool_ids[0] = 5;
    const int u1 = unit(1, r1);
    const int u2 = unit(2, r2);
    // The units' men differ from the 600 and 500 of their regiments, so the checks can tell a
    // stored value from one left unchanged.
    gUnitDataTable[u1].men = 410;
    gUnitDataTable[u1].battle_points = 7;
    gUnitDataTable[u2].men = 300;
    gUnitDataTable[u2].battle_points = 4;
    link_table_ids();
    store_units_in_orgs();
    EXPECT_EQ(gOrgTable[r1].men, 410);
    EXPECT_EQ(gOrgTable[r1].in_battle, 1);
    EXPECT_EQ(gOrgTable[r1].leader_id, NO_NOTHING);  // marked to leave
    EXPECT_EQ(gOrgTable[r1].perm_leader_id, NO_NOTHING);
    EXPECT_EQ(gOrgTable[r2].pool_ids[0], NO_NOTHING);
    EXPECT_EQ(gOrgTable[r2].leader_id, 6);
    // Starting strength and men are added up over the regiments: 600 + 500 = 1100 and 410 + 300 =
    // 710.
    EXPECT_EQ(gOrgTable[b].men_start, 1100);
    EXPECT_EQ(gOrgTable[b].men, 710);
    // Battle points are averaged instead of added: (7 + 4) / 2 = 5.5.
    EXPECT_EQ(gOrgTable[b].battle_points, 6);  // 5.5 rounded
    EXPECT_EQ(gOrgTable[b].in_battle, 1);
}

TEST_F(PostBattle, PointsGoToTheParentsAndCommandersRollOnTheirShare)
{
    leader(1, kMajorGeneral);
    leader(2, kBrigadier);
    leader(3, kBrigadier);
    // Index 0 is leader 1, the division's commander.
    gLeaderTable[0].commands_attached = 1;
    const int d = org(10, DIVISION, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    const int b1 = org(100, BRIGADE, 0, NO_NOTHING, 10, NO_NOTHING, 2);
    const int b2 = org(200, BRIGADE, 0, NO_NOTHING, 10, NO_NOTHING, 3);
    unit(1, b1);
    unit(2, b2);
    gOrgTable[b1].battle_points = 30;
    gOrgTable[b2].battle_points = 10;
    link_table_ids();
    roll_post_battle_changes();
    // The division had no points of its own set here, so the 40 is the 30 and 10 of its two
    // brigades.
    EXPECT_EQ(gOrgTable[d].battle_points, 40);
    // The division's commander rolled on 40 / 2 brigades = 20 points: 10 trials
    // per rating; the brigades' commanders on 30 and 10.
    for (int l = 0; l < 3; ++l) {
        const LeaderDelta& delta = gLeaderDeltaTable[l];
        // No seed is fixed, so only a bound can be checked: three ratings, each held to a change
        // of 5 at most, give 15.
        EXPECT_LE(std::abs(delta.organization) + std::abs(delta.loyalty) + std::abs(delta.influence), 15) << l;
    }
}

TEST_F(PostBattle, ARestoreAlongACircleOfStandInsEnds)
{
    // Two organisations each held by the other's leader of record, both in hospital.
    const int a = leader(1, kBrigadier);
    const int b = leader(2, kBrigadier);
    const int oa = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 2);
    const int ob = org(200, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    // The permanent leaders are the reverse of the current ones: leader 1 belongs to organisation
    // 100 but commands 200, and leader 2 the other way round.
    gOrgTable[oa].perm_leader_id = 1;
    gOrgTable[ob].perm_leader_id = 2;
    link_table_ids();
    gLeaderTable[a].org_id = 100;
    gLeaderTable[b].org_id = 200;
    // Putting leader 1 back displaces leader 2, whose own return displaces leader 1 again. The
    // single call must settle both posts and then stop instead of following the circle round.
    restore_leader_to_org(a);
    EXPECT_EQ(gOrgTable[oa].leader_id, 1);
    EXPECT_EQ(gOrgTable[ob].leader_id, 2);
}

TEST_F(PostBattle, ReportsTellEachSideOfItsLeadersFates)
{
    // Side 0: brigade "Leader 1's Brigade" whose commander fell, one who went to
    // hospital (with a staff officer), one who comes back; side 1 one promotion.
    const int fallen = leader(1, kBrigadier, 0, 0);
    // Health 0 with the hit mark and no hospital stay makes this a death in combat in this battle.
    gLeaderTable[fallen].hit = 1;
    const int successor = leader(2, kBrigadier);
    leader(3, kBrigadier, 0, 30);
    const int staff = leader(4, kBrigadier);
    const int back = leader(5, kBrigadier, 0, 99);
    // Health 99 while out of action is the state that reads as fully recovered, so this leader is
    // due to take his post back from leader 6.
    gLeaderTable[back].out_of_action = 1;
    const int stand_in = leader(6, kColonel);
    leader(7, kColonel, 1);
    const int named = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    (void)std::snprintf(gOrgTable[named].name, sizeof gOrgTable[named].name, "1's Brigade");
    // Leader 2 waits in the pool as successor, and the brigade's name, which carries its
    // commander's name, must change with him.
    gOrgTable[named].pool_ids[0] = 2;
    const int hospital = org(200, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 3);
    gOrgTable[hospital].pool_ids[0] = 4;
    const int returns = org(300, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 6);
    gOrgTable[returns].perm_leader_id = 5;
    const int promoted = org(400, BRIGADE, 1, NO_NOTHING, NO_NOTHING, NO_NOTHING, 7);
    for (int o : {named, hospital, returns, promoted}) {
        unit(o + 1, o);
    }
    link_table_ids();
    gLeaderTable[back].org_id = 300;
    gLeaderTable[back].org_addr = returns;
    gLeaderTable[fallen].org_addr = named;
    gLeaderTable[stand_in].org_id = 300;
    link_table_ids();
    // Set again after the second link call, so that leader 5 points to his own organisation
    // whatever that call did to the field; leader 6 is the one commanding it now.
    gLeaderTable[back].org_addr = returns;
    // Leaders in full health are not rolled: leader 3 rolls 0, to 5 and hospital.
    rolls({0});
    std::string error;
    // An assertion that ends the test, as the checks below need both files.
    ASSERT_TRUE(write_post_battle_reports(&error)) << error;
    const std::string side0 = report(0);
    const std::string side1 = report(1);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // report begins with the heading.
    EXPECT_EQ(side0.rfind("Name\tHealth\tCondition\n\n", 0), 0u) << side0;
    EXPECT_NE(side0.find("Leader 1\t0\tDied in Combat\n"), std::string::npos) << side0;
    EXPECT_NE(side0.find("Leader 3\t5\tRetired From Active Duty\n"), std::string::npos) << side0;
    EXPECT_NE(side0.find("Brigadier Leader 1 of 1's Brigade suffered a mortal wound"), std::string::npos) << side0;
    EXPECT_NE(side0.find("His unit is now led by Brigadier Leader 2.\n"), std::string::npos) << side0;
    EXPECT_NE(side0.find("which will now be known as 2's Brigade.\n\n"), std::string::npos) << side0;
    // The new name must be stored in the organisation as well as told in the report.
    EXPECT_STREQ(gOrgTable[named].name, "2's Brigade");
    EXPECT_EQ(gOrgTable[named].perm_leader_id, 2);
    EXPECT_NE(side0.find("Brigadier Leader 5 has fully recovered and will return to active duty.  The temporary "
                         "commander of Org 300, Colonel Leader 6, will return to his former post."),
              std::string::npos)
        << side0;
    EXPECT_EQ(gOrgTable[returns].leader_id, 5);
    EXPECT_EQ(gLeaderTable[back].out_of_action, 0);
    // Leader 3 fell to 5: sent to hospital, then retired, his staff officer in his place.
    EXPECT_EQ(gOrgTable[hospital].leader_id, gLeaderTable[staff].id);
    EXPECT_NE(side0.find("had to be hospitalized"), std::string::npos) << side0;
    // First and last position agree, so the word is not repeated in the report.
    EXPECT_EQ(side0.find("Replacements"), side0.rfind("Replacements")) << side0;
    // Leader 7 serves side 1, so his promotion must not show in the other side's report.
    EXPECT_EQ(side0.find("Leader 7"), std::string::npos);
    EXPECT_NE(side1.find("\tPromotions\n\nName\tUnit\tPromoted To\n\nLeader 7\tOrg 400\tBrigadier\n"),
              std::string::npos)
        << side1;
    // The hit marks are used up by the reports: the one set by hand on leader 1 and the one from
    // leader 3's roll must both be gone.
    for (int i = 0; i < gNumLeaders; ++i) {
        EXPECT_EQ(gLeaderTable[i].hit, 0) << i;
    }
    (void)successor;
}

TEST_F(PostBattle, AReportThatCannotBeWrittenIsReportedAndTheStepStillRuns)
{
    // Replacing the folder with a plain file of the same name makes opening a report fail whatever
    // rights the test runs with.
    std::filesystem::remove_all(folder(FOLDER_CAMPAIGN));
    write_file(FOLDER_SPREAD, "placeholder", "");
    // The campaign folder is a file: neither report can be opened.
    std::ofstream(root_ / "campaign") << "x";
    const int l = leader(1, kBrigadier, 0, 50);
    gLeaderTable[l].hit = 1;
    org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    link_table_ids();
    std::string error;
    EXPECT_FALSE(write_post_battle_reports(&error));
    // Both names must be in the message, so a failure on the first report may not keep the second
    // from being tried.
    EXPECT_NE(error.find("river0.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("river1.txt"), std::string::npos) << error;
    // The cleared mark and the recorded health change show that the roll and the clean-up ran
    // although nothing could be written.
    EXPECT_EQ(gLeaderTable[l].hit, 0);
    EXPECT_NE(gLeaderDeltaTable[l].health, 0);
}

}  // namespace
