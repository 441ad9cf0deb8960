// The board fire-power formulas, the random factor and the artillery power table.
#include "rules/board/board_fire_power.h"

#include <cmath>
#include <cstdlib>

#include "data/game_state.h"
#include "platform/random.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "rules/board/board_formula_support.h"
#include "rules/combat_log.h"
#include "rules/combat_state.h"
#include "rules/formula_terms.h"

// Works out a unit's fire power in attack or defence by choosing a formula from its arm, its
// formation and whether the attacker charges. fire_power_attack_calc and fire_power_defend_calc
// are the entry points; the f_ formulas gather and log ratings, men, cover, height or range and
// leave the arithmetic to the term helpers. The result depends on combat state set beforehand:
// EnemyUnit and CurrentUnit for a battery's range, and the charge and rear-attack state. Two
// variables here govern the random factor, g_fixed_random for a single draw and s_display_fixed
// for as long as a display object lives.
int g_fixed_random = 0;

// A row is a weapon's power number and a column is the distance in whole steps: row 0 at step 4
// gives 12. The last column is 0 in each row, which the range cap in f_fire_power_art_unlimbered
// relies on.
const int kArtilleryPowerTable[ART_POWER_ROWS][ART_POWER_STEPS] = {
    {20, 17, 15, 12, 12, 5, 3, 3, 3, 0, 0, 0, 0, 0},  {20, 17, 12, 8, 8, 5, 3, 0, 0, 0, 0, 0, 0, 0},
    {4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 0, 0},       {8, 8, 8, 8, 8, 8, 5, 5, 5, 5, 5, 0, 0, 0},
    {8, 5, 5, 5, 5, 3, 3, 3, 3, 3, 3, 0, 0, 0},       {15, 12, 10, 7, 6, 3, 3, 0, 0, 0, 0, 0, 0, 0},
    {14, 12, 12, 8, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0},    {12, 14, 12, 12, 12, 10, 8, 8, 8, 8, 5, 5, 0, 0},
    {12, 14, 15, 12, 12, 10, 8, 8, 8, 8, 5, 5, 0, 0},
};

namespace {

// Ten equally likely percentages: 80 and 120 come up once in ten, 90 and 110 twice, 100 four
// times. They average 100, so the fixed factor used for displays equals the mean of the real
// draws.
constexpr int kRandomFactors[10] = {80, 90, 90, 100, 100, 100, 100, 110, 110, 120};

// Set while a display's or estimate's call runs: its draws give 100 without
// touching g_fixed_random or the generator.
int s_display_fixed = 0;

// A fire power below 0 is logged and taken as 0.
int not_negative(int fp)
{
    if (fp < 0) {
        write_combat_log(CLOG_VARIABLE, "fp > -1 failed: FirePower %d is now 0", fp);
        return 0;
    }
    return fp;
}

void log_ratings(int unit)
{
    const BoardUnit& u = board_unit(unit);
    write_combat_log(CLOG_VARIABLE, "Morale     = %d", u.morale);
    write_combat_log(CLOG_VARIABLE, "experience = %d", u.experience);
    write_combat_log(CLOG_VARIABLE, "quality    = %d", u.quality);
    write_combat_log(CLOG_VARIABLE, "Ldr Infl.  = %d", board_unit_leader(unit).influence);
}

void log_men_health_org(int unit, const char* men_line)
{
    const BoardUnit& u = board_unit(unit);
    write_combat_log(CLOG_VARIABLE, men_line, u.men);
    write_combat_log(CLOG_VARIABLE, "Unit Hlth  = %d", u.health);
    write_combat_log(CLOG_VARIABLE, "Unit Orgz  = %d", u.organization);
}

// The four terms of an infantry or mounted formula and their product, logged.
int logged_terms(const FireTerms& t)
{
    write_combat_log(CLOG_VARIABLE, "tempa = %f, tempb = %f, tempc = %f, tempd = %f", t.tempa, t.tempb, t.tempc,
                     t.tempd);
    write_combat_log(CLOG_VARIABLE, "fp = %d", t.fp);
    return t.fp;
}

int height_change(int hex_from, int hex_to)
{
    // A negative start hex means the caller has no height to compare, and the formula then works
    // as on level ground. Otherwise the result is positive uphill: from height 2 to height 5 it is
    // 3.
    if (hex_from < 0) {
        return 0;
    }
    FORMULA_ASSERT(hex_to >= 0);
    FORMULA_ASSERT(hex_to <= 5050);
    FORMULA_ASSERT(hex_from >= 0);
    FORMULA_ASSERT(hex_from <= 5050);
    return board_hex_height(hex_to) - board_hex_height(hex_from);
}

}  // namespace

DisplayRandomFactor::DisplayRandomFactor()
{
    ++s_display_fixed;
}

DisplayRandomFactor::~DisplayRandomFactor()
{
    --s_display_fixed;
}

int artillery_power(int row, int step)
{
    // A row or step outside the table is logged and counts as no power, so a bad weapon number
    // cannot read beyond the array.
    if (row < 0 || row >= ART_POWER_ROWS || step < 0 || step >= ART_POWER_STEPS) {
        write_combat_log(CLOG_VARIABLE, "Art. Pwr row %d, step %d outside the table: 0", row, step);
        return 0;
    }
    return kArtilleryPowerTable[row][step];
}

int get_weapon_power_at_range(int weapon, int step)
{
    // Both limits are needed: the first keeps to the weapons loaded, the second to the size of the
    // array should the stored count be larger.
    if (weapon < 0 || weapon >= gBoardBattle.num_of_weapons_in_db || weapon >= MAX_BOARD_WEAPONS) {
        return 0;
    }
    return artillery_power(gBoardBattle.weapon_db_info[weapon].power, step);
}

int get_unit_weapon_power_at_range(int unit, int step)
{
    return get_weapon_power_at_range(board_unit(unit).wep_ptr, step);
}

int f_my_random()
{
    write_combat_log(CLOG_FORMULA_START, "f_my_random");
    if (s_display_fixed || g_fixed_random) {
        // g_fixed_random is good for one draw and is used up here. Under a display object it is
        // left alone, so showing a figure does not eat the fixed draw meant for the real combat.
        if (!s_display_fixed) {
            g_fixed_random = 0;
        }
        write_combat_log(CLOG_FORMULA_END, "f_my_random  g_fixed_random    (2) rv=%d", 100);
        return 100;
    }
    // Scales a draw of 0..32767 to an index of 0..9: 16384 gives 5 and a factor of 100, 32767
    // gives 9 and 120. A generator with a wider range would run past the array.
    const int rv = kRandomFactors[get_random_number() * 10 / 32768];
    write_combat_log(CLOG_FORMULA_END, "f_my_random  (1) rv=%d", rv);
    return rv;
}

bool out_of_supply(int supply)
{
    if (supply != 0) {
        return false;
    }
    write_combat_log(CLOG_VARIABLE, "Out of supply FirePower is now 0");
    return true;
}

int fire_power_attack_calc(int unit, int fixed, int hex_from, int hex_to)
{
    if (fixed) {
        // The object lives until the inner call has returned, so each draw made in that call gives
        // 100. The inner call passes 0 for fixed; passing it on unchanged would recurse without
        // end.
        const DisplayRandomFactor display;
        return fire_power_attack_calc(unit, 0, hex_from, hex_to);
    }
    // Drops a fixed draw still pending from elsewhere, so that it cannot decide this attack.
    // fire_power_defend_calc does not do this.
    g_fixed_random = 0;
    write_combat_log(CLOG_FORMULA_START, "fire_power_attack_calc");
    FORMULA_ASSERT(unit >= 0);
    FORMULA_ASSERT(unit < gBoardBattle.NumOfUnitsOnBoard);
    const BoardUnit& u = board_unit(unit);
    if (out_of_supply(u.supply)) {
        return 0;
    }
    int fp = 0;
    switch (u.unit_type) {
    case 0:
    case 3:
        // A charge is tested first, so it overrides the formation. Without one, infantry has to be
        // in formation 1 or its fire power stays 0, while specialists (type 3) fire in either
        // formation.
        if (is_attacking_unit_charging()) {
            fp = f_fire_power_inf_charge(unit);
        } else if (u.formation == 1 || u.unit_type == 3) {
            fp = f_fire_power_inf_attack_and_cavalry_mounted(unit, hex_from, hex_to);
        }
        break;
    case 1:
        fp = u.formation == 0 ? f_fire_power_inf_attack_and_cavalry_mounted(unit, hex_from, hex_to)
                              : f_fire_power_cav_dismounted_attack(unit);
        break;
    case 2:
        // A battery in any other formation keeps fp at 0 and cannot fire. The -1 leaves the height
        // difference out of an attacking battery's fire.
        if (u.formation == 1) {
            fp = f_fire_power_art_unlimbered(unit, -1, u.hexnum);
        }
        break;
    default:
        // An unknown arm yields -1, which not_negative turns into a log line and 0.
        fp = -1;
        break;
    }
    write_combat_log(CLOG_FORMULA_END, "fire_power_attack_calc  (1) fp = %d", fp);
    return not_negative(fp);
}

int fire_power_defend_calc(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "fire_power_defend_calc");
    FORMULA_ASSERT(unit >= 0);
    FORMULA_ASSERT(unit < gBoardBattle.NumOfUnitsOnBoard);
    const BoardUnit& u = board_unit(unit);
    if (out_of_supply(u.supply)) {
        return 0;
    }
    int fp = -1;
    switch (u.unit_type) {
    case 0:
    case 3:
        fp = f_fire_power_inf_defend_and_cavalry_mounted(unit);
        break;
    case 1:
        // Dismounted cavalry uses the same formula in defence as in attack, and that formula draws
        // a random factor. A caller that just wants a figure to show must hold a
        // DisplayRandomFactor around this call.
        fp = u.formation == 0 ? f_fire_power_inf_defend_and_cavalry_mounted(unit)
                              : f_fire_power_cav_dismounted_attack(unit);
        break;
    case 2:
        // Here the hex the attack comes from is passed on, so height counts for a defending
        // battery, unlike for an attacking one.
        fp = u.formation == 1 ? f_fire_power_art_unlimbered(unit, get_hex_coming_from(), u.hexnum) : 0;
        break;
    default:
        break;
    }
    fp = not_negative(fp);
    write_combat_log(CLOG_VARIABLE, "FirePower Before Modifying For Multi Attacks = %d", fp);
    // The cut comes after negative values are removed, so it works on 0 or more. It depends on how
    // often the unit has already defended and on whether this attack is a charge.
    fp = cut_for_defences(fp, u.defences_made, is_attacking_unit_charging() != 0);
    write_combat_log(CLOG_VARIABLE, "FirePower After Modifying For Multi Attacks = %d", fp);
    write_combat_log(CLOG_FORMULA_END, "fire_power_defend_calc  (1) fp = %d", fp);
    return fp;
}

int f_fire_power_inf_defend_and_cavalry_mounted(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "f_fire_power_inf_defend_and_cavalry_mounted");
    const BoardUnit& u = board_unit(unit);
    const WorldMapCell* cell = board_unit_cell(unit);
    const int movement_class = board_movement_class(u);
    const BoardTerrainMod* mod = board_cell_terrain_mod(cell);
    const int bonus = mod ? mod->cover_bonus : 0;
    int cover = 0;
    // Prepared cover needs both a dug-in unit and an attack that is not from the rear; otherwise
    // the terrain's natural cover counts. The cell's own cover bonus is added either way, so a
    // rear attack takes away the works but not the bonus.
    if (a_rear_attack() == 0 && (u.unit_flags & UF_DUG_IN)) {
        cover = board_terrain_value(cell, TV_COVER, movement_class) + bonus;
        write_combat_log(CLOG_VARIABLE, "Getting Prepared Cover of (%d)", cover);
    } else {
        cover = board_terrain_value(cell, TV_FIRE_COVER, movement_class) + bonus;
        write_combat_log(CLOG_VARIABLE, "Getting Natural Cover of (%d)", cover);
    }
    log_ratings(unit);
    write_combat_log(CLOG_VARIABLE, "Weapon Pwr = %d", board_unit_weapon(unit).power);
    log_men_health_org(unit, "Num Of Men = %d");
    const FireTerms t = inf_defend_terms(board_quality_sum(unit), cover, board_unit_weapon(unit).power, u.health, u.men,
                                         u.organization);
    const int fp = logged_terms(t);
    write_combat_log(CLOG_FORMULA_END, "f_fire_power_inf_defend_and_cavalry_mounted  (1) rv=%d", fp);
    return fp;
}

int f_fire_power_inf_attack_and_cavalry_mounted(int unit, int hex_from, int hex_to)
{
    write_combat_log(CLOG_FORMULA_START, "f_fire_power_inf_attack_and_cavalry_mounted");
    const BoardUnit& u = board_unit(unit);
    const int h = height_change(hex_from, hex_to);
    write_combat_log(CLOG_VARIABLE, "height_chg = %d", h);
    write_combat_log(CLOG_VARIABLE, "hex_from   = %d", hex_from);
    write_combat_log(CLOG_VARIABLE, "hex_to     = %d", hex_to);
    log_men_health_org(unit, "Num Of Men = %d");
    log_ratings(unit);
    write_combat_log(CLOG_VARIABLE, "Weapon Pwr = %d", board_unit_weapon(unit).power);
    const FireTerms t =
        inf_attack_terms(u.organization, u.health, u.men, board_quality_sum(unit), board_unit_weapon(unit).power, h);
    const int fp = logged_terms(t);
    write_combat_log(CLOG_FORMULA_END, "f_fire_power_inf_attack_and_cavalry_mounted  (1) rv=%d", fp);
    return fp;
}

int f_fire_power_cav_dismounted_attack(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "f_fire_power_cav_dismounted_attack");
    const BoardUnit& u = board_unit(unit);
    log_men_health_org(unit, "Num Of Men = %d");
    log_ratings(unit);
    write_combat_log(CLOG_VARIABLE, "Weapon Pwr = %d", board_unit_weapon(unit).power);
    FORMULA_ASSERT(unit >= 0);
    FORMULA_ASSERT(unit < gBoardBattle.NumOfUnitsOnBoard);
    // The draw is made here and handed to the formula, so each call outside a display moves the
    // generator on. An extra or missing call would change the draws that follow.
    const int r = f_my_random();
    const int fp = dismounted_fire_power(r, board_quality_sum(unit), u.organization, u.health, u.men,
                                         board_unit_weapon(unit).power);
    write_combat_log(CLOG_FORMULA_END, "f_fire_power_cav_dismounted_attack  (1) rv=%d", fp);
    return fp;
}

int f_fire_power_inf_charge(int unit)
{
    write_combat_log(CLOG_FORMULA_START, "f_fire_power_inf_charge");
    const BoardUnit& u = board_unit(unit);
    const int m = get_num_of_men_being_attacked();
    // The whole-number quotient, as the charge has always counted it.
    const int whole_ratio = m == 0 ? 1 : u.men / m;
    const auto ratio = static_cast<double>(whole_ratio);
    FORMULA_ASSERT(unit >= 0);
    FORMULA_ASSERT(unit < gBoardBattle.NumOfUnitsOnBoard);
    log_men_health_org(unit, "Num Of Men = %d");
    log_ratings(unit);
    write_combat_log(CLOG_VARIABLE, "Weap hthcf = %d", board_unit_weapon(unit).hand_to_hand);
    write_combat_log(CLOG_VARIABLE, "Men to att = %d", m);
    write_combat_log(CLOG_VARIABLE, "Num Men Ratio = %f", ratio);
    const int r = f_my_random() / 100;
    const int fp = charge_power(board_quality_sum(unit), u.organization, u.health, u.men,
                                board_unit_weapon(unit).hand_to_hand, r, ratio);
    write_combat_log(CLOG_FORMULA_END, "f_fire_power_inf_charge  (1) rv=%d", fp);
    return fp;
}

int f_fire_power_art_unlimbered(int unit, int hex_from, int hex_to)
{
    write_combat_log(CLOG_FORMULA_START, "f_fire_power_art_unlimbered");
    FORMULA_ASSERT(unit >= 0);
    FORMULA_ASSERT(unit < gBoardBattle.NumOfUnitsOnBoard);
    const BoardUnit& u = board_unit(unit);
    log_men_health_org(unit, "Num Of Men Now  = %d");
    log_ratings(unit);
    write_combat_log(CLOG_VARIABLE, "hex_from   = %d", hex_from);
    write_combat_log(CLOG_VARIABLE, "hex_to     = %d", hex_to);
    write_combat_log(CLOG_VARIABLE, "EnemyUnit  = %d", EnemyUnit);
    if (hex_from >= 0) {
        FORMULA_ASSERT(hex_from <= 5050);
    }
    FORMULA_ASSERT(hex_to >= 0);
    FORMULA_ASSERT(hex_to <= 5050);
    // Measured from the other side's hex up to the battery's own, so it is positive when the
    // battery stands higher: height 5 against 2 gives 3.
    const int h = hex_from != -1 ? board_hex_height(hex_to) - board_hex_height(hex_from) : 0;
    write_combat_log(CLOG_VARIABLE, "height_chg = %d", h);
    // The distance to the target: the defender, or the attacking battery when
    // this battery defends against one.
    int dest_hex = -1;
    if (EnemyUnit >= 0) {
        dest_hex = board_unit(EnemyUnit).hexnum;
        // When the battery is itself the target, EnemyUnit's hex is its own and the range would be
        // 0. That is right for an enemy closing in on it, but in a duel the range has to run to
        // the attacking battery in CurrentUnit.
        if (unit == EnemyUnit && CurrentUnit >= 0 && u.unit_type == UNIT_TYPE_ARTILLERY &&
            board_unit(CurrentUnit).unit_type == UNIT_TYPE_ARTILLERY) {
            dest_hex = board_unit(CurrentUnit).hexnum;
        }
    }
    write_combat_log(CLOG_VARIABLE, "dest_hex   = %d", dest_hex);
    double root = 0.0;
    int farrx = 0;
    int farry = 0;
    // With no target, or one off the board, root stays 0 and the power is read at step 0.
    if (dest_hex >= 0 && board_hex_cell(dest_hex, &farrx, &farry)) {
        write_combat_log(CLOG_VARIABLE, "farrx=%d, farry=%d, uarrx=%d, uarry=%d", farrx, farry, u.arrx, u.arry);
        const double dist =
            static_cast<double>((farrx - u.arrx) * (farrx - u.arrx) + (farry - u.arry) * (farry - u.arry));
        write_combat_log(CLOG_VARIABLE, "dist       = %f", dist);
        root = std::sqrt(dist);
        write_combat_log(CLOG_VARIABLE, "sqrt(dist) = %f", root);
    }
    // The straight-line distance over the cell coordinates, rounded down: 3 across and 4 down give
    // 5, while 2 and 2 give 2.83 and so step 2.
    int step = static_cast<int>(root);
    write_combat_log(CLOG_VARIABLE, "art dist   = %d", step);
    // Anything from 13 steps upwards shares the last column, so a distant target gets power 0
    // without the out-of-table log line of artillery_power.
    if (step > 12) {
        step = 13;
        write_combat_log(CLOG_VARIABLE, "modifying art dist   = %d", step);
    }
    const int pwr = artillery_power(board_unit_weapon(unit).power, step);
    write_combat_log(CLOG_VARIABLE, "Art. Pwr   = %d", pwr);
    const FireTerms t = artillery_terms(pwr, h, board_quality_sum(unit), u.health, u.organization, u.men);
    write_combat_log(CLOG_VARIABLE, "tempa = %f, tempb = %f, tempc = %f", t.tempa, t.tempb, t.tempc);
    const int fp = t.fp;
    write_combat_log(CLOG_FORMULA_END, "f_fire_power_art_unlimbered  (1) rv=%d", fp);
    return fp;
}

namespace {

// Must not run while a DisplayRandomFactor is alive: its destructor would then take the count to
// -1, and f_my_random treats any nonzero count as fixed.
void reset_board_fire_power()
{
    g_fixed_random = 0;
    s_display_fixed = 0;
}
RESET_ENTRY(reset_board_fire_power);

}  // namespace
