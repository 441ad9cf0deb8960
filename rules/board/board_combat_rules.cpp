// The board combat-rule dispatcher and the rules it holds itself.
#include "rules/board/board_combat_rules.h"

#include "data/board/board_cells.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/support.h"
#include "rules/board/board_casualties.h"
#include "rules/board/board_combat_setup.h"
#include "rules/board/board_fire_power.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_leader_casualties.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_retreat.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"

namespace {

// Runs the numbered rules that a board combat is made of. do_combat_rule looks up the rule's name,
// logs its start and end and lets run_rule do the work, here or in another module's function. Such
// functions may call do_combat_rule again, so rules nest. loop_through_defenders_with_rule applies
// one rule to the defenders taking part, with an argument order the defender rules rely on.
// Results pass between rules in the combat globals, so a rule that reads one has to follow the
// rule that sets it.
constexpr int kHistoryMin = -20;
constexpr int kHistoryMax = 15;

void assert_var_a(int var_a)
{
    FORMULA_ASSERT(var_a >= 0);
    FORMULA_ASSERT(var_a < gBoardBattle.NumOfUnitsOnBoard);
}

// Rules 18 and 19: the cost of an exchange of fire.
void firing_losses(int unit, int defender)
{
    // Both losses are figured before either is applied, so the second formula sees the unit as it
    // was before the firing.
    const int health = f_update_health_for_firing(unit, defender);
    const int org = f_update_org_for_firing(unit, defender);
    set_new_org_and_health(unit, org, health, 1, 1);
}

// Rules 20 and 21: the losses from the men that fell; a defender in cases 7
// and 10 takes them 1.3 times.
void hot_lead_losses(int unit, int var_b, double fraction, bool defender)
{
    int org = f_update_org_from_hot_lead(unit, var_b, fraction);
    int health = f_update_health_from_hot_lead(unit, var_b, fraction);
    if (defender && (g_case_num == 7 || g_case_num == 10)) {
        // The product is cut to a whole number: a loss of 7 becomes 9, and a loss of 3 stays 3.
        org = static_cast<int>(org * 1.3);
        health = static_cast<int>(health * 1.3);
    }
    set_new_org_and_health(unit, org, health, 1, 1);
}

void history_event(int unit, int event, int other, double own_fraction, double other_fraction)
{
    assert_var_a(unit);
    // The sum is clamped after each event, so what goes past the limit is lost: 12 plus 6 is held
    // at 15, and a later -6 leads to 9, not back to 12.
    board_unit(unit).history += f_history_modifier(unit, event, other, own_fraction, other_fraction);
    clamp_history_morale(unit);
}

// Rules 26 and 27: the side's Army morale points and morale victory points.
void global_morale(int var_a, bool defending)
{
    int g = 0;
    if (!defending) {
        g = f_global_morale_effect(g_attacking_unit_num, g_defender_men_now, g_defender_men_org, 0,
                                   g_casualties_attacker, g_casualties_defender);
    } else if (g_prefire_morale_check) {
        // In this mode the price is a tenth of the unit's men, so 437 men cost 43 points. Only
        // this branch reads var_a, so only here must it be a unit number.
        g = -(board_unit(var_a).men / 10);
    } else {
        // Same formula as for the attacker, with the two casualty figures swapped so that the
        // side's own losses come first.
        g = f_global_morale_effect(g_attacking_unit_num, g_defender_men_now, g_defender_men_org, 1,
                                   g_casualties_defender, g_casualties_attacker);
    }
    gCombatReport.morale_change[defending ? 1 : 0] += g;
    // The attacker is the side to move: with CurrentPlayer 0 an attack books to side 0 and a
    // defence to side 1, and with CurrentPlayer 1 the other way round.
    const int side = (CurrentPlayer == 0) != defending ? 0 : 1;
    army_morale_points[side] += g;
    // The weight is a percentage, and multiplying before dividing keeps the precision: a change of
    // -30 at weight 150 moves the victory points by -45.
    morale_victory_points[side] += g * (side == 0 ? victoryweightp1 : victoryweightp2) / 100;
    shell_hooks.update_main_window_title();
}

void recalculate_unit_values(int unit, int defender)
{
    write_combat_log(CLOG_ENTER, "recalculate_unit_values  (1)");
    write_combat_log(CLOG_VARIABLE, "unit_num = %d, defender = %d", unit, defender);
    write_combat_log(CLOG_LEAVE, "recalculate_unit_values  (1)");
}

void run_rule(int rule, int var_a, int var_b, int var_c, double f_var_d)
{
    switch (rule) {
    case CR_SETUP_VARAIBLES:
        // A combat's set-up and its end leave no fixed random factor behind.
        g_fixed_random = 0;
        combat_rule_setup_combat_variables(var_a);
        break;
    case CR_MOVE_UNIT_UP_TO_BATTLE_HEX:
        combat_rule_move_unit_up_to_battle_hex();
        break;
    case CR_ANSWER_REAR_ATTACK_QUESTION:
        combat_rule_rear_attack_question();
        break;
    case CR_SELECT_UNITS_TO_ATTACK:
        combat_rule_select_units_for_combat();
        break;
    case CR_UPDATE_SUPPLY_REDUCTION:
        assert_var_a(var_a);
        // There is no floor at this point; defenders_fire runs the rule only for a unit whose
        // supply is above 0.
        --board_unit(var_a).supply;
        break;
    case CR_UPDATE_NUM_OF_DEFENSES_THIS_TURN:
        assert_var_a(var_a);
        FORMULA_ASSERT(g_attacking_unit_num >= 0);
        FORMULA_ASSERT(g_attacking_unit_num < gBoardBattle.NumOfUnitsOnBoard);
        // Who plays the side to move is read from the game type, which both
        // machines of a game hold alike.
        if (board_computer_moves() || get_board_unit_strength(gBoardBattle, g_attacking_unit_num) >=
                                          get_board_unit_strength(gBoardBattle, var_a)) {
            // With a human to move, an attacker weaker than the defender does not count: 300 men
            // against 400 leave the number as it is, while 400 against 400 raise it.
            ++board_unit(var_a).defences_made;
        }
        break;
    case CR_UPDATE_NUM_OF_OFFENSES_IN_GAME:
        assert_var_a(var_a);
        ++board_unit(var_a).attacks_made;
        if (var_b == 0) {
            board_unit(var_a).unit_flags |= UF_DONE_OFF_SCREEN;  // has fought this turn
        }
        break;
    case CR_UPDATE_ATTACKER_UNIT_VALUES:
        recalculate_unit_values(var_a, 0);
        break;
    case CR_UPDATE_DEFENDER_UNIT_VALUES:
        recalculate_unit_values(var_a, 1);
        break;
    case CR_DEFENDER_ORG_HEALTH_UPDATE_FOR_DEFENDING:
    case CR_ATTACKER_ORG_HEALTH_UPDATE_FOR_FIRING:
        firing_losses(var_a, var_b);
        break;
    case CR_ATTACKER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD:
        hot_lead_losses(var_a, var_b, f_var_d, false);
        break;
    case CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD:
        hot_lead_losses(var_a, var_b, f_var_d, true);
        break;
    case CR_ATTACKER_LEADER_DEATH_CHECK:
        combat_rule_leader_death_check(var_a, 0, f_var_d);
        break;
    case CR_DEFENDER_LEADER_DEATH_CHECK:
        combat_rule_leader_death_check(var_a, 1, f_var_d);
        break;
    case CR_ATTACKER_UPDATE_HISTORY_STAT:
        // The attacker's event comes in var_b and the other unit in var_c.
        history_event(var_a, var_b, var_c, g_pct_casualties_attacker, g_pct_casualties_defender);
        break;
    case CR_DEFENDER_UPDATE_HISTORY_STAT:
        // The event comes in var_c, because the defender loop fills var_b with 1 and passes its
        // own var_a as var_c. Direct callers have to keep to the same order.
        history_event(var_a, var_c, -1, g_pct_casualties_defender, g_pct_casualties_attacker);
        break;
    case CR_ATTACKER_UPDATE_GLOBAL_MORALE:
        global_morale(var_a, false);
        break;
    case CR_DEFENDER_UPDATE_GLOBAL_MORALE:
        global_morale(var_a, true);
        break;
    case CR_ATTACKER_UPDATE_UNIT_MORALE:
    case CR_DEFENDER_UPDATE_UNIT_MORALE:
        assert_var_a(var_a);
        board_unit(var_a).morale = static_cast<std::int8_t>(f_calculate_morale(var_a));
        break;
    case CR_DEFENSE_CALC_FIRE_POWER:
        combat_rule_calculate_defense_firepower();
        break;
    case CR_ATTACKER_TAKE_EFFECT_OF_BEING_SHOT:
        // var_a is ignored: the target is the attacking unit, and the defenders' total must
        // already have been added up by the fire power or hand-to-hand rule.
        combat_rule_take_effect_of_being_shot(g_defense_fire_power, g_attacking_unit_num, 0);
        break;
    case CR_DEFENDER_TAKE_EFFECT_OF_BEING_SHOT:
        combat_rule_take_effect_of_being_shot(g_attack_fire_power, var_a, 1);
        break;
    case CR_ATTACK_CALC_FIRE_POWER:
        combat_rule_attack_fire_power_calc();
        break;
    case CR_DEFENDER_CALC_HTHCF:
        combat_rule_calculate_defense_hthcf();
        break;
    case CR_ATTACKER_CALC_HTHCF:
        combat_rule_attack_hthcf_calc();
        break;
    case CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE:
        // Three rules share this check: the last argument is 1 for a defender, and the middle one
        // is 1 only for the stand-fast check.
        combat_rule_check_morale_for_retreat_flee(var_a, 0, 1);
        break;
    case CR_MORALE_CHECK_ATTACKER_POSSIBLE_RETREAT_OR_FLEE:
        combat_rule_check_morale_for_retreat_flee(var_a, 0, 0);
        break;
    case CR_DEFENDER_STAND_FAST_CHECK:
        combat_rule_check_morale_for_retreat_flee(var_a, 1, 1);
        break;
    case CR_DEFENDER_SURRENDER_CHECK:
        combat_rule_defender_surrender_check(var_a);
        break;
    case CR_DEFENDER_DESERTION_CHECK:
        combat_rule_defender_desertion_check(var_a);
        break;
    case CR_DEFENDER_RETREAT_ARTILLERY_QUESTION:
        ask_artillery_withdrawal();
        break;
    case CR_DEFENDER_ARTILLERY_DUEL_QUESTION:
        ask_artillery_duel();
        break;
    default:
        break;
    }
}

}  // namespace

int do_combat_rule(int rule, int var_a, int var_b, int var_c, double f_var_d)
{
    write_combat_log(CLOG_ENTER, "do_combat_rule  (1)");
    // The name decides whether a rule runs: a number without one is warned about and changes
    // nothing. A new rule therefore needs both a name and a case in run_rule, since a named rule
    // without a case only gets logged.
    const char* name = combat_rule_name(rule);
    if (!name) {
        warning_message("Unknow combat rule #%d", rule);
    } else {
        write_combat_log(CLOG_STEP_START, "%s", name);
        run_rule(rule, var_a, var_b, var_c, f_var_d);
        write_combat_log(CLOG_STEP_END, "%s", name);
    }
    write_combat_log(CLOG_LEAVE, "do_combat_rule  (1)");
    return 0;
}

bool board_defender_takes_part(int unit)
{
    if (!is_board_formula_unit(unit)) {
        return false;
    }
    const bool artillery = board_unit(unit).unit_type == UNIT_TYPE_ARTILLERY;
    // g_all_defenders_in overrides the flags by arm; without it, batteries follow one flag and all
    // other types share the second.
    return g_all_defenders_in || (artillery ? g_artillery_in_attack : g_others_in_attack);
}

int loop_through_defenders_with_rule(int rule, int var_a, double f_var_b)
{
    write_combat_log(CLOG_ENTER, "loop_through_defenders_with_rule  (1)");
    write_combat_log(CLOG_INFO, "rule=%d, var_a=%d, f_var_b=%f", rule, var_a, f_var_b);
    // The units of the hex as they stand when the loop starts; a rule may
    // take one away.
    int units[MAX_STACKED];
    int n = 0;
    int x = 0, y = 0;
    const WorldMapCell* cell = board_hex_cell_at(g_hex_being_attacked);
    // x and y are kept for the check in the loop below. A hex without a cell leaves n at 0, and no
    // rule runs.
    if (cell != nullptr && board_hex_cell(g_hex_being_attacked, &x, &y)) {
        for (int i = 0; i < cell->num_units_stacked && i < MAX_STACKED; ++i) {
            units[n++] = cell->unit_num[i];
        }
    }
    for (int i = 0; i < n; ++i) {
        const int unit = units[i];
        // An earlier pass may have killed a unit of the copied list or moved it away, so each one
        // must still be found in the cell before its turn.
        if (!is_board_formula_unit(unit) || find_unit_in_map_cell(gBoardBattle, unit, x, y) < 0) {
            continue;
        }
        write_combat_log(CLOG_INFO, "Ctr = %d, temp=%d, g_e_arrx=%d, g_e_arry=%d", i, g_num_defenders, g_e_arrx,
                         g_e_arry);
        // Set even for a unit that does not take part, so after the loop EnemyUnit is the last
        // unit still found in the hex, unless a rule changed it.
        EnemyUnit = unit;
        if (board_defender_takes_part(unit)) {
            write_combat_log(CLOG_INFO, "EnemyUnit Unit Num = %d", unit);
            // The unit goes in as var_a, a fixed 1 as var_b, and the caller's var_a moves to
            // var_c.
            do_combat_rule(rule, unit, 1, var_a, f_var_b);
        }
    }
    write_combat_log(CLOG_LEAVE, "loop_through_defenders_with_rule  (1)");
    return 0;
}

int set_new_org_and_health(int unit, int org_loss, int health_loss, int /*unused*/, int clamp)
{
    write_combat_log(CLOG_FORMULA_START, "set_new_org_and_health");
    FORMULA_ASSERT(is_board_formula_unit(unit));
    BoardUnit& u = board_unit(unit);
    // The arguments are losses, so a positive value lowers the unit: organization 12 with a loss
    // of 20 gives -8 and is raised to 0.
    int org = u.organization - org_loss;
    int health = u.health - health_loss;
    if (org < 0) {
        write_combat_log(CLOG_VARIABLE, "forcing org to 0  units_org=%d, new_org=(%d)", u.organization, org);
        org = 0;
    }
    if (health < 0) {
        write_combat_log(CLOG_VARIABLE, "forcing org to 0  units_health=%d, new_health=(%d)", u.health, health);
        health = 0;
    }
    if (!clamp && (org > 99 || health > 99)) {
        // Values from a game file can stand above 99 before any loss.
        write_combat_log(CLOG_VARIABLE, "new_org=(%d), new_health=(%d) above 99", org, health);
    }
    // The cap at 99 applies whatever clamp says; clamp only decides whether values above it are
    // logged.
    org = org > 99 ? 99 : org;
    health = health > 99 ? 99 : health;
    // Stored after both limits, since an unsigned byte would turn -8 into 248.
    u.organization = static_cast<std::uint8_t>(org);
    u.health = static_cast<std::uint8_t>(health);
    write_combat_log(CLOG_VARIABLE, "unit_num     = %d", unit);
    write_combat_log(CLOG_VARIABLE, "organization = %d", org);
    write_combat_log(CLOG_VARIABLE, "health       = %d", health);
    // f_calculate_morale gets only the unit's number, so the new organization and health have to
    // be in the unit before it is called.
    u.morale = static_cast<std::int8_t>(f_calculate_morale(unit));
    write_combat_log(CLOG_VARIABLE, "morale         = %d", u.morale);
    compute_unit_icon(gBoardBattle, unit);
    write_combat_log(CLOG_FORMULA_END, "set_new_org_and_health");
    return 0;
}

void clamp_history_morale(int unit)
{
    FORMULA_ASSERT(is_board_formula_unit(unit));
    // Taken by reference, so the clamp to -20..15 changes the unit itself.
    int& h = board_unit(unit).history;
    h = h < kHistoryMin ? kHistoryMin : (h > kHistoryMax ? kHistoryMax : h);
}
