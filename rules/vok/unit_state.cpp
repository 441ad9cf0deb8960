// The vok unit-state formulas.
#include "rules/vok/unit_state.h"

#include <cstdlib>

#include "data/battle_state.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/support.h"
#include "platform/types.h"
#include "rules/combat_log.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

namespace {

// Works out how organisation, health and morale change, from terrain values, ratings and chance. A
// loss or gain takes a column of the unit's own terrain, adds the light extra, may scale the
// result, and uses it as a number of draws; the draws that fall below a threshold are the amount.
// Losses stop at 1, and gains are capped through the leader afterwards. Both rolls use the one
// rules generator, which the leader's roll restarts, so the order of calls decides what later unit
// rolls draw. The public formulas check the unit index before they read its table entry.
void check_unit(int unit_num)
{
    VOK_ASSERT(unit_num >= 0);
    VOK_ASSERT(unit_num < gNumUnits);
}

// The senior commander's unit stands within 3 hexes, in formation 1.
bool senior_close_in_formation(int unit)
{
    const int senior = get_senior_commander_unit(unit);
    // The senior commander may have no unit in the battle; the index is tested before it is used
    // on the table.
    if (!is_formula_unit(senior)) {
        return false;
    }
    const int here = gUnitDataTable[unit].hex;
    const int there = gUnitDataTable[senior].hex;
    return here >= 0 && there >= 0 && get_hex_distance(here, there) <= 3 && gUnitDataTable[senior].formation == 1;
}

// The bonus needs a flag of exactly 1 as well as a senior close by.
int senior_bonus(int unit, int with_senior)
{
    return with_senior == 1 && senior_close_in_formation(unit) ? 15 : 0;
}

// The chance in percent of each draw of a change roll; at Advanced it rests on
// the unit, and for the leader's roll on the leader's organisation too.
int change_threshold(int unit, int with_senior, bool with_leader)
{
    // The two lower levels use a flat chance, so ratings, leader and senior bonus play no part
    // there.
    if (play_level == 0) {
        return 65;
    }
    if (play_level == 1) {
        return 50;
    }
    const UnitData& u = gUnitDataTable[unit];
    // With leader organisation 70, quality 60 and experience 40 the led base is (140 + 60 + 40) *
    // 0.25 = 60, so the threshold is 40, or 55 with the senior bonus. The unit's own roll gives
    // (60 + 40) * 0.5 = 50, so 30.
    const double base = with_leader ? (2 * get_effective_leader(unit).organization + u.quality + u.experience) * 0.25
                                    : (u.quality + u.experience) * 0.5;
    return round_nearest(base) - 20 + senior_bonus(unit, with_senior);
}

// A count of 0 or less draws nothing and returns 0, leaving the generator where it was. At
// threshold 40 the remainders 0 to 39 succeed; at 100 or more each draw does.
int count_successes(int count, int threshold)
{
    int successes = 0;
    for (int i = 0; i < count; ++i) {
        if (rules_random() % 100 < threshold) {
            ++successes;
        }
    }
    return successes;
}

// A terrain value with the light extra, which only a value above 0 gets.
int with_light_extra(int v)
{
    return v > 0 ? v + VOK_light_level_extra() : v;
}

// A value of 5 with a loss of 8 ends at 1. A value already below 1 is lifted to 1 even when the
// loss is 0.
void lower_to_one(int& value, int loss)
{
    value -= loss;
    if (value < 1) {
        value = 1;
    }
}

// The labels of the debug-log block of a logged loss.
struct LossLog {
    const char* before;
    const char* change;
    const char* after;
};
constexpr LossLog HEALTH_LOSS_LOG{"unit health is", "health value is", "new unit health is"};
constexpr LossLog ORG_LOSS_LOG{"unit org is", "org value is", "new unit org is"};

// Logs the formula, the value before, the loss the callable draws and the
// value after, and lowers the value by the loss, not below 1.
template <class Loss>
void apply_logged_loss(int unit, const LossLog& labels, const char* title, int& value, Loss&& loss_of)
{
    VOK_log_int(title, unit);
    VOK_log_int(labels.before, value);
    // Drawn between the two log entries because the callable writes lines of its own; the block
    // then reads in the order of the calculation.
    const int loss = loss_of();
    VOK_log_int(labels.change, loss);
    lower_to_one(value, loss);
    VOK_log_int(labels.after, value);
}

// The columns of a terrain loss by kind, the fire columns halved.
int terrain_loss_value(int unit, int kind, int org_column)
{
    const TerrFXEntry fx = unit_own_effect(unit);
    // The organisation column comes first in each pair and the health column right after it, so an
    // offset of 1 turns 17 into 18, 23 into 24 and 25 into 26.
    const int offset = org_column ? 0 : 1;
    switch (kind) {
    case LOSS_FORMATION_CHANGE:
        return terrain_column(fx, 17 + offset);
    case LOSS_FIRED_ON:
        return round_nearest(terrain_column(fx, 25 + offset) * 0.5);
    case LOSS_FIRING:
        return round_nearest(terrain_column(fx, 23 + offset) * 0.5);
    default:
        return 0;
    }
}

void rest_gain(int unit, int dug_in, int org_column, int& value)
{
    const TerrFXEntry fx = unit_own_effect(unit);
    const int offset = org_column ? 0 : 1;
    // The columns are 19 and 20 for digging in, 21 and 22 for resting. The sign in the table is
    // dropped, since here the value is a number of draws.
    const int v = std::abs(terrain_column(fx, (dug_in ? 19 : 21) + offset));
    // The reference points at the unit's own field, so the gain is already in the table when the
    // cap, which is given just the unit, runs.
    value += VOK_led_change_roll(unit, with_light_extra(v), 1);
    VOK_cap_org_health_by_leader(unit);
}

void rally_gain(int unit, int column, int& value)
{
    const int v = with_light_extra(std::abs(terrain_column(unit_own_effect(unit), column)));
    // At play level 0 the senior's position is not looked at; above it, a senior close in
    // formation is worth half as many draws again.
    const double factor = play_level == 0 ? 2.5 : senior_close_in_formation(unit) ? 3.0 : 2.0;
    const int loyalty = get_effective_leader(unit).loyalty;
    // Terrain value 4, factor 2 and loyalty 70 give 4 * 2 * 40 * 0.025 = 8 draws. A leader with
    // loyalty 30 or less brings no draws and so no gain.
    const int count = round_nearest(v * factor * (loyalty - 30) * 0.025);
    value += VOK_led_change_roll(unit, count, 1);
    VOK_cap_org_health_by_leader(unit);
}

int retreat_rout_loss(int unit, int column_flag, int kind, int column)
{
    // The flag moves the lookup two columns back: health from 26 to 24, organisation from 25 to
    // 23.
    if (column_flag == 1) {
        column -= 2;
    }
    const int raw = std::abs(terrain_column(unit_own_effect(unit), column));
    VOK_log_int("terrain value is", raw);
    VOK_log_int("night num is", VOK_light_level_extra());
    const int v = with_light_extra(raw);
    // After a melee half the draws are made, with the leader and a possible senior bonus.
    // Otherwise the full number is rolled on the unit alone, continuing the generator's sequence.
    if (kind == RETREAT_AFTER_MELEE) {
        return VOK_led_change_roll(unit, round_nearest(v * 0.5), 1);
    }
    return VOK_unit_change_roll(unit, v, 0);
}

// The value of the loss under fire before the light extra: r x 3 for health,
// r x 1.5 for organisation.
int hot_lead_loss(int unit, double casualty_fraction, double weight)
{
    VOK_log_float("casualty perc is", casualty_fraction);
    const double p = casualty_fraction * 100;
    // The divisor equals 1 + 0.06 * p, from 1 at no loss to 7 at a total loss, so it can't reach
    // zero in that range and heavy losses count for less per percent. At 20 percent, r is 20 / 2.2
    // = 9.09, giving 27 draws for health and 14 for organisation before the light extra.
    const double r = p / (4 - (50 - p) * 0.02 * 3);
    int v = round_nearest(r * weight);
    VOK_log_int("terrain value is", v);
    if (v >= 1) {
        v += VOK_light_level_extra();
    }
    VOK_log_int("night num is", VOK_light_level_extra());
    return VOK_led_change_roll(unit, v, 0);
}

}  // namespace

int VOK_led_change_roll(int unit, int count, int with_senior)
{
    check_unit(unit);
    const int threshold = change_threshold(unit, with_senior, true);
    // Restarting affects the shared generator, not just this roll: a later VOK_unit_change_roll
    // goes on from where these draws stop.
    seed_rules_random(0);
    return count_successes(count, threshold);
}

int VOK_unit_change_roll(int unit, int count, int with_senior)
{
    check_unit(unit);
    return count_successes(count, change_threshold(unit, with_senior, false));
}

void VOK_terrain_org_loss(int unit, int kind)
{
    check_unit(unit);
    const int v = std::abs(terrain_loss_value(unit, kind, 1));
    VOK_log_int("terrain value is", v);
    // The light extra is added after any halving, so it counts in full. A kind without a column
    // yields 0, which gets no extra and makes no draws.
    lower_to_one(gUnitDataTable[unit].organization, VOK_led_change_roll(unit, with_light_extra(v), 0));
}

void VOK_terrain_health_loss(int unit, int kind)
{
    check_unit(unit);
    const int v = std::abs(terrain_loss_value(unit, kind, 0));
    lower_to_one(gUnitDataTable[unit].health, VOK_led_change_roll(unit, with_light_extra(v), 0));
}

void VOK_f_unit_rested_this_turn_org(int unit, int dug_in)
{
    check_unit(unit);
    rest_gain(unit, dug_in, 1, gUnitDataTable[unit].organization);
}

void VOK_f_unit_rested_this_turn_health(int unit, int dug_in)
{
    check_unit(unit);
    VOK_log_int("leader is", get_effective_leader(unit).organization);
    rest_gain(unit, dug_in, 0, gUnitDataTable[unit].health);
}

void VOK_f_unit_flee_rally_health(int unit)
{
    check_unit(unit);
    // Rallying uses the same two terrain columns as resting, 22 for health and 21 for
    // organisation, with the draws scaled by loyalty.
    rally_gain(unit, 22, gUnitDataTable[unit].health);
}

void VOK_f_unit_flee_rally_org(int unit)
{
    check_unit(unit);
    rally_gain(unit, 21, gUnitDataTable[unit].organization);
}

void VOK_f_health_retreat_rout(int unit, int column_flag, int kind)
{
    check_unit(unit);
    apply_logged_loss(unit, HEALTH_LOSS_LOG, "VOK_f_health_retreat_rout unit#", gUnitDataTable[unit].health,
                      [&] { return retreat_rout_loss(unit, column_flag, kind, 26); });
}

void VOK_f_org_retreat_rout(int unit, int column_flag, int kind)
{
    check_unit(unit);
    apply_logged_loss(unit, ORG_LOSS_LOG, "VOK_f_org_retreat_rout unit#", gUnitDataTable[unit].organization,
                      [&] { return retreat_rout_loss(unit, column_flag, kind, 25); });
}

void VOK_f_health_hot_lead(int unit, double casualty_fraction)
{
    check_unit(unit);
    apply_logged_loss(unit, HEALTH_LOSS_LOG, "VOK_f_health_hot_lead for unit#", gUnitDataTable[unit].health,
                      [&] { return hot_lead_loss(unit, casualty_fraction, 3.0); });
}

void VOK_f_org_hot_lead(int unit, double casualty_fraction)
{
    check_unit(unit);
    // Copied so that one label can differ while the shared constant stays as it is.
    LossLog labels = ORG_LOSS_LOG;
    labels.before = "unit organization is";
    apply_logged_loss(unit, labels, "VOK_f_org_hot_lead for unit#", gUnitDataTable[unit].organization,
                      [&] { return hot_lead_loss(unit, casualty_fraction, 1.5); });
}

int OrgHealthBreakPoint(int unit, int value)
{
    check_unit(unit);
    VOK_log_int("OrgHealthBreakPoint unit#", unit);
    VOK_log_int("unit stat is", value);
    // More loyalty means a lower break point: loyalty 60 gives 140 * 0.2 - 10 = 18, loyalty 100
    // gives 10.
    const int point = round_nearest((200 - get_effective_leader(unit).loyalty) * 0.2 - 10);
    VOK_log_int("value is", point);
    return point;
}

int VOK_f_calculate_morale(int unit)
{
    VOK_ASSERT(unit >= 0);
    // Repeats the assertion as a plain test, so a bad index yields 0 wherever an assertion lets
    // the code run on.
    if (gNumUnits <= 0 || unit >= gNumUnits || unit < 0) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    const LeaderData& leader = get_effective_leader(unit);
    // A unit that never had men has lost none.
    const double loss = u.men_start > 0 ? 1.0 - static_cast<double>(u.men) / u.men_start : 0.0;
    // With organisation, health, influence and quality 60 and experience 50 the ratings give 580 *
    // 0.1 = 58. Add weapon 10, terrain 2 and a modifier of 20 counting 4; 300 men left of 400 take
    // off round(6.25) = 6, so morale is 68. The parts are rounded one by one, so merging them
    // could shift the result.
    const int m =
        unit_weapon(unit).base_morale +
        round_nearest(
            (2.5 * u.organization + 2.5 * u.health + 1.5 * leader.influence + 1.5 * u.quality + 2 * u.experience) *
            0.1) +
        round_nearest(u.morale_modifier * 0.2) + terrain_column(unit_own_effect(unit), 16) - round_nearest(loss * 25);
    return m > 99 ? 99 : m < 1 ? 1 : m;
}

int VOK_num_of_troops_in_hex(int hexnum)
{
    write_combat_log(CLOG_FORMULA_START, "num_of_troops_in_hex");
    FORMULA_ASSERT(hexnum >= 0);
    FORMULA_ASSERT(hexnum <= 9999);
    int men = 0;
    // A number outside the range reports 0 men, and the closing log entry is still written.
    if (hexnum >= 0 && hexnum <= 9999) {
        int x = 0;
        int y = 0;
        split_hex_num(hexnum, &x, &y);
        men = men_in_map_hex(x, y);
    }
    write_combat_log(CLOG_FORMULA_END, "num_of_troops_in_hex  (1) rv=%d", men);
    return men;
}
