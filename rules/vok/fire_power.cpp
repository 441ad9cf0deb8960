// The fire and melee power of vok units.
#include "rules/vok/fire_power.h"

#include <cstdlib>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/support.h"
#include "rules/combat_state.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

namespace {

// Range 2 is the dividing line used all through these formulas: from there on weapon power is a
// whole number, below it the power counts in hundredths.
bool has_fire_weapon(int unit)
{
    return unit_weapon_range(unit) >= 2;
}

// The strength that fires: a fire weapon's men count a ninth (its power is a
// whole number), dismounted cavalry four fifths.
int firing_strength(int unit, bool ninth_for_fire_weapon)
{
    int strength = get_unit_effective_strength(unit);
    if (ninth_for_fire_weapon && has_fire_weapon(unit)) {
        // The result is a whole number again, so 450 men count as 50, and 4 men or fewer round to
        // 0 and have no power at all.
        strength = round_nearest(strength / 9.0);
    }
    if (unit_class(unit) == 5 && gUnitDataTable[unit].formation == 1) {
        strength = round_nearest(strength * 0.8);
    }
    return strength;
}

// Applies only to formation 0. The two cuts multiply, so a unit of class 1 or 2 with a fire weapon
// would keep 0.1 / 3, a thirtieth of its power.
double formation_penalty_factor(int unit)
{
    double factor = 1.0;
    const int cls = unit_class(unit);
    if (gUnitDataTable[unit].formation == 0) {
        if (has_fire_weapon(unit)) {
            factor *= 0.1;
        }
        if (cls == 1 || cls == 2) {
            factor *= 1.0 / 3.0;
        }
    }
    return factor;
}

// Power without a target: hundredths for melee and close fire, the whole
// power for a fire weapon.
double plain_power(int unit)
{
    const WeaponData& w = unit_weapon(unit);
    return has_fire_weapon(unit) ? w.power : w.power * 0.01;
}

// Brings a raw product down to the two digits of a preview. A product of 4200 shows as 42; at
// scenario level 3 it is first multiplied by 5, giving 210, which is cut to 99.
int bounded_preview(double product)
{
    if (CurrentScenario.level == 3) {
        product *= 5;
    }
    const int preview = round_nearest(product * 0.01);
    return preview < 0 ? 0 : preview > 99 ? 99 : preview;
}

bool adjacent_units(int a, int b)
{
    return are_hexes_adjacent(gUnitDataTable[a].hex, gUnitDataTable[b].hex);
}

}  // namespace

// At play level 0 only morale counts, on a fixed base: morale 60 gives 2.7. At other levels the
// four ratings are added, so influence 20, quality 60, experience 50 and morale 70 give 2.0.
double VOK_quality_factor(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    if (play_level == 0) {
        return (u.morale + 210) * 0.01;
    }
    return (get_effective_leader(unit).influence + u.quality + u.experience + u.morale) * 0.01;
}

// Cover adds two percent of power per point, so 5 points give 1.1. An attacker gains nothing from
// it if its weapon has a range of 1 or more or it is of class 3. A dug-in defender uses prepared
// cover, but falls back to natural cover when attacked from the rear. The target plays no part.
double VOK_firer_cover_factor(int unit, int /*target*/, int cover_mode)
{
    const TerrFXEntry fx = unit_own_effect(unit);
    const int natural = fx.value[TFX_NATURAL_COVER];
    if (cover_mode == COVER_ATTACKS) {
        if (unit_weapon_range(unit) >= 1 || unit_class(unit) == 3) {
            return 1.0;
        }
        return 1 + natural * 0.02;
    }
    if (gUnitDataTable[unit].dug_in && !a_rear_attack()) {
        return 1 + fx.value[TFX_PREPARED_COVER] * 0.02;
    }
    return 1 + natural * 0.02;
}

// The order of the tests matters. Melee and close weapons return first, so given_value and
// distance affect only weapons of range 2 or more. Pass FIRE_NONE as given_value to have the power
// looked up, and as distance to have it measured between the two units.
double VOK_weapon_power_at_distance(int unit, int target, int melee_flag, int distance, int given_value)
{
    const WeaponData& w = unit_weapon(unit);
    if (melee_flag) {
        return w.melee_power * 0.01;
    }
    if (w.range <= 1) {
        return w.power * 0.01;
    }
    if (given_value != FIRE_NONE) {
        return given_value;
    }
    if (!is_formula_unit(target)) {
        // Nothing to measure to: the weapon's own power, not the none marker.
        return w.power;
    }
    if (distance == FIRE_NONE) {
        distance = get_hex_distance(gUnitDataTable[unit].hex, gUnitDataTable[target].hex);
    }
    // Guards the table index. The range of the weapon and the size of the table are both checked,
    // and a distance outside either uses the plain power of the weapon.
    if (distance < 0 || distance > w.range || distance >= NUM_FIRE_DISTANCES) {
        return w.power;
    }
    return w.power_by_distance[distance];
}

double VOK_random_fire_factor()
{
    // The remainder runs from 0 to 39, which becomes 80 to 119 before it is scaled to a factor.
    return (rules_random() % 40 + 1 + 79) * 0.01;
}

double VOK_elevation_factor(int unit, int firing_hex, int target_hex)
{
    int d = hex_elevation(firing_hex) - hex_elevation(target_hex);
    if (unit_weapon_range(unit) <= 1) {
        d *= std::abs(d);
    }
    return 1 + d * 0.1;
}

double VOK_repeated_action_factor(int unit)
{
    int n = gUnitDataTable[unit].combats_this_turn;
    n = n > 3 ? 3 : n < 0 ? 0 : n;
    if (play_level > 0 && is_computer_side_unit(unit)) {
        return 1 - 0.125 * n;
    }
    return 1 - 0.25 * n;
}

// Multiplies the firing strength by the factors for earlier combats, chance, height, weapon, cover
// and quality. It reads the units' current state and changes none of it, but a set random_flag
// uses up a draw of the rules generator, so two calls with the same units can differ.
int VOK_fire_power_against_unit(int unit, int target, int /*unused*/, int formation_penalty, int random_flag,
                                int cover_mode)
{
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(target) || !is_formula_unit(unit)) {
        return 1;
    }
    const UnitData& u = gUnitDataTable[unit];
    const UnitData& t = gUnitDataTable[target];
    double fp = firing_strength(unit, true) * VOK_repeated_action_factor(unit);
    if (random_flag) {
        fp *= VOK_random_fire_factor();
    }
    fp *= VOK_elevation_factor(unit, u.hex, t.hex) *
          VOK_weapon_power_at_distance(unit, target, 0, FIRE_NONE, FIRE_NONE) *
          VOK_firer_cover_factor(unit, target, cover_mode) * VOK_quality_factor(unit);
    if (formation_penalty) {
        fp *= formation_penalty_factor(unit);
    }
    if (is_mounted_cavalry(unit) && cover_mode == COVER_ATTACKS) {
        const TerrFXEntry fx = unit_own_effect(unit);
        const int v = t.dug_in && !a_rear_attack() ? fx.value[TFX_PREPARED_COVER] : fx.value[TFX_NATURAL_COVER];
        double c = 1.2 - (v * 50 - 50) * 0.1;
        // The clamp leaves three steps for whole cover values from 0 up: 0 gives 1.3, 1 gives 1.2,
        // and 2 or more give 0.7.
        c = c < 0.7 ? 0.7 : c > 1.3 ? 1.3 : c;
        fp *= c;
    }
    // Supply is tested after the product is built, so a unit without cartridges still takes its
    // random draw.
    if (u.supply == 0) {
        fp = 0;
    }
    VOK_log_float("total FP is", fp);
    const int power = round_nearest(fp);
    return power > 9900 ? 9900 : power;
}

// Built like fire power, with these differences: fire weapons count their full strength instead of
// a ninth, the melee power of the weapon is used, cover is that of an attacker for both sides, and
// mounted cavalry gets no factor of its own.
int VOK_melee_power_against_unit(int unit, int target, int formation_penalty, int random_flag)
{
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(target) || !is_formula_unit(unit)) {
        return 1;
    }
    const UnitData& u = gUnitDataTable[unit];
    double mp = firing_strength(unit, false) * VOK_quality_factor(unit) * VOK_repeated_action_factor(unit);
    if (random_flag) {
        mp *= VOK_random_fire_factor();
    }
    mp *= VOK_elevation_factor(unit, u.hex, gUnitDataTable[target].hex) *
          VOK_weapon_power_at_distance(unit, target, 1, FIRE_NONE, FIRE_NONE) *
          VOK_firer_cover_factor(unit, target, COVER_ATTACKS);
    if (formation_penalty) {
        mp *= formation_penalty_factor(unit);
    }
    if (u.supply == 0) {
        mp /= 6;
    }
    const int power = round_nearest(mp);
    return power > 9900 ? 9900 : power;
}

// A steady figure for comparing units: no chance, height, cover or earlier combats enter it, so it
// repeats exactly while the unit's state is unchanged.
int VOK_unit_fire_power_rating(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit) || gUnitDataTable[unit].supply == 0) {
        return 0;
    }
    const int rating = round_nearest(firing_strength(unit, true) * plain_power(unit) * VOK_quality_factor(unit));
    return rating > 9999 ? 9999 : rating;
}

// Adds the ratings of the whole stack the unit stands in, the unit itself included. Units without
// supply add 0, a position off the map gives 0, and the sum has no upper limit of its own.
int VOK_total_fire_power_in_hex(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    if (!is_world_xy(u.arrx, u.arry)) {
        return 0;
    }
    const WorldHex& h = gWorld[u.arrx][u.arry];
    int total = 0;
    for (int i = 0; i < h.num_units && i < MAX_UNITS_PER_HEX; ++i) {
        if (is_formula_unit(h.unit_num[i])) {
            total += VOK_unit_fire_power_rating(h.unit_num[i]);
        }
    }
    return total;
}

// Here a is the ignored argument, b the formation penalty and c the random flag, passed on
// unchanged. With c set each firing unit draws its own chance. The 9900 limit holds per unit, not
// for the total.
int VOK_fire_power_of_hex_against_unit(int unit, int hex, int a, int b, int c)
{
    const WorldHex* h = world_hex(hex);
    if (!h) {
        return 0;
    }
    int total = 0;
    for (int i = 0; i < h->num_units && i < MAX_UNITS_PER_HEX; ++i) {
        if (is_formula_unit(h->unit_num[i])) {
            total += VOK_fire_power_against_unit(h->unit_num[i], unit, a, b, c, COVER_DEFENDS);
        }
    }
    return total;
}

// Leaves out chance, cover and earlier combats. A close weapon that is not adjacent to EnemyUnit
// shows its plain power on level ground, as does any unit when no enemy is chosen.
int VOK_fire_power_preview_on_enemy(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit) || gUnitDataTable[unit].supply == 0) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    const bool enemy = is_formula_unit(EnemyUnit);
    double power = plain_power(unit);
    double elevation = 1.0;
    if (enemy && (has_fire_weapon(unit) || adjacent_units(unit, EnemyUnit))) {
        elevation = VOK_elevation_factor(unit, u.hex, gUnitDataTable[EnemyUnit].hex);
        power = VOK_weapon_power_at_distance(unit, EnemyUnit, 0, FIRE_NONE, FIRE_NONE);
    }
    return bounded_preview(firing_strength(unit, true) * elevation * power * VOK_quality_factor(unit));
}

// Unlike the preview on the enemy, this one counts the combats already fought this turn. A fire
// weapon out of range keeps its plain power and a height factor of 1.
int VOK_fire_power_preview_on_current(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit) || gUnitDataTable[unit].supply == 0 || CurrentUnit < 0) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    VOK_ASSERT(CurrentUnit >= 0 && CurrentUnit < gNumUnits);
    if (CurrentUnit >= gNumUnits) {
        return 0;
    }
    const int r = unit_weapon_range(unit);
    const int target_hex = gUnitDataTable[CurrentUnit].hex;
    const int d = get_hex_distance(u.hex, target_hex);
    double power = plain_power(unit);
    double elevation = 1.0;
    if (r >= 2) {
        // Within its own range the unit answers with its power at that
        // distance, whatever the range of the unit that fired on it.
        if (d <= r) {
            power = VOK_weapon_power_at_distance(unit, CurrentUnit, 0, d, FIRE_NONE);
            elevation = VOK_elevation_factor(unit, u.hex, target_hex);
        }
    } else if (adjacent_units(unit, CurrentUnit)) {
        elevation = VOK_elevation_factor(unit, u.hex, target_hex);
    }
    return bounded_preview(firing_strength(unit, true) * elevation * power * VOK_quality_factor(unit) *
                           VOK_repeated_action_factor(unit));
}
