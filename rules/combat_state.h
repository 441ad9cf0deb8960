// The combat in progress, as both rule engines share it: the units and hexes
// of the attack, the participation flags, the fire powers and casualties of the
// last shots, the morale results, the combat report record and the morale
// victory points. Each attack's set-up rule rebuilds it; the values stay until
// the next attack.
#pragma once

// The combat case before the driver has chosen one.
constexpr int CASE_UNKNOWN = 0;
// `g_attacker_retreat_hex` when no retreat hex was found or it was cleared.
constexpr int NO_ATTACKER_RETREAT_HEX = -900;

extern int g_attacking_unit_num;  // -1 outside a combat
extern int g_hex_being_attacked;  // -1 outside a combat
extern int g_attack_from_hex;     // the attacker's hex or the last hex of its path
extern int g_e_arrx, g_e_arry;    // column and row of the attacked hex
extern int g_hex_coming_from;     // the approach hex, then the attacker's hex
extern int g_attacker_unit_type;
extern int g_case_num;       // 1..14, CASE_UNKNOWN before it is set
extern int g_unit_charging;  // non-zero while the attacker charges
extern int g_rear_attack;    // 1 when the attack comes from the rear
extern int g_num_defenders;
extern int g_all_defenders_in;
extern int g_artillery_in_attack;
extern int g_others_in_attack;
extern int g_target_battery_only;
extern int g_artillery_withdraws;
extern int g_artillery_duel;
extern int g_total_men_being_attacked;
extern int g_attack_fire_power;
extern int g_defense_fire_power;
extern int g_morale_result;  // 0 holds, 1 retreats, 2 flees
extern int g_short_circuit;  // the combat was decided early
extern int g_casualties_attacker;
extern int g_casualties_defender;
extern double g_pct_casualties_attacker;
extern double g_pct_casualties_defender;
extern int g_defender_men_now;
extern int g_defender_men_org;
extern int g_attacker_destroyed;
extern int g_morale_boost_spent;
extern int g_prefire_morale_check;
extern int g_attacker_retreat_hex;  // NO_ATTACKER_RETREAT_HEX when cleared
extern int g_retreat_hex;           // last result of the retreat-hex search; -1 at first
extern int g_retreating_unit;       // the unit that last failed a morale check; -1 none
// 1 while a board combat runs. The vok attack's flag is the message layer's
// combat_in_progress.
extern int g_combat_in_progress;
// The hex of the latest combat, where the map draws the combat marker; -1 none.
extern int last_combat_hex;

// The Army morale points a rally question asks for.
extern int pending_global_cost;

// The board engine's Army morale points (the vok engine keeps its own in the
// scenario), the morale victory points per side, and the two victory weights
// of the game in play (10 until a game gives others): game state, taken from
// this machine's settings when a battle of one machine starts, from the
// host's options between machines, and from a saved game.
extern int army_morale_points[2];
extern int morale_victory_points[2];
extern int victoryweightp1;
extern int victoryweightp2;
// The victory weights of this machine's settings file ("victoryweightp1",
// "victoryweightp2"; 10 until it is read): this machine's own, never read by
// the rules of a game between machines.
inline constexpr int DEFAULT_VICTORY_WEIGHT = 10;
extern int gSettingsVictoryWeights[2];
// The largest weight a game takes; a larger one is taken as this.
inline constexpr int MAX_VICTORY_WEIGHT = 1000;
// The game's weights from this machine's settings, for a battle of one machine.
void take_victory_weights_from_settings();
// The game's weights, each kept within 0..MAX_VICTORY_WEIGHT.
void set_victory_weights(int first, int second);

// What the combat report shows. Pairs are (attacking side, defending side),
// except the leader counts: (side to move, other side).
struct CombatReportRecord {
    int report_attacker;
    int report_defender[2];
    int strength_before[2];
    int strength_after[2];
    int casualties[2];
    int morale_change[2];
    int supply_captured[2];
    int leaders_killed[2];
    int leaders_wounded[2];
};
extern CombatReportRecord gCombatReport;

// Zeroes the report and sets its attacker and defenders to none.
void clear_combat_report();

// Takes a defender of the arm out of the attack, between the entering and
// leaving lines of the routine named: nothing (its "SS" line) when its arm
// is not in the attack; else the all-defenders flag and its arm's flag are
// cleared, one defender fewer, and its strength leaves the men attacked
// (at least 1 stay).
void take_defender_out_of_attack(const char* routine, bool artillery, int strength);

int a_rear_attack();
int is_attacking_unit_charging();
int get_num_of_men_being_attacked();
int get_hex_coming_from();
int get_retreating_unit();
int is_combat_in_progress();
