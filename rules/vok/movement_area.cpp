// The cheapest-first search over the hex map.
//
// The open hexes wait in a binary heap ordered by cost and then by the order
// in which they were put in, so equal costs come out first in, first out and
// every machine of a game settles ties, and so finds paths, alike. A hex that
// gets cheaper is put in again; its older entry is passed over when it comes up.
// A search toward one hex goes first where the cost so far and the distance
// left are least, so that it leaves out most of the hexes the whole search
// would settle, and then works out the whole search's ties on its path.
#include "rules/vok/movement_area.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

MoveCostCell gMoveCostGrid[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
int gAvoidOwnHexes = 0;

// The hexes the last search settled, so the next one clears just those; a
// full clear when the map's size or its marks changed since.
int g_settled[VOK_MAX_MAP_X * VOK_MAX_MAP_Y];
int g_num_settled = -1;
int g_settled_map_x = 0;
int g_settled_map_y = 0;
int g_settled_mark_edits = 0;

SCRATCH_STATE(gMoveCostGrid);
SCRATCH_STATE(g_settled);
SCRATCH_STATE(g_num_settled);
SCRATCH_STATE(g_settled_map_x);
SCRATCH_STATE(g_settled_map_y);
SCRATCH_STATE(g_settled_mark_edits);
SCRATCH_STATE(gAvoidOwnHexes);

namespace {

// An open hex: its cost (never negative) above the order in which it was put
// in, so that one comparison orders by cost and then first in, first out.
struct OpenEntry {
    std::uint64_t key;
    int hex;
    int parent;
    int cost() const { return static_cast<int>(key >> 32); }
    unsigned order() const { return static_cast<unsigned>(key); }
};

struct Later {
    bool operator()(const OpenEntry& a, const OpenEntry& b) const { return a.key > b.key; }
};

// The hexes of the combat in progress, as its set-up rule put them in gAttack.
bool combat_hex(int hex)
{
    return combat_in_progress && (hex == gAttack.attacker_hex || hex == gAttack.defender_hex);
}

// Every hex of the map out of reach and unmarked, as the search starts.
void clear_last_search()
{
    const bool same_map = g_num_settled >= 0 && g_settled_map_x == gMapDesc.xsize &&
                          g_settled_map_y == gMapDesc.ysize && g_settled_mark_edits == gMapMarkEdits;
    if (same_map) {
        for (int i = 0; i < g_num_settled; ++i) {
            const int x = g_settled[i] / 100;
            const int y = g_settled[i] % 100;
            gMoveCostGrid[x][y] = {NO_NOTHING, NO_NOTHING};
            gWorld[x][y].map_mark = 0;
        }
    } else {
        for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
            for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
                gMoveCostGrid[x][y] = {NO_NOTHING, NO_NOTHING};
                gWorld[x][y].map_mark = 0;
            }
        }
    }
    g_num_settled = 0;
    g_settled_map_x = gMapDesc.xsize;
    g_settled_map_y = gMapDesc.ysize;
    g_settled_mark_edits = gMapMarkEdits;
}

// What one search reads of each hex it reaches, worked out when the hex is
// first reached (scratch: a hex counts only for the search that stamped it).
// They hold while the unit (but for its points left), the map and the units
// stay as they are, which they do through a search.
struct SearchHex {
    unsigned search;
    unsigned zone_search;
    int ground;  // the hex's entry in g_ground, -1 until a step into it needs it
    int elevation;
    bool zone;            // VOK_enemy_zone_in_hex for the searching side
    bool on_map;          // is_hex_on_map
    bool enemy;           // a visible enemy: attacked, not passed through
    bool turned_away;     // never entered: an own hex the search avoids, or a full one
    signed char enemy_adjacent;  // an enemy in it or a zone of control next to it; -1 until asked
};
SearchHex g_search_hexes[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
unsigned g_facts_search = 0;

// The ground's step costs, one entry for every hex alike in what
// ground_step_costs reads, by the unit's class and formation and the mode,
// found by a table of slots with room for far more than a map has. They are
// kept from search to search while the terrain tables stay as they are and no
// machine's state was swapped in; the entries of another epoch count for none.
struct GroundKey {
    int features;
    int modifier;
    int base_pattern;
    int side1;
    int side3;
    int unit_class;
    int formation;
    int mode;
    bool operator==(const GroundKey&) const = default;
};
struct GroundSlot {
    unsigned epoch;
    int entry;
};
constexpr int kGroundSlotBits = 15;
constexpr std::size_t kMostGroundEntries = std::size_t{1} << (kGroundSlotBits - 1);
static_assert((1 << kGroundSlotBits) > VOK_MAX_MAP_X * VOK_MAX_MAP_Y);
GroundSlot g_ground_slots[1 << kGroundSlotBits];
std::vector<std::pair<GroundKey, GroundStepCosts>> g_ground;
unsigned g_ground_epoch = 0;
unsigned g_ground_tables = 0;
unsigned g_ground_restores = 0;

// A new epoch when the tables changed since the entries were worked out, or
// the table of slots is half full.
void renew_ground_epoch()
{
    if (g_ground_epoch != 0 && g_ground_tables == terrain_tables_version() &&
        g_ground_restores == machine_state_restores() && g_ground.size() < kMostGroundEntries) {
        return;
    }
    g_ground.clear();
    if (++g_ground_epoch == 0) {
        for (GroundSlot& slot : g_ground_slots) {
            slot.epoch = 0;
        }
        g_ground_epoch = 1;
    }
    g_ground_tables = terrain_tables_version();
    g_ground_restores = machine_state_restores();
}

int ground_entry(const UnitData& u, int hex, const WorldHex& w, int mode)
{
    const UnitTypeData* type = unit_type_row(u.unittype_addr);
    const GroundKey key{w.features,      w.terrain_modifier,           w.base_pattern, w.side_codes[0],
                        w.side_codes[2], type ? type->unit_class : -1, u.formation,    mode};
    const auto mix = [](unsigned hash, int v) { return (hash ^ static_cast<unsigned>(v)) * 0x85ebca77U; };
    unsigned hash = static_cast<unsigned>(key.features) * 0x9e3779b1U;
    hash = mix(mix(mix(mix(hash, key.modifier), key.base_pattern), key.side1), key.side3);
    hash = mix(mix(mix(hash, key.unit_class), key.formation), key.mode);
    constexpr unsigned kMask = (1U << kGroundSlotBits) - 1;
    for (unsigned slot = hash >> (32 - kGroundSlotBits);; slot = (slot + 1) & kMask) {
        GroundSlot& g = g_ground_slots[slot];
        if (g.epoch != g_ground_epoch) {
            g = {g_ground_epoch, static_cast<int>(g_ground.size())};
            g_ground.emplace_back(key, ground_step_costs(u, hex, mode));
            return g.entry;
        }
        const auto& [kept_key, kept] = g_ground[static_cast<std::size_t>(g.entry)];
        if (kept_key == key) {
#ifndef NDEBUG
            // A kept entry is what the tables give now (a change of them that
            // raised no count would show here).
            const GroundStepCosts now = ground_step_costs(u, hex, mode);
            VOK_ASSERT(std::equal(std::begin(now.move), std::end(now.move), std::begin(kept.move)) &&
                       std::equal(std::begin(now.flee), std::end(now.flee), std::begin(kept.flee)));
#endif
            return g.entry;
        }
    }
}

SearchHex& search_hex(const UnitData& u, int x, int y, bool avoid_own)
{
    SearchHex& h = g_search_hexes[x][y];
    if (h.search == g_facts_search) {
        return h;
    }
    const WorldHex& w = gWorld[x][y];
    h.search = g_facts_search;
    h.ground = -1;
    h.elevation = w.elevation;
    h.on_map = is_hex_on_map(x, y);
    h.enemy = VOK_visible_enemy_in_hex(u.side, x, y);
    const bool own_first = w.num_units > 0 && w.unit_num[0] >= 0 && w.unit_num[0] < gNumUnits &&
                           gUnitDataTable[w.unit_num[0]].side == u.side;
    h.turned_away = (avoid_own && own_first) || (!h.enemy && w.num_units >= MAX_UNITS_PER_HEX);
    h.enemy_adjacent = -1;
    return h;
}

// Whether an enemy stands in the hex or a zone of control reaches it, worked
// out once a step's zone-of-control rule asks.
bool next_to_enemy(const UnitData& u, SearchHex& h, int x, int y)
{
    if (h.enemy_adjacent < 0) {
        const auto zones = [&u](int nx, int ny) {
            SearchHex& n = g_search_hexes[nx][ny];
            if (n.zone_search != g_facts_search) {
                n.zone_search = g_facts_search;
                n.zone = VOK_enemy_zone_in_hex(u.side, nx, ny);
            }
            return n.zone;
        };
        h.enemy_adjacent = h.enemy || enemy_adjacent_to_hex(u.side, make_hex_num(x, y), zones) ? 1 : 0;
    }
    return h.enemy_adjacent != 0;
}

// Whether a search from start may step into the goal at all: the goal is a
// hex it enters, and a neighbour is the start or a hex it enters and goes on
// from (no visible enemy in it). A goal inside a block of enemies fails, and
// so spares a search of every hex within the budget.
bool goal_may_be_entered(const UnitData& u, int start, int goal, bool avoid_own, int fleeing)
{
    if (goal == start) {
        return true;
    }
    const int gx = goal / 100;
    const int gy = goal % 100;
    if (gx >= VOK_MAX_MAP_X || gy >= VOK_MAX_MAP_Y) {
        return false;
    }
    const SearchHex& g = search_hex(u, gx, gy, avoid_own);
    if (!g.on_map || g.turned_away || (g.enemy && fleeing)) {
        return false;
    }
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        const int n = get_neighbour_xy(gx, gy, &nx, &ny, d);
        if (n < 0) {
            continue;
        }
        if (n == start) {
            return true;
        }
        const SearchHex& from = search_hex(u, nx, ny, avoid_own);
        if (from.on_map && !from.turned_away && !from.enemy) {
            return true;
        }
    }
    return false;
}

// The direction from (to_x, to_y) back to (x, y), its neighbour the other way:
// the opposite direction when the map agrees, else found as the rules find it.
int direction_back(int x, int y, int to_x, int to_y, int d)
{
    int bx = 0;
    int by = 0;
    const int opposite = (d + 3) % 6;
    get_neighbour_xy_unchecked(to_x, to_y, &bx, &by, opposite);
    return bx == x && by == y ? opposite : -2;
}

int step_cost(int x, int y, int to_x, int to_y, int unit, int free, int fleeing)
{
    if (!is_hex_on_map(x, y) || !is_hex_on_map(to_x, to_y)) {
        return NO_NOTHING;
    }
    const UnitData& u = gUnitDataTable[unit];
    const WorldHex& target = gWorld[to_x][to_y];
    if ((gAvoidOwnHexes || unit_class(unit) == SPECIAL_TERRAIN_CLASS_A ||
         unit_class(unit) == SPECIAL_TERRAIN_CLASS_B) &&
        target.num_units > 0 && target.unit_num[0] >= 0 && target.unit_num[0] < gNumUnits &&
        gUnitDataTable[target.unit_num[0]].side == u.side) {
        return NO_NOTHING;
    }
    // Cheap enough to ask afresh: a full hex of the unit's own side is turned
    // away before any fact of it is worked out.
    const bool enemy = VOK_visible_enemy_in_hex(u.side, to_x, to_y);
    if (!enemy && target.num_units >= MAX_UNITS_PER_HEX) {
        return NO_NOTHING;
    }
    if (enemy && fleeing) {
        return NO_NOTHING;
    }
    const int from = make_hex_num(x, y);
    const int to = make_hex_num(to_x, to_y);
    TerrFXEntry step;
    if (enemy) {
        step = get_step_terrain_effect(u, to, from);
    } else {
        step = get_move_terrain_effect(u, to, from, free);
    }
    const int cost = (u.state == UNIT_ROUTED || fleeing) ? step.value[TFX_FLEE_COST] : step.value[TFX_MOVE_COST];
    return cost <= 0 ? NO_NOTHING : cost;
}

// What the search toward a goal keeps of each hex (scratch: a hex counts only
// for the search that stamped it).
struct EstimateHex {
    unsigned search;
    int cost;     // the cost it was settled at, NO_NOTHING until then
    int waiting;  // the cost by which it waits in the heap, NO_NOTHING for none
    unsigned order;
    bool on_best;  // on a cheapest path to the goal
    int rank;      // its place in the order the whole search settles the hexes of cheapest paths
    int parent;    // the hex the whole search reaches it from
    int from_direction;
};
EstimateHex g_estimate[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
unsigned g_estimate_search = 0;

struct EstimateEntry {
    std::uint64_t key;  // the cost so far and the estimate of the rest, above the order put in
    int hex;
    int cost;
    int estimated() const { return static_cast<int>(key >> 32); }
    unsigned order() const { return static_cast<unsigned>(key); }
};

struct EstimateLater {
    bool operator()(const EstimateEntry& a, const EstimateEntry& b) const { return a.key > b.key; }
};

// The search toward a goal, cheapest first by the cost so far plus the hexes
// still between it and the goal (every step costs a point at least), and the
// path to the goal shown in gMoveCostGrid as the whole search gives it: it
// settles every hex of a cheapest path to the goal, each at its true cost.
// The whole search reaches a hex from the first settled of its neighbours
// that give its cost; among equal costs it settles first the hex put in
// first, that is the one reached from the earlier settled hex, and from one
// hex by the lower direction. That order is worked out afresh over the hexes
// of cheapest paths, which is all a path reads of it. False, with nothing
// shown, when a step costs less than the distance it closes (the estimate
// would not be a lower bound): the whole search must be made.
template <class Step>
bool settle_toward_goal(const UnitData& u, bool avoid_own, int start, int goal, int budget, const Step& step)
{
    if (++g_estimate_search == 0) {
        std::memset(g_estimate, 0, sizeof g_estimate);
        g_estimate_search = 1;
    }
    const unsigned stamp = g_estimate_search;
    const auto at = [stamp](int hex) -> EstimateHex& {
        EstimateHex& e = g_estimate[hex / 100][hex % 100];
        if (e.search != stamp) {
            e = {stamp, NO_NOTHING, NO_NOTHING, 0, false, -1, NO_NOTHING, -1};
        }
        return e;
    };
    const int gx = goal / 100;
    const int gy = goal % 100;
    const auto estimate = [gx, gy](int x, int y) { return get_hex_distance_xy(x, y, gx, gy); };
    static std::vector<EstimateEntry> open;
    open.clear();
    unsigned order = 0;
    // The hex put in at its cost so far, with the estimate of the rest.
    const auto put = [&](int hex, int cost, int rest) {
        EstimateHex& e = at(hex);
        e.waiting = cost;
        e.order = order;
        open.push_back({static_cast<std::uint64_t>(cost + rest) << 32 | order++, hex, cost});
        std::push_heap(open.begin(), open.end(), EstimateLater{});
    };
    put(start, 0, estimate(start / 100, start % 100));
    int best = NO_NOTHING;  // the goal's cost, once settled
    unsigned popped = 0;
    while (!open.empty()) {
        if ((++popped & 63) == 0) {
            service_sound();
        }
        std::pop_heap(open.begin(), open.end(), EstimateLater{});
        const EstimateEntry e = open.back();
        open.pop_back();
        EstimateHex& h = at(e.hex);
        if (h.cost != NO_NOTHING || h.waiting != e.cost || h.order != e.order()) {
            continue;  // settled, or put in again at a lower cost
        }
        if (best != NO_NOTHING && e.estimated() > best) {
            break;  // every hex of a cheapest path is settled
        }
        h.cost = e.cost;
        h.waiting = NO_NOTHING;
        const int x = e.hex / 100;
        const int y = e.hex % 100;
        if (e.hex == goal) {
            best = e.cost;
            continue;
        }
        SearchHex& left = search_hex(u, x, y, avoid_own);
        if (left.enemy) {
            continue;  // reached, to be attacked, but not passed through
        }
        const int here = estimate(x, y);
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            const int next = get_neighbour_xy(x, y, &nx, &ny, d);
            if (next < 0 || combat_hex(next) || at(next).cost != NO_NOTHING) {
                continue;
            }
            const int cost = step(x, y, left, e.cost, d, nx, ny);
            if (cost == NO_NOTHING) {
                continue;
            }
            const int rest = estimate(nx, ny);
            if (here > cost + rest) {
                return false;
            }
            const int total = e.cost + cost;
            if (total + rest > budget) {
                continue;  // no path through it reaches the goal within the budget
            }
            EstimateHex& n = at(next);
            if (n.waiting == NO_NOTHING || n.waiting > total) {
                put(next, total, rest);
            }
        }
    }
    const auto show = [](int hex, int cost, int parent) {
        gMoveCostGrid[hex / 100][hex % 100] = {cost, parent};
        gWorld[hex / 100][hex % 100].map_mark = 1;
        g_settled[g_num_settled++] = hex;
    };
    if (best == NO_NOTHING) {
        show(start, 0, start);
        return true;
    }
    // The neighbours of a hex of a cheapest path that the whole search could
    // reach it from at its cost, each by the lowest direction that does.
    const auto each_way_in = [&](int hex, auto&& visit) {
        const EstimateHex& h = at(hex);
        for (int back = 0; back < 6; ++back) {
            int fx = 0;
            int fy = 0;
            const int from = get_neighbour_xy(hex / 100, hex % 100, &fx, &fy, back);
            if (from < 0) {
                continue;
            }
            const EstimateHex& f = at(from);
            if (f.cost == NO_NOTHING || f.cost >= h.cost) {
                continue;
            }
            SearchHex& left = search_hex(u, fx, fy, avoid_own);
            if (left.enemy) {
                continue;
            }
            for (int d = 0; d < 6; ++d) {
                int nx = 0;
                int ny = 0;
                if (get_neighbour_xy(fx, fy, &nx, &ny, d) != hex) {
                    continue;
                }
                const int cost = step(fx, fy, left, f.cost, d, nx, ny);
                if (cost != NO_NOTHING && f.cost + cost == h.cost) {
                    visit(from, d);
                    break;
                }
            }
        }
    };
    static std::vector<int> best_hexes;
    best_hexes.clear();
    at(goal).on_best = true;
    best_hexes.push_back(goal);
    for (std::size_t i = 0; i < best_hexes.size(); ++i) {
        if (best_hexes[i] == start) {
            continue;
        }
        each_way_in(best_hexes[i], [&](int from, int) {
            EstimateHex& f = at(from);
            if (!f.on_best) {
                f.on_best = true;
                best_hexes.push_back(from);
            }
        });
    }
    // The order of the whole search, cost by cost: the parent of each hex is
    // the earliest of its ways in, and among equal costs a hex comes before
    // another when its parent does, or the same parent reaches it by a lower
    // direction.
    std::sort(best_hexes.begin(), best_hexes.end(), [&](int a, int b) { return at(a).cost < at(b).cost; });
    int rank = 0;
    for (std::size_t first = 0; first < best_hexes.size();) {
        std::size_t last = first;
        while (last < best_hexes.size() && at(best_hexes[last]).cost == at(best_hexes[first]).cost) {
            ++last;
        }
        for (std::size_t i = first; i < last; ++i) {
            EstimateHex& h = at(best_hexes[i]);
            if (best_hexes[i] == start) {
                h.parent = start;
                continue;
            }
            int earliest = -1;
            each_way_in(best_hexes[i], [&](int from, int d) {
                const EstimateHex& f = at(from);
                if (earliest < 0 || f.rank < earliest) {
                    earliest = f.rank;
                    h.parent = from;
                    h.from_direction = d;
                }
            });
        }
        std::sort(best_hexes.begin() + static_cast<std::ptrdiff_t>(first),
                  best_hexes.begin() + static_cast<std::ptrdiff_t>(last), [&](int a, int b) {
                      const EstimateHex& ha = at(a);
                      const EstimateHex& hb = at(b);
                      const int ra = ha.parent == a ? -1 : at(ha.parent).rank;
                      const int rb = hb.parent == b ? -1 : at(hb.parent).rank;
                      return ra != rb ? ra < rb : ha.from_direction < hb.from_direction;
                  });
        for (std::size_t i = first; i < last; ++i) {
            at(best_hexes[i]).rank = rank++;
        }
        first = last;
    }
    for (int hex = goal;; hex = at(hex).parent) {
        show(hex, at(hex).cost, at(hex).parent);
        if (hex == start || at(hex).parent == NO_NOTHING) {
            break;
        }
    }
    return true;
}

}  // namespace

int VOK_step_cost(int x, int y, int to_x, int to_y, int unit, int free, int fleeing)
{
    return step_cost(x, y, to_x, to_y, unit, free, fleeing);
}

namespace {

// The search; with a goal on the map it ends once the goal is settled.
int search_from_unit(int unit, int redraw, int budget, int free, int fleeing, int goal)
{
    if (gNumUnits == 0) {
        return 0;
    }
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    if (unit < 0 || unit >= gNumUnits) {
        return 0;
    }
    clear_last_search();
    service_sound();
    if (++g_facts_search == 0) {
        // The count came round: no kept facts may pass for this search's.
        for (auto& column : g_search_hexes) {
            for (SearchHex& kept : column) {
                kept.search = kept.zone_search = 0;
            }
        }
        g_facts_search = 1;
    }
    renew_ground_epoch();

    UnitData& u = gUnitDataTable[unit];
    // -1: the points the unit has left, or for a free or fleeing search its
    // type's full allowance; a budget the caller names stands as given.
    if (budget == -1) {
        budget = (free || fleeing) ? unit_type(unit).movement : u.move_points;
    }
    const int start = u.hex;
    if (start < 0 || start / 100 >= VOK_MAX_MAP_X || start % 100 >= VOK_MAX_MAP_Y) {
        return 0;
    }

    // The entry by which each hex waits in the heap. An entry counts only when
    // it was made by this search, so nothing needs clearing between searches.
    struct Waiting {
        unsigned search;
        unsigned order;
        int cost;
    };
    static Waiting waiting[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
    static unsigned search = 0;
    ++search;
    auto open_cost = [&](int x, int y) { return waiting[x][y].search == search ? waiting[x][y].cost : NO_NOTHING; };
    // Kept from search to search, so that its room is allocated once.
    static std::vector<OpenEntry> open;
    open.clear();
    unsigned order = 0;
    auto put = [&](int hex, int cost, int parent) {
        waiting[hex / 100][hex % 100] = {search, order, cost};
        open.push_back({static_cast<std::uint64_t>(cost) << 32 | order++, hex, parent});
        std::push_heap(open.begin(), open.end(), Later{});
    };
    put(start, 0, start);

    const int points = u.move_points;
    const int cls = unit_class(unit);
    const bool avoid_own = gAvoidOwnHexes || cls == SPECIAL_TERRAIN_CLASS_A || cls == SPECIAL_TERRAIN_CLASS_B;
    if (goal >= 0 && !goal_may_be_entered(u, start, goal, avoid_own, fleeing)) {
        return 1;  // no step leads into it: the whole search would not reach it either
    }
    const bool flee_cost = u.state == UNIT_ROUTED || fleeing;
    const UnitTypeData* type = unit_type_row(u.unittype_addr);
    // The step from the settled hex (x, y), reached at "spent", in direction d
    // to (nx, ny): what step_cost gives, from what the search keeps of both
    // hexes; an attack and a step the map's directions do not mirror are
    // worked out in full.
    const auto search_step = [&](int x, int y, SearchHex& left, int spent, int d, int nx, int ny) {
        SearchHex& to = search_hex(u, nx, ny, avoid_own);
        if (!left.on_map || !to.on_map || to.turned_away || (to.enemy && fleeing)) {
            return NO_NOTHING;
        }
        const int back = direction_back(x, y, nx, ny, d);
        if (to.enemy || back < 0) {
            // The zone of control sees the points the unit would have left here.
            u.move_points = points - spent;
            const int step = step_cost(x, y, nx, ny, unit, free, fleeing);
            u.move_points = points;
            return step;
        }
        if (free == 0 && next_to_enemy(u, left, x, y) && next_to_enemy(u, to, nx, ny)) {
            const int hex = make_hex_num(nx, ny);
            if ((type && points - spent < type->movement) || (hex != u.hex && !are_hexes_adjacent(u.hex, hex))) {
                return NO_NOTHING;
            }
        }
        if (to.ground < 0) {
            to.ground = ground_entry(u, make_hex_num(nx, ny), gWorld[nx][ny], free);
        }
        const GroundStepCosts& ground = g_ground[static_cast<std::size_t>(to.ground)].second;
        int cost = 0;
        if (flee_cost) {
            cost = ground.flee[back];
        } else if (ground.move[back] > 0) {
            cost = ground.move[back] + std::max(to.elevation - left.elevation, 0);
        }
        return cost <= 0 ? NO_NOTHING : cost;
    };
    if (goal >= 0 && settle_toward_goal(u, avoid_own, start, goal, budget, search_step)) {
        if (redraw) {
            battle_view_hooks.refresh_map_window(0);
        }
        return 1;
    }
    // The music is fed every so many hexes: a search of a few hexes does not
    // stop for it at each.
    unsigned popped = 0;
    while (!open.empty()) {
        if ((++popped & 63) == 0) {
            service_sound();
        }
        std::pop_heap(open.begin(), open.end(), Later{});
        const OpenEntry e = open.back();
        open.pop_back();
        const int x = e.hex / 100;
        const int y = e.hex % 100;
        const int cost = e.cost();
        if (open_cost(x, y) != cost || waiting[x][y].order != e.order()) {
            continue;  // it was put in again at a lower cost
        }
        waiting[x][y].search = 0;
        gMoveCostGrid[x][y] = {cost, e.parent};
        gWorld[x][y].map_mark = 1;
        g_settled[g_num_settled++] = e.hex;
        if (e.hex == goal) {
            break;  // its cost and path are final: every hex before it is settled
        }
        // The hex's facts hold whether it holds a visible enemy.
        SearchHex& left = search_hex(u, x, y, avoid_own);
        if (left.enemy) {
            continue;  // reached, to be attacked, but not passed through
        }
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            const int next = get_neighbour_xy(x, y, &nx, &ny, d);
            // A settled hex is never reached again, and a combat hex never.
            if (next < 0 || gMoveCostGrid[nx][ny].cost != NO_NOTHING || combat_hex(next)) {
                continue;
            }
            const int step = search_step(x, y, left, cost, d, nx, ny);
            if (step == NO_NOTHING) {
                continue;
            }
            const int total = cost + step;
            if (total > budget) {
                continue;
            }
            const int waiting_cost = open_cost(nx, ny);
            if (waiting_cost == NO_NOTHING || waiting_cost > total) {
                put(next, total, e.hex);
            }
        }
    }
    if (redraw) {
        battle_view_hooks.refresh_map_window(0);
    }
    return 1;
}

}  // namespace

int VOK_find_reachable_hexes(int unit, int redraw, int budget, int free, int fleeing)
{
    return search_from_unit(unit, redraw, budget, free, fleeing, -1);
}

int VOK_search_toward_hex(int unit, int budget, int goal)
{
    return search_from_unit(unit, 0, budget, 0, 0, goal);
}

int VOK_calculate_movement_area(int unit, int redraw, int budget, int free, int fleeing)
{
    return VOK_find_reachable_hexes(unit, redraw, budget, free, fleeing);
}

int VOK_get_move_path(int /*unit*/, int from, int to, int* count, int* path)
{
    *count = 0;
    if (to == NO_NOTHING || to < 0 || to / 100 >= VOK_MAX_MAP_X || to % 100 >= VOK_MAX_MAP_Y ||
        gMoveCostGrid[to / 100][to % 100].cost == NO_NOTHING) {
        return 0;
    }
    static int reversed[MAX_MOVE_PATH];
    int n = 0;
    int hex = to;
    while (n < MAX_MOVE_PATH) {
        reversed[n++] = hex;
        if (hex == from) {
            break;
        }
        const int parent = gMoveCostGrid[hex / 100][hex % 100].parent;
        if (parent == NO_NOTHING || parent == hex) {
            assert_failed(0, "x!=NO_NOTHING&&y!=NO_NOTHING", __FILE__, __LINE__);
            return 0;
        }
        hex = parent;
    }
    for (int i = 0; i < n; ++i) {
        path[i] = reversed[n - 1 - i];
    }
    *count = n;
    return n;
}

int VOK_plan_move_path(int unit, int from, int to, int* count, int* path, int free, int fleeing)
{
    VOK_find_reachable_hexes(unit, 0, free ? FREE_MOVE_BUDGET : -1, free, fleeing);
    return VOK_get_move_path(unit, from, to, count, path);
}
