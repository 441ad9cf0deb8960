// The vok combat rules that the attack drivers do not run: the choice of the
// defending units, surrender and desertion, the artillery's withdrawal and
// duel, the global morale effect, and the small operations they share.
//
// Their questions are the ones the attack checks put before the attack is
// sent; the answers travel in the attack message (fire_values), so these
// rules read them there and ask nothing while the message is carried out.
#pragma once

// The unit class of sharpshooters, who engage one unit of a stack.
inline constexpr int SHARPSHOOTER_CLASS = 3;

// What these rules remember during one combat; the set-up rule clears it.
struct VokRuleState {
    int target_battery_only;  // the attacker fires at the battery alone
    int artillery_withdrawn;  // the defender withdrew his artillery
    int artillery_duel;       // the defender's battery answers the fire
    int duel_unit;            // that battery; -1 none
    int stand_fast_checked;   // the stand-fast check has run in this combat
    int defender_men_now;     // the defender's men after the last shot at it
    int defender_men_org;     // the men at the start of the last defender chosen
    int num_selected_defenders;
    int surrender_result;  // 1 when the last surrender or desertion test gave way
};
extern VokRuleState gVokRules;

// Back to the state before a combat.
void VOK_clear_rule_variables();

int VOK_get_unit_class(int unit);

// A notice of the rules to the player the mode names.
void VOK_rule_notice(int mode, const char* text);

// The defender's arm (artillery or the others) takes part in the attack.
bool VOK_defender_takes_part(int unit);

// The unit leaves the battle: no movement points, killed, no men, off the map.
// A defender clears EnemyUnit and EnemyHex, an attacker CurrentUnit and CurrentHex.
void VOK_kill_unit(int unit, int defender);
// The first unit of the hex that is not artillery, or -1.
int VOK_find_non_artillery_unit_in_hex(int hex);
// Shows (1) or hides (0) the commander of the unit's attached organisation
// to the enemy; nothing for a unit without one.
void VOK_set_commander_engaged_flag(int unit, int value);

// The defender no longer takes part: its arm's participation flag and the
// all-defenders flag are cleared, one defender fewer, its strength leaves
// the men attacked (at least 1). Nothing when its arm is not in the attack.
void VOK_remove_defender_from_attack(int unit);

// A defender lost to the battle: its men count as the defenders' casualties
// (the report's too) for the defenders' global morale rule, and it leaves
// the attack.
void VOK_count_defender_lost(int unit);

// 1 when the unit gives way to the enemy unit: its hex is outnumbered three to
// one and its leader's loyalty and its morale do not hold it.
int VOK_f_surrender_check(int unit, int enemy_unit);
// The Army morale effect of the combat for the attacker's side (side_flag 0)
// or the defender's (1), from the men of the last defender shot and of the
// attacker, and each side's casualties.
int VOK_f_global_morale_effect(int unit, int men_now, int men_start, int side_flag, int casualties_us,
                               int casualties_them);

// The rules (codes 4, 10, 35, 33, 34). Each returns 0.
int VOK_combat_rule_select_units_for_combat();
int VOK_combat_rule_defender_surrender_check(int unit);
int VOK_combat_rule_defender_desertion_check(int unit);
// The battery of the attacked hex withdraws when it has a hex to fall back to
// and the defender chose so (fire_withdraw_choice).
int VOK_combat_rule_retreat_artillery_question();
int VOK_combat_rule_artillery_duel_question();
