// The board morale and resolve formulas.
#include "rules/board/board_morale.h"

#include <cstdlib>

#include "data/battle_state.h"
#include "data/board/board_cells.h"
#include "data/game_state.h"
#include "platform/support.h"
#include "rules/board/board_formula_support.h"
#include "rules/combat_log.h"
#include "rules/combat_state.h"
#include "rules/formula_terms.h"

namespace {

// These routines work out a unit's morale and judge from it whether the unit can attack, charge,
// move, hold or must surrender. setup_units_morale stores the result of f_calculate_morale in the
// unit, and the later checks read that stored value, so it has to be set first. Most attack and
// defence checks go through can_attack_calc and compare its value with a threshold of their own,
// and some also accept a large superiority in men. The units live in the shared gBoardBattle, and
// the search for a needed morale changes a unit's morale there for a moment. The history,
// surrender and side-wide effects are only returned, not stored.
void assert_unit(int unit)
{
    FORMULA_ASSERT(unit >= 0);
    FORMULA_ASSERT(unit < gBoardBattle.NumOfUnitsOnBoard);
}

// A cell without a terrain modifier counts as a boost of 0, so callers can add the result without
// a test.
int morale_boost_of(const WorldMapCell* cell)
{
    const BoardTerrainMod* mod = board_cell_terrain_mod(cell);
    return mod ? mod->termod_mor_bst : 0;
}

// The attacker's value of its check against the other unit, or on its own hex.
double attacker_value(int attacker, int other)
{
    const int hex = board_unit(attacker).hexnum;
    // With no other unit, the -1 leaves out the height change, and the terrain boost comes from
    // the attacker's own hex.
    return other >= 0 ? can_attack_calc(attacker, hex, board_unit(other).hexnum) : can_attack_calc(attacker, -1, hex);
}

// The lowest morale above the unit's own at which its can-attack value
// passes the threshold, or 0; the unit's morale is put back.
int morale_needed(int unit, int hex_from, int hex_to, double threshold, int* found)
{
    // The reference is to the live unit, because can_attack_calc takes the morale from there and
    // not from an argument. Each way out of this function must therefore put the old value back.
    BoardUnit& u = board_unit(unit);
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    const int m = u.morale;
    *found = 0;
    // The search goes upward one point at a time, so the first hit is the lowest. A unit already
    // at 100 gets no trial and the result is 0.
    for (int raised = m + 1; raised <= 100; ++raised) {
        u.morale = static_cast<std::int8_t>(raised);
        if (can_attack_calc(unit, hex_from, hex_to) > threshold) {
            *found = 1;
            u.morale = static_cast<std::int8_t>(m);
            return raised;
        }
    }
    u.morale = static_cast<std::int8_t>(m);
    return 0;
}

// One entry of the history table: the change in morale history and the log text, whose single %d
// takes the unit number.
struct HistoryRow {
    int value;
    const char* line;
};

}  // namespace

int f_calculate_morale(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "f_calculate_morale");
    assert_unit(unit);
    const BoardUnit& u = board_unit(unit);
    const int boost = morale_boost_of(board_unit_cell(unit));
    const int influence = static_cast<int>(board_unit_leader(unit).influence * 2.5);
    const int experience = static_cast<int>(u.experience * 2.5);
    const int quality = static_cast<int>(u.quality * 1.5);
    const int health = static_cast<int>(u.health * 2.0);
    const int organization = static_cast<int>(u.organization * 1.5);
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a signed modifier, not a character
    const int weapon_effect = board_unit_weapon(unit).morale_effect;
    write_combat_log(CLOG_VARIABLE, "termod_mor_bst = %d", boost);
    write_combat_log(CLOG_VARIABLE, "experience * 2.5 = %d", experience);
    write_combat_log(CLOG_VARIABLE, "Unit Qual * 1.5  = %d", quality);
    write_combat_log(CLOG_VARIABLE, "Unit Hlth* 2.0 = %d", health);
    write_combat_log(CLOG_VARIABLE, "Unit Orgz*1.5  = %d", organization);
    write_combat_log(CLOG_VARIABLE, "ldr infl * 2.5 = %d", influence);
    write_combat_log(CLOG_VARIABLE, "Weapon Mor Efct= %d", weapon_effect);
    write_combat_log(CLOG_VARIABLE, "Unit Hist Stat = %d", u.history);
    write_combat_log(CLOG_VARIABLE, "Num Of Men Now = %d", u.men);
    write_combat_log(CLOG_VARIABLE, "Num Of Men Org = %d", u.men_start);
    // A unit without men at the start has no loss share.
    const double tempa = u.men_start != 0 ? (1.0 - static_cast<double>(u.men) / u.men_start) * 25 : 0.0;
    write_combat_log(CLOG_VARIABLE, "tempa          = %f", tempa);
    const int base = (influence + experience + quality + health + organization) / 10;
    int morale = static_cast<int>(base + weapon_effect + u.history + boost - tempa);
    write_combat_log(CLOG_VARIABLE, "morale_value = %d", morale);
    // The result stays within 0..99, which also lets setup_units_morale store it in a signed byte
    // without loss.
    morale = morale >= 100 ? 99 : (morale < 0 ? 0 : morale);
    write_combat_log(CLOG_FORMULA_END, "f_calculate_morale  (1) rv=%d", morale);
    return morale;
}

// Pass -1 for all units on the board or an index for one of them. The old morale is not an input
// to the formula, so a repeated call with the same ratings gives the same value.
int setup_units_morale(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "setup_units_morale");
    if (unit == -1) {
        for (int i = 0; i < gBoardBattle.NumOfUnitsOnBoard; ++i) {
            gBoardBattle.s_unit_data[i].morale = static_cast<std::int8_t>(f_calculate_morale(i));
        }
    } else {
        assert_unit(unit);
        board_unit(unit).morale = static_cast<std::int8_t>(f_calculate_morale(unit));
    }
    write_combat_log(CLOG_FORMULA_END, "setup_units_morale");
    return 0;
}

// The value that the checks compare with their thresholds. It is computed from the stored morale
// at the time of the call, which morale_needed relies on for its trials. A hex_from of -1 means
// that there is no movement between hexes to judge.
double can_attack_calc(int unit, int hex_from, int hex_to)
{
    write_combat_log(CLOG_FORMULA_START, "can_attack_calc");
    assert_unit(unit);
    const BoardUnit& u = board_unit(unit);
    const LeaderDbInfo& leader = board_unit_leader(unit);
    double f = 0.0;
    if (u.unit_type == UNIT_TYPE_ARTILLERY) {
        write_combat_log(CLOG_VARIABLE, "ARTILLERY CAN_ATTACK_CALC");
        write_combat_log(CLOG_VARIABLE, "Ldr Infl.  = %d", leader.influence);
        write_combat_log(CLOG_VARIABLE, "Morale * 3 = %d", u.morale * 3);
        // Artillery is rated without height or terrain, so both hex arguments are ignored and not
        // even checked for range.
        f = can_attack_value(true, leader.influence, leader.loyalty, u.morale, 0, 0);
    } else {
        FORMULA_ASSERT(hex_to >= 0);
        FORMULA_ASSERT(hex_to <= 5050);
        const int boost = morale_boost_of(board_hex_cell_at(hex_to));
        // Positive when the target lies higher: from height 2 to height 5 gives 3. The test for -1
        // also keeps that value from being used as a hex number.
        const int h = hex_from != -1 ? board_hex_height(hex_to) - board_hex_height(hex_from) : 0;
        write_combat_log(CLOG_VARIABLE, "height_chg = %d", h);
        write_combat_log(CLOG_VARIABLE, "hex_from   = %d", hex_from);
        write_combat_log(CLOG_VARIABLE, "hex_to     = %d", hex_to);
        write_combat_log(CLOG_VARIABLE, "termod_mor_bst = %d", boost);
        write_combat_log(CLOG_VARIABLE, "Ldr Loyl.  = %d", leader.loyalty);
        write_combat_log(CLOG_VARIABLE, "Morale * 3 = %d", u.morale * 3);
        f = can_attack_value(false, leader.influence, leader.loyalty, u.morale, h, boost);
    }
    write_combat_log(CLOG_VARIABLE, "f_val      = %f", f);
    write_combat_log(CLOG_FORMULA_END, "can_attack_calc  (1) rv=%f", f);
    return f;
}

// The attacked hex comes before the hex of origin here, the reverse of can_attack_calc, so take
// care when passing arguments on. The men on the unit's side are counted in the hex where it
// stands, not in hex_from.
int f_ok_to_attack_morale(int unit, int hex_attacked, int hex_from)
{
    write_combat_log(CLOG_FORMULA_START, "f_ok_to_attack_morale");
    assert_unit(unit);
    FORMULA_ASSERT(hex_from >= 0);
    FORMULA_ASSERT(hex_from <= 5050);
    FORMULA_ASSERT(hex_attacked >= 0);
    FORMULA_ASSERT(hex_attacked <= 5050);
    const double f = can_attack_calc(unit, hex_from, hex_attacked);
    const int us = num_of_troops_in_hex(board_unit(unit).hexnum);
    const int them = num_of_troops_in_hex(hex_attacked);
    write_combat_log(CLOG_VARIABLE, "attack_val = %f", f);
    write_combat_log(CLOG_VARIABLE, "num_us     = %d", us);
    write_combat_log(CLOG_VARIABLE, "num_them   = %d", them);
    // Numbers can replace morale: 2500 men against 500 is a ratio of 5 and passes whatever the
    // attack value. An empty target hex fails the test on them, which also prevents a division by
    // zero, and then only the attack value counts.
    const int rv = f > 1.2 || (them > 0 && static_cast<double>(us) / them > 4) ? 1 : 0;
    write_combat_log(CLOG_FORMULA_END, "f_ok_to_attack_morale  (1)  rv = %d", rv);
    return rv;
}

int f_ok_to_charge_morale(int unit, int hex_attacked, int hex_from)
{
    write_combat_log(CLOG_FORMULA_START, "f_ok_to_charge_morale");
    assert_unit(unit);
    FORMULA_ASSERT(hex_from >= 0);
    FORMULA_ASSERT(hex_from <= 5050);
    FORMULA_ASSERT(hex_attacked >= 0);
    FORMULA_ASSERT(hex_attacked <= 5050);
    const BoardUnit& u = board_unit(unit);
    const int us = num_of_troops_in_hex(u.hexnum);
    const int them = num_of_troops_in_hex(hex_attacked);
    write_combat_log(CLOG_VARIABLE, "num_us     = %d", us);
    write_combat_log(CLOG_VARIABLE, "num_them   = %d", them);
    write_combat_log(CLOG_VARIABLE, "hex_from   = %d", hex_from);
    write_combat_log(CLOG_VARIABLE, "hex_to     = %d", hex_attacked);
    write_combat_log(CLOG_VARIABLE, "Unit Orgz  = %d", u.organization);
    write_combat_log(CLOG_VARIABLE, "Morale     = %d", u.morale);
    // Either test passes the charge; the second is tried only when the first fails.
    int rv = 0;
    // All three conditions of the first test must hold, so a unit with organization 65 needs the
    // second. A ratio above 6 is also above the 4 that f_ok_to_attack_morale accepts, so the
    // second test is decided by the numbers alone: 3500 men against 500 pass.
    if ((u.morale > 60 && u.organization > 65 && can_attack_calc(unit, hex_from, hex_attacked) > 1.4) ||
        (f_ok_to_attack_morale(unit, hex_attacked, hex_from) == 1 && them > 0 && static_cast<double>(us) / them > 6)) {
        rv = 1;
    }
    write_combat_log(CLOG_FORMULA_END, "f_ok_to_charge_morale  (1) rv=%d", rv);
    return rv;
}

// Gives the morale at which the attack value would exceed 1.4. A result of 0 means either that no
// rise is needed or that no morale up to 100 is enough; only the log line tells the two apart.
int f_morale_needed_for_charge(int unit, int hex_attacked, int hex_from)
{
    write_combat_log(CLOG_FORMULA_START, "f_morale_needed_for_charge");
    assert_unit(unit);
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    const int m = board_unit(unit).morale;
    const int us = num_of_troops_in_hex(board_unit(unit).hexnum);
    const int them = num_of_troops_in_hex(hex_attacked);
    if (them > 0 && static_cast<double>(us) / them > 4) {
        // The log shows the present morale although the function returns 0, so the logged rv is
        // not the returned value on this path or the next.
        write_combat_log(CLOG_FORMULA_END, "f_morale_needed_for_charge (1)  rv = %d", m);
        return 0;
    }
    if (can_attack_calc(unit, hex_from, hex_attacked) > 1.4) {
        write_combat_log(CLOG_FORMULA_END, "f_morale_needed_for_charge (2)  rv = %d", m);
        return 0;
    }
    int found = 0;
    const int needed = morale_needed(unit, hex_from, hex_attacked, 1.4, &found);
    write_combat_log(CLOG_FORMULA_END,
                     found ? "f_morale_needed_for_charge (3)  rv = %d" : "f_morale_needed_for_charge (4)  rv = %d",
                     needed);
    return needed;
}

// Judges the unit on a single hex, so height plays no part. As with the charge, 0 stands both for
// a unit that already passes 1.2 and for one that cannot reach it.
int f_morale_needed_for_rally(int unit, int hex)
{
    write_combat_log(CLOG_FORMULA_START, "f_morale_needed_for_rally");
    assert_unit(unit);
    if (can_attack_calc(unit, -1, hex) > 1.2) {
        write_combat_log(CLOG_FORMULA_END, "f_morale_needed_for_rally (2)  rv = %d", board_unit(unit).morale);
        return 0;
    }
    int found = 0;
    const int needed = morale_needed(unit, -1, hex, 1.2, &found);
    write_combat_log(CLOG_FORMULA_END,
                     found ? "f_morale_needed_for_rally (3)  rv = %d" : "f_morale_needed_for_rally (4)  rv = %d",
                     needed);
    return needed;
}

int get_rally_pts(int unit)
{
    assert_unit(unit);
    write_combat_log(CLOG_ENTER, "get_rally_pts (1)");
    const BoardUnit& u = board_unit(unit);
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    const int m = u.morale;
    const int needed = f_morale_needed_for_rally(unit, u.hexnum);
    // Both meanings of 0 end here as -1, so a caller must treat a negative price as no rally to
    // buy and not as an amount.
    if (needed == 0) {
        return -1;
    }
    // The factor is one fifteenth: each missing point of morale costs one point for every 15 men,
    // with the fraction dropped at the end. For 100 men at morale 40 who need 50, 1000 / 15 gives
    // 66.
    const int price = static_cast<int>(u.men * (needed - m) * 0.06666666666666667);
    write_combat_log(CLOG_LEAVE, "get_rally_pts (1)  rv=%d", price);
    return price;
}

// A negative value for the other unit is allowed and makes the attacker's own hex the place
// judged. The result is the band that morale_check_band finds for the value at 1.2, not a plain
// yes or no.
int f_attacker_normal_morale_check(int attacker, int other, int /*charge*/)
{
    write_combat_log(CLOG_FORMULA_START, "f_attacker_normal_morale_check");
    FORMULA_ASSERT(attacker >= 0);
    FORMULA_ASSERT(attacker < gBoardBattle.NumOfUnitsOnBoard);
    const double f = attacker_value(attacker, other);
    write_combat_log(CLOG_VARIABLE, "f_val      = %f", f);
    write_combat_log(CLOG_VARIABLE, "morale     = %d", board_unit(attacker).morale);
    write_combat_log(CLOG_VARIABLE, "unit org   = %d", board_unit(attacker).organization);
    const int rv = morale_check_band(f, 1.2);
    write_combat_log(CLOG_FORMULA_END, "f_attacker_normal_morale_check  (1) rv=%d", rv);
    return rv;
}

int f_defender_stand_fast_check(int attacker, int defender, int /*charge*/)
{
    write_combat_log(CLOG_FORMULA_START, "f_defender_stand_fast_check");
    FORMULA_ASSERT(attacker >= 0);
    FORMULA_ASSERT(attacker < gBoardBattle.NumOfUnitsOnBoard);
    // The value is the attacker's, measured toward the defender's hex; the defender's own morale
    // does not enter it. f_morale_level_defend is the check that reads the defender's.
    const double f = attacker_value(attacker, defender);
    write_combat_log(CLOG_VARIABLE, "f_val      = %f", f);
    const int rv = morale_check_band(f, 1.15);
    write_combat_log(CLOG_FORMULA_END, "f_defender_stand_fast_check  (1) rv=%d", rv);
    return rv;
}

int f_morale_level_defend(int attacker, int defender, int /*charge*/)
{
    write_combat_log(CLOG_FORMULA_START, "f_morale_level_defend");
    FORMULA_ASSERT(defender >= 0);
    FORMULA_ASSERT(defender < gBoardBattle.NumOfUnitsOnBoard);
    const int hex = board_unit(defender).hexnum;
    // The path runs from the attacker's hex to the defender's, so the height change is positive
    // when the defender stands higher, and the terrain boost is that of the defender's hex.
    // Without an attacker the height is left out.
    const double f = attacker >= 0 ? can_attack_calc(defender, board_unit(attacker).hexnum, hex)
                                   : can_attack_calc(defender, -1, hex);
    write_combat_log(CLOG_VARIABLE, "fval      = %f", f);
    const int rv = morale_check_band(f, 1.1);
    write_combat_log(CLOG_FORMULA_END, "f_morale_level_defend  (1) rv=%d", rv);
    return rv;
}

int f_ok_to_move_morale(int unit, int /*unused*/, int hex)
{
    write_combat_log(CLOG_FORMULA_START, "f_ok_to_move_morale");
    assert_unit(unit);
    FORMULA_ASSERT(hex >= 0);
    FORMULA_ASSERT(hex < 5050);
    const BoardUnit& u = board_unit(unit);
    write_combat_log(CLOG_VARIABLE, "Unit Hlth  = %d", u.health);
    write_combat_log(CLOG_VARIABLE, "Unit Orgz  = %d", u.organization);
    write_combat_log(CLOG_VARIABLE, "Morale     = %d", u.morale);
    const int base = play_level == 0 ? 130 : 124;
    // Health and organization must each be at least 25. Beyond that, loyalty has to make up what
    // morale and organization lack: with morale 50 and organization 40 it must exceed 40 at
    // Beginner and 34 on the other levels. The hex is checked for range but does not affect the
    // answer.
    const int val =
        u.health > 24 && u.organization > 24 && board_unit_leader(unit).loyalty > base - u.morale - u.organization ? 1
                                                                                                                   : 0;
    write_combat_log(CLOG_VARIABLE, "val          = %d", val);
    write_combat_log(CLOG_FORMULA_END, "f_ok_to_move_morale  (1) rv=%d", val);
    return val;
}

int num_of_troops_in_hex(int hexnum)
{
    write_combat_log(CLOG_FORMULA_START, "num_of_troops_in_hex");
    FORMULA_ASSERT(hexnum >= 0);
    FORMULA_ASSERT(hexnum <= 5050);
    int sum = 0;
    // A hex without a cell counts as empty, and callers that divide by the result have to guard
    // against that 0.
    if (const WorldMapCell* cell = board_hex_cell_at(hexnum)) {
        // The second bound keeps the loop inside unit_num even when the stacked count is larger
        // than the array. There is no test of side, so every unit listed in the hex counts.
        for (int i = 0; i < cell->num_units_stacked && i < MAX_STACKED; ++i) {
            sum += get_board_unit_strength(gBoardBattle, cell->unit_num[i]);
        }
    }
    write_combat_log(CLOG_FORMULA_END, "num_of_troops_in_hex  (1) rv=%d", sum);
    return sum;
}

// Looks up how much an event changes a unit's history. The change is returned and not added to the
// unit here, and an event outside the known range gives 0.
int f_history_modifier(int unit, int event, int /*other*/, double /*own_fraction*/, double /*other_fraction*/)
{
    write_combat_log(CLOG_FORMULA_START, "f_history_modifier");
    assert_unit(unit);
    // The rows are found by event number minus 1, so their order must follow the HM_ constants; a
    // new event needs its row at the matching place and the range test below extended.
    static const HistoryRow kRows[] = {
        {-5, "Applying History Modifier (unitnum=%d) HM_NIGHT_MOVE"},
        {1, "Applying History Modifier (unitnum=%d) HM_WIN_SKIRMISH"},
        {-2, "Applying History Modifier  (unitnum=%d) HM_LOST_SKIRMISH"},
        {0, "Applying History Modifier (unitnum=%d) HM_LEADER_DEATH_ENEMY"},
        {5, "Applying History Modifier (unitnum=%d)  HM_KILLED_LEADER"},
        {8, "Applying History Modifier (unitnum=%d)  HM_ENEMY_SURRENDER"},
        {3, "Applying History Modifier (unitnum=%d)  HM_ENEMY_FLEE"},
        {-8, "Applying History Modifier (unitnum=%d)  HM_I_SURRENDER"},
        {-3, "Applying History Modifier (unitnum=%d)  HM_I_FLEE"},
        {-1, "Applying History Modifier (unitnum=%d)  HM_I_RETREAT"},
        {1, "Applying History Modifier (unitnum=%d)  HM_ENEMY_RETREAT"},
        {2, "Applying History Modifier (unitnum=%d)  HM_EVENING_DAWN_REST"},
        {2, "Applying History Modifier (unitnum=%d) HM_TEMP_MORALE_BOOST_PLUS"},
        {-1, "Applying History Modifier (unitnum=%d) HM_TEMP_MORALE_BOOST_MINUS"},
    };
    int rv = 0;
    if (event >= HM_NIGHT_MOVE && event <= HM_TEMP_MORALE_BOOST_MINUS) {
        const HistoryRow& row = kRows[event - 1];
        const bool own_side = board_unit(unit).player == CurrentPlayer;
        rv = row.value;
        // A won skirmish counts for the side in play only, a lost one for the other side only.
        const bool other_sides_skirmish =
            (event == HM_WIN_SKIRMISH && !own_side) || (event == HM_LOST_SKIRMISH && own_side);
        if (other_sides_skirmish) {
            rv = 0;
        } else if (event == HM_LEADER_DEATH_ENEMY) {
            // The row's 0 is replaced by a value from the unit's leader: loyalty 57 gives -5, and
            // loyalty below 10 gives 0.
            rv = -(board_unit_leader(unit).loyalty / 10);
        }
        // A skirmish that does not count for this unit stays out of the log, while the other
        // events are logged even when their value is 0.
        if (rv != 0 || (event != HM_WIN_SKIRMISH && event != HM_LOST_SKIRMISH)) {
            write_combat_log(CLOG_INFO, row.line, unit);
        }
    }
    write_combat_log(CLOG_FORMULA_END, "f_history_modifier  (1) rv=%d", rv);
    return rv;
}

int f_surrender_check(int unit, int other)
{
    write_combat_log(CLOG_FORMULA_START, "f_surrender_check");
    assert_unit(unit);
    const BoardUnit& u = board_unit(unit);
    const int us = num_of_troops_in_hex(u.hexnum);
    // Without a valid opponent the enemy count is 0, and the ratio test at the end then rules out
    // a surrender.
    const int them = is_board_formula_unit(other) ? num_of_troops_in_hex(board_unit(other).hexnum) : 0;
    // A worn unit gives up more easily: organization 16 adds 1 to the limit and 0 adds 17, while
    // 17 or more adds nothing. Health works the same way.
    const int org_offset = u.organization <= 16 ? 17 - u.organization : 0;
    const int hlt_offset = u.health <= 16 ? 17 - u.health : 0;
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    const int loyalty = board_unit_leader(unit).loyalty;
    write_combat_log(CLOG_VARIABLE, "num_us     = %d", us);
    write_combat_log(CLOG_VARIABLE, "num_them   = %d", them);
    write_combat_log(CLOG_VARIABLE, "Ldr Loyalt = %d", loyalty);
    write_combat_log(CLOG_VARIABLE, "Morale     = %d", u.morale);
    write_combat_log(CLOG_VARIABLE, "org_offset = %d", org_offset);
    write_combat_log(CLOG_VARIABLE, "hlt_offset = %d", hlt_offset);
    // The ratio is a whole-number division, so more than 2 means at least three to one: 299
    // against 100 gives 2 and fails, 300 gives 3 and passes. The test on us must stay before the
    // division. With organization 10 and health 16 the limit for loyalty plus morale is 110 + 7 +
    // 1 = 118.
    const int rv = loyalty + u.morale <= org_offset + hlt_offset + 110 && us > 0 && them / us > 2 ? 1 : 0;
    write_combat_log(CLOG_FORMULA_END, "f_surrender_check  (1) rv=%d", rv);
    return rv;
}

// Weighs the casualties of both sides into one number, positive when it favours the side asked
// about. The value logged for us at the start is taken before the weighting below.
int f_global_morale_effect(int unit, int defender_men_now, int defender_men_start, int side, int us, int them)
{
    write_combat_log(CLOG_FORMULA_START, "f_global_morale_effect");
    write_combat_log(CLOG_VARIABLE, "casualties_them    = %d", them);
    write_combat_log(CLOG_VARIABLE, "casualties_us *.75 = %d", static_cast<int>(us * 0.75));
    assert_unit(unit);
    const BoardUnit& u = board_unit(unit);
    write_combat_log(CLOG_VARIABLE, "Unit Hist Stat = %d", u.history);
    // The shares of men lost in the battle; none for a unit without men at the start.
    const double a = u.men_start != 0 ? static_cast<double>(u.men_start - u.men) / u.men_start : 0.0;
    const double d =
        defender_men_start != 0 ? static_cast<double>(defender_men_start - defender_men_now) / defender_men_start : 0.0;
    // Casualties count up to double as the unit that suffered them melts away. For side 0 the
    // unit's own share of losses weighs us and the defender's weighs them; for the other side the
    // two shares change places.
    if (side == 0) {
        them = static_cast<int>(them + them * d);
        us = static_cast<int>(us + us * a);
    } else {
        them = static_cast<int>(them + them * a);
        us = static_cast<int>(us + us * d);
    }
    int retreat_term = 0;
    const int r_unit = get_retreating_unit();
    // The index is tested before it is used, since there may be no retreating unit; the term then
    // stays 0.
    if (is_board_formula_unit(r_unit)) {
        const int r = board_unit(r_unit).men;
        const bool of_side_to_move = board_unit(r_unit).player == CurrentPlayer;
        const bool costs = side == 0 ? of_side_to_move : !of_side_to_move;
        // A retreat costs the side it belongs to twice what it gives the other: 500 men count as
        // -100 or as 50. Side 0 is taken as the side of CurrentPlayer here, so it pays when the
        // retreating unit is that player's.
        retreat_term = costs ? -static_cast<int>(r * 0.2) : static_cast<int>(r * 0.1);
    }
    // Own losses count three quarters. For side 0, them 40 with half the defender's men lost
    // becomes 60, and us 20 with a quarter of the unit lost becomes 25, so 60 - 18.75 is cut to 41
    // before the retreat term is added.
    const int rv = retreat_term + static_cast<int>(them - us * 0.75);
    write_combat_log(CLOG_FORMULA_END, "f_global_morale_effect  (1) rv=%d", rv);
    return rv;
}
