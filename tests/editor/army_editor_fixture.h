// The editor's army tests: the rule tables of the source tree, an empty
// scenario of the editor on a small map, and helpers that make leaders and
// organisations through the dialogs' own forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "editor/brigade_form.h"
#include "editor/leader_form.h"
#include "editor/org_records.h"
#include "editor/unit_organization.h"
#include "platform/system_box.h"
#include "platform/types.h"

class ArmyEditor : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_headless_system_box();
        gEditMode = 1;
        std::string error;
        ASSERT_TRUE(set_map_size(20, 20, &error)) << error;
        clear_scenario_tables();
        CurrentUnit = -1;
        CurrentScenario.level = 2;
        reset_unit_organization();
        reset_leader_form();
    }
    void TearDown() override
    {
        gEditMode = 0;
        gPlacingMode = 0;
        DemoBattleFixture::TearDown();
    }

    // A leader of the side and branch row, made through the leader form.
    int add_leader(int side, const char* name, int branch_row = 0, int health = 50)
    {
        gOrgSide = side;
        gLeaderCreateMode = 1;
        gLeaderDialogBranch = branch_row;
        LeaderForm f;
        EXPECT_TRUE(init_leader_form(&f));
        (void)std::snprintf(f.name, sizeof f.name, "%s", name);
        for (auto& rating : f.ratings) {
            (void)std::snprintf(rating, sizeof rating, "%d", 50);
        }
        (void)std::snprintf(f.ratings[LEADER_HEALTH], sizeof f.ratings[LEADER_HEALTH], "%d", health);
        rebuild_leader_unit_name(&f);
        EXPECT_EQ(store_leader_from_dialog(f), 1) << name;
        return gEditLeader;
    }

    // The create form of an organisation of the level under the selections,
    // its leader chosen and its values filled.
    BrigadeForm create_form(int level, const char* name, int leader, const char* command = "Army")
    {
        gOrgLevel = level;
        gBrigadeCreateMode = 1;
        BrigadeForm f;
        EXPECT_TRUE(init_brigade_form(&f));
        for (std::size_t r = 0; r < f.leaders.size(); ++r) {
            if (f.leaders[r].org == leader) {
                f.leader_row = static_cast<int>(r);
            }
        }
        (void)std::snprintf(f.name, sizeof f.name, "%s", name);
        if (level == CORPS) {
            (void)std::snprintf(f.command, sizeof f.command, "%s", command);
        }
        const char* values[BRIGADE_NUMBER_COUNT] = {"1000", "1000", "60", "70", "65", "55", "30", "0"};
        for (int i = 0; i < BRIGADE_NUMBER_COUNT; ++i) {
            (void)std::snprintf(f.numbers[i], sizeof f.numbers[i], "%s", values[i]);
        }
        return f;
    }

    // An organisation made under the selections; it becomes the selection.
    int add_org(int level, const char* name, int leader, const char* command = "Army")
    {
        const BrigadeForm f = create_form(level, name, leader, command);
        EXPECT_EQ(commit_brigade(f), 1) << name;
        select_org_chain(gCurrentOrg);
        return gCurrentOrg;
    }

    // A corps, a division and a brigade of the side with two regiments, each
    // with its own leader; returns the brigade.
    int small_army(int side, const std::string& prefix)
    {
        const int corps = add_org(CORPS, (prefix + " Corps").c_str(), add_leader(side, (prefix + " Ames").c_str()),
                                  (prefix + " Corps").c_str());
        (void)corps;
        (void)add_org(DIVISION, (prefix + " Division").c_str(), add_leader(side, (prefix + " Birch").c_str()));
        const int brigade =
            add_org(BRIGADE, (prefix + " Brigade").c_str(), add_leader(side, (prefix + " Crane").c_str()));
        (void)add_org(REGIMENT, (prefix + " 1st").c_str(), add_leader(side, (prefix + " Dale").c_str()));
        select_org_chain(brigade);
        (void)add_org(REGIMENT, (prefix + " 2nd").c_str(), add_leader(side, (prefix + " Eton").c_str()));
        select_org_chain(brigade);
        return brigade;
    }

    static int org_by_name(const char* name)
    {
        for (int i = 0; i < gNumOrgs; ++i) {
            if (std::string(gOrgTable[i].name) == name) {
                return i;
            }
        }
        return NO_NOTHING;
    }

    static std::string last_box()
    {
        const auto& boxes = shown_system_boxes();
        return boxes.empty() ? "" : boxes.back().caption + ": " + boxes.back().text;
    }
};
