// The computer player's global strategy, groups, missions and target hexes.
#include "ai/global_strategy.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "ai/ai_prefs.h"
#include "ai/ai_records.h"
#include "ai/group_places.h"
#include "ai/hex_scoring.h"
#include "ai/order_executor.h"
#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "platform/types.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

namespace {

// Turns victory points, manpower and the positions of both sides into a strategy for one side, and
// that strategy into a mission (go) and target hex (th) for each of its groups. VOK_plan_ai_groups
// drives the work: the strategy is settled first, ungrouped units are formed into groups, and each
// group then passes through AssignGroupOrders, ExecuteGroupOrder and ChooseAttackHex in that
// order, since each step reads the mission left by the one before. The results stay in
// gGlobalStrategy and in the active group table, where the order generator reads them. Groups are
// known by their slot in that table, and sorting changes the slots.
constexpr double kNoRatio = 1000.0;

// Any side other than 1 maps to 0, so the result always fits the two-entry arrays kept per side.
int side_index(int side)
{
    return side == 1 ? 1 : 0;
}

// With nothing on the other side the result is kNoRatio, so a comparison with a threshold sees an
// overwhelming lead instead of a division by zero. This holds for 0 against 0 too, which gives
// 1000 and not 1.
double ratio(double mine, double theirs)
{
    return theirs == 0 ? kNoRatio : mine / theirs;
}

int battle_turns()
{
    return turns_between_dates(CurrentScenario.first, CurrentScenario.last);
}

// Gives an empty text, never a null pointer, for a group without a usable first unit, because the
// result is passed to %s in the log.
const char* first_unit_name(int group)
{
    const int unit = group_first_unit(group);
    return unit == NO_NOTHING ? "" : gUnitDataTable[unit].name2;
}

// The headquarters group: its first unit stands for an organisation two
// levels above the units of the battle's scale.
bool headquarters_group(const AiGroup& g)
{
    if (g.luig.count <= 0) {
        return false;
    }
    const OrgData* org = unit_org(g.luig.units()[0]);
    if (org == nullptr) {
        return false;
    }
    // At any scale level other than 2 or 3 no group counts as a headquarters.
    return CurrentScenario.level == 3 ? org->org_level == 1 : CurrentScenario.level == 2 && org->org_level == 0;
}

// One unit with a range of 2 or more is enough, however large the group.
bool ranged_group(const AiGroup& g)
{
    for (int i = 0; i < g.luig.count; ++i) {
        if (unit_weapon_range(g.luig.units()[i]) >= 2) {
            return true;
        }
    }
    return false;
}

// Units with equal keys end up in one group. The senior commander's organisation is used only
// where there is no direct one, and units with neither share the key NO_NOTHING and so are grouped
// together.
int commander_key(int unit)
{
    int id = get_direct_commander_org_id(unit);
    if (id == NO_NOTHING) {
        id = get_senior_commander_org_id(unit);
    }
    return id;
}

// The tests run from weakest to strongest and each one overwrites the result before it, so their
// order is the priority: engineers, special, mobile, ranged, headquarters, combat. A headquarters
// group with one ranged unit therefore becomes AI_KIND_RANGED.
int classify(const AiGroup& g)
{
    int kind = AI_KIND_COMBAT;
    if (headquarters_group(g)) {
        kind = AI_KIND_HEADQUARTERS;
    }
    if (ranged_group(g)) {
        kind = AI_KIND_RANGED;
    }
    int mobile = 0;
    int special = 0;
    int engineers = 0;
    for (int i = 0; i < g.luig.count; ++i) {
        const int cls = unit_class(g.luig.units()[i]);
        mobile += cls == 3 || cls == 5 || cls == 6 ? 1 : 0;
        special += cls == 11 || cls == 12 ? 1 : 0;
        engineers += cls == 2 ? 1 : 0;
    }
    // A strict majority: 3 units of 5 qualify (6 > 5), 2 of 4 do not (4 > 4 fails). The engineers'
    // test below works the same way, while a single special unit decides for the whole group.
    if (mobile * 2 > g.luig.count) {
        kind = AI_KIND_MOBILE;
    }
    if (special > 0) {
        kind = AI_KIND_SPECIAL;
    }
    if (engineers * 2 > g.luig.count) {
        kind = AI_KIND_ENGINEERS;
    }
    return kind;
}

// Whether the other side has units in the field: the briefing tells the
// computer so, seen or not.
bool enemy_on_map(int side)
{
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side != side && ai_unit_on_map(i)) {
            return true;
        }
    }
    return false;
}

// A unit with a ranged weapon and an enemy within its range and sight.
bool sees_target(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    const int range = unit_weapon_range(unit);
    if (range < 2) {
        return false;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& e = gUnitDataTable[i];
        // A hex number holds the column in its hundreds and the row in the rest, so 1207 is column
        // 12, row 7. The line of sight is worked out last, only for known enemies already in
        // range.
        if (ai_enemy_known(i, u.side) && get_hex_distance(u.hex, e.hex) <= range &&
            VOK_line_of_sight_xy(u.hex / 100, u.hex % 100, e.hex / 100, e.hex % 100)) {
            return true;
        }
    }
    return false;
}

// Units that can already fire on an enemy get distance 0 and so sort level with units standing on
// the target; the others follow by distance to g.th. The order matters later: the first unit
// speaks for the whole group in group_first_unit, and earlier units choose their hexes and targets
// first. Needs a valid g.th.
void sort_first_list(AiGroup& g)
{
    std::vector<std::pair<int, int>> keyed;
    keyed.reserve(static_cast<std::size_t>(g.luig.count));
    for (int i = 0; i < g.luig.count; ++i) {
        const int unit = g.luig.units()[i];
        keyed.emplace_back(sees_target(unit) ? 0 : get_hex_distance(gUnitDataTable[unit].hex, g.th), unit);
    }
    // Stable, so units at the same distance keep their earlier order and the group's first unit
    // does not change without cause.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < g.luig.count; ++i) {
        g.luig.units()[i] = keyed[static_cast<std::size_t>(i)].second;
    }
}

}  // namespace

// The preset comes from the original victory points: a side that started with some is a defender,
// a side with none facing one that had some is an attacker, and otherwise there is no preset.
// After the first turn the preset only selects which tests can overturn the current strategy.
void CalculateGlobalStrategy(int side)
{
    const int s = side_index(side);
    const int o = 1 - s;
    int preset = NAI_GLOBAL_NONE;
    if (gOrigVictoryPoints[s] > 0) {
        preset = AI_STRATEGY_DEFEND;
    } else if (gOrigVictoryPoints[s] == 0 && gOrigVictoryPoints[o] > 0) {
        preset = AI_STRATEGY_ATTACK;
    }
    gPresetStrategy[s] = preset;
    write_ai_log(AI_TRACE, "Start of Calculate Global Strategy");
    const double vp_ratio = ratio(CurrentScenario.VP[s], CurrentScenario.VP[o]);
    write_ai_log(AI_TRACE, "vp_ratio=%g", vp_ratio);
    double hex_points[2] = {0, 0};
    for (int x = 0; x < std::min(gMapDesc.xsize, VOK_MAX_MAP_X); ++x) {
        for (int y = 0; y < std::min(gMapDesc.ysize, VOK_MAX_MAP_Y); ++y) {
            const WorldHex& h = gWorld[x][y];
            // Hexes whose owner is neither 0 nor 1 count for nobody, and the check also keeps the
            // owner a valid index. A hex counts with the points it is worth to its owner, not to
            // the other side.
            if (h.owner == 0 || h.owner == 1) {
                hex_points[h.owner] += h.victory_points[h.owner];
            }
        }
    }
    const double vp_hex_ratio = ratio(hex_points[s], hex_points[o]);
    write_ai_log(AI_TRACE, "vp_hex_ratio=%g", vp_hex_ratio);
    double men[2] = {0, 0};
    // Sums the whole unit table, including units that are not on the map.
    for (int i = 0; i < gNumUnits; ++i) {
        men[side_index(gUnitDataTable[i].side)] += gUnitDataTable[i].men;
    }
    const double men_ratio = ratio(men[s], men[o]);
    write_ai_log(AI_TRACE, "men_ratio=%g", men_ratio);

    const double threshold = ai_global_attack_threshold;
    int& strategy = gGlobalStrategy[s];
    // On the opening turn the preset replaces whatever strategy was stored. If there is a preset,
    // it then stands for that turn, because the branch that reconsiders runs only from turn 2.
    if (currentturn <= 1) {
        strategy = preset;
    }
    if (strategy == NAI_GLOBAL_NONE) {
        // A presumed defender attacks when it is clearly stronger or behind on victory points.
        // With a threshold of 1.5 the limit is 1.8, so 1900 men against 1000 attack, while 1700 do
        // so only when behind on points.
        if (preset == AI_STRATEGY_DEFEND && (men_ratio > 1.2 * threshold || vp_ratio < 1.0)) {
            strategy = AI_STRATEGY_ATTACK;
        } else if (preset == AI_STRATEGY_ATTACK && men_ratio < threshold && vp_ratio > 1.0) {
            strategy = AI_STRATEGY_DEFEND;
        }
        if (strategy == NAI_GLOBAL_NONE) {
            // Without a preset, or when its tests decided nothing, the side defends only if it is
            // both too weak and ahead on hex points. Either condition failing means attack, so a
            // strategy is set in every case.
            strategy = men_ratio < threshold && vp_hex_ratio > 1.0 ? AI_STRATEGY_DEFEND : AI_STRATEGY_ATTACK;
        }
        VOK_ASSERT(strategy != NAI_GLOBAL_NONE);
    } else if (currentturn > 1) {
        // Starts from the current strategy, so a test that does not apply proposes no change.
        int candidate = strategy;
        if (preset == AI_STRATEGY_DEFEND) {
            if (men_ratio > 1.2 * threshold || vp_ratio < 1.0) {
                candidate = AI_STRATEGY_ATTACK;
            }
        } else if (preset == AI_STRATEGY_ATTACK) {
            if (men_ratio < threshold && vp_ratio > 1.0) {
                candidate = AI_STRATEGY_DEFEND;
            }
        } else if (men_ratio >= threshold) {
            candidate = AI_STRATEGY_ATTACK;
        } else {
            candidate = vp_hex_ratio > 1.0 ? AI_STRATEGY_DEFEND : AI_STRATEGY_ATTACK;
        }
        // The change happens only by chance, which keeps the strategy from flipping each turn on
        // small shifts in strength. With a chance of 30, a draw of 29 changes it and 30 does not.
        // No random number is drawn when the candidate equals the current strategy.
        if (candidate != strategy && rules_random() % 100 < ai_global_change_chance) {
            strategy = candidate;
        }
    }
    write_ai_log(AI_TRACE, "AI Strategy will be %s", strategy == AI_STRATEGY_DEFEND ? "Defend" : "Attack");
    write_ai_log(AI_TRACE, "strategy chosen=%d", strategy);
}

// Each free slot takes the first unit not yet placed and then all others with the same key. With
// keys 7, 9, 7 the first free slot gets units 0 and 2 and the next gets unit 1. Slots in use are
// left untouched, and numbering starts at 1 because find_unit_group answers 0 for a unit without a
// group. Units left when the slots run out stay ungrouped and are only logged.
void FormAIGroups(int count, const int* units)
{
    std::vector<char> taken(static_cast<std::size_t>(count), 0);
    std::vector<int> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        keys[static_cast<std::size_t>(i)] = commander_key(units[i]);
    }
    int left = count;
    for (int slot = 1; slot < MAX_AI_GROUPS && left > 0; ++slot) {
        AiGroup& g = ai_group(slot);
        if (g.in_use) {
            continue;
        }
        g.luig.count = g.lung.count = g.lucg.count = 0;
        int key = 0;
        bool keyed = false;
        for (int i = 0; i < count; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (taken[k] || (keyed && keys[k] != key)) {
                continue;
            }
            key = keys[k];
            keyed = true;
            taken[k] = 1;
            --left;
            add_to_unit_list(units[i], g.luig);
        }
        g.go = g.ngo = NAI_GLOBAL_NONE;
        g.in_use = 1;
        g.oatt = 1;
        // Marks the target as unset; sort_ai_groups skips sorting the units of such a group.
        g.th = -1;
        // Must come after the list is filled, since the kind is worked out from the units in it.
        g.kind = classify(g);
    }
    if (left > 0) {
        write_ai_log(AI_TRACE, "No free group for %d units", left);
    }
}

// Moves whole groups between slots, so a slot number or an AiGroup reference taken before the call
// may mean a different group afterwards.
void sort_ai_groups(int mode)
{
    AiSideTable& table = ai_side_tables[ai_active_table < 0 ? 0 : ai_active_table];
    std::vector<int> order(MAX_AI_GROUPS);
    for (int i = 0; i < MAX_AI_GROUPS; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    auto rank = [&](int i) {
        const AiGroup& g = table.groups[i];
        const bool units = g.luig.count > 0;
        const bool hq = units && g.kind == AI_KIND_HEADQUARTERS;
        const bool ranged = units && ranged_group(g);
        // Tuples compare from left to right and the smaller goes first: groups with units come
        // before empty ones, then headquarters are placed by mode, then ranged groups go ahead of
        // the rest. Comparing hq with (mode == 0) flips the headquarters' place: in mode 0 they
        // get 0 and the others 1, in mode 1 the reverse.
        return std::make_tuple(g.go == 1 ? 0 : 1, units ? 0 : 1, units ? (hq == (mode == 0) ? 0 : 1) : 0,
                               units && !ranged ? 1 : 0);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    // The groups are copied out in the new order and back, because moving them within the table
    // would overwrite groups not yet read. The scratch table is static and shared by all calls, so
    // the function must not run twice at once.
    static AiSideTable sorted;
    for (int i = 0; i < MAX_AI_GROUPS; ++i) {
        sorted.groups[i] = table.groups[order[static_cast<std::size_t>(i)]];
    }
    table = sorted;
    for (int slot = 1; slot < MAX_AI_GROUPS; ++slot) {
        AiGroup& g = table.groups[slot];
        if (g.in_use && g.th >= 0 && g.th != NO_NOTHING && g.luig.count > 0) {
            sort_first_list(g);
        }
    }
}

// Settles the mission only; targets come later. The group is first checked against its
// surroundings, then takes the mission of its commander's group or, lacking one, that of the
// global strategy, and poor morale overrides both.
void AssignGroupOrders(int group)
{
    AiGroup& g = ai_group(group);
    write_ai_log(AI_TRACE, "AssignGroupOrders for group %d", group);
    // Holding in place and falling back are variants that ExecuteGroupOrder derives from
    // defending. They are undone here so that it judges the situation afresh.
    if (g.go == AI_MISSION_DEFEND_IN_PLACE || g.go == AI_MISSION_FALL_BACK) {
        g.go = AI_MISSION_DEFEND;
    }
    const int first = group_first_unit(group);
    if (first == NO_NOTHING) {
        return;
    }
    if (!enemy_on_map(gUnitDataTable[first].side)) {
        g.go = AI_MISSION_REST;
        return;
    }
    const int centre = group_centre(group);
    const int n = count_enemy_held_hexes(first, centre, 8);
    // Engagement is distinct adjacent enemies per own unit: two enemies next to a group of four
    // give 0.5, above the limit. Clearing the mission lets the code below assign a new one without
    // a random draw.
    if (g.go == AI_MISSION_ATTACK_AFTER_WAIT && adjacent_enemy_count(g.luig.units(), g.luig.count) > 0.3 && n > 4) {
        g.go = NO_NOTHING;
        write_ai_log(AI_TRACE, "AI group %d (%s) is no longer attacking because it engaged", group,
                     first_unit_name(group));
    } else if (g.go == AI_MISSION_DEFEND) {
        const int turns = battle_turns();
        // The chance to stop waiting grows with the battle: turn 12 of 48 gives 25 percent. A
        // battle length of zero or less counts as 100, which also avoids the division.
        const int p = turns > 0 ? static_cast<int>(std::lround(100.0 * currentturn / turns)) : 100;
        if (rules_random() % 100 < p && n < 6) {
            g.go = AI_MISSION_ATTACK_AFTER_WAIT;
            write_ai_log(AI_TRACE, "AI group %d (%s) is attacking because it's been sitting around too long", group,
                         first_unit_name(group));
            // Returns before the commander, the strategy and morale are consulted, so none of them
            // can undo this decision in the same turn.
            return;
        }
    }
    // A commander's group that is this one, or that has no mission yet, has
    // nothing to pass on: the global strategy decides.
    int h = group_of_commander(first);
    if (h == group || (h != NO_NOTHING && ai_group(h).go == NO_NOTHING)) {
        h = NO_NOTHING;
    }
    if (h == NO_NOTHING) {
        const int wanted =
            gGlobalStrategy[side_index(CurrentPlayer)] == AI_STRATEGY_DEFEND ? AI_MISSION_DEFEND : AI_MISSION_ATTACK;
        if (g.go == NO_NOTHING) {
            g.go = wanted;
        } else if (g.go != wanted && rules_random() % 100 < ai_hq_order_from_global_change_chance) {
            g.go = wanted;
            write_ai_log(AI_TRACE, "Group order changed because of global to %d", wanted);
        }
    } else if (g.go != ai_group(h).go) {
        // Drawn before the test, so a random number is used even when an empty mission makes the
        // outcome certain. Moving it into the condition would shift all later draws.
        const int draw = rules_random() % 100;
        if (draw < ai_group_order_from_hq_change_chance || g.go == NO_NOTHING) {
            // Copies the mission as the commander's group holds it at this moment. Headquarters
            // are sorted first so that theirs is normally settled before their subordinates read
            // it.
            g.go = ai_group(h).go;
            write_ai_log(AI_TRACE, "Group order changed because of HQ to %d", g.go);
        }
    }
    if (g.kind != AI_KIND_HEADQUARTERS && average_morale(group) < 50) {
        g.go = AI_MISSION_DEFEND;
    }
    if (g.go == AI_MISSION_DEFEND) {
        write_ai_log(AI_TRACE, "AI group %d (%s) is defending", group, first_unit_name(group));
    } else if (g.go == AI_MISSION_ATTACK) {
        write_ai_log(AI_TRACE, "AI group %d (%s) is attacking", group, first_unit_name(group));
    }
    write_ai_log(AI_TRACE, "Group order is now %d", g.go);
}

// Picks the defence hex and may sharpen defending into holding in place or falling back. Special
// and engineer groups then get targets of their own. A resting group keeps its old target.
void ExecuteGroupOrder(int group)
{
    AiGroup& g = ai_group(group);
    const int first = group_first_unit(group);
    if (first == NO_NOTHING || g.go == AI_MISSION_REST) {
        return;
    }
    if (g.go == AI_MISSION_DEFEND) {
        g.th = defence_hex(group);
        // If the units' present positions are worth more than the area they would move to, they
        // stay where they are.
        if (area_defence_value(first, g.th, 3) < units_defence_value(g.luig.units(), g.luig.count)) {
            g.go = AI_MISSION_DEFEND_IN_PLACE;
            write_ai_log(AI_TRACE, "AI group %d (%s) is now defending in place", group, first_unit_name(group));
        }
        const double engagement = adjacent_enemy_count(g.luig.units(), g.luig.count);
        const double enemy_power = adjacent_enemy_fire_power(g.luig.units(), g.luig.count);
        const double own_power = average_fire_power(g.luig.units(), g.luig.count);
        // Tested after holding in place and able to override it. Three units of fire power 4
        // facing four adjacent enemies of 5 have an engagement of 1.33 and 4 against 20 / 3 =
        // 6.67, so they fall back. Both measures are per own unit, which makes them comparable.
        if ((engagement > 1.0 && own_power < enemy_power) || average_morale(group) < 50) {
            const int back = fallback_hex(group);
            if (back != NO_NOTHING) {
                g.th = g.eh = back;
            }
            g.go = AI_MISSION_FALL_BACK;
            write_ai_log(AI_TRACE, "AI group %d (%s) is now defending and falling back", group,
                         first_unit_name(group));
        }
    }
    // Replaces any mission decided above, falling back included. The new mission is one that
    // ChooseAttackHex does not touch, so the target set here lasts; if neither search finds a hex,
    // the previous one stays.
    if (g.kind == AI_KIND_SPECIAL) {
        g.go = AI_MISSION_MOVE_TO_TARGET;
        int target = own_victory_hex(first);
        if (target == NO_NOTHING) {
            target = best_reach_hex(first);
        }
        if (target != NO_NOTHING) {
            g.th = g.eh = target;
        }
    }
    if (g.kind == AI_KIND_ENGINEERS) {
        const int target = engineer_target_hex(group);
        if (target != NO_NOTHING) {
            g.th = g.eh = target;
        }
    }
}

// Must follow ExecuteGroupOrder, whose defence hex is copied into eh here. Missions not named keep
// both hexes as they are.
void ChooseAttackHex(int group)
{
    AiGroup& g = ai_group(group);
    if (g.go == AI_MISSION_ATTACK || g.go == AI_MISSION_ATTACK_AFTER_WAIT) {
        g.th = g.eh = attack_hex(group);
    } else if (g.go == AI_MISSION_DEFEND) {
        g.eh = g.th;
    }
}

// Only an attacking side looks for a hex to work on. The nearest workable one wins and equal
// distances keep the first found, column by column; otherwise the engineers use their general move
// goal.
int engineer_target_hex(int group)
{
    const AiGroup& g = ai_group(group);
    int engineer = NO_NOTHING;
    for (int i = 0; i < g.luig.count && engineer == NO_NOTHING; ++i) {
        if (unit_class(g.luig.units()[i]) == 2) {
            engineer = g.luig.units()[i];
        }
    }
    if (engineer == NO_NOTHING) {
        return NO_NOTHING;
    }
    const UnitData& u = gUnitDataTable[engineer];
    if (gGlobalStrategy[side_index(CurrentPlayer)] == AI_STRATEGY_ATTACK) {
        int best = NO_NOTHING;
        int best_distance = 0;
        int candidates = 0;
        for (int x = 0; x < std::min(gMapDesc.xsize, VOK_MAX_MAP_X) && candidates < MAX_AI_HEXES; ++x) {
            for (int y = 0; y < std::min(gMapDesc.ysize, VOK_MAX_MAP_Y) && candidates < MAX_AI_HEXES; ++y) {
                const WorldHex& h = gWorld[x][y];
                if (!(h.features & 64) || get_terrain_effect(u, h).value[TFX_MORALE] != 0) {
                    continue;
                }
                // Counted before the check for possible work, so unworkable hexes also use up the
                // limit of MAX_AI_HEXES and the search can end before the whole map is seen.
                ++candidates;
                const int hex = make_hex_num(x, y);
                const int d = get_hex_distance(u.hex, hex);
                if (engineer_work_possible(engineer, hex) && (best == NO_NOTHING || d < best_distance)) {
                    best = hex;
                    best_distance = d;
                }
            }
        }
        if (best != NO_NOTHING) {
            return best;
        }
    }
    return unit_move_goal(engineer, group);
}

// Only units that can act and have no group yet are formed into new ones, so existing groups carry
// over with their missions.
void VOK_plan_ai_groups()
{
    CalculateGlobalStrategy(CurrentPlayer);
    std::vector<int> units;
    for (int i = 0; i < gNumUnits; ++i) {
        if (unit_can_act(CurrentPlayer, i) && find_unit_group(i) == 0) {
            VOK_ASSERT(gUnitDataTable[i].side == CurrentPlayer);
            units.push_back(i);
        }
    }
    FormAIGroups(static_cast<int>(units.size()), units.data());
    // Headquarters go first so that AssignGroupOrders finds their missions ready when their
    // subordinates ask for them.
    sort_ai_groups(0);
    for (int slot = 1; slot < MAX_AI_GROUPS; ++slot) {
        if (ai_group(slot).in_use && ai_group(slot).luig.count > 0) {
            AssignGroupOrders(slot);
            ExecuteGroupOrder(slot);
            ChooseAttackHex(slot);
        }
    }
    // Sorting again puts headquarters last and, now that the targets are known, arranges each
    // group's units by closeness to them.
    sort_ai_groups(1);
}
