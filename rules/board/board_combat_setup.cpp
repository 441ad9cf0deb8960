// The set-up rules of a board combat and the routines they share with the attack test.
#include "rules/board/board_combat_setup.h"

#include "data/board/board_cells.h"
#include "data/board/board_geometry.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "platform/support.h"
#include "rules/board/board_attack_answers.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_fire_power.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_retreat.h"
#include "rules/board/board_sight.h"
#include "rules/board/board_unit_orders.h"
#include "rules/combat_log.h"
#include "rules/combat_notice.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/history_events.h"

namespace {

// Prepares the shared combat globals for one attack and settles which units fight, what the attack
// costs in movement and morale points, and whether it counts as coming from behind. The
// combat_rule_ functions all work on the same g_ variables: the set-up clears them and the later
// three write into them, so the set-up has to come first. The rear test has to come before the
// choice of defenders, which reads g_rear_attack. g_attacking_unit_num, g_hex_being_attacked and
// g_attack_from_hex must hold the attack before the start call.
constexpr int UNIT_TYPE_INFANTRY = 0;
constexpr int UNIT_TYPE_SPECIALIST = 3;

bool is_artillery(int unit)
{
    return board_unit(unit).unit_type == UNIT_TYPE_ARTILLERY;
}

// The units stacked in the hex, in the stack's order; their count.
int units_in_hex(int hex, int (&units)[MAX_STACKED])
{
    const WorldMapCell* cell = board_hex_cell_at(hex);
    int n = 0;
    if (cell == nullptr) {
        return 0;
    }
    for (int i = 0; i < cell->num_units_stacked && i < MAX_STACKED; ++i) {
        // Entries that are no usable unit are skipped and the rest close up, so an index into
        // units need not match the place in the stack, and the count can be smaller than
        // num_units_stacked.
        if (is_board_formula_unit(cell->unit_num[i])) {
            units[n++] = cell->unit_num[i];
        }
    }
    return n;
}

void notice(const char* caption, const char* text)
{
    combat_notice(ASK_SIDE_TO_MOVE, caption, text);
}

int attacker_fire_power_before()
{
    // The fire power shown beside the combat is the attacker's alone, with the fixed random factor.
    const int enemy = EnemyUnit;
    // Without a target a battery's range comes out as step 0 of its power row, and the two -1
    // hexes leave out any height difference. The old EnemyUnit is put back afterwards because the
    // rules of the running combat rely on it.
    EnemyUnit = -1;
    const int power = fire_power_attack_calc(g_attacking_unit_num, 1, -1, -1) / 100;
    EnemyUnit = enemy;
    return power;
}

void pay_attack_cost(BoardUnit& u, int cost)
{
    // The cost may exceed what is left, and the unit then simply ends at 0: 3 points less 5 gives
    // 0, 5 less 4 leaves 1 and also becomes 0, while 6 less 4 stays 2.
    u.move_points -= cost;
    // A single point left buys nothing more.
    if (u.move_points == 1 || u.move_points < 0) {
        u.move_points = 0;
    }
}

void show_smoke(int kind, int dx, int dy)
{
    battle_view_hooks.show_board_smoke(g_hex_being_attacked, kind, dx, dy);
    battle_view_hooks.pause(BOARD_SMOKE_PAUSE_MS);
}

}  // namespace

bool specialists_not_charging(int unit)
{
    const BoardUnit& u = board_unit(unit);
    return u.unit_type == UNIT_TYPE_SPECIALIST && (u.unit_flags & UF_CHARGE) == 0;
}

int terrain_move_cost_for_unit(int unit, int hex)
{
    return board_terrain_value(board_hex_cell_at(hex), TV_MOVE_COST, get_movement_class(gBoardBattle, unit));
}

int combat_rule_setup_combat_variables(int at_start)
{
    write_combat_log(CLOG_ENTER, "combat_rule_setup_combat_variables  (1)");
    write_combat_log(CLOG_VARIABLE, "at_start = %d", at_start);
    const int attacker = g_attacking_unit_num;
    if (!board_hex_cell(g_hex_being_attacked, &g_e_arrx, &g_e_arry)) {
        g_e_arrx = g_e_arry = -1;
    }
    int defenders[MAX_STACKED] = {};
    const int count = units_in_hex(g_hex_being_attacked, defenders);
    if (at_start) {
        g_retreating_unit = -1;
        g_casualties_attacker = g_casualties_defender = 0;
        // The report has to be cleared before the strengths are taken, since the defenders'
        // figures are added onto strength_before[1].
        clear_combat_report();
        g_unit_charging = 0;
        for (int i = 0; i < count; ++i) {
            // Each unit is divided by 100 before it is added, so fractions are lost per unit: 250
            // and 380 give 2 + 3 = 5, not 6.
            gCombatReport.strength_before[1] += fire_power_defend_calc(defenders[i]) / 100;
        }
        gCombatReport.strength_before[0] = attacker_fire_power_before();
        // The attack is made from where the attacker stands now.
        g_hex_coming_from = board_unit(attacker).hexnum;
        // The hex the attacker would fall back to, which no defender may
        // take; worked out here so that every machine holds the same.
        const int r = get_retreat_hex(attacker, g_attack_from_hex, g_hex_being_attacked, 0);
        g_attacker_retreat_hex = r >= 0 ? r : NO_ATTACKER_RETREAT_HEX;
    } else {
        g_hex_coming_from = -1;
        g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
    }
    // From here on the clearing is the same at the start and at the end of a combat, so no flag or
    // total of one attack reaches the next.
    g_prefire_morale_check = 0;
    g_morale_boost_spent = 0;
    g_attacker_destroyed = 0;
    g_case_num = CASE_UNKNOWN;
    g_defender_men_now = g_defender_men_org = 0;
    g_target_battery_only = 0;
    g_artillery_withdraws = g_artillery_duel = 0;
    g_rear_attack = 0;
    g_total_men_being_attacked = 0;
    g_num_defenders = 0;
    g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 0;
    g_morale_result = 0;
    g_attack_fire_power = g_defense_fire_power = 0;
    g_short_circuit = 0;
    g_retreat_hex = -1;
    last_combat_hex = g_hex_being_attacked;
    if (at_start) {
        // Holds the flag's own bit rather than 1, so test it for nonzero. It is set after the
        // strengths above were taken, while it was still 0.
        g_unit_charging = board_unit(attacker).unit_flags & UF_CHARGE;
        g_attacker_unit_type = board_unit(attacker).unit_type;
        gCombatReport.report_attacker = attacker;
    } else {
        g_unit_charging = 0;
    }
    // A provisional target, the first unit in the stack or -1 for an empty hex; the choice of
    // defenders may replace it when two units stand there.
    EnemyUnit = count > 0 ? defenders[0] : -1;
    g_num_defenders = count;
    write_combat_log(CLOG_LEAVE, "combat_rule_setup_combat_variables  (1)");
    return 0;
}

int combat_rule_move_unit_up_to_battle_hex()
{
    write_combat_log(CLOG_ENTER, "combat_rule_move_unit_up_to_battle_hex  (1)");
    const int attacker = g_attacking_unit_num;
    if (!is_board_formula_unit(attacker)) {
        g_short_circuit = 1;
        write_combat_log(CLOG_LEAVE, "combat_rule_move_unit_up_to_battle_hex  (3)  no attacker %d", attacker);
        return 0;
    }
    BoardUnit& u = board_unit(attacker);
    // These units fire from their own hex, so they pay the terrain cost without sliding forward. A
    // charging specialist falls through to the other branch and moves like infantry.
    if (is_artillery(attacker) || specialists_not_charging(attacker)) {
        pay_attack_cost(u, terrain_move_cost_for_unit(attacker, g_hex_being_attacked));
        if (is_artillery(attacker)) {
            show_smoke(BOARD_SMOKE_HALF, 15, 5);
        }
    } else {
        if (u.unit_type == UNIT_TYPE_INFANTRY && u.formation != 1) {
            // A failed deployment ends the rule before any movement is paid or morale points are
            // spent; g_short_circuit tells the rest of the combat.
            if (!change_formation(gBoardBattle, attacker, 0, 1)) {
                g_short_circuit = 1;
                write_combat_log(CLOG_LEAVE, "combat_rule_move_unit_up_to_battle_hex  (2)  could not deploy");
                return 0;
            }
            // Infantry outside formation 1 has no fire power in an ordinary attack, so the figure
            // taken at set-up is out of date once the unit has deployed.
            gCombatReport.strength_before[0] = attacker_fire_power_before();
            battle_view_hooks.redraw_hex(u.hexnum);
        }
        move_unit_up_into_battle_hex(attacker, g_attack_from_hex, g_hex_being_attacked);
        show_smoke(BOARD_SMOKE_FULL, 0, -5);
    }
    commit_morale_boost();
    write_combat_log(CLOG_LEAVE, "combat_rule_move_unit_up_to_battle_hex  (1)");
    return 0;
}

void move_unit_up_into_battle_hex(int unit, int from_hex, int to_hex)
{
    BoardUnit& u = board_unit(unit);
    int x = 0;
    int y = 0;
    const int cost = board_hex_cell(to_hex, &x, &y) ? get_hex_move_cost(gBoardBattle, x, y, unit, 1) : 0;
    u.move_points -= cost;
    // Same rounding as pay_attack_cost, but an overdrawn unit also raises a warning, because a
    // unit that moves in is expected to have had the points.
    if (u.move_points == 1) {
        u.move_points = 0;
    } else if (u.move_points < 0) {
        warning_message("User should have been not been able to get to this point 1");
        u.move_points = 0;
    }
    battle_view_hooks.animate_unit_move(from_hex, to_hex, unit);
}

int combat_rule_rear_attack_question()
{
    g_rear_attack = are_we_attacking_from_the_rear(g_attacking_unit_num, g_attack_from_hex, g_hex_being_attacked, 1);
    return 0;
}

int are_we_attacking_from_the_rear(int attacker, int from_hex, int attacked_hex, int mark)
{
    write_combat_log(CLOG_ENTER, "are_we_attacking_from_the_rear  (1)");
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!board_hex_cell(from_hex, &x1, &y1) || !board_hex_cell(attacked_hex, &x2, &y2)) {
        write_combat_log(CLOG_LEAVE, "are_we_attacking_from_the_rear  (2)  rv=0");
        return 0;
    }
    if (!board_hexes_adjacent(from_hex, attacked_hex)) {
        // Guns can fire from further away, and a direction exists only between neighbours, so the
        // hex through which the attack arrives stands in for the real one.
        from_hex = get_approach_hex(gBoardBattle, x1, y1, x2, y2);
    }
    const int dir = get_hex_direction(from_hex, attacked_hex);
    if (dir <= 0) {
        write_combat_log(CLOG_LEAVE, "are_we_attacking_from_the_rear  (3)  no direction rv=0");
        return 0;
    }
    // Directions run from 1 to 6 and the opposite lies three further on: 1 gives 4, 5 gives 8 % 6
    // = 2, and 3 gives 0, which is written as 6. The result is never 0, so an empty attacked_from
    // slot cannot match it.
    int opposite = (dir + 3) % 6;
    opposite = opposite == 0 ? 6 : opposite;
    int units[MAX_STACKED] = {};
    const int count = units_in_hex(attacked_hex, units);
    int rear = 0;
    for (int i = 0; i < count; ++i) {
        BoardUnit& d = board_unit(units[i]);
        bool marked = false;
        for (const std::uint8_t from : d.attacked_from) {
            // One unit attacked earlier from the opposite side is enough to make the attack a rear
            // attack on the whole stack.
            rear |= from == opposite ? 1 : 0;
            marked = marked || from == dir;
        }
        // A direction is stored once per unit, and nothing is written when its slots are full. The
        // new mark cannot turn this same attack into a rear attack, since dir and opposite always
        // differ.
        if (mark && !marked && !is_artillery(attacker)) {
            for (std::uint8_t& slot : d.attacked_from) {
                if (slot == 0) {
                    slot = static_cast<std::uint8_t>(dir);
                    break;
                }
            }
        }
    }
    write_combat_log(CLOG_LEAVE, "are_we_attacking_from_the_rear  (1)  rv=%d", rear);
    return rear;
}

void reset_attacked_from_direction(int unit)
{
    for (std::uint8_t& slot : board_unit(unit).attacked_from) {
        // 0 means a free slot, so earlier attacks on the unit no longer count towards a rear
        // attack.
        slot = 0;
    }
}

int combat_rule_select_units_for_combat()
{
    write_combat_log(CLOG_ENTER, "combat_rule_select_units_for_combat  (1)");
    const int attacker = g_attacking_unit_num;
    int units[MAX_STACKED] = {};
    const int count = units_in_hex(g_hex_being_attacked, units);
    if (g_rear_attack) {
        notice("NOTICE", "The attack is coming from behind.\nDefender: brace yourself for heavy casualties.");
    }
    g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 0;
    if (count == 2) {
        const int battery = is_artillery(units[0]) ? units[0] : (is_artillery(units[1]) ? units[1] : -1);
        if (is_artillery(attacker)) {
            // In a rear attack the target answer is ignored, and g_target_battery_only keeps the 0
            // from the set-up.
            if (g_rear_attack) {
                notice("SURPRISE ATTACK !!!", "We have caught 'em with their britches down boys, have at 'em!");
            } else {
                // Not asked, the guns fire at both units, as a computer side chooses.
                g_target_battery_only = gBoardAttackAnswers.artillery_target == 1 ? 1 : 0;
            }
            g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 1;
        } else if (specialists_not_charging(attacker)) {
            // Just the battery only while the stack holds one; else the other unit.
            if (gBoardAttackAnswers.specialist_target == 1 && battery >= 0) {
                EnemyUnit = battery;
                g_artillery_in_attack = 1;
            } else {
                // With battery 7 and infantry 9 stacked this picks 9, whichever comes first; with
                // no battery the test fails and the first unit is taken.
                EnemyUnit = units[0] == battery ? units[1] : units[0];
                g_others_in_attack = 1;
            }
            g_num_defenders = 1;
        } else {
            g_all_defenders_in = g_artillery_in_attack = g_others_in_attack = 1;
            EnemyUnit = units[0];
        }
    } else if (count == 1) {
        if (is_artillery(units[0])) {
            g_artillery_in_attack = 1;
        } else {
            g_others_in_attack = 1;
        }
    }
    g_total_men_being_attacked = 0;
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        const bool in = is_artillery(units[i]) ? g_artillery_in_attack : g_others_in_attack;
        if (!in) {
            continue;
        }
        g_total_men_being_attacked += get_board_unit_strength(gBoardBattle, units[i]);
        g_defender_men_org = board_unit(units[i]).men_start;
        if (slot < 2) {
            gCombatReport.report_defender[slot++] = units[i];
        }
    }
    // With nobody taking part the sum is 0; holding it at 1 keeps it usable as a divisor.
    g_total_men_being_attacked = g_total_men_being_attacked < 1 ? 1 : g_total_men_being_attacked;
    write_combat_log(CLOG_LEAVE, "combat_rule_select_units_for_combat  (1)  total_men=%d", g_total_men_being_attacked);
    return 0;
}

MoraleBoostPrice morale_boost_price(int unit, int hex_attacked, int hex_from)
{
    MoraleBoostPrice p{};
    p.needed = f_morale_needed_for_charge(unit, hex_attacked, hex_from);
    if (p.needed == 0) {
        return p;
    }
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    p.deficit = p.needed - board_unit(unit).morale;
    p.cost = p.deficit * board_unit(unit).men;
    return p;
}

void commit_morale_boost()
{
    const int attacker = g_attacking_unit_num;
    if (gBoardAttackAnswers.morale_boost != 1 || !g_unit_charging || !is_board_formula_unit(attacker)) {
        return;
    }
    // The answer was given before the attack began, so need and price are worked out again here
    // and nothing is paid if the charge can now go ahead unaided.
    if (f_ok_to_charge_morale(attacker, g_hex_being_attacked, g_attack_from_hex)) {
        write_combat_log(CLOG_INFO, "The charge needs no morale boost now");
        return;
    }
    const MoraleBoostPrice p = morale_boost_price(attacker, g_hex_being_attacked, g_attack_from_hex);
    const int side = CurrentPlayer == 1 ? 1 : 0;
    // Points equal to the cost are enough, so a side can be taken down to exactly 0 but not below.
    if (p.needed == 0 || p.cost <= 0 || army_morale_points[side] < p.cost) {
        write_combat_log(CLOG_INFO, "No morale boost: needed=%d, cost=%d, points=%d", p.needed, p.cost,
                         army_morale_points[side]);
        return;
    }
    g_morale_boost_spent = 1;
    do_combat_rule(CR_ATTACKER_UPDATE_HISTORY_STAT, attacker, HM_TEMP_MORALE_BOOST_PLUS, -1, -1.0);
    army_morale_points[side] -= p.cost;
    // Stores the missing part, not the morale aimed at: 8 in the case of 60 needed and 52 held.
    // The field is a signed byte, so the deficit has to stay within 127.
    board_unit(attacker).temp_morale_boost = static_cast<std::int8_t>(p.deficit);
    shell_hooks.update_main_window_title();
}
