// Storage of the battle state.
#include "data/battle_state.h"

#include <cstdio>

#include "platform/machine_state.h"
#include "platform/reset_registry.h"

// Holds the variables of the battle in play with their start values, hands each one to the
// machine-state macros, and registers one function that puts them all back. A variable therefore
// stands in three lists, its definition, its registration and its line in the reset, and a new one
// has to join all three to be treated like the rest.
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

GAME_STATE(currentturn);
GAME_STATE(currenttime);
GAME_STATE(currentpart);
// The value belongs to the player at this machine, so it takes the local macro, as gPartStartTime
// does, and not the one for the game's common state.
LOCAL_STATE(humanside);
GAME_STATE(campaigngame);
GAME_STATE(campaign_battle_over);
GAME_STATE(play_level);
GAME_STATE(FOW);
GAME_STATE(LOS);
GAME_STATE(LOF);
GAME_STATE(time_limit);
LOCAL_STATE(gPartStartTime);
GAME_STATE_TEXT(gBattleDateText);
GAME_STATE_TEXT(gCampaignFullName);
GAME_STATE(battlenum);
GAME_STATE_TEXT(campaign_name);
GAME_STATE_TEXT(gCampaignFileName);
GAME_STATE(camp_killed);
GAME_STATE(camp_wounded);
GAME_STATE(camp_VPs);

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
    (void)std::snprintf(gBattleDateText, sizeof gBattleDateText, "%s", "July 4, 1863");
    gCampaignFullName[0] = '\0';
    battlenum = 0;
    campaign_name[0] = gCampaignFileName[0] = '\0';
    for (int side = 0; side < 2; ++side) {
        camp_killed[side] = camp_wounded[side] = camp_VPs[side] = 0;
    }
}

RESET_ENTRY(reset_battle_state);
