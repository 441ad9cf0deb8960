// The record of the vok combat in progress, the fire choices an attack
// message carries, and the order flags the drivers set on entry.
#pragma once

// Results in the record: holds, retreats, routs, lost to the battle.
constexpr int COMBAT_RESULT_HOLD = 0;
constexpr int COMBAT_RESULT_RETREAT = 1;
constexpr int COMBAT_RESULT_ROUT = 2;
constexpr int COMBAT_RESULT_LOST = 5;

struct AttackRecord {
    int defender_num[2];  // -1 for none
    int attacker_num[2];  // slot 1 only in a counter-battery duel
    int defender_result[2];
    int attacker_result[2];
    int defender_losses[2];
    int attacker_losses[2];
    int defender_fire_power[2];
    int attacker_fire_power[2];
    int defender_hex;
    int attacker_hex;
    int num_defenders;  // 0..2
    int num_attackers;  // 1 or 2
    int defender_out[2];
};
extern AttackRecord gAttack;

// The five fire choices of a ranged attack, in the order the attack message
// carries them.
extern int fire_values[5];
inline int& fire_withdraw_choice = fire_values[0];
inline int& fire_counter_choice = fire_values[1];
inline int& fire_spread_choice = fire_values[2];
inline int& fire_indirect = fire_values[3];
inline int& fire_hit_roll = fire_values[4];

// 1 for a charge order (attack kind 3).
extern int gChargeOrdered;
// 1 while a unit fires into a hex of its own side.
extern int g_friendly_fire;

void reset_combat_record();
