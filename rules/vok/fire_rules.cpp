// The vok fire rules that the attack drivers do not run.
#include "rules/vok/fire_rules.h"

#include <algorithm>

#include "data/game_state.h"
#include "data/question_box.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/history_events.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/retreat.h"
#include "rules/vok/rule_routines.h"
#include "rules/vok/traced_formulas.h"
#include "rules/vok/unit_state.h"

namespace {

constexpr int MAX_RATING = 99;
// The case of fire at the battery of a stack, and the bombardment of one
// unit that a combat becomes once the battery has withdrawn.
constexpr int CASE_BATTERY_TARGETED = 14;
constexpr int CASE_BATTERY_WITHDRAWN = 8;

// Goes by the class of the unit, whereas the fire drivers call any unit with a weapon range of 2
// or more a battery.
bool is_battery(int unit)
{
    return VOK_get_unit_class(unit) == ARTILLERY_CLASS;
}

// Runs the fire-power formula with the charge mark as the rule needs it.
class ChargeMark {
public:
    // The old mark is kept and put back when the object leaves its scope, so the marks can be
    // nested. Copying is ruled out because a second destructor would write the mark again at the
    // wrong time.
    explicit ChargeMark(int charging) : saved_(g_unit_charging) { g_unit_charging = charging; }
    ~ChargeMark() { g_unit_charging = saved_; }
    ChargeMark(const ChargeMark&) = delete;
    ChargeMark& operator=(const ChargeMark&) = delete;

private:
    int saved_;
};

// Rules 6 and 31: the defence of every defender taking part.
void sum_defence(int charging, const char* no_supply_text)
{
    // The defenders are listed once up front, and the loop walks that list rather than the hex.
    int units[MAX_UNITS_PER_HEX];
    const int n = VOK_units_in_hex(g_hex_being_attacked, units);
    for (int i = 0; i < n; ++i) {
        const int d = units[i];
        if (!VOK_defender_takes_part(d)) {
            continue;
        }
        // EnemyUnit is shared state and is left on the last defender that took part when the loop
        // ends.
        EnemyUnit = d;
        if (gUnitDataTable[d].supply > 0) {
            {
                // The inner block ends the charge mark right after the formula, so the combat
                // rules below run with the mark as it was before.
                const ChargeMark mark(charging);
                // The sum is added to whatever g_defense_fire_power already holds, so its starting
                // value carries into the result.
                g_defense_fire_power += VOK_fire_power_defend_calc(d);
            }
            if (charging) {
                VOK_do_combat_rule(CR_UPDATE_SUPPLY_REDUCTION, d, -1, -1, -1.0);
            } else {
                VOK_do_combat_rule(CR_DEFENDER_ORG_HEALTH_UPDATE_FOR_DEFENDING, d, 1, -1, -1.0);
            }
        } else {
            VOK_rule_notice(ASK_SIDE_NOT_TO_MOVE, no_supply_text);
        }
        // A charge is counted for every defender taking part, including those without supply.
        if (charging) {
            VOK_do_combat_rule(CR_UPDATE_NUM_OF_OFFENSES_IN_GAME, d, 1, -1, -1.0);
        }
    }
    write_combat_log(CLOG_INFO, "g_defense_fire_power=%d", g_defense_fire_power);
}

// Rules 11 and 32: the attacker's fire or charge.
void attack_power(int charging)
{
    VOK_ASSERT(is_formula_unit(g_attacking_unit_num));
    // Leaves g_attack_fire_power as it was and spends no supply when there is no valid attacker.
    if (!is_formula_unit(g_attacking_unit_num)) {
        return;
    }
    {
        // As in sum_defence, the mark covers the formula alone and is restored before supply and
        // health are updated.
        const ChargeMark mark(charging);
        g_attack_fire_power =
            VOK_fire_power_attack_calc(g_attacking_unit_num, 0, g_hex_coming_from, g_hex_being_attacked);
    }
    write_combat_log(CLOG_INFO, "g_attack_fire_power=%d", g_attack_fire_power);
    VOK_do_combat_rule(CR_UPDATE_SUPPLY_REDUCTION, g_attacking_unit_num, 0, -1, -1.0);
    if (!charging) {
        VOK_do_combat_rule(CR_ATTACKER_ORG_HEALTH_UPDATE_FOR_FIRING, g_attacking_unit_num, 0, -1, -1.0);
    }
}

// The share of the fire a defender takes: a bombardment aimed at the battery
// weighs on the guns and spares the rest, a withdrawing battery takes half,
// and each defender takes its part of the men attacked.
int defender_share(int fire_power, int unit, int strength)
{
    // Example: a fire of 100 aimed at the battery becomes 150 for the battery and 50 for another
    // unit. If the battery has 100 of 400 men attacked, it takes 150 * 100 / 400 = 37, since
    // fractions are dropped.
    const bool battery = is_battery(unit);
    if (g_case_num == CASE_BATTERY_TARGETED) {
        fire_power = static_cast<int>(fire_power * (battery ? 1.5 : 0.5));
    } else if (gVokRules.artillery_withdrawn && battery) {
        fire_power = static_cast<int>(fire_power * 0.5);
    }
    write_combat_log(CLOG_VARIABLE, "fire_power. after #1  = %d", fire_power);
    // At least 1, so an empty total cannot cause a division by zero.
    const int total = std::max(g_total_men_being_attacked, 1);
    // The product is formed in 64 bits because fire power times strength could exceed an int
    // before the division brings it down.
    fire_power = static_cast<int>(static_cast<long long>(fire_power) * strength / total);
    write_combat_log(CLOG_VARIABLE, "fire_power. after #2  = %d", fire_power);
    return fire_power;
}

// The fraction of the men shot at that the fire takes, 0..1.
double casualty_fraction(int fire_power, int cover, int num_them)
{
    double pct = 0.0;
    // With nobody to shoot at the fraction stays 0, which also avoids dividing by zero. Otherwise
    // each point of cover takes eight percent off the fire: a fire of 100 on 400 men with cover 2
    // gives 100 * 0.84 / 160 * 0.01 = 0.00525.
    if (num_them > 0) {
        pct = fire_power * (1.0 - 0.08 * cover) / (0.4 * num_them) * 0.01;
    }
    write_combat_log(CLOG_VARIABLE, "b4 pct_casualties.   = %f", pct);
    if (pct > 1.0) {
        pct = 1.0;
    } else if (pct < 0.0) {
        // Cover of 13 or more turns the fire's factor below 0: it hits nobody.
        pct = 0.0;
    }
    write_combat_log(CLOG_VARIABLE, "af pct_casualties.   = %f", pct);
    return pct;
}

// A battery that chose to withdraw limbers up and falls back, or is lost when
// it has nowhere to go; either way the combat goes on without it.
void withdraw_battery(int unit)
{
    UnitData& u = gUnitDataTable[unit];
    u.formation = 0;
    VOK_do_combat_rule(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, -1, HM_LOST_SKIRMISH, -1.0);
    VOK_do_combat_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, unit, -1, -1, -1.0);
    // The battery leaves the attack before it looks for a hex, so it is no longer a defender
    // whether it moves or is lost.
    VOK_remove_defender_from_attack(unit);
    const int r = VOK_get_retreat_hex(unit, g_hex_coming_from, g_hex_being_attacked, 1);
    if (r == VOK_NO_DEFENDER_RETREAT) {
        VOK_count_defender_lost(unit);
        VOK_kill_unit(unit, 1);
    } else if (r >= 0 && r != u.hex) {
        VOK_take_retreat_losses(unit);
        move_unit_to_retreat_hex(unit, r);
    }
    g_case_num = CASE_BATTERY_WITHDRAWN;
}

}  // namespace

// Both losses are worked out before either is applied, so neither formula sees a unit already
// reduced by the other.
void VOK_take_retreat_losses(int unit)
{
    const int org = VOK_f_unit_retreat_org(unit);
    const int health = VOK_f_unit_retreat_health(unit);
    VOK_set_new_org_and_health(unit, org, health, 1, 1);
}

// Subtracts the two losses, holds both ratings to 0..99 and then recalculates morale. Organization
// 40 with a loss of 55 ends at 0, and a negative loss raises a rating to 99 at most. The clamp
// argument decides only whether values above 99 are logged; the limit itself applies either way.
// Returns 0, also for an invalid unit, which is left untouched.
int VOK_set_new_org_and_health(int unit, int org_loss, int health_loss, int /*unused*/, int clamp)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_set_new_org_and_health");
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit)) {
        return 0;
    }
    UnitData& u = gUnitDataTable[unit];
    // Widened to 64 bits so that extreme losses cannot overflow before the limits are applied.
    long long org = static_cast<long long>(u.organization) - org_loss;
    long long health = static_cast<long long>(u.health) - health_loss;
    if (org < 0) {
        write_combat_log(CLOG_VARIABLE, "forcing org to 0  units_org=%d, new_org=(%lld)", u.organization, org);
        org = 0;
    }
    if (health < 0) {
        write_combat_log(CLOG_VARIABLE, "forcing org to 0  units_health=%d, new_health=(%lld)", u.health, health);
        health = 0;
    }
    if (!clamp && (org > MAX_RATING || health > MAX_RATING)) {
        // Values from a scenario file can stand above 99 before any loss.
        write_combat_log(CLOG_VARIABLE, "new_org=(%lld), new_health=(%lld) above 99", org, health);
    }
    u.organization = static_cast<int>(std::min<long long>(org, MAX_RATING));
    u.health = static_cast<int>(std::min<long long>(health, MAX_RATING));
    write_combat_log(CLOG_VARIABLE, "unit_num     = %d", unit);
    write_combat_log(CLOG_VARIABLE, "organization = %d", u.organization);
    write_combat_log(CLOG_VARIABLE, "health       = %d", u.health);
    // Must follow the two assignments above, since the formula is given only the unit and has to
    // find the new ratings there.
    u.morale = VOK_f_calculate_morale(unit);
    write_combat_log(CLOG_VARIABLE, "morale         = %d", u.morale);
    write_combat_log(CLOG_FORMULA_END, "VOK_set_new_org_and_health  (1) rv=%d", 0);
    return 0;
}

// Fire version of the defence sum: the charge mark is 0 and each supplied defender gets the health
// update for defending instead of a supply reduction.
int VOK_combat_rule_calculate_defense_firepower()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_calculate_defense_firepower  (1)");
    sum_defence(0, "The defenders have no ammunition,\nand are looking for a hole to hide in.");
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_calculate_defense_firepower  (1)");
    return 0;
}

// Charge version of the defence sum. It adds into the same g_defense_fire_power as the fire
// version, with the charge mark set to 1.
int VOK_combat_rule_calculate_defense_hthcf()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_calculate_defense_hthcf  (1)");
    sum_defence(1, "We are too low on cartridges to resist their attack.\nTake cover, boys!");
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_calculate_defense_hthcf  (1)");
    return 0;
}

// Stores the power in g_attack_fire_power and then charges the attacker both supply and the health
// update for firing.
int VOK_combat_rule_attack_fire_power_calc()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_attack_fire_power_calc  (1)");
    attack_power(0);
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_attack_fire_power_calc  (1)");
    return 0;
}

// Writes the same g_attack_fire_power as the rule for fire, but with the charge mark set, and
// skips the health update for firing.
int VOK_combat_rule_attack_hthcf_calc()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_attack_hthcf_calc  (1)");
    attack_power(1);
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_attack_hthcf_calc  (1)");
    return 0;
}

// Turns a fire power into casualties for one unit and carries them through to the statistics, the
// combat report, health, leader checks and, if need be, removal of the unit. The defender flag
// selects the sharing of the fire, the set of rules and the globals that receive the result. Men
// are taken off before any of those rules run. Returns 0; the outcome is in the globals and the
// unit.
int VOK_combat_rule_take_effect_of_being_shot(int fire_power, int unit, int defender)
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_take_effect_of_being_shot  (1)");
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit)) {
        return 0;
    }
    UnitData& u = gUnitDataTable[unit];
    const int strength = get_unit_effective_strength(unit);
    write_combat_log(CLOG_VARIABLE, "orig_men.  = %d", strength);
    // A dug-in unit uses prepared cover in place of natural cover; the two are not added.
    const int cover = unit_own_effect(unit).value[u.dug_in ? TFX_PREPARED_COVER : TFX_NATURAL_COVER];
    write_combat_log(CLOG_VARIABLE, "cover.  = %d", cover);
    write_combat_log(CLOG_VARIABLE, "fire_power. b4 alt = %d", fire_power);
    // An attacker takes the whole fire, measured against its own strength. A defender takes its
    // share, measured against all men attacked.
    const int fp = defender ? defender_share(fire_power, unit, strength) : fire_power;
    const int num_them = defender ? std::max(g_total_men_being_attacked, 1) : strength;
    write_combat_log(CLOG_VARIABLE, "num_them.   = %d", num_them);
    const double pct = casualty_fraction(fp, cover, num_them);

    // Two and a half times the fraction is lost, but never more than the men present, so men
    // cannot go below 0 here. An attacker of 400 at a fraction of 0.00525 loses 5.25, cut to 5.
    const int hit = std::min(static_cast<int>(strength * pct * 2.5), u.men);
    write_combat_log(CLOG_VARIABLE, "af men_killed.   = %d", hit);
    const int r = rules_random() * 6 / 32768;
    const int side = u.side == 1 ? 1 : 0;
    // The draw shifts men between killed and wounded. The two percentages add up to 100 for any r,
    // so 28 and 72 at r = 0 become 31 and 69 at r = 3.
    gBattleStats.men_killed[side] += hit * (28 + r) / 100;
    gBattleStats.men_wounded[side] += hit * (72 - r) / 100;
    gCombatReport.casualties[defender ? 1 : 0] += hit;
    VOK_add_losses_to_side_totals(unit, hit, 0, LOSS_KIND_CASUALTIES, 0);
    u.men -= hit;
    write_combat_log(CLOG_VARIABLE, "men_now.   = %d", u.men);

    if (defender) {
        // Set before the loops over the defenders, so the rules they run find the new number of
        // men.
        gVokRules.defender_men_now = u.men;
        // Every defender feels this shot and risks its leader to it.
        VOK_loop_through_defenders_with_rule(CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, -1, pct);
        VOK_loop_through_defenders_with_rule(CR_DEFENDER_LEADER_DEATH_CHECK, -1, pct);
        g_pct_casualties_defender = pct;
        g_casualties_defender = hit;
        write_combat_log(CLOG_VARIABLE, "g_casualties_defender = %d, g_pct_casualties_defender=%f", hit, pct);
    } else {
        VOK_do_combat_rule(CR_ATTACKER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, unit, 0, -1, pct);
        VOK_do_combat_rule(CR_ATTACKER_LEADER_DEATH_CHECK, unit, 0, -1, pct);
        g_pct_casualties_attacker = pct;
        g_casualties_attacker = hit;
        write_combat_log(CLOG_VARIABLE, "g_casualties_attacker = %d, g_pct_casualties_attacker=%f", hit, pct);
    }

    bool removed = false;
    // Only a battery with men left can withdraw; one shot down to 0 goes through the destruction
    // below instead. This waits until the losses are booked, so the battery suffers the shot
    // before it leaves.
    if (defender && gVokRules.artillery_withdrawn && is_battery(unit) && u.men > 0) {
        withdraw_battery(unit);
        removed = u.state == UNIT_KILLED;
    }
    // The state is tested too, because withdraw_battery may already have killed the unit, and a
    // second removal would count it twice.
    if (u.men <= 0 && u.state != UNIT_KILLED) {
        if (defender) {
            VOK_do_combat_rule(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, -1, HM_LOST_SKIRMISH, -1.0);
            VOK_do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, unit, -1, -1, -1.0);
            VOK_remove_defender_from_attack(unit);
            VOK_rule_notice(ASK_SIDE_TO_MOVE, "The defending unit was slaughtered.\nThere were no survivors.");
        } else {
            VOK_rule_notice(ASK_SIDE_TO_MOVE, "The attackers fell for a trap,\nand were annihilated.");
            // The flag tells the rest of the combat that the attacker is gone. A destroyed
            // defender is taken out of the attack instead.
            g_attacker_destroyed = 1;
        }
        VOK_kill_unit(unit, defender);
        removed = true;
    }
    write_combat_log(CLOG_LEAVE, removed ? "VOK_combat_rule_take_effect_of_being_shot  (2)"
                                         : "VOK_combat_rule_take_effect_of_being_shot  (1)");
    return 0;
}
