// The vok combat-rule dispatcher, its set-up rules and its shared operations.
#include "rules/vok/combat_dispatch.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/combat_report.h"
#include "rules/vok/fire_rules.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/morale_rules.h"
#include "rules/vok/retreat.h"
#include "rules/vok/rule_routines.h"
#include "rules/vok/traced_formulas.h"
#include "rules/vok/unit_state.h"

namespace {

// Carries out a vok combat as numbered rules, one for each call of VOK_do_combat_rule, which logs
// the rule and passes it to run_rule's switch. The rules hand results to each other through
// globals: gAttack holds the units in their places, gCombatReport the figures to show, and the g_
// variables the case, fire power and casualties. The set-up rule has to run first, with the
// attacking unit and the attacked hex already chosen, because it fills the places and clears what
// an earlier combat left. Rules meant for each defender go through
// VOK_loop_through_defenders_with_rule, which sets EnemyUnit and calls the dispatcher again.
constexpr int HISTORY_MORALE_MIN = -20;
constexpr int HISTORY_MORALE_MAX = 15;
// The stacking class that goes second in a two-unit hex.
constexpr int SECOND_PLACE_STACKING_CLASS = 2;
constexpr int FIRE_DISPLAY_PAUSE_MS = 300;
constexpr int MOVE_UP_PAUSE_MS = 500;

void assert_rule_unit(int var_a)
{
    VOK_ASSERT(var_a >= 0);
    VOK_ASSERT(var_a < gNumUnits);
}

void assert_attacker()
{
    VOK_ASSERT(g_attacking_unit_num >= 0);
    VOK_ASSERT(g_attacking_unit_num < gNumUnits);
}

// Counts the units that pass is_formula_unit, which can be fewer than the hex's own num_units. The
// list itself is thrown away.
int hex_unit_count(int hex)
{
    int units[MAX_UNITS_PER_HEX];
    return VOK_units_in_hex(hex, units);
}

// The -1 marks a free place, which place_defenders tests. The out mark must go too, or the
// defender loop would pass over the next unit put here.
void clear_defender_place(int place)
{
    gAttack.defender_num[place] = -1;
    gAttack.defender_result[place] = 0;
    gAttack.defender_losses[place] = 0;
    gAttack.defender_fire_power[place] = 0;
    gAttack.defender_out[place] = 0;
}

void clear_attacker_place(int place)
{
    gAttack.attacker_num[place] = -1;
    gAttack.attacker_result[place] = 0;
    gAttack.attacker_losses[place] = 0;
    gAttack.attacker_fire_power[place] = 0;
}

void set_attacker_place(int place, int unit)
{
    gAttack.attacker_num[place] = unit;
    // The result starts from the state the unit is already in, not from 0, so a condition it
    // brings into the combat stands in the record from the start.
    gAttack.attacker_result[place] = gUnitDataTable[unit].state;
    gAttack.attacker_losses[place] = 0;
    gAttack.attacker_fire_power[place] = 0;
}

// The defenders of the attacked hex: with two units the one of stacking class
// 2 takes the second place. Two units of the same kind keep the hex's order.
void place_defenders()
{
    clear_defender_place(0);
    clear_defender_place(1);
    int units[MAX_UNITS_PER_HEX];
    const int n = VOK_units_in_hex(g_hex_being_attacked, units);
    for (int i = 0; i < n; ++i) {
        // The class counts only with two units in the hex, so a lone unit takes place 0 whatever
        // its class, where a record of one defender is read.
        int place = n == 2 && unit_type(units[i]).stacking_class == SECOND_PLACE_STACKING_CLASS ? 1 : 0;
        // Turns to the other place when the wanted one is taken. With two units not of class 2,
        // the first takes place 0 and the second finds it filled and goes to 1.
        if (gAttack.defender_num[place] != -1) {
            place = 1 - place;
        }
        gAttack.defender_num[place] = units[i];
        gAttack.defender_result[place] = gUnitDataTable[units[i]].state;
    }
}

// The attacker, and the second unit of its hex when the counter-battery
// exchange brings both in.
void place_attackers()
{
    clear_attacker_place(0);
    clear_attacker_place(1);
    set_attacker_place(0, g_attacking_unit_num);
    gAttack.num_attackers = 1;
    int units[MAX_UNITS_PER_HEX];
    if (fire_counter_choice && VOK_units_in_hex(gAttack.attacker_hex, units) == 2) {
        gAttack.num_attackers = 2;
        set_attacker_place(1, units[0] == g_attacking_unit_num ? units[1] : units[0]);
    }
}

// Each unit's morale, and its side's strength before the combat, weighted by
// the scale of the scenario's units.
void count_strength_before()
{
    // The charging flag is held at 0 while the morale and strength formulas run, then put back, so
    // the figures from before the combat are taken as for a unit that is not charging.
    const int saved_charging = g_unit_charging;
    g_unit_charging = 0;
    for (int i = 0; i < gAttack.num_defenders; ++i) {
        const int d = gAttack.defender_num[i];
        gUnitDataTable[d].morale = VOK_f_calculate_morale(d);
        gCombatReport.strength_before[1] += VOK_combat_report_strength(d);
    }
    for (int i = 0; i < gAttack.num_attackers; ++i) {
        const int a = gAttack.attacker_num[i];
        gUnitDataTable[a].morale = VOK_f_calculate_morale(a);
        gCombatReport.strength_before[0] += VOK_combat_report_strength(a);
    }
    g_unit_charging = saved_charging;
}

// Rules 24 and 25: a history event moves the unit's morale modifier.
void apply_history_event(int unit, int history_event)
{
    assert_rule_unit(unit);
    // Adds first and limits afterwards to -20..15: a modifier of 12 with an event worth 6 ends at
    // 15, and the excess is lost.
    gUnitDataTable[unit].morale_modifier += VOK_f_history_modifier(unit, history_event);
    VOK_clamp_history_morale(unit);
}

// Rules 26 and 27: the side's morale victory points; the Army morale points
// stay as they are.
void apply_global_morale(int defending)
{
    const int g =
        defending
            ? VOK_f_global_morale_effect(g_attacking_unit_num, gVokRules.defender_men_now, gVokRules.defender_men_org,
                                         1, g_casualties_defender, g_casualties_attacker)
            : VOK_f_global_morale_effect(g_attacking_unit_num, gVokRules.defender_men_now, gVokRules.defender_men_org,
                                         0, g_casualties_attacker, g_casualties_defender);
    gCombatReport.morale_change[defending ? 1 : 0] += g;
    // The attacker is the side to move. With side 0 to move, attacking gives 0 and defending gives
    // 1; with side 1 to move it is the reverse.
    const int side = (CurrentPlayer == 0) != (defending != 0) ? 0 : 1;
    // The side's victory weight is a percentage: an effect of 10 at weight 150 adds 15. The report
    // above receives the unweighted effect.
    morale_victory_points[side] += g * (side == 0 ? victoryweightp1 : victoryweightp2) / 100;
    shell_hooks.update_main_window_title();
}

// Rules 20 and 21: the organisation and health the men hit cost; the
// defenders' weigh 1.3 times when a stack is charged or bombarded from the
// rear (cases 7 and 10).
void apply_hot_lead(int rule, int unit, int var_b, double fraction)
{
    assert_rule_unit(unit);
    // Both costs are worked out before either is booked, so the health cost is taken from the unit
    // as it stood before the organisation loss.
    int org = VOK_f_update_org_from_hot_lead(unit, var_b, fraction);
    int health = VOK_f_update_health_from_hot_lead(unit, var_b, fraction);
    if (rule == CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD && (g_case_num == 7 || g_case_num == 10)) {
        // The casts cut the fraction off: a cost of 7 becomes 9.1 and is booked as 9.
        org = static_cast<int>(org * 1.3);
        health = static_cast<int>(health * 1.3);
    }
    VOK_set_new_org_and_health(unit, org, health, 1, 1);
}

// The meaning of the arguments changes with the rule. var_a is mostly the unit, but for the set-up
// it is the at-start value, and several rules ignore the arguments and read the globals instead.
void run_rule(int rule, int var_a, int var_b, int var_c, double f_var_d)
{
    switch (rule) {
    case CR_SETUP_VARAIBLES:
        VOK_combat_rule_setup_combat_variables(var_a);
        break;
    case CR_MOVE_UNIT_UP_TO_BATTLE_HEX:
        VOK_combat_rule_move_unit_up_to_battle_hex();
        battle_view_hooks.pause(MOVE_UP_PAUSE_MS);
        break;
    case CR_ANSWER_REAR_ATTACK_QUESTION:
        VOK_combat_rule_rear_attack_question();
        break;
    case CR_SELECT_UNITS_TO_ATTACK:
        VOK_combat_rule_select_units_for_combat();
        break;
    case CR_DEFENDER_SURRENDER_CHECK:
        VOK_combat_rule_defender_surrender_check(var_a);
        break;
    case CR_UPDATE_SUPPLY_REDUCTION:
        assert_rule_unit(var_a);
        --gUnitDataTable[var_a].supply;
        break;
    case CR_UPDATE_NUM_OF_DEFENSES_THIS_TURN:
        assert_rule_unit(var_a);
        assert_attacker();
        // Who plays the side to move is read from the game type, which both
        // machines of a game hold alike.
        if (is_computer_side(CurrentPlayer) ||
            get_unit_effective_strength(g_attacking_unit_num) >= get_unit_effective_strength(var_a)) {
            ++gUnitDataTable[var_a].combats_this_turn;
        }
        break;
    case CR_UPDATE_NUM_OF_OFFENSES_IN_GAME:
        assert_rule_unit(var_a);
        ++gUnitDataTable[var_a].battle_points;
        break;
    case CR_ATTACKER_UPDATE_HISTORY_STAT:
        apply_history_event(var_a, var_b);
        break;
    case CR_DEFENDER_UPDATE_HISTORY_STAT:
        // The defender's event comes in var_c, the attacker's in var_b, because the defender loop
        // fills var_b with a fixed 1 and passes its own argument on as var_c.
        apply_history_event(var_a, var_c);
        break;
    case CR_ATTACKER_UPDATE_GLOBAL_MORALE:
        apply_global_morale(0);
        break;
    case CR_DEFENDER_UPDATE_GLOBAL_MORALE:
        apply_global_morale(1);
        break;
    case CR_ATTACKER_UPDATE_UNIT_MORALE:
    case CR_DEFENDER_UPDATE_UNIT_MORALE:
        assert_rule_unit(var_a);
        gUnitDataTable[var_a].morale = VOK_f_calculate_morale(var_a);
        break;
    case CR_DEFENDER_ARTILLERY_DUEL_QUESTION:
        VOK_combat_rule_artillery_duel_question();
        break;
    case CR_DEFENDER_RETREAT_ARTILLERY_QUESTION:
        VOK_combat_rule_retreat_artillery_question();
        break;
    case CR_DEFENDER_DESERTION_CHECK:
        VOK_combat_rule_defender_desertion_check(var_a);
        break;
    case CR_DEFENSE_CALC_FIRE_POWER:
        VOK_combat_rule_calculate_defense_firepower();
        break;
    case CR_ATTACK_CALC_FIRE_POWER:
        VOK_combat_rule_attack_fire_power_calc();
        break;
    case CR_DEFENDER_CALC_HTHCF:
        VOK_combat_rule_calculate_defense_hthcf();
        break;
    case CR_ATTACKER_CALC_HTHCF:
        VOK_combat_rule_attack_hthcf_calc();
        break;
    case CR_ATTACKER_TAKE_EFFECT_OF_BEING_SHOT:
        // Each side suffers the other's fire power. The set-up leaves both values at 0, so the
        // fire must have been calculated before this rule and the next one run.
        VOK_combat_rule_take_effect_of_being_shot(g_defense_fire_power, g_attacking_unit_num, 0);
        break;
    case CR_DEFENDER_TAKE_EFFECT_OF_BEING_SHOT:
        // Takes the target from EnemyUnit and not from var_a. The defender loop sets EnemyUnit
        // before each call; a direct call works on whichever unit was put there last.
        VOK_combat_rule_take_effect_of_being_shot(g_attack_fire_power, EnemyUnit, 1);
        break;
    case CR_DEFENDER_ORG_HEALTH_UPDATE_FOR_DEFENDING:
    case CR_ATTACKER_ORG_HEALTH_UPDATE_FOR_FIRING:
        assert_rule_unit(var_a);
        VOK_set_new_org_and_health(var_a, VOK_f_update_org_for_firing(var_a, var_b),
                                   VOK_f_update_health_for_firing(var_a, var_b), 1, 1);
        break;
    case CR_ATTACKER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD:
    case CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD:
        apply_hot_lead(rule, var_a, var_b, f_var_d);
        break;
    case CR_MORALE_CHECK_DEFENDER_POSSIBLE_RETREAT_OR_FLEE:
        // The last argument tells defender (1) from attacker (0), and the middle one is 1 for the
        // stand-fast check alone. All three rules share one routine.
        VOK_combat_rule_check_morale_for_retreat_flee(var_a, 0, 1);
        break;
    case CR_MORALE_CHECK_ATTACKER_POSSIBLE_RETREAT_OR_FLEE:
        VOK_combat_rule_check_morale_for_retreat_flee(var_a, 0, 0);
        break;
    case CR_DEFENDER_STAND_FAST_CHECK:
        VOK_combat_rule_check_morale_for_retreat_flee(var_a, 1, 1);
        break;
    case CR_ATTACKER_LEADER_DEATH_CHECK:
        VOK_combat_rule_leader_death_check(var_a, 0, f_var_d);
        break;
    case CR_DEFENDER_LEADER_DEATH_CHECK:
        VOK_combat_rule_leader_death_check(var_a, 1, f_var_d);
        break;
    // A rule that has a name but no case here does nothing, though its start and end still appear
    // in the log.
    default:
        break;
    }
}

}  // namespace

// The entry point for every rule. A number without a name brings a warning and runs nothing. The
// return value is 0 in all cases, so callers learn a rule's outcome from the globals it changed.
int VOK_do_combat_rule(int rule, int var_a, int var_b, int var_c, double f_var_d)
{
    write_combat_log(CLOG_ENTER, "do_combat_rule  (1)");
    const char* name = combat_rule_name(rule);
    // Tested before the name, so these two rules pass without a warning or a step in the log.
    if (rule == CR_UPDATE_ATTACKER_UNIT_VALUES || rule == CR_UPDATE_DEFENDER_UNIT_VALUES) {
        // Nothing to recompute: the vok formulas read the unit's values as they stand.
    } else if (!name) {
        warning_message("Unknow combat rule #%d", rule);
    } else {
        write_combat_log(CLOG_STEP_START, "%s", name);
        run_rule(rule, var_a, var_b, var_c, f_var_d);
        write_combat_log(CLOG_STEP_END, "%s", name);
    }
    write_combat_log(CLOG_LEAVE, "do_combat_rule  (1)");
    return 0;
}

// Fills gAttack from the map and resets the combat's globals. The order matters: the attacker's
// hex is stored before the attackers are placed, the sharpshooters' choice is settled before
// strengths are counted, and the report is cleared before they are added.
int VOK_combat_rule_setup_combat_variables(int at_start)
{
    write_combat_log(CLOG_ENTER, "combat_rule_setup_combat_variables  (1)");
    write_combat_log(CLOG_VARIABLE, "at_start = %d", at_start);
    // The attacker is read from the first step on.
    assert_attacker();
    const UnitData& attacker = gUnitDataTable[g_attacking_unit_num];
    split_hex_num(g_hex_being_attacked, &g_e_arrx, &g_e_arry);
    gAttack.defender_hex = g_hex_being_attacked;
    gAttack.num_defenders = hex_unit_count(g_hex_being_attacked);
    gAttack.attacker_hex = attacker.hex;
    place_defenders();
    place_attackers();
    if (unit_class(g_attacking_unit_num) == SHARPSHOOTER_CLASS && gAttack.num_defenders > 0) {
        // Sharpshooters engage one unit: the second place's when they chose
        // the battery, else the first place's.
        if (gAttack.num_defenders == 2 && fire_spread_choice == 0) {
            // The unit number and result are enough to move the second defender forward:
            // place_defenders has just set the losses, fire power and out mark of place 0 to 0.
            gAttack.defender_num[0] = gAttack.defender_num[1];
            gAttack.defender_result[0] = gAttack.defender_result[1];
        }
        clear_defender_place(1);
        gAttack.num_defenders = 1;
    }
    // An empty hex is a valid case: the places hold -1 and the loops over num_defenders do not
    // run.
    if (gAttack.num_defenders < 1) {
        gAttack.defender_num[0] = gAttack.defender_num[1] = -1;
    }

    g_retreating_unit = -1;
    g_casualties_attacker = g_casualties_defender = 0;
    // Must come before the strengths are counted, as they are added to the report's fields and
    // would otherwise be wiped or pile up.
    clear_combat_report();
    count_strength_before();
    g_hex_coming_from = attacker.hex;

    VOK_clear_rule_variables();
    g_case_num = CASE_UNKNOWN;
    g_retreat_hex = -1;
    g_rear_attack = 0;
    g_total_men_being_attacked = 0;
    g_num_defenders = 0;
    g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 0;
    g_morale_result = 0;
    g_defense_fire_power = g_attack_fire_power = 0;
    g_short_circuit = 0;
    last_combat_hex = g_hex_being_attacked;

    // The charge comes into force here, after the strengths from before the combat have been
    // taken.
    g_unit_charging = gChargeOrdered;
    g_attacker_unit_type = attacker.unittype_addr;
    gCombatReport.report_attacker = g_attacking_unit_num;
    // Counts the hex again and not the record, so with sharpshooters facing two units this is 2
    // while gAttack.num_defenders is 1.
    g_num_defenders = hex_unit_count(g_hex_being_attacked);
    write_combat_log(CLOG_LEAVE, "combat_rule_setup_combat_variables  (1)");
    return 0;
}

// A unit with a weapon range below 1 moves up to the hex. One that can fire stays where it is and
// pays the attack cost in move points.
int VOK_combat_rule_move_unit_up_to_battle_hex()
{
    write_combat_log(CLOG_ENTER, "combat_rule_move_unit_up_to_battle_hex  (1)");
    assert_attacker();
    UnitData& u = gUnitDataTable[g_attacking_unit_num];
    const int range = unit_weapon_range(g_attacking_unit_num);
    if (range < 1) {
        // Once the combat has been cut short the unit does not move up and no smoke is shown. The
        // firing branch below pays its cost regardless.
        if (!g_short_circuit) {
            VOK_move_unit_up_into_battle_hex(g_attacking_unit_num, g_hex_being_attacked, g_attack_from_hex);
            battle_view_hooks.show_battle_smoke(g_hex_being_attacked);
            battle_view_hooks.pause(FIRE_DISPLAY_PAUSE_MS);
        }
    } else {
        u.move_points -= unit_effect_at(g_attacking_unit_num, g_hex_being_attacked).value[TFX_ATTACK_COST];
        // A single point left buys nothing more.
        if (u.move_points == 1 || u.move_points < 0) {
            u.move_points = 0;
        }
        // The player at the other machine sees each gun fire, as the attack
        // check showed it to the player who ordered it.
        if (gNumMachines > 1 && AutoPlay && range >= 2) {
            // One shot for each attacker in the record, so two are shown when the counter-battery
            // exchange brought in the second unit of the hex.
            for (int i = 0; i < gAttack.num_attackers; ++i) {
                battle_view_hooks.show_ranged_fire(gAttack.attacker_hex, g_hex_being_attacked, 0);
            }
        }
    }
    write_combat_log(CLOG_LEAVE, "combat_rule_move_unit_up_to_battle_hex  (1)");
    return 0;
}

// Asks nothing and changes nothing: the rule keeps its number and its place in the log, and the
// attack goes on.
int VOK_combat_rule_rear_attack_question()
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_rear_attack_question  (1)");
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_rear_attack_question  (1)");
    return 0;
}

// Runs one rule for each defender still in the combat, in place order. EnemyUnit keeps the last
// defender visited after the loop ends, so later code that reads it gets that unit.
int VOK_loop_through_defenders_with_rule(int rule, int var_a, double f_var_b)
{
    write_combat_log(CLOG_ENTER, "VOK_loop_through_defenders_with_rule  (1)");
    write_combat_log(CLOG_INFO, "rule=%d, var_a=%d, f_var_b=%f", rule, var_a, f_var_b);
    for (int i = 0; i < gAttack.num_defenders; ++i) {
        // Read anew at each step, so a defender marked out while the rule ran for the first place
        // is passed over when its turn comes.
        if (gAttack.defender_out[i] != 0) {
            continue;
        }
        write_combat_log(CLOG_INFO, "Ctr = %d, temp=%d, g_e_arrx=%d, g_e_arry=%d", i, gAttack.defender_num[i], g_e_arrx,
                         g_e_arry);
        EnemyUnit = gAttack.defender_num[i];
        VOK_ASSERT(EnemyUnit >= 0);
        VOK_ASSERT(EnemyUnit < gNumUnits);
        write_combat_log(CLOG_INFO, "EnemyUnit Unit Num = %d", EnemyUnit);
        // The loop's var_a arrives as the rule's var_c, behind the unit number and a fixed 1. A
        // history event for the defenders travels this way.
        VOK_do_combat_rule(rule, EnemyUnit, 1, var_a, f_var_b);
    }
    write_combat_log(CLOG_LEAVE, "VOK_loop_through_defenders_with_rule  (1)");
    return 0;
}

// Packs the usable units to the front in the hex's order and returns how many there are. Entries
// from that count on are not written, so callers must not read past it; a hex that is not found
// gives 0.
int VOK_units_in_hex(int hex, int units[MAX_UNITS_PER_HEX])
{
    const WorldHex* h = world_hex(hex);
    int n = 0;
    if (h) {
        for (int i = 0; i < h->num_units && i < MAX_UNITS_PER_HEX; ++i) {
            if (is_formula_unit(h->unit_num[i])) {
                units[n++] = h->unit_num[i];
            }
        }
    }
    return n;
}

// Works on the unit table in place. It has to follow each change to the modifier that must keep to
// the range, since nothing here limits the value while it is being added to.
void VOK_clamp_history_morale(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    int& m = gUnitDataTable[unit].morale_modifier;
    if (m < HISTORY_MORALE_MIN) {
        m = HISTORY_MORALE_MIN;
    } else if (m > HISTORY_MORALE_MAX) {
        m = HISTORY_MORALE_MAX;
    }
}

void VOK_reset_attacked_from_direction(int unit)
{
    write_combat_log(CLOG_ENTER, "VOK_reset_attacked_from_direction  (1)");
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    for (auto& mark : gUnitDataTable[unit].attacked_from) {
        mark = 0;
    }
    write_combat_log(CLOG_LEAVE, "VOK_reset_attacked_from_direction  (1)");
}

// Credits the opponent of the unit's side with what the loss leaves behind. Surrender, desertion
// and supply are worked out from the unit's present men, so those calls must come before the men
// are taken off. Casualties go by the count, which lets VOK_apply_casualties call this after its
// deduction.
int VOK_add_losses_to_side_totals(int unit, int count, int with_supply, int loss_kind, int is_attacker)
{
    VOK_ASSERT(is_formula_unit(unit));
    const UnitData& u = gUnitDataTable[unit];
    const WeaponData& w = unit_weapon(unit);
    const int other = u.side == 0 ? 1 : 0;
    if (with_supply == 1 && w.full_supply != 0) {
        // Multiplies before dividing, in 64 bits, since the product of cost, men and count can
        // outgrow an int. Cost 2, 500 men, count 30 and full supply 100 give 300. The test above
        // keeps a zero full_supply out of the division.
        const long long v = static_cast<long long>(w.cost_per_man) * u.men * count / w.full_supply;
        const int gained = static_cast<int>(v);
        gBattleStats.supply_captured[other] += gained;
        CurrentScenario.supply[other] += gained;
        // The report's columns are (attacking side, defending side).
        gCombatReport.supply_captured[is_attacker == 1 ? 1 : 0] += gained;
    }
    int equipment = 0;
    switch (loss_kind) {
    case LOSS_KIND_SURRENDER:
        // The halves and eighths are whole-number divisions made before the value is multiplied
        // in: 100 men count as 50 on surrender and as 12 on desertion.
        equipment = w.value * (u.men / 2);
        break;
    case LOSS_KIND_DESERTION:
        equipment = w.value * (u.men / 8);
        break;
    case LOSS_KIND_CASUALTIES:
        equipment = w.value * count;
        break;
    default:
        break;
    }
    gBattleStats.weapons_captured[other] += equipment;
    return 0;
}
