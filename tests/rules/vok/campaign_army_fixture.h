// A small campaign army for the tests of the merges and the post-battle
// steps: ranks, an infantry branch, two unit types, a few weapons, and helpers
// that add leaders, organisations and units to the running tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "data/battle_state.h"
#include "data/campaign_deltas.h"
#include "data/game_path_fixture.h"
#include "data/hooks.h"
#include "data/map_tables.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "rules/vok/campaign_army.h"

// Builds a small army for each test in the program's global tables, not in members of its own.
// SetUp fills ranks, branch, unit types, weapons and turns, then allocates the running tables;
// leader(), org() and unit() each append one row and return its index. Leaders and organisations
// get ids only, with their addresses at NO_NOTHING, so a test has to call link_table_ids() after
// its last change of an id and before code that follows addresses.
class CampaignArmyFixture : public GamePathFixture {
protected:
    // Ranks 1 General .. 8 Captain, most senior first (index = id - 1).
    static constexpr int kMajorGeneral = 3, kBrigadier = 4, kColonel = 5, kLtColonel = 6, kCaptain = 8;
    static constexpr int kInfantry = 1, kCavalry = 2;

    void SetUp() override
    {
        GamePathFixture::SetUp();
        // Machine state, hooks and tables are global and outlive a test, so they are put back
        // before the first row is added; a table reset further down would wipe the rows pushed
        // here.
        restore_initial_machine_state();
        reset_game_hooks();
        reset_rule_tables();
        reset_vok_tables();
        const char* const ranks[] = {"General", "Lt. General", "Major General", "Brigadier",
                                     "Colonel", "Lt. Colonel", "Major",         "Captain"};
        // Ids run from 1 and rows from 0, so rank id r lies in row r - 1: Brigadier, id 4, is row
        // 3.
        for (int r = 1; r <= 8; ++r) {
            RankRow row{};
            row.id = r;
            (void)std::snprintf(row.name, sizeof row.name, "%s", ranks[r - 1]);
            gRankTable.push_back(row);
        }
        // The count is kept apart from the vector and has to match the rows pushed.
        gNumRanks = 8;
        BranchRow b{};
        b.id = 1;
        (void)std::snprintf(b.name, sizeof b.name, "Infantry");
        const char* const titles[] = {"Corps", "Division", "Brigade", "Regiment"};
        // highest, lowest and promotion limit per level
        const int posts[4][3] = {{3, 3, 3}, {3, 4, 3}, {4, 5, 4}, {5, 8, 5}};
        for (int l = 0; l < 4; ++l) {
            (void)std::snprintf(b.title[l], sizeof b.title[l], "%s", titles[l]);
            for (int side = 0; side < 2; ++side) {
                // Each post is stored as a rank id and as that rank's row, one less. The brigade's
                // {4, 5, 4} spans Brigadier to Colonel, rows 3 and 4, with the limit at Brigadier.
                b.highest_rank_id[side][l] = posts[l][0];
                b.highest_rank_addr[side][l] = posts[l][0] - 1;
                b.lowest_rank_id[side][l] = posts[l][1];
                b.lowest_rank_addr[side][l] = posts[l][1] - 1;
                b.limit_rank_id[side][l] = posts[l][2];
                b.limit_rank_addr[side][l] = posts[l][2] - 1;
            }
        }
        gBranchTable.push_back(b);
        gNumBranches = 1;
        for (int type : {kInfantry, kCavalry}) {
            const int t = map_tables::add_unit_type(type, {});
            // Both unit types share the one branch, id 1 in row 0; id and row are set by hand and
            // must agree.
            gUnitTypeTable[static_cast<std::size_t>(t)].branch_id = 1;
            gUnitTypeTable[static_cast<std::size_t>(t)].branch_addr = 0;
        }
        // Row 0 is never a spread's pick; rows 1..3 infantry, row 4 cavalry.
        for (const auto& [id, type, supply] :
             {std::tuple{9, kInfantry, 10}, std::tuple{10, kInfantry, 20}, std::tuple{11, kInfantry, 15},
              std::tuple{12, kInfantry, 30}, std::tuple{20, kCavalry, 25}}) {
            // Ids 9, 10, 11, 12 and 20 land in rows 0 to 4. Their full supplies differ, so a test
            // can tell which weapon a supply was fitted to: the 18 that org() gives passes under
            // ids 10 and 12 but is cut to 15 by id 11.
            const int w = map_tables::add_weapon(id, 1);
            gWeaponTable[static_cast<std::size_t>(w)].unittype_id = type;
            gWeaponTable[static_cast<std::size_t>(w)].full_supply = supply;
        }
        for (int t = 0; t < 30; ++t) {
            TimePeriod period{};
            period.index = t;
            gTurnTimes.push_back(period);
        }
        gNumTurnTimes = 30;
        reset_campaign_army();
        // The helpers write straight into the next row, so the tables need their rows before a
        // test adds anything.
        allocate_unit_table(0, true);
        allocate_org_table(0, true);
        allocate_leader_table(0, true);
        alloc_delta_tables();
        humanside = 0;
        CurrentScenario.level = 2;
        CurrentScenario.first = DateTime{};
        CurrentScenario.last = DateTime{};
        CurrentScenario.last.time = 29;  // a battle of 30 turns
        // A fixed seed makes the draws of a test that sets no seed repeat from run to run.
        seed_rules_random(7);
    }

    void TearDown() override
    {
        // A hook set by one test, such as the briefing counter, must not be called in the next.
        reset_game_hooks();
        GamePathFixture::TearDown();
    }

    // A leader of no organisation yet; his index.
    static int leader(int id, int rank, int side = 0, int health = 99)
    {
        // The counter rises only on return, so it names both the row written here and the index
        // handed back.
        LeaderData& l = gLeaderTable[gNumLeaders];
        l = LeaderData{};
        l.id = id;
        (void)std::snprintf(l.name, sizeof l.name, "Leader %d", id);
        (void)std::snprintf(l.unit_name, sizeof l.unit_name, "Infantry");
        l.side = side;
        l.branch_id = 1;
        l.rank_id = rank;
        l.influence = l.organization = l.loyalty = 50;
        l.health = l.curr_health = health;
        l.org_id = l.org_addr = l.branch_addr = l.rank_addr = NO_NOTHING;
        return gNumLeaders++;
    }

    // An organisation of infantry with weapon id 10, its commander (leader of
    // record too) given by id, and an empty pool; its index.
    static int org(int id, int level, int side, int corps, int division, int brigade, int leader_id, int men = 1000)
    {
        OrgData& o = gOrgTable[gNumOrgs];
        o = OrgData{};
        o.id = id;
        (void)std::snprintf(o.name, sizeof o.name, "Org %d", id);
        o.org_level = level;
        o.side = side;
        o.corps_id = corps;
        o.division_id = division;
        o.brigade_id = brigade;
        o.unittype_id = kInfantry;
        o.weapon_id = 10;
        // Commander and leader of record start out equal; a test of a vacancy can then check that
        // both are cleared.
        o.leader_id = o.perm_leader_id = leader_id;
        o.organization = o.health = 60;
        o.morale = 50;
        o.quality = o.experience = 50;
        o.supply = 18;
        o.men_start = o.men = men;
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            // An empty place is marked by NO_NOTHING in both arrays. A test adds a staff leader by
            // writing his id to pool_ids and linking.
            o.pool_ids[p] = o.pool_addrs[p] = NO_NOTHING;
        }
        // As the file readers leave them until the linking pass.
        o.unittype_addr = o.weapon_addr = o.leader_addr = o.perm_leader_addr = NO_NOTHING;
        o.corps_addr = o.division_addr = o.brigade_addr = o.unit_addr = NO_NOTHING;
        return gNumOrgs++;
    }

    // A unit off the map standing for the organisation (an index); its index.
    static int unit(int id, int org_index)
    {
        const OrgData& o = gOrgTable[org_index];
        UnitData& u = map_tables::add_unit(id, o.side, 0, 1, -1, 0);
        // The values are copied once. If a test changes the organisation afterwards, the unit
        // keeps the old ones until the code under test copies them again.
        u.org_id = o.id;
        u.unittype_id = o.unittype_id;
        u.weapon_id = o.weapon_id;
        u.leader_id = o.leader_id;
        u.men = u.men_start = o.men;
        return gNumUnits - 1;
    }

    // Searches by id, since a merge may append rows and a test should not count on positions. An
    // unknown id fails the test without stopping it, and row 0 is returned so that the caller can
    // still index the table.
    static int org_index(int id)
    {
        for (int j = 0; j < gNumOrgs; ++j) {
            if (gOrgTable[j].id == id) {
                return j;
            }
        }
        ADD_FAILURE() << "no organisation " << id;
        return 0;
    }

    // Works as org_index() does, over the leaders: the first row with the id, or a recorded
    // failure and row 0.
    static int leader_index(int id)
    {
        for (int i = 0; i < gNumLeaders; ++i) {
            if (gLeaderTable[i].id == id) {
                return i;
            }
        }
        ADD_FAILURE() << "no leader " << id;
        return 0;
    }

    // A seed whose first draws of the rules generator, modulo 100, pass the test.
    template <class Accept>
    static std::uint32_t seed_where(int draws, Accept accept)
    {
        // Tries seeds in rising order and leaves a seed at its first refused draw. The limit ends
        // the search when no seed fits, which fails the test and returns 0.
        for (std::uint32_t seed = 1; seed < 1000000; ++seed) {
            seed_rules_random(seed);
            bool all = true;
            for (int i = 0; i < draws && all; ++i) {
                all = accept(i, rules_random() % 100);
            }
            if (all) {
                // The trial has used up the draws, so the generator is seeded again for the code
                // under test to meet the same ones.
                seed_rules_random(seed);
                return seed;
            }
        }
        ADD_FAILURE() << "no seed gives those draws";
        return 0;
    }
};
