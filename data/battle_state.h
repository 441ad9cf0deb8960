// The state of the battle in play that the rules, the screens and the files
// share: the turn and time of day, who plays where, and the game options that
// both machines of a game hold alike.
#pragma once

inline constexpr int BATTLE_DATE_TEXT_LEN = 40;

// The turn (from 1) and the time-of-day row of the turn-time table.
extern int currentturn;
extern int currenttime;
// The part of the turn: 0 the first player's, 1 the other side's.
extern int currentpart;
// The side the player at this machine commands.
extern int humanside;
// 1 while a campaign battle is played.
extern int campaigngame;
// 1 once the campaign battle in play has ended; a scenario load clears it.
extern int campaign_battle_over;

// Game options, the same on both machines of a game (the options message
// carries them): the rules level (0 Beginner, 1 Intermediate, 2 Advanced),
// hidden units, line of sight for spotting (99 makes every line clear), line
// of sight for the range display, and the minutes per part (0 none).
extern int play_level;
extern int FOW;
extern int LOS;
extern int LOF;
extern int time_limit;

// Calendar time in seconds at which the current part began, while a time limit runs.
extern long long gPartStartTime;

// The battle's date as the screens show it ("July 4, 1863" until a battle sets it).
extern char gBattleDateText[BATTLE_DATE_TEXT_LEN];

// The full name of the campaign in play, from its description.
inline constexpr int CAMPAIGN_FULL_NAME_LEN = 50;
extern char gCampaignFullName[CAMPAIGN_FULL_NAME_LEN];

// The campaign in play, which a saved game carries: the number of its battle,
// the name of its battle list, its description file (the list's base name
// plus ".cmp") and its running totals per side over the battles fought.
inline constexpr int CAMPAIGN_NAME_LEN = 40;
extern int battlenum;
extern char campaign_name[CAMPAIGN_NAME_LEN];
extern char gCampaignFileName[CAMPAIGN_NAME_LEN + 4];
extern int camp_killed[2];
extern int camp_wounded[2];
extern int camp_VPs[2];

void reset_battle_state();
