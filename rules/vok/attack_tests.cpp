// The attack number of a vok unit and the tests built on it.
#include "rules/vok/attack_tests.h"

#include <cstdlib>
#include <initializer_list>

#include "data/battle_state.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/unit_orders.h"
#include "rules/vok/unit_state.h"

namespace {

// Elevation of H over F, squared with its sign kept.
int signed_square(int d)
{
    // Keeps the sign a plain square would lose: 3 levels up give 9, 3 levels down give -9.
    return d * std::abs(d);
}

// n / d > limit, where a divisor of 0 counts as an infinite ratio when there
// is anything to divide (and as none when there is not).
bool ratio_exceeds(double n, double d, double limit)
{
    // 5 against 0 exceeds every limit, 0 against 0 exceeds none.
    if (d <= 0) {
        return n > 0;
    }
    return n / d > limit;
}

bool class_in(int cls, std::initializer_list<int> classes)
{
    for (const int c : classes) {
        if (c == cls) {
            return true;
        }
    }
    return false;
}

// One value below 2 is enough. The organisation of 1 that break_unit leaves therefore makes the
// result checks answer rout before any attack number is worked out.
bool worn_out(const UnitData& u)
{
    return u.health < 2 || u.organization < 2 || u.morale < 2;
}

int men_in_unit_hex(int unit)
{
    return VOK_num_of_troops_in_hex(gUnitDataTable[unit].hex);
}

// The rout and retreat modifiers of the unit's class against the opponent.
void class_modifiers(int unit, int opponent, double* rout, double* retreat)
{
    // The values are added to the rout and retreat constants, so a positive one makes the unit
    // give way sooner and a negative one makes it steadier. The two later blocks overwrite the
    // class values instead of adding to them, so they must stay after the chain.
    const int cls = unit_class(unit);
    double r = 0;
    double t = 0;
    if (cls == 5) {
        r = t = 0.1;
    } else if (cls == 3 || cls == 6) {
        r = t = 0.2;
    } else if (cls == 7) {
        t = -0.1;
    } else if (cls == 9 || cls == 10) {
        r = -0.1;
        t = -0.2;
    }
    // Against a class 3 opponent, a class 7 unit in VOK_combat_result_check gets a rout constant
    // of 0.85 - 1.0 = -0.15 and a retreat constant of 1.15 - 0.9 = 0.25.
    if (unit_class(opponent) == 3 && !class_in(cls, {2, 3, 4, 6})) {
        r = -1.0;
        t = -0.9;
    }
    // The retreat constant of a class 4 unit rises to 2.15 in the check after fire, while its rout
    // constant stays at 0.85.
    if (unit_weapon_range(opponent) <= 1 && cls == 4) {
        r = 0;
        t = 1.0;
    }
    VOK_log_float("rout mod is", r);
    VOK_log_float("retreat mod is", t);
    *rout = r;
    *retreat = t;
}

bool out_of_cartridges(const UnitData& u)
{
    // A routed unit is exempt, so an empty supply does not raise its constants.
    return u.state != UNIT_ROUTED && u.supply <= 0;
}

// Rout below the rout constant, retreat below the retreat constant, but only
// under heavy fire or against many men.
int result_by_constants(double a, double rout_constant, double retreat_constant, bool heavy)
{
    // Rout is tested first because a number below the rout constant is below the retreat constant
    // too. Without heavy the unit holds, however low its number.
    if (a < rout_constant && heavy) {
        return RESULT_ROUT;
    }
    return a < retreat_constant && heavy ? RESULT_RETREAT : RESULT_HOLD;
}

// The test after fire and before contact from its base constants; "extra" is
// added to both (a charge before contact).
int fire_result(int unit, int opponent, double rout_base, double retreat_base, double extra)
{
    const UnitData& u = gUnitDataTable[unit];
    if (worn_out(u)) {
        return RESULT_ROUT;
    }
    double r = 0;
    double t = 0;
    class_modifiers(unit, opponent, &r, &t);
    double rout_constant = rout_base + r + extra;
    double retreat_constant = retreat_base + t + extra;
    if (out_of_cartridges(u)) {
        rout_constant += 0.05;
        retreat_constant += 0.05;
    }
    VOK_log_float("rout constant is", rout_constant);
    VOK_log_float("retreat constant is", retreat_constant);
    // The number is taken for the opponent's hex as seen from the unit's own, so an opponent on
    // higher ground lowers it.
    const double a = VOK_attack_number(unit, gUnitDataTable[opponent].hex, u.hex, ATTACK_KIND_FIRE, 0);
    VOK_log_float("attack number is", a);
    // Pressure can only matter below the retreat constant, so the fire powers are not worked out
    // for a unit that already holds.
    if (a >= retreat_constant) {
        return RESULT_HOLD;
    }
    const int fire = VOK_fire_power_against_unit(opponent, unit, 0, 0, 0, COVER_ATTACKS);
    const int own = VOK_fire_power_of_hex_against_unit(unit, u.hex, 0, 0, 0);
    // Either ratio alone is enough. The opponent's own strength is set against all troops in the
    // unit's hex, so stacked friends help it stand: 600 against 700 is 0.86 and heavy, 600 against
    // 1000 is 0.6 and not.
    const bool heavy = ratio_exceeds(fire, own, 0.5) ||
                       ratio_exceeds(get_unit_effective_strength(opponent), men_in_unit_hex(unit), 0.75);
    return result_by_constants(a, rout_constant, retreat_constant, heavy);
}

double charge_constant(int unit)
{
    return is_mounted_cavalry(unit) ? 1.2 : 1.4;
}

void send_unit_order(char letter, int unit, int steps)
{
    // Only 'Y' makes a reform message; any other letter makes a morale boost.
    send_game_message(letter == 'Y' ? make_reform_message(unit, steps, 1) : make_morale_boost_message(unit, steps, 1));
}

// The fewest boost steps (1..5) that lift the rally attack number above the
// class factor; 0 when even five do not.
int rally_steps_needed(int unit)
{
    const int hex = gUnitDataTable[unit].hex;
    const double f = VOK_rally_class_factor(unit);
    // Each step adds 4 * 0.2 * 0.02 = 0.016 to the number, so five add 0.08. Zero steps are not
    // tried here; the automatic rally tests that case itself.
    for (int k = 1; k <= MAX_BOOST_STEPS; ++k) {
        if (VOK_attack_number(unit, hex, hex, ATTACK_KIND_RALLY, k) > f) {
            return k;
        }
    }
    return 0;
}

}  // namespace

// Morale weighs four parts and the leader's loyalty one. Terrain and climb are then taken off, and
// 0.02 scales the rest to the constants it is compared with. Morale 70, loyalty 60, terrain 5 and
// level ground give (340 * 0.2 - 5) * 0.02 = 1.26. The kind matters only as rally or not: fire and
// melee give the same number.
double VOK_attack_number(int unit, int hex, int from_hex, int kind, int boost_steps)
{
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const int m = unit_effect_at(unit, hex).value[TFX_MORALE];
    int e = 0;
    if (kind != ATTACK_KIND_RALLY) {
        e = hex_elevation(hex) - hex_elevation(from_hex);
        // For a range of 1 or less the climb counts squared: 3 levels cost 0.18, against 0.06 for
        // a longer range. Going downhill raises the number by the same rule.
        if (unit_weapon_range(unit) <= 1) {
            e = signed_square(e);
        }
    }
    return (((u.morale + boost_steps) * 4 + get_effective_leader(unit).loyalty) * 0.2 - m - e) * 0.02;
}

// The same weights as VOK_attack_number, but without terrain, elevation or boost, so no hex is
// needed.
double VOK_morale_number(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    return (gUnitDataTable[unit].morale * 4 + get_effective_leader(unit).loyalty) * 0.2 * 0.02;
}

// Here the leader counts with his organisation, not with his loyalty.
double VOK_organisation_number(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    return (gUnitDataTable[unit].organization * 4 + get_effective_leader(unit).organization) * 0.2 * 0.02;
}

// Unlike VOK_attack_number, this squares the elevation for every weapon range and leaves the
// terrain effect out.
double VOK_organisation_number_at_hex(int unit, int hex, int from_hex)
{
    VOK_ASSERT(is_formula_unit(unit));
    const int e = signed_square(hex_elevation(hex) - hex_elevation(from_hex));
    return ((gUnitDataTable[unit].organization * 4 + get_effective_leader(unit).organization) * 0.2 - e) * 0.02;
}

// Calling this with mark_flag set changes state: it records the attack's side on the units in the
// hex, and later calls read that record. The prologue calls it this way and hands a melee or
// charge to the flank melee on any answer but 0.
int VOK_are_we_attacking_from_the_rear(int defender, int attacker_hex, int attacked_hex, int mark_flag, int attacker)
{
    VOK_ASSERT(is_formula_unit(defender));
    const int d = get_first_step_direction(attacked_hex, attacker_hex);
    UnitData& u = gUnitDataTable[defender];
    bool rear = false;
    if (d >= 0 && d < 6) {
        // The attack is from the rear when the opposite side was attacked before: an attack from
        // direction 1 looks at the mark of direction 4.
        rear = u.attacked_from[(d + 3) % 6] != 0;
        // Only attackers with a weapon range of 1 or less leave marks, and they leave them on
        // every unit in the hex, not just on the defender asked about.
        if (mark_flag && is_formula_unit(attacker) && unit_weapon_range(attacker) <= 1) {
            if (const WorldHex* h = world_hex(attacked_hex)) {
                for (int i = 0; i < h->num_units && i < MAX_UNITS_PER_HEX; ++i) {
                    if (is_formula_unit(h->unit_num[i])) {
                        gUnitDataTable[h->unit_num[i]].attacked_from[d] = 1;
                    }
                }
            }
        }
    }
    if (rear) {
        return ATTACK_FROM_REAR;
    }
    // Reached only when there is no rear attack, so the rear answer takes precedence. A unit not
    // in good order does not count as caught out of formation.
    if (u.formation == 0 && u.state == UNIT_GOOD_ORDER && class_in(unit_class(defender), {1, 2, 7, 8, 9, 10})) {
        return ATTACK_OUT_OF_FORMATION;
    }
    return 0;
}

int VOK_combat_result_check(int unit, int opponent)
{
    VOK_ASSERT(is_formula_unit(unit) && is_formula_unit(opponent));
    return fire_result(unit, opponent, 0.85, 1.15, 0.0);
}

int VOK_pre_combat_result_check(int defender, int attacker, int charge_flag)
{
    VOK_ASSERT(is_formula_unit(defender) && is_formula_unit(attacker));
    // The extra 0.05 needs both the caller's flag and g_unit_charging, which the prologue sets for
    // a charge. The constants are then 0.95 and 1.25 before the class modifiers.
    return fire_result(defender, attacker, 0.9, 1.2, charge_flag && g_unit_charging ? 0.05 : 0.0);
}

// Tests the attacker, on the defender's hex. The class modifiers and the cartridge penalty of
// fire_result are not applied.
int VOK_melee_result_check(int attacker, int defender)
{
    VOK_ASSERT(is_formula_unit(attacker) && is_formula_unit(defender));
    const UnitData& a_unit = gUnitDataTable[attacker];
    const UnitData& d_unit = gUnitDataTable[defender];
    if (worn_out(a_unit)) {
        return RESULT_ROUT;
    }
    double rout_constant = 0.9;
    double retreat_constant = 1.2;
    const WorldHex* defender_hex = world_hex(d_unit.hex);
    // Against a class 3 unit alone in its hex, attackers outside the listed classes turn back only
    // below 0.2. A second unit in the hex restores the normal constants.
    if (unit_class(defender) == 3 && defender_hex && defender_hex->num_units == 1 &&
        !class_in(unit_class(attacker), {2, 3, 4, 6})) {
        rout_constant = 0.1;
        retreat_constant = 0.2;
    }
    VOK_log_float("rout constant is", rout_constant);
    VOK_log_float("retreat constant is", retreat_constant);
    const double a = VOK_attack_number(attacker, d_unit.hex, a_unit.hex, ATTACK_KIND_MELEE, 0);
    VOK_log_float("attack number is", a);
    if (a >= retreat_constant) {
        return RESULT_HOLD;
    }
    const int hex_fire = VOK_fire_power_of_hex_against_unit(attacker, d_unit.hex, 0, 0, 0);
    const int own_fire = VOK_fire_power_against_unit(attacker, defender, 0, 0, 0, COVER_ATTACKS);
    // The sides are swapped from fire_result: all troops in the defender's hex are set against the
    // attacker's strength alone.
    const bool heavy = ratio_exceeds(hex_fire, own_fire, 0.5) ||
                       ratio_exceeds(VOK_num_of_troops_in_hex(d_unit.hex), get_unit_effective_strength(attacker), 0.75);
    return result_by_constants(a, rout_constant, retreat_constant, heavy);
}

int VOK_break_point_check(int unit, int opponent)
{
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const int b = OrgHealthBreakPoint(unit, u.organization);
    // Reaching the break point in either value is enough to hold, so past this line both
    // differences below are negative.
    if (u.organization >= b || u.health >= b) {
        return RESULT_HOLD;
    }
    const int loyalty = get_effective_leader(unit).loyalty;
    // With break point 20, health 15, organisation 12 and loyalty 50, morale 60 gives 110 - 5 - 8
    // = 97 and holds; morale 45 gives 82 and goes on to the tests below.
    if (loyalty + u.morale + (u.health - b) + (u.organization - b) >= 90) {
        return RESULT_HOLD;
    }
    if (class_in(unit_class(unit), {11, 12})) {
        return RESULT_ROUT;
    }
    // The opponent must have more than four times the men in the unit's hex. An opponent that is
    // no valid unit skips the test, and the unit holds.
    if (is_formula_unit(opponent) && ratio_exceeds(get_unit_effective_strength(opponent), men_in_unit_hex(unit), 4)) {
        return RESULT_ROUT;
    }
    return RESULT_HOLD;
}

int VOK_f_ok_to_move_morale(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const LeaderData& leader = get_effective_leader(unit);
    if (play_level == 2) {
        // An average of 70 gives a floor of 24, and each 3 points below it raise the floor by 1.
        // Leader organisation 60, quality 70 and experience 50 average 60, so the floor is about
        // 27.3.
        const double x = ((leader.organization * 4 + u.quality + u.experience) / 6.0 - 70) * (-1.0 / 3.0) + 24;
        return u.organization > x && u.health > x && u.morale > x &&
               170 - u.morale - u.organization - u.health < leader.loyalty;
    }
    const bool fit = u.organization > 24 && u.health > 24 && u.morale > 24;
    // Level 1 adds a loyalty test to the fixed floor: values adding up to 120 need a leader's
    // loyalty above 40. Levels other than 1 and 2 use the floor alone.
    if (play_level == 1) {
        return fit && 160 - u.health - u.morale - u.organization < leader.loyalty;
    }
    return fit;
}

int VOK_f_ok_to_attack_morale(int unit, int target_hex, int from_hex)
{
    VOK_ASSERT(is_formula_unit(unit));
    const double threshold = unit_weapon_range(unit) >= 2 || is_mounted_cavalry(unit) ? 1.1 : 1.2;
    if (VOK_attack_number(unit, target_hex, from_hex, ATTACK_KIND_MELEE, 0) > threshold) {
        return 1;
    }
    // Odds of more than four to one make up for low morale. The test for men comes first to keep
    // an empty hex out of the division.
    const int men = VOK_num_of_troops_in_hex(target_hex);
    return men > 0 && static_cast<double>(get_unit_effective_strength(unit)) / men > 4;
}

int VOK_morale_ok_to_attack(int unit, double threshold)
{
    VOK_ASSERT(is_formula_unit(unit));
    // The caller's threshold is a margin on top of the base: 0.1 asks a mounted unit for more than
    // 1.2.
    const double extra = unit_weapon_range(unit) >= 2 || is_mounted_cavalry(unit) ? 1.1 : 1.2;
    return VOK_morale_number(unit) > threshold + extra;
}

int VOK_morale_ok_to_charge(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    const double c = charge_constant(unit);
    // The organisation needed is 0.3 below the morale constant: 0.9 for mounted cavalry, 1.1 for
    // others.
    return VOK_morale_number(unit) > c && VOK_organisation_number(unit) >= c - 0.3;
}

// Refused is returned without a box having been shown, declined after a notice or a "no".
// boost_steps is nonzero only when the boost was accepted.
int VOK_ok_to_charge_with_morale_boost(int unit, int target_hex, int from_hex, int offer_flag, int* boost_steps)
{
    VOK_ASSERT(is_formula_unit(unit));
    *boost_steps = 0;
    const double c = charge_constant(unit);
    // Organisation is tested first, so neither long odds nor a boost can make up for its lack.
    if (VOK_organisation_number_at_hex(unit, target_hex, from_hex) < c - 0.3) {
        return CHARGE_REFUSED;
    }
    if (VOK_attack_number(unit, target_hex, from_hex, ATTACK_KIND_MELEE, 0) > c) {
        return CHARGE_OK;
    }
    const int men = VOK_num_of_troops_in_hex(target_hex);
    // An empty hex, or odds of more than six to one, needs no morale test.
    if (men <= 0 || static_cast<double>(get_unit_effective_strength(unit)) / men > 6) {
        return CHARGE_OK;
    }
    if (!offer_flag) {
        return CHARGE_REFUSED;
    }
    int k = 1;
    // Zero steps have already failed above. A number of 1.17 against 1.2 needs two: one gives
    // 1.186, two give 1.202.
    while (k <= MAX_BOOST_STEPS && VOK_attack_number(unit, target_hex, from_hex, ATTACK_KIND_MELEE, k) <= c) {
        ++k;
    }
    if (k > MAX_BOOST_STEPS) {
        return CHARGE_REFUSED;
    }
    const UnitData& u = gUnitDataTable[unit];
    // Whole-number division drops the fraction: 12 men at 2 steps cost 4, and 4 men at 1 step cost
    // 0, which is refused further down.
    const int cost = u.men * k / 5;
    const int side = u.side == 1 ? 1 : 0;
    if (CurrentScenario.morale[side] < cost) {
        request_message_choice(QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "NOTICE",
                               "You can not talk those boys into chargin' now.\nGive 'em some time to recover,\nor "
                               "win some real victories and raise the Army's morale.");
        return CHARGE_DECLINED;
    }
    if (cost < 1) {
        return CHARGE_REFUSED;
    }
    // The computer's answer weighs the cost of this question.
    pending_global_cost = cost;
    // Nothing is subtracted from the army's morale here; a "yes" only hands the step count back to
    // the caller.
    if (request_message_choice(112, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "Morale Boost Question",
                               "They will do it for you, Sir,\nbut you need to put your silver tongue to work.\n(%d "
                               "Army morale points needed to charge).",
                               cost) == BOX_YES) {
        *boost_steps = k;
        return CHARGE_OK;
    }
    return CHARGE_DECLINED;
}

// The number VOK_attack_number must exceed for a rally, so a higher factor means a unit that is
// harder to rally.
double VOK_rally_class_factor(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    const int cls = unit_class(unit);
    if (cls >= 4 && cls <= 6) {
        return 0.95;
    }
    return cls >= 7 && cls <= 12 ? 1.1 : 1.05;
}

int VOK_get_rally_pts(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    int k = rally_steps_needed(unit);
    // No sufficient step count is priced as the full five steps.
    if (k == 0) {
        k = MAX_BOOST_STEPS;
    }
    return k * gUnitDataTable[unit].men / 10;
}

int VOK_rally_unit_with_morale_points(int unit, int automatic)
{
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    if (automatic) {
        // The result is 1 on every machine where the test passes, whether or not that machine
        // sends the order.
        if (VOK_attack_number(unit, u.hex, u.hex, ATTACK_KIND_RALLY, 0) > VOK_rally_class_factor(unit)) {
            // The end of turn runs this on every machine; the order for all
            // of them goes out once, from where the unit's side is played.
            if (side_played_at_this_machine(u.side)) {
                send_unit_order('Y', unit, 0);
            }
            return 1;
        }
        return 0;
    }
    const int k = rally_steps_needed(unit);
    if (k > 0) {
        // The cost is a tenth of the men for each step: 45 men at 2 steps cost 9. It is stored
        // before the question is put.
        pending_global_cost = round_nearest(k * u.men * 0.1);
        if (request_message_choice(112, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "Morale Boost Question",
                                   "You might talk them into reforming, General, but\n it will take %d Army morale "
                                   "points to do it.\nDo you wish to try?",
                                   pending_global_cost) == BOX_YES) {
            send_unit_order('Y', unit, k);
            return 1;
        }
        return 0;
    }
    const int cost = round_nearest(u.men * 5 * 0.1);
    if (request_message_choice(112, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "Morale Boost Question",
                               "%s still doesn't want to fight.\nYour glib tongue may impress them, however.\nSpend %d "
                               "Army Morale Points to gain 5 morale points?",
                               u.name, cost) == BOX_YES) {
        // Even five steps fall short here, so a "yes" sends the boost alone, not a reform. The
        // result is still 1, meaning that an order went out.
        send_unit_order('B', unit, MAX_BOOST_STEPS);
        return 1;
    }
    return 0;
}

int VOK_is_skirmish(int defender, int attacker)
{
    VOK_ASSERT(is_formula_unit(defender));
    if (!is_formula_unit(attacker)) {
        return 0;
    }
    const int defender_strength = get_unit_effective_strength(defender);
    const int attacker_strength = get_unit_effective_strength(attacker);
    const int defender_class = unit_class(defender);
    const int attacker_class = unit_class(attacker);
    // A defender of 300 against an attacker of 150 still passes; 301 does not.
    const bool outnumbered_little = attacker_strength > 0 && defender_strength <= 2 * attacker_strength;
    // Failing the strength test here is not final: the pair goes on to the range and class rules
    // below.
    if (class_in(defender_class, {1, 5}) && class_in(attacker_class, {1, 5})) {
        if (attacker_strength == 0) {
            return 0;
        }
        if (outnumbered_little) {
            return 1;
        }
    }
    if (unit_weapon_range(defender) > 1) {
        // A class 3 attacker, or one without strength, rules out a skirmish with a defender of
        // longer range before its class is looked at.
        if (attacker_class == 3 || attacker_strength == 0) {
            return 0;
        }
        if (outnumbered_little) {
            return 1;
        }
    }
    return class_in(defender_class, {2, 3, 4, 6}) ? 1 : 0;
}

int VOK_light_level_extra()
{
    // The time is checked against both the count and the table's real size, and a time outside
    // either adds nothing.
    if (currenttime < 0 || currenttime >= gNumTurnTimes || currenttime >= static_cast<int>(gTurnTimes.size())) {
        return 0;
    }
    const int night = gTurnTimes[currenttime].night;
    // A night value of 1 gives the larger extra, 4; any other nonzero value gives 2.
    return night == 0 ? 0 : night == 1 ? 4 : 2;
}

void VOK_cap_org_health_by_leader(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    UnitData& u = gUnitDataTable[unit];
    // A unit with no men left has no ceiling: the ratio grows without bound.
    int c = 99;
    if (u.men > 0) {
        // The leader's organisation is scaled by the average of starting and present men over
        // present men, then by 1.4. Organisation 50 with 50 of 70 men left gives 50 * 60 / 50 *
        // 1.4 = 84, against 70 at full strength, so losses raise the ceiling.
        c = round_nearest(get_effective_leader(unit).organization * ((u.men_start - u.men) * 0.5 + u.men) / u.men *
                          1.4);
        c = c < 1 ? 1 : c > 99 ? 99 : c;
    }
    // The ceiling only cuts values down; a unit below it gains nothing.
    if (u.organization > c) {
        u.organization = c;
    }
    if (u.health > c) {
        u.health = c;
    }
}
