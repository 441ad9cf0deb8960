// The screen states: every value the screen in force (CurrentPhase) and the
// battle's own part (BattlePhase) take, each named once.
#pragma once

inline constexpr int PHASE_START_UP = -1;  // before the first screen
// The battle screen, the side of the turn's first or second part giving orders.
inline constexpr int PHASE_FIRST_PART = 928;
inline constexpr int PHASE_SECOND_PART = 929;
// Battle states in which no unit counts as movable; no screen change enters them.
inline constexpr int PHASE_NO_MOVES_FIRST = 930;
inline constexpr int PHASE_NO_MOVES_SECOND = 931;
inline constexpr int PHASE_COMMAND_TENT = 978;
// The corps-commander box over the battle screen.
inline constexpr int PHASE_CORPS_COMMANDER_BOX = 979;
inline constexpr int PHASE_CREDITS = 980;
inline constexpr int PHASE_COMMAND_MAP = 981;
inline constexpr int PHASE_TITLE_MENU = 982;
inline constexpr int PHASE_BATTLE_RESULT = 983;
// The hospital report of a campaign's interlude.
inline constexpr int PHASE_HOSPITAL_REPORT = 984;
inline constexpr int PHASE_ARMY_ROSTER = 985;
inline constexpr int PHASE_WEAPON_PURCHASE = 986;
inline constexpr int PHASE_CAMPAIGN_END = 987;
// The casualty report during play, and game over.
inline constexpr int PHASE_GAME_OVER = 988;
inline constexpr int PHASE_REINFORCEMENT_REPORT = 989;
inline constexpr int PHASE_RESUPPLY = 990;
inline constexpr int PHASE_COMBAT_REPORT = 991;
// The briefing shown as the objectives report.
inline constexpr int PHASE_OBJECTIVES_REPORT = 992;
inline constexpr int PHASE_BATTLE_LIST = 993;
// The briefing before a battle starts.
inline constexpr int PHASE_BRIEFING = 994;
inline constexpr int PHASE_CAMPAIGN_LIST = 995;
inline constexpr int PHASE_PICTURE_SEQUENCE = 996;
// Values that the gates of the map, the menu and the end of a battle test for
// but that no screen enters.
inline constexpr int PHASE_SPARE_5 = 5;
inline constexpr int PHASE_SPARE_6 = 6;
inline constexpr int PHASE_SPARE_7 = 7;
inline constexpr int PHASE_SPARE_8 = 8;
inline constexpr int PHASE_SPARE_945 = 945;  // the last part over does not end the battle
inline constexpr int PHASE_SPARE_948 = 948;
inline constexpr int PHASE_SPARE_949 = 949;
inline constexpr int PHASE_SPARE_950 = 950;
