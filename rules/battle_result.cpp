// The grade of a finished battle and the one-time booking of its result.
#include "rules/battle_result.h"

#include <cmath>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"

// A finished battle is turned into a level from 1 to 5 and its totals are booked once.
// compute_battle_result finds the side favoured by an early end, grades the victory points, then
// changes the battle statistics and campaign totals in place. The counted flag guards those
// changes, and reset_battle_result must clear it before another battle can be booked.
int battle_result_level = 0;
int battle_result_counted = 0;
GAME_STATE(battle_result_level);
GAME_STATE(battle_result_counted);

namespace {

// Rounds halves away from zero: 10 becomes 13 at 1.25 (12.5) and 8 at 0.75 (7.5).
int scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

}  // namespace

int early_end_side(int ended_early, int first_has_units, int second_has_units)
{
    if (!ended_early) {
        return -1;
    }
    if (first_has_units && !second_has_units) {
        return 0;
    }
    if (second_has_units && !first_has_units) {
        return 1;
    }
    return -1;
}

int battle_result_grade(int first_victory_points, int second_victory_points, int early_side)
{
    // Compared in whole numbers: a / b against 4, 2, 1/2 and 1/4 exactly.
    const long long a = first_victory_points < 1 ? 1 : first_victory_points;
    // Raising both sides to at least 1 makes 0 against 0 a draw, and the wide type keeps 4 * b
    // from overflowing.
    const long long b = second_victory_points < 1 ? 1 : second_victory_points;
    int level = RESULT_MAJOR_VICTORY_1;
    // The edges fall toward the draw: 200 to 100 and 50 to 100 are both draws, 25 to 100 is level
    // 4, and 24 to 100 stays at level 5.
    if (a > 4 * b) {
        level = RESULT_MAJOR_VICTORY_0;
    } else if (a > 2 * b) {
        level = RESULT_MINOR_VICTORY_0;
    } else if (2 * a >= b) {
        level = RESULT_DRAW;
    } else if (4 * a >= b) {
        level = RESULT_MINOR_VICTORY_1;
    }
    // Lower levels favour side 0, so its step is downward: a draw of 3 becomes 2 for side 0 or 4
    // for side 1.
    if (early_side == 0 && level > RESULT_MAJOR_VICTORY_0) {
        --level;
    } else if (early_side == 1 && level < RESULT_MAJOR_VICTORY_1) {
        ++level;
    }
    return level;
}

namespace {

int early_side_of_ended_battle()
{
    // With a span of 10 turns, turn 8 still counts as an early end and turn 9 does not.
    const int last = turns_between_dates(CurrentScenario.first, CurrentScenario.last);
    return early_end_side(currentturn < last - 1, side_has_units(0) ? 1 : 0, side_has_units(1) ? 1 : 0);
}

}  // namespace

int compute_battle_result()
{
    // Entering the result screen again (after a save, say) books nothing twice.
    if (battle_result_counted) {
        return battle_result_level;
    }
    BattleStats& s = gBattleStats;
    const int side = early_side_of_ended_battle();
    const int level = battle_result_grade(s.victory_pts[0], s.victory_pts[1], side);
    if (side >= 0) {
        s.weapons_captured[side] = scaled(s.weapons_captured[side], 1.25);
        s.weapons_captured[1 - side] = scaled(s.weapons_captured[1 - side], 0.75);
    }
    for (int i = 0; i < 2; ++i) {
        // Supply is added after the scaling, so the early-end factor leaves it alone: 100 captured
        // and 20 supply give 125 + 20 = 145 for the favoured side.
        s.weapons_captured[i] += CurrentScenario.supply[i];
        if (campaigngame) {
            camp_killed[i] += s.men_killed[i];
            camp_wounded[i] += s.men_wounded[i];
            camp_VPs[i] += s.victory_pts[i];
        }
    }
    battle_result_level = level;
    battle_result_counted = 1;
    // A campaign's result list keeps the level of each battle fought; a full
    // list keeps what it holds.
    if (campaigngame && set_battle_result(level) < 0) {
        (void)tarni_log(TRACE_GENERAL, "The campaign's result list has no room for %s", CurrentScenario.full_filename);
    }
    return level;
}

void reset_battle_result()
{
    battle_result_level = 0;
    battle_result_counted = 0;
}
RESET_ENTRY(reset_battle_result);
