// The demo battle of Ashford Crossing and the maximum-size battle, built into
// the tables in play.
#include "tools/demo_scenario.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "data/hex_patterns.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/types.h"

namespace {

// Terrain-feature bits of the demo rule tables.
enum Feature : int {
    // Each value is a single bit, so a hex's features can be combined in one int. The values are
    // compared directly with feature_value in gTileDesc and must agree with the rule tables.
    F_PLAIN = 1,
    F_RIVER = 2,
    F_FIELDS = 8,
    F_ROAD = 32,
    F_TRAIL = 64,
    F_CREEK = 256,
    F_RIDGE = 2048,
    F_WOODS = 32768,
    F_TOWN = 65536,
    F_ORCHARD = 262144,
};

// The modulus that keeps the last six decimal digits of a tile code, one digit for each of the six
// directions.
constexpr int kSixDigits = 1000000;

using Hex = HexPick;

// ---- tiles ----

// The tile of the feature whose joining code (the part of the tile row that
// names the joined directions) has these six direction digits.
int joined_tile(int feature, int directions)
{
    // A linear search in table order: the first tile that fits wins, and -1 tells the caller that
    // the rule tables have no such shape.
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(i)];
        if (t.feature_value != feature) {
            continue;
        }
        // A feature without a joining code keeps 0 here and so matches only when no direction is
        // asked for.
        int code = 0;
        switch (feature) {
        // The joining code sits in a different field for each kind of feature: rivers and creeks
        // share one, roads and trails another, while ridges and towns have their own.
        case F_RIVER:
        case F_CREEK:
            code = t.base_patterns[0];
            break;
        case F_ROAD:
        case F_TRAIL:
            code = t.side2_codes[0];
            break;
        case F_RIDGE:
            code = t.side3_codes[0];
            break;
        case F_TOWN:
            code = t.spread_code;
            break;
        default:
            break;
        }
        // Digits above the sixth are dropped before the comparison, so a code of 7100100 would fit
        // the directions 100100.
        if (code % kSixDigits == directions) {
            return i;
        }
    }
    return -1;
}

// The tile of an area feature drawn for the hex's variant.
int variant_tile(int feature, int variant)
{
    // Only the first variant slot of a tile row is compared. The result is the row's index, not
    // the tile's id, and -1 when no row fits.
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(i)];
        if (t.feature_value == feature && t.variants[0] == variant) {
            return i;
        }
    }
    return -1;
}

// ---- the map under construction ----

struct MapPlan {
    // Holds exactly one feature, so laying a river replaces whatever ground was there.
    int base[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];      // F_PLAIN, F_FIELDS, F_WOODS or F_RIVER
    // A set of bits, so that a road, a ridge and a town can share a hex; apply_plan turns each bit
    // into an overlay tile.
    int overlays[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];  // F_ROAD, F_TRAIL, F_RIDGE, F_TOWN, F_ORCHARD, F_CREEK bits
    // Slot 0 is the river, 1 roads and trails together, 2 the ridge and 3 the creek. Roads and
    // trails share a slot so that where they meet, the hex's digits show the arms of both.
    int joins[VOK_MAX_MAP_X][VOK_MAX_MAP_Y][4];  // direction digits of river/road-trail/ridge/creek
};

// Direction 0 owns the leftmost of the six decimal digits and direction 5 the rightmost: 0 gives
// 100000, 2 gives 1000 and 5 gives 1. A set of directions is the sum of its digits, so 0 and 3
// together are 100100.
int digit_of(int direction)
{
    int d = 1;
    for (int i = direction; i < 5; ++i) {
        d *= 10;
    }
    return d;
}

// The direction (0..5) in which hex b lies from hex a, or -1.
int direction_between(Hex a, Hex b)
{
    return get_direction_between(a.x, a.y, b.x, b.y);
}

// Marks the direction (0..5) in a set of direction digits; -1 does nothing.
void add_join(int& joins, int direction)
{
    // A digit that is already set is left alone. Adding direction 0 twice would otherwise give
    // 200000, which is no longer a set of ones and zeros and would match no joined shape. Lines
    // that cross or run over each other do repeat directions.
    if (direction >= 0 && joins / digit_of(direction) % 10 == 0) {
        joins += digit_of(direction);
    }
}

// The shortest chain of adjacent hexes from a to b, both included.
std::vector<Hex> hex_path(Hex a, Hex b)
{
    // Each hex's cell in the table of where the search came from.
    const auto cell = [](Hex h) { return static_cast<std::size_t>(h.x) * VOK_MAX_MAP_Y + static_cast<std::size_t>(h.y); };
    // One entry per possible hex holds the cell it was reached from. It doubles as the visited
    // mark: -1 means that the search has not been there.
    std::vector<int> from(static_cast<std::size_t>(VOK_MAX_MAP_X) * VOK_MAX_MAP_Y, -1);
    std::deque<Hex> queue{a};
    // The start counts as reached from itself, which keeps the search from entering it again
    // through a neighbour.
    from[cell(a)] = a.x * VOK_MAX_MAP_Y + a.y;
    while (!queue.empty()) {
        const Hex h = queue.front();
        queue.pop_front();
        // The queue hands out hexes in order of distance, so once b comes up its trail back to a
        // is complete and the rest of the map need not be searched.
        if (h.x == b.x && h.y == b.y) {
            break;
        }
        for (int d = 0; d < 6; ++d) {
            Hex n{};
            // A negative result means that there is no neighbour on that side, as at the map's
            // edge, and n must not be used.
            if (get_neighbour_xy(h.x, h.y, &n.x, &n.y, d) < 0) {
                continue;
            }
            int& f = from[cell(n)];
            // The first arrival is by a shortest way, so later arrivals never overwrite it. When
            // several ways are equally short, the order of the directions decides which is kept.
            if (f < 0) {
                // The hex is packed as x * VOK_MAX_MAP_Y + y, the same layout as cell, and is
                // unpacked by division and remainder when the path is read back.
                f = h.x * VOK_MAX_MAP_Y + h.y;
                queue.push_back(n);
            }
        }
    }
    // The trail only leads backwards, so the path is collected from b to a and then reversed. This
    // relies on the search having reached b: both ends must lie on the map that begin_map set up.
    // When a equals b the path is that one hex.
    std::vector<Hex> path{b};
    while (path.back().x != a.x || path.back().y != a.y) {
        const int f = from[cell(path.back())];
        path.push_back({f / VOK_MAX_MAP_Y, f % VOK_MAX_MAP_Y});
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// A linear feature through the waypoints; "enter" and "leave" are the
// directions toward the map's edge at its two ends (-1 for none).
void lay_line(MapPlan& plan, int slot, int feature, const std::vector<Hex>& waypoints, int enter, int leave)
{
    // There must be at least one waypoint. The others are joined leg by leg with hex_path, so
    // waypoints may lie far apart.
    std::vector<Hex> line{waypoints.front()};
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        const std::vector<Hex> leg = hex_path(waypoints[i - 1], waypoints[i]);
        // A leg begins with the hex that ended the leg before it. Skipping that first hex keeps
        // the waypoint from standing twice in the line, where it would be taken for its own
        // neighbour.
        line.insert(line.end(), leg.begin() + 1, leg.end());
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Hex h = line[i];
        // The digits are added to whatever earlier lines left in this slot, which is how a second
        // road ending on the first one turns the shared hex into a junction.
        int& joins = plan.joins[h.x][h.y][slot];
        // A hex is joined both to the one before it and to the one after it, so neighbouring tiles
        // always point at each other. A hex entered from direction 0 and left by direction 3 gets
        // 100100.
        if (i > 0) {
            add_join(joins, direction_between(h, line[i - 1]));
        }
        if (i + 1 < line.size()) {
            add_join(joins, direction_between(h, line[i + 1]));
        }
        // The two ends have only one neighbour in the line. The enter and leave directions give
        // them a second arm, so that the line seems to run on beyond the map; add_join ignores -1,
        // which leaves a dead end.
        if (i == 0) {
            add_join(joins, enter);
        }
        if (i + 1 == line.size()) {
            add_join(joins, leave);
        }
        // A river is the ground itself and takes the place of the base, while other lines lie over
        // it. A road over a river hex therefore keeps both, in whichever order they are laid.
        if (feature == F_RIVER) {
            plan.base[h.x][h.y] = F_RIVER;
        } else {
            plan.overlays[h.x][h.y] |= feature;
        }
    }
}

// True when the terrain effects find a terrain row for every part of the set.
bool feature_set_resolves(int features)
{
    // The terrain list of one hex is bounded by MAX_FEATURE_TERRAINS, so a fixed array holds it.
    int list[MAX_FEATURE_TERRAINS];
    int count = 0;
    list_feature_terrain_ids(features, list, &count);
    for (int i = 0; i < count; ++i) {
        if (find_transfx_tile(list[i]) == NO_NOTHING) {
            return false;
        }
    }
    // A hex with no terrain at all counts as a failure too, not as trivially resolved.
    return count > 0;
}

// The rim belongs to the ellipse. About (4, 23) with both radii 4, hex (0, 23) gives exactly 1 and
// is inside, while (0, 22) gives 1.0625 and is outside. Both radii must be other than zero.
bool in_ellipse(int x, int y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Puts the plan's tiles into gWorld; false with the hex whose tiles or
// feature set the rule tables do not have.
bool apply_plan(const MapPlan& plan, std::string* error)
{
    // Holds the hex number in front of an error text, so that a missing tile can be traced to its
    // place on the map.
    char where[64];
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            (void)std::snprintf(where, sizeof where, "hex %d: ", make_hex_num(x, y));
            WorldHex& h = gWorld[x][y];
            // A river's tile depends on its joins and any other ground on the variant stored in
            // the hex, so the world must be set up by begin_map before the plan is applied.
            const int base = plan.base[x][y];
            const int tile =
                base == F_RIVER ? joined_tile(F_RIVER, plan.joins[x][y][0]) : variant_tile(base, h.variant);
            if (tile < 0) {
                *error = std::string(where) + "no base tile";
                return false;
            }
            h.tile_id = gTileDesc[static_cast<std::size_t>(tile)].id;
            // The overlays are emptied first, so the hex ends up with exactly what the plan asks
            // for.
            clear_hex_overlays(h);
            const int over = plan.overlays[x][y];
            // The tile indexes are gathered first, in a fixed order from orchard to ridge, and set
            // afterwards in one loop. A lookup that fails leaves its -1 in the list, so a single
            // test below catches them all.
            std::vector<int> tiles;
            if (over & F_ORCHARD) {
                tiles.push_back(variant_tile(F_ORCHARD, h.variant));
            }
            if (over & F_TOWN) {
                // The unjoined town block serves as a placeholder; join_town_tiles later exchanges
                // it for one that fits the neighbouring town hexes.
                tiles.push_back(joined_tile(F_TOWN, 0));
            }
            if (over & F_CREEK) {
                tiles.push_back(joined_tile(F_CREEK, plan.joins[x][y][3]));
            }
            // Where a trail meets a road both bits are set, and both tiles are looked up with the
            // same combined digits. At Harrow Gap the trail ends on the pike at (17, 13), so the
            // tables must have that junction as a road and as a trail.
            for (const int f : {F_ROAD, F_TRAIL}) {
                if (over & f) {
                    tiles.push_back(joined_tile(f, plan.joins[x][y][1]));
                }
            }
            if (over & F_RIDGE) {
                tiles.push_back(joined_tile(F_RIDGE, plan.joins[x][y][2]));
            }
            for (const int t : tiles) {
                // The test for a negative index comes first and ends the condition, so gTileDesc
                // is never read at -1. An overlay that the hex does not accept is reported in the
                // same way as a missing one.
                if (t < 0 || !set_hex_overlay(h, gTileDesc[static_cast<std::size_t>(t)].id, t)) {
                    *error = std::string(where) + "no overlay tile";
                    return false;
                }
            }
        }
    }
    // The links are renewed once all the tiles stand, and only then does the second pass judge the
    // features of the finished hexes.
    update_all_hex_links();
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            // A tile can exist while the terrain behind one of its features does not. Finding that
            // here names the hex and the feature set, instead of letting the gap show up during
            // play.
            if (!feature_set_resolves(gWorld[x][y].features)) {
                *error = "hex " + std::to_string(make_hex_num(x, y)) + ": feature set " +
                         std::to_string(gWorld[x][y].features) + " has a feature without a terrain";
                return false;
            }
        }
    }
    return true;
}

// Town hexes take the tile that matches their town neighbours.
void join_town_tiles(const std::set<int>& town_hexes)
{
    // This must run after apply_plan, which puts down the plain town tile that is replaced here.
    for (const int number : town_hexes) {
        int hx = 0;
        int hy = 0;
        split_hex_num(number, &hx, &hy);
        int joins = 0;
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            // The neighbour's coordinates are used only when the lookup succeeded. Each direction
            // is visited once, so its digit can be added without the check that add_join makes.
            if (get_neighbour_xy(hx, hy, &nx, &ny, d) >= 0 && town_hexes.count(make_hex_num(nx, ny))) {
                joins += digit_of(d);
            }
        }
        // When the tables have no block of this shape, the hex keeps its unjoined tile, and the
        // build does not fail.
        const int tile = joined_tile(F_TOWN, joins);
        if (tile >= 0) {
            // The old block is taken away before the new one is set, so that the hex does not
            // carry two town tiles.
            remove_overlay_by_feature(gWorld[hx][hy], F_TOWN);
            set_hex_overlay(gWorld[hx][hy], gTileDesc[static_cast<std::size_t>(tile)].id, tile);
        }
    }
    // The exchanged tiles came after the renewal in apply_plan, so the links are brought up to
    // date again.
    update_all_hex_links();
}

// Appends a label and marks its hex. The hex stores the label's number and not its place in the
// table, so numbers must not repeat within a map. Text too long for the label is cut short. The
// caller keeps the count within MAX_MAP_LABELS.
void add_label(int number, Hex at, const char* text)
{
    MapLabel& l = gLabels[gNumLabels++];
    l.number = number;
    (void)std::snprintf(l.text, sizeof l.text, "%s", text);
    gWorld[at.x][at.y].label_id = number;
}

// The first step of each map build. It resets the world's hexes, so elevations, owners and labels
// may be written only afterwards, and the size is stored before set_hex_geometry is called. The
// label count returns to zero because add_label appends.
void begin_map(int xsize, int ysize, const char* title)
{
    reset_world_hexes();
    gMapDesc = MapDesc{};
    gMapDesc.xsize = xsize;
    gMapDesc.ysize = ysize;
    (void)std::snprintf(gMapDesc.description, sizeof gMapDesc.description, "%s", title);
    set_hex_geometry();
    gNumLabels = 0;
    gMapHexHeader[0] = '\0';
    (void)std::snprintf(gMapLabelHeader, sizeof gMapLabelHeader, "Map labels: number, text");
}

// ---- the armies ----

struct Ratings {
    // The order of the members matters: the armies give their ratings as bare lists such as {70,
    // 90, 72, 68, 70}, which read organisation, health, morale, quality and experience.
    int organization;
    int health;
    int morale;
    int quality;
    int experience;
};

// The branches of leaders and the unit types further down are separate number series. Infantry is
// 1 in both, but cavalry is branch 2 and unit type 3, so one must not be passed for the other.
constexpr int kBranchInfantry = 1;
constexpr int kBranchCavalry = 2;
constexpr int kBranchArtillery = 3;
constexpr int kInfantry = 1;
constexpr int kSharpshooters = 2;
constexpr int kCavalry = 3;
constexpr int kFieldArtillery = 4;
constexpr int kHorseArtillery = 5;
constexpr int kEngineers = 7;

// Appends rows to the global leader, organisation and unit tables. begin_tables comes before the
// first row and link_table_ids after the last. Rows refer to each other by id only while they are
// being built, so a leader is added first and its id handed on to the organisation it commands.
struct ArmyBuilder {
    // The builder's only state of its own. Both sides of a battle go through one builder, so that
    // unit ids run on from one side to the next and do not repeat.
    int next_unit_id = 1;

    // Returns the id it was given, so that the call can stand where the leader's organisation is
    // being described. The address fields stay at NO_NOTHING; the builders call link_table_ids
    // once all the rows are in.
    int add_leader(int id, const char* name, const char* unit_name, int side, int branch, int rank, int infl, int org,
                   int loyal, int portrait)
    {
        // The row is claimed by raising the count and then blanked, so nothing of an earlier
        // leader remains in fields not set below. The caller keeps the count within the table.
        LeaderData& l = gLeaderTable[gNumLeaders++];
        l = LeaderData{};
        l.id = id;
        (void)std::snprintf(l.name, sizeof l.name, "%s", name);
        (void)std::snprintf(l.unit_name, sizeof l.unit_name, "%s", unit_name);
        l.side = side;
        l.branch_id = branch;
        l.branch_addr = NO_NOTHING;
        l.rank_id = rank;
        l.rank_addr = NO_NOTHING;
        l.influence = infl;
        l.organization = org;
        l.loyalty = loyal;
        l.health = 99;
        l.curr_health = 99;
        l.portrait = portrait;
        // A commander is tied to his organisation from that organisation's side, by its leader_id.
        // Only the two pool officers have this field filled in, by build_side.
        l.org_id = NO_NOTHING;
        l.org_addr = NO_NOTHING;
        return id;
    }

    // Adds an organisation of any level. One that is itself a corps, division or brigade passes
    // its own id at its own level: the First Division gives its corps and then itself. Levels
    // below it are NO_NOTHING.
    int add_org(int id, const char* name, const char* display, int level, int side, int type, int weapon, int leader,
                int corps, int division, int brigade, int men, const Ratings& r, int arrival)
    {
        OrgData& o = gOrgTable[gNumOrgs++];
        o = OrgData{};
        o.id = id;
        (void)std::snprintf(o.name, sizeof o.name, "%s", name);
        (void)std::snprintf(o.display_name, sizeof o.display_name, "%s", display);
        o.unittype_id = type;
        o.weapon_id = weapon;
        // The same leader is entered as the present commander and as the permanent one.
        o.leader_id = leader;
        o.perm_leader_id = leader;
        o.organization = r.organization;
        o.health = r.health;
        o.morale = r.morale;
        o.quality = r.quality;
        o.experience = r.experience;
        o.supply = 100;
        o.side = side;
        // The strength at the start and the present strength begin equal. The higher commands pass
        // 0 here, as their men are counted in the regiments.
        o.men_start = men;
        o.men = men;
        o.corps_id = corps;
        o.division_id = division;
        o.brigade_id = brigade;
        // The pool starts empty; build_side puts two officers into the corps' first two places.
        for (int& p : o.pool_ids) {
            p = NO_NOTHING;
        }
        o.org_level = level;
        o.arrival_turn = arrival;
        o.in_battle = 1;
        for (int* addr : {&o.unittype_addr, &o.weapon_addr, &o.leader_addr, &o.corps_addr, &o.division_addr,
                          &o.brigade_addr, &o.perm_leader_addr, &o.unit_addr}) {
            *addr = NO_NOTHING;
        }
        for (int& a : o.pool_addrs) {
            a = NO_NOTHING;
        }
        return id;
    }

    // The unit of an organisation, standing at hex from its arrival turn;
    // "attached" names the commanding organisation whose leader rides with it.
    void add_unit(int org_id, Hex at, int formation, int attached)
    {
        // The organisation must have been added before its unit, since the unit takes its names,
        // type, weapon, leader, ratings, side and strength from that row.
        const OrgData* org = nullptr;
        for (int i = 0; i < gNumOrgs; ++i) {
            if (gOrgTable[i].id == org_id) {
                org = &gOrgTable[i];
            }
        }
        if (org == nullptr) {
            return;  // the builders give only organisations they added
        }
        UnitData& u = gUnitDataTable[gNumUnits++];
        u = UnitData{};
        // Unit ids count up from 1 and have nothing to do with the id of the organisation.
        u.id = next_unit_id++;
        u.org_id = org_id;
        (void)std::snprintf(u.name, sizeof u.name, "%s", org->name);
        (void)std::snprintf(u.name2, sizeof u.name2, "%s", org->display_name);
        u.unittype_id = org->unittype_id;
        u.weapon_id = org->weapon_id;
        u.leader_id = org->leader_id;
        u.organization = org->organization;
        u.health = org->health;
        u.morale = org->morale;
        u.quality = org->quality;
        u.experience = org->experience;
        // The position is stored twice, as a hex number and as arrival coordinates. Both name the
        // same hex, also for a unit that arrives later.
        u.hex = make_hex_num(at.x, at.y);
        u.arrx = at.x;
        u.arry = at.y;
        u.arrival_turn = org->arrival_turn;
        // A battle starts with every unit's full allowance: the load's turn
        // changeover runs as a load and gives none.
        for (int t = 0; t < gNumUnitTypes; ++t) {
            // The allowance is looked up by the type's id, because a type's place in the table
            // need not equal its id. A type that is not in the table leaves the blank row's value.
            if (gUnitTypeTable[static_cast<std::size_t>(t)].id == u.unittype_id) {
                u.move_points = gUnitTypeTable[static_cast<std::size_t>(t)].movement;
            }
        }
        u.supply = 100;
        u.formation = formation;
        u.side = org->side;
        u.men_start = org->men;
        u.men = org->men;
        // Holds the id of the organisation whose leader rides along, or NO_NOTHING.
        u.attached_id = attached;
        u.retreat_hex = NO_NOTHING;
        for (int* addr : {&u.org_addr, &u.unittype_addr, &u.weapon_addr, &u.leader_addr, &u.attached_addr}) {
            *addr = NO_NOTHING;
        }
    }
};

// Called before an ArmyBuilder adds its first row, because the builder appends at the tables'
// current counts. The three header lines only describe the columns and hold no data.
void begin_tables()
{
    reset_vok_tables();
    allocate_unit_table(0, true);
    allocate_org_table(0, true);
    allocate_leader_table(0, true);
    (void)std::snprintf(gUnitFileHeader, sizeof gUnitFileHeader,
                  "Units: id, org, name, name 2, type, weapon, leader, org, health, morale, quality, experience, hex, "
                  "arrival turn, supply, moves, attacked from, state, formation, side, men at start, men, attached "
                  "org, extra, combats, dug in, battle points, morale modifier, senior, commander, retreat mode, ai, "
                  "status, spotted, retreat hex");
    (void)std::snprintf(gOrgFileHeader, sizeof gOrgFileHeader,
                  "Organisations: id, name, short name, type, weapon, leader, org, health, morale, quality, "
                  "experience, supply, side, men at start, men, corps, division, brigade, leader of record, pool, "
                  "level, arrival turn, extra, battle points, in battle");
    (void)std::snprintf(gLeaderFileHeader, sizeof gLeaderFileHeader,
                  "Leaders: id, name, command, side, branch, rank, influence, organisation, loyalty, health, current "
                  "health, portrait, org, known, out of action, hit, pool drop, attached, level");
}

// One side's corps at Ashford. The western side (0) attacks toward the
// river; the eastern side (1) holds the crossing and the heights.
struct SideSpec {
    int side;
    // Leaders are numbered from here and organisations from 5000 above it. The bases 100 and 300
    // lie far enough apart for the two sides never to share an id, as the highest offset in use is
    // 62.
    int id_base;
    // Indexed by the running regiment number, in step with colonels. The order has to follow the
    // brigade table in build_side: entry 7 is the sharpshooters and entries 8 and 9 are the two
    // field batteries.
    const char* regiment_names[20];
    const char* colonels[20];
    const char* commanders[11];  // corps, 2 divisions, 8 brigades and battalions
    const char* brigade_names[8];
    // Weapon ids. Which regiment gets which is decided in build_side by the regiment's type and
    // position.
    int rifle;
    int musket;
    int sharps;
    int carbine;
    int sabre;  // the first regiment of the cavalry brigade charges with these
    int napoleon;
    int ordnance;
    int horse_gun;
    // The hexes are handed out in the order of the regiments, so the last two entries are for the
    // artillery.
    std::array<Hex, 10> first_div;
    std::array<Hex, 10> second_div;  // where the second division enters
    // Runs parallel to second_div. Only the entry of a brigade's first regiment is read, and the
    // whole brigade arrives on that turn.
    int second_arrival[10];
};

// Adds a side's whole corps from the top down, since the lower rows name the ids of the higher
// ones. Leaders take the offsets 1 for the corps, 2 and 3 for divisions, 4 to 11 for brigades, 20
// to 39 for regiments and 60 and 61 for the pool. Organisations take 1, 2 and 3, 10 to 17 and 30
// to 49. The western corps is thus organisation 5101.
void build_side(ArmyBuilder& b, const SideSpec& s, const Ratings& line, const Ratings& veteran)
{
    const int side = s.side;
    // The two sides use different ranks for a corps commander, 2 in the west and 3 in the east.
    const int corps_rank = side == 0 ? 2 : 3;
    const int L = s.id_base;         // leader ids
    const int O = s.id_base + 5000;  // organisation ids
    // Corps and divisions.
    const int corps_leader =
        b.add_leader(L + 1, s.commanders[0], "Corps", side, kBranchInfantry, corps_rank, 75, 70, 80, 1);
    const int corps =
        b.add_org(O + 1, side == 0 ? "Second Corps" : "Fourth Corps", side == 0 ? "II Corps" : "IV Corps", CORPS, side,
                  kInfantry, s.rifle, corps_leader, O + 1, NO_NOTHING, NO_NOTHING, 0, veteran, 0);
    int divisions[2];
    for (int d = 0; d < 2; ++d) {
        // The first division's leader gets rank 3 and influence 60, the second's rank 4 and
        // influence 65.
        const int leader = b.add_leader(L + 2 + d, s.commanders[1 + d], d == 0 ? "First Division" : "Second Division",
                                        side, kBranchInfantry, 3 + d % 2, 60 + 5 * d, 65, 70, 2);
        // The first division is present from turn 0. The second takes the arrival turn of its own
        // first regiment.
        divisions[d] = b.add_org(O + 2 + d, d == 0 ? "First Division" : "Second Division",
                                 d == 0 ? "1st Div" : "2nd Div", DIVISION, side, kInfantry, s.rifle, leader, corps,
                                 O + 2 + d, NO_NOTHING, 0, veteran, d == 0 ? 0 : s.second_arrival[0]);
    }
    // The pool of the corps: two officers without a command.
    OrgData& corps_org = gOrgTable[gNumOrgs - 3];
    // The corps' row was found as the third from the end, which holds only just after the corps
    // and its two divisions were added. Another organisation added before that point would shift
    // it.
    corps_org.pool_ids[0] = b.add_leader(L + 60, side == 0 ? "Ambrose Tull" : "Silas Brandt", "Corps staff", side,
                                         kBranchInfantry, 5, 45, 50, 60, 3);
    corps_org.pool_ids[1] = b.add_leader(L + 61, side == 0 ? "Lucius Penhallow" : "Otis Merriweather", "Corps staff",
                                         side, kBranchInfantry, 6, 40, 45, 55, 3);
    // The two officers just added are the last two leader rows, so this has to come before any
    // further add_leader.
    gLeaderTable[gNumLeaders - 2].org_id = corps;
    gLeaderTable[gNumLeaders - 1].org_id = corps;

    // Brigades: division 1 has three infantry brigades and an artillery
    // battalion; division 2 two infantry brigades, a cavalry brigade and a
    // horse artillery battalion.
    struct BrigadeSpec {
        // An index into divisions, not an organisation id.
        int division;
        int branch;
        int type;
        int regiments;
    };
    // Each division's regiments add up to ten (3 + 3 + 2 + 2), which matches the ten hexes in
    // first_div and second_div, and the total of twenty matches the name lists. Changing a count
    // here means changing those arrays too.
    const BrigadeSpec brigades[8] = {{0, kBranchInfantry, kInfantry, 3}, {0, kBranchInfantry, kInfantry, 3},
                                     {0, kBranchInfantry, kInfantry, 2}, {0, kBranchArtillery, kFieldArtillery, 2},
                                     {1, kBranchInfantry, kInfantry, 3}, {1, kBranchInfantry, kInfantry, 3},
                                     {1, kBranchCavalry, kCavalry, 2},   {1, kBranchArtillery, kHorseArtillery, 2}};
    // Runs on through all the brigades from 0 to 19 and picks the name, the colonel and both ids.
    // The two placement counters run separately within each division.
    int regiment = 0;
    int placed_first = 0;
    int placed_second = 0;
    for (int g = 0; g < 8; ++g) {
        const BrigadeSpec& bs = brigades[g];
        const int division = divisions[bs.division];
        // Read before the brigade's regiments move the counter on, so it is the entry of the first
        // of them. In the east the brigades of the second division read entries 0, 3, 6 and 8 and
        // arrive on turns 2, 5, 3 and 2 at Ashford.
        const int arrival = bs.division == 0 ? 0 : s.second_arrival[placed_second];
        // Artillery battalions are led by rank 7. Among the rest, brigades 2 and 5 get rank 5 and
        // the others rank 4.
        const int brigade_rank = bs.branch == kBranchArtillery ? 7 : (g % 3 == 2 ? 5 : 4);
        const int leader = b.add_leader(L + 4 + g, s.commanders[3 + g], s.brigade_names[g], side, bs.branch,
                                        brigade_rank, 50 + 3 * g, 55 + 2 * g, 60 + g, 4 + g % 3);
        // The brigade's usual weapon, which the regiments below start from and may exchange.
        const int weapon = bs.type == kInfantry         ? s.rifle
                           : bs.type == kCavalry        ? s.carbine
                           : bs.type == kFieldArtillery ? s.napoleon
                                                        : s.horse_gun;
        // The evenly numbered brigades are rated veteran and the odd ones line.
        const int brigade = b.add_org(O + 10 + g, s.brigade_names[g], s.brigade_names[g], BRIGADE, side, bs.type,
                                      weapon, leader, corps, division, O + 10 + g, 0, g % 2 ? line : veteran, arrival);
        for (int r = 0; r < bs.regiments; ++r, ++regiment) {
            int type = bs.type;
            int w = weapon;
            // Infantry strengths are spread by a fixed formula and not by chance, so each build
            // gives the same army. Regiment 0 has 420 men, regiment 1 has 420 + 37 * 7 = 679 and
            // regiment 2 has 420 + 37 * 5 = 605; the largest possible is 716.
            int men = bs.type == kInfantry ? 420 + 37 * ((regiment * 7) % 9) : bs.type == kCavalry ? 380 : 110;
            // This is regiment 7, the one with the sharpshooters' name. It has to be tested before
            // the musket rule, which it would also meet because 7 % 4 is 3.
            if (bs.type == kInfantry && g == 2 && r == 1) {
                type = kSharpshooters;
                w = s.sharps;
                men = 240;
            } else if (bs.type == kInfantry && regiment % 4 == 3) {
                // Every fourth infantry regiment carries the older table entry: that leaves
                // regiments 3, 11 and 15, since 7 was taken above.
                w = s.musket;
            } else if (bs.type == kFieldArtillery && r == 1) {
                // The two batteries of the field artillery battalion differ: the first keeps
                // s.napoleon and the second gets s.ordnance.
                w = s.ordnance;
            } else if (bs.type == kCavalry && r == 0) {
                // Only the first cavalry regiment changes its weapon; the second keeps the
                // carbine.
                w = s.sabre;
            }
            const bool battery = bs.branch == kBranchArtillery;
            // The remainders spread the ratings without chance and bound them: influence stays
            // within 35 to 74, organisation within 40 to 84 and loyalty within 50 to 89. Battery
            // commanders have rank 8, the others 5 to 7.
            const int colonel = b.add_leader(L + 20 + regiment, s.colonels[regiment], s.regiment_names[regiment], side,
                                             bs.branch, battery ? 8 : 5 + regiment % 3, 35 + (regiment * 11) % 40,
                                             40 + (regiment * 13) % 45, 50 + (regiment * 7) % 40, 7);
            // Regiments 0, 3, 6 and so on up to 18 are veterans, seven of the twenty, whatever the
            // rating of their brigade.
            const Ratings& rr = regiment % 3 == 0 ? veteran : line;
            const int org = b.add_org(O + 30 + regiment, s.regiment_names[regiment], s.regiment_names[regiment],
                                      REGIMENT, side, type, w, colonel, corps, division, brigade, men, rr, arrival);
            // The brigade's commander rides with its first regiment; the
            // division's with its first brigade's first regiment; the corps
            // commander with the first division's.
            int attached = NO_NOTHING;
            // A unit can name only one organisation, so the highest command takes the place.
            // Brigades 0 and 4 therefore lose their own entry to the corps and to the second
            // division; the other six brigades keep theirs.
            if (r == 0) {
                attached = brigade;
                if (g == 0) {
                    attached = corps;
                } else if (g == 4) {
                    attached = division;
                }
            }
            // Only the counter of the brigade's own division moves, so each division fills its
            // list of hexes from the start.
            const Hex at = bs.division == 0 ? s.first_div[placed_first++] : s.second_div[placed_second++];
            // Batteries start in formation 1 and all other units in formation 0.
            b.add_unit(org, at, battery ? 1 : 0, attached);
        }
    }
    // The division commanders of the first division ride with its second brigade.
    for (int i = 0; i < gNumUnits; ++i) {
        // Regiment 4 is the second of the second brigade (regiments 3 to 5). Regiment 3 already
        // carries that brigade's commander, so the division's goes to the next, whose attachment
        // is still free.
        UnitData& u = gUnitDataTable[i];
        if (u.side == side && u.org_id == O + 30 + 4) {
            u.attached_id = divisions[0];
        }
    }
}

// The two corps at Ashford.
const SideSpec kWest{
    0,
    100,
    {"3rd Tallow Infantry",    "7th Tallow Infantry",    "12th Tallow Infantry",  "2nd Coldbrook Infantry",
     "5th Coldbrook Infantry", "9th Coldbrook Infantry", "14th Marren Infantry",  "1st Marren Sharpshooters",
     "Harlan's Battery",       "Pryce's Battery",        "4th Sable Infantry",    "8th Sable Infantry",
     "11th Sable Infantry",    "6th Ondry Infantry",     "10th Ondry Infantry",   "13th Ondry Infantry",
     "2nd Sable Cavalry",      "5th Sable Cavalry",      "Vance's Horse Battery", "Carew's Horse Battery"},
    {"Eli Vantreese", "Josiah Crenshaw", "Amos Lightfoot",  "Reuben Galloway", "Thaddeus Orme",
     "Wiley Sumner",  "Absalom Kerr",    "Micah Dunwoody",  "Harlan Bexley",   "Jubal Pryce",
     "Lemuel Ashby",  "Cato Renfro",     "Obadiah Stroud",  "Zebulon Tate",    "Hiram Quarles",
     "Enoch Falkner", "Rufus Dandridge", "Clement Haworth", "Gideon Vance",    "Milo Carew"},
    {"Beauregard Ashcombe", "Nathaniel Greer", "Augustus Fenwick", "Carter Holloway", "Jasper Whitlock",
     "Everett Malone", "Tobias Ridley", "Lucian Thorne", "Preston Vail", "Ransom Kittredge", "Horace Bellamy"},
    {"Holloway's Brigade", "Whitlock's Brigade", "Malone's Brigade", "Ridley's Battalion", "Thorne's Brigade",
     "Vail's Brigade", "Kittredge's Cavalry", "Bellamy's Battalion"},
    112,
    111,
    212,
    313,
    311,
    412,
    414,
    511,
    {{{8, 10}, {8, 11}, {8, 12}, {7, 13}, {8, 14}, {7, 15}, {8, 16}, {6, 12}, {7, 12}, {7, 16}}},
    {{{1, 14}, {1, 15}, {1, 16}, {2, 14}, {2, 15}, {2, 16}, {1, 18}, {2, 18}, {1, 13}, {2, 13}}},
    {3, 3, 3, 3, 3, 3, 4, 4, 4, 4},
};

// With the base 300 the leaders run from 301 and the organisations from 5301, clear of the western
// side's 101 and 5101. The arrival turns come in groups of 3, 3, 2 and 2, the sizes of the second
// division's brigades.
const SideSpec kEast{
    1,
    300,
    {"18th Harwick Volunteers", "22nd Harwick Volunteers", "31st Harwick Volunteers", "9th Penmoor Volunteers",
     "14th Penmoor Volunteers", "40th Penmoor Volunteers", "6th Lanark Volunteers",   "2nd Lanark Sharpshooters",
     "Battery B, 1st Lanark",   "Battery D, 3rd Harwick",  "11th Ostend Volunteers",  "27th Ostend Volunteers",
     "33rd Ostend Volunteers",  "5th Calder Volunteers",   "19th Calder Volunteers",  "24th Calder Volunteers",
     "3rd Ostend Cavalry",      "8th Ostend Cavalry",      "Battery K, 2nd Horse",    "Battery M, 2nd Horse"},
    {"Horatio Blaine", "Ezra Whitcombe",  "Silas Pettibone", "Ansel Hartwell",  "Cyrus Lockridge",
     "Warren Tilley",  "Jonas Abernethy", "Isaac Moberly",   "Peter Stanwood",  "Ward Ellery",
     "Lyman Corliss",  "Asa Brewster",    "Oren Whipple",    "Nathan Sedgwick", "Loring Pike",
     "Dudley Farrow",  "Sumner Grout",    "Elias Fenn",      "Chester Goodale", "Wendell Pratt"},
    {"Ambrose Hallowell", "Erastus Coburn", "Franklin Marsh", "Willard Danforth", "Orville Keene", "Stephen Haskell",
     "Lucius Wardwell", "Josiah Thayer", "Albion Rusk", "Marcus Lindell", "Caleb Whitford"},
    {"Danforth's Brigade", "Keene's Brigade", "Haskell's Brigade", "Wardwell's Battalion", "Thayer's Brigade",
     "Rusk's Brigade", "Lindell's Cavalry", "Whitford's Battalion"},
    102,
    103,
    201,
    302,
    301,
    402,
    404,
    501,
    {{{23, 12}, {23, 14}, {24, 15}, {23, 16}, {24, 17}, {22, 18}, {23, 19}, {31, 8}, {30, 9}, {32, 9}}},
    {{{37, 15}, {37, 16}, {37, 17}, {36, 15}, {36, 16}, {36, 17}, {30, 1}, {31, 1}, {37, 14}, {36, 14}}},
    {2, 2, 2, 5, 5, 5, 3, 3, 2, 2},
};

// One builder serves both sides, so the western units get the ids 1 to 20 and the eastern 21 to
// 40. The links are made once, after both sides are complete.
void build_ashford_armies()
{
    begin_tables();
    ArmyBuilder b;
    // build_side takes the line ratings before the veteran ones. Both are of the same type, so
    // swapped arguments would compile and exchange the two grades.
    const Ratings veteran{70, 90, 72, 68, 70};
    const Ratings line{62, 85, 64, 58, 50};
    // Ashford's cavalry keep their carbines: the rules' and the links' tests
    // play this battle's close fights as they stand.
    SideSpec west = kWest;
    SideSpec east = kEast;
    // Only the local copies change. kWest and kEast keep their sabre weapons for the campaign
    // battles, which copy the same constants.
    west.sabre = west.carbine;
    east.sabre = east.carbine;
    build_side(b, west, line, veteran);
    build_side(b, east, line, veteran);
    link_table_ids();
}

// ---- the description ----

// Written to the attacker, whom a single battle gives the player first, as
// the campaign's briefings are.
constexpr const char* kBriefing =
    "HEADQUARTERS, SECOND CORPS\r\n"
    "On Caldwell Ridge, June 18th, 1863 - 5 o'clock A.M.\r\n"
    "\r\n"
    "General,\r\n"
    "\r\n"
    "The corps came up the Tallow pike in the night and lies upon Caldwell Ridge, three miles west of the "
    "river. The enemy's Fourth Corps holds the crossing of the Wren at Ashford: Coburn's division is in "
    "position along the east bank, Marsh's division marches from Elden Mills at daylight and cannot be up "
    "before the forenoon, and Lindell's cavalry is looked for by the northern road.\r\n"
    "\r\n"
    "You will force the crossing. The bridge, the town and the heights beyond are to be in your hands by "
    "nightfall, and the road to the east open for the army behind you. The stone bridge carries the pike "
    "into the town; a mile above it, at Miller's Ford, the water is no deeper than a man's waist and guns "
    "may be got over by the trail. Harrow Heights command both crossings and the road to the east; his "
    "supply trains are parked on the pike beyond them.\r\n"
    "\r\n"
    "Prisoners say his orders are to hold the crossing at all hazards until Marsh comes up. Strike before "
    "he does.\r\n"
    "\r\n"
    "The fields east of the ridge are open and swept by the guns on the heights; the orchards about the "
    "town give some cover. The woods below the heights will break up any line that tries to pass them.\r\n"
    "\r\n"
    "By command,\r\n"
    "T. Merriam, Assistant Adjutant General\r\n";

// The record is filled in locally and copied to CurrentScenario at the end. The long briefing goes
// separately into gScenarioFullText.
void build_ashford_description()
{
    ScenarioInfo s{};
    (void)std::snprintf(s.filename, sizeof s.filename, "ashford.scf");
    (void)std::snprintf(s.full_filename, sizeof s.full_filename, "Ashford Crossing, June 18, 1863");
    (void)std::snprintf(s.description, sizeof s.description,
                  "A corps of the western army comes down from Caldwell Ridge to force the crossing of the Wren at "
                  "Ashford, held by a corps whose second division is still on the road. One day, from the morning "
                  "mist to full dark.");
    // Side 0 is the western army, to which the briefing is addressed.
    s.first_player = 0;
    s.level = 3;
    s.f_historical = 0;
    s.supply[0] = 600;
    s.supply[1] = 650;
    // Army morale points: enough for the rallies and charges of a day's battle
    // (a rally of a regiment of 500 costs about 50; the computer spends them
    // while a quarter of them exceeds the cost).
    s.morale[0] = 3000;
    s.morale[1] = 2750;
    s.VP[0] = 0;
    s.VP[1] = 0;
    // Month and day count from 0 and the year 2 stands for 1863, so {5, 17, 2} is the June 18 of
    // the title. The start and the end share the day and differ only in the field after the inner
    // braces, 1 against 8.
    s.first = DateTime{5, 17, 2, {0, 0, 0}, 1, 0};
    s.last = DateTime{5, 17, 2, {0, 0, 0}, 8, 0};
    // The two armies' commanders in the summer of 1863, each with his portrait.
    (void)std::snprintf(s.r_leader_name, sizeof s.r_leader_name, "Lafayette Dunmore");
    (void)std::snprintf(s.u_leader_name, sizeof s.u_leader_name, "Winfield Corcoran");
    s.r_leader_gfx_id = 5;
    s.u_leader_gfx_id = 8;
    CurrentScenario = s;
    gScenarioFullText = kBriefing;
}

// ---- the Ashford map ----

bool build_ashford_map(std::string* error)
{
    // The map is 40 by 30 hexes. The coordinates below and those in kWest and kEast are written
    // for this size.
    constexpr int kW = 40;
    constexpr int kH = 30;
    begin_map(kW, kH, "Ashford Crossing");
    auto plan = std::make_unique<MapPlan>();
    for (int x = 0; x < kW; ++x) {
        for (int y = 0; y < kH; ++y) {
            int base = F_PLAIN;
            // A fixed pattern from 0 to 4 that breaks up the fields without chance. In the west
            // the value 0 stays plain, so about four hexes in five are fields; east of the river
            // only 0 to 2 become fields, about three in five.
            const int bump = (x * 7 + y * 3) % 5;
            if ((x < 17 && (y < 8 || y > 21) && bump != 0) || (x > 24 && x < 35 && y > 10 && y < 22 && bump < 3)) {
                base = F_FIELDS;
            }
            // Tested after the fields, so woods win where the two overlap.
            if (in_ellipse(x, y, 4, 23, 4, 4) || in_ellipse(x, y, 27, 22, 3, 3) || in_ellipse(x, y, 34, 4, 3, 2.5) ||
                in_ellipse(x, y, 12, 3, 2.5, 2)) {
                base = F_WOODS;
            }
            plan->base[x][y] = base;
            // Caldwell Ridge west of the river, Harrow Heights east of it.
            int elevation = 5;
            // The ridge rises by column: 6 at x = 5 and 9, 7 at x = 6 and 8, and 8 along the crest
            // at x = 7, where the ridge line is laid too.
            if (x >= 5 && x <= 9 && y >= 3 && y <= 26) {
                elevation = x == 7 ? 8 : (x == 6 || x == 8) ? 7 : 6;
            }
            // Three rings, tested from the inside out because the inner ones lie within the outer:
            // 9 on the summit, 8 within a radius of 3 and 7 out to 4.
            if (in_ellipse(x, y, 31, 9, 4, 4)) {
                elevation = in_ellipse(x, y, 31, 9, 1.6, 1.6) ? 9 : in_ellipse(x, y, 31, 9, 3, 3) ? 8 : 7;
            }
            // A flat valley five columns wide, which takes in the river's waypoints between x = 19
            // and x = 21.
            if (x >= 18 && x <= 22) {
                elevation = 4;
            }
            // Elevations go straight into the world, not through the plan, which carries only
            // tiles. This is possible because begin_map has already reset the hexes.
            gWorld[x][y].elevation = elevation;
        }
    }
    // Orchards about the town and by the ford.
    for (const Hex h : {Hex{13, 11}, Hex{14, 11}, Hex{13, 17}, Hex{14, 17}, Hex{15, 18}, Hex{16, 6}, Hex{16, 7},
                        Hex{25, 11}, Hex{26, 11}}) {
        // The orchard is an overlay, so the ground beneath is set to fields, whatever the pattern
        // above chose.
        plan->base[h.x][h.y] = F_FIELDS;
        plan->overlays[h.x][h.y] |= F_ORCHARD;
    }
    // The Wren, north to south; the pike crosses it by the bridge, the trail at Miller's Ford.
    lay_line(*plan, 0, F_RIVER, {{20, 0}, {21, 6}, {19, 12}, {20, 15}, {21, 22}, {20, 29}}, 0, 3);
    // The Tallow pike, west to east, through Ashford and over the bridge to the heights.
    lay_line(*plan, 1, F_ROAD, {{0, 15}, {7, 14}, {11, 14}, {20, 15}, {28, 14}, {31, 12}, {39, 14}}, 4, 2);
    // The northern road, down to the pike behind the heights.
    lay_line(*plan, 1, F_ROAD, {{30, 0}, {32, 6}, {31, 12}}, 0, -1);
    // The trail over Miller's Ford.
    lay_line(*plan, 1, F_TRAIL, {{7, 5}, {15, 6}, {21, 6}, {27, 8}}, -1, -1);
    // The crest of Caldwell Ridge.
    lay_line(*plan, 2, F_RIDGE, {{7, 4}, {7, 25}}, -1, -1);
    // Ashford: a few blocks on the west bank by the bridge.
    const Hex town[] = {{15, 14}, {16, 14}, {16, 15}, {17, 15}, {17, 14}, {16, 13}, {15, 15}};
    // Holds the hex numbers, so that join_town_tiles can ask quickly whether a neighbour belongs
    // to the town.
    std::set<int> town_hexes;
    for (const Hex h : town) {
        town_hexes.insert(make_hex_num(h.x, h.y));
    }
    for (const Hex h : town) {
        // The base is set after the lines are laid, so a town hex must not lie on the river: it
        // would turn the water to plain. Roads are overlays and survive.
        plan->base[h.x][h.y] = F_PLAIN;
        plan->overlays[h.x][h.y] |= F_TOWN;
        // An orchard bit is dropped, so that no hex carries orchard and town together.
        plan->overlays[h.x][h.y] &= ~F_ORCHARD;
    }
    if (!apply_plan(*plan, error)) {
        return false;
    }
    // Only after apply_plan do the town hexes have the tiles that this exchanges.
    join_town_tiles(town_hexes);

    // Labels.
    add_label(1, {16, 13}, "Ashford");
    // The numbers are written by hand and must stay distinct, because a hex finds its label by
    // number.
    add_label(2, {6, 9}, "Caldwell Ridge");
    add_label(3, {31, 7}, "Harrow Heights");
    add_label(4, {21, 3}, "Wren River");
    add_label(5, {21, 7}, "Miller's Ford");
    add_label(6, {19, 16}, "Stone Bridge");
    add_label(7, {3, 22}, "Tanner's Woods");
    add_label(8, {27, 20}, "Pollard Wood");
    add_label(9, {1, 15}, "Tallow Pike");
    add_label(10, {14, 18}, "Widow Garrow's Orchard");

    // Victory points: the town, the bridge, the ford and the heights, each
    // worth little beside what a combat scores, so that the day's fighting
    // decides the battle: worth more, the heights held from the start and
    // the bridge taken in the first part outweighed all that the side coming
    // on could take in one day.
    struct Objective {
        // Unlike the campaign's objectives, these carry no owner; the two hexes held at the start
        // are given theirs separately below.
        Hex at;
        int points;
    };
    for (const Objective& o : {Objective{{16, 14}, 10}, Objective{{16, 15}, 8}, Objective{{20, 15}, 8},
                               Objective{{21, 6}, 5}, Objective{{31, 9}, 12}, Objective{{7, 14}, 5}}) {
        WorldHex& h = gWorld[o.at.x][o.at.y];
        // Both sides get the same value, so a hex is worth as much to hold as to take.
        h.victory_points[0] = o.points;
        h.victory_points[1] = o.points;
    }
    // The heights start with the eastern side and the ridge with the western. The other objectives
    // keep the owner that begin_map left.
    gWorld[31][9].owner = 1;
    gWorld[7][14].owner = 0;
    // Supply sources: the pike where it leaves the map on either side.
    gWorld[1][15].supply_source[0] = 1;
    // The index is the side: 0 draws from the western end of the pike and 1 from the eastern.
    gWorld[37][14].supply_source[1] = 1;
    return true;
}

}  // namespace

// Builds the battle in place, in the global tables. The map comes first because it is the part
// that can fail; on false the error names the hex, and the armies and the description have not
// been touched, though the world already holds the unfinished map.
bool build_demo_scenario(std::string* error)
{
    // The terrain modifications are cleared, so that none from a battle built earlier carries over
    // to this map.
    std::memset(gTerrMods, 0, sizeof gTerrMods);
    if (!build_ashford_map(error)) {
        return false;
    }
    build_ashford_armies();
    build_ashford_description();
    // The links are renewed a last time, now that the units and owners are in place.
    update_all_hex_links();
    return true;
}

// Fills the map, the labels and the unit and leader tables toward their limits, for measuring. It
// follows the same order as the other battles: map, tables, links, description.
bool build_max_scenario(std::string* error)
{
    begin_map(VOK_MAX_MAP_X, VOK_MAX_MAP_Y, "Maximum-size battle");
    auto plan = std::make_unique<MapPlan>();
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            // A fixed mix. Going down a column the value steps by 7 modulo 10, so any ten hexes in
            // a row take each value once: five plain, three fields and two woods.
            const int pick = (x * 13 + y * 7) % 10;
            plan->base[x][y] = pick < 5 ? F_PLAIN : pick < 8 ? F_FIELDS : F_WOODS;
            // Blocks of ten by ten hexes with heights from 5 to 8. Hex (35, 20) gives 5 + (3 + 2)
            // % 4 = 6.
            gWorld[x][y].elevation = 5 + (x / 10 + y / 10) % 4;
        }
    }
    // Roads cross the whole width at rows 5, 25, 45 and so on. They have no arms beyond the edge,
    // so their end hexes are joined on one side only.
    for (int row = 5; row < VOK_MAX_MAP_Y; row += 20) {
        lay_line(*plan, 1, F_ROAD, {{0, row}, {VOK_MAX_MAP_X - 1, row}}, -1, -1);
    }
    // The river meets each of those roads. It changes only the base and its own slot of joins, so
    // the crossings keep both.
    lay_line(*plan, 0, F_RIVER, {{50, 0}, {50, VOK_MAX_MAP_Y - 1}}, 0, 3);
    if (!apply_plan(*plan, error)) {
        return false;
    }
    char text[MAP_LABEL_LEN];
    for (int i = 0; i < MAX_MAP_LABELS; ++i) {
        (void)std::snprintf(text, sizeof text, "Place %d", i + 1);
        // The labels fill row 0 from left to right and go on ten rows lower whenever the width is
        // used up, so no two share a hex.
        add_label(i + 1, {i % VOK_MAX_MAP_X, (i / VOK_MAX_MAP_X) * 10}, text);
    }
    std::memset(gTerrMods, 0, sizeof gTerrMods);

    // Each side: one corps, divisions of ten brigades of regiments; every
    // regiment a unit; every organisation led, the rest of the leader table
    // filled with officers in the corps pools.
    begin_tables();
    ArmyBuilder b;
    const Ratings r{60, 80, 60, 55, 50};
    // The two sides together use one row less than the table has, and the odd unit goes to side 0:
    // 2999 / 2 + 1 = 1500, which leaves 1499 for side 1.
    const int units_per_side = (VOK_MAX_UNITS - 1) / 2 + 1;  // 1500 and 1499
    // Leader and organisation ids run on through both sides and are not restarted, which keeps
    // them distinct without bases for the sides.
    int leader_id = 1;
    int org_id = 1;
    for (int side = 0; side < 2; ++side) {
        const int units = side == 0 ? units_per_side : VOK_MAX_UNITS - 1 - units_per_side;
        const int rifle = side == 0 ? 112 : 102;
        const int corps_leader =
            b.add_leader(leader_id++, "Corps commander", "Corps", side, kBranchInfantry, 3, 60, 60, 60, 1);
        // The id is passed twice, as the organisation's own and as its corps, and raised only
        // afterwards. Divisions and brigades below do the same at their level.
        const int corps = b.add_org(org_id, "Corps", "Corps", CORPS, side, kInfantry, rifle, corps_leader, org_id,
                                    NO_NOTHING, NO_NOTHING, 0, r, 0);
        ++org_id;
        int division = NO_NOTHING;
        int brigade = NO_NOTHING;
        int placed = 0;
        for (int n = 0; n < units; ++n) {
            char name[VOK_NAME_LEN];
            // Room for a new division, brigade and regiment.
            if (gNumOrgs + 3 > VOK_MAX_ORGS) {
                // Leaving before any of the three is added means that no division or brigade is
                // started without room for a regiment. The side then simply has fewer units.
                break;
            }
            // Regiments 0, 100, 200 and so on open a division. This comes before the brigade test,
            // because those same regiments also open a brigade, which must name the new division.
            if (n % 100 == 0) {
                const int l = b.add_leader(leader_id++, "Division commander", "Division", side, kBranchInfantry, 4, 55,
                                           55, 55, 2);
                division = b.add_org(org_id, "Division", "Div", DIVISION, side, kInfantry, rifle, l, corps, org_id,
                                     NO_NOTHING, 0, r, 0);
                ++org_id;
            }
            // Ten regiments to a brigade, and so ten brigades to a division.
            if (n % 10 == 0) {
                const int l =
                    b.add_leader(leader_id++, "Brigade commander", "Brigade", side, kBranchInfantry, 4, 50, 50, 50, 3);
                brigade = b.add_org(org_id, "Brigade", "Brig", BRIGADE, side, kInfantry, rifle, l, corps, division,
                                    org_id, 0, r, 0);
                ++org_id;
            }
            (void)std::snprintf(name, sizeof name, "Regiment %d-%d", side, n + 1);
            // The regiment's name is passed as the leader's command as well, so the colonel's row
            // shows which regiment he leads.
            const int l = b.add_leader(leader_id++, "Colonel", name, side, kBranchInfantry, 5, 45, 45, 45, 4);
            const int org =
                b.add_org(org_id, name, name, REGIMENT, side, kInfantry, rifle, l, corps, division, brigade, 400, r, 0);
            ++org_id;
            // Two units to a hex, side 0 in the west half, side 1 in the east.
            const int slot = placed++ / 2;
            // Side 0 fills columns 1 to 45 and side 1 columns 54 to 98, row by row from row 1. The
            // unit with n = 90 has slot 45 and so starts row 2 in the first column. The remainder
            // 98 would bring very long lists back to the top rows.
            const Hex at{side == 0 ? 1 + slot % 45 : 54 + slot % 45, 1 + (slot / 45) % 98};
            b.add_unit(org, at, 0, NO_NOTHING);
        }
    }
    // The rest of the leader table: officers without a command.
    while (gNumLeaders < VOK_MAX_LEADERS - 1) {
        // The parity of the current row count sends the officers to the two sides in turn. The
        // loop around this stops one row short of the table's size.
        b.add_leader(leader_id++, "Staff officer", "Staff", gNumLeaders % 2, kBranchInfantry, 6, 40, 40, 40, 5);
    }
    link_table_ids();

    ScenarioInfo s{};
    (void)std::snprintf(s.filename, sizeof s.filename, "maxsize.scf");
    (void)std::snprintf(s.full_filename, sizeof s.full_filename, "Maximum-size battle");
    (void)std::snprintf(s.description, sizeof s.description, "Every table at its limit, for measurements.");
    s.level = 3;
    s.supply[0] = s.supply[1] = 1000;
    s.morale[0] = s.morale[1] = 50;
    s.first = DateTime{5, 17, 2, {0, 0, 0}, 1, 0};
    s.last = DateTime{5, 17, 2, {0, 0, 0}, 8, 0};
    CurrentScenario = s;
    // This battle has no briefing, so the text of the one built before it must not stay behind.
    gScenarioFullText.clear();
    update_all_hex_links();
    return true;
}

// ---- the demo campaign ----

namespace {

// One battle of the spring march down the Tallow valley: the two corps of
// Ashford, a year earlier, on maps of their own.
struct Patch {
    // The centre and radii are in hexes and may be fractions. They go to in_ellipse, so the radii
    // must not be zero.
    double cx, cy, rx, ry;
};
// An objective is worth the same to both sides; owner says only who holds it when the battle
// starts.
struct Objective {
    Hex at;
    int points;
    int owner;  // -1 for none
};
// The tables below fill this by position, without member names. A member added or moved here needs
// the same change in each battle's list, or later values slide into the wrong member.
struct CampaignBattleSpec {
    const char* index;
    const char* filename;
    const char* full_name;
    const char* description;
    const char* briefing;
    int xsize;
    int ysize;
    // Where patches overlap, woods take precedence over fields. Hills are independent of both, as
    // they change only the elevation.
    std::vector<Patch> woods;
    std::vector<Patch> fields;
    std::vector<Patch> hills;  // raise the ground by 2, their centres by 3
    std::vector<Hex> river;    // north to south; empty for none
    int water;                 // F_RIVER, crossed by its bridges and fords, or F_CREEK, waded anywhere
    // A road that begins on the west or north edge, or ends on the east or south edge, is drawn
    // running off the map. Roads are therefore listed from the west or north end.
    std::vector<std::vector<Hex>> roads;
    std::vector<Hex> trail;
    std::vector<Hex> town;
    std::vector<std::pair<Hex, const char*>> labels;
    std::vector<Objective> objectives;
    // Indexed by side, as are the supply points, morale points, commanders and portraits below.
    Hex supply[2];
    // The top-left hex of each division's block of ten, two columns by five rows.
    Hex west_first, west_second, east_first, east_second;
    int west_arrival;  // turn the second division of side 0 arrives on
    int east_arrival;
    DateTime first;
    DateTime last;
    int supply_points[2];
    int morale_points[2];
    // The generals commanding the two armies on that day, and their portraits.
    const char* commanders[2];
    int portraits[2];
};

// Fills the block row by row, two hexes to a row: entry 0 is the origin, 1 its right neighbour, 2
// the hex below the origin and 9 lies at (+1, +4). The origin must leave room for one more column
// and four more rows on the map.
std::array<Hex, 10> block_at(Hex origin)
{
    std::array<Hex, 10> hexes{};
    for (int i = 0; i < 10; ++i) {
        hexes[static_cast<std::size_t>(i)] = Hex{origin.x + i % 2, origin.y + i / 2};
    }
    return hexes;
}

// Makes a map from a battle's table in the order that the layers need: ground and heights, water,
// roads and trail, then the town, and only then the tiles. Labels, objectives and supply are
// written to the finished world.
bool build_campaign_map(const CampaignBattleSpec& c, std::string* error)
{
    begin_map(c.xsize, c.ysize, c.full_name);
    auto plan = std::make_unique<MapPlan>();
    // True when at least one of the patches covers the hex. The scale shrinks both radii, so that
    // the same patch can also describe its own centre.
    const auto in_any = [](const std::vector<Patch>& patches, int x, int y, double scale) {
        return std::any_of(patches.begin(), patches.end(), [&](const Patch& p) {
            return in_ellipse(x, y, p.cx, p.cy, p.rx * scale, p.ry * scale);
        });
    };
    for (int x = 0; x < c.xsize; ++x) {
        for (int y = 0; y < c.ysize; ++y) {
            int base = F_PLAIN;
            // About one hex in seven of a field patch is left plain, by a fixed pattern, so that
            // the fields do not look like solid ovals.
            if (in_any(c.fields, x, y, 1.0) && (x * 5 + y * 3) % 7 != 0) {
                base = F_FIELDS;
            }
            if (in_any(c.woods, x, y, 1.0)) {
                base = F_WOODS;
            }
            plan->base[x][y] = base;
            // The centre lies inside the whole patch, so both additions apply there: 5 on level
            // ground, 7 on a hill and 8 within 0.45 of its radii. Overlapping hills do not add up.
            gWorld[x][y].elevation = 5 + (in_any(c.hills, x, y, 1.0) ? 2 : 0) + (in_any(c.hills, x, y, 0.45) ? 1 : 0);
        }
    }
    if (!c.river.empty()) {
        // A creek has its own slot of joins because it is an overlay, while a river is the base.
        // Both are led off the map at directions 0 and 3, so the first waypoint belongs on the
        // north edge and the last on the south edge.
        lay_line(*plan, c.water == F_CREEK ? 3 : 0, c.water, c.river, 0, 3);
        for (int x = 0; x < c.xsize; ++x) {
            for (int y = 0; y < c.ysize; ++y) {
                // The plan is searched for the water because lay_line also fills the hexes between
                // the waypoints. This comes after the hills, so a stream through a hill still runs
                // at 4.
                if (plan->base[x][y] == F_RIVER || (plan->overlays[x][y] & F_CREEK)) {
                    gWorld[x][y].elevation = 4;
                }
            }
        }
    }
    for (const std::vector<Hex>& road : c.roads) {
        // The ends on the map's edge lead off it.
        const int enter = road.front().x == 0 ? 4 : road.front().y == 0 ? 0 : -1;
        // An end inside the map gets -1 and no extra arm. On a map 36 wide, the road from (0, 8)
        // to (35, 9) gets enter 4 and leave 2; one from (27, 0) down to a junction gets enter 0
        // and leave -1.
        const int leave = road.back().x == c.xsize - 1 ? 2 : road.back().y == c.ysize - 1 ? 3 : -1;
        lay_line(*plan, 1, F_ROAD, road, enter, leave);
    }
    // The trail shares the roads' slot of joins, so where it touches a road the two are drawn as
    // joined.
    if (!c.trail.empty()) {
        lay_line(*plan, 1, F_TRAIL, c.trail, -1, -1);
    }
    std::set<int> town_hexes;
    for (const Hex h : c.town) {
        town_hexes.insert(make_hex_num(h.x, h.y));
        // As this follows the water, a town hex must not lie on a river, whose base it would
        // replace. A creek or a road is an overlay and stays.
        plan->base[h.x][h.y] = F_PLAIN;
        plan->overlays[h.x][h.y] |= F_TOWN;
    }
    if (!apply_plan(*plan, error)) {
        return false;
    }
    // An empty town makes this a mere renewal of the links.
    join_town_tiles(town_hexes);
    int number = 1;
    // Labels are numbered from 1 in the order of the table, which keeps the numbers distinct
    // without writing them out.
    for (const auto& [at, text] : c.labels) {
        add_label(number++, at, text);
    }
    for (const Objective& o : c.objectives) {
        WorldHex& h = gWorld[o.at.x][o.at.y];
        h.victory_points[0] = o.points;
        h.victory_points[1] = o.points;
        // With -1 the hex keeps the owner it had after begin_map, so nobody needs to be named for
        // contested ground.
        if (o.owner >= 0) {
            h.owner = o.owner;
        }
    }
    for (int side = 0; side < 2; ++side) {
        gWorld[c.supply[side].x][c.supply[side].y].supply_source[side] = 1;
    }
    return true;
}

// A company of engineers under the corps of a side, standing at hex: the
// demo battles' only unit that builds and removes works.
void add_engineers(ArmyBuilder& b, const SideSpec& s, Hex at, const Ratings& r)
{
    // The offsets 62 for the captain and 60 for the company lie beyond those that build_side uses,
    // so the engineers can be added to either side without a clash of ids.
    const int L = s.id_base;
    const int O = s.id_base + 5000;
    const int captain = b.add_leader(L + 62, s.side == 0 ? "Jethro Mabry" : "Amasa Ordway",
                                     s.side == 0 ? "Engineer Company" : "Engineer Battalion", s.side,
                                     kBranchInfantry, 7, 40, 55, 65, 7);
    const int weapon = s.side == 0 ? 711 : 701;
    const char* name = s.side == 0 ? "Mabry's Engineers" : "1st Harwick Engineers";
    // The company is placed under the side's corps, first division and first brigade by their ids
    // O + 1, O + 2 and O + 10. build_side gives out those ids, so it must have run for this side.
    // The company has 150 men and is present from turn 0.
    const int org = b.add_org(O + 60, name, name, REGIMENT, s.side, kEngineers, weapon, captain, O + 1, O + 2,
                              O + 10, 150, r, 0);
    b.add_unit(org, at, 0, NO_NOTHING);
}

// The two corps of a campaign battle; "engineers" gives the hexes of side 0's
// and side 1's engineers, or nothing for a battle without them.
void build_campaign_armies(const CampaignBattleSpec& c, const std::vector<Hex>& engineers = {})
{
    // The tables are started anew here, so a battle built before leaves no units behind.
    begin_tables();
    ArmyBuilder b;
    // Spring 1862: both corps greener than they are a year later at Ashford.
    const Ratings veteran{66, 88, 74, 62, 55};
    const Ratings line{58, 84, 68, 54, 40};
    // The side's names and weapons stay as at Ashford; only the copy's positions and arrival turns
    // are replaced. The sabre weapons are kept here, unlike in the Ashford battle.
    SideSpec west = kWest;
    west.first_div = block_at(c.west_first);
    west.second_div = block_at(c.west_second);
    SideSpec east = kEast;
    east.first_div = block_at(c.east_first);
    east.second_div = block_at(c.east_second);
    for (int i = 0; i < 10; ++i) {
        // The whole second division arrives on one turn, so all ten entries are the same and the
        // division's four brigades come up together.
        west.second_arrival[i] = c.west_arrival;
        east.second_arrival[i] = c.east_arrival;
    }
    build_side(b, west, line, veteran);
    build_side(b, east, line, veteran);
    // Two hexes are needed, one for each side. With the empty default, or any other count, no
    // engineers are added.
    if (engineers.size() == 2) {
        // Added after both corps, so the engineers take the unit ids 41 and 42 and the numbering
        // of the regiments is the same with or without them.
        add_engineers(b, west, engineers[0], line);
        add_engineers(b, east, engineers[1], line);
    }
    link_table_ids();
}

// Copies the battle's table into CurrentScenario. The flag historical is 1 for the battle of the
// historical list and 0 for those of the campaign.
void build_campaign_description(const CampaignBattleSpec& c, int historical)
{
    ScenarioInfo s{};
    s.f_historical = historical;
    (void)std::snprintf(s.filename, sizeof s.filename, "%s", c.filename);
    (void)std::snprintf(s.full_filename, sizeof s.full_filename, "%s", c.full_name);
    (void)std::snprintf(s.description, sizeof s.description, "%s", c.description);
    s.first_player = 0;
    s.level = 3;
    s.supply[0] = c.supply_points[0];
    s.supply[1] = c.supply_points[1];
    s.morale[0] = c.morale_points[0];
    s.morale[1] = c.morale_points[1];
    s.first = c.first;
    // The dates follow the count from 0 used at Ashford: in the first battle {3, 11, 1} is the
    // April 12, 1862 of its title, and the end lies one day later.
    s.last = c.last;
    (void)std::snprintf(s.r_leader_name, sizeof s.r_leader_name, "%s", c.commanders[0]);
    (void)std::snprintf(s.u_leader_name, sizeof s.u_leader_name, "%s", c.commanders[1]);
    s.r_leader_gfx_id = c.portraits[0];
    s.u_leader_gfx_id = c.portraits[1];
    CurrentScenario = s;
    gScenarioFullText = c.briefing;
}

// The index must already be checked, as campaign_battle_index and build_campaign_battle do;
// nothing is tested here.
const CampaignBattleSpec& campaign_battle_spec(int n)
{
    // Built on the first call and then kept for the whole run, so the reference returned stays
    // valid. The order is the order of the campaign, and the number of entries must agree with
    // DEMO_CAMPAIGN_BATTLES.
    static const CampaignBattleSpec kBattles[] = {
        {
            "wrenford.nsc",
            "wrenford.scf",
            "The Fords of the Wren, April 12, 1862",
            "The western army opens its spring march by forcing the upper Wren at Gilley's and Ruddock's fords. "
            "The eastern corps watches the river from the Orrin hills with its second division a march behind.",
            "HEADQUARTERS, SECOND CORPS\r\n"
            "Camp on the Tallow pike, April 11th, 1862\r\n"
            "\r\n"
            "General,\r\n"
            "\r\n"
            "The river has fallen three feet since Sunday and both fords above the Orrin hills can be waded. "
            "The commanding general wishes the corps across the Wren by the evening of the 12th, so that the "
            "army may follow down the valley to Elden Mills.\r\n"
            "\r\n"
            "The enemy's Fourth Corps holds the hills beyond the river with one division; the other is reported "
            "at Elden and cannot be up before the afternoon. Strike before it comes.\r\n"
            "\r\n"
            "Gilley's Ford carries the pike; Ruddock's Ford, a mile and a half south, the wagon trail to the "
            "Orrin farms. The woods along the east bank will hide his skirmishers; do not let them hold you "
            "at the water.\r\n"
            "\r\n"
            "By command,\r\n"
            "T. Merriam, Assistant Adjutant General\r\n",
            36,
            26,
            {{3, 4, 3, 2.5}, {24, 22, 4, 2.5}, {31, 5, 3, 3}},
            {{8, 18, 6, 5}, {28, 12, 5, 5}},
            {{27, 8, 4, 3.5}, {6, 9, 3, 3}},
            {{17, 0}, {16, 7}, {18, 13}, {17, 19}, {18, 25}},
            F_RIVER,
            {{{0, 8}, {9, 9}, {16, 8}, {24, 9}, {35, 9}}},
            {{8, 17}, {14, 18}, {18, 18}, {26, 16}},
            {{25, 10}, {26, 10}, {25, 11}, {26, 11}},
            {{{16, 6}, "Gilley's Ford"},
             {{18, 17}, "Ruddock's Ford"},
             {{26, 7}, "Orrin Hills"},
             {{17, 2}, "Wren River"},
             {{24, 11}, "Orrin"},
             {{2, 9}, "Tallow Pike"},
             {{23, 21}, "Cobb's Woods"}},
            {{{16, 8}, 50, -1}, {{18, 18}, 40, -1}, {{27, 8}, 80, 1}, {{25, 10}, 40, 1}, {{6, 9}, 30, 0}},
            {{1, 8}, {34, 9}},
            {11, 7},
            {2, 14},
            {23, 7},
            {33, 14},
            2,
            5,
            DateTime{3, 11, 1, {0, 0, 0}, 0, 0},
            DateTime{3, 12, 1, {0, 0, 0}, 8, 0},
            {550, 600},
            {2750, 2500},
            {"Braxton Meriwether", "Darius Pendleton"},
            {14, 17},
        },
        {
            "eldenmill.nsc",
            "eldenmill.scf",
            "Elden Mills, April 19, 1862",
            "Across the Wren, the western corps comes down the valley on the mills at Elden, where the eastern "
            "corps has turned to fight behind the mill race with the town at its back.",
            "HEADQUARTERS, SECOND CORPS\r\n"
            "Beyond the Wren, April 18th, 1862\r\n"
            "\r\n"
            "General,\r\n"
            "\r\n"
            "The enemy has halted at Elden Mills. His corps lies behind the mill race that runs down from "
            "Sawyer's Pond, with the town and the mills at its back and the Elden road open behind them.\r\n"
            "\r\n"
            "The mills grind the flour of half the valley; the army that holds them feeds itself through the "
            "summer. You will take the town and the bridge over the race, and keep the road to the east open "
            "for the trains.\r\n"
            "\r\n"
            "Our second division comes on from the fords and may be looked for before noon. The enemy's "
            "cavalry was seen on the northern road last evening.\r\n"
            "\r\n"
            "By command,\r\n"
            "T. Merriam, Assistant Adjutant General\r\n",
            38,
            28,
            {{10, 3, 5, 2.5}, {30, 24, 4, 3}, {34, 4, 3, 2}},
            {{8, 16, 6, 6}, {24, 8, 6, 4}},
            {{30, 12, 4, 4}},
            {{22, 0}, {21, 6}, {22, 13}, {21, 20}, {22, 27}},
            F_CREEK,
            {{{0, 14}, {10, 13}, {20, 14}, {26, 13}, {37, 13}}, {{27, 0}, {26, 7}, {26, 13}}},
            {},
            {{23, 12}, {24, 12}, {23, 13}, {24, 13}, {25, 13}, {24, 14}, {23, 14}},
            {{{24, 11}, "Elden"},
             {{21, 15}, "Mill Race"},
             {{30, 10}, "Gallows Hill"},
             {{10, 2}, "Sawyer's Wood"},
             {{1, 14}, "Elden Road"},
             {{26, 2}, "Northern Road"}},
            {{{24, 13}, 70, 1}, {{22, 13}, 40, -1}, {{30, 12}, 60, 1}, {{10, 13}, 30, 0}},
            {{1, 14}, {36, 13}},
            {13, 10},
            {2, 16},
            {26, 16},
            {33, 6},
            3,
            2,
            DateTime{3, 18, 1, {0, 0, 0}, 0, 0},
            DateTime{3, 19, 1, {0, 0, 0}, 8, 0},
            {520, 580},
            {2500, 2750},
            {"Sterling Haralson", "Ebenezer Tolland"},
            {23, 26},
        },
        {
            "harrowgap.nsc",
            "harrowgap.scf",
            "Harrow Gap, April 26, 1862",
            "The road east runs through Harrow Gap between Kestle Ridge and the Bald Knob. Whoever holds the gap "
            "holds the valley; both corps march for it on the same morning.",
            "HEADQUARTERS, SECOND CORPS\r\n"
            "On the Elden road, April 25th, 1862\r\n"
            "\r\n"
            "General,\r\n"
            "\r\n"
            "The valley narrows at Harrow Gap, where the Elden road passes between Kestle Ridge and the Bald "
            "Knob by the hamlet of Tolley's. Scouts report the enemy's corps on the march for the same place "
            "from the east.\r\n"
            "\r\n"
            "You will seize the gap and both heights, and hold them until the army comes up. A brook runs "
            "through the gap; men, horses and guns can wade it anywhere, and its banks give a little cover.\r\n"
            "\r\n"
            "The woods on the ridge are thick. Do not let the enemy's sharpshooters settle in them above the "
            "road.\r\n"
            "\r\n"
            "By command,\r\n"
            "T. Merriam, Assistant Adjutant General\r\n",
            34,
            26,
            {{16, 3, 4, 3}, {17, 22, 4, 3}, {4, 22, 3, 2}},
            {{6, 8, 5, 4}, {28, 16, 5, 5}},
            {{16, 5, 5, 4}, {17, 20, 5, 4}},
            {{19, 0}, {18, 8}, {19, 14}, {18, 25}},
            F_CREEK,
            {{{0, 12}, {10, 12}, {17, 13}, {24, 12}, {33, 12}}},
            {{5, 19}, {12, 17}, {17, 13}},
            {{16, 12}, {17, 12}, {16, 13}},
            {{{16, 11}, "Tolley's"},
             {{16, 4}, "Kestle Ridge"},
             {{17, 21}, "Bald Knob"},
             {{19, 9}, "Harrow Brook"},
             {{1, 12}, "Elden Road"}},
            {{{17, 13}, 80, -1}, {{16, 5}, 60, -1}, {{17, 20}, 60, -1}, {{6, 12}, 20, 0}, {{28, 12}, 20, 1}},
            {{1, 12}, {32, 12}},
            {4, 9},
            {2, 15},
            {27, 9},
            {30, 15},
            2,
            2,
            DateTime{3, 25, 1, {0, 0, 0}, 0, 0},
            DateTime{3, 26, 1, {0, 0, 0}, 8, 0},
            {500, 500},
            {2500, 2500},
            {"Montgomery Fairfax", "Jedediah Stoughton"},
            {31, 35},
        },
    };
    // Returned by reference, so the lists of patches, roads and labels are not copied for each
    // lookup.
    return kBattles[n];
}

// The battle of the historical list: the same two corps in the autumn of
// 1862, on the ground about Fenwick Church.
const CampaignBattleSpec& historical_battle_spec()
{
    // Uses the same members in the same order as the campaign's battles, so the same builders
    // serve it. It stands apart from that table because it is not reached by a campaign number.
    static const CampaignBattleSpec kFenwick{
        HISTORICAL_SCENARIO_INDEX,
        "fenwick.scf",
        "Fenwick Church, September 3, 1862",
        "The eastern corps has dug in on the ridge about Fenwick Church to bar the Sutter road. The western "
        "corps comes up from the creek at dawn, its second division on the road behind it.",
        "HEADQUARTERS, SECOND CORPS\r\n"
        "Sutter's Crossroads, September 2nd, 1862 - 10 o'clock P.M.\r\n"
        "\r\n"
        "General,\r\n"
        "\r\n"
        "The enemy's Fourth Corps has taken post on Church Ridge, with the brick church of Fenwick at the "
        "crest and his guns in the graveyard. His right rests on the Lantry woods, his left on the bend of "
        "Sutter's Creek.\r\n"
        "\r\n"
        "The commanding general wishes the ridge carried tomorrow. You will cross the creek by the mill "
        "bridge and the ford below it before light, form in the fields at the foot of the ridge and take "
        "the church and the crossroads behind it.\r\n"
        "\r\n"
        "Wardell's division marches from the crossroads at midnight and will be up by the third hour. The "
        "enemy is thought to expect help by the Sutter road before evening: the ridge must be ours before "
        "it comes.\r\n"
        "\r\n"
        "The fields below the ridge are open and swept by his guns. The orchard at Pruett's farm and the "
        "sunken lane give the only cover.\r\n"
        "\r\n"
        "By command,\r\n"
        "T. Merriam, Assistant Adjutant General\r\n",
        36,
        26,
        {{30, 3, 4, 3}, {5, 22, 4, 3}, {33, 20, 3, 3}},
        {{10, 10, 6, 6}, {20, 18, 5, 4}},
        {{25, 12, 3, 8}},
        {{9, 0}, {10, 8}, {8, 15}, {10, 25}},
        F_CREEK,
        {{{0, 12}, {9, 11}, {18, 13}, {25, 12}, {35, 12}}, {{25, 12}, {26, 18}, {25, 25}}},
        {{10, 16}, {15, 16}, {22, 15}},
        {{25, 11}, {26, 11}, {25, 12}},
        {{{25, 10}, "Fenwick Church"},
         {{26, 5}, "Church Ridge"},
         {{8, 4}, "Sutter's Creek"},
         {{29, 2}, "Lantry Woods"},
         {{14, 10}, "Pruett's Farm"},
         {{1, 12}, "Sutter Road"}},
        {{{25, 12}, 90, 1}, {{25, 6}, 50, 1}, {{25, 18}, 50, 1}, {{9, 11}, 40, 0}, {{3, 12}, 20, 0}},
        {{1, 12}, {34, 12}},
        {15, 8},
        {2, 15},
        {27, 8},
        {31, 14},
        3,
        6,
        DateTime{8, 2, 1, {0, 0, 0}, 0, 0},
        // Three days: against a defender that comes down to fight for the
        // ridge, the attackers need the third to carry and hold it.
        DateTime{8, 4, 1, {0, 0, 0}, 8, 0},
        {560, 620},
        {2750, 3000},
        {"Isham Culpepper", "Cornelius Banfield"},
        {40, 44},
    };
    return kFenwick;
}

}  // namespace

const char* campaign_battle_index(int n)
{
    // The range is tested before the table is touched. The null beyond the last battle lets a
    // caller count upwards until there are no more.
    return n >= 0 && n < DEMO_CAMPAIGN_BATTLES ? campaign_battle_spec(n).index : nullptr;
}

// Puts campaign battle n into the global tables. A number out of range is refused before anything
// is changed; a map that fails leaves the armies and the description as they were.
bool build_campaign_battle(int n, std::string* error)
{
    if (n < 0 || n >= DEMO_CAMPAIGN_BATTLES) {
        *error = "no campaign battle " + std::to_string(n);
        return false;
    }
    const CampaignBattleSpec& c = campaign_battle_spec(n);
    // Cleared for the same reason as at Ashford: modifications belong to the map on which they
    // were made.
    std::memset(gTerrMods, 0, sizeof gTerrMods);
    if (!build_campaign_map(c, error)) {
        return false;
    }
    // The armies come only after the map has been built, since their hexes refer to it.
    build_campaign_armies(c);
    build_campaign_description(c, 0);
    update_all_hex_links();
    return true;
}

// Follows the steps of a campaign battle but adds the engineers, which the campaign's battles are
// built without, and marks the description as historical.
bool build_historical_battle(std::string* error)
{
    const CampaignBattleSpec& c = historical_battle_spec();
    std::memset(gTerrMods, 0, sizeof gTerrMods);
    if (!build_campaign_map(c, error)) {
        return false;
    }
    // Each side's engineers on open ground beside its first division.
    build_campaign_armies(c, {{5, 17}, {26, 9}});
    // The 1 is what sets this battle apart from the campaign's in the finished description.
    build_campaign_description(c, 1);
    // As in the other builders, the links are renewed last, when the engineers too have been
    // placed.
    update_all_hex_links();
    return true;
}
