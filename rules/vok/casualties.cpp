// Casualties, leader hits and the scoring of a vok combat.
#include "rules/vok/casualties.h"

#include <algorithm>

#include "data/game_state.h"
#include "data/question_box.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/types.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/leader_replacement.h"

// Turns a volley's fire power into men lost, leader hits and, after the combat, Army morale and
// victory points. VOK_casualty_fraction gives the share, and VOK_apply_casualties takes it off the
// unit and may roll for its leader through VOK_leader_hit_check. A hit goes on to
// VOK_leader_casualty_outcome, whose answer decides on a replacement. Scoring stands apart:
// VOK_after_combat_scoring copies both sides out of gAttack, weighs losses and results, and books
// each side's points. The steps meet in the global unit and leader tables, gCombatReport,
// gBattleStats and CurrentScenario.
int gForceLeaderHits = 0;

LOCAL_STATE(gForceLeaderHits);

namespace {

// The question to a badly wounded leader's side, and the notices of a fallen
// or carried-off one; a box of message 120 closes by itself after 30 seconds.
constexpr int QUESTION_LEADER_REPLACEMENT = 103;
constexpr int NOTICE_LEADER_CASUALTY = 120;

// Each cover point takes 8 percent off the fire power, so the cap leaves at least 20 percent of
// it. Without a cap, cover of 13 would turn the fire power negative.
constexpr int MAX_COVER = 10;
constexpr double MAX_CASUALTY_FRACTION = 0.5;

// Any side value but 1 falls to 0, so the result can index the two-entry side arrays.
int side_index(int side)
{
    return side == 1 ? 1 : 0;
}

// The report counts leaders by (side to move, other side).
int leader_report_column(const UnitData& u)
{
    return u.side == CurrentPlayer ? 0 : 1;
}

// (ss / ts + 2) / 4, at most 3; a target of no strength gives the most.
double strength_ratio_factor(int shooter_strength, int target_strength)
{
    // Tested first because the ratio divides by the target's strength. Otherwise 2000 against 500
    // gives (4 + 2) / 4 = 1.5, equal strengths give 0.75, and the cap is reached at ten to one.
    if (target_strength <= 0) {
        return 3.0;
    }
    return std::min((static_cast<double>(shooter_strength) / target_strength + 2) * 0.25, 3.0);
}

void leader_notice(bool attacker, const char* attacker_text, const char* defender_text)
{
    request_message_choice(NOTICE_LEADER_CASUALTY, ASK_THIS_MACHINE_AND_TELL, BOX_TYPE_OK, "NOTICE", "%s",
                           attacker ? attacker_text : defender_text);
}

// The units of one side of the combat, as the record holds them now.
struct CombatSide {
    int count;
    UnitData units[2];
    int results[2];
    int losses[2];
};

// Copies the units by value, so both scores are worked out from the same picture whatever is
// booked afterwards. A unit that left the table still counts with its losses, which come from the
// combat record and not from the unit.
CombatSide side_of_combat(int count, const int* units, const int* results, const int* losses)
{
    CombatSide s{};
    s.count = std::clamp(count, 0, 2);
    for (int i = 0; i < s.count; ++i) {
        // A unit that left the table is read as an empty record.
        s.units[i] = is_formula_unit(units[i]) ? gUnitDataTable[units[i]] : UnitData{};
        s.results[i] = results[i];
        s.losses[i] = losses[i];
    }
    return s;
}

// The men a unit lost, weighted up by how far below its starting strength it stands.
int losses_weight(const UnitData& u, int losses)
{
    // With no starting strength there is nothing to divide by, and the losses count plainly.
    // Otherwise a unit that started with 1000, now has 600 and lost 100 weighs 100 + 100 * 400 /
    // 1000 = 140.
    if (u.men_start <= 0) {
        return losses;
    }
    return losses + round_nearest(static_cast<double>(losses) * (u.men_start - u.men) / u.men_start);
}

// A share of the unit's men by its result: small for one's own units, double
// for the opponent's.
int result_weight(const UnitData& u, int result, bool opponent)
{
    // Any other result keeps a share of 0. For a rout with 800 men left the opponent's unit earns
    // 240, while one's own costs 120.
    double share = 0.0;
    switch (result) {
    case COMBAT_RESULT_RETREAT:
        share = opponent ? 0.2 : 0.1;
        break;
    case COMBAT_RESULT_ROUT:
        share = opponent ? 0.3 : 0.15;
        break;
    case COMBAT_RESULT_LOST:
        share = opponent ? 0.4 : 0.2;
        break;
    default:
        break;
    }
    return round_nearest(u.men * share);
}

// The opponent's losses and results earn in full and one's own results cost in full, but one's own
// losses weigh three quarters. Earning 140 for losses and 240 for a rout, with own losses weighing
// 100, gives 380 - 75 = 305.
int side_score(const CombatSide& own, const CombatSide& opponent)
{
    int earned = 0;
    for (int i = 0; i < opponent.count; ++i) {
        earned += losses_weight(opponent.units[i], opponent.losses[i]);
        earned += result_weight(opponent.units[i], opponent.results[i], true);
    }
    int own_losses = 0;
    for (int i = 0; i < own.count; ++i) {
        earned -= result_weight(own.units[i], own.results[i], false);
        own_losses += losses_weight(own.units[i], own.losses[i]);
    }
    return earned - round_nearest(0.75 * own_losses);
}

void book_score(int side, int score, int report_column)
{
    const int s = side_index(side);
    // Morale takes the whole score and victory points a tenth of it: 130 gives 130 morale and 13
    // points. A negative score takes both away.
    const int points = round_nearest(score * 0.1);
    CurrentScenario.morale[s] += score;
    CurrentScenario.VP[s] += points;
    gBattleStats.victory_pts[s] += points;
    gCombatReport.morale_change[report_column] += score;
}

// The side of the first unit of the combat side still in the table. When none
// is left (a unit can leave the table during the combat, at the end of its
// flight), the fallback side.
int side_of_first_unit(int count, const int* units, int fallback)
{
    // The count is held to the two places of the record's arrays.
    for (int i = 0; i < std::clamp(count, 0, 2); ++i) {
        if (is_formula_unit(units[i])) {
            return gUnitDataTable[units[i]].side;
        }
    }
    return fallback;
}

}  // namespace

// Scales the fire power down by cover, then multiplies in the strength ratio, the scenario's scale
// and the factors for the target's result and the two unit classes. It changes no state, and a
// unit number that fails the check gives 0.
double VOK_casualty_fraction(int target, int shooter, int fire_power, int target_result, int melee, int other)
{
    VOK_ASSERT(is_formula_unit(target));
    VOK_ASSERT(is_formula_unit(shooter));
    if (!is_formula_unit(target) || !is_formula_unit(shooter)) {
        return 0.0;
    }
    const UnitData& t = gUnitDataTable[target];
    const TerrFXEntry ground = unit_own_effect(target);
    int cover =
        melee == 0 && other == 0 && t.dug_in != 0 ? ground.value[TFX_PREPARED_COVER] : ground.value[TFX_NATURAL_COVER];
    cover = std::min(cover, MAX_COVER);
    // Indirect fire ignores protection, but a negative cover value stays and raises the effect.
    if (unit_weapon(shooter).indirect_fire != 0 && cover > 0) {
        cover = 0;
    }
    const double f = fire_power;
    // The divisor runs from 1 at no fire power to 4 at 10000, so each further point of fire brings
    // less. With f = 2000 it is 4 - 2.4 = 1.6: no cover gives 1250, and cover 5 takes off 40
    // percent and gives 750.
    const double x = (f - cover * 8 * 0.01 * f) / (4 - (10000 - f) * 0.0001 * 3);

    const int shooter_strength = get_unit_effective_strength(shooter);
    const int target_strength = get_unit_effective_strength(target);
    const int shooter_class = unit_class(shooter);
    const int target_class = unit_class(target);
    const bool shooter_fires = unit_weapon_range(shooter) >= 2;
    const bool target_fires = unit_weapon_range(target) >= 2;
    const bool shooter_line = shooter_class == 1 || shooter_class == 5;
    const bool alike = (shooter_class == 1 && target_class == 1) || (shooter_class == 5 && target_class == 5) ||
                       (shooter_fires && target_fires);
    // Strengths matter when both units are of class 1, both of class 5 or both fire at range 2 or
    // more, or when the shooter is of class 1 or 5. In the remaining pairings q stays 1.
    double q = 1.0;
    if (alike || shooter_line) {
        q = strength_ratio_factor(shooter_strength, target_strength);
        // A class 1 or 5 shooter against an unlike target gets less from superior numbers: a
        // factor of 1.5 becomes 1.125. A factor of 1 or less is left as it is.
        if (!alike && q > 1.0) {
            q *= 0.75;
        }
    }
    // At level 3 small targets suffer a larger share: strength 250 gives 3000 / 1500 = 2, strength
    // 1000 gives 1 and strength 4000 a third.
    const double g = CurrentScenario.level == 3 ? 3000.0 / (2 * target_strength + 1000) : 1.0;

    // The 0.0001 turns the scaled fire power into a fraction, so 1250 becomes 0.125 before the
    // other factors. The factors below multiply up, and the cap comes after them all.
    double fraction = g * q * x * 0.0001;
    if (target_result == COMBAT_RESULT_RETREAT) {
        fraction *= 1.25;
    } else if (target_result == COMBAT_RESULT_ROUT) {
        fraction *= 1.5;
    }
    if (target_fires && shooter_line) {
        fraction *= 1.1;
    }
    if (shooter_class == 3) {
        fraction *= 1.25;
    }
    if (shooter_fires && target_fires) {
        fraction *= 1.5;
    }
    return std::min(fraction, MAX_CASUALTY_FRACTION);
}

// The loss is a share of the effective strength, not of the men on the table. The counters receive
// the whole loss even where the men stop at 0.
int VOK_apply_casualties(int target, double fraction, int attacker_side, int leader_gate, int extra_chance, int& losses)
{
    VOK_ASSERT(is_formula_unit(target));
    if (!is_formula_unit(target)) {
        return NO_NOTHING;
    }
    UnitData& t = gUnitDataTable[target];
    const int strength = get_unit_effective_strength(target);
    int lost = round_nearest(strength * fraction);
    if (lost == 0 && strength > 1) {
        lost = 1;
    }
    losses += lost;
    gCombatReport.casualties[attacker_side == 1 ? 0 : 1] += lost;
    t.men = std::max(t.men - lost, 0);
    const int side = side_index(t.side);
    // One third killed and two thirds wounded, each rounded by itself: 4 lost give 1 killed and 3
    // wounded, and a single man lost counts as wounded.
    gBattleStats.men_killed[side] += round_nearest(lost * 0.333333);
    gBattleStats.men_wounded[side] += round_nearest(lost * 0.666667);
    VOK_add_losses_to_side_totals(target, lost, 0, LOSS_KIND_CASUALTIES, 0);
    if (leader_gate == 0 || leader_gate == NO_NOTHING) {
        return VOK_leader_hit_check(target, fraction, extra_chance);
    }
    return NO_NOTHING;
}

// Reads the unit's strength afresh, which after VOK_apply_casualties means after the men have come
// off. The index it returns is that of the leader who was hit, even when he has just been
// replaced.
int VOK_leader_hit_check(int unit, double fraction, int extra_chance)
{
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit)) {
        return NO_NOTHING;
    }
    const UnitData& u = gUnitDataTable[unit];
    // The factor is one 6000th: strength 500 gives 3000 / 6000 = 0.5, so a fraction of 0.2 makes
    // 10 percent. The extra chance lifts that to 15, and class 4 then halves the whole, extra
    // included.
    double chance = (3 * get_unit_effective_strength(unit) + 1500) * 0.00016666666666666666 * fraction;
    if (extra_chance != 0) {
        chance += 0.05;
    }
    if (unit_class(unit) == 4) {
        chance *= 0.5;
    }
    const int percent = round_nearest(chance * 100);
    // The roll is drawn even while every roll hits, so the switch leaves the
    // draws that follow as they are. The switch is this machine's: between
    // machines it is dropped, or the machines would roll different hits.
    const bool hit = rules_random() % 100 < percent || (gForceLeaderHits != 0 && gNumMachines < 2);
    const int leader = u.leader_addr;
    // The index must lie in the table and the entry there must carry the unit's leader_id, or
    // another leader would take the wound. The health roll below is not drawn when this fails.
    if (!hit || leader < 0 || leader >= gNumLeaders || gLeaderTable[leader].id != u.leader_id) {
        return NO_NOTHING;
    }
    LeaderData& l = gLeaderTable[leader];
    // One hit takes at most 129 points, and health stops at 0, the value that counts as killed
    // below.
    l.curr_health = std::max(l.curr_health - rules_random() % 130, 0);
    const int column = leader_report_column(u);
    if (l.curr_health == 0) {
        ++gCombatReport.leaders_killed[column];
        ++gBattleStats.ldrs_killed[side_index(u.side)];
    } else {
        ++gCombatReport.leaders_wounded[column];
        ++gBattleStats.ldrs_wounded[side_index(u.side)];
    }
    // The counts are booked before this call, since the replacement may change who leads the unit.
    if (VOK_leader_casualty_outcome(unit, leader)) {
        VOK_replace_leader_of_org(-1, unit);
    }
    return leader;
}

// Sets the leader's flags by the health left and tells the caller whether to replace him, but does
// not replace him itself. Above 60 he stays with no flag set here and no box shown.
int VOK_leader_casualty_outcome(int unit, int leader)
{
    VOK_ASSERT(is_formula_unit(unit));
    VOK_ASSERT(leader >= 0 && leader < gNumLeaders);
    if (!is_formula_unit(unit) || leader < 0 || leader >= gNumLeaders) {
        return 0;
    }
    LeaderData& l = gLeaderTable[leader];
    const bool attacker = gUnitDataTable[unit].side == CurrentPlayer;
    const int health = l.curr_health;
    if (health <= 0) {
        VOK_fallen_leader_notice(attacker, true);
        l.hit = 1;
        return 1;
    }
    if (health <= 40) {
        VOK_fallen_leader_notice(attacker, false);
        l.hit = 1;
        l.out_of_action = 1;
        return 1;
    }
    if (health <= 60) {
        // Asked of the leader's own side: the question box decides which
        // machine shows it, and the serial link carries the answer across.
        const int answer =
            attacker ? request_message_choice(QUESTION_LEADER_REPLACEMENT, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO,
                                              "Leader Replacement Question", "%s",
                                              "Sir, your wounds are too severe to move you or the unit.\nShould I "
                                              "send for your replacement?")
                     : request_message_choice(QUESTION_LEADER_REPLACEMENT, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO,
                                              "Leader Replacement Question", "%s",
                                              "Sir, our leader is badly wounded,\nand is unfit to command his "
                                              "men.\nShould we send him to the hospital and replace him?");
        // Marked as hit whatever the answer. A refusal leaves him in command, without
        // out_of_action.
        l.hit = 1;
        if (answer == BOX_YES) {
            l.out_of_action = 1;
            return 1;
        }
        return 0;
    }
    return 0;
}

void VOK_fallen_leader_notice(bool attacker, bool killed)
{
    if (killed) {
        leader_notice(attacker, "The attacking general fell to a lucky shot,\nand was replaced by his aide.",
                      "The defending general received mortal wound,\nand has been replaced by his second-in-command.");
    } else {
        leader_notice(attacker,
                      "The attacking general was carried back to the field hospital.\nHis replacement was sent up, "
                      "double quick.",
                      "The defending general was gravely wounded.\nHis second-in-command has taken over.");
    }
}

// Takes both snapshots and settles both sides before anything is booked. Column 0 of the report is
// the attacking side and column 1 the defending side.
void VOK_after_combat_scoring(int friendly_fire)
{
    if (gAttack.num_defenders < 1) {
        return;
    }
    const CombatSide attackers =
        side_of_combat(gAttack.num_attackers, gAttack.attacker_num, gAttack.attacker_result, gAttack.attacker_losses);
    const CombatSide defenders =
        side_of_combat(gAttack.num_defenders, gAttack.defender_num, gAttack.defender_result, gAttack.defender_losses);
    const int attacking_side = side_of_first_unit(gAttack.num_attackers, gAttack.attacker_num, CurrentPlayer);
    // If no defender is left in the table, friendly fire puts the defenders on the attackers' own
    // side, and any other combat on the opposite one.
    const int defending_side = side_of_first_unit(gAttack.num_defenders, gAttack.defender_num,
                                                  friendly_fire != 0 ? attacking_side : 1 - side_index(attacking_side));

    const int attacker_score = side_score(attackers, defenders);
    // Under friendly fire a gain is dropped, but a negative score is still booked against the
    // attacking side.
    if (!(attacker_score >= 0 && friendly_fire != 0)) {
        book_score(attacking_side, attacker_score, 0);
    }
    book_score(defending_side, side_score(defenders, attackers), 1);
}
