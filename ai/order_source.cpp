// The computer side's set-up, and the first order source kept to measure the plan against.
#include "ai/order_source.h"

#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "ai/global_strategy.h"
#include "ai/group_orders.h"
#include "ai/hex_scoring.h"
#include "ai/order_executor.h"
#include "ai/unit_behaviours.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/unit_orders.h"

namespace {

constexpr int kPlanningText = 492;
constexpr int kCombatGroup = 2002;
constexpr int kMissionMoveToTarget = 13;
constexpr int kNight = 1;

bool is_night()
{
    // A currenttime outside the table counts as day.
    return currenttime >= 0 && currenttime < static_cast<int>(gTurnTimes.size()) &&
           gTurnTimes[static_cast<std::size_t>(currenttime)].night == kNight;
}

// The enemy unit on the map nearest to the unit among those the test takes,
// the first in the table on ties; -1 when none.
template <class Taken>
int nearest_enemy_where(int unit, Taken taken)
{
    const UnitData& u = gUnitDataTable[unit];
    int best = -1;
    int best_distance = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& e = gUnitDataTable[i];
        if (!ai_enemy_known(i, u.side)) {
            continue;
        }
        const int d = get_hex_distance(u.hex, e.hex);
        // Both conditions must hold, so a near enemy that the test refuses leaves best_distance
        // alone and a farther one can still win.
        if (taken(e) && (best < 0 || d < best_distance)) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// A hex next to the enemy's that the unit reaches within its points, by the
// last search of its own area.
bool next_to_reachable_hex(const UnitData& u, int enemy_hex)
{
    for (int d = 0; d < 6; ++d) {
        const int n = get_neighbour_hex(enemy_hex, d);
        // The unit's own hex is taken before the emptiness test below, which would refuse it
        // because the unit stands there.
        if (n == u.hex) {
            return true;
        }
        const WorldHex* h = world_hex(n);
        // The hex number splits into grid indexes, 1207 giving [12][7]; the null test on h comes
        // first. An occupied hex is refused even when its units are friendly.
        if (h && h->num_units == 0 && gMoveCostGrid[n / 100][n % 100].cost <= u.move_points) {
            return true;
        }
    }
    return false;
}

void order_unit(int unit, int group)
{
    const UnitData& u = gUnitDataTable[unit];
    if (is_night()) {
        add_ai_order(unit, 0, 0, u.hex, enemy_within_two_hexes(unit) ? AI_ORDER_DIG_IN : AI_ORDER_REST, -1, group);
        return;
    }
    const int target = enemy_in_reach(unit);
    if (target >= 0) {
        add_ai_order(unit, 0, 0, u.hex, AI_ORDER_ATTACK, gUnitDataTable[target].hex, group);
        return;
    }
    // On the nearer of the nearest enemy and the nearest objective it does not hold.
    int dest = nearest_victory_hex_to_take(unit);
    const int enemy = nearest_enemy_where(unit, [](const UnitData&) { return true; });
    // The comparison is strict, so at equal distance the objective stays the destination: with
    // both 5 hexes away the unit goes for the objective.
    if (enemy >= 0 &&
        (dest < 0 || get_hex_distance(u.hex, gUnitDataTable[enemy].hex) < get_hex_distance(u.hex, dest))) {
        dest = gUnitDataTable[enemy].hex;
    }
    if (dest < 0) {
        add_ai_order(unit, 0, 0, u.hex, AI_ORDER_REST, -1, group);
        return;
    }
    add_ai_order(unit, 0, 0, u.hex, AI_ORDER_MOVE, dest, group);
}

}  // namespace

int enemy_in_reach(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    const int range = unit_weapon_range(unit);
    if (range >= 2) {
        return nearest_enemy_where(unit, [&](const UnitData& e) {
            return get_hex_distance(u.hex, e.hex) <= range && VOK_line_of_sight_xy(u.arrx, u.arry, e.arrx, e.arry);
        });
    }
    // This search must come right before the scan, because next_to_reachable_hex reads the shared
    // cost grid and would otherwise judge by another unit's area.
    VOK_calculate_movement_area(unit, 0, -1, 0, 0);
    return nearest_enemy_where(unit, [&](const UnitData& e) { return next_to_reachable_hex(u, e.hex); });
}

int nearest_victory_hex_to_take(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    const int side = u.side == 1 ? 1 : 0;
    int best = -1;
    int best_distance = 0;
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            const WorldHex& h = gWorld[x][y];
            // Points are kept per side, so a hex worth something only to the opponent is skipped,
            // as is one already held.
            if (h.victory_points[side] <= 0 || h.owner == side) {
                continue;
            }
            const int hex = make_hex_num(x, y);
            const int d = get_hex_distance(u.hex, hex);
            if (best < 0 || d < best_distance) {
                best = hex;
                best_distance = d;
            }
        }
    }
    return best;
}

void standin_plan_ai_groups()
{
    AiGroup& group = ai_side_tables[ai_active_table].groups[1];
    for (int i = 0; i < gNumUnits; ++i) {
        // Group 0 means the unit has no group. Units already listed are passed over, so planning
        // again in a later turn adds no duplicates.
        if (!unit_can_act(CurrentPlayer, i) || find_unit_group(i) != 0) {
            continue;
        }
        VOK_ASSERT(gUnitDataTable[i].side == CurrentPlayer);
        // The group's settings are written once, with its first unit; if no unit is loose, the
        // group stays as it was.
        if (!group.in_use) {
            group.in_use = 1;
            group.kind = kCombatGroup;
            group.go = kMissionMoveToTarget;
            group.ngo = NAI_GLOBAL_NONE;
            group.th = -1;
            group.oatt = 1;
        }
        add_to_unit_list(i, group.luig);
    }
}

void standin_generate_ai_orders()
{
    const AiSideTable& table = ai_side_tables[ai_active_table];
    for (int g = 1; g < MAX_AI_GROUPS; ++g) {
        const AiGroup& group = table.groups[g];
        if (!group.in_use) {
            continue;
        }
        for (int i = 0; i < group.luig.count; ++i) {
            const int unit = group.luig.units()[i];
            // Tested again here because a group's list can hold units from earlier turns that can
            // no longer act.
            if (unit_can_act(CurrentPlayer, unit)) {
                order_unit(unit, g);
            }
        }
    }
}

int ai_standin_side = -1;
LOCAL_STATE(ai_standin_side);

int standin_orders_for(int side)
{
    return ai_standin_side == 2 || (ai_standin_side >= 0 && ai_standin_side == side) ? 1 : 0;
}

void standin_execute_unit_order(AiOrder& o)
{
    if (order_settled_before_behaviours(o)) {
        return;
    }
    const int unit = o.unit_num;
    const UnitData& u = gUnitDataTable[unit];
    const bool target = world_hex(o.dest) && get_hex_occupant_side(u.side, o.dest, -1, -1) == 2;
    // Guns and skirmishers fire deployed and march limbered.
    if (unit_weapon_range(unit) >= 2 && unit_type(unit).may_change_formation) {
        const int wanted = target ? 1 : 0;
        if (u.formation != wanted && VOK_formation_change_allowed(unit)) {
            dispatch_ai_order_as(o, AI_ORDER_FORMATION, o.arg3);
        }
    }
    // The formation change may have used up the unit's points or altered its state, so it is
    // tested again before the order itself goes out.
    if (is_formula_unit(unit) && unit_can_act(CurrentPlayer, unit)) {
        dispatch_ai_order_as(o, o.order_type, o.dest);
    }
    // The order went out as a copy; marked done, the original does nothing when the executor
    // dispatches it afterwards.
    o.order_type = AI_ORDER_DONE;
}

void VOK_setup_ai_turn()
{
    if (!computer_moves_here()) {
        return;
    }
    write_ai_log(AI_TRACE, "Setting up AI for player=(%d), turn=(%d)", CurrentPlayer, currentturn);
    num_of_ai_orders = 0;
    current_ai_order_num = 0;
    ai_pass_count = ai_pass_moves = 0;
    // VOK_ai_idle_step compares this count before and after an order. When ending one part leads
    // here, the change stops it from advancing current_ai_order_num, so the new list starts at 0
    // and not at 1.
    ++ai_list_builds;
    ai_list_part = current_part_key();
    battle_view_hooks.show_message_bar_text(kPlanningText);
    select_ai_side_table();
    ai_look_around(CurrentPlayer);
    if (standin_orders_for(CurrentPlayer)) {
        standin_plan_ai_groups();
        VOK_log_ai_groups();
        standin_generate_ai_orders();
    } else {
        VOK_plan_ai_groups();
        VOK_log_ai_groups();
        VOK_generate_ai_orders();
    }
    // Needed even when no unit got an order: VOK_get_next_ai_order appends an end only to a list
    // that is not empty, so an empty one would never end the part.
    add_ai_order(0, 0, 0, 0, AI_ORDER_END_TURN, 0, 0);
    VOK_log_ai_order_list();
}

void reset_order_source()
{
    ai_standin_side = -1;
}
RESET_ENTRY(reset_order_source);
