// The vok combat rules that the attack drivers do not run.
#include "rules/vok/rule_routines.h"

#include <cmath>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_state.h"

// Settles which defenders a vok combat engages and carries out the events that take them out of it
// or change their reply. Unit selection sets the flag of each arm and adds up the strength under
// attack; surrender and desertion later withdraw a unit from those totals. What one combat has to
// remember sits in gVokRules, which must be cleared before the next. The withdrawal rule has to
// run before the duel rule, because a battery that has withdrawn cannot answer the fire. A unit
// that gives way is counted while its men are still on record and killed last.
VokRuleState gVokRules = {0, 0, 0, -1, 0, 0, 0, 0, 0};
SCRATCH_STATE(gVokRules);

namespace {

bool is_artillery(int unit)
{
    return VOK_get_unit_class(unit) == ARTILLERY_CLASS;
}

// The first unit of the hex that is (or is not) artillery, or -1.
int first_unit_of_arm(int hex, bool artillery)
{
    int units[MAX_UNITS_PER_HEX];
    const int n = VOK_units_in_hex(hex, units);
    // The order in which VOK_units_in_hex lists the stack decides the result when two units belong
    // to the same arm.
    for (int i = 0; i < n; ++i) {
        if (is_artillery(units[i]) == artillery) {
            return units[i];
        }
    }
    return -1;
}

void notice(int mode, const char* caption, const char* text)
{
    request_message_choice(QUESTION_GENERAL, mode, BOX_TYPE_OK, caption, "%s", text);
}

bool takes_part(int unit)
{
    // The flags stand for an arm, not for a unit: two batteries in one hex are both in the attack
    // or both out of it.
    return is_artillery(unit) ? g_artillery_in_attack != 0 : g_others_in_attack != 0;
}

// What surrender and desertion share once the unit gives way.
void unit_gives_way(int unit, int loss_kind, const char* notice_text, int notice_mode)
{
    UnitData& u = gUnitDataTable[unit];
    // Taken first, because VOK_kill_unit sets the men on record to 0 at the end of this routine.
    const int men = u.men;
    const int side = u.side == 1 ? 1 : 0;
    if (loss_kind == LOSS_KIND_SURRENDER) {
        gBattleStats.men_surrendered[side] += men;
    } else {
        gBattleStats.men_deserted[side] += men;
    }
    VOK_add_losses_to_side_totals(unit, u.supply, 1, loss_kind, 0);
    shell_hooks.update_main_window_title();
    VOK_do_combat_rule(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_ENEMY_SURRENDER, -1, -1.0);
    VOK_do_combat_rule(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, -1, HM_I_SURRENDER, -1.0);
    // Must come before VOK_kill_unit: it reads the unit's men for the casualties and its effective
    // strength for the total under attack.
    VOK_count_defender_lost(unit);
    notice(notice_mode, "NOTICE", notice_text);
    VOK_kill_unit(unit, 1);
}

// Surrender and desertion: the same test, and the same course when the unit
// gives way. 0.
int check_unit_gives_way(int unit, const char* routine_line, int loss_kind, const char* notice_text, int notice_mode)
{
    write_combat_log(CLOG_ENTER, "%s", routine_line);
    VOK_ASSERT(is_formula_unit(unit));
    // Surrender and desertion share this result, so it holds the outcome of whichever test ran
    // last.
    gVokRules.surrender_result = VOK_f_surrender_check(unit, g_attacking_unit_num);
    if (gVokRules.surrender_result) {
        unit_gives_way(unit, loss_kind, notice_text, notice_mode);
    }
    write_combat_log(CLOG_LEAVE, "%s", routine_line);
    return 0;
}

}  // namespace

void VOK_clear_rule_variables()
{
    // duel_unit goes back to -1 and not to 0, since 0 is a valid unit index.
    gVokRules = VokRuleState{0, 0, 0, -1, 0, 0, 0, 0, 0};
}

void VOK_rule_notice(int mode, const char* text)
{
    notice(mode, "NOTICE", text);
}

bool VOK_defender_takes_part(int unit)
{
    return takes_part(unit);
}

void VOK_count_defender_lost(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    const int men = gUnitDataTable[unit].men;
    // The casualties are lent to the global morale rule for this one call and set to 0 again
    // below, while the report keeps a running sum. Whatever g_casualties_defender held before is
    // lost.
    g_casualties_defender = men;
    gCombatReport.casualties[1] += men;
    VOK_do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, unit, -1, -1, -1.0);
    g_casualties_defender = 0;
    // Follows the morale rule, so that rule still sees the arm flags and the strength under attack
    // with this unit included.
    VOK_remove_defender_from_attack(unit);
}

int VOK_get_unit_class(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    return unit_class(unit);
}

void VOK_kill_unit(int unit, int defender)
{
    write_combat_log(CLOG_ENTER, "VOK_kill_unit  (1)");
    VOK_ASSERT(is_formula_unit(unit));
    UnitData& u = gUnitDataTable[unit];
    // Movement points of -1 mark a dead unit. A second kill gives a warning and still runs through
    // the steps below.
    if (u.move_points == -1) {
        warning_message("Guy is already dead");
    }
    u.move_points = -1;
    u.state = UNIT_KILLED;
    u.men = 0;
    VOK_take_unit_off_map(unit);
    // The selection is cleared without a check that it pointed at this unit, so the caller's
    // defender argument has to match the unit's role.
    if (defender) {
        EnemyUnit = -1;
        EnemyHex = -1;
    } else {
        CurrentUnit = -1;
        CurrentHex = -1;
    }
    write_combat_log(CLOG_LEAVE, "VOK_kill_unit  (1)");
}

int VOK_find_non_artillery_unit_in_hex(int hex)
{
    return first_unit_of_arm(hex, false);
}

void VOK_set_commander_engaged_flag(int unit, int value)
{
    if (!is_formula_unit(unit)) {
        return;
    }
    const int org = gUnitDataTable[unit].attached_addr;
    // An organisation index outside the table counts as no organisation, and the call then changes
    // nothing. The leader index below is held to its own table in the same way.
    if (gUnitDataTable[unit].attached_id == NO_NOTHING || org < 0 || org >= gNumOrgs) {
        return;
    }
    const int leader = gOrgTable[org].leader_addr;
    if (leader >= 0 && leader < gNumLeaders) {
        gLeaderTable[leader].known_to_enemy = value;
    }
}

void VOK_remove_defender_from_attack(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    // The strength is worked out at this moment, so the unit must still have its men when this is
    // called.
    take_defender_out_of_attack("VOK_remove_defender_from_attack", is_artillery(unit),
                                get_unit_effective_strength(unit));
}

int VOK_f_surrender_check(int unit, int enemy_unit)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_surrender_check");
    VOK_ASSERT(is_formula_unit(unit));
    VOK_ASSERT(is_formula_unit(enemy_unit));
    const UnitData& u = gUnitDataTable[unit];
    const int us = VOK_num_of_troops_in_hex(u.hex);
    const int them = VOK_num_of_troops_in_hex(gUnitDataTable[enemy_unit].hex);
    // Low ratings add to the readiness to give way: organization 5 adds 12, 16 adds 1, and 17 or
    // more adds nothing. Health follows the same scale.
    const int org_offset = u.organization <= 16 ? 17 - u.organization : 0;
    const int health_offset = u.health <= 16 ? 17 - u.health : 0;
    // A unit without a valid leader gets loyalty 0, which leaves its morale alone to hold it.
    const int loyalty = u.leader_addr >= 0 && u.leader_addr < gNumLeaders ? gLeaderTable[u.leader_addr].loyalty : 0;
    // With organization 10 and health 12 the left side is 7 + 5 + 110 = 122, so loyalty 60 and
    // morale 62 give way while morale 63 holds. The odds are a whole-number quotient: 1199 men
    // against 400 give 2 and fail, 1200 give 3. The test on us comes first to keep an empty hex
    // from dividing by zero.
    const int rv = org_offset + health_offset + 110 >= loyalty + u.morale && us > 0 && them / us >= 3 ? 1 : 0;
    write_combat_log(CLOG_INFO, "us=%d, them=%d, org_offset=%d, health_offset=%d", us, them, org_offset, health_offset);
    write_combat_log(CLOG_FORMULA_END, "VOK_f_surrender_check  (1) rv=%d", rv);
    return rv;
}

int VOK_f_global_morale_effect(int unit, int men_now, int men_start, int side_flag, int casualties_us,
                               int casualties_them)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_global_morale_effect");
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& a = gUnitDataTable[unit];
    // Each side's losses weigh more the more the other side has already lost.
    const double defender_factor =
        men_start != 0 ? 1.0 + static_cast<double>(men_start - men_now) / static_cast<double>(men_start) : 1.0;
    // A starting strength of 0 gives the plain factor 1.0 instead of a division by zero.
    const double attacker_factor =
        a.men_start != 0 ? 1.0 + static_cast<double>(a.men_start - a.men) / static_cast<double>(a.men_start) : 1.0;
    // side_flag decides whose factor goes with which casualties. For the attacker, a defender down
    // from 1000 men to 750 gives them_factor 1.25, and the attacker down from 1000 to 500 gives
    // us_factor 1.5. With 200 casualties for them and 100 for us that makes c_them 250 and c_us
    // 150.
    const double them_factor = side_flag == 0 ? defender_factor : attacker_factor;
    const double us_factor = side_flag == 0 ? attacker_factor : defender_factor;
    const int c_them = static_cast<int>(std::floor(casualties_them * them_factor));
    const int c_us = static_cast<int>(std::floor(casualties_us * us_factor));
    // Own casualties count three quarters. 250 - 0.75 * 150 is 137.5, floored to 137; a negative
    // result is floored away from zero, so -112.5 becomes -113.
    int rv = static_cast<int>(std::floor(c_them - 0.75 * c_us));
    const int retreating = get_retreating_unit();
    if (is_formula_unit(retreating)) {
        const UnitData& r = gUnitDataTable[retreating];
        // CurrentPlayer is taken as the attacking side, so the comparison turns round for the
        // defender's view.
        const bool ours = side_flag == 0 ? r.side == CurrentPlayer : r.side != CurrentPlayer;
        // A retreat costs its own side twice what it brings the other: 500 retreating men count as
        // -100 or +50.
        rv += ours ? -(r.men / 5) : r.men / 10;
    }
    write_combat_log(CLOG_INFO, "c_us=%d, c_them=%d", c_us, c_them);
    write_combat_log(CLOG_FORMULA_END, "VOK_f_global_morale_effect  (1) rv=%d", rv);
    return rv;
}

int VOK_combat_rule_select_units_for_combat()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_select_units_for_combat  (1)");
    VOK_ASSERT(is_formula_unit(g_attacking_unit_num));
    if (g_rear_attack) {
        notice(ASK_SIDE_TO_MOVE, "NOTICE",
               "The attack is coming from behind.\nDefender: brace yourself for heavy casualties.");
    }
    int units[MAX_UNITS_PER_HEX];
    const int n = VOK_units_in_hex(g_hex_being_attacked, units);
    // The flags are cleared first because the branches below set just those of the arms engaged;
    // an empty hex leaves all three at 0.
    g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 0;
    const int attacker_class = VOK_get_unit_class(g_attacking_unit_num);
    if (n == 2 && attacker_class == SHARPSHOOTER_CLASS) {
        // The sharpshooters' target: fire_spread_choice 0 "Just Artillery", 1 "Just Combat". A stack
        // without a unit of the arm chosen gives them the other one.
        int target = first_unit_of_arm(g_hex_being_attacked, fire_spread_choice == 0);
        if (target < 0) {
            target = units[0];
        }
        EnemyUnit = target;
        (is_artillery(target) ? g_artillery_in_attack : g_others_in_attack) = 1;
        g_num_defenders = 1;
    } else if (n == 2) {
        if (attacker_class == ARTILLERY_CLASS) {
            // On a rear attack the spread choice is not read, and target_battery_only keeps the
            // value it had, 0 after a clear.
            if (g_rear_attack) {
                notice(ASK_SIDE_TO_MOVE, "SURPRISE ATTACK !!!",
                       "We have caught 'em with their britches down boys, have at 'em!");
            } else {
                // fire_spread_choice 1 "Both Units", 0 "Just Artillery".
                gVokRules.target_battery_only = fire_spread_choice == 0 ? 1 : 0;
            }
        } else {
            // EnemyUnit names the first unit listed, although both units of the stack are in the
            // attack.
            EnemyUnit = units[0];
        }
        g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 1;
    } else if (n == 1) {
        (is_artillery(units[0]) ? g_artillery_in_attack : g_others_in_attack) = 1;
    }
    g_total_men_being_attacked = 0;
    gVokRules.num_selected_defenders = 0;
    for (int i = 0; i < n; ++i) {
        if (takes_part(units[i])) {
            g_total_men_being_attacked += get_unit_effective_strength(units[i]);
            // Overwritten on each pass, so with two defenders it keeps the starting men of the
            // second.
            gVokRules.defender_men_org = gUnitDataTable[units[i]].men_start;
            ++gVokRules.num_selected_defenders;
        }
    }
    // Keeps the total at 1 or more, also when no defender was selected.
    if (g_total_men_being_attacked < 1) {
        g_total_men_being_attacked = 1;
    }
    write_combat_log(CLOG_INFO, "g_total_men_being_attacked=%d, selected=%d", g_total_men_being_attacked,
                     gVokRules.num_selected_defenders);
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_select_units_for_combat  (1)");
    return 0;
}

int VOK_combat_rule_defender_surrender_check(int unit)
{
    return check_unit_gives_way(unit, "VOK_combat_rule_defender_surrender_check  (1)", LOSS_KIND_SURRENDER,
                                "The men in this unit could not stomach another death.\nThey have surrendered the "
                                "colors, Sir.\nThat brigade is lost.",
                                ASK_THIS_MACHINE_AND_TELL);
}

// Runs the same odds and loyalty test as surrender; the loss kind, the text and the player who is
// told are what differ.
int VOK_combat_rule_defender_desertion_check(int unit)
{
    return check_unit_gives_way(unit, "VOK_combat_rule_defender_desertion_check  (1)", LOSS_KIND_DESERTION,
                                "That unit's men could not take any more.\nThey have all deserted.", ASK_SIDE_TO_MOVE);
}

int VOK_combat_rule_retreat_artillery_question()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_retreat_artillery_question  (1)");
    const int battery = first_unit_of_arm(g_hex_being_attacked, true);
    if (battery >= 0) {
        // The battery would limber up to go: its hex to fall back to is one it
        // can reach limbered.
        UnitData& u = gUnitDataTable[battery];
        const int formation = u.formation;
        u.formation = 0;
        // A result of 0 means there is a hex to fall back to. The changed formation sits in the
        // live unit table, so it has to be restored right after this call.
        const int r = VOK_hex_available_to_retreat_to(battery, g_hex_coming_from, g_hex_being_attacked, 1);
        u.formation = formation;
        // The defender answered before the attack was sent.
        if (r == 0 && fire_withdraw_choice) {
            gVokRules.artillery_withdrawn = 1;
        }
    }
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_retreat_artillery_question  (1)");
    return 0;
}

int VOK_combat_rule_artillery_duel_question()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_artillery_duel_question  (1)");
    // A withdrawn battery is treated as if the hex had none, which skips the notices as well as
    // the duel.
    const int battery = gVokRules.artillery_withdrawn ? -1 : first_unit_of_arm(g_hex_being_attacked, true);
    if (battery >= 0) {
        const UnitData& u = gUnitDataTable[battery];
        // Formation 0 is limbered. That and an empty supply each rule out the duel before the
        // defender's choice is looked at, so duel_unit stays unset in both cases.
        if (u.formation == 0) {
            notice(ASK_SIDE_NOT_TO_MOVE, "NOTICE", "We have caught them limbered up!\nButcher them, men!");
        } else if (u.supply <= 0) {
            notice(ASK_SIDE_NOT_TO_MOVE, "NOTICE",
                   "The cannons being attacked cannot return fire.\nThe unit has no shells.");
        } else if (fire_counter_choice) {
            // The defender answered the duel question before the attack was sent.
            gVokRules.artillery_duel = 1;
            gVokRules.duel_unit = battery;
        }
    }
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_artillery_duel_question  (1)");
    return 0;
}
