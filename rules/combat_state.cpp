// The shared state of the combat in progress.
#include "rules/combat_state.h"

#include <algorithm>

#include "platform/machine_state.h"
#include "rules/combat_log.h"

int g_attacking_unit_num = -1;
int g_hex_being_attacked = -1;
int g_attack_from_hex = -1;
int g_e_arrx = 0, g_e_arry = 0;
int g_hex_coming_from = -1;
int g_attacker_unit_type = 0;
int g_case_num = CASE_UNKNOWN;
int g_unit_charging = 0;
int g_rear_attack = 0;
int g_num_defenders = 0;
int g_all_defenders_in = 0;
int g_artillery_in_attack = 0;
int g_others_in_attack = 0;
int g_target_battery_only = 0;
int g_artillery_withdraws = 0;
int g_artillery_duel = 0;
// Starts at 1, the same floor take_defender_out_of_attack keeps, so the count is positive even
// before an attack is set up.
int g_total_men_being_attacked = 1;
int g_attack_fire_power = 0;
int g_defense_fire_power = 0;
int g_morale_result = 0;
int g_short_circuit = 0;
int g_casualties_attacker = 0;
int g_casualties_defender = 0;
double g_pct_casualties_attacker = 0.0;
double g_pct_casualties_defender = 0.0;
int g_defender_men_now = 0;
int g_defender_men_org = 0;
int g_attacker_destroyed = 0;
int g_morale_boost_spent = 0;
int g_prefire_morale_check = 0;
// The cleared value here is -900, not the -1 that g_retreat_hex starts with; a test for one does
// not catch the other.
int g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
int g_retreat_hex = -1;
int g_retreating_unit = -1;
int g_combat_in_progress = 0;
int last_combat_hex = -1;
int pending_global_cost = 0;
int army_morale_points[2] = {0, 0};
int morale_victory_points[2] = {0, 0};
int victoryweightp1 = DEFAULT_VICTORY_WEIGHT;
int victoryweightp2 = DEFAULT_VICTORY_WEIGHT;
// Kept apart from the two weights above, so that a game's weights can change without touching the
// settings. make_options_message sends this pair as it stands, and the receiving handler clamps
// it.
int gSettingsVictoryWeights[2] = {DEFAULT_VICTORY_WEIGHT, DEFAULT_VICTORY_WEIGHT};
// These starting values must match what clear_combat_report sets: -1 for the attacker and both
// defenders, zero for the rest.
CombatReportRecord gCombatReport = {-1, {-1, -1}, {}, {}, {}, {}, {}, {}, {}};

SCRATCH_STATE(g_attacking_unit_num);
SCRATCH_STATE(g_hex_being_attacked);
SCRATCH_STATE(g_attack_from_hex);
SCRATCH_STATE(g_e_arrx);
SCRATCH_STATE(g_e_arry);
SCRATCH_STATE(g_hex_coming_from);
SCRATCH_STATE(g_attacker_unit_type);
SCRATCH_STATE(g_case_num);
SCRATCH_STATE(g_unit_charging);
SCRATCH_STATE(g_rear_attack);
SCRATCH_STATE(g_num_defenders);
SCRATCH_STATE(g_all_defenders_in);
SCRATCH_STATE(g_artillery_in_attack);
SCRATCH_STATE(g_others_in_attack);
SCRATCH_STATE(g_target_battery_only);
SCRATCH_STATE(g_artillery_withdraws);
SCRATCH_STATE(g_artillery_duel);
SCRATCH_STATE(g_total_men_being_attacked);
SCRATCH_STATE(g_attack_fire_power);
SCRATCH_STATE(g_defense_fire_power);
SCRATCH_STATE(g_morale_result);
SCRATCH_STATE(g_short_circuit);
SCRATCH_STATE(g_casualties_attacker);
SCRATCH_STATE(g_casualties_defender);
SCRATCH_STATE(g_pct_casualties_attacker);
SCRATCH_STATE(g_pct_casualties_defender);
SCRATCH_STATE(g_defender_men_now);
SCRATCH_STATE(g_defender_men_org);
SCRATCH_STATE(g_attacker_destroyed);
SCRATCH_STATE(g_morale_boost_spent);
SCRATCH_STATE(g_prefire_morale_check);
SCRATCH_STATE(g_attacker_retreat_hex);
SCRATCH_STATE(g_retreat_hex);
SCRATCH_STATE(g_retreating_unit);
SCRATCH_STATE(g_combat_in_progress);
// Registered as this machine's own, unlike the scratch values around it: it only places the map's
// combat marker.
LOCAL_STATE(last_combat_hex);
SCRATCH_STATE(pending_global_cost);
GAME_STATE(army_morale_points);
GAME_STATE(morale_victory_points);
GAME_STATE(victoryweightp1);
GAME_STATE(victoryweightp2);
// The settings may differ between machines, so they are local, while the weights that score the
// game are game state.
LOCAL_STATE(gSettingsVictoryWeights);
SCRATCH_STATE(gCombatReport);

// Each weight is clamped by itself, since the numbers may come from another machine's message:
// 1500 and -5 become 1000 and 0.
void set_victory_weights(int first, int second)
{
    victoryweightp1 = std::clamp(first, 0, MAX_VICTORY_WEIGHT);
    victoryweightp2 = std::clamp(second, 0, MAX_VICTORY_WEIGHT);
}

// The settings must have been read before this call, or both weights come out as the default 10.
void take_victory_weights_from_settings()
{
    set_victory_weights(gSettingsVictoryWeights[0], gSettingsVictoryWeights[1]);
}

void clear_combat_report()
{
    // Zeroing alone would leave 0 where -1 stands for no unit, so the three unit fields are set
    // again afterwards.
    gCombatReport = CombatReportRecord{};
    gCombatReport.report_attacker = -1;
    gCombatReport.report_defender[0] = -1;
    gCombatReport.report_defender[1] = -1;
}

// The arm's flag also guards against a second removal: once it is cleared, another call for the
// same arm leaves early and subtracts nothing more.
void take_defender_out_of_attack(const char* routine, bool artillery, int strength)
{
    write_combat_log(CLOG_ENTER, "%s  (1)", routine);
    // The entering line has raised the log's depth by two, so every return has to write a leaving
    // line to bring it back. The numbers after SS tell in the log which arm was missing.
    if (artillery && !g_artillery_in_attack) {
        write_combat_log(CLOG_LEAVE, "%s  SS (1)", routine);
        return;
    }
    if (!artillery && !g_others_in_attack) {
        write_combat_log(CLOG_LEAVE, "%s  SS (2)", routine);
        return;
    }
    // One removal is enough to make this flag false. The conditional below picks which arm's flag
    // is cleared; the other arm stays in the attack.
    g_all_defenders_in = 0;
    (artillery ? g_artillery_in_attack : g_others_in_attack) = 0;
    --g_num_defenders;
    g_total_men_being_attacked -= strength;
    // With 500 men attacked, taking out 300 leaves 200; taking out the other 200 would leave 0,
    // which is raised to 1.
    if (g_total_men_being_attacked < 1) {
        g_total_men_being_attacked = 1;
    }
    write_combat_log(CLOG_LEAVE, "%s  (1)", routine);
}

int a_rear_attack()
{
    return g_rear_attack;
}

int is_attacking_unit_charging()
{
    return g_unit_charging;
}

// A result of 1 can also mean that the last defender has been taken out; g_num_defenders tells the
// two cases apart.
int get_num_of_men_being_attacked()
{
    return g_total_men_being_attacked;
}

int get_hex_coming_from()
{
    return g_hex_coming_from;
}

int get_retreating_unit()
{
    return g_retreating_unit;
}

int is_combat_in_progress()
{
    return g_combat_in_progress;
}
