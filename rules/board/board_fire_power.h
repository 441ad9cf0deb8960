// The fire power of a board unit in one exchange of a combat: as attacker, as
// defender, and the hand-to-hand value of a charge; the random factor of the
// fire formulas and the artillery power table, which the vok engine's traced
// formulas share. Each formula writes its terms to the combat log.
#pragma once

// Set by the rules' own calls: the next draw of f_my_random gives 100 and
// clears it. A display's fixed factor never touches it (see
// fire_power_attack_calc), and the combat's set-up and end clear it.
extern int g_fixed_random;

inline constexpr int ART_POWER_ROWS = 9;
inline constexpr int ART_POWER_STEPS = 14;
// The power of a gun row (a weapon's power, 0..8) by distance step 0..12, and
// step 13 for any distance beyond.
extern const int kArtilleryPowerTable[ART_POWER_ROWS][ART_POWER_STEPS];
// The table's entry; 0, with a log line, for a row or step outside it (a
// weapon's power comes from the game file).
int artillery_power(int row, int step);
int get_weapon_power_at_range(int weapon, int step);
int get_unit_weapon_power_at_range(int unit, int step);

// While one lives, every draw of f_my_random gives 100 without touching
// g_fixed_random or the generator: a display's or estimate's call.
class DisplayRandomFactor {
public:
    DisplayRandomFactor();
    ~DisplayRandomFactor();
    DisplayRandomFactor(const DisplayRandomFactor&) = delete;
    DisplayRandomFactor& operator=(const DisplayRandomFactor&) = delete;
};

// The random factor 80..120 (80, 90, 90, 100, 100, 100, 100, 110, 110, 120
// with equal chance), drawn from get_random_number; 100 while g_fixed_random
// or a display's fixed factor is in force.
int f_my_random();

// True, with the line "Out of supply FirePower is now 0", for a unit without
// supply: it fires nothing in attack, defence or charge.
bool out_of_supply(int supply);

// The attack fire power or charge value. The combat rules pass fixed 0 (which
// clears g_fixed_random), the approach hex and the attacked hex; the displays
// and the computer's estimates pass fixed 1 and hexes -1, -1: their random
// factor is 100 for this call only, and the game's flag and generator stay as
// they were. A negative value (a target four or more levels up, a unit type
// outside 0..3) is logged and given as 0.
int fire_power_attack_calc(int unit, int fixed, int hex_from, int hex_to);
// The defence fire power or hand-to-hand value, cut by the defences the unit
// has made this turn (harder against fire than against a charge).
int fire_power_defend_calc(int unit);

int f_fire_power_inf_defend_and_cavalry_mounted(int unit);
int f_fire_power_inf_attack_and_cavalry_mounted(int unit, int hex_from, int hex_to);
int f_fire_power_cav_dismounted_attack(int unit);
// The men ratio is the whole-number quotient of the unit's men by the men
// under attack, and the random factor / 100 in whole numbers: a smaller unit,
// or a draw of 80 or 90, charges with 0.
int f_fire_power_inf_charge(int unit);
int f_fire_power_art_unlimbered(int unit, int hex_from, int hex_to);
