// Storage of the battle state.
#include "data/battle_state.h"

#include <cstdio>

#include "platform/machine_state.h"
#include "platform/reset_registry.h"

int currentturn = 1;
int currenttime = 0;
int currentpart = 0;
int humanside = 0;
int campaigngame = 0;
int campaign_battle_over = 0;
int play_level = 0;
int FOW = 0;
int LOS = 0;
int LOF = 0;
int time_limit = 0;
long long gPartStartTime = 0;
char gBattleDateText[BATTLE_DATE_TEXT_LEN] = "July 4, 1863";
char gCampaignFullName[CAMPAIGN_FULL_NAME_LEN] = "";
int battlenum = 0;
char campaign_name[CAMPAIGN_NAME_LEN] = "";
char gCampaignFileName[CAMPAIGN_NAME_LEN + 4] = "";
int camp_killed[2] = {0, 0};
int camp_wounded[2] = {0, 0};
int camp_VPs[2] = {0, 0};

MACHINE_STATE(currentturn);
MACHINE_STATE(currenttime);
MACHINE_STATE(currentpart);
MACHINE_STATE(humanside);
MACHINE_STATE(campaigngame);
MACHINE_STATE(campaign_battle_over);
MACHINE_STATE(play_level);
MACHINE_STATE(FOW);
MACHINE_STATE(LOS);
MACHINE_STATE(LOF);
MACHINE_STATE(time_limit);
MACHINE_STATE(gPartStartTime);
MACHINE_STATE(gBattleDateText);
MACHINE_STATE(gCampaignFullName);
MACHINE_STATE(battlenum);
MACHINE_STATE(campaign_name);
MACHINE_STATE(gCampaignFileName);
MACHINE_STATE(camp_killed);
MACHINE_STATE(camp_wounded);
MACHINE_STATE(camp_VPs);

void reset_battle_state()
{
    currentturn = 1;
    currenttime = 0;
    currentpart = 0;
    humanside = 0;
    campaigngame = 0;
    campaign_battle_over = 0;
    play_level = 0;
    FOW = 0;
    LOS = 0;
    LOF = 0;
    time_limit = 0;
    gPartStartTime = 0;
    std::snprintf(gBattleDateText, sizeof gBattleDateText, "%s", "July 4, 1863");
    gCampaignFullName[0] = '\0';
    battlenum = 0;
    campaign_name[0] = gCampaignFileName[0] = '\0';
    for (int side = 0; side < 2; ++side) {
        camp_killed[side] = camp_wounded[side] = camp_VPs[side] = 0;
    }
}

RESET_ENTRY(reset_battle_state);
