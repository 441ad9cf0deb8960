// The board loss and recovery formulas and their tables.
#include "rules/board/board_losses.h"

#include <cstdlib>

#include "data/battle_state.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "rules/board/board_formula_support.h"
#include "rules/combat_log.h"
#include "rules/formula_terms.h"

// Each routine here chooses a table offset from the unit's movement class, terrain, flight state
// or casualty fraction and passes it to core_formula. That function reads a fixed table when
// play_level is 0 and works from the ratings of the unit and its leader above that. The callers
// then hold the value to 0..99, give it a sign and apply the factor for the time of day. The
// results are only returned, so applying them to the unit is left to the caller. play_level is
// shared state: move_loss changes it around its call to the core and puts it back before it
// returns.
const int kHealthTable[LOSS_TABLE_SIZE] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5};
const int kOrganizationTable[LOSS_TABLE_SIZE] = {1, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5};
// Negative entries make a rest a recovery; the size is the offset given to the core formula, not
// the points regained.
const int kRestTable[LOSS_CLASSES] = {-8, -6, -10, -8, -8, -8, -10};
// Classes 0 to 2 have a zero entry, so class_table_loss leaves a dug-in unit of these classes
// unchanged.
const int kRestDugInTable[LOSS_CLASSES] = {0, 0, 0, -5, -4, -4, -10};
const int kFiringAttackerTable[LOSS_CLASSES] = {2, 8, 2, 2, 9, 9, 1};
const int kFiringDefenderTable[LOSS_CLASSES] = {12, 6, 12, 5, 4, 4, 1};
// The last class has the only negative entry: at Beginner its offset 1 reads 1 from the
// organization table and 0 from the health table, so the change gives back one point of
// organization and no health.
const int kFormationChangeTable[LOSS_CLASSES] = {6, 3, 1, 1, 2, 2, -1};
const int kMoveDrawTable[LOSS_TABLE_SIZE] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2};
const int kAiMoveDrawTable[LOSS_TABLE_SIZE] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2};

// The starting value must stay the same as the one reset_board_losses puts back.
int g_ai_light_move_losses = 1;
GAME_STATE(g_ai_light_move_losses);

namespace {

// Selects the table, the log texts and the terrain cost column, so that one routine serves both
// ratings.
enum class Kind { Health, Organization };

// A table offset at Beginner; outside the table the value is 0, logged.
bool beginner_offset(int n)
{
    write_combat_log(CLOG_VARIABLE, "table_offset   = %d", n - 1);
    // Offsets count from 1, so 12 reads the last entry, while 0 and 13 are refused before the
    // table is indexed.
    if (n - 1 < 0 || n - 1 >= LOSS_TABLE_SIZE) {
        write_combat_log(CLOG_VARIABLE, "table_offset %d outside the table: 0", n - 1);
        return false;
    }
    return true;
}

int core_formula(Kind kind, int unit, const int* table, int n)
{
    const bool health = kind == Kind::Health;
    write_combat_log(CLOG_FORMULA_START, health ? "health_formula" : "organization_formula");
    const BoardUnit& u = board_unit(unit);
    int value = 0;
    // Beginner ignores the unit's ratings altogether; on the other levels the table argument is
    // not read and n goes into the rating formula, which is why offsets up to 15 are usable there.
    if (play_level == 0) {
        value = beginner_offset(n) ? table[n - 1] : 0;
    } else {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
        const int leader_org = board_unit_leader(unit).organisation;
        write_combat_log(CLOG_VARIABLE, "experience * 3 = %d", u.experience * 3);
        write_combat_log(CLOG_VARIABLE, "ldr org * 2    = %d", leader_org * 2);
        write_combat_log(CLOG_VARIABLE, "Unit Quality   = %d", u.quality);
        write_combat_log(CLOG_VARIABLE, "Unit Morale    = %d", u.morale);
        if (health) {
            write_combat_log(CLOG_VARIABLE, "Unit Orgz      = %d", u.organization);
            write_combat_log(CLOG_VARIABLE, "HEALTH_MULTIPR = %f", 1.0);
        } else {
            write_combat_log(CLOG_VARIABLE, "ORG_MULTIPLER  = %f", 1.0);
        }
        write_combat_log(CLOG_VARIABLE, "table_offset   = %d", n);
        value = loss_rating_value(health, u.experience, leader_org, u.quality, u.organization, u.morale, n);
    }
    write_combat_log(CLOG_VARIABLE, health ? "health val = %d" : "Organz val = %d", value);
    write_combat_log(CLOG_FORMULA_END, health ? "health_formula  (1)  rv=%d" : "organization_formula  (1)  rv=%d",
                     value);
    return value;
}

// Pairs each kind with its own table, so callers need to supply only the offset.
int core(Kind kind, int unit, int n)
{
    return kind == Kind::Health ? health_formula(unit, kHealthTable, n)
                                : organization_formula(unit, kOrganizationTable, n);
}

// A loss the rules take within 0..99: ratings far from any battle's could
// give more, which is logged and held to the range.
int loss_in_range(int value)
{
    // Callers apply the sign after this step, because a negative value passed in would become 0:
    // -3 gives 0 and 120 gives 99.
    if (value < 0 || value >= 100) {
        write_combat_log(CLOG_VARIABLE, "value %d outside 0..99", value);
        return value < 0 ? 0 : 99;
    }
    return value;
}

// The unit's movement class for the class tables; -1, logged, for a class
// no table holds (a unit type from the game file beyond 3).
int loss_class(int unit)
{
    // The check comes before board_unit is used with the number. Callers must test the result for
    // -1 before they index a class table.
    FORMULA_ASSERT(is_board_formula_unit(unit));
    const int c = board_movement_class(board_unit(unit));
    if (c < 0 || c >= LOSS_CLASSES) {
        write_combat_log(CLOG_VARIABLE, "UnitClass %d outside 0..6: no change", c);
        return -1;
    }
    return c;
}

// The class-table scheme: the entry's size is the offset, its sign the
// direction; a zero entry gives no change. times_half_again: the time slot
// is of the routine's kind.
int class_table_loss(Kind kind, int unit, const int* table, bool times_half_again, const char* time_line,
                     const char* end_line)
{
    const bool health = kind == Kind::Health;
    int result = 0;
    const int c = loss_class(unit);
    if (c >= 0) {
        const int e = table[c];
        const int n = std::abs(e);
        if (n < 1) {
            write_combat_log(CLOG_VARIABLE,
                             health ? "health_num >= 1 failed: no change" : "org_num >= 1 failed: no change");
        } else {
            // The range is applied to the size, before the sign and the factor. Class 2 resting in
            // the open at Beginner has entry -10, so the health table gives 3 and the result is
            // -3.
            const int v = loss_in_range(core(kind, unit, n));
            result = e < 0 ? -v : v;
            if (times_half_again) {
                // The cast cuts toward zero for both signs: a night rest of -3 becomes -4.5 and
                // then -4, and a loss of 3 becomes 4.
                result = static_cast<int>(result * 1.5);
                write_combat_log(CLOG_VARIABLE, time_line, result);
            }
        }
    }
    write_combat_log(CLOG_FORMULA_END, end_line, result);
    return result;
}

// The result is negated, so it is a recovery. At Beginner both tables give 3 for offset 9 and 5
// for offset 12, so a unit in the flight step regains 3 and one outside it 5; above Beginner the
// flag makes no difference.
int flee_rally(Kind kind, int unit)
{
    const bool flight = (board_unit(unit).unit_flags & UF_IN_FLIGHT_STEP) != 0;
    const int n = play_level == 0 ? (flight ? 9 : 12) : 15;
    return -loss_in_range(core(kind, unit, n));
}

// The same offsets as a rally outside the flight step, but with a positive sign: a retreat at
// Beginner costs 5 of either rating.
int retreat(Kind kind, int unit)
{
    return loss_in_range(core(kind, unit, play_level == 0 ? 12 : 15));
}

int rest(Kind kind, int unit)
{
    const bool dug_in = (board_unit(unit).unit_flags & UF_DUG_IN) != 0;
    const bool health = kind == Kind::Health;
    return class_table_loss(
        kind, unit, dug_in ? kRestDugInTable : kRestTable, board_time_kind() == TIME_NIGHT,
        health ? "altering health by 1.5 for night rest = %d" : "altering org by 1.5 for night rest = %d",
        health ? "f_unit_rested_this_turn_health  (1) rv=%d" : "f_unit_rested_this_turn_org  (1) rv=%d");
}

int firing(Kind kind, int unit, int defender)
{
    const bool health = kind == Kind::Health;
    return class_table_loss(
        kind, unit, defender == 0 ? kFiringAttackerTable : kFiringDefenderTable, board_time_is_dusk_or_dawn(),
        health ? "altering health by 1.5 for eve/morn firing  = %d" : "altering org by 1.5 for eve/morn firing  = %d",
        health ? "f_update_health_for_firing  (1) rv=%d" : "f_update_org_for_firing  (1) rv=%d");
}

int move_loss(Kind kind, int unit)
{
    const bool health = kind == Kind::Health;
    // The true level is kept because core_formula reads the global play_level, which is lowered
    // for Intermediate below. The routine has no return before the restore, and a new one would
    // leave the game at the wrong level.
    const int level = play_level;
    // While a move's cost is worked out, Intermediate reads the tables as Beginner does.
    if (play_level == 1) {
        play_level = 0;
    }
    int sum = 0;
    int sign = 1;
    const int c = loss_class(unit);
    if (c >= 0) {
        const int b = board_terrain_value(board_unit_cell(unit), health ? TV_HEALTH_COST : TV_ORG_COST, c);
        int n = b;
        const int kind_now = board_time_kind();
        if (kind_now == TIME_DUSK || kind_now == TIME_DAWN) {
            n = b + 2;
        } else if (kind_now == TIME_NIGHT) {
            // Small costs get 2 added, so that a terrain cost of 0 still counts at night: 0
            // becomes 2 and 2 becomes 4, while 3 becomes 9 and 5 becomes 15, which the cap below
            // brings to 12.
            n = b <= 2 ? b + 2 : 3 * b;
        }
        if (n > 12 && kind_now != TIME_DAY) {
            n = 12;
        }
        // Flight replaces the offset worked out from terrain and time and turns the result into a
        // recovery. Offset 15 is used only on level 2, where the rating formula takes it; the
        // levels that read the table get 9, which is inside it.
        if (board_unit(unit).unit_flags & UF_IN_FLIGHT_STEP) {
            n = level == 2 ? 15 : 9;
            sign = -1;
        }
        // Organization stops here on every level when a normal move has an offset outside the
        // table. Health has no such test: on the levels that read the table, beginner_offset turns
        // the same case into 0.
        if (!health && (n < 1 || n > 12) && sign > 0) {
            write_combat_log(CLOG_VARIABLE, "org_num %d outside 1..12: no change", n);
        } else {
            const int v = core(kind, unit, n);
            const bool light = board_computer_moves() && g_ai_light_move_losses;
            const int* table = light ? kAiMoveDrawTable : kMoveDrawTable;
            for (int i = 0; i < v; ++i) {
                // The core value is the number of draws, not the loss itself. With random numbers
                // of 0..32767 the index runs from 0 to 11. A draw averages 0.75 from the normal
                // table and 0.5 from the lighter one, so a value of 4 costs about 3 or 2 points.
                sum += table[get_random_number() * 12 / 32768];
            }
            sum = loss_in_range(sum);
        }
    }
    play_level = level;
    // Beginner pays nothing for a move, but this is decided only here, after the draws, so the
    // random numbers are used up on that level too.
    const int result = level == 0 ? 0 : sign * sum;
    write_combat_log(CLOG_FORMULA_END,
                     health ? "f_move_affect_on_health  (1) rv=%d" : "f_move_affect_on_org  (1) rv=%d", result);
    return result;
}

}  // namespace

int health_formula(int unit, const int* table, int n)
{
    return core_formula(Kind::Health, unit, table, n);
}

int organization_formula(int unit, const int* table, int n)
{
    return core_formula(Kind::Organization, unit, table, n);
}

// The value is already negative when it comes back from flee_rally, so callers must not negate it
// again.
int f_unit_flee_rally_health(int unit)
{
    const int rv = flee_rally(Kind::Health, unit);
    write_combat_log(CLOG_FORMULA_END, "f_unit_flee_rally_health  (1) rv=%d", rv);
    return rv;
}

int f_unit_flee_rally_org(int unit)
{
    const int rv = flee_rally(Kind::Organization, unit);
    write_combat_log(CLOG_FORMULA_END, "f_unit_flee_rally_org (1) rv=%d", rv);
    return rv;
}

int f_unit_retreat_health(int unit)
{
    const int rv = retreat(Kind::Health, unit);
    write_combat_log(CLOG_FORMULA_END, "f_unit_retreat_health  (1) rv=%d", rv);
    return rv;
}

int f_unit_retreat_org(int unit)
{
    const int rv = retreat(Kind::Organization, unit);
    write_combat_log(CLOG_FORMULA_END, "f_unit_retreat_org (1) rv=%d", rv);
    return rv;
}

int f_unit_rested_this_turn_org(int unit)
{
    return rest(Kind::Organization, unit);
}

int f_unit_rested_this_turn_health(int unit)
{
    return rest(Kind::Health, unit);
}

int f_update_org_for_firing(int unit, int defender)
{
    return firing(Kind::Organization, unit, defender);
}

int f_update_health_for_firing(int unit, int defender)
{
    return firing(Kind::Health, unit, defender);
}

int f_unit_org_changed_formation(int unit)
{
    // The time factor is switched off, so the time text stays empty and is never logged.
    return class_table_loss(Kind::Organization, unit, kFormationChangeTable, false, "",
                            "f_unit_org_changed_formation  (1) rv=%d");
}

int f_unit_health_changed_formation(int unit)
{
    return class_table_loss(Kind::Health, unit, kFormationChangeTable, false, "",
                            "f_unit_health_changed_formation  (1) rv=%d");
}

int f_update_health_from_hot_lead(int unit, int /*ignored*/, double fraction)
{
    int v = 0;
    if (play_level == 0) {
        v = health_formula(unit, kHealthTable, hot_lead_offset(fraction));
    } else {
        // Above Beginner the loss is a share of the health the unit has now, not a formula value:
        // a fraction of 0.25 with health 40 gives 30, and 45 at dusk or dawn.
        v = static_cast<int>(fraction * 3 * board_unit(unit).health);
        write_combat_log(CLOG_VARIABLE, "Health Update Int and Adv pct_casualties=%f, *3=%f, health_num=%d", fraction,
                         fraction * 3, v);
    }
    if (board_time_is_dusk_or_dawn()) {
        v = static_cast<int>(v * 1.5);
        write_combat_log(CLOG_VARIABLE, "altering health by 1.5 for eve/morn hot lead = %d", v);
    }
    // Here the range is applied after the factor, so the health loss returned never exceeds 99.
    v = loss_in_range(v);
    write_combat_log(CLOG_FORMULA_END, "f_update_health_from_hot_lead  (1) rv=%d", v);
    return v;
}

int f_update_org_from_hot_lead(int unit, int /*ignored*/, double fraction)
{
    // Organization goes through the core formula on every level, unlike health. The range is
    // applied before the dusk and dawn factor, so a value of 99 can leave here as 148.
    int v = loss_in_range(organization_formula(unit, kOrganizationTable, hot_lead_offset(fraction)));
    if (board_time_is_dusk_or_dawn()) {
        v = static_cast<int>(v * 1.5);
        write_combat_log(CLOG_VARIABLE, "altering org by 1.5 for eve/morn hot lead = %d", v);
    }
    write_combat_log(CLOG_FORMULA_END, "f_update_org_from_hot_lead  (1) rv=%d", v);
    return v;
}

int f_move_affect_on_org(int unit)
{
    return move_loss(Kind::Organization, unit);
}

int f_move_affect_on_health(int unit)
{
    return move_loss(Kind::Health, unit);
}

namespace {

// Without this entry a change to the flag would carry over past a reset.
void reset_board_losses()
{
    g_ai_light_move_losses = 1;
}
RESET_ENTRY(reset_board_losses);

}  // namespace
