// The places and measures of the computer player's groups.
#include "ai/group_places.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ai/hex_scoring.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_tables.h"
#include "platform/types.h"
#include "rules/vok/command_range.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

namespace {

// Sums of columns and rows, joined into the hex of their rounded means.
struct Mean {
    double x = 0;
    double y = 0;
    int n = 0;

    void add(int hex)
    {
        int column = 0;
        int row = 0;
        split_hex_num(hex, &column, &row);
        x += column;
        y += row;
        ++n;
    }
    // Columns and rows are averaged and rounded separately, halves upward: hexes 1004 and 1307
    // give 11.5 and 5.5, hence 1206. The result need not hold any unit. Nothing added gives
    // NO_NOTHING, which also avoids dividing by zero.
    int hex() const
    {
        if (n == 0) {
            return NO_NOTHING;
        }
        return make_hex_num(static_cast<int>(std::lround(x / n)), static_cast<int>(std::lround(y / n)));
    }
};

int group_side(int group)
{
    const int unit = group_first_unit(group);
    return unit == NO_NOTHING ? -1 : gUnitDataTable[unit].side;
}

// The mean place of the units on the map of (own) or against (not own) the
// group's side.
int side_centre(int group, bool own)
{
    const int side = group_side(group);
    Mean m;
    if (side < 0) {
        return NO_NOTHING;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        // Own units count wherever they stand on the map, enemies only as far as the side knows of
        // them. Each unit counts once, so a full hex pulls the mean harder than a lone unit.
        if (own ? ai_unit_on_map(i) && gUnitDataTable[i].side == side : ai_enemy_known(i, side)) {
            m.add(gUnitDataTable[i].hex);
        }
    }
    return m.hex();
}

// Unlike side_centre, this counts occupied hexes and not units, and lets the first unit in a hex
// speak for its side. Enemy hexes count only if known and if the group's first unit could enter
// the terrain.
int side_centre_near(int group, int hex, int r, bool own)
{
    const int unit = group_first_unit(group);
    if (unit == NO_NOTHING || hex < 0 || hex == NO_NOTHING) {
        return NO_NOTHING;
    }
    const UnitData& u = gUnitDataTable[unit];
    const int cx = hex / 100;
    const int cy = hex % 100;
    Mean m;
    // The area is a block of columns and rows cut off at the map's edges, not a circle by hex
    // distance. Around 1207 with r = 10 it spans columns 2 to 22 and rows 0 to 17, map size
    // permitting.
    for (int x = std::max(cx - r, 0); x <= std::min(cx + r, std::min(gMapDesc.xsize, VOK_MAX_MAP_X) - 1); ++x) {
        for (int y = std::max(cy - r, 0); y <= std::min(cy + r, std::min(gMapDesc.ysize, VOK_MAX_MAP_Y) - 1); ++y) {
            const WorldHex& h = gWorld[x][y];
            if (h.num_units <= 0 || !is_formula_unit(h.unit_num[0])) {
                continue;
            }
            const bool same = gUnitDataTable[h.unit_num[0]].side == u.side;
            const bool known = same || ai_enemy_known(h.unit_num[0], u.side);
            if (own ? same : !same && known && can_unit_enter_terrain(x, y, u, 0, nullptr)) {
                m.add(make_hex_num(x, y));
            }
        }
    }
    return m.hex();
}

// The distinct units of another side than each unit looked from, standing next
// to the units.
std::set<int> adjacent_enemies(const int* units, int count)
{
    // A set, so that an enemy touching several of the units is counted once.
    std::set<int> found;
    for (int i = 0; i < count; ++i) {
        const UnitData& u = gUnitDataTable[units[i]];
        for (int d = 0; d < 6; ++d) {
            const WorldHex* h = world_hex(get_neighbour_hex(u.hex, d));
            for (int k = 0; h && k < h->num_units && k < MAX_UNITS_PER_HEX; ++k) {
                const int v = h->unit_num[k];
                if (ai_enemy_known(v, u.side)) {
                    found.insert(v);
                }
            }
        }
    }
    return found;
}

}  // namespace

// A negative active table means the first one. The group number is not checked, so callers must
// rule out NO_NOTHING first. The reference names a slot, whose contents change when the groups are
// sorted.
AiGroup& ai_group(int group)
{
    return ai_side_tables[ai_active_table < 0 ? 0 : ai_active_table].groups[group];
}

int group_first_unit(int group)
{
    const AiGroup& g = ai_group(group);
    return g.luig.count > 0 && is_formula_unit(g.luig.units()[0]) ? g.luig.units()[0] : NO_NOTHING;
}

// Uses the first list only; units in the other two do not shift the centre.
int group_centre(int group)
{
    const AiGroup& g = ai_group(group);
    Mean m;
    for (int i = 0; i < g.luig.count; ++i) {
        m.add(gUnitDataTable[g.luig.units()[i]].hex);
    }
    return m.hex();
}

// Gathers the groups whose first unit has its senior commander in this group. Every unit counts,
// so larger subordinate groups weigh more.
int subordinates_centre(int group)
{
    Mean m;
    for (int s = 0; s < MAX_AI_GROUPS; ++s) {
        const AiGroup& g = ai_group(s);
        const int first = group_first_unit(s);
        if (!g.in_use || first == NO_NOTHING || group_of_commander(first) != group) {
            continue;
        }
        for (int i = 0; i < g.luig.count; ++i) {
            m.add(gUnitDataTable[g.luig.units()[i]].hex);
        }
    }
    return m.hex();
}

int enemy_centre(int group)
{
    return side_centre(group, false);
}

int own_centre(int group)
{
    return side_centre(group, true);
}

int enemy_centre_near(int group, int hex, int r)
{
    return side_centre_near(group, hex, r, false);
}

int own_centre_near(int group, int hex, int r)
{
    return side_centre_near(group, hex, r, true);
}

// Gives -1 when there is no direction to speak of: the same hex twice, or one without a map entry.
int direction_toward(int from, int to)
{
    if (from == to || world_hex(from) == nullptr || world_hex(to) == nullptr) {
        return -1;
    }
    return get_first_step_direction(from, to);
}

int steps_from_hex(int hex, int direction, int k)
{
    for (int i = 0; i < k; ++i) {
        const int next = get_neighbour_hex(hex, direction);
        // Stops at the map's edge and keeps the last valid hex, so the way can be shorter than k
        // steps.
        if (next < 0) {
            break;
        }
        hex = next;
    }
    return hex;
}

// Prefers the enemies near the group and turns to all known ones only if there are none. With no
// known enemy, or with its centre on the group's own, the group's centre is returned unchanged.
int hex_away_from_enemy(int group, int k)
{
    const int c = group_centre(group);
    if (c == NO_NOTHING) {
        return NO_NOTHING;
    }
    int e = enemy_centre_near(group, c, 10);
    if (e == NO_NOTHING) {
        e = enemy_centre(group);
    }
    if (e == NO_NOTHING || e == c) {
        return c;
    }
    // Taken from the enemy toward the group and then continued from the group's centre, which
    // leads directly away from the enemy.
    const int direction = direction_toward(e, c);
    return direction >= 0 && direction < 6 ? steps_from_hex(c, direction, k) : c;
}

int fallback_hex(int group)
{
    return hex_away_from_enemy(group, 3);
}

int unit_move_goal(int unit, int group)
{
    const int own = gUnitDataTable[unit].hex;
    switch (unit_class(unit)) {
    case 4: {
        const int b = subordinates_centre(group);
        if (b == NO_NOTHING) {
            return own;
        }
        int d = enemy_centre_near(group, b, 10);
        if (d == NO_NOTHING) {
            d = enemy_centre(group);
        }
        // The enemy's centre serves only as a check: if it falls on the same hex as the
        // subordinates' centre, the unit stays where it is.
        return b != d ? b : own;
    }
    case 2: {
        const int c = group_centre(group);
        // Aims for friendly hexes around the group, then for the centre of the whole side, and
        // stays put if neither exists.
        const int near = c == NO_NOTHING ? NO_NOTHING : own_centre_near(group, c, 10);
        const int goal = near != NO_NOTHING ? near : own_centre(group);
        return goal != NO_NOTHING ? goal : own;
    }
    default:
        return own;
    }
}

// Looks through the first lists of the groups in use. The answer can be the unit's own group,
// which AssignGroupOrders treats as having no commander.
int group_of_commander(int unit)
{
    const int commander = get_senior_commander_unit(unit);
    if (commander == NO_NOTHING || !is_formula_unit(commander)) {
        return NO_NOTHING;
    }
    for (int s = 0; s < MAX_AI_GROUPS; ++s) {
        const AiGroup& g = ai_group(s);
        if (!g.in_use) {
            continue;
        }
        for (int i = 0; i < g.luig.count; ++i) {
            if (g.luig.units()[i] == commander) {
                return s;
            }
        }
    }
    return NO_NOTHING;
}

double average_fire_power(const int* units, int count)
{
    if (count <= 0) {
        return 0;
    }
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += VOK_unit_fire_power_rating(units[i]);
    }
    return sum / count;
}

// The sum over distinct adjacent enemies is divided by the number of own units, not of enemies.
// Two enemies of 6 beside four units give 3, to be set against average_fire_power.
double adjacent_enemy_fire_power(const int* units, int count)
{
    if (count <= 0) {
        return 0;
    }
    double sum = 0;
    for (const int e : adjacent_enemies(units, count)) {
        sum += VOK_unit_fire_power_rating(e);
    }
    return sum / count;
}

// A ratio in spite of its name: three distinct enemies next to four units give 0.75. An empty list
// gives 0.
double adjacent_enemy_count(const int* units, int count)
{
    return count <= 0 ? 0 : static_cast<double>(adjacent_enemies(units, count).size()) / count;
}

// Rounded before callers compare it, so a mean of 49.5 becomes 50 and passes a test for less than
// 50. An empty group gives 0 and would fail that test.
int average_morale(int group)
{
    const AiGroup& g = ai_group(group);
    if (g.luig.count <= 0) {
        return 0;
    }
    double sum = 0;
    for (int i = 0; i < g.luig.count; ++i) {
        sum += gUnitDataTable[g.luig.units()[i]].morale;
    }
    return static_cast<int>(std::lround(sum / g.luig.count));
}
