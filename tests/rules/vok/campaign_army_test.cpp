// The next campaign battle's army: the merges, vacant commands, the brigade
// split, the values copied to units and the whole load from the files.
#include "rules/vok/campaign_army.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "platform/random.h"
#include "tests/rules/vok/campaign_army_fixture.h"

namespace {

// Counts the calls of the briefing hook. It lies outside the fixture so that a lambda without
// captures can raise it; a test sets it to 0 before a load.
int g_briefings = 0;

// Covers the merges and splits on tables made by hand. The brigade helper puts the brigade in row
// b and its regiments in b + 1 onwards, an order the tests use to find them.
class CampaignArmy : public CampaignArmyFixture {
protected:
    // A brigade of the side with weapon id 11 and that many regiments under it, linked.
    static int brigade_with_regiments(int side, int regiments, int men_start, int men)
    {
        // The regiments start with one man each, so strengths that the split failed to write would
        // stand out.
        const int b = org(100, BRIGADE, side, NO_NOTHING, NO_NOTHING, NO_NOTHING, NO_NOTHING, men_start);
        // org() sets both strengths alike; a lower present strength gives the split a ratio to
        // carry over.
        gOrgTable[b].men = men;
        gOrgTable[b].weapon_id = 11;
        for (int r = 0; r < regiments; ++r) {
            org(101 + r, REGIMENT, side, NO_NOTHING, NO_NOTHING, 100, NO_NOTHING, 1);
        }
        // The weapon id was changed after org() and the regiments name their brigade by id, so
        // linking comes last.
        link_table_ids();
        return b;
    }
};

// Repeats the split over 25 seeds for each case, because a single seed could stay inside the
// limits by luck.
TEST_F(CampaignArmy, BrigadeMenAreSplitIntoRegimentsThatSumToTheBrigade)
{
    struct Case {
        int side;
        int regiments;
        int men_spread;  // of each regiment but the last, about 1000 / n
        int rating_spread;
        int quality_spread;
    };
    // Side 0, the human side, may stray by half a share and side 1 by a quarter: with three
    // regiments a share is 333, giving 167 and 83; with two it is 500, giving 250. The rating
    // limits of side 1 are halved too, 10 to 5 and 4 to 2.
    for (const Case& c : {Case{0, 3, 167, 10, 4}, Case{1, 3, 83, 5, 2}, Case{0, 2, 250, 10, 4}}) {
        for (std::uint32_t seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE("side " + std::to_string(c.side) + ", " + std::to_string(c.regiments) + " regiments, seed " +
                         std::to_string(seed));
            // Each seed gets fresh tables, or the regiments of the last split would still be there
            // under the same ids.
            reset_vok_tables();
            allocate_org_table(0, true);
            const int b = brigade_with_regiments(c.side, c.regiments, 1000, 600);
            // Seeded after the army is built, so that the split begins with the seed's first draw.
            seed_rules_random(seed);
            split_all_brigades();
            const int share = round_nearest(1000.0 / c.regiments);
            int men_start = 0;
            for (int r = 1; r <= c.regiments; ++r) {
                const OrgData& reg = gOrgTable[b + r];
                men_start += reg.men_start;
                // The last regiment takes what the others leave, so its size has no limit of its
                // own: 400 and 310 leave it 290.
                if (r < c.regiments) {
                    EXPECT_GE(reg.men_start, share - c.men_spread);
                    EXPECT_LE(reg.men_start, share + c.men_spread);
                }
                // The brigade has 600 of its 1000 men left, and each regiment keeps that ratio:
                // one of 350 has 210 present.
                EXPECT_EQ(reg.men, round_nearest(0.6 * reg.men_start));
                // Organization and health start at 60 in org(), quality and experience at 50; the
                // regiments must stay near those values.
                EXPECT_LE(std::abs(reg.organization - 60), c.rating_spread);
                EXPECT_LE(std::abs(reg.health - 60), c.rating_spread);
                EXPECT_LE(std::abs(reg.quality - 50), c.quality_spread);
                EXPECT_LE(std::abs(reg.experience - 50), c.quality_spread);
                EXPECT_EQ(reg.unittype_id, kInfantry);
                // Infantry weapons lie in rows 1..3; the supply fits the weapon.
                ASSERT_GE(reg.weapon_addr, 1);
                // This is asserted, not just expected, because the row is used as an index in the
                // checks that follow.
                ASSERT_LE(reg.weapon_addr, 3);
                EXPECT_EQ(reg.weapon_id, gWeaponTable[static_cast<std::size_t>(reg.weapon_addr)].id);
                EXPECT_EQ(reg.supply,
                          std::min(18, gWeaponTable[static_cast<std::size_t>(reg.weapon_addr)].full_supply));
            }
            // The rounded shares must lose or gain no man.
            EXPECT_EQ(men_start, 1000);
        }
    }
}

// With one regiment there is nothing to spread: strengths, quality, supply and weapon pass over
// unchanged. Morale is the exception, 99 in place of the brigade's 50.
TEST_F(CampaignArmy, ASingleRegimentTakesTheBrigadeWholeWithFullMorale)
{
    const int b = brigade_with_regiments(0, 1, 740, 512);
    gOrgTable[b].quality = 77;
    gOrgTable[b].supply = 9;
    split_all_brigades();
    const OrgData& r = gOrgTable[b + 1];
    EXPECT_EQ(r.men_start, 740);
    EXPECT_EQ(r.men, 512);
    EXPECT_EQ(r.quality, 77);
    EXPECT_EQ(r.supply, 9);
    EXPECT_EQ(r.weapon_id, 11);
    EXPECT_EQ(r.morale, 99);
}

// Starts from the last infantry row, where a step upwards would reach cavalry, and tries 40 seeds
// to give such a step its chance.
TEST_F(CampaignArmy, ASplitNeverTakesAWeaponOfAnotherUnitType)
{
    // The brigade's weapon is row 3; row 4 (cavalry) and rows past the table are never given.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        reset_vok_tables();
        allocate_org_table(0, true);
        const int b = brigade_with_regiments(0, 3, 900, 900);
        gOrgTable[b].weapon_id = 12;
        // The helper linked the brigade to weapon id 11 in row 2. Without this second call
        // weapon_addr would still point there while weapon_id says 12.
        link_table_ids();
        seed_rules_random(seed);
        split_all_brigades();
        for (int r = 1; r <= 3; ++r) {
            EXPECT_GE(gOrgTable[b + r].weapon_addr, 1) << seed;
            EXPECT_LE(gOrgTable[b + r].weapon_addr, 3) << seed;
        }
    }
}

// The arguments are the base, the number of earlier values, the spread and the sum of those
// values. The spread has to pull back towards the base, so that a run of high or low regiments
// does not drift.
TEST_F(CampaignArmy, SpreadStaysNearItsBaseAndLeansAgainstTheEarlierMean)
{
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        seed_rules_random(seed);
        // A spread of 0 returns the base even when the earlier value, 90, lies far from it.
        EXPECT_EQ(spread_rating(40, 1, 0, 90), 40);
        // With no earlier values there is no mean to lean against, and the result may fall on
        // either side: 40 - 5 to 40 + 5.
        const int first = spread_rating(40, 0, 5, 0);
        EXPECT_GE(first, 35);
        EXPECT_LE(first, 45);
        // The mean lies 4 above the base, so the result may not exceed 40 and drops by 4 at most.
        const int after_high = spread_rating(40, 2, 5, 2 * 44);  // mean 44
        EXPECT_GE(after_high, 36);
        EXPECT_LE(after_high, 40);
        // The mean of 37 lies below the base, so the result may only be 40 or more.
        const int after_low = spread_rating(40, 2, 5, 2 * 37);
        EXPECT_GE(after_low, 40);
        EXPECT_LE(after_low, 44);
    }
}

// Gives both sides the same new row and compares what each keeps. The weapon depends on the side,
// while men and arrival turn come from the new battle for both.
TEST_F(CampaignArmy, MergeKeepsTheHumanSidesWeaponsAndRatingsAndTakesTheBattlesMen)
{
    leader(1, kBrigadier, 0);
    leader(2, kBrigadier, 1);
    const int human = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1, 800);
    const int computer = org(200, BRIGADE, 1, NO_NOTHING, NO_NOTHING, NO_NOTHING, 2, 800);
    gOrgTable[human].quality = 71;
    gOrgTable[human].battle_points = 6;
    link_table_ids();
    // The new rows start as copies of the running ones, so that they match by id and unit type;
    // just the changed fields can then cause a difference.
    for (int id : {100, 200}) {
        OrgData n = gOrgTable[org_index(id)];
        n.weapon_id = 12;
        n.men_start = n.men = 1200;
        n.quality = 20;
        n.battle_points = 0;
        n.arrival_turn = 4;
        gNewOrgTable.push_back(n);
    }
    std::string error;
    ASSERT_TRUE(merge_new_orgs(&error)) << error;
    // A known id is merged into its row and adds none.
    EXPECT_EQ(gNumOrgs, 2);
    EXPECT_EQ(gOrgTable[human].weapon_id, 10);
    EXPECT_EQ(gOrgTable[computer].weapon_id, 12);
    for (int o : {human, computer}) {
        EXPECT_EQ(gOrgTable[o].men_start, 1200);
        EXPECT_EQ(gOrgTable[o].arrival_turn, 4);
    }
    EXPECT_EQ(gOrgTable[human].quality, 71);
    EXPECT_EQ(gOrgTable[human].battle_points, 6);
    EXPECT_EQ(gOrgTable[human].leader_id, 1);
}

// Keeping a rating or weapon makes sense only within one unit type. When the type changes, the new
// row wins in all fields checked here, including the pool, from which leader 5 drops out.
TEST_F(CampaignArmy, ANewUnitTypeReplacesTheWholeOrganisation)
{
    leader(1, kBrigadier);
    leader(5, kColonel);
    const int o = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1, 800);
    gOrgTable[o].battle_points = 9;
    gOrgTable[o].pool_ids[0] = 5;
    link_table_ids();
    OrgData n = gOrgTable[o];
    n.unittype_id = kCavalry;
    n.weapon_id = 20;
    n.battle_points = 0;
    n.quality = 33;
    n.pool_ids[0] = NO_NOTHING;
    (void)std::snprintf(n.name, sizeof n.name, "Horse");
    gNewOrgTable.push_back(n);
    std::string error;
    ASSERT_TRUE(merge_new_orgs(&error)) << error;
    EXPECT_EQ(gOrgTable[o].unittype_id, kCavalry);
    EXPECT_EQ(gOrgTable[o].weapon_id, 20);  // even on the human side
    EXPECT_EQ(gOrgTable[o].battle_points, 0);
    EXPECT_EQ(gOrgTable[o].quality, 33);
    EXPECT_STREQ(gOrgTable[o].name, "Horse");
    EXPECT_EQ(gOrgTable[o].pool_ids[0], NO_NOTHING);
}

// Follows a vacancy through two steps: the merge clears the commander, then the search promotes a
// leader from the pool.
TEST_F(CampaignArmy, ALeaderOutOfActionLeavesAVacancyThatTheCommanderSearchFills)
{
    const int wounded = leader(1, kBrigadier);
    gLeaderTable[wounded].out_of_action = 1;
    const int staff = leader(3, kBrigadier);
    const int o = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    gOrgTable[o].pool_ids[0] = 3;
    link_table_ids();
    OrgData n = gOrgTable[o];
    // The new row names no staff, so leader 3 can be found afterwards only if the merge keeps the
    // running pool.
    n.pool_ids[0] = NO_NOTHING;
    gNewOrgTable.push_back(n);
    std::string error;
    ASSERT_TRUE(merge_new_orgs(&error)) << error;
    EXPECT_EQ(gOrgTable[o].leader_id, NO_NOTHING);
    EXPECT_EQ(gOrgTable[o].perm_leader_id, NO_NOTHING);
    // The merge changed ids, and the addresses have to follow them before the search runs.
    link_table_ids();
    assign_missing_org_leaders();
    EXPECT_EQ(gOrgTable[o].leader_id, 3);
    EXPECT_EQ(gOrgTable[o].perm_leader_id, 3);
    // A promoted leader gives up his place in the pool; otherwise he would be counted twice.
    EXPECT_EQ(gOrgTable[o].pool_ids[0], NO_NOTHING);
    EXPECT_EQ(gLeaderTable[staff].org_id, 100);
}

// A leader holds one command at a time. When the new organisation 300 names leader 1, he moves
// there and his old brigade 100 is left vacant in both leader fields.
TEST_F(CampaignArmy, AnAppendedOrganisationTakesItsCommanderFromTheOneHeLed)
{
    leader(1, kBrigadier);
    leader(7, kColonel);
    const int old_post = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    link_table_ids();
    OrgData n{};
    // The copy brings along leader 1, who still commands organisation 100.
    n = gOrgTable[old_post];
    n.id = 300;
    n.pool_ids[0] = 7;   // a known leader in no organisation joins the pool
    n.pool_ids[1] = 99;  // not known yet: he comes with the leader file
    gNewOrgTable.push_back(n);
    std::string error;
    ASSERT_TRUE(merge_new_orgs(&error)) << error;
    ASSERT_EQ(gNumOrgs, 2);
    EXPECT_EQ(gOrgTable[1].leader_id, 1);
    EXPECT_EQ(gOrgTable[old_post].leader_id, NO_NOTHING);
    EXPECT_EQ(gOrgTable[old_post].perm_leader_id, NO_NOTHING);
    EXPECT_EQ(gOrgTable[1].pool_ids[0], 7);
    EXPECT_EQ(gOrgTable[1].pool_ids[1], 99);
    EXPECT_EQ(gOrgTable[1].pool_ids[2], NO_NOTHING);
}

// The new table offers fresh rows for ids 1, 2 and 3, each with health 99. Id 1 keeps its running
// row with health 70, id 2 is marked and so replaced, and id 3 is unknown and appended as row 2.
TEST_F(CampaignArmy, ALeaderMergeReplacesOnlyLeadersMarkedToLeave)
{
    const int kept = leader(1, kBrigadier, 0, 70);
    const int leaving = leader(2, kBrigadier, 0, 70);
    gLeaderTable[leaving].pool_drop = 1;
    for (int id : {1, 2, 3}) {
        LeaderData n{};
        n.id = id;
        n.side = 0;
        n.curr_health = n.health = 99;
        n.rank_id = kColonel;
        gNewLeaderTable.push_back(n);
    }
    std::string error;
    ASSERT_TRUE(merge_new_leaders(&error)) << error;
    ASSERT_EQ(gNumLeaders, 3);
    EXPECT_EQ(gLeaderTable[kept].curr_health, 70);
    EXPECT_EQ(gLeaderTable[kept].rank_id, kBrigadier);
    EXPECT_EQ(gLeaderTable[leaving].curr_health, 99);
    // The mark goes with the old row, or the next merge would replace this leader again.
    EXPECT_EQ(gLeaderTable[leaving].pool_drop, 0);
    EXPECT_EQ(gLeaderTable[2].id, 3);
}

// Leaves one row free and offers two unknown ids. The merge has to compare the counts before it
// writes, since adding the first row and then failing would leave the army half merged.
TEST_F(CampaignArmy, AMergeThatWouldOverflowATableChangesNothing)
{
    for (int j = 0; j < VOK_MAX_ORGS - 1; ++j) {
        org(1000 + j, REGIMENT, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, NO_NOTHING);
    }
    OrgData n = gOrgTable[0];
    for (int id : {1, 2}) {
        n.id = id;
        gNewOrgTable.push_back(n);
    }
    // Taken after the new rows are queued, so that only the merge itself could change the digest.
    const std::uint64_t before = digest_vok_tables();
    std::string error;
    EXPECT_FALSE(merge_new_orgs(&error));
    EXPECT_NE(error.find("2 new organisations do not fit the 1 free rows"), std::string::npos) << error;
    EXPECT_EQ(digest_vok_tables(), before);
}

// The unit's supply comes from its weapon, not from the organisation: it ends at 30, the full
// supply of weapon id 12, though the organisation has 18.
TEST_F(CampaignArmy, UnitsTakeTheirOrganisationsValuesAndTheWeaponsFullSupply)
{
    leader(1, kBrigadier);
    const int o = org(100, BRIGADE, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1);
    gOrgTable[o].weapon_id = 12;
    gOrgTable[o].quality = 81;
    gOrgTable[o].experience = 12;
    const int u = unit(5, o);
    gUnitDataTable[u].supply = 1;
    link_table_ids();
    copy_org_values_to_units();
    EXPECT_EQ(gUnitDataTable[u].weapon_id, 12);
    EXPECT_EQ(gUnitDataTable[u].weapon_addr, 3);
    EXPECT_EQ(gUnitDataTable[u].quality, 81);
    EXPECT_EQ(gUnitDataTable[u].experience, 12);
    EXPECT_EQ(gUnitDataTable[u].supply, 30);
    EXPECT_EQ(gUnitDataTable[u].leader_id, 1);
}

// ---- the whole load from the battle's files ----

class NextBattleLoad : public CampaignArmy {
protected:
    // Writes the tables in play as the battle "next" into the scenario folder.
    void write_battle(const char* base = "next")
    {
        // The battle is written from the tables in play, so a test fills those first, writes, and
        // then replaces them with the army carried over.
        folder(FOLDER_SCENARIO);
        std::string error;
        const std::string b = base;
        // A fatal assertion inside a helper leaves just the helper; the test goes on and reports
        // its own failures too.
        ASSERT_TRUE(write_org_file(make_data_file_path((b + ".org").c_str(), FOLDER_SCENARIO), &error)) << error;
        ASSERT_TRUE(write_ldr_file(make_data_file_path((b + ".ldr").c_str(), FOLDER_SCENARIO), &error)) << error;
        ASSERT_TRUE(write_udt_file(make_data_file_path((b + ".udt").c_str(), FOLDER_SCENARIO), nullptr, &error))
            << error;
        // A copy is renamed, so writing the files leaves the scenario in play as it was.
        ScenarioInfo info = CurrentScenario;
        (void)std::snprintf(info.filename, sizeof info.filename, "%s.scf", base);
        (void)std::snprintf(info.description, sizeof info.description, "The second day");
        ASSERT_TRUE(
            write_scenario_description(info, "", make_data_file_path((b + ".scf").c_str(), FOLDER_SCENARIO), &error))
            << error;
    }

    // The next battle: the division 10 under leader 1 with the brigade 100
    // (leader 2) of two regiments, a new brigade 200 (leader 3), and units.
    void next_battle_tables()
    {
        leader(1, kMajorGeneral);
        leader(2, kBrigadier);
        leader(3, kBrigadier);
        const int d = org(10, DIVISION, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1, 0);
        const int b = org(100, BRIGADE, 0, NO_NOTHING, 10, NO_NOTHING, 2, 1500);
        org(101, REGIMENT, 0, NO_NOTHING, 10, 100, NO_NOTHING, 1);
        org(102, REGIMENT, 0, NO_NOTHING, 10, 100, NO_NOTHING, 1);
        // This brigade is absent from the running army and has no regiments, so it tests appending
        // without a split.
        const int b2 = org(200, BRIGADE, 0, NO_NOTHING, 10, NO_NOTHING, 3, 700);
        unit(1, d);
        unit(2, b);
        unit(3, b2);
        link_table_ids();
    }

    // What the campaign carried from the battle before: the division and
    // brigade 100 with their ratings, leader 2 wounded out of action.
    void running_tables()
    {
        // Drops the tables that were written out, so that what the load brings in can come only
        // from the files.
        reset_vok_tables();
        allocate_unit_table(0, true);
        allocate_org_table(0, true);
        allocate_leader_table(0, true);
        leader(1, kMajorGeneral);
        const int wounded = leader(2, kBrigadier, 0, 40);
        gLeaderTable[wounded].out_of_action = 1;
        leader(4, kBrigadier);
        org(10, DIVISION, 0, NO_NOTHING, NO_NOTHING, NO_NOTHING, 1, 0);
        const int b = org(100, BRIGADE, 0, NO_NOTHING, 10, NO_NOTHING, 2, 1500);
        gOrgTable[b].quality = 88;
        // The men differ from the file's 1500 and the quality from its 50, which shows the source
        // of each value after the load.
        gOrgTable[b].men = 900;
        gOrgTable[b].pool_ids[0] = 4;
        org(101, REGIMENT, 0, NO_NOTHING, 10, 100, NO_NOTHING, 1);
        org(102, REGIMENT, 0, NO_NOTHING, 10, 100, NO_NOTHING, 1);
        // Id 9 is not in the unit file; the unit count after the load shows whether the old units
        // were dropped.
        unit(9, b);
        link_table_ids();
    }
};

// Runs the whole chain on real files: read, merge, fill vacancies, split brigades, copy to units
// and show the briefing once.
TEST_F(NextBattleLoad, CarriesTheArmyIntoTheNextBattleAndGoesOnToTheBriefing)
{
    next_battle_tables();
    write_battle();
    running_tables();
    g_briefings = 0;
    shell_hooks.show_battle_briefing = [] { ++g_briefings; };
    std::string error;
    ASSERT_TRUE(load_battle_army_files("next", &error)) << error;
    EXPECT_EQ(g_briefings, 1);
    // Organisations 10, 100, 101 and 102 merge into their rows and 200 is appended, which makes
    // five.
    EXPECT_EQ(gNumOrgs, 5);
    // Units are replaced, not merged: the file's three remain.
    EXPECT_EQ(gNumUnits, 3);
    EXPECT_STREQ(CurrentScenario.description, "The second day");
    const OrgData& b = gOrgTable[org_index(100)];
    EXPECT_EQ(b.quality, 88);   // carried
    EXPECT_EQ(b.men, 1500);     // the battle's
    EXPECT_EQ(b.leader_id, 4);  // the wounded leader's place went to the staff officer
    EXPECT_EQ(b.pool_ids[0], NO_NOTHING);
    const OrgData& r1 = gOrgTable[org_index(101)];
    const OrgData& r2 = gOrgTable[org_index(102)];
    EXPECT_EQ(r1.men_start + r2.men_start, 1500);
    EXPECT_EQ(gOrgTable[org_index(200)].leader_id, 3);
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        // Guards the two lookups below, which use the address as an index.
        ASSERT_GE(u.org_addr, 0);
        EXPECT_EQ(u.quality, gOrgTable[u.org_addr].quality);
        EXPECT_EQ(u.leader_id, gOrgTable[u.org_addr].leader_id);
    }
    // The queued rows must be gone, or a later merge would take them in again.
    EXPECT_TRUE(gNewOrgTable.empty());
    EXPECT_TRUE(gNewLeaderTable.empty());
}

// Spoils one file at a time and demands the fitting message, unchanged tables and no briefing. The
// load therefore has to check all files before it touches the running army.
TEST_F(NextBattleLoad, ADamagedOrMissingFileLeavesTheGameInPlayUntouched)
{
    struct Case {
        const char* what;
        const char* file;
        std::string text;  // empty: the file is removed
        const char* expected;
    };
    next_battle_tables();
    write_battle();
    const std::string udt = read_file(FOLDER_SCENARIO, "next.udt");
    const std::string org = read_file(FOLDER_SCENARIO, "next.org");
    std::string bad_unit = udt;
    bad_unit.replace(bad_unit.find("\n1\t1\t") + 3, 1, "77");  // unit 1 of organisation 717
    std::string bad_level = org;
    bad_level.replace(bad_level.rfind("\t2\t0\t"), 5, "\t7\t0\t");
    // Leader 3's row with side 2.
    std::string bad_side = read_file(FOLDER_SCENARIO, "next.ldr");
    // The newline in the pattern ties the match to the start of a row; adding 1 steps over it to
    // the id.
    const std::size_t row = bad_side.find("\n3\t") + 1;
    std::size_t side_at = row;
    // Each pass moves to the character after the next tab, so three passes go from the first field
    // to the fourth, the side.
    for (int tab = 0; tab < 3; ++tab) {
        side_at = bad_side.find('\t', side_at) + 1;
    }
    bad_side.replace(side_at, 1, "2");
    // An empty text stands for removal, so the unit file without units holds a lone newline
    // instead.
    const Case cases[] = {
        {"a unit of no organisation", "next.udt", bad_unit, "next.udt, line"},
        {"an organisation level", "next.org", bad_level, "organisation level 7"},
        {"a leader's side", "next.ldr", bad_side, "side 2 is not 0 or 1"},
        {"no leader file", "next.ldr", "", "File not found: scenario\\next.ldr"},
        {"a broken row", "next.org", org + "500\tx\n", "next.org, line"},
        {"a unit file without units", "next.udt", "\n", "holds no units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        next_battle_tables();
        write_battle();
        if (c.text.empty()) {
            std::filesystem::remove(folder(FOLDER_SCENARIO) / c.file);
        } else {
            write_file(FOLDER_SCENARIO, c.file, c.text);
        }
        // Put in place after the files are written; the digest below then describes the army that
        // the failed load must leave alone.
        running_tables();
        const std::uint64_t before = digest_vok_tables();
        g_briefings = 0;
        shell_hooks.show_battle_briefing = [] { ++g_briefings; };
        std::string error;
        EXPECT_FALSE(load_battle_army_files("next", &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(digest_vok_tables(), before);
        EXPECT_EQ(g_briefings, 0);
        // Empties the tables, so the next case does not write this army into its files.
        reset_vok_tables();
        allocate_unit_table(0, true);
        allocate_org_table(0, true);
        allocate_leader_table(0, true);
    }
}

}  // namespace
