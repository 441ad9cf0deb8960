// The history events of the combat rules, the codes both rule engines use.
#pragma once

enum HistoryEvent : int {
    HM_NIGHT_MOVE = 1,
    HM_WIN_SKIRMISH = 2,
    HM_LOST_SKIRMISH = 3,
    HM_LEADER_DEATH_ENEMY = 4,
    HM_KILLED_LEADER = 5,
    HM_ENEMY_SURRENDER = 6,
    HM_ENEMY_FLEE = 7,
    HM_I_SURRENDER = 8,
    HM_I_FLEE = 9,
    HM_I_RETREAT = 10,
    HM_ENEMY_RETREAT = 11,
    HM_EVENING_DAWN_REST = 12,
    HM_TEMP_MORALE_BOOST_PLUS = 13,
    HM_TEMP_MORALE_BOOST_MINUS = 14,
    HM_I_STAND_FAST = 15,
};
