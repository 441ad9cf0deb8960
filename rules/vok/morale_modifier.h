// The morale modifier of vok units: battle events move it through the unit's
// echelons and its whole army, history events of the combat rules add a
// smaller change, and each side's part decays it toward 0.
#pragma once

#include "rules/history_events.h"

inline constexpr int MORALE_MODIFIER_LIMIT = 100;

// Battle events (the callers' codes); -2 and -1 are an own and an enemy
// leader hit, resolved to killed or wounded by his health.
enum MoraleEvent : int {
    ME_OWN_LEADER_HIT = -2,
    ME_ENEMY_LEADER_HIT = -1,
    ME_OWN_LEADER_KILLED = 0,
    ME_ENEMY_LEADER_KILLED = 1,
    ME_OWN_LEADER_WOUNDED = 2,
    ME_ENEMY_LEADER_WOUNDED = 3,
    ME_UNIT_BROKE = 4,
    ME_ENEMY_BROKE = 5,
    ME_UNIT_RETREATED = 6,
    ME_ENEMY_RETREATED = 7,
    ME_UNIT_ROUTED = 8,
    ME_ENEMY_ROUTED = 9,
    ME_ATTACK_FAILED = 10,
    ME_HELD_IN_MELEE = 11,
    ME_TOOK_HEX = 12,
    ME_DUG_IN = 14,
    ME_RESTED = 15,
    ME_MOVED = 16,
    ME_FRIENDLY_FIRE = 17,
    ME_OVERSUPPLIED = 18,
    ME_TOOK_VICTORY_HEX = 19,
};

// Adds the amounts to every unit on the map of the event unit's side: the army
// amount to all, the corps, division and brigade amounts to those of the same
// corps, division and brigade, the unit amount to the unit itself.
void VOK_spread_morale_change(int unit, int unit_amount, int brigade_amount, int division_amount, int corps_amount,
                              int army_amount);
void VOK_clamp_morale_modifier(int unit);
// One decay step toward 0; the new modifier.
int VOK_decay_morale_modifier(int unit);
// The amounts of a battle event for the unit's echelons, spread. other_unit is
// NO_NOTHING or -1 for none; leader is a leader index, read by events 0 to 3.
void VOK_morale_event_effect(int unit, int other_unit, int leader, int event);
// The change of a history event for the unit.
int VOK_f_history_modifier(int unit, int history_event);
