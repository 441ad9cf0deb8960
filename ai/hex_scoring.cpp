// The computer player's candidate grid, hex lists and hex values.
#include "ai/hex_scoring.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_prefs.h"
#include "ai/ai_records.h"
#include "ai/group_places.h"
#include "ai/unit_behaviours.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/joined_features.h"
#include "data/map.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "platform/types.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/victory_points.h"

namespace {

// With a start of 2 and a step of 6 the grid lines are 2, 8, 14 and so on, so the radius-3 areas
// that attack_hex and defence_hex average around neighbouring candidates meet between them.
constexpr int kGridStart = 2;
constexpr int kGridStep = 6;
// An owner of 2 earns no bonus in attack_hex, while defence_hex still charges its penalty, since
// there it only asks whether the hex is the unit's own side's.
constexpr int kNoOwner = 2;
constexpr int kSideFeatures = 32 | 64;
constexpr int kCrossingFeatures = 256 | 512 | 1024 | 2048 | 8192;
constexpr int kLinearFeatures = 256 | 16384 | 512;
constexpr int kFordFeature = 64;
constexpr int kWorksFeature = 524288;

// Clamped to the fixed limit because the result bounds loops that index gWorld and gMoveCostGrid
// directly.
int map_columns()
{
    return std::min(gMapDesc.xsize, VOK_MAX_MAP_X);
}

int map_rows()
{
    return std::min(gMapDesc.ysize, VOK_MAX_MAP_Y);
}

bool supply_source(const WorldHex& h)
{
    return h.supply_source[0] != 0 || h.supply_source[1] != 0;
}

// Anything but 1 becomes 0, so the result can index the two-entry victory point and strategy
// arrays, and 1 - side is then the opposing entry.
int side_index(int side)
{
    return side == 1 ? 1 : 0;
}

// Calls visit(x, y) for every hex of the square of radius r around the hex,
// clipped to the map, column by column; with within only those within r.
template <class Visit>
void for_square(int hex, int r, bool within, Visit visit)
{
    // A negative hex or radius visits nothing, so callers keep what they set beforehand, such as a
    // count of 0 or NO_NOTHING.
    if (hex < 0 || r < 0) {
        return;
    }
    // A hex number is column times 100 plus row: 1207 is column 12, row 7.
    const int cx = hex / 100;
    const int cy = hex % 100;
    // Clipping keeps visit inside the map: around column 2 with r 3, the columns run from 0 to 5
    // instead of starting at -1.
    const int x1 = std::min(cx + r, map_columns() - 1);
    const int y1 = std::min(cy + r, map_rows() - 1);
    for (int x = std::max(cx - r, 0); x <= x1; ++x) {
        for (int y = std::max(cy - r, 0); y <= y1; ++y) {
            if (!within || get_hex_distance_xy(cx, cy, x, y) <= r) {
                visit(x, y);
            }
        }
    }
}

// The side of the first unit standing in the hex as a unit of the side
// asking knows it, -1 when it holds none (or an enemy not seen).
int first_unit_side(const WorldHex& h, int asking)
{
    // Only the first slot is read, so one unit speaks for the whole hex. Because -1 covers both
    // empty and unseen, callers must test for >= 0 before comparing sides, or an empty hex would
    // pass for an enemy's.
    if (h.num_units <= 0 || !is_formula_unit(h.unit_num[0])) {
        return -1;
    }
    const int first = h.unit_num[0];
    const int side = gUnitDataTable[first].side;
    return side == asking || ai_enemy_known(first, asking) ? side : -1;
}

// The unit sees the hex: within its sight range, along a clear line when
// line of sight is played.
bool ai_sees(int unit, int hex)
{
    // The range is tested first, so a line is only traced to hexes near enough to matter.
    const UnitData& u = gUnitDataTable[unit];
    if (get_hex_distance(u.hex, hex) > VOK_unit_sight_range(unit)) {
        return false;
    }
    return !LOS || VOK_unit_line_of_sight_to_hex(unit, hex);
}

bool may_stand(const UnitData& u, int hex)
{
    // The null test must come first, as it keeps a hex off the map from reaching the stacking
    // check.
    return world_hex(hex) != nullptr && CanStackUnitHere(hex / 100, hex % 100, u, 0) != 0;
}

// The record a hex is valued with, and its weapon's range: the unit as it is,
// or the plain unit (first rows of the tables) that a group's choice stands for.
struct Valued {
    // Kept beside the copy because nearest_enemy_unit and hexes_for_defence take a unit number,
    // not a record.
    int unit;
    // A copy, so plain_unit can overwrite fields without touching gUnitDataTable.
    UnitData as;
    int range;
};

Valued as_it_is(int unit)
{
    return Valued{unit, gUnitDataTable[unit], unit_weapon_range(unit)};
}

Valued plain_unit(int unit)
{
    // Side and position still come from the real unit; only type, weapon and formation are
    // replaced. The range stays 0 when there is no weapon row 0, which sends defence_of down its
    // close-combat path.
    Valued v{unit, gUnitDataTable[unit], 0};
    v.as.unittype_addr = 0;
    v.as.weapon_addr = 0;
    v.as.formation = 1;
    if (const WeaponData* w = weapon_row(0)) {
        v.range = w->range;
    }
    return v;
}

TerrFXEntry effect_at(const UnitData& u, const WorldHex& h)
{
    return get_terrain_effect(u, h);
}

// Declared ahead because defence_of hands units with a range above 1 over to it. It never calls
// back, so there is no recursion.
int ranged_value(const Valued& v, int hex);

int defence_of(const Valued& v, int hex)
{
    const WorldHex* h = world_hex(hex);
    if (h == nullptr) {
        return 0;
    }
    if (v.range > 1) {
        return ranged_value(v, hex);
    }
    const TerrFXEntry e = effect_at(v.as, *h);
    // Such ground is worth 0 outright, before victory points, cover or the crossing bonus can lift
    // it.
    if (e.value[TFX_MORALE] < 0 || e.value[TFX_MOVE_COST] <= 0) {
        return 0;
    }
    const int side = side_index(v.as.side);
    const int d = get_hex_distance(v.as.hex, hex);
    // Integer division makes nearness fade quickly: 10 on the unit's own hex, 5 one hex away, 3 at
    // two, and nothing from ten hexes on.
    int value = 10 / (d + 1) + e.value[TFX_MORALE] * ai_defensive_morale_weight;
    if (!supply_source(*h)) {
        // Points listed for the other side count at half weight. The weight is halved first and in
        // integers, so a weight of 5 gives 2 for them and 5 for the side's own.
        value += h->victory_points[1 - side] * (ai_defensive_vp_weight / 2) + h->victory_points[side] * ai_defensive_vp_weight;
    }
    value += e.value[TFX_NATURAL_COVER] * 6 + h->elevation * 3;
    // A flat bonus for standing next to a crossing, the same for one neighbouring crossing as for
    // several; the hex being a crossing itself does not earn it.
    if (crossing_nearby(hex)) {
        value += 100;
    }
    return value;
}

int ranged_value(const Valued& v, int hex)
{
    const WorldHex* h = world_hex(hex);
    if (h == nullptr) {
        return 0;
    }
    const int hx = hex / 100;
    const int hy = hex % 100;
    // Counts known enemies the weapon could reach from the candidate hex, not from where the unit
    // stands now.
    int seen = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& e = gUnitDataTable[i];
        if (ai_enemy_known(i, v.as.side) && get_hex_distance(hex, e.hex) <= v.range &&
            VOK_line_of_sight_xy(hx, hy, e.hex / 100, e.hex % 100)) {
            ++seen;
        }
    }
    const TerrFXEntry e = effect_at(v.as, *h);
    const int d = get_hex_distance(v.as.hex, hex);
    // Multiplied out, each enemy in view is worth 50, each step of elevation 10 and each point of
    // prepared cover 5. With elevation 2, one enemy and prepared cover 3 the first term is ((2 +
    // 5) * 2 + 3) * 5 = 85.
    int value = ((h->elevation + 5 * seen) * 2 + e.value[TFX_PREPARED_COVER]) * 5 +
                e.value[TFX_MORALE] * ai_defensive_morale_weight + e.value[TFX_NATURAL_COVER] * 6 + 5 / (d + 1);
    // Without an enemy on the map the distance term has nothing to measure.
    const int enemy = nearest_enemy_unit(v.unit);
    if (enemy != NO_NOTHING) {
        const int de = get_hex_distance(v.as.hex, gUnitDataTable[enemy].hex);
        // Inside this band the bonus is 33 at three hexes, 25 at four, 20 at five and 16 at six;
        // nearer or farther adds nothing.
        if (de >= 3 && de <= 6) {
            value += 100 / de;
        }
    }
    return value;
}

// An objective the side still has to fight for: one it does not hold, or one
// it holds with an enemy it knows of within the victory rules' radius, who
// may take it from it. An objective held with no enemy near needs no attack.
bool objective_to_take(int side, int hex)
{
    // Indexes gWorld without a check, so the hex must be on the map; attack_of has made sure of
    // that through world_hex.
    if (gWorld[hex / 100][hex % 100].owner != side) {
        return true;
    }
    bool near = false;
    // for_square cannot be stopped early, so the flag makes the remaining visits do nothing once
    // an enemy is found.
    for_square(hex, ENEMY_NEAR_RADIUS, true, [&](int x, int y) {
        const WorldHex& n = gWorld[x][y];
        if (!near && n.num_units > 0) {
            const int holder = first_unit_side(n, side);
            near = holder >= 0 && holder != side;
        }
    });
    return near;
}

int attack_of(const Valued& v, int hex)
{
    const WorldHex* h = world_hex(hex);
    if (h == nullptr) {
        return 0;
    }
    int value = 10 / (get_hex_distance(v.as.hex, hex) + 1);
    // The modifier indexes gTerrMods, so a value outside the table is skipped and adds no morale.
    if (h->terrain_modifier >= 0 && h->terrain_modifier < NUM_TERR_MODS) {
        value += gTerrMods[h->terrain_modifier].morale * ai_defensive_morale_weight;
    }
    // Only the points listed for the unit's own side count here, unlike in defence_of, which
    // weighs both.
    const int points = h->victory_points[side_index(v.as.side)];
    if (points != 0 && !supply_source(*h) && objective_to_take(v.as.side, hex)) {
        value += points * ai_defensive_vp_weight;
    }
    // An unseen enemy comes back as -1 and earns no bonus, so the score does not give away what
    // fog of war hides.
    const int holder = first_unit_side(*h, v.as.side);
    if (holder >= 0 && holder != v.as.side) {
        value += 100;
    }
    return value;
}

// The hex a candidate stands for: itself where the unit may stand by its
// ground, else the nearest hex of its sweep where it may (the first of the
// sweep's order among the nearest); NO_NOTHING when none may be stood on.
int standing_place(const UnitData& u, int hex)
{
    if (can_unit_enter_terrain(hex / 100, hex % 100, u, 0, nullptr)) {
        return hex;
    }
    // Static to keep the large array off the stack. It is separate from the arrays in attack_hex
    // and defence_hex, but it makes the function unfit for concurrent calls.
    static int around[MAX_AI_HEXES];
    int count = 0;
    hexes_within(hex, 3, around, &count);
    int best = NO_NOTHING;
    int best_distance = 0;
    for (int i = 0; i < count; ++i) {
        const int a = around[i];
        const int d = get_hex_distance(hex, a);
        // The strict comparison keeps the first of several equally near hexes, which makes the
        // choice repeatable.
        if ((best == NO_NOTHING || d < best_distance) && can_unit_enter_terrain(a / 100, a % 100, u, 0, nullptr)) {
            best = a;
            best_distance = d;
        }
    }
    return best;
}

// A group's attack or defence hex: the candidate of the best mean score over
// the hexes around it, among those the group's first unit reaches within the
// budget (a score below 0 never counts; the earlier in the grid wins a tie).
// Only whether a candidate is reached is read, and only until the best one
// reached is found: the candidates are tried best first, each by a search
// toward it, which spares the search of the whole map the budget covers.
template <class Score>
int best_candidate(int group, int budget, int fallback, Score score)
{
    // A group with an empty first list has nobody to measure reach or side from, so the fallback
    // is returned unscored.
    const int unit = group_first_unit(group);
    if (unit == NO_NOTHING) {
        return fallback;
    }
    // Scoring uses the plain record, so the choice does not hang on the first unit's type or
    // weapon. Standing and reach below use its real record.
    const Valued v = plain_unit(unit);
    static int grid[MAX_AI_HEXES];
    const int n = BuildAIHexList(grid);
    struct Scored {
        int score;
        int index;
    };
    static Scored scored[MAX_AI_HEXES];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        int s = 0;
        // The callback returns false to reject a candidate altogether; s is only meaningful when
        // it returns true.
        if (score(v, grid[i], &s) && s >= 0) {
            scored[count++] = {s, i};
        }
    }
    const auto better = [](const Scored& a, const Scored& b) {
        // std::sort does not keep the order of equals, so the index settles ties: with score 40 at
        // indexes 7 and 3, index 3 is tried first.
        return a.score != b.score ? a.score > b.score : a.index < b.index;
    };
    std::sort(scored, scored + count, better);
    // The reach is the unit's own: the search reads the table's record, which
    // is never changed for it.
    for (int i = 0; i < count; ++i) {
        // The hex returned can therefore lie up to three hexes from the candidate that was scored.
        const int h = standing_place(gUnitDataTable[unit], grid[scored[i].index]);
        if (h == NO_NOTHING) {
            continue;
        }
        // The cost below is the result of this search, so the two must stay together; each pass
        // searches anew for its own target.
        VOK_search_toward_hex(unit, budget, h);
        if (gMoveCostGrid[h / 100][h % 100].cost != NO_NOTHING) {
            return h;
        }
    }
    return fallback;
}

}  // namespace

bool ai_unit_on_map(int unit)
{
    // Must come before the table is read, as it rejects numbers that are no valid index.
    if (!is_formula_unit(unit)) {
        return false;
    }
    const UnitData& u = gUnitDataTable[unit];
    return u.arrival_turn <= 0 && u.state != UNIT_KILLED && u.state != UNIT_LEAVING && world_hex(u.hex) != nullptr;
}

bool ai_enemy_known(int unit, int side)
{
    if (!ai_unit_on_map(unit) || gUnitDataTable[unit].side == side) {
        return false;
    }
    // Without fog of war each enemy on the map is known, and the marks are not consulted.
    return FOW == 0 || ai_seen_units[unit] != 0;
}

void ai_look_from(int unit)
{
    if (!ai_unit_on_map(unit)) {
        return;
    }
    const int side = gUnitDataTable[unit].side;
    for (int e = 0; e < gNumUnits; ++e) {
        // Units already marked are skipped before the costlier sight test. Marks are only added
        // here, so an enemy that moves out of view stays known until ai_look_around clears them.
        if (!ai_seen_units[e] && gUnitDataTable[e].side != side && ai_unit_on_map(e) &&
            ai_sees(unit, gUnitDataTable[e].hex)) {
            ai_seen_units[e] = 1;
        }
    }
}

void ai_look_around(int side)
{
    // One table serves both sides, so it holds the view of the side last looked around for. That
    // call has to come before ai_enemy_known is asked on behalf of the other side.
    std::fill(std::begin(ai_seen_units), std::end(ai_seen_units), static_cast<unsigned char>(0));
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side == side) {
            ai_look_from(i);
        }
    }
}

int ai_other_side(int side)
{
    return side == 0 ? 1 : 0;
}

// On a map of 20 columns and 14 rows this gives columns 2, 8, 14 and rows 2, 8: six hexes, from
// 202 to 1408. The order matters, because best_candidate breaks ties by position in this list. The
// caller's array must hold MAX_AI_HEXES entries.
int BuildAIHexList(int* out)
{
    int num = 0;
    for (int x = kGridStart; x < map_columns(); x += kGridStep) {
        for (int y = kGridStart; y < map_rows(); y += kGridStep) {
            out[num++] = make_hex_num(x, y);
            VOK_ASSERT(num < MAX_AI_HEXES);
        }
    }
    return num;
}

void hexes_within(int hex, int r, int* out, int* count)
{
    *count = 0;
    for_square(hex, r, true, [&](int x, int y) {
        // Once the array is full further hexes are dropped silently, so a large radius yields the
        // leftmost columns.
        if (*count < MAX_AI_HEXES && is_hex_on_map(x, y)) {
            out[(*count)++] = make_hex_num(x, y);
        }
    });
}

void hexes_for_defence(int unit, int hex, int r, int* out, int* count)
{
    *count = 0;
    const int side = gUnitDataTable[unit].side;
    for_square(hex, r, true, [&](int x, int y) {
        // A hex whose first unit is an unseen enemy reads as empty and is listed, in keeping with
        // what the side knows.
        const int holder = first_unit_side(gWorld[x][y], side);
        if (*count < MAX_AI_HEXES && is_hex_on_map(x, y) && (holder < 0 || holder == side)) {
            out[(*count)++] = make_hex_num(x, y);
        }
    });
}

int count_enemy_held_hexes(int unit, int hex, int r)
{
    const int side = gUnitDataTable[unit].side;
    int count = 0;
    for_square(hex, r, true, [&](int x, int y) {
        const int holder = first_unit_side(gWorld[x][y], side);
        count += holder >= 0 && holder != side ? 1 : 0;
    });
    return count;
}

int subordinates_near(int unit, int hex, int r)
{
    if (unit_class(unit) != 4 || world_hex(hex) == nullptr) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        // The cheap position tests come first, so the commander is looked up only for units close
        // enough to count.
        if (ai_unit_on_map(i) && get_hex_distance(hex, gUnitDataTable[i].hex) <= r &&
            get_senior_commander_unit(i) == unit) {
            ++count;
        }
    }
    return count;
}

void enemy_victory_hexes(int unit, int* out, int* count)
{
    *count = 0;
    const int side = gUnitDataTable[unit].side;
    for (int x = 0; x < map_columns(); ++x) {
        for (int y = 0; y < map_rows(); ++y) {
            const WorldHex& h = gWorld[x][y];
            if (*count < MAX_AI_HEXES && is_hex_on_map(x, y) && h.owner != side &&
                h.victory_points[0] + h.victory_points[1] > 0 && !supply_source(h)) {
                out[(*count)++] = make_hex_num(x, y);
            }
        }
    }
}

int nearest_enemy_victory_hex(int unit, int r)
{
    const UnitData& u = gUnitDataTable[unit];
    int found = NO_NOTHING;
    for_square(u.hex, r, true, [&](int x, int y) {
        const WorldHex& h = gWorld[x][y];
        // The first match in the sweep is kept, leftmost column first, and distance within r plays
        // no part in the choice.
        if (found == NO_NOTHING && is_hex_on_map(x, y) && h.num_units == 0 &&
            h.victory_points[0] + h.victory_points[1] > 0 && !supply_source(h) && h.owner != u.side) {
            found = make_hex_num(x, y);
        }
    });
    return found;
}

int own_victory_hex(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    const int side = side_index(u.side);
    for (int x = 0; x < map_columns(); ++x) {
        for (int y = 0; y < map_rows(); ++y) {
            const WorldHex& h = gWorld[x][y];
            if (is_hex_on_map(x, y) && h.supply_source[side] != 0 && h.victory_points[side] > 0 &&
                can_unit_enter_terrain(x, y, u, 0, nullptr)) {
                return make_hex_num(x, y);
            }
        }
    }
    return NO_NOTHING;
}

int best_reach_hex(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    // Fills gMoveCostGrid, which the loops below read as they go; anything called inside them must
    // leave that grid alone.
    VOK_calculate_movement_area(unit, 0, 200, 0, 0);
    int best = u.hex;
    int best_count = 0;
    static int targets[MAX_AI_TARGETS];
    for (int x = 0; x < map_columns(); ++x) {
        for (int y = 0; y < map_rows(); ++y) {
            const int cost = gMoveCostGrid[x][y].cost;
            // Hexes at no cost or not reached are passed over. The unit's own hex needs no visit,
            // as it is already the starting answer.
            if (cost == 0 || cost == NO_NOTHING || !is_hex_on_map(x, y)) {
                continue;
            }
            const int hex = make_hex_num(x, y);
            const int n = targets_in_reach_from(unit, hex, targets);
            // Starting from 0 with a strict comparison, a hex needs at least one target to replace
            // the unit's own, and the first of equals wins.
            if (n > best_count) {
                best_count = n;
                best = hex;
            }
        }
    }
    return best;
}

int defence_value(int unit, int hex)
{
    return defence_of(as_it_is(unit), hex);
}

int ranged_defence_value(int unit, int hex)
{
    return ranged_value(as_it_is(unit), hex);
}

int attack_value(int unit, int hex)
{
    return attack_of(as_it_is(unit), hex);
}

int victory_attack_value(int unit, int hex)
{
    const WorldHex* h = world_hex(hex);
    if (h == nullptr) {
        return 0;
    }
    const int side = side_index(gUnitDataTable[unit].side);
    // With 10 points for the unit's side, none for the other and a distance of 4, this is 50 + 100
    // / 5 = 70.
    int value = 3 * h->victory_points[1 - side] + 5 * h->victory_points[side] +
                100 / (get_hex_distance(gUnitDataTable[unit].hex, hex) + 1);
    const int n = count_enemy_held_hexes(unit, hex, 3);
    // Enemy-held hexes nearby divide the value, so 70 drops to 35 with two of them. The guard
    // avoids a division by zero and leaves an unheld area at full value.
    if (n > 0) {
        value /= n;
    }
    return value;
}

int defence_work_possible(int unit, int hex)
{
    const WorldHex* h = world_hex(hex);
    if (h == nullptr || !engineer_work_possible(unit, hex)) {
        return 0;
    }
    // The first work on a crossing is its bridge: the attacker's road.
    if ((h->features & kFordFeature) && !(h->features & 8192)) {
        return 0;
    }
    // Behind its side's line: not nearer the enemy it knows of than its own units.
    const int side = gUnitDataTable[unit].side;
    double own_x = 0, own_y = 0, enemy_x = 0, enemy_y = 0;
    int own = 0;
    int enemies = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& v = gUnitDataTable[i];
        // The engineer itself is left out, so its own position does not shift the centre it is
        // measured against.
        if (i != unit && v.side == side && ai_unit_on_map(i)) {
            const int column = v.hex / 100;
            own_x += column;
            own_y += v.hex % 100;
            ++own;
        } else if (ai_enemy_known(i, side)) {
            const int column = v.hex / 100;
            enemy_x += column;
            enemy_y += v.hex % 100;
            ++enemies;
        }
    }
    // Without both centres there is no line to be behind, so the work is allowed; this also keeps
    // mean from dividing by zero.
    if (own == 0 || enemies == 0) {
        return 1;
    }
    const auto mean = [](double x, double y, int n) {
        // Columns and rows are averaged apart and rounded to the nearest, halves upward: units in
        // columns 10 and 11 give 11.
        return make_hex_num(static_cast<int>(std::lround(x / n)), static_cast<int>(std::lround(y / n)));
    };
    return get_hex_distance(hex, mean(own_x, own_y, own)) <= get_hex_distance(hex, mean(enemy_x, enemy_y, enemies)) ? 1
                                                                                                                    : 0;
}

int engineer_hex_value(int unit, int hex)
{
    const WorldHex* h = world_hex(hex);
    if (h == nullptr) {
        return 0;
    }
    int value = 10 / (get_hex_distance(gUnitDataTable[unit].hex, hex) + 1);
    const bool empty = h->num_units == 0;
    const bool linear = (h->features & kLinearFeatures) != 0;
    const bool works = (h->features & kWorksFeature) != 0;
    const int strategy = gGlobalStrategy[side_index(CurrentPlayer)];
    // The two strategies want opposite states of the works bit: 0 rewards a linear hex that has
    // it, 1 a linear hex that lacks it. Under 0 the bonuses can add up, giving 450 for an empty
    // hex that meets both conditions.
    if (strategy == 0) {
        const bool possible = engineer_work_possible(unit, hex) != 0;
        if (possible && linear && works && empty) {
            value += 150;
        }
        if (possible && (h->features & kFordFeature) && empty) {
            value += 300;
        }
    } else if (strategy == 1 && linear && !works && empty && defence_work_possible(unit, hex)) {
        value += 150;
    }
    return value;
}

int crossing_hex(int hex)
{
    const WorldHex* h = world_hex(hex);
    // One bit from each mask is required: features 64 and 512 together qualify, 64 alone does not.
    return h != nullptr && (h->features & kSideFeatures) && (h->features & kCrossingFeatures) ? 1 : 0;
}

int crossing_nearby(int hex)
{
    for (int d = 0; d < 6; ++d) {
        // A negative neighbour lies off the map and is skipped.
        const int n = get_neighbour_hex(hex, d);
        if (n >= 0 && crossing_hex(n)) {
            return 1;
        }
    }
    return 0;
}

int attack_hex(int group)
{
    const int centre = group_centre(group);
    static int around[MAX_AI_HEXES];
    return best_candidate(group, 250, centre, [](const Valued& v, int h, int* score) {
        int count = 0;
        hexes_within(h, 3, around, &count);
        if (count == 0) {
            return false;
        }
        int sum = 0;
        for (int i = 0; i < count; ++i) {
            const WorldHex& a = gWorld[around[i] / 100][around[i] % 100];
            // A full radius-3 area has 37 hexes, so if 10 of them belong to the other side the 40s
            // add 400 / 37, about 10, to the mean. Dividing by the hexes found keeps candidates at
            // the map's edge comparable.
            sum += attack_of(v, around[i]) + (a.owner != v.as.side && a.owner != kNoOwner ? 40 : 0);
        }
        *score = sum / count;
        return true;
    });
}

int defence_hex(int group)
{
    const int c = group_centre(group);
    // Enemies close to the group decide first; the centre of the whole enemy is used only when
    // none are near.
    int e = enemy_centre_near(group, c, 10);
    if (e == NO_NOTHING) {
        e = enemy_centre(group);
    }
    static int around[MAX_AI_HEXES];
    return best_candidate(group, 500, c, [&](const Valued& v, int h, int* score) {
        if (c != NO_NOTHING && e != NO_NOTHING && get_hex_distance(h, c) < get_hex_distance(h, e)) {
            return false;
        }
        int count = 0;
        hexes_for_defence(v.unit, h, 3, around, &count);
        if (count == 0) {
            return false;
        }
        int sum = 0;
        for (int i = 0; i < count; ++i) {
            const WorldHex& a = gWorld[around[i] / 100][around[i] % 100];
            // A hex worth 60 that is occupied and not owned by the side counts as 10. The mean may
            // fall below 0, and best_candidate then drops the candidate.
            sum += defence_of(v, around[i]) - (a.num_units > 0 ? 10 : 0) - (a.owner != v.as.side ? 40 : 0);
        }
        *score = sum / count;
        return true;
    });
}

int best_adjacent_hex(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    int best = u.hex;
    // The unit's own hex sets the mark to beat, so on a tie the unit stays where it is.
    int best_value = defence_value(unit, u.hex);
    for (int d = 0; d < 6; ++d) {
        const int n = get_neighbour_hex(u.hex, d);
        if (n < 0 || get_hex_occupant_side(u.side, n, -1, -1) == 2 || !may_stand(u, n)) {
            continue;
        }
        const int value = defence_value(unit, n);
        if (value > best_value) {
            best_value = value;
            best = n;
        }
    }
    return best;
}

int best_hex_within(int unit, int r)
{
    const UnitData& u = gUnitDataTable[unit];
    int best = u.hex;
    // Starting below 0 lets even a hex worth 0 be chosen. The unit's own hex has no preference
    // here: among equal values the first in the sweep wins, which can differ from
    // best_adjacent_hex.
    int best_value = -1;
    for_square(u.hex, r, true, [&](int x, int y) {
        const int hex = make_hex_num(x, y);
        if (!may_stand(u, hex)) {
            return;
        }
        const int value = defence_value(unit, hex);
        if (value > best_value) {
            best_value = value;
            best = hex;
        }
    });
    return best;
}

int units_defence_value(const int* units, int count)
{
    if (count <= 0) {
        return 0;
    }
    long sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += defence_value(units[i], gUnitDataTable[units[i]].hex);
    }
    return static_cast<int>(sum / count);
}

int area_defence_value(int unit, int hex, int r)
{
    int sum = 0;
    int count = 0;
    // The whole square is taken, corners included: up to 9 hexes for r 1, not the 7 within
    // distance 1.
    for_square(hex, r, false, [&](int x, int y) {
        const int h = make_hex_num(x, y);
        const int value = defence_value(unit, h);
        if (value > 0) {
            sum += value;
            ++count;
        }
        // Added to the sum but not to the count, so it raises the mean: values 30 and 50 with one
        // crossing give (80 + 100) / 2 = 90. Crossings without a single positive value still give
        // 0.
        if (crossing_hex(h)) {
            sum += 100;
        }
    });
    return count > 0 ? sum / count : 0;
}

int engineer_work_possible(int unit, int hex)
{
    const WorldHex* h = world_hex(hex);
    // Both checks guard the table and terrain reads that follow.
    if (!is_formula_unit(unit) || h == nullptr) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (get_terrain_effect(u, *h).value[TFX_MAY_DIG_IN] <= 0) {
        return 0;
    }
    // An occupant side of 2 marks a hex held by the enemy, where no work can be done.
    if (get_hex_occupant_side(u.side, hex, -1, -1) == 2) {
        return 0;
    }
    // The work its hex would get, tried on a copy of the hexes.
    return try_engineer_work(hex / 100, hex % 100);
}
