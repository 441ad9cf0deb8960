// The demo campaign started at its first battle, as the campaign list leaves
// it: its battle list in play, the side its description gives played here,
// no battle counted yet, the first battle loaded and begun with room in the
// tables for the armies to come.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/scenario_files.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_tables.h"
#include "rules/battle_start.h"

inline void start_demo_campaign()
{
    CampaignInfo info{};
    std::string error;
    ASSERT_TRUE(read_campaign_file(&info, "tallow.cmp", &error)) << error;
    (void)std::snprintf(campaign_name, sizeof campaign_name, "%s", info.campaign);
    humanside = LocalSide = info.player_side;
    campaigngame = 1;
    battlenum = 0;
    std::string battle;
    ASSERT_TRUE(find_first_campaign_battle(&battle, &error)) << error;
    ASSERT_TRUE(load_scenario_files((battle + ".nsc").c_str(), &error)) << error;
    start_loaded_battle(LOAD_ALL);
    gOrgTableCapacity = VOK_MAX_ORGS;
    gLeaderTableCapacity = VOK_MAX_LEADERS;
}
