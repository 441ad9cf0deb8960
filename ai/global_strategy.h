// The computer player's thinking above single units at the start of its part:
// whether its side attacks or defends, its groups formed by commander and
// classified, each group's mission and target hex, and the engineers' target.
// Its texts go to the computer player's log.
#pragma once

// Group missions (a group's go).
enum AiMission : int {
    AI_MISSION_REST = 5,
    AI_MISSION_ATTACK = 6,
    AI_MISSION_DEFEND = 8,
    AI_MISSION_DEFEND_IN_PLACE = 9,
    AI_MISSION_FALL_BACK = 10,
    AI_MISSION_HOLD_GOAL = 11,
    AI_MISSION_TAKE_VICTORY = 12,
    AI_MISSION_MOVE_TO_TARGET = 13,
    AI_MISSION_ATTACK_AFTER_WAIT = 14,
};

// Group kinds.
enum AiGroupKind : int {
    AI_KIND_COMBAT = 2002,
    AI_KIND_MOBILE = 2004,
    AI_KIND_HEADQUARTERS = 2005,
    AI_KIND_RANGED = 2006,
    AI_KIND_SPECIAL = 2007,
    AI_KIND_ENGINEERS = 2008,
};

inline constexpr int AI_STRATEGY_ATTACK = 0;
inline constexpr int AI_STRATEGY_DEFEND = 1;

// Chooses gGlobalStrategy for the side (and its preset from the scenario).
void CalculateGlobalStrategy(int side);
// New groups of the active table from the units, by their commander.
void FormAIGroups(int count, const int* units);
// Mode 0 puts headquarters groups first, mode 1 last; then each group with a
// target has its first list sorted by closeness to it.
void sort_ai_groups(int mode);
void AssignGroupOrders(int group);
void ExecuteGroupOrder(int group);
void ChooseAttackHex(int group);
int engineer_target_hex(int group);

// Strategy, groups and their missions and targets, in that order.
void VOK_plan_ai_groups();
