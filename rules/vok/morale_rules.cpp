// The vok morale and leader rules that the attack drivers do not run.
#include "rules/vok/morale_rules.h"

#include <algorithm>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/history_events.h"
#include "rules/message_layer.h"
#include "rules/vok/casualties.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/fire_rules.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/retreat.h"
#include "rules/vok/rule_routines.h"
#include "rules/vok/traced_formulas.h"

namespace {

// The results of a morale check, as kept in g_morale_result. Anything but 0 sets the unit moving,
// and whatever is not a plain retreat is handled as flight.
constexpr int MORALE_HOLDS = 0;
constexpr int MORALE_RETREATS = 1;
constexpr int MORALE_FLEES = 2;
// Health bands of a hit leader.
constexpr int CARRIED_OFF_HEALTH = 40;
// The upper bound for looking for a replacement. Health of 41 to 60 leads to that search and the
// history events, but to no entry in the battle statistics and no notice.
constexpr int BADLY_WOUNDED_HEALTH = 60;
// Sharpshooters' leaders stand out: a defending one is hit on a high roll too.
constexpr int CONSPICUOUS_ROLL = 94;

// The combat rule takes the attacker's event in its third argument and the defender's in its
// fourth, with -1 in the unused one. Invalid units are skipped, so callers may pass EnemyUnit or
// the attacking unit without testing them first.
void history(int rule, int unit, int history_event)
{
    if (!is_formula_unit(unit)) {
        return;
    }
    if (rule == CR_ATTACKER_UPDATE_HISTORY_STAT) {
        VOK_do_combat_rule(rule, unit, history_event, -1, -1.0);
    } else {
        VOK_do_combat_rule(rule, unit, -1, history_event, -1.0);
    }
}

// The attacker destroyed where it stands: its men count as its side's
// casualties.
void destroy_attacker(int unit, const char* text)
{
    UnitData& u = gUnitDataTable[unit];
    VOK_rule_notice(ASK_SIDE_TO_MOVE, text);
    // The men are counted before VOK_kill_unit, so the figures do not depend on what the kill
    // leaves in the record. This total is overwritten, while the report's is added to.
    g_casualties_attacker = u.men;
    gCombatReport.casualties[0] += u.men;
    VOK_kill_unit(unit, 0);
    // Tells retreat() that the attacker is already gone, so that it is not destroyed and counted
    // twice.
    g_attacker_destroyed = 1;
}

// Here r is either a hex or one of the special answers of VOK_get_retreat_hex. Notices and history
// events come before r is looked at, so a unit that stays in place still counts as having
// retreated.
void retreat(int unit, int defender, int r)
{
    UnitData& u = gUnitDataTable[unit];
    if (defender) {
        VOK_give_up_ground(unit);
        history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_ENEMY_RETREAT);
        history(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, HM_I_RETREAT);
    } else {
        VOK_rule_notice(ASK_SIDE_TO_MOVE, "The defensive volley was too much,\nThe attackers withdrew, and the "
                                          "defenders\nwere barely bloodied at all.");
        history(CR_ATTACKER_UPDATE_HISTORY_STAT, unit, HM_I_RETREAT);
        history(CR_DEFENDER_UPDATE_HISTORY_STAT, EnemyUnit, HM_ENEMY_RETREAT);
    }
    if (r == VOK_UNIT_DOES_NOT_RETREAT) {
        // It fought from where it stands and falls back by staying there.
        return;
    }
    if (r == VOK_NO_ATTACKER_RETREAT) {
        if (!g_attacker_destroyed) {
            // The full supply is entered as a loss before the unit is destroyed, while its record
            // still holds the amount.
            VOK_add_losses_to_side_totals(unit, u.supply, 1, LOSS_KIND_SURRENDER, 0);
            destroy_attacker(unit,
                             "Your gambit failed, General.\nThe brigade's attack was cut off and the unit destroyed.");
        }
        return;
    }
    // The defender leaves the list of attacked units before it is moved, so the attack no longer
    // counts it when it stands in its new hex.
    if (defender) {
        VOK_do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, unit, -1, -1, -1.0);
        VOK_remove_defender_from_attack(unit);
    }
    // When the answer is the unit's own hex, it takes no retreat losses and does not move.
    if (r != u.hex) {
        VOK_take_retreat_losses(unit);
        move_unit_to_retreat_hex(unit, r);
    }
}

// Takes the unit out of the attack if it defends, strips its supply and formation, marks it routed
// and lets it run. A unit that cannot get out of its hex is destroyed.
void flee(int unit, int defender)
{
    UnitData& u = gUnitDataTable[unit];
    if (defender) {
        VOK_do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, unit, -1, -1, -1.0);
        VOK_remove_defender_from_attack(unit);
        VOK_reset_attacked_from_direction(unit);
    }
    // The supply must be entered in the side totals before it is set to 0, or the loss would be
    // recorded as nothing.
    VOK_add_losses_to_side_totals(unit, u.supply, 1, LOSS_KIND_NONE, defender ? 0 : 1);
    u.supply = 0;
    shell_hooks.update_main_window_title();
    u.formation = 0;
    u.state = UNIT_ROUTED;
    // Kept because the move changes u.hex; comparing the two afterwards shows whether the unit got
    // away.
    const int pre_flee_hex = u.hex;
    // A unit that leaves the battle stays in the table until the combat is
    // over: the combat holds unit numbers.
    const int in_combat = combat_in_progress;
    combat_in_progress = 1;
    const int fled = VOK_move_unit_away_from_enemy(unit, defender ? 0 : 1);
    // The earlier value is put back instead of 0, since this may run inside a combat that had
    // already set the flag.
    combat_in_progress = in_combat;
    if (defender) {
        history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_ENEMY_FLEE);
        history(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, HM_I_FLEE);
    } else {
        history(CR_ATTACKER_UPDATE_HISTORY_STAT, unit, HM_I_FLEE);
        history(CR_DEFENDER_UPDATE_HISTORY_STAT, EnemyUnit, HM_ENEMY_FLEE);
    }
    // A return of 1 with the hex unchanged means the unit found no way out and is lost. With a new
    // hex it survives but pays the retreat losses; for other return values nothing more is done
    // here.
    if (fled == 1 && u.hex == pre_flee_hex) {
        VOK_add_losses_to_side_totals(unit, 0, 0, LOSS_KIND_DESERTION, 0);
        if (defender) {
            VOK_rule_notice(ASK_SIDE_TO_MOVE, "Sir, the routing unit could not escape,\nand was destroyed.");
            // The lost defender is counted while it still stands in the table, before the kill.
            VOK_count_defender_lost(unit);
            VOK_kill_unit(unit, 1);
        } else {
            g_short_circuit = 1;
            destroy_attacker(unit, "Sir, the routing unit could not escape,\nand was destroyed.");
        }
    } else if (fled == 1) {
        VOK_take_retreat_losses(unit);
    }
}

}  // namespace

// Picks the formula and returns its result without acting on it. Note the order: this function
// takes the defender first, the formulas take the attacker first. stand_fast matters only when the
// defender is checked.
int VOK_morale_check_with_possible_retreat_or_flee(int defender, int attacker, int stand_fast, int check_defender)
{
    write_combat_log(CLOG_ENTER, "VOK_morale_check_with_possible_retreat_or_flee  (1)");
    int rv = MORALE_HOLDS;
    if (check_defender) {
        rv = stand_fast ? VOK_f_defender_stand_fast_check(attacker, defender)
                        : VOK_f_morale_level_defend(attacker, defender);
    } else {
        rv = VOK_f_attacker_normal_morale_check(attacker, defender);
    }
    write_combat_log(CLOG_LEAVE, "VOK_morale_check_with_possible_retreat_or_flee  (1)  rv=%d", rv);
    return rv;
}

// Checks one unit's morale and carries out the retreat or flight at once. The return value is
// always 0; the outcome is left in g_morale_result, g_short_circuit and g_retreating_unit.
int VOK_combat_rule_check_morale_for_retreat_flee(int unit, int stand_fast, int defender)
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_check_morale_for_retreat_flee  (1)");
    VOK_ASSERT(is_formula_unit(unit));
    VOK_ASSERT(!defender || is_formula_unit(g_attacking_unit_num));
    // The asserts report the bad unit, and this test leaves before any table is read.
    // g_morale_result then keeps its earlier value.
    if (!is_formula_unit(unit) || (defender && !is_formula_unit(g_attacking_unit_num))) {
        return 0;
    }
    if (stand_fast) {
        gVokRules.stand_fast_checked = 1;
    }
    // The unit under test takes the defender's or the attacker's place in the call. An attacker is
    // checked against EnemyUnit, a defender against the attacking unit.
    g_morale_result = defender
                          ? VOK_morale_check_with_possible_retreat_or_flee(unit, g_attacking_unit_num, stand_fast, 1)
                          : VOK_morale_check_with_possible_retreat_or_flee(EnemyUnit, unit, stand_fast, 0);
    if (g_morale_result != MORALE_HOLDS) {
        g_short_circuit = 1;
        const int r = VOK_get_retreat_hex(unit, g_attack_from_hex, g_hex_being_attacked, defender);
        g_retreating_unit = unit;
        // A defender without a retreat hex flees instead, even if the check asked only for a
        // retreat. This must come before the branch below, which would otherwise hand the special
        // answer to retreat().
        if (r == VOK_NO_DEFENDER_RETREAT) {
            g_morale_result = MORALE_FLEES;
            VOK_rule_notice(ASK_SIDE_TO_MOVE, "Sir, the unit tried to retreat,\nbut had no place to go, and "
                                              "panicked.\n Now they are fleeing for their lives.");
        }
        if (g_morale_result == MORALE_RETREATS) {
            retreat(unit, defender, r);
        } else {
            flee(unit, defender);
        }
    }
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_check_morale_for_retreat_flee  (1)");
    return 0;
}

int VOK_combat_rule_leader_death_check(int unit, int defender, double fraction)
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_leader_death_check  (1)");
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit)) {
        return 0;
    }
    const double level_factor = play_level <= 0 ? 0.5 : (play_level == 1 ? 0.75 : 1.0);
    // The loss fraction becomes a percentage, eased at the lower play levels: losses of 0.2 at
    // level 1 give 0.2 * 100 * 0.75 = 15.
    double chance = fraction * 100.0 * level_factor;
    if (chance < 0.0 || chance > 100.0) {
        write_combat_log(CLOG_VARIABLE, "ERROR:   chance_wounded=%f, modifer=%f, pct_casualties=%f", chance,
                         level_factor, fraction);
        FORMULA_ASSERT(chance >= 0.0);
        FORMULA_ASSERT(chance <= 100.0);
        // An out-of-range chance is logged and asserted, then limited, so the roll still works
        // with a value from 0 to 100.
        chance = std::clamp(chance, 0.0, 100.0);
    }
    const UnitData& u = gUnitDataTable[unit];
    const int leader = u.leader_addr;
    if (leader < 0 || leader >= gNumLeaders) {
        write_combat_log(CLOG_INFO, "unit %d has no leader", unit);
    } else {
        // A draw of 0 to 32767 becomes a roll of 0 to 99. A chance of 15 is then met by rolls 0 to
        // 14, and a chance of 0 by none.
        const int roll = rules_random() * 100 / 32768;
        // Rolls of 95 to 99 hit as well, which adds up to five in a hundred for such a defender,
        // even when its unit lost no men.
        const bool conspicuous = defender && VOK_get_unit_class(unit) == SHARPSHOOTER_CLASS && roll > CONSPICUOUS_ROLL;
        if (roll < chance || conspicuous) {
            LeaderData& l = gLeaderTable[leader];
            const int before = l.curr_health;
            // The damage is 0 to 129 for the same range of draws, so even a leader at 100 may die
            // at once; health stops at 0. This second draw is made only on a hit, so the number of
            // draws varies.
            l.curr_health = std::max(before - rules_random() * 130 / 32768, 0);
            write_combat_log(CLOG_VARIABLE,
                             defender ? "defenders leader was wounded    new_ldr_health = %d, current_health=%d, "
                                        "chance_wounded=%f, rand_num=%d"
                                      : "attackers leader was wounded    new_ldr_health = %d, current_health=%d, "
                                        "chance_wounded=%f, rand_num=%d",
                             l.curr_health, before, chance, roll);
            // Called after every hit, however light; the health bands inside decide whether
            // anything follows.
            VOK_check_for_and_replace_leader(unit, leader);
        }
    }
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_leader_death_check  (1)");
    return 0;
}

// Expects the leader's health to be already lowered. It returns 1 when he is at 60 or below and no
// replacement was found, otherwise 0, also for an invalid unit or leader.
int VOK_check_for_and_replace_leader(int unit, int leader)
{
    write_combat_log(CLOG_ENTER, "VOK_check_for_and_replace_leader  (1)");
    VOK_ASSERT(is_formula_unit(unit));
    VOK_ASSERT(leader >= 0 && leader < gNumLeaders);
    if (!is_formula_unit(unit) || leader < 0 || leader >= gNumLeaders) {
        return 0;
    }
    int rv = 0;
    const int health = gLeaderTable[leader].curr_health;
    write_combat_log(CLOG_VARIABLE, "current ldr health = %d", health);
    if (health <= BADLY_WOUNDED_HEALTH) {
        UnitData& u = gUnitDataTable[unit];
        const bool attacking_side = u.side == CurrentPlayer;
        // The statistics have two slots: side 1 uses the second, every other value the first.
        const int side = u.side == 1 ? 1 : 0;
        // The worst band is tested first, so a dead leader is counted as killed and not also as
        // wounded.
        if (health <= 0) {
            ++gBattleStats.ldrs_killed[side];
            VOK_fallen_leader_notice(attacking_side, true);
        } else if (health <= CARRIED_OFF_HEALTH) {
            ++gBattleStats.ldrs_wounded[side];
            VOK_fallen_leader_notice(attacking_side, false);
        }
        // A badly wounded leader would be offered a relief; with none to be
        // found there is nothing to ask, and he stays.
        const int next = VOK_select_a_replacement_leader(leader);
        if (next >= 0 && next < gNumLeaders) {
            // The table index and the leader's id name the same man and must be changed together.
            u.leader_addr = next;
            u.leader_id = gLeaderTable[next].id;
        } else {
            rv = 1;
        }
        // These events follow for health of 60 and below, not only for a death, and whether or not
        // a replacement was found. The rule used depends on which side lost the leader, and the
        // opposing unit gets the matching gain.
        if (attacking_side) {
            history(CR_ATTACKER_UPDATE_HISTORY_STAT, unit, HM_LEADER_DEATH_ENEMY);
            history(CR_DEFENDER_UPDATE_HISTORY_STAT, EnemyUnit, HM_KILLED_LEADER);
        } else {
            history(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, HM_LEADER_DEATH_ENEMY);
            history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_KILLED_LEADER);
        }
    }
    write_combat_log(CLOG_LEAVE, "VOK_check_for_and_replace_leader  (1)  rv=%d", rv);
    return rv;
}

// Gives -1 for every leader, which the caller reads as nobody found: the unit keeps its leader and
// the caller returns 1.
int VOK_select_a_replacement_leader(int leader)
{
    write_combat_log(CLOG_ENTER, "VOK_select_a_replacement_leader  (1)");
    VOK_ASSERT(leader >= 0 && leader < gNumLeaders);
    const int rv = -1;
    write_combat_log(CLOG_LEAVE, "VOK_select_a_replacement_leader  (1)  rv=%d", rv);
    return rv;
}
