// The vok engine's traced formulas on the board formulas' tables and arithmetic.
#include "rules/vok/traced_formulas.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "rules/board/board_fire_power.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_losses.h"
#include "rules/combat_log.h"
#include "rules/combat_state.h"
#include "rules/formula_terms.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

namespace {

// Works out fire power, losses of health and organization, and morale checks for vok units. The
// two fire power calculators pick a formula by unit class and formation; the formulas collect
// ratings of the unit, its leader, its weapon and the terrain and hand them to arithmetic shared
// with the board rules. The loss routines go through one core that reads a table at play level 0
// and a rating formula at other levels. Results are returned to the caller and unit records are
// read as constants, so applying a loss is the caller's task.
constexpr int kMountedClass = 5;

const LeaderData& leader_of(int unit)
{
    // Stands in for a missing leader, so callers can read ratings without a test of their own. It
    // is static because a reference to it leaves the function.
    static const LeaderData none{};
    const int l = gUnitDataTable[unit].leader_addr;
    return l >= 0 && l < gNumLeaders ? gLeaderTable[l] : none;
}

int quality_sum(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    return leader_of(unit).influence + u.quality + u.experience + u.morale;
}

int height_change(int hex_from, int hex_to)
{
    // Positive when the target lies higher: from elevation 2 to 5 gives 3. A negative hex_from
    // means there is no origin and counts as level ground.
    return hex_from >= 0 ? hex_elevation(hex_to) - hex_elevation(hex_from) : 0;
}

int ended(const char* end_line, int rv)
{
    // end_line is used as the format, so it must hold exactly one %d for rv.
    write_combat_log(CLOG_FORMULA_END, end_line, rv);
    return rv;
}

// A fire power below 0 (a class no formula serves, a target far above) is logged and taken as 0.
int not_negative(int fp)
{
    if (fp < 0) {
        write_combat_log(CLOG_VARIABLE, "fp > -1 failed: FirePower %d is now 0", fp);
        return 0;
    }
    return fp;
}

int core(bool health, int unit, const int* table, int n)
{
    write_combat_log(CLOG_FORMULA_START, health ? "health_formula" : "organization_formula");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    int value = 0;
    // n has two uses. At play level 0 it is a position counted from 1, so n = 12 reads table[11],
    // and a position outside the table gives 0. At other levels the table is ignored and n goes
    // into the rating formula as it is.
    if (play_level == 0) {
        if (n >= 1 && n <= LOSS_TABLE_SIZE) {
            value = table[n - 1];
        } else {
            write_combat_log(CLOG_VARIABLE, "table_offset %d outside the table: 0", n - 1);
        }
    } else {
        value = loss_rating_value(health, u.experience, leader_of(unit).organization, u.quality, u.organization,
                                  u.morale, n);
    }
    return ended(health ? "health_formula  (1)  rv=%d" : "organization_formula  (1)  rv=%d", value);
}

int in_range(int value)
{
    return value < 0 ? 0 : (value > 99 ? 99 : value);
}

int firing(bool health, int unit, int defender)
{
    write_combat_log(CLOG_FORMULA_START, health ? "VOK_f_update_health_for_firing" : "VOK_f_update_org_for_firing");
    VOK_ASSERT(is_formula_unit(unit));
    const int c = unit_class(unit);
    int result = 0;
    // The class indexes both firing tables below, so a class beyond them has to leave here with no
    // change.
    if (c < 0 || c >= LOSS_CLASSES) {
        write_combat_log(CLOG_VARIABLE, "UnitClass %d outside 0..6: no change", c);
    } else {
        const int e = defender == 1 ? kFiringDefenderTable[c] : kFiringAttackerTable[c];
        // The size of the entry is the position n and its sign is the direction of the change. The
        // sign is put back after in_range, which would otherwise turn a negative value into 0.
        const int n = e < 0 ? -e : e;
        const int v = in_range(health ? VOK_health_formula(unit, kHealthTable, n)
                                      : VOK_organization_formula(unit, kOrganizationTable, n));
        result = e < 0 ? -v : v;
        if (board_time_is_dusk_or_dawn()) {
            // Applied after the clamp and cut toward zero: -7 becomes -10, and 99 can rise to 148.
            result = static_cast<int>(result * 1.5);
            write_combat_log(CLOG_VARIABLE,
                             health ? "altering health by 1.5 for eve/morn firing  = %d"
                                    : "altering org by 1.5 for eve/morn firing  = %d",
                             result);
        }
    }
    return ended(health ? "VOK_f_update_health_for_firing  (1) rv=%d" : "VOK_f_update_org_for_firing  (1) rv=%d",
                 result);
}

double check_value(int unit, int other)
{
    // The height runs from the opponent's hex to the unit's own, so standing above the opponent
    // gives a positive value, and the terrain is that of the unit's own hex. Without a valid
    // opponent the height is 0.
    const int hex = gUnitDataTable[unit].hex;
    return is_formula_unit(other) ? VOK_can_attack_calc(unit, gUnitDataTable[other].hex, hex)
                                  : VOK_can_attack_calc(unit, -1, hex);
}

double attacker_check_value(int attacker, int defender)
{
    // The opposite direction to check_value: from the attacker's hex to the defender's, with the
    // defender's terrain. Without a valid defender the attacker's own hex is used and the height
    // is 0.
    const int hex = gUnitDataTable[attacker].hex;
    return is_formula_unit(defender) ? VOK_can_attack_calc(attacker, hex, gUnitDataTable[defender].hex)
                                     : VOK_can_attack_calc(attacker, -1, hex);
}

}  // namespace

int VOK_health_formula(int unit, const int* table, int n)
{
    return core(true, unit, table, n);
}

int VOK_organization_formula(int unit, const int* table, int n)
{
    return core(false, unit, table, n);
}

int VOK_fire_power_attack_calc(int unit, int fixed, int hex_from, int hex_to)
{
    if (fixed) {
        // The object has to live through the nested call, which does the whole calculation with
        // fixed set to 0.
        const DisplayRandomFactor display;
        return VOK_fire_power_attack_calc(unit, 0, hex_from, hex_to);
    }
    g_fixed_random = 0;
    write_combat_log(CLOG_FORMULA_START, "fire_power_attack_calc");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    // Leaves before a formula is chosen, so the log shows a start line without its end line.
    if (out_of_supply(u.supply)) {
        return 0;
    }
    const int c = unit_class(unit);
    // Stays -1 for a class that no branch serves, which not_negative then logs. The branches that
    // set 0 mean a known class that cannot fire now, and these pass without that log line.
    int fp = -1;
    if (c >= 1 && c <= 3) {
        // A charge is looked at before the formation. Without one, classes 1 and 2 need formation
        // 1 to fire, while class 3 fires in any formation.
        if (is_attacking_unit_charging()) {
            fp = VOK_f_fire_power_inf_charge(unit);
        } else {
            fp = u.formation == 1 || c == 3 ? VOK_f_fire_power_inf_attack_and_cavalry_mounted(unit, hex_from, hex_to)
                                            : 0;
        }
    } else if (c == 4) {
        fp = 0;
    } else if (c == kMountedClass) {
        fp = u.formation == 0 ? VOK_f_fire_power_inf_attack_and_cavalry_mounted(unit, hex_from, hex_to)
                              : VOK_f_fire_power_cav_dismounted_attack(unit);
    } else if (c >= 7 && c <= 12) {
        // The origin -1 makes the height change 0, so attacking artillery gains or loses nothing
        // by elevation. In a formation other than 1 it has no fire.
        fp = u.formation == 1 ? VOK_f_fire_power_art_unlimbered(unit, -1, u.hex) : 0;
    }
    write_combat_log(CLOG_FORMULA_END, "fire_power_attack_calc  (1) fp = %d", fp);
    return not_negative(fp);
}

int VOK_fire_power_defend_calc(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "fire_power_defend_calc");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    if (out_of_supply(u.supply)) {
        return 0;
    }
    const int c = unit_class(unit);
    int fp = -1;
    if (c >= 1 && c <= 3) {
        // Defending foot units fire whatever their formation, unlike in the attack calculation.
        fp = VOK_f_fire_power_inf_defend_and_cavalry_mounted(unit);
    } else if (c == 4) {
        fp = 0;
    } else if (c == kMountedClass) {
        fp = u.formation == 0 ? VOK_f_fire_power_inf_defend_and_cavalry_mounted(unit)
                              : VOK_f_fire_power_cav_dismounted_attack(unit);
    } else if (c == 7) {
        // Here the height counts, measured from the hex the attack comes from to the battery's
        // own.
        fp = u.formation == 1 ? VOK_f_fire_power_art_unlimbered(unit, get_hex_coming_from(), u.hex) : 0;
    }
    // The cut is made on a value already raised to 0 or more, and the end line logs what is left
    // after it.
    fp = cut_for_defences(not_negative(fp), u.combats_this_turn, is_attacking_unit_charging() != 0);
    return ended("fire_power_defend_calc  (1) fp = %d", fp);
}

int VOK_f_fire_power_inf_defend_and_cavalry_mounted(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_fire_power_inf_defend_and_cavalry_mounted");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const TerrFXEntry effect = unit_own_effect(unit);
    // A dug-in unit takes the prepared cover of its terrain in place of the natural cover; the two
    // are not added.
    const int cover = effect.value[u.dug_in ? TFX_PREPARED_COVER : TFX_NATURAL_COVER];
    const FireTerms t =
        inf_defend_terms(quality_sum(unit), cover, unit_weapon(unit).power, u.health, u.men, u.organization);
    return ended("VOK_f_fire_power_inf_defend_and_cavalry_mounted  (1) rv=%d", t.fp);
}

int VOK_f_fire_power_inf_attack_and_cavalry_mounted(int unit, int hex_from, int hex_to)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_fire_power_inf_attack_and_cavalry_mounted");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    // The result can be negative when the target lies far above; the attack calculation raises it
    // to 0, but a direct caller gets it as it is.
    const FireTerms t = inf_attack_terms(u.organization, u.health, u.men, quality_sum(unit), unit_weapon(unit).power,
                                         height_change(hex_from, hex_to));
    return ended("VOK_f_fire_power_inf_attack_and_cavalry_mounted  (1) rv=%d", t.fp);
}

int VOK_f_fire_power_cav_dismounted_attack(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_fire_power_cav_dismounted_attack");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    // Drawn once per call, so two calls for the same unit can differ. Neither height nor cover
    // enters this formula.
    const int r = f_my_random();
    return ended("VOK_f_fire_power_cav_dismounted_attack  (1) rv=%d",
                 dismounted_fire_power(r, quality_sum(unit), u.organization, u.health, u.men, unit_weapon(unit).power));
}

int VOK_f_fire_power_inf_charge(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_fire_power_inf_charge");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const int m = get_num_of_men_being_attacked();
    // The whole-number quotient, as the charge has always counted it.
    const int whole_ratio = m == 0 ? 1 : u.men / m;
    const auto ratio = static_cast<double>(whole_ratio);
    const int r = f_my_random() / 100;
    return ended(
        "VOK_f_fire_power_inf_charge  (1) rv=%d",
        charge_power(quality_sum(unit), u.organization, u.health, u.men, unit_weapon(unit).melee_power, r, ratio));
}

int VOK_f_fire_power_art_unlimbered(int unit, int hex_from, int hex_to)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_fire_power_art_unlimbered");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    // The range is measured to EnemyUnit and not to the hexes passed in, which serve the height
    // alone. Without a valid EnemyUnit it is 0.
    int d = is_formula_unit(EnemyUnit) ? get_hex_distance(u.hex, gUnitDataTable[EnemyUnit].hex) : 0;
    // Keeps the distance between 0 and 13 for artillery_power, so a target 15 hexes away is
    // reckoned at 13.
    d = d > 13 ? 13 : (d < 0 ? 0 : d);
    const int power = artillery_power(unit_weapon(unit).power, d);
    const FireTerms t =
        artillery_terms(power, height_change(hex_from, hex_to), quality_sum(unit), u.health, u.organization, u.men);
    return ended("VOK_f_fire_power_art_unlimbered  (1) rv=%d", t.fp);
}

int VOK_f_unit_retreat_health(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_unit_retreat_health");
    // The number depends on the play level because its meaning does: the twelfth table entry at
    // level 0, a term of the rating formula at the others.
    return ended("VOK_f_unit_retreat_health  (1) rv=%d",
                 in_range(VOK_health_formula(unit, kHealthTable, play_level == 0 ? 12 : 15)));
}

int VOK_f_unit_retreat_org(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "f_unit_retreat_org");
    return ended("f_unit_retreat_org (1) rv=%d",
                 in_range(VOK_organization_formula(unit, kOrganizationTable, play_level == 0 ? 12 : 15)));
}

int VOK_f_update_org_for_firing(int unit, int defender)
{
    return firing(false, unit, defender);
}

int VOK_f_update_health_for_firing(int unit, int defender)
{
    return firing(true, unit, defender);
}

int VOK_f_update_health_from_hot_lead(int unit, int /*ignored*/, double fraction)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_update_health_from_hot_lead");
    VOK_ASSERT(is_formula_unit(unit));
    // Above play level 0 the loss follows present health: a fraction of 0.25 with health 40 gives
    // 30, or 45 at dusk or dawn.
    int v = play_level == 0 ? VOK_health_formula(unit, kHealthTable, hot_lead_offset(fraction))
                            : static_cast<int>(fraction * 3 * gUnitDataTable[unit].health);
    if (board_time_is_dusk_or_dawn()) {
        v = static_cast<int>(v * 1.5);
        write_combat_log(CLOG_VARIABLE, "altering health by 1.5 for eve/morn hot lead = %d", v);
    }
    // The clamp comes after the 1.5, so health losses from fire stay at 99 or below even at dusk
    // or dawn.
    return ended("VOK_f_update_health_from_hot_lead  (1) rv=%d", in_range(v));
}

int VOK_f_update_org_from_hot_lead(int unit, int /*ignored*/, double fraction)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_update_org_from_hot_lead");
    // Clamped before the 1.5, unlike the health loss, so 80 becomes 120 at dusk or dawn and is
    // returned that way. Both play levels turn the fraction into n by hot_lead_offset.
    int v = in_range(VOK_organization_formula(unit, kOrganizationTable, hot_lead_offset(fraction)));
    if (board_time_is_dusk_or_dawn()) {
        v = static_cast<int>(v * 1.5);
        write_combat_log(CLOG_VARIABLE, "altering org by 1.5 for eve/morn hot lead = %d", v);
    }
    return ended("VOK_f_update_org_from_hot_lead  (1) rv=%d", v);
}

double VOK_can_attack_calc(int unit, int hex_from, int hex_to)
{
    write_combat_log(CLOG_FORMULA_START, "can_attack_calc");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const LeaderData& leader = leader_of(unit);
    // Decided by weapon range and not by unit class. For a range of 2 or more, terrain and height
    // are both left out and leader and morale carry the value.
    const bool artillery = unit_weapon_range(unit) >= 2;
    if (artillery) {
        write_combat_log(CLOG_VARIABLE, "ARTILLERY CAN_ATTACK_CALC");
    }
    // The terrain is read at hex_to, so callers must pass a real hex there even when hex_from is
    // -1.
    const int boost = artillery ? 0 : terrain_column(unit_effect_at(unit, hex_to), 16);
    const double f = can_attack_value(artillery, leader.influence, leader.loyalty, u.morale,
                                      artillery ? 0 : height_change(hex_from, hex_to), boost);
    write_combat_log(CLOG_FORMULA_END, "can_attack_calc  (1) rv=%f", f);
    return f;
}

int VOK_f_attacker_normal_morale_check(int attacker, int defender)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_attacker_normal_morale_check");
    VOK_ASSERT(is_formula_unit(attacker));
    // Just the attacker has to be valid here, since attacker_check_value copes with a missing
    // defender.
    return ended("VOK_f_attacker_normal_morale_check  (1) rv=%d",
                 morale_check_band(attacker_check_value(attacker, defender), 1.2));
}

int VOK_f_defender_stand_fast_check(int attacker, int defender)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_defender_stand_fast_check");
    VOK_ASSERT(is_formula_unit(attacker));
    // Takes the same value as the attacker's normal check, with a factor of 1.15 in place of 1.2.
    return ended("VOK_f_defender_stand_fast_check  (1) rv=%d",
                 morale_check_band(attacker_check_value(attacker, defender), 1.15));
}

int VOK_f_morale_level_defend(int attacker, int defender)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_morale_level_defend");
    VOK_ASSERT(is_formula_unit(defender));
    // Here the defender's own leader, morale and ground are weighed, so it is the defender that
    // must be valid and the attacker that may be missing.
    return ended("VOK_f_morale_level_defend  (1) rv=%d", morale_check_band(check_value(defender, attacker), 1.1));
}
