// The vok fire drivers: fire at a distance, with its duel and counter-battery,
// and close fire.
#include "rules/vok/combat_drivers.h"

#include "data/hooks.h"
#include "data/joined_features.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/vok/attack_steps.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/casualties.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/combat_report.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/retreat.h"

using namespace attack_steps;

namespace {

// The line-of-sight factor of indirect fire from the shooter at the hex of a
// target with the given spotted flag.
double indirect_factor(int shooter, int hex, int spotted)
{
    const bool sight = VOK_unit_line_of_sight_to_hex(shooter, hex) != 0;
    // Sight matters less once the target is spotted: a shot of 200 keeps 140 on a spotted target
    // out of sight, 110 on an unspotted one in sight and 80 when neither holds.
    if (spotted) {
        return sight ? 1.0 : 0.7;
    }
    return sight ? 0.55 : 0.4;
}

// Rounds a share to a whole number, logs it and returns the rounded value, so the log shows
// exactly what the volley receives. The fire driver passes both its own shares and the
// counter-battery shares through here; close fire hands its shares to the volley unrounded.
int logged_fire_power(double fp)
{
    const int v = round_nearest(fp);
    VOK_log_int("fp after duel modifications is", v);
    return v;
}

// One unit still on HOLD is enough for false. Slots without a formula unit are skipped, so the
// answer is also true when there is no such unit left to hold the hex.
bool every_attacker_beaten()
{
    for (int j = 0; j < attackers(); ++j) {
        if (is_formula_unit(gAttack.attacker_num[j]) && gAttack.attacker_result[j] == COMBAT_RESULT_HOLD) {
            return false;
        }
    }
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

}  // namespace

// Runs close fire from start to end: one volley by the attacker, morale and result steps,
// placement, scoring, report and removal. Nobody shoots back in this driver. The steps share
// gAttack, so their order matters: results are settled before units are placed, and destroyed
// units are removed only after scoring and the report have read the record. The return value is 0
// on every path.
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

    // The power is measured once, against the defender in slot 0, and serves as the base for every
    // defender. With that slot vacant it stays 0, and so do all shares.
    int fp = 0;
    if (defender_at(0)) {
        fp = VOK_fire_power_against_unit(attacker, gAttack.defender_num[0], 0, 0, 1, COVER_ATTACKS);
    }
    // An attacker already given a result other than HOLD fires at a reduced or changed rate set by
    // result_factor. This comes before the power is stored, so the record holds the figure the
    // volley used.
    if (gAttack.attacker_result[0] != COMBAT_RESULT_HOLD) {
        fp = round_nearest(scaled(fp, result_factor(gAttack.attacker_result[0])));
    }
    gAttack.attacker_fire_power[0] = fp;
    queue_clip(CLIP_FIRE, attacker, attacker_hex);

    Shot shots[2] = {};
    int count = 0;
    // Each defender starts from the full power, which is not split between them. With a power of
    // 100, a defender that is no longer holding takes 50, and 75 if it is also hit from the rear.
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
        // Shots are packed without gaps, so the position in the array can differ from the record
        // slot. The slot i therefore travels along in the shot.
        shots[count++] = Shot{d, share, false, i};
    }
    VolleyRules rules;
    rules.extra_chance = 1;
    if (volley(attacker, shots, count, rules) && defender_at(0)) {
        queue_clip(CLIP_LEADER_HIT, gAttack.defender_num[0], attacked_hex);
    }
    // Morale is refreshed after the volley so that the break and result steps below work from the
    // losses just taken.
    for (int i = 0; i < defenders(); ++i) {
        if (defender_at(i)) {
            rule(CR_ATTACKER_UPDATE_UNIT_MORALE, gAttack.defender_num[i]);
        }
    }
    terrain_losses(attacker, 4);
    lose_supply(attacker);

    // An attacker that already has another result does not take the break test on top of it. The
    // result steps that follow run in either case.
    if (gAttack.attacker_result[0] == COMBAT_RESULT_HOLD) {
        break_step(attacker, false);
    }
    result_steps(attacker, false, false);
    VOK_place_attacker_after_combat(0);

    // The clips queued during the steps above are played together here, before scoring and the
    // report.
    battle_view_hooks.play_queued_combat_clips();
    VOK_after_combat_scoring(0);
    VOK_run_combat_report();
    defenders_morale();
    if (is_formula_unit(gAttack.attacker_num[0])) {
        rule(CR_ATTACKER_UPDATE_UNIT_MORALE, gAttack.attacker_num[0]);
    }

    // The count is read once before the loop, because the loop itself removes destroyed defenders.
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

    // The hex is repatterned only when no defender holds it any longer, and after the destroyed
    // units have been taken out.
    if (every_defender_beaten()) {
        repattern_hex_after_combat(attacked_hex);
    }
    set_current_after_combat(true);
    write_combat_log(CLOG_LEAVE, "do_the_combat (1)");
    return 0;
}

// Runs fire at a distance in a fixed sequence: the attacker's volley, the answer of the batteries,
// tests for both sides, moves, scoring and removal. The duel choices in the fire_ variables shape
// the shares and decide whether a battery answers or withdraws. Results are stored in gAttack
// first and acted on later, so all tests are finished before the first unit moves. Returns 0.
int VOK_do_the_combat_fire(int attacker, int attacker_hex, int attacked_hex)
{
    prologue(attacker, attacker_hex, attacked_hex, ATTACK_FIRE, false, nullptr);
    const bool ff = g_friendly_fire != 0;
    // A first choice only: the defenders' tests below replace it with the last battery that holds.
    // If none holds, this one still stands as the opponent named in the attackers' events.
    int ranged = ranged_defender_of_record();

    // These powers are taken before any casualties. A battery that answers later overwrites its
    // entry with the power it has left; the other defenders keep this figure in the record. Each
    // calculation asks for a random factor, so the loop also advances the rules generator.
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
    // The number of defenders is fixed here and used to the end, so every later loop walks the
    // same slots even if units are lost on the way.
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
        // A battery that withdraws offers a quarter of the target. Alone in the hex it also gets
        // the battery factor below, so a power of 200 becomes 200 * 0.25 * 1.5 = 75.
        if (battery && fire_withdraw_choice) {
            share = scaled(share, 0.25);
        }
        if (gAttack.defender_result[i] != COMBAT_RESULT_HOLD) {
            share = scaled(share, 0.5);
        }
        // With two defenders, choice 0 concentrates on the battery: a power of 200 gives it 250
        // and a defender without such a weapon 50. Any other choice gives both 150.
        if (shown == 2) {
            if (fire_spread_choice == 0) {
                share = scaled(share, battery ? 1.25 : 0.25);
            } else {
                share = scaled(share, 0.75);
            }
        } else if (battery) {
            share = scaled(share, 1.5);
        }
        // A hit roll of 0 gives a flat 0.3, lower than the worst sight factor of 0.4, and sight
        // and spotting are then not looked at.
        if (fire_indirect) {
            share = scaled(
                share, fire_hit_roll == 0 ? 0.3 : indirect_factor(attacker, attacked_hex, gUnitDataTable[d].spotted));
        }
        shots[count++] = Shot{d, static_cast<double>(logged_fire_power(share)), false, i};
    }
    VolleyRules rules;
    rules.terrain_after_casualties = true;
    // Friendly fire switches off the shooter's leader event, as it does the shooter's other events
    // against the defenders further down.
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
        // The answer is worked out after the attacker's volley, so the battery fires with the
        // strength it has left. This call also turns the formation penalty on, which cuts a fire
        // weapon in formation 0 to a tenth.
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
            // The duel mirrored: with an answer of 80, a lone battery takes 120, a battery in a
            // pair 100 and the other unit of a pair 20. A lone attacker without such a weapon
            // takes the plain 80.
            if (unit_weapon_range(a) >= 2) {
                share = scaled(share, attackers() == 1 ? 1.5 : 1.25);
            } else if (attackers() == 2) {
                share = scaled(share, 0.25);
            }
            // Here the weapon itself decides whether the fire is indirect. The attacker's volley
            // goes by the fire_indirect choice instead.
            if (unit_weapon(d).indirect_fire != 0) {
                share = scaled(share, indirect_factor(d, attacker_hex, gUnitDataTable[a].spotted));
            }
            back[n++] = Shot{a, static_cast<double>(logged_fire_power(share)), true, j};
        }
        VolleyRules answer;
        if (volley(d, back, n, answer)) {
            queue_clip(CLIP_LEADER_HIT, gAttack.attacker_num[0], attacker_hex);
        }
        // Only the units that were shot at are refreshed. The array is packed, so n and not the
        // number of attackers is the bound.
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
        // Morale is brought up to date first because the two tests follow directly on it.
        rule(CR_ATTACKER_UPDATE_UNIT_MORALE, d);
        if (VOK_break_point_check(d, attacker) != 0) {
            break_unit(d, gAttack.defender_result[i], attacked_hex);
            // Under friendly fire the shooter gets no event for breaking, routing or retreating
            // its own side, while the unit hit still gets its own.
            if (!ff) {
                event(attacker, d, 0, ME_ENEMY_BROKE);
            }
            event(d, attacker, 0, ME_UNIT_BROKE);
        }
        // A unit already routed keeps that result; a fresh check could otherwise replace it with a
        // milder one.
        if (gAttack.defender_result[i] != COMBAT_RESULT_ROUT) {
            gAttack.defender_result[i] = VOK_combat_result_check(d, attacker);
        }
        if (unit_weapon_range(d) >= 2 && gAttack.defender_result[i] == COMBAT_RESULT_HOLD) {
            ranged = i;
            battery_fires = true;
        }
    }
    const int ranged_unit = ranged >= 0 ? gAttack.defender_num[ranged] : NO_UNIT;

    // The attackers are tested only if a battery still holds after its own tests, which also
    // guarantees that ranged_unit is a real unit in this block.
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
        // A battery that chose to withdraw falls back even though its result is HOLD. Only the
        // slot in ranged qualifies.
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

    // Holding attackers are skipped, and that is what keeps them in their hex. An attacker can
    // have a bad result without any battery present, hence the tests for NO_UNIT before the
    // opponent's events.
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

    // The count is tested as well, so fire at a hex without defenders does not repattern it.
    if (shown > 0 && every_defender_beaten()) {
        repattern_hex_after_combat(attacked_hex);
    }
    if (every_attacker_beaten()) {
        repattern_hex_after_combat(attacker_hex);
    }
    battle_view_hooks.play_queued_combat_clips();
    // Scoring reads the friendly fire mark itself, so the mark may be cleared only after this
    // call.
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
