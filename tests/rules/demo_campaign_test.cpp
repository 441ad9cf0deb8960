// The demo campaign played headless from its first battle through its graph
// to its end: each battle loaded with the army carried over, a few turns
// played by messages, its losses stored, the reports written and the rolls
// made, the next battle chosen by a scripted result.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_deltas.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/campaign_army.h"
#include "rules/vok/post_battle.h"
#include "rules/vok/turn_changeover.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

int g_briefings = 0;

// What the campaign carries of an organisation or leader from one battle to the next.
struct Carried {
    std::map<int, std::pair<int, int>> orgs;  // id: quality, experience
    std::map<int, int> leaders;               // id: health
};

class DemoCampaignPlayed : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        folder(FOLDER_CAMPAIGN);
        folder(FOLDER_SAVEGAME);
        host_hooks.scripted_answer = [](int, const char*, const char*) -> int { return BOX_OK; };
        shell_hooks.show_battle_briefing = [] { ++g_briefings; };
        g_briefings = 0;
        reset_campaign_army();
    }
    void TearDown() override
    {
        reset_battle_state();
        reset_battle_results();
        reset_game_hooks();
        StartedDemoBattle::TearDown();
    }

    // A few turns of the battle played by end-of-turn messages, and losses
    // standing for its fighting: a tenth of each side's men, battle points,
    // and the commander of the first brigade of side 0 with a unit killed.
    static void fight(int* fallen_id)
    {
        const int first_turn = currentturn;
        for (int turn = 0; turn < 2; ++turn) {
            for (int part = 0; part < 2; ++part) {
                send_game_message(make_end_turn_message(CurrentPlayer, 0));
                process_game_messages();
            }
        }
        EXPECT_EQ(currentturn, first_turn + 2);
        for (int i = 0; i < gNumUnits; ++i) {
            UnitData& u = gUnitDataTable[i];
            u.men -= u.men / (u.side == 0 ? 10 : 5);
            u.battle_points = 8 + u.side * 4;
        }
        *fallen_id = NO_NOTHING;
        for (int j = 0; j < gNumOrgs && *fallen_id == NO_NOTHING; ++j) {
            const OrgData& o = gOrgTable[j];
            if (o.side == 0 && o.org_level == REGIMENT && o.unit_addr >= 0 && o.unit_addr < gNumUnits &&
                o.leader_addr >= 0 && o.leader_addr < gNumLeaders) {
                LeaderData& l = gLeaderTable[o.leader_addr];
                l.curr_health = 0;
                l.hit = 1;
                *fallen_id = l.id;
            }
        }
    }

    // The start of a campaign battle marks the brigades its regiments fight
    // in, and its delta tables start from zero.
    static void check_marked()
    {
        for (int i = 0; i < gNumUnits; ++i) {
            const OrgData& o = gOrgTable[gUnitDataTable[i].org_addr];
            ASSERT_EQ(o.org_level, REGIMENT);
            EXPECT_EQ(gOrgTable[o.brigade_addr].in_battle, 1) << o.id;
        }
        EXPECT_EQ(gLeaderDeltaTable[0].health, 0);
    }

    static Carried carried()
    {
        Carried c;
        for (int j = 0; j < gNumOrgs; ++j) {
            c.orgs[gOrgTable[j].id] = {gOrgTable[j].quality, gOrgTable[j].experience};
        }
        for (int i = 0; i < gNumLeaders; ++i) {
            c.leaders[gLeaderTable[i].id] = gLeaderTable[i].curr_health;
        }
        return c;
    }

    // Plays the campaign from its first battle with one scripted result per
    // battle; the end code it reaches.
    std::string play(const std::vector<int>& results, std::vector<std::string>* battles)
    {
        CampaignInfo info{};
        std::string error;
        EXPECT_TRUE(read_campaign_file(&info, "tallow.cmp", &error)) << error;
        (void)std::snprintf(campaign_name, sizeof campaign_name, "%s", info.campaign);
        humanside = info.player_side;
        campaigngame = 1;
        battlenum = 1;
        std::string battle;
        EXPECT_TRUE(find_first_campaign_battle(&battle, &error)) << error;
        EXPECT_TRUE(load_scenario_files((battle + ".nsc").c_str(), &error)) << error;
        start_loaded_battle(LOAD_ALL);
        gOrgTableCapacity = VOK_MAX_ORGS;
        gLeaderTableCapacity = VOK_MAX_LEADERS;
        check_marked();
        for (const int result : results) {
            SCOPED_TRACE(battle + ", result " + std::to_string(result));
            battles->push_back(battle);
            int fallen = NO_NOTHING;
            fight(&fallen);
            EXPECT_GE(set_battle_result(result), 0);
            store_units_in_orgs();
            EXPECT_TRUE(write_post_battle_reports(&error)) << error;
            const std::string report = read_file(FOLDER_CAMPAIGN, "tallow0.txt");
            EXPECT_NE(report.find("\tDied in Combat\n"), std::string::npos) << report;
            // The eastern leaders, all in full health, have nothing to report.
            EXPECT_TRUE(std::filesystem::exists(folder(FOLDER_CAMPAIGN) / "tallow1.txt"));
            roll_post_battle_changes();
            const Carried before = carried();

            NextCampaignBattle next{};
            EXPECT_TRUE(find_next_campaign_battle(result, &next, &error)) << error;
            pick_name_by_result(next.names.c_str(), result);
            std::string choice = next_battle_choices;
            if (choice == "WC" || choice == "LC" || choice == "EC") {
                return choice;
            }
            choice = choice.substr(0, choice.find(' '));  // the player takes the first offered
            ++battlenum;
            const int briefings = g_briefings;
            EXPECT_TRUE(load_battle_army_files(choice.c_str(), &error)) << error;
            EXPECT_EQ(g_briefings, briefings + 1);
            EXPECT_EQ(std::string(CurrentScenario.filename), choice + ".scf");
            check_carried(before, fallen);
            EXPECT_TRUE(load_scenario_map_files((choice + ".nsc").c_str(), &error)) << error;
            start_loaded_battle(LOAD_MAP_ONLY);
            check_marked();
            battle = choice;
        }
        ADD_FAILURE() << "the campaign did not end";
        return "";
    }

    // The army of the next battle: ratings and health carried, every unit
    // with its organisation's, the fallen leader in command of nothing.
    static void check_carried(const Carried& before, int fallen)
    {
        for (int j = 0; j < gNumOrgs; ++j) {
            const OrgData& o = gOrgTable[j];
            const auto it = before.orgs.find(o.id);
            ASSERT_NE(it, before.orgs.end()) << o.id;
            EXPECT_EQ(o.quality, it->second.first) << o.id;
            EXPECT_EQ(o.experience, it->second.second) << o.id;
            EXPECT_NE(o.leader_id, fallen) << o.id;
            EXPECT_NE(o.leader_id, NO_NOTHING) << o.id;
        }
        for (int i = 0; i < gNumLeaders; ++i) {
            const auto it = before.leaders.find(gLeaderTable[i].id);
            if (it != before.leaders.end()) {
                EXPECT_EQ(gLeaderTable[i].curr_health, it->second) << gLeaderTable[i].id;
            }
        }
        ASSERT_GT(gNumUnits, 0);
        for (int i = 0; i < gNumUnits; ++i) {
            const UnitData& u = gUnitDataTable[i];
            ASSERT_GE(u.org_addr, 0);
            ASSERT_LT(u.org_addr, gNumOrgs);
            const OrgData& o = gOrgTable[u.org_addr];
            EXPECT_EQ(u.quality, o.quality) << u.id;
            EXPECT_EQ(u.experience, o.experience) << u.id;
            EXPECT_EQ(u.leader_id, o.leader_id) << u.id;
            EXPECT_EQ(u.men, o.men) << u.id;
        }
    }
};

TEST_F(DemoCampaignPlayed, EachBranchOfTheGraphCarriesTheArmyToItsEnd)
{
    struct Path {
        std::vector<int> results;
        std::vector<std::string> battles;
        const char* end;
    };
    const Path paths[] = {
        {{1, 1}, {"wrenford", "eldenmill"}, "WC"},
        {{5, 1, 4}, {"wrenford", "harrowgap", "eldenmill"}, "LC"},
        // A draw at Elden Mills offers an early end or Harrow Gap: the march goes on.
        {{1, 3, 3}, {"wrenford", "eldenmill", "harrowgap"}, "EC"},
        {{3}, {"wrenford"}, "EC"},
    };
    for (const Path& p : paths) {
        std::vector<std::string> battles;
        const std::string end = play(p.results, &battles);
        EXPECT_EQ(end, p.end);
        EXPECT_EQ(battles, p.battles);
        EXPECT_EQ(gBattleResults.count, static_cast<int>(p.battles.size()));
        reset_battle_results();
        reset_campaign_army();
    }
}

}  // namespace
