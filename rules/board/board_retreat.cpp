// The board engine's retreat: directions, the retreat-hex search and its check
// before an attack, the morale outcomes and the removal of units.
#include "rules/board/board_retreat.h"

#include "data/board/board_cells.h"
#include "data/board/board_geometry.h"
#include "data/board/board_state_block.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/board/board_attack_answers.h"
#include "rules/board/board_casualties.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_flight.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_reinforcements.h"
#include "rules/board/board_saves.h"
#include "rules/board/board_sight.h"
#include "rules/board/board_unit_list.h"
#include "rules/combat_log.h"
#include "rules/combat_notice.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/history_events.h"
#include "rules/retreat_tables.h"

namespace {

// Works out where a beaten unit goes and carries out what follows: a step back, flight, surrender,
// desertion or removal. Before an attack, hex_available_to_retreat_to tests the attacker's way
// back and records it in g_attacker_retreat_hex, which the defender's search then leaves out, so
// the attacker's test has to come first. Answers to the players' questions are kept in
// gBoardAttackAnswers and read back while the attack runs. During combat the morale rule leads to
// retreat or flee, and both can end in kill_unit. The steps share the combat globals, so
// casualties, losses and history are booked before a unit is removed.
constexpr int kTraceRetreatCandidate = 1122;
constexpr int kUnitTypeSpecialist = 3;
constexpr int kDoubtfulAttackQuestion = 101;
constexpr int kWithdrawalQuestion = 106;
constexpr int kDuelQuestion = 107;

// A negative hex, such as the -1 of a failed search, is turned away before the cell lookup.
bool split_hex(int hex, int* x, int* y)
{
    return hex >= 0 && board_hex_cell(hex, x, y);
}

// The from hex and its two flanks that lie on the map, in that order.
int attacker_candidates(int from, int attacked, int* list)
{
    int x = 0, y = 0;
    split_hex(from, &x, &y);
    int n = 0;
    // The attacker's own starting hex comes first, so falling back there is preferred to either
    // flank.
    if (board_cell_hex(gBoardBattle, x, y) >= 0) {
        list[n++] = from;
    }
    const int dir = get_hex_direction(from, attacked);
    // Without a direction there is no row in the flank table, so the starting hex is the sole
    // candidate.
    if (dir < 1 || dir > 6) {
        warning_message("Direction must be between 1 - 6");
        return n;
    }
    // Neighbour offsets differ between even and odd columns, hence the second index by the
    // column's parity. With the starting hex this makes at most three candidates when both flanks
    // are on the map.
    for (const HexStep& o : kRetreatFlanks[dir - 1][x & 1]) {
        const int hex = board_cell_hex(gBoardBattle, x + o.dx, y + o.dy);
        if (hex >= 0) {
            list[n++] = hex;
        }
    }
    return n;
}

// The neighbours of the attacked hex other than the attacker's hex and the
// hex the attacker would fall back to, in the order of the defender's
// preference away from the attack.
int defender_candidates(int from, int attacked, int* list)
{
    int x = 0, y = 0;
    split_hex(attacked, &x, &y);
    // This points from the attacked hex towards the attacker, the reverse of the direction used
    // for the attacker's own candidates.
    const int dir = get_hex_direction(attacked, from);
    int found[6];
    int n = 0;
    for (int d = 1; d <= 6; ++d) {
        int cost = 0, tx = 0, ty = 0;
        const int hex = get_neighbor_hex_and_cost(gBoardBattle, x, y, d, &cost, &tx, &ty);
        // Leaving out g_attacker_retreat_hex keeps both sides from being sent to the same hex; it
        // relies on the attacker's search having set that value for this attack.
        if (hex < 0 || hex == from || hex == g_attacker_retreat_hex) {
            continue;
        }
        found[n++] = hex;
        tarni_log(kTraceRetreatCandidate, "hf=%d, hba=%d, dir=%d, retreat_hex[%d] = %d", from, attacked, dir, n, hex);
    }
    if (dir < 1 || dir > 6) {
        // No direction to turn away from: the neighbour order stands.
        for (int i = 0; i < n; ++i) {
            list[i] = found[i];
        }
        return n;
    }
    return order_retreat_candidates(found, n, dir, x & 1, list);
}

bool is_artillery(const BoardUnit& u)
{
    return u.unit_type == UNIT_TYPE_ARTILLERY;
}

int side_of(const BoardUnit& u)
{
    // A player value other than 1 counts as side 0, which keeps the index into the side totals at
    // 0 or 1.
    return u.player == 1 ? 1 : 0;
}

// The first artillery unit standing in the hex, or -1.
int first_battery_in_hex(int hex)
{
    const WorldMapCell* cell = board_hex_cell_at(hex);
    for (int i = 0; cell != nullptr && i < cell->num_units_stacked && i < MAX_STACKED; ++i) {
        const int unit = cell->unit_num[i];
        // The number is checked before the unit is read, so a cell entry that names no valid unit
        // is skipped.
        if (is_board_formula_unit(unit) && is_artillery(board_unit(unit))) {
            return unit;
        }
    }
    return -1;
}

// Whether the battery has a hex to limber up and fall back to: the test is
// made limbered, and the battery is put back as it stood whatever it gives.
bool battery_can_withdraw(int battery, int hex_coming_from, int hex_being_attacked)
{
    BoardUnit& b = board_unit(battery);
    const auto formation = b.formation;
    // Formation 0 is limbered. It is set on the live record because the search reads the unit from
    // there, so nothing may return before it is restored.
    b.formation = 0;
    // With defender set to 1 this asks no question, but it does overwrite g_retreat_hex.
    const int r = hex_available_to_retreat_to(battery, hex_coming_from, hex_being_attacked, 1);
    b.formation = formation;
    return r == 0;
}

void history(int rule, int unit, int event)
{
    // The combat globals can hold -1, as EnemyUnit does after kill_unit, and then there is no unit
    // to write history for.
    if (!is_board_formula_unit(unit)) {
        return;
    }
    // The two rules take the event in different places: the attacker's rule as the third argument,
    // the defender's as the fourth.
    if (rule == CR_ATTACKER_UPDATE_HISTORY_STAT) {
        do_combat_rule(rule, unit, event, -1, 0.0);
    } else {
        do_combat_rule(rule, unit, -1, event, 0.0);
    }
}

void clear_attacked_from(BoardUnit& u)
{
    for (auto& d : u.attacked_from) {
        d = 0;
    }
}

// The supply a retreating defender leaves: two, or what it has below three.
void defender_gives_ground(int unit)
{
    BoardUnit& u = board_unit(unit);
    clear_attacked_from(u);
    // A supply of 7 drops to 5, 2 to 0 and 1 to 0, so the result does not fall below zero.
    const int lost = u.supply < 3 ? u.supply : 2;
    u.supply -= lost;
    add_losses_to_side_totals(unit, lost, 1, 0, 0);
    shell_hooks.update_main_window_title();
    combat_notice(ASK_SIDE_TO_MOVE, "NOTICE", "Sir, the defender's men have given up their ground.");
    history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_ENEMY_RETREAT);
    history(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, HM_I_RETREAT);
}

void attacker_withdraws()
{
    combat_notice(ASK_SIDE_TO_MOVE, "NOTICE",
                  "The defensive volley was too much,\nThe attackers withdrew, and the defenders\nwere barely "
                  "bloodied at all.");
    history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_I_RETREAT);
    history(CR_DEFENDER_UPDATE_HISTORY_STAT, EnemyUnit, HM_ENEMY_RETREAT);
}

// A defender with nowhere to go gives itself up.
void defender_boxed_in(int unit)
{
    // The men, the supply and the strength in the attack are all taken from the unit's record, so
    // these three calls must come before kill_unit sets its men to 0.
    count_defender_men_as_casualties(unit);
    add_losses_to_side_totals(unit, board_unit(unit).supply, 1, 1, 0);
    remove_defender_from_attack(unit);
    combat_notice(ASK_THIS_MACHINE_AND_TELL, "NOTICE", "The brigade had no choice but to surrender.");
    kill_unit(unit, 1);
}

void retreat(int unit, int defender)
{
    if (defender) {
        defender_gives_ground(unit);
    } else {
        attacker_withdraws();
    }
    // The search is made afresh here instead of relying on g_retreat_hex, which other searches
    // overwrite.
    int r = get_retreat_hex(unit, g_attack_from_hex, g_hex_being_attacked, defender);
    if (defender && r < 0) {
        // A defender that finds no hex the second time is boxed in.
        r = NO_DEFENDER_RETREAT;
    }
    // An attacker that cannot fall back, or is of a kind that does not, is lost. The flag keeps
    // its losses from being booked twice when this is reached again.
    if (r == NO_ATTACKER_RETREAT || r == UNIT_DOES_NOT_RETREAT) {
        if (!g_attacker_destroyed) {
            add_losses_to_side_totals(unit, board_unit(unit).supply, 1, 1, 1);
            combat_notice(ASK_SIDE_TO_MOVE, "NOTICE",
                          "Your gambit failed, General.\nThe brigade's attack was cut off and the unit destroyed.");
            kill_unit(unit, 0);
            g_attacker_destroyed = 1;
        }
    } else if (r == NO_DEFENDER_RETREAT) {
        defender_boxed_in(unit);
    } else if (r >= 0) {
        if (defender) {
            // The morale rule runs while the defender still belongs to the attack; taking it out
            // first would change the combat figures under the rule.
            do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, unit, -1, -1, 0.0);
            remove_defender_from_attack(unit);
        }
        // An attacker that falls back to the hex it already stands in needs no move, and also
        // skips the new organization and health that a move brings.
        if (r != board_unit(unit).hexnum) {
            retreat_unit_to_hex(unit, defender, r);
        }
    } else {
        // The condition can never hold, so this marks a result that none of the branches above
        // expects.
        FORMULA_ASSERT(1 > 9998);
    }
}

void flee(int unit, int defender)
{
    // This flag is raised before anything else; the morale rule raises it too before it calls
    // here.
    g_short_circuit = 1;
    BoardUnit& u = board_unit(unit);
    if (defender) {
        do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, unit, -1, -1, 0.0);
        remove_defender_from_attack(unit);
        clear_attacked_from(u);
    }
    // The supply has to be booked before the next line clears it, or the side's total would gain
    // nothing.
    add_losses_to_side_totals(unit, u.supply, 1, 0, defender ? 0 : 1);
    u.supply = 0;
    shell_hooks.update_main_window_title();
    u.unit_flags |= UF_FLEEING;
    compute_unit_icon(gBoardBattle, unit);
    // A unit already in flight keeps the area it is heading for; the search is made just for one
    // that has none, and may itself give -1.
    if (u.flight_area == -1) {
        u.flight_area = find_nearest_reinf_area(gBoardBattle, unit);
    }
    // Flight gets its own movement: an allowance of 12 gives 8 points, whatever the unit had left
    // this turn.
    u.move_points = u.move_allowance - 4;
    // Kept to tell afterwards whether the unit got away at all.
    const int pre_flee_hex = u.hexnum;
    const int result = move_fleeing_unit(unit);
    // The history is written before the exits below, so a unit that leaves the field or is
    // destroyed still has its flight recorded.
    if (defender) {
        history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_ENEMY_FLEE);
        history(CR_DEFENDER_UPDATE_HISTORY_STAT, EnemyUnit, HM_I_FLEE);
    } else {
        history(CR_ATTACKER_UPDATE_HISTORY_STAT, unit, HM_I_FLEE);
        history(CR_DEFENDER_UPDATE_HISTORY_STAT, EnemyUnit, HM_ENEMY_FLEE);
    }
    if (u.move_allowance == -1) {
        return;  // it ran off the field
    }
    // Still on the board and in the same hex means that no step was possible, and the unit is
    // destroyed where it stands.
    if (result != FLEE_LEFT_BATTLE && u.hexnum == pre_flee_hex) {
        combat_notice(ASK_SIDE_TO_MOVE, "NOTICE", "Sir, the routing unit could not escape,\nand was destroyed.");
        const bool guns = is_board_formula_unit(g_attacking_unit_num) && is_artillery(board_unit(g_attacking_unit_num));
        add_losses_to_side_totals(unit, u.supply, 1, guns ? 0 : 1, 0);
        if (defender) {
            count_defender_men_as_casualties(unit);
            remove_defender_from_attack(unit);
        } else {
            g_short_circuit = 1;
        }
        kill_unit(unit, defender);
        return;
    }
    // Reached just by a unit that moved and is still in the battle; the others have returned
    // above.
    set_new_org_and_health(unit, f_unit_retreat_org(unit), f_unit_retreat_health(unit), 1, 1);
}

// Desertion and surrender share their course once the unit gives way.
void unit_gives_way(int unit, bool surrender)
{
    BoardUnit& u = board_unit(unit);
    // The total needs the unit's men as they stand, so it is raised before kill_unit clears them.
    gBoardState.totals[side_of(u)][surrender ? BOARD_TOTAL_MEN_SURRENDERED : BOARD_TOTAL_MEN_DESERTED] += u.men;
    // Supply is booked as lost on surrender alone; a desertion adds no supply loss here.
    if (surrender) {
        add_losses_to_side_totals(unit, u.supply, 1, 1, 0);
        shell_hooks.update_main_window_title();
    }
    // Both courses enter the same surrender events in the history; the totals above and the notice
    // below are what tell them apart.
    history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_ENEMY_SURRENDER);
    history(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, HM_I_SURRENDER);
    count_defender_men_as_casualties(unit);
    remove_defender_from_attack(unit);
    if (surrender) {
        combat_notice(ASK_THIS_MACHINE_AND_TELL, "NOTICE",
                      "The men in this unit could not stomach another death.\nThey have surrendered the colors, "
                      "Sir.\nThat brigade is lost.");
    } else {
        combat_notice(ASK_SIDE_TO_MOVE, "NOTICE", "That unit's men could not take any more.\nThey have all deserted.");
    }
    kill_unit(unit, 1);
}

int gives_way_check(int unit, bool surrender)
{
    const char* line = surrender ? "combat_rule_defender_surrender_check" : "combat_rule_defender_desertion_check";
    write_combat_log(CLOG_ENTER, "%s  (1)", line);
    FORMULA_ASSERT(is_board_formula_unit(unit));
    // A unit that gave way under one of the two checks has an allowance of -1, so the other check
    // then passes it over. Both use the same formula.
    if (is_board_formula_unit(unit) && board_unit(unit).move_allowance != -1 &&
        f_surrender_check(unit, g_attacking_unit_num)) {
        unit_gives_way(unit, surrender);
    }
    write_combat_log(CLOG_LEAVE, "%s  (1)", line);
    return 0;
}

}  // namespace

// Gives 1 to 6 for the side of hex_a that faces hex_b, or 0 when there is none. From column 10,
// row 5: 1 is 1006, 2 is 906, 3 is 905, 4 is 1004, 5 is 1105 and 6 is 1106. Hexes further apart
// are first reduced to a neighbour of hex_a.
int get_hex_direction(int hex_a, int hex_b)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!split_hex(hex_a, &x1, &y1) || !split_hex(hex_b, &x2, &y2)) {
        return 0;
    }
    if (!board_hexes_adjacent(hex_a, hex_b)) {
        // The hex next to a on the line from b stands in for b.
        const int near = get_approach_hex(gBoardBattle, x2, y2, x1, y1);
        if (!split_hex(near, &x2, &y2)) {
            return 0;
        }
    }
    // The parity is that of the second hex's column. For neighbouring columns it is the opposite
    // of the first one's, and the row tests below are written for it.
    const bool odd = (x2 & 1) != 0;
    if (x2 == x1) {
        return y2 == y1 + 1 ? 1 : (y2 == y1 - 1 ? 4 : 0);
    }
    if (x2 == x1 - 1) {
        // From column 10, row 5, the odd column 9 gives 2 for row 6 and 3 for row 5. From column
        // 11, row 5, the even column 10 gives 2 for row 5 and 3 for row 4.
        if (y2 == (odd ? y1 + 1 : y1)) {
            return 2;
        }
        return y2 == (odd ? y1 : y1 - 1) ? 3 : 0;
    }
    if (x2 == x1 + 1) {
        if (y2 == (odd ? y1 : y1 - 1)) {
            return 5;
        }
        return y2 == (odd ? y1 + 1 : y1) ? 6 : 0;
    }
    return 0;
}

// Fills the caller's list, which must have room for six, with the candidates in order of
// preference and gives their number. Whether the unit may enter them is not tested here;
// get_retreat_hex does that.
int find_retreat_hexes(int hex_coming_from, int hex_being_attacked, int* list, int defender)
{
    write_combat_log(CLOG_ENTER, "find_retreat_hexes  (1)");
    // Places beyond the count stay -1, so that a reader of the whole list meets no leftover hex.
    for (int i = 0; i < 6; ++i) {
        list[i] = -1;
    }
    int n = 0;
    int x = 0, y = 0;
    // The hexes come with an attack from another machine: one off the board
    // has no candidates rather than an assertion.
    if (hex_coming_from != hex_being_attacked && split_hex(hex_coming_from, &x, &y) &&
        split_hex(hex_being_attacked, &x, &y)) {
        n = defender ? defender_candidates(hex_coming_from, hex_being_attacked, list)
                     : attacker_candidates(hex_coming_from, hex_being_attacked, list);
    }
    write_combat_log(CLOG_LEAVE, "find_retreat_hexes  (1)  rv=%d", n);
    return n;
}

// Gives the first candidate hex that the unit can enter, or one of the codes for no retreat. Each
// way out also leaves the result in g_retreat_hex, so even a mere test changes that global.
int get_retreat_hex(int unit, int hex_coming_from, int hex_being_attacked, int defender)
{
    write_combat_log(CLOG_ENTER, "get_retreat_hex  (1)");
    int rv = defender ? NO_DEFENDER_RETREAT : NO_ATTACKER_RETREAT;
    if (!is_board_formula_unit(unit)) {
        FORMULA_ASSERT(is_board_formula_unit(unit));
        g_retreat_hex = rv;
        write_combat_log(CLOG_LEAVE, "get_retreat_hex  (1)  rv=%d", rv);
        return rv;
    }
    const BoardUnit& u = board_unit(unit);
    // As attackers, artillery does not fall back, nor does a specialist unless it is charging. As
    // defenders both search for a hex like other units.
    if (!defender && (is_artillery(u) || (u.unit_type == kUnitTypeSpecialist && !g_unit_charging))) {
        g_retreat_hex = UNIT_DOES_NOT_RETREAT;
        write_combat_log(CLOG_LEAVE, "get_retreat_hex  (2) UNIT_DOES_NOT_RETREAT    rv=%d", UNIT_DOES_NOT_RETREAT);
        return UNIT_DOES_NOT_RETREAT;
    }
    int list[6];
    const int n = find_retreat_hexes(hex_coming_from, hex_being_attacked, list, defender);
    // The list is in order of preference, so the search stops at the first hex that lets the unit
    // in; a later hex is used just when the earlier ones refuse.
    for (int i = 0; i < n; ++i) {
        if (can_unit_move_into_hex(gBoardBattle, unit, list[i]) == ENTRY_OK) {
            rv = list[i];
            break;
        }
    }
    g_retreat_hex = rv;
    write_combat_log(CLOG_LEAVE, "get_retreat_hex  (1)  rv=%d", rv);
    return rv;
}

// Gives 0 when the attack may go on, 4 when the attacking side declines a doubtful attack, -1 for
// an attacker that does not retreat and NO_DEFENDER_RETREAT for a defender with no way out. A
// caller that tests for plain truth would mix these up.
int hex_available_to_retreat_to(int unit, int hex_coming_from, int hex_being_attacked, int defender)
{
    write_combat_log(CLOG_ENTER, "hex_available_to_retreat_to  (1)");
    const int r = get_retreat_hex(unit, hex_coming_from, hex_being_attacked, defender);
    int rv = 0;
    if (r == UNIT_DOES_NOT_RETREAT) {
        write_combat_log(CLOG_LEAVE, "hex_available_to_retreat_to  (2)  rv=%d   UNIT_DOES_NOT_RETREAT", -1);
        return -1;
    }
    if (r == NO_ATTACKER_RETREAT) {
        // No hex of a former attack stays barred to the defenders.
        g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
        // Asking here during combat could give different answers on different machines, so the
        // stored answer decides: 0 stops the attack with 4, and other values let it go on.
        if (g_combat_in_progress) {
            // The attack being carried out was sent with the attacker's
            // answer; every machine reads it and asks nothing. An attack sent
            // without it went ahead.
            rv = gBoardAttackAnswers.doubtful_attack == 0 ? 4 : 0;
        } else {
            const int choice =
                request_message_choice(kDoubtfulAttackQuestion, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "WARNING", "%s",
                                       "Sir, if we do not capture the enemy position,\nthe brigade has "
                                       "no safe place to fall back,\nand will surely break and "
                                       "run.\nAre you sure you want the boys to\ncarry out this "
                                       "attack?");
            // The answer is stored so that the same test, run again while the attack is carried
            // out, follows it without asking.
            gBoardAttackAnswers.doubtful_attack = choice == BOX_YES ? 1 : 0;
            rv = choice == BOX_YES ? 0 : 4;
        }
    } else if (!defender) {
        // Recorded for defender_candidates, which then keeps the defenders out of this hex.
        g_attacker_retreat_hex = r;
    } else if (r == NO_DEFENDER_RETREAT) {
        rv = NO_DEFENDER_RETREAT;
    }
    write_combat_log(CLOG_LEAVE, "hex_available_to_retreat_to  (1)  rv=%d", rv);
    return rv;
}

// Called by kill_unit with the leader's index, before that leader is marked as gone. It may stay
// null, in which case the leader is just marked.
void (*on_board_leader_gone)(int leader) = nullptr;

// Takes the first such unit in stacking order; an empty hex, one off the board or one with
// artillery alone gives -1.
int find_non_artillery_unit_in_hex(int hex)
{
    const WorldMapCell* cell = board_hex_cell_at(hex);
    if (cell == nullptr) {
        return -1;
    }
    for (int i = 0; i < cell->num_units_stacked && i < MAX_STACKED; ++i) {
        const int unit = cell->unit_num[i];
        if (is_board_formula_unit(unit) && !is_artillery(board_unit(unit))) {
            return unit;
        }
    }
    return -1;
}

void remove_defender_from_attack(int unit)
{
    if (!is_board_formula_unit(unit)) {
        FORMULA_ASSERT(is_board_formula_unit(unit));
        return;
    }
    // The strength is read at this moment, so the unit must be taken out of the attack before
    // kill_unit changes its record.
    take_defender_out_of_attack("remove_defender_from_attack", is_artillery(board_unit(unit)),
                                get_board_unit_strength(gBoardBattle, unit));
}

// Takes a unit out of the battle but keeps its record, so unit numbers stay valid. Calling it
// twice does no harm to the totals, as the second call finds the allowance at -1 and leaves. What
// a caller still needs of the men, EnemyUnit or CurrentUnit must be read beforehand.
void kill_unit(int unit, int defender)
{
    write_combat_log(CLOG_ENTER, "kill_unit  (1)");
    if (!is_board_formula_unit(unit)) {
        FORMULA_ASSERT(is_board_formula_unit(unit));
        return;
    }
    BoardUnit& u = board_unit(unit);
    // This comes before the test for a fallen unit, so the retreating unit is let go even when the
    // call ends early.
    if (unit == g_retreating_unit) {
        g_retreating_unit = -1;
    }
    if (u.move_allowance == -1) {
        // Already out of the battle: its men were counted and its cell and
        // leader let go when it fell.
        tarni_log(TRACE_WARNING, "Guy is already dead (%d)", unit);
        write_combat_log(CLOG_LEAVE, "kill_unit  (2)  Guy is already dead");
        return;
    }
    mark_hex_fire(unit, KILLED_UNIT_LOSS);
    // The casualties are taken from the men, so this must stay above the line that sets them to 0.
    if (defender) {
        g_casualties_defender += u.men;
    } else {
        g_casualties_attacker = u.men;
    }
    // An allowance of -1 is the mark of a unit out of the battle; the morale, desertion and
    // reinforcement code test for it.
    u.move_allowance = -1;
    u.move_points = -1;
    u.icon = ICON_ELIMINATED;
    u.men = 0;
    clear_unit_flag_bits(gBoardBattle, unit, UF_DUG_IN | UF_RESTING | UF_FLEEING | UF_CHARGE | UF_IN_FLIGHT_STEP);
    // The range test covers units without a leader as well as an index beyond the leaders loaded.
    if (u.ldr_ptr >= 0 && u.ldr_ptr < gBoardBattle.num_of_leaders_in_db) {
        if (on_board_leader_gone != nullptr) {
            on_board_leader_gone(u.ldr_ptr);
        }
        gBoardBattle.leader_db_info[u.ldr_ptr].gone = 1;
    }
    // The cell is found from the unit's own column and row, which are still those it fell in; a
    // unit not listed there has nothing to remove.
    const int slot = find_unit_in_map_cell(gBoardBattle, unit, u.arrx, u.arry);
    if (slot >= 0) {
        remove_unit_from_map_cell(gBoardBattle, slot, u.arrx, u.arry, false);
    }
    // The fallen unit must not stay selected, so the hex and unit of its side are set to -1.
    if (defender) {
        EnemyHex = -1;
        EnemyUnit = -1;
    } else {
        CurrentHex = -1;
        remove_unit_from_moveable_list(gBoardBattle, unit);
        CurrentUnit = -1;
    }
    battle_view_hooks.refresh_map_window(0);
    write_combat_log(CLOG_LEAVE, "kill_unit  (1)");
}

// Chooses the formula and gives its result; acting on it is left to the caller. The rule below
// passes the enemy unit as "tested" and the attacker as "other" for both sides, so the formulas
// get the attacker first and the defender second. stand_fast matters just for a defender.
int morale_check_with_possible_retreat_or_flee(int tested, int other, int stand_fast, int defender)
{
    write_combat_log(CLOG_ENTER, "morale_check_with_possible_retreat_or_flee  (1)");
    int rv = MORALE_HOLDS;
    if (defender) {
        rv = stand_fast ? f_defender_stand_fast_check(other, tested, g_unit_charging)
                        : f_morale_level_defend(other, tested, g_unit_charging);
    } else {
        rv = f_attacker_normal_morale_check(other, tested, g_unit_charging);
    }
    write_combat_log(CLOG_LEAVE, "morale_check_with_possible_retreat_or_flee  (1)  rv=%d", rv);
    return rv;
}

int combat_rule_check_morale_for_retreat_flee(int unit, int stand_fast, int defender)
{
    write_combat_log(CLOG_ENTER, "combat_rule_check_morale_for_retreat_flee  (1)");
    FORMULA_ASSERT(is_board_formula_unit(unit));
    // An earlier rule of the same combat may have removed the unit, and then there is nothing left
    // to test.
    if (!is_board_formula_unit(unit) || board_unit(unit).move_allowance == -1) {
        write_combat_log(CLOG_LEAVE, "combat_rule_check_morale_for_retreat_flee  (1)");
        return 0;
    }
    g_morale_result = morale_check_with_possible_retreat_or_flee(EnemyUnit, g_attacking_unit_num, stand_fast, defender);
    if (g_morale_result != MORALE_HOLDS) {
        g_short_circuit = 1;
        // A trial search: what matters here is whether a defender has a way out. An attacker
        // without one is not turned to flight but destroyed in retreat.
        const int r = get_retreat_hex(unit, g_attack_from_hex, g_hex_being_attacked, defender);
        g_retreating_unit = unit;
        if (r == NO_DEFENDER_RETREAT) {
            // With nowhere to go a retreat becomes a flight, so the defender goes to flee instead
            // of being boxed in by retreat.
            g_morale_result = MORALE_FLEES;
            combat_notice(ASK_SIDE_TO_MOVE, "NOTICE",
                          "Sir, the unit tried to retreat,\nbut had no place to go, and panicked.\n Now they are "
                          "fleeing for their lives.");
        }
        if (g_morale_result == MORALE_RETREATS) {
            retreat(unit, defender);
        } else if (g_morale_result == MORALE_FLEES) {
            flee(unit, defender);
        } else {
            FORMULA_ASSERT(1 > 9997);
        }
    }
    write_combat_log(CLOG_LEAVE, "combat_rule_check_morale_for_retreat_flee  (1)");
    return 0;
}

int combat_rule_defender_desertion_check(int unit)
{
    return gives_way_check(unit, false);
}

int combat_rule_defender_surrender_check(int unit)
{
    return gives_way_check(unit, true);
}

// Puts the defender's questions before the attack and writes the replies to "answers". A question
// that is not put leaves its field as the caller set it, so the caller must fill in starting
// values.
void ask_defender_artillery_questions(int hex_coming_from, int hex_being_attacked, int artillery_in_attack,
                                      BoardAttackAnswers* answers)
{
    const int battery = first_battery_in_hex(hex_being_attacked);
    if (battery < 0) {
        return;
    }
    if (battery_can_withdraw(battery, hex_coming_from, hex_being_attacked)) {
        answers->artillery_withdrawal =
            request_message_choice(kWithdrawalQuestion, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO_ALT,
                                   "Artillery Retreat Question", "%s",
                                   "Defender: Will you withdraw your artillery,\nwhile the bombardment is just "
                                   "startin'?") == BOX_YES
                ? 1
                : 0;
    }
    const BoardUnit& b = board_unit(battery);
    // The duel is offered when the battery stays, the attack has artillery, the guns are
    // unlimbered and there is supply to fire. ask_artillery_duel tests the same conditions again
    // during the attack.
    if (answers->artillery_withdrawal != 1 && artillery_in_attack && b.formation != 0 && b.supply > 0) {
        answers->artillery_duel =
            request_message_choice(kDuelQuestion, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO, "Artillery Duel Question",
                                   "%s", "Defender: Should we counterfire the enemy's battery?") == BOX_YES
                ? 1
                : 0;
    }
}

// Asks nothing despite its name: it applies the stored answer during the attack. The way out is
// tested again, so a yes counts just when the battery can still leave.
int ask_artillery_withdrawal()
{
    write_combat_log(CLOG_ENTER, "ask_artillery_withdrawal  (1)");
    const int battery = first_battery_in_hex(g_hex_being_attacked);
    if (battery >= 0 && battery_can_withdraw(battery, g_hex_coming_from, g_hex_being_attacked) &&
        gBoardAttackAnswers.artillery_withdrawal == 1) {
        g_artillery_withdraws = 1;
    }
    write_combat_log(CLOG_LEAVE, "ask_artillery_withdrawal  (1)");
    return 0;
}

// Must follow ask_artillery_withdrawal, because a battery that withdraws takes no part in a duel.
int ask_artillery_duel()
{
    write_combat_log(CLOG_ENTER, "ask_artillery_duel  (1)");
    const int battery =
        g_artillery_withdraws || !g_artillery_in_attack ? -1 : first_battery_in_hex(g_hex_being_attacked);
    if (battery >= 0) {
        const BoardUnit& b = board_unit(battery);
        // Limbered guns cannot answer, so the stored reply is not looked at; the defending side
        // gets a notice instead.
        if (b.formation == 0) {
            combat_notice(ASK_SIDE_NOT_TO_MOVE, "NOTICE", "We have caught them limbered up!\nButcher them, men!");
        } else if (b.supply > 0) {
            if (gBoardAttackAnswers.artillery_duel == 1) {
                g_artillery_duel = 1;
            }
        } else {
            combat_notice(ASK_SIDE_NOT_TO_MOVE, "NOTICE",
                          "The cannons being attacked cannot return fire.\nThe unit has no shells.");
        }
    }
    write_combat_log(CLOG_LEAVE, "ask_artillery_duel  (1)");
    return 0;
}

void count_defender_men_as_casualties(int unit)
{
    // The global holds the unit's men while the morale rule runs and goes back to 0 afterwards, so
    // an earlier value in it is lost. The unit must still have its men, so this precedes
    // kill_unit.
    g_casualties_defender = board_unit(unit).men;
    gCombatReport.casualties[1] += g_casualties_defender;
    do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, unit, -1, -1, 0.0);
    g_casualties_defender = 0;
}

void retreat_unit_to_hex(int unit, int fleeing, int hex)
{
    // The new organization and health are worked out before the move, while the unit still stands
    // in the hex it is leaving.
    set_new_org_and_health(unit, f_unit_retreat_org(unit), f_unit_retreat_health(unit), 1, 1);
    // The selection stays with the selected unit when another one moves.
    const int selected_hex = CurrentHex;
    move_unit_to_hex(gBoardBattle, fleeing, unit, board_unit(unit).hexnum, hex);
    if (unit != CurrentUnit) {
        CurrentHex = selected_hex;
    }
    update_all_unit_icons(gBoardBattle);
}
