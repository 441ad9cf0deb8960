// The steps every vok attack shares: the prologue, the defender places, the
// volleys, the break and result steps and the removal of units that left.
#include "rules/vok/attack_steps.h"

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/sound_rows.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/casualties.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_drivers.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_removal.h"
#include "rules/vok/unit_state.h"

namespace {

constexpr int MAX_BATTLE_POINTS = 40;

}  // namespace

namespace attack_steps {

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
bool defender_at(int i, bool still_in)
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

namespace {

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

}  // namespace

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
        battle_view_hooks.play_unit_event_sound(attacker, UNIT_EVENT_FIRE, 1);
    }
    VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
    VOK_ASSERT(!g_short_circuit);
    if (flank) {
        VOK_do_combat_rule(CR_ANSWER_REAR_ATTACK_QUESTION, -1, -1, -1, -1.0);
    }
    write_combat_log(CLOG_INFO, "Attacking Unit Num = %d", attacker);
    return true;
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

}  // namespace attack_steps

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
