// The vok combat drivers: the prologue, volleys, break and result steps that
// every attack shares, and the fire, close-fire, melee, charge and flank
// drivers built from them.
#include "rules/vok/combat_drivers.h"

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/casualties.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/combat_report.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_orders.h"
#include "rules/vok/unit_removal.h"
#include "rules/vok/unit_state.h"
#include "rules/vok/victory_points.h"

namespace {

constexpr int NO_UNIT = -1;
constexpr int MAX_BATTLE_POINTS = 40;

// Clip numbers of the combat clips.
constexpr int CLIP_FIRE = 0;
constexpr int CLIP_DEFENDER_FIRE = 1;
constexpr int CLIP_HAND_TO_HAND = 5;
constexpr int CLIP_LEADER_HIT = 6;
constexpr int CLIP_DEFENDER_HAND_TO_HAND = 9;

int first_unit_in_hex(int hex)
{
    const WorldHex* h = world_hex(hex);
    return h != nullptr && h->num_units > 0 ? h->unit_num[0] : NO_UNIT;
}

int defenders()
{
    return gAttack.num_defenders < 0 ? 0 : (gAttack.num_defenders > 2 ? 2 : gAttack.num_defenders);
}

int attackers()
{
    return gAttack.num_attackers < 1 ? 1 : (gAttack.num_attackers > 2 ? 2 : gAttack.num_attackers);
}

// Whether defender place i holds a unit (that is still in, when asked).
bool defender_at(int i, bool still_in = false)
{
    return i < defenders() && is_formula_unit(gAttack.defender_num[i]) && !(still_in && gAttack.defender_out[i] != 0);
}

double scaled(double value, double factor)
{
    return value * factor;
}

// The factor of a result: a fourth when retreating, a sixth when routed.
double result_factor(int result)
{
    if (result == COMBAT_RESULT_RETREAT) {
        return 0.25;
    }
    if (result == COMBAT_RESULT_ROUT) {
        return 1.0 / 6.0;
    }
    return 1.0;
}

void event(int unit, int other, int leader, int code)
{
    VOK_morale_event_effect(unit, other, leader, code);
}

void rule(int code, int unit)
{
    VOK_do_combat_rule(code, unit, -1, -1, -1.0);
}

void lose_supply(int unit)
{
    if (gUnitDataTable[unit].supply > 0) {
        --gUnitDataTable[unit].supply;
    }
}

// Health first, then organisation, as under fire: each loss restarts the
// rules generator, so the order decides where the draws after it begin.
void terrain_losses(int unit, int action)
{
    VOK_terrain_health_loss(unit, action);
    VOK_terrain_org_loss(unit, action);
}

void raise_battle_points(int unit, int points)
{
    int& p = gUnitDataTable[unit].battle_points;
    p += points;
    if (p > MAX_BATTLE_POINTS) {
        p = MAX_BATTLE_POINTS;
    }
}

void queue_clip(int clip, int unit, int hex)
{
    battle_view_hooks.queue_combat_video_clip(unit, hex, clip);
}

// The line-of-sight factor of indirect fire from the shooter at the hex of a
// target with the given spotted flag.
double indirect_factor(int shooter, int hex, int spotted)
{
    const bool sight = VOK_unit_line_of_sight_to_hex(shooter, hex) != 0;
    if (spotted) {
        return sight ? 1.0 : 0.7;
    }
    return sight ? 0.55 : 0.4;
}

int logged_fire_power(double fp)
{
    const int v = round_nearest(fp);
    VOK_log_int("fp after duel modifications is", v);
    return v;
}

// One shot of a volley: the target, its fire power, and its place in the record.
struct Shot {
    int target;
    double fire_power;
    bool target_is_attacker;
    int place;
};

struct VolleyRules {
    int melee_flag = 0;
    int extra_chance = 0;
    // Shared by the volleys of one set: at most one leader hit in the set.
    int* one_leader_gate = nullptr;
    // Fire: each target also loses to its terrain, right after its casualties.
    bool terrain_after_casualties = false;
    // The shooter's morale takes the enemy leader's hit.
    bool shooter_leader_event = true;
};

// The fire of one shooter at its targets. True when a leader was hit.
bool volley(int shooter, const Shot* shots, int count, const VolleyRules& rules)
{
    bool leader_hit = false;
    for (int i = 0; i < count; ++i) {
        const Shot& s = shots[i];
        int& result = s.target_is_attacker ? gAttack.attacker_result[s.place] : gAttack.defender_result[s.place];
        int& losses = s.target_is_attacker ? gAttack.attacker_losses[s.place] : gAttack.defender_losses[s.place];
        const double fraction =
            VOK_casualty_fraction(s.target, shooter, round_nearest(s.fire_power), result, rules.melee_flag, 0);
        if (fraction > 0.1) {
            VOK_set_hex_unit_marker(s.target, gUnitDataTable[s.target].hex, 0);
        }
        const int gate = rules.one_leader_gate != nullptr ? *rules.one_leader_gate : NO_NOTHING;
        const int leader =
            VOK_apply_casualties(s.target, fraction, s.target_is_attacker ? 1 : 0, gate, rules.extra_chance, losses);
        if (rules.terrain_after_casualties) {
            terrain_losses(s.target, 3);
        }
        VOK_f_health_hot_lead(s.target, fraction);
        VOK_f_org_hot_lead(s.target, fraction);
        if (leader != NO_NOTHING) {
            leader_hit = true;
            if (rules.one_leader_gate != nullptr) {
                *rules.one_leader_gate = 1;
            }
            if (rules.shooter_leader_event) {
                event(shooter, s.target, leader, ME_ENEMY_LEADER_HIT);
            }
            event(s.target, NO_UNIT, leader, ME_OWN_LEADER_HIT);
        }
    }
    return leader_hit;
}

// A unit breaks: routed, organisation 1, its marker set in the hex, the
// health of a rout.
void break_unit(int unit, int& result, int hex)
{
    result = COMBAT_RESULT_ROUT;
    gUnitDataTable[unit].organization = 1;
    VOK_set_hex_unit_marker(unit, hex, 0);
    VOK_f_health_retreat_rout(unit, 0, 6);
}

void rout(int unit)
{
    gUnitDataTable[unit].formation = 0;
    gUnitDataTable[unit].state = UNIT_ROUTED;
}

// The break step on the defenders (still in, when asked).
void break_step(int attacker, bool still_in)
{
    for (int i = 0; i < defenders(); ++i) {
        if (!defender_at(i, still_in)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        if (VOK_break_point_check(d, attacker) != 0) {
            break_unit(d, gAttack.defender_result[i], g_hex_being_attacked);
            event(attacker, d, 0, ME_ENEMY_BROKE);
            event(d, attacker, 0, ME_UNIT_BROKE);
        }
    }
}

// The result step of one defender. Close fire names the opponents in the
// events; the melee forms name none and mark a defender that holds.
void result_step(int place, int attacker, bool melee_form)
{
    const int d = gAttack.defender_num[place];
    int& result = gAttack.defender_result[place];
    if (result == COMBAT_RESULT_HOLD) {
        result = VOK_combat_result_check(d, attacker);
    }
    const int other_of_attacker = melee_form ? NO_UNIT : d;
    const int other_of_defender = melee_form ? NO_UNIT : attacker;
    if (result == COMBAT_RESULT_ROUT) {
        rout(d);
        event(attacker, other_of_attacker, 0, ME_ENEMY_ROUTED);
        event(d, other_of_defender, 0, ME_UNIT_ROUTED);
    } else if (result == COMBAT_RESULT_RETREAT) {
        event(attacker, other_of_attacker, 0, ME_ENEMY_RETREATED);
        event(d, other_of_defender, 0, ME_UNIT_RETREATED);
    } else if (melee_form && result == COMBAT_RESULT_HOLD) {
        event(d, NO_UNIT, 0, ME_HELD_IN_MELEE);
    }
    if (result == COMBAT_RESULT_RETREAT || result == COMBAT_RESULT_ROUT) {
        VOK_check_morale_after_melee(d, 0, 1);
        if (result == COMBAT_RESULT_ROUT) {
            VOK_move_unit_away_from_enemy(d, 0);
        }
    }
}

// Takes the attacker off the map, then runs the result step of the defenders.
void result_steps(int attacker, bool melee_form, bool still_in)
{
    VOK_take_unit_off_map(attacker);
    CurrentUnit = NO_UNIT;
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i, still_in)) {
            result_step(i, attacker, melee_form);
        }
    }
}

// Removes a unit that left the battle; the record's unit numbers keep
// pointing at the same units, or at none.
void remove_if_destroyed(int unit)
{
    if (!is_formula_unit(unit) || gUnitDataTable[unit].state != UNIT_LEAVING) {
        return;
    }
    VOK_remove_unit(unit);
    auto renumber = [unit](int& n) {
        if (n == unit) {
            n = NO_UNIT;
        } else if (n > unit) {
            --n;
        }
    };
    for (int i = 0; i < 2; ++i) {
        renumber(gAttack.defender_num[i]);
        renumber(gAttack.attacker_num[i]);
        renumber(gCombatReport.report_defender[i]);
    }
    renumber(g_attacking_unit_num);
    renumber(gCombatReport.report_attacker);
}

void skirmish_count(int place, int attacker)
{
    const int d = gAttack.defender_num[place];
    if (VOK_is_skirmish(d, attacker) != 0) {
        ++gUnitDataTable[d].combats_this_turn;
    }
}

// The current and enemy units after the attack; the view follows.
void set_current_after_combat(bool set_enemy)
{
    const int a = gAttack.attacker_num[0];
    CurrentUnit = is_formula_unit(a) ? a : NO_UNIT;
    CurrentHex = is_formula_unit(a) ? gUnitDataTable[a].hex : -1;
    if (set_enemy) {
        const int d = gAttack.defender_num[0];
        EnemyUnit = is_formula_unit(d) ? d : NO_UNIT;
        EnemyHex = is_formula_unit(d) ? gUnitDataTable[d].hex : -1;
    }
    battle_view_hooks.select_unit_and_refresh(-1, CurrentUnit);
    battle_view_hooks.refresh_map_window(0);
}

bool every_defender_beaten()
{
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i) && gAttack.defender_result[i] == COMBAT_RESULT_HOLD) {
            return false;
        }
    }
    return true;
}

bool every_attacker_beaten()
{
    for (int j = 0; j < attackers(); ++j) {
        if (is_formula_unit(gAttack.attacker_num[j]) && gAttack.attacker_result[j] == COMBAT_RESULT_HOLD) {
            return false;
        }
    }
    return true;
}

bool every_defender_out()
{
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i, true)) {
            return false;
        }
    }
    return true;
}

bool hex_is_empty(int hex)
{
    return first_unit_in_hex(hex) == NO_UNIT;
}

bool hex_holds_victory_points(int hex)
{
    const WorldHex* h = world_hex(hex);
    return h != nullptr && (h->victory_points[0] != 0 || h->victory_points[1] != 0);
}

// The steps before the combat proper. Returns false when a melee or charge
// was handed over to the flank melee (its result in *handed_over).
bool prologue(int attacker, int attacker_hex, int attacked_hex, int kind, bool flank, int* handed_over)
{
    write_combat_log(CLOG_ENTER, "do_the_combat (1)");
    const int attacking_unit_num_l = attacker;
    VOK_ASSERT(attacking_unit_num_l >= 0);
    VOK_ASSERT(attacking_unit_num_l < gNumUnits);

    g_attacking_unit_num = attacker;
    g_hex_coming_from = attacker_hex;
    g_attack_from_hex = attacker_hex;
    g_hex_being_attacked = attacked_hex;
    g_unit_charging = gChargeOrdered = kind == ATTACK_CHARGE ? 1 : 0;
    // Only fire can hit the own side; every other attack starts clear of what
    // the last fire left, since the retreat rules read the flag.
    g_friendly_fire = 0;
    EnemyUnit = first_unit_in_hex(attacked_hex);

    if (!flank && (kind == ATTACK_MELEE || kind == ATTACK_CHARGE) && EnemyUnit != NO_UNIT &&
        VOK_are_we_attacking_from_the_rear(EnemyUnit, attacker_hex, attacked_hex, 1, attacker) != 0) {
        *handed_over = VOK_do_the_combat_melee_flank(attacker, attacker_hex, attacked_hex, kind);
        return false;
    }

    switch (unit_class(attacker)) {
    case 3:
    case 7:
    case 8:
    case 9:
    case 10:
        break;
    default:
        gUnitDataTable[attacker].dug_in = 0;
        break;
    }

    rule(CR_SETUP_VARAIBLES, 1);
    if (flank) {
        g_rear_attack = 1;
    }
    if (kind == ATTACK_FIRE) {
        const int d = gAttack.defender_num[0];
        g_friendly_fire =
            defenders() > 0 && is_formula_unit(d) && gUnitDataTable[d].side == gUnitDataTable[attacker].side;
    }

    VOK_show_attacker_panel(attacker);
    if (kind != ATTACK_FIRE) {
        battle_view_hooks.play_unit_event_sound(attacker, 3, 1);
    }
    VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
    VOK_ASSERT(!g_short_circuit);
    if (flank) {
        VOK_do_combat_rule(CR_ANSWER_REAR_ATTACK_QUESTION, -1, -1, -1, -1.0);
    }
    write_combat_log(CLOG_INFO, "Attacking Unit Num = %d", attacker);
    return true;
}

// The last defender of weapon range 2 or more, or none.
int ranged_defender_of_record()
{
    int ranged = NO_UNIT;
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i) && unit_weapon_range(gAttack.defender_num[i]) >= 2) {
            ranged = i;
        }
    }
    return ranged;
}

// Rule 29 (the defenders' morale) through the per-defender loop, which passes
// over the defenders that are out and leaves EnemyUnit on the last one.
void defenders_morale()
{
    VOK_loop_through_defenders_with_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, -1, -1.0);
}

void pre_combat_results(int attacker, int charge_flag, bool still_in)
{
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i, still_in)) {
            gAttack.defender_result[i] = VOK_pre_combat_result_check(gAttack.defender_num[i], attacker, charge_flag);
        }
    }
}

}  // namespace

void VOK_show_attacker_panel(int unit)
{
    battle_view_hooks.select_unit_and_refresh(-1, unit);
    const int unit_num = unit;
    VOK_ASSERT(unit_num >= 0);
    VOK_ASSERT(unit_num < gNumUnits);
    battle_view_hooks.repaint_unit_panels();
}

void VOK_set_hex_unit_marker(int unit, int hex, int forced)
{
    VOK_ASSERT(is_formula_unit(unit));
    const int cls = unit_class(unit);
    if ((cls == 11 || cls == 12) && !forced) {
        return;
    }
    if (WorldHex* h = world_hex(hex)) {
        h->unit_marker = 100000 * (gUnitDataTable[unit].side + 1) + unit_type(unit).marker;
    }
}

int VOK_do_the_combat_close(int attacker, int attacker_hex, int attacked_hex)
{
    prologue(attacker, attacker_hex, attacked_hex, ATTACK_CLOSE_FIRE, false, nullptr);
    defenders_morale();
    pre_combat_results(attacker, 1, false);
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i)) {
            terrain_losses(gAttack.defender_num[i], 3);
        }
    }

    int fp = 0;
    if (defender_at(0)) {
        fp = VOK_fire_power_against_unit(attacker, gAttack.defender_num[0], 0, 0, 1, COVER_ATTACKS);
    }
    if (gAttack.attacker_result[0] != COMBAT_RESULT_HOLD) {
        fp = round_nearest(scaled(fp, result_factor(gAttack.attacker_result[0])));
    }
    gAttack.attacker_fire_power[0] = fp;
    queue_clip(CLIP_FIRE, attacker, attacker_hex);

    Shot shots[2] = {};
    int count = 0;
    for (int i = 0; i < defenders(); ++i) {
        if (!defender_at(i)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        double share = fp;
        if (gAttack.defender_result[i] != COMBAT_RESULT_HOLD) {
            share = scaled(share, 0.5);
        }
        if (VOK_are_we_attacking_from_the_rear(d, attacker_hex, attacked_hex, 1, attacker) != 0) {
            share = scaled(share, 1.5);
        }
        shots[count++] = Shot{d, share, false, i};
    }
    VolleyRules rules;
    rules.extra_chance = 1;
    if (volley(attacker, shots, count, rules) && defender_at(0)) {
        queue_clip(CLIP_LEADER_HIT, gAttack.defender_num[0], attacked_hex);
    }
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i)) {
            rule(CR_ATTACKER_UPDATE_UNIT_MORALE, gAttack.defender_num[i]);
        }
    }
    terrain_losses(attacker, 4);
    lose_supply(attacker);

    if (gAttack.attacker_result[0] == COMBAT_RESULT_HOLD) {
        break_step(attacker, false);
    }
    result_steps(attacker, false, false);
    VOK_place_attacker_after_combat(0);

    battle_view_hooks.play_queued_combat_clips();
    VOK_after_combat_scoring(0);
    VOK_run_combat_report();
    defenders_morale();
    if (is_formula_unit(gAttack.attacker_num[0])) {
        rule(CR_ATTACKER_UPDATE_UNIT_MORALE, gAttack.attacker_num[0]);
    }

    const int defender_count = defenders();
    for (int i = 0; i < defender_count; ++i) {
        if (!defender_at(i)) {
            continue;
        }
        skirmish_count(i, gAttack.attacker_num[0]);
        raise_battle_points(gAttack.defender_num[i], 1);
        remove_if_destroyed(gAttack.defender_num[i]);
    }
    if (is_formula_unit(gAttack.attacker_num[0])) {
        raise_battle_points(gAttack.attacker_num[0], 2);
    }
    // An attacker whose flight took it off the field is removed here too: the
    // flight leaves that to the end of the combat.
    remove_if_destroyed(gAttack.attacker_num[0]);

    if (every_defender_beaten()) {
        battle_view_hooks.repattern_hex_after_combat(attacked_hex);
    }
    set_current_after_combat(true);
    write_combat_log(CLOG_LEAVE, "do_the_combat (1)");
    return 0;
}

int VOK_do_the_combat_fire(int attacker, int attacker_hex, int attacked_hex)
{
    prologue(attacker, attacker_hex, attacked_hex, ATTACK_FIRE, false, nullptr);
    const bool ff = g_friendly_fire != 0;
    int ranged = ranged_defender_of_record();

    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i)) {
            gAttack.defender_fire_power[i] =
                VOK_fire_power_against_unit(gAttack.defender_num[i], attacker, 0, 0, 1, COVER_DEFENDS);
        }
    }
    defenders_morale();
    pre_combat_results(attacker, 1, false);

    int fp = 0;
    if (defender_at(0)) {
        fp = VOK_fire_power_against_unit(attacker, gAttack.defender_num[0], 0, 0, 1, COVER_ATTACKS);
    }
    gAttack.attacker_fire_power[0] = fp;
    queue_clip(CLIP_FIRE, attacker, attacker_hex);

    // The attacker's volley, each defender's share modified by the duel.
    Shot shots[2] = {};
    int count = 0;
    const int shown = defenders();
    for (int i = 0; i < shown; ++i) {
        if (!defender_at(i)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        const bool battery = unit_weapon_range(d) >= 2;
        double share = fp;
        if (VOK_are_we_attacking_from_the_rear(d, attacker_hex, attacked_hex, 1, attacker) != 0) {
            share = scaled(share, 1.5);
        }
        if (battery && fire_withdraw_choice) {
            share = scaled(share, 0.25);
        }
        if (gAttack.defender_result[i] != COMBAT_RESULT_HOLD) {
            share = scaled(share, 0.5);
        }
        if (shown == 2) {
            if (fire_spread_choice == 0) {
                share = scaled(share, battery ? 1.25 : 0.25);
            } else {
                share = scaled(share, 0.75);
            }
        } else if (battery) {
            share = scaled(share, 1.5);
        }
        if (fire_indirect) {
            share = scaled(
                share, fire_hit_roll == 0 ? 0.3 : indirect_factor(attacker, attacked_hex, gUnitDataTable[d].spotted));
        }
        shots[count++] = Shot{d, static_cast<double>(logged_fire_power(share)), false, i};
    }
    VolleyRules rules;
    rules.terrain_after_casualties = true;
    rules.shooter_leader_event = !ff;
    if (volley(attacker, shots, count, rules) && defender_at(0)) {
        queue_clip(CLIP_LEADER_HIT, gAttack.defender_num[0], attacked_hex);
    }
    for (int i = 0; i < shown; ++i) {
        if (defender_at(i)) {
            rule(CR_ATTACKER_UPDATE_UNIT_MORALE, gAttack.defender_num[i]);
        }
    }
    terrain_losses(attacker, 4);
    lose_supply(attacker);

    // Counter-battery: a battery that accepted the duel and stayed answers.
    for (int i = 0; i < shown; ++i) {
        if (!defender_at(i)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        if (unit_weapon_range(d) < 2 || !fire_counter_choice || fire_withdraw_choice) {
            continue;
        }
        queue_clip(CLIP_FIRE, d, attacked_hex);
        int dfp = VOK_fire_power_against_unit(d, gAttack.attacker_num[0], 0, 1, 1, COVER_DEFENDS);
        if (gAttack.defender_result[i] != COMBAT_RESULT_HOLD) {
            dfp = round_nearest(scaled(dfp, result_factor(gAttack.defender_result[i])));
        }
        gAttack.defender_fire_power[i] = dfp;
        Shot back[2] = {};
        int n = 0;
        for (int j = 0; j < attackers(); ++j) {
            const int a = gAttack.attacker_num[j];
            if (!is_formula_unit(a)) {
                continue;
            }
            double share = dfp;
            if (gAttack.attacker_result[j] != COMBAT_RESULT_HOLD) {
                share = scaled(share, 0.5);
            }
            if (unit_weapon_range(a) >= 2) {
                share = scaled(share, attackers() == 1 ? 1.5 : 1.25);
            } else if (attackers() == 2) {
                share = scaled(share, 0.25);
            }
            if (unit_weapon(d).indirect_fire != 0) {
                share = scaled(share, indirect_factor(d, attacker_hex, gUnitDataTable[a].spotted));
            }
            back[n++] = Shot{a, static_cast<double>(logged_fire_power(share)), true, j};
        }
        VolleyRules answer;
        if (volley(d, back, n, answer)) {
            queue_clip(CLIP_LEADER_HIT, gAttack.attacker_num[0], attacker_hex);
        }
        for (int j = 0; j < n; ++j) {
            rule(CR_ATTACKER_UPDATE_UNIT_MORALE, back[j].target);
        }
        lose_supply(d);
    }

    // Break and result tests of the defenders; a battery that holds still fires.
    bool battery_fires = false;
    for (int i = 0; i < shown; ++i) {
        if (!defender_at(i)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        rule(CR_ATTACKER_UPDATE_UNIT_MORALE, d);
        if (VOK_break_point_check(d, attacker) != 0) {
            break_unit(d, gAttack.defender_result[i], attacked_hex);
            if (!ff) {
                event(attacker, d, 0, ME_ENEMY_BROKE);
            }
            event(d, attacker, 0, ME_UNIT_BROKE);
        }
        if (gAttack.defender_result[i] != COMBAT_RESULT_ROUT) {
            gAttack.defender_result[i] = VOK_combat_result_check(d, attacker);
        }
        if (unit_weapon_range(d) >= 2 && gAttack.defender_result[i] == COMBAT_RESULT_HOLD) {
            ranged = i;
            battery_fires = true;
        }
    }
    const int ranged_unit = ranged >= 0 ? gAttack.defender_num[ranged] : NO_UNIT;

    if (battery_fires) {
        for (int j = 0; j < attackers(); ++j) {
            const int a = gAttack.attacker_num[j];
            if (!is_formula_unit(a)) {
                continue;
            }
            rule(CR_ATTACKER_UPDATE_UNIT_MORALE, a);
            if (VOK_break_point_check(a, ranged_unit) != 0) {
                break_unit(a, gAttack.attacker_result[j], gUnitDataTable[a].hex);
                event(a, NO_UNIT, 0, ME_UNIT_BROKE);
                event(ranged_unit, a, 0, ME_ENEMY_BROKE);
            }
            if (gAttack.attacker_result[j] != COMBAT_RESULT_ROUT) {
                gAttack.attacker_result[j] = VOK_combat_result_check(a, ranged_unit);
            }
        }
    }

    // The defenders' moves; the attacker stays on the map during fire.
    for (int i = 0; i < shown; ++i) {
        if (!defender_at(i)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        const int result = gAttack.defender_result[i];
        if (result == COMBAT_RESULT_ROUT) {
            rout(d);
            if (!ff) {
                event(attacker, d, 0, ME_ENEMY_ROUTED);
            }
            event(d, attacker, 0, ME_UNIT_ROUTED);
        } else if (result == COMBAT_RESULT_RETREAT) {
            if (!ff) {
                event(attacker, d, 0, ME_ENEMY_RETREATED);
            }
            event(d, attacker, 0, ME_UNIT_RETREATED);
        }
        const bool withdrawn_battery = i == ranged && result == COMBAT_RESULT_HOLD && fire_withdraw_choice;
        if (result == COMBAT_RESULT_RETREAT || result == COMBAT_RESULT_ROUT || withdrawn_battery) {
            VOK_check_morale_after_melee(d, 0, 1);
        }
        // Read again: a defender with nowhere to fall back to was lost to the
        // battle there and has no flight left.
        if (gAttack.defender_result[i] == COMBAT_RESULT_ROUT) {
            VOK_move_unit_away_from_enemy(d, 0);
        }
    }

    for (int j = 0; j < attackers(); ++j) {
        const int a = gAttack.attacker_num[j];
        if (!is_formula_unit(a) || gAttack.attacker_result[j] == COMBAT_RESULT_HOLD) {
            continue;
        }
        if (gAttack.attacker_result[j] == COMBAT_RESULT_ROUT) {
            rout(a);
            event(a, ranged_unit, 0, ME_UNIT_ROUTED);
            if (ranged_unit != NO_UNIT) {
                event(ranged_unit, a, 0, ME_ENEMY_ROUTED);
            }
        } else {
            event(a, ranged_unit, 0, ME_UNIT_RETREATED);
            if (ranged_unit != NO_UNIT) {
                event(ranged_unit, a, 0, ME_ENEMY_RETREATED);
            }
        }
        VOK_place_attacker_after_combat(j);
    }

    if (shown > 0 && every_defender_beaten()) {
        battle_view_hooks.repattern_hex_after_combat(attacked_hex);
    }
    if (every_attacker_beaten()) {
        battle_view_hooks.repattern_hex_after_combat(attacker_hex);
    }
    battle_view_hooks.play_queued_combat_clips();
    VOK_after_combat_scoring(g_friendly_fire);
    if (shown > 0) {
        VOK_run_combat_report();
    }

    // Epilogue. Units are removed last, the higher numbers first, so the
    // record's numbers stay right for those still to come.
    for (int i = 0; i < shown; ++i) {
        if (!defender_at(i)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        skirmish_count(i, gAttack.attacker_num[0]);
        if (i == ranged) {
            raise_battle_points(d, 1);
        }
        if (ff) {
            event(d, NO_UNIT, 0, ME_FRIENDLY_FIRE);
        }
    }
    if (is_formula_unit(gAttack.attacker_num[0]) && !ff) {
        raise_battle_points(gAttack.attacker_num[0], 1);
    }
    for (int i = shown - 1; i >= 0; --i) {
        remove_if_destroyed(gAttack.defender_num[i]);
    }
    for (int j = attackers() - 1; j >= 0; --j) {
        remove_if_destroyed(gAttack.attacker_num[j]);
    }
    set_current_after_combat(!ff);
    // The mark holds for this fire only; the flight of a routed unit at the
    // end of the turn reads it too.
    g_friendly_fire = 0;
    write_combat_log(CLOG_LEAVE, "do_the_combat (1)");
    return 0;
}

namespace {

enum class PhaseOutcome { Taken, Failed, GoesOn };

// What a melee phase came to; the attacker takes the hex, falls back, or (in
// a charge's first phase) fights on hand to hand.
PhaseOutcome melee_outcome(int attacker, int attacked_hex, bool charge_first_phase, int current_before)
{
    PhaseOutcome outcome = PhaseOutcome::GoesOn;
    if (gAttack.attacker_result[0] == COMBAT_RESULT_HOLD && hex_is_empty(attacked_hex)) {
        gUnitDataTable[attacker].dug_in = 0;
        VOK_place_unit_in_hex(attacker, attacked_hex);
        event(attacker, NO_UNIT, 0, ME_TOOK_HEX);
        if (hex_holds_victory_points(attacked_hex)) {
            event(attacker, NO_UNIT, 0, ME_TOOK_VICTORY_HEX);
        }
        outcome = PhaseOutcome::Taken;
    } else if (gAttack.attacker_result[0] != COMBAT_RESULT_HOLD || !charge_first_phase) {
        event(attacker, NO_UNIT, 0, ME_ATTACK_FAILED);
        VOK_place_attacker_after_combat(0);
        outcome = PhaseOutcome::Failed;
    }
    CurrentUnit = current_before;
    return outcome;
}

// The defenders (still in, when asked) fire at the attacker, one volley each,
// one leader hit in the whole set.
void defenders_volleys(int attacker, int attacked_hex, int clip, bool still_in)
{
    int gate = 0;
    bool leader_hit = false;
    for (int i = 0; i < defenders(); ++i) {
        if (!defender_at(i, still_in)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        const double share = scaled(gAttack.defender_fire_power[i], result_factor(gAttack.defender_result[i]));
        queue_clip(clip, d, attacked_hex);
        const Shot shot{attacker, share, true, 0};
        VolleyRules rules;
        rules.melee_flag = 1;
        rules.one_leader_gate = &gate;
        leader_hit = volley(d, &shot, 1, rules) || leader_hit;
    }
    if (leader_hit) {
        queue_clip(CLIP_LEADER_HIT, attacker, attacked_hex);
    }
    rule(CR_ATTACKER_UPDATE_UNIT_MORALE, attacker);
}

// Terrain losses and the cartridges of the defenders (still in, when asked);
// in a melee's first phase a defender that did not hold leaves the fight.
void defenders_after_volleys(bool mark_out, bool still_in)
{
    for (int i = 0; i < defenders(); ++i) {
        if (!defender_at(i, still_in)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        terrain_losses(d, 3);
        lose_supply(d);
        if (mark_out && gAttack.defender_result[i] != COMBAT_RESULT_HOLD) {
            gAttack.defender_out[i] = 1;
        }
    }
}

// The attacker's volley at the defenders (still in, when asked): with two,
// the first takes one and a half shares and the second half of one.
void attacker_volley(int attacker, int attacked_hex, double fp, bool still_in)
{
    Shot shots[2] = {};
    int count = 0;
    int targets = 0;
    for (int i = 0; i < defenders(); ++i) {
        targets += defender_at(i, still_in) ? 1 : 0;
    }
    for (int i = 0; i < defenders(); ++i) {
        if (!defender_at(i, still_in)) {
            continue;
        }
        const double split = targets == 2 ? (count == 0 ? 1.5 : 0.5) : 1.0;
        shots[count] = Shot{gAttack.defender_num[i], scaled(fp, split), false, i};
        ++count;
    }
    VolleyRules rules;
    if (volley(attacker, shots, count, rules) && defender_at(0)) {
        queue_clip(CLIP_LEADER_HIT, gAttack.defender_num[0], attacked_hex);
    }
    for (int i = 0; i < count; ++i) {
        rule(CR_ATTACKER_UPDATE_UNIT_MORALE, shots[i].target);
    }
    terrain_losses(attacker, 4);
    lose_supply(attacker);
}

// The attacker's result worsens by the melee test while a defender holds.
void attacker_melee_result(int attacker, bool any_in)
{
    bool holds = false;
    for (int i = 0; i < defenders(); ++i) {
        holds = holds || (defender_at(i, any_in) && (any_in || gAttack.defender_result[i] == COMBAT_RESULT_HOLD));
    }
    if (holds && defender_at(0)) {
        const int check = VOK_melee_result_check(attacker, gAttack.defender_num[0]);
        if (check > gAttack.attacker_result[0]) {
            gAttack.attacker_result[0] = check;
        }
    }
}

double attacker_phase_power(int attacker, bool hand_to_hand, bool flank)
{
    // The flank melee's attacker strikes with the formation penalty.
    const int formation_penalty = flank ? 1 : 0;
    if (!defender_at(0)) {
        return 0.0;
    }
    const int d = gAttack.defender_num[0];
    double fp = hand_to_hand ? VOK_melee_power_against_unit(attacker, d, formation_penalty, 1)
                             : VOK_fire_power_against_unit(attacker, d, 0, formation_penalty, 1, COVER_ATTACKS);
    if (hand_to_hand && unit_class(attacker) == 5 && gUnitDataTable[attacker].formation == 0) {
        fp = scaled(fp, 1.25);
    }
    // Hand to hand the melee weighs the defenders' results; the flank melee,
    // whose defenders are marked out before it strikes, and every closing
    // fire weigh who is out.
    const bool all_beaten = hand_to_hand && !flank ? every_defender_beaten() : every_defender_out();
    if (all_beaten) {
        fp = scaled(fp, 0.5);
    }
    fp = scaled(fp, result_factor(gAttack.attacker_result[0]));
    gAttack.attacker_fire_power[0] = round_nearest(fp);
    return fp;
}

void defenders_phase_powers(int attacker, bool hand_to_hand, bool still_in)
{
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i, still_in)) {
            const int d = gAttack.defender_num[i];
            gAttack.defender_fire_power[i] = hand_to_hand
                                                 ? VOK_melee_power_against_unit(d, attacker, 1, 1)
                                                 : VOK_fire_power_against_unit(d, attacker, 0, 1, 1, COVER_DEFENDS);
        }
    }
}

// The attacker's own result events against the defenders still in.
void attacker_result_events(int attacker)
{
    const int result = gAttack.attacker_result[0];
    if (result == COMBAT_RESULT_HOLD) {
        return;
    }
    if (result == COMBAT_RESULT_ROUT) {
        rout(attacker);
    }
    for (int i = 0; i < defenders(); ++i) {
        if (!defender_at(i, true)) {
            continue;
        }
        const int d = gAttack.defender_num[i];
        if (result == COMBAT_RESULT_ROUT) {
            event(attacker, NO_UNIT, 0, ME_UNIT_ROUTED);
            event(d, NO_UNIT, 0, ME_ENEMY_ROUTED);
        } else {
            event(attacker, NO_UNIT, 0, ME_UNIT_RETREATED);
            event(d, NO_UNIT, 0, ME_ENEMY_RETREATED);
        }
    }
}

void melee_epilogue(int attacker, int attacked_hex, bool taken)
{
    battle_view_hooks.play_queued_combat_clips();
    if (taken) {
        battle_view_hooks.repattern_hex_after_combat(attacked_hex);
    }
    add_attack_victory_points(attacked_hex);
    VOK_after_combat_scoring(0);
    VOK_run_combat_report();
    defenders_morale();
    if (is_formula_unit(gAttack.attacker_num[0])) {
        rule(CR_ATTACKER_UPDATE_UNIT_MORALE, gAttack.attacker_num[0]);
    }
    for (int i = 0; i < defenders(); ++i) {
        if (!defender_at(i)) {
            continue;
        }
        skirmish_count(i, attacker);
        raise_battle_points(gAttack.defender_num[i], 2);
    }
    if (is_formula_unit(gAttack.attacker_num[0])) {
        raise_battle_points(gAttack.attacker_num[0], 2);
    }
    for (int i = defenders() - 1; i >= 0; --i) {
        remove_if_destroyed(gAttack.defender_num[i]);
    }
    remove_if_destroyed(gAttack.attacker_num[0]);
    set_current_after_combat(true);
    write_combat_log(CLOG_LEAVE, "do_the_combat (1)");
}

// One melee phase: the first is closing fire, the second (a charge's) hand
// to hand. In a melee the defenders fire first; in a flank melee the attacker
// strikes first and the defenders answer, in the first phase every one of
// them, each by its own result.
PhaseOutcome melee_phase(int attacker, int attacker_hex, int attacked_hex, bool charge, bool second, bool flank)
{
    const int current_before = CurrentUnit;
    if (second) {
        VOK_place_unit_in_hex(attacker, attacker_hex);
    }
    const int defender_clip = second ? CLIP_DEFENDER_HAND_TO_HAND : CLIP_DEFENDER_FIRE;
    // The first phase reaches every defender; the second only those still in.
    const bool still_in = second;
    auto attacker_strikes = [&] {
        const double fp = attacker_phase_power(attacker, second, flank);
        queue_clip(second ? CLIP_HAND_TO_HAND : CLIP_FIRE, attacker, flank && !second ? attacker_hex : attacked_hex);
        attacker_volley(attacker, attacked_hex, fp, still_in);
    };
    if (flank) {
        defenders_morale();
        pre_combat_results(attacker, 1, true);
        for (int i = 0; i < defenders(); ++i) {
            if (defender_at(i, true) && gAttack.defender_result[i] != COMBAT_RESULT_HOLD) {
                gAttack.defender_out[i] = 1;
            }
        }
        attacker_melee_result(attacker, true);
        attacker_strikes();
        defenders_phase_powers(attacker, second, still_in);
        defenders_volleys(attacker, attacked_hex, defender_clip, still_in);
        defenders_after_volleys(false, still_in);
    } else {
        defenders_phase_powers(attacker, second, still_in);
        defenders_morale();
        pre_combat_results(attacker, 1, true);
        defenders_volleys(attacker, attacked_hex, defender_clip, still_in);
        defenders_after_volleys(!second, still_in);
        attacker_melee_result(attacker, !second);
        attacker_strikes();
    }

    if (gAttack.attacker_result[0] == COMBAT_RESULT_HOLD) {
        break_step(attacker, still_in);
    }
    if (second && gAttack.attacker_result[0] == COMBAT_RESULT_ROUT) {
        VOK_do_combat_rule(CR_ATTACKER_UPDATE_HISTORY_STAT, attacker, HM_I_FLEE, -1, -1.0);
    }
    attacker_result_events(attacker);
    result_steps(attacker, true, still_in);
    return melee_outcome(attacker, attacked_hex, charge && !second, current_before);
}

int melee_driver(int attacker, int attacker_hex, int attacked_hex, int kind, bool flank)
{
    int handed_over = 0;
    if (!prologue(attacker, attacker_hex, attacked_hex, kind, flank, &handed_over)) {
        // The flank melee wrote its own entering and leaving lines inside ours.
        write_combat_log(CLOG_LEAVE, "do_the_combat (1)");
        return handed_over;
    }
    const bool charge = kind == ATTACK_CHARGE;
    PhaseOutcome outcome = melee_phase(attacker, attacker_hex, attacked_hex, charge, false, flank);
    if (outcome == PhaseOutcome::GoesOn) {
        // A defender that fell back, fled or was lost in the closing fire has
        // left the hex: it takes no part hand to hand.
        for (int i = 0; i < defenders(); ++i) {
            if (defender_at(i) && gAttack.defender_result[i] != COMBAT_RESULT_HOLD) {
                gAttack.defender_out[i] = 1;
            }
        }
        outcome = melee_phase(attacker, attacker_hex, attacked_hex, charge, true, flank);
    }
    melee_epilogue(attacker, attacked_hex, outcome == PhaseOutcome::Taken);
    return 0;
}

}  // namespace

int VOK_do_the_combat_melee(int attacker, int attacker_hex, int attacked_hex, int kind)
{
    return melee_driver(attacker, attacker_hex, attacked_hex, kind, false);
}

int VOK_do_the_combat_melee_flank(int attacker, int attacker_hex, int attacked_hex, int kind)
{
    return melee_driver(attacker, attacker_hex, attacked_hex, kind, true);
}

void VOK_carry_out_attack(const CombatPayload& p)
{
    if (!is_formula_unit(p.unit)) {
        return;
    }
    combat_in_progress = 1;
    const int attacker = p.unit;
    VOK_make_unit_current(attacker);
    const int own_hex = gUnitDataTable[attacker].hex;
    const bool ok = p.kind == ATTACK_FIRE || are_hexes_adjacent(p.hex, own_hex);
    if (p.kind == ATTACK_CHARGE && ok) {
        UnitData& u = gUnitDataTable[attacker];
        CurrentScenario.morale[CurrentPlayer == 1 ? 1 : 0] -= u.men * p.boost_steps / 5;
        u.morale_modifier += p.boost_steps;
        VOK_clamp_morale_modifier(attacker);
        gChargeOrdered = 1;
    }
    // Every kind takes its fire choices from the message: the set-up reads
    // the counter-battery and spread choices whatever the kind, and values
    // left from an earlier attack would differ between the machines.
    for (int i = 0; i < 5; ++i) {
        fire_values[i] = p.fire_values[i];
    }
    int after = attacker;
    if ((p.kind == ATTACK_MELEE || p.kind == ATTACK_CHARGE) && ok) {
        VOK_do_the_combat_melee(attacker, own_hex, p.hex, p.kind);
        after = gAttack.attacker_num[0];
    } else if (p.kind == ATTACK_FIRE) {
        VOK_do_the_combat_fire(attacker, own_hex, p.hex);
        after = gAttack.attacker_num[0];
    } else if (p.kind == ATTACK_CLOSE_FIRE && ok) {
        VOK_do_the_combat_close(attacker, own_hex, p.hex);
        after = gAttack.attacker_num[0];
    }
    combat_in_progress = 0;
    shell_hooks.update_main_window_title();
    if (!is_formula_unit(after)) {
        return;
    }
    if (VOK_unit_has_moves_left(after)) {
        battle_view_hooks.select_unit_and_refresh(-1, after);
        return;
    }
    VOK_finish_unit_action(after);
}
