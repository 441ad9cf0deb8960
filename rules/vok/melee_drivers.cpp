// The vok melee drivers: the melee, the charge (a melee with a second, hand to
// hand phase) and the flank melee they hand over to when the defender is hit
// from the rear or out of formation.
#include "rules/vok/combat_drivers.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/joined_features.h"
#include "data/map.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/vok/attack_steps.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/casualties.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/combat_report.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/retreat.h"
#include "rules/vok/victory_points.h"

using namespace attack_steps;

namespace {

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
        repattern_hex_after_combat(attacked_hex);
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
