// The computer player's group missions turned into orders for their units.
#include "ai/group_orders.h"

#include <vector>

#include "ai/ai_records.h"
#include "ai/global_strategy.h"
#include "ai/group_places.h"
#include "ai/hex_scoring.h"
#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/support.h"
#include "platform/types.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

namespace {

// Turns each group's mission into orders for its units, matching units with hexes or enemies. For
// each of a group's three unit lists, VOK_generate_ai_orders lets the group's kind and then the
// time of day change the mission, and orders_for_mission picks the way to carry it out. The assign
// functions are greedy: units choose in list order, so the sorting done while planning decides who
// gets first pick. Missions and target hexes must therefore be settled before this runs.
constexpr int kNight = 1;
constexpr int kDuskOrDawnA = 2;
constexpr int kDuskOrDawnB = 3;

// A time outside the table gives 0, which matches none of the light constants, so the mission is
// then left alone.
int light_value()
{
    if (currenttime < 0 || currenttime >= static_cast<int>(gTurnTimes.size())) {
        return 0;
    }
    return gTurnTimes[static_cast<std::size_t>(currenttime)].night;
}

// The mission the time of day leaves of m.
int mission_by_light(int m)
{
    // Night rests everyone. At dusk or dawn a defender rests always and an attacker with a chance
    // of 20 percent, except on the turn whose number equals the length of the battle, when it
    // presses on. The draw is made per call, so the lists of one group can come out differently.
    const int light = light_value();
    if (light == kNight) {
        return AI_MISSION_REST;
    }
    if (light == kDuskOrDawnA || light == kDuskOrDawnB) {
        const int strategy = gGlobalStrategy[CurrentPlayer == 1 ? 1 : 0];
        if (strategy == AI_STRATEGY_DEFEND) {
            return AI_MISSION_REST;
        }
        if (strategy == AI_STRATEGY_ATTACK &&
            turns_between_dates(CurrentScenario.first, CurrentScenario.last) != currentturn &&
            rules_random() % 100 < 20) {
            return AI_MISSION_REST;
        }
    }
    return m;
}

// The kind outweighs the mission chosen in planning: a mobile group goes for victory hexes even
// when told to defend. The test for rest looks at the group's own mission and not at m, so the
// other lists of a resting group keep theirs. Combat and ranged groups pass m through.
int mission_by_kind(const AiGroup& g, int m)
{
    if (g.go == AI_MISSION_REST) {
        return m;
    }
    switch (g.kind) {
    case AI_KIND_MOBILE:
        return AI_MISSION_TAKE_VICTORY;
    case AI_KIND_HEADQUARTERS:
    case AI_KIND_ENGINEERS:
        return AI_MISSION_HOLD_GOAL;
    case AI_KIND_SPECIAL:
        return AI_MISSION_MOVE_TO_TARGET;
    default:
        return m;
    }
}

void order(int unit, int kind, int dest, int group)
{
    add_ai_order(unit, 0, 0, gUnitDataTable[unit].hex, kind, dest, group);
}

// Returns the condition it asserts, so that callers can still skip a foreign unit if the run
// continues past the assertion.
bool own_side_unit(int unit)
{
    VOK_ASSERT(gUnitDataTable[unit].side == CurrentPlayer);
    return gUnitDataTable[unit].side == CurrentPlayer;
}

// The list must not be empty, because its first unit stands for all in the search for hexes;
// orders_for_mission makes sure of that. With own_hex set, as for falling back, a unit's present
// hex is not among its choices.
void defend_orders(const AiUnitList& list, int group, int own_hex)
{
    const AiGroup& g = ai_group(group);
    // Static and overwritten by each call; the hexes are used up before the function returns.
    static int hexes[MAX_AI_HEXES];
    int count = 0;
    hexes_for_defence(list.units()[0], g.th, 3, hexes, &count);
    assign_hexes_to_units(list.units(), list.count, group, hexes, count, g.th, own_hex);
}

void target_orders(const AiUnitList& list, int group, int r)
{
    const AiGroup& g = ai_group(group);
    int targets[MAX_AI_TARGETS] = {};
    const int n = enemy_units_near_hex(list.units()[0], g.th, r, targets);
    assign_targets_to_units(list.units(), list.count, group, targets, n, g.th);
}

// Acts on m, which may differ from the group's own mission after the changes for kind and light. A
// mission without a case gives no orders.
void orders_for_mission(const AiUnitList& list, int group, int m)
{
    if (list.count <= 0) {
        return;
    }
    const AiGroup& g = ai_group(group);
    switch (m) {
    case AI_MISSION_REST:
        for (int j = 0; j < list.count; ++j) {
            const int u = list.units()[j];
            if (own_side_unit(u)) {
                // Resting units with an enemy-held hex close by dig in instead; -1 stands for no
                // destination.
                order(u, enemy_within_two_hexes(u) ? AI_ORDER_DIG_IN : AI_ORDER_REST, -1, group);
            }
        }
        return;
    case AI_MISSION_ATTACK:
    case AI_MISSION_ATTACK_AFTER_WAIT:
        target_orders(list, group, 3);
        return;
    case AI_MISSION_DEFEND:
        defend_orders(list, group, 0);
        return;
    case AI_MISSION_DEFEND_IN_PLACE:
        for (int j = 0; j < list.count; ++j) {
            order(list.units()[j], AI_ORDER_HOLD, best_adjacent_hex(list.units()[j]), group);
        }
        return;
    case AI_MISSION_FALL_BACK:
        defend_orders(list, group, 1);
        return;
    case AI_MISSION_HOLD_GOAL:
        // Headquarters units each move to their own goal, while the other groups with this mission
        // defend around the target hex.
        if (g.kind == AI_KIND_HEADQUARTERS) {
            for (int j = 0; j < list.count; ++j) {
                order(list.units()[j], AI_ORDER_MOVE, unit_move_goal(list.units()[j], group), group);
            }
        } else {
            defend_orders(list, group, 0);
        }
        return;
    case AI_MISSION_TAKE_VICTORY: {
        static int hexes[MAX_AI_HEXES];
        int count = 0;
        // Three choices in falling order: enemy victory hexes, then known enemies within 10 of the
        // target hex, then the centre of all known enemies. With none of these the units still get
        // an attack order, with -1 as its destination.
        enemy_victory_hexes(list.units()[0], hexes, &count);
        if (count > 0) {
            assign_victory_hexes_to_units(list.units(), list.count, group, hexes, count);
            return;
        }
        int targets[MAX_AI_TARGETS] = {};
        const int n = enemy_units_near_hex(list.units()[0], g.th, 10, targets);
        if (n > 0) {
            assign_targets_to_units(list.units(), list.count, group, targets, n, g.th);
            return;
        }
        const int centre = enemy_centre(group);
        for (int j = 0; j < list.count; ++j) {
            order(list.units()[j], AI_ORDER_ATTACK, centre == NO_NOTHING ? -1 : centre, group);
        }
        return;
    }
    case AI_MISSION_MOVE_TO_TARGET:
        for (int j = 0; j < list.count; ++j) {
            order(list.units()[j], AI_ORDER_MOVE, g.th, group);
        }
        return;
    default:
        return;
    }
}

}  // namespace

int enemy_within_two_hexes(int unit)
{
    return count_enemy_held_hexes(unit, gUnitDataTable[unit].hex, 2) >= 1 ? 1 : 0;
}

// The out array needs room for MAX_AI_TARGETS entries. The search stops when that is reached, so
// units late in the table are dropped even if they are nearer. A hex without a map entry gives no
// targets.
int enemy_units_near_hex(int unit, int hex, int r, int* out)
{
    int n = 0;
    if (world_hex(hex) == nullptr) {
        return 0;
    }
    const int side = gUnitDataTable[unit].side;
    for (int i = 0; i < gNumUnits && n < MAX_AI_TARGETS; ++i) {
        if (ai_enemy_known(i, side) && get_hex_distance(hex, gUnitDataTable[i].hex) <= r) {
            out[n++] = i;
        }
    }
    return n;
}

// Each unit takes the best hex still free, without regard to what later units would gain. If the
// first unit values two hexes at 5 and 8 it takes the second, and the next unit gets the first
// even if it values them at 3 and 9.
void assign_hexes_to_units(const int* units, int count, int group, const int* hexes, int hex_count, int fallback,
                           int own_hex)
{
    std::vector<char> taken(static_cast<std::size_t>(hex_count), 0);
    for (int i = 0; i < count; ++i) {
        const int u = units[i];
        if (!own_side_unit(u)) {
            continue;
        }
        int dest = fallback;
        if (hex_count > 0) {
            int best = -1;
            int best_value = 0;
            for (int k = 0; k < hex_count; ++k) {
                if (taken[static_cast<std::size_t>(k)] || (own_hex && hexes[k] == gUnitDataTable[u].hex)) {
                    continue;
                }
                const int value = unit_class(u) == 2 ? engineer_hex_value(u, hexes[k]) : defence_value(u, hexes[k]);
                // The first free hex is accepted whatever its value, so zero or negative values
                // still lead to a choice, and equal values keep the earlier hex.
                if (best < 0 || value > best_value) {
                    best = k;
                    best_value = value;
                }
            }
            if (best >= 0) {
                taken[static_cast<std::size_t>(best)] = 1;
                dest = hexes[best];
            } else {
                // Reached when no hex is left for this unit, which with own_hex includes the case
                // where the only free one is its own. Units then double up on the first hex.
                dest = hexes[0];
            }
        }
        order(u, AI_ORDER_DEFEND, dest, group);
    }
}

namespace {

// Among the entries given to fewer than two units before, the first of the
// highest value; its use is counted. The first entry once all are used twice.
template <class Value>
int least_used_best(std::vector<int>& used, Value value)
{
    int best = -1;
    int best_value = 0;
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (used[k] >= 2) {
            continue;
        }
        const int v = value(static_cast<int>(k));
        // Testing best < 0 first is essential: the negated distances passed by
        // assign_targets_to_units are never above 0 and could not beat the starting value.
        if (best < 0 || v > best_value) {
            best = static_cast<int>(k);
            best_value = v;
        }
    }
    if (best < 0) {
        // This use is not counted. With two entries, four units fill both twice and a fifth gets
        // entry 0. Callers must not pass an empty list, since they use the result as an index.
        return 0;
    }
    ++used[static_cast<std::size_t>(best)];
    return best;
}

}  // namespace

void assign_targets_to_units(const int* units, int count, int group, const int* targets, int target_count,
                             int fallback)
{
    std::vector<int> used(static_cast<std::size_t>(target_count), 0);
    for (int i = 0; i < count; ++i) {
        const int u = units[i];
        if (!own_side_unit(u)) {
            continue;
        }
        int dest = fallback;
        if (target_count > 0) {
            // The nearest: the highest value is the shortest distance.
            const int best = least_used_best(
                used, [&](int k) { return -get_hex_distance(gUnitDataTable[u].hex, gUnitDataTable[targets[k]].hex); });
            dest = gUnitDataTable[targets[best]].hex;
        }
        order(u, AI_ORDER_ATTACK, dest, group);
    }
}

void assign_victory_hexes_to_units(const int* units, int count, int group, const int* hexes, int hex_count)
{
    std::vector<int> used(static_cast<std::size_t>(hex_count), 0);
    // Without hexes no orders are given at all, as there is no fallback here; the check also keeps
    // index 0 from being read out of an empty array.
    for (int i = 0; i < count && hex_count > 0; ++i) {
        const int u = units[i];
        if (own_side_unit(u)) {
            const int best = least_used_best(used, [&](int k) { return victory_attack_value(u, hexes[k]); });
            order(u, AI_ORDER_MOVE, hexes[best], group);
        }
    }
}

// The first list follows go, the second ngo, and the third always starts from an attack. Kind is
// applied before light, so darkness can rest even groups whose kind gave them a mission of their
// own. Light is judged for empty lists too, which can use up random numbers.
void VOK_generate_ai_orders()
{
    for (int slot = 1; slot < MAX_AI_GROUPS; ++slot) {
        const AiGroup& g = ai_group(slot);
        if (!g.in_use) {
            continue;
        }
        const AiUnitList* lists[3] = {&g.luig, &g.lung, &g.lucg};
        const int missions[3] = {g.go, g.ngo, AI_MISSION_ATTACK};
        for (int l = 0; l < 3; ++l) {
            const int m = mission_by_light(mission_by_kind(g, missions[l]));
            orders_for_mission(*lists[l], slot, m);
        }
    }
}
