// The fire and melee power of vok units, the factors they are built from, the
// fire power rating of a unit or hex, and the two previews of the unit box.
#pragma once

// Cover modes: the firing unit attacks or defends.
enum CoverMode : int {
    COVER_DEFENDS = 0,
    COVER_ATTACKS = 1,
};
// "No distance" and "no given value" for the weapon power lookup.
inline constexpr int FIRE_NONE = 99999;

// 0..9900; 1 for a target that is not a unit; 0 without cartridges.
int VOK_fire_power_against_unit(int unit, int target, int unused, int formation_penalty, int random_flag,
                                int cover_mode);
// 0..9900; without cartridges a sixth of the full value.
int VOK_melee_power_against_unit(int unit, int target, int formation_penalty, int random_flag);
// 0..9999, without a target.
int VOK_unit_fire_power_rating(int unit);
int VOK_total_fire_power_in_hex(int unit);
// The fire power of every unit of the hex against the unit.
int VOK_fire_power_of_hex_against_unit(int unit, int hex, int a, int b, int c);

double VOK_quality_factor(int unit);
double VOK_firer_cover_factor(int unit, int target, int cover_mode);
// Hundredths for melee and close-fire weapons, whole numbers for fire weapons.
double VOK_weapon_power_at_distance(int unit, int target, int melee_flag, int distance, int given_value);
// 0.80..1.19, one draw of the rules generator.
double VOK_random_fire_factor();
double VOK_elevation_factor(int unit, int firing_hex, int target_hex);
// 0.25..1 by the unit's engagements this turn.
double VOK_repeated_action_factor(int unit);

// 0..99: the unit's fire on EnemyUnit, and its return fire on CurrentUnit.
int VOK_fire_power_preview_on_enemy(int unit);
int VOK_fire_power_preview_on_current(int unit);
