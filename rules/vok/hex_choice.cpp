// The hex beside another for approaches and retreats, and the path cuts.
#include "rules/vok/hex_choice.h"

#include <algorithm>

#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_records.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/retreat_tables.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"

namespace {

// Form 0 of VOK_find_hex_near counts this down by one for each friendly hex it searches on from.
constexpr int kApproachDepth = 10;
constexpr int kNoFallbackQuestion = 101;
// The answer that counts as yes; any other result declines the attack.
constexpr int kYes = 6;

// A negative hex is refused here, so callers can pass the -1 of neighbour_on_map straight in. The
// mode goes to CanStackUnitHere: 1 for approaches, the fleeing flag for ordinary path cuts, 0 for
// the AI's.
bool may_stand(const UnitData& u, int hex, int mode)
{
    if (hex < 0) {
        return false;
    }
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    return CanStackUnitHere(x, y, u, mode) != 0;
}

// The hex holds exactly one unit, of the side.
bool one_friend_in_hex(int side, int hex)
{
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    if (x < 0 || y < 0 || x >= VOK_MAX_MAP_X || y >= VOK_MAX_MAP_Y) {
        return false;
    }
    const WorldHex& h = gWorld[x][y];
    // Two friends do not qualify, since the approach search only passes through a hex with a
    // single unit.
    if (h.num_units != 1) {
        return false;
    }
    const int first = h.unit_num[0];
    return first >= 0 && first < gNumUnits && gUnitDataTable[first].side == side;
}

// A neighbour that lies inside the map's width and height, else -1.
int neighbour_on_map(int hex, int direction)
{
    int nx = 0;
    int ny = 0;
    // A hex number is column * 100 + row, so 1204 is column 12, row 4. The direction is wrapped
    // into 0..5, which lets callers add turns freely: 8 becomes 2 and -1 becomes 5.
    const int n = get_neighbour_xy_unchecked(hex / 100, hex % 100, &nx, &ny, ((direction % 6) + 6) % 6);
    if (nx < 0 || ny < 0 || nx >= gMapDesc.xsize || ny >= gMapDesc.ysize) {
        return -1;
    }
    return n;
}

// The cost of the step from path[i - 1] into path[i].
struct Step {
    int cost;
    int second;  // the second movement value of the step
};

// The step's direction matters, so the terrain effect takes both hexes. A cost of 0 means the step
// cannot be made, because walk_path stops on it.
Step step_cost(const UnitData& u, const int* path, int i, int fleeing)
{
    const TerrFXEntry e = get_move_terrain_effect(u, path[i], path[i - 1], fleeing ? 1 : 0);
    int cost = 0;
    if (fleeing) {
        cost = e.value[TFX_FLEE_COST];
    } else {
        // Without a move cost the attack cost is used instead, so a step is barred only when both
        // are 0.
        cost = e.value[TFX_MOVE_COST] != 0 ? e.value[TFX_MOVE_COST] : e.value[TFX_ATTACK_COST];
    }
    return {cost, e.value[TFX_FORMATION_COST]};
}

// Ordinary stops only when a step is barred or too dear. AiSecondValue also ends on a step whose
// second value exceeds the points left. AiShortOfEnemies also ends before a hex with an enemy
// within the radius.
enum class Walk { Ordinary, AiSecondValue, AiShortOfEnemies };

// The index of the last path hex the walk reaches, -1 when none.
int walk_path(int unit, const int* path, int count, int fleeing, Walk walk, int radius)
{
    const UnitData& u = gUnitDataTable[unit];
    int points = u.move_points;
    int reached = -1;
    // path[0] is the start and costs nothing. With 10 points and steps of 4 each, 6 and then 2
    // points remain, the third step is too dear, and the result is index 2.
    for (int i = 1; i < count; ++i) {
        if (walk == Walk::AiShortOfEnemies && count_enemy_units_in_radius(unit, path[i], radius) > 0) {
            break;
        }
        const Step s = step_cost(u, path, i, fleeing);
        if (s.cost <= 0 || points - s.cost < 0) {
            break;
        }
        points -= s.cost;
        reached = i;
        // Tested after the step is paid and recorded, so this hex still counts as reached. With 10
        // points, a cost of 4 and a second value of 7, 6 points remain and the walk ends here.
        if (walk == Walk::AiSecondValue && s.second > 0 && s.second > points) {
            break;
        }
    }
    return reached;
}

// Steps back along the path from the index while the unit may not stand
// there, at most count tries, never before path[0].
int step_back(const UnitData& u, const int* path, int count, int index, int mode, int own_hex)
{
    int tries = 0;
    // The unit's own hex is accepted without a stacking test, as is path[0] when the steps run
    // out. An own_hex of -1 switches off the first exception.
    while (index > 0 && path[index] != own_hex && tries < count && !may_stand(u, path[index], mode)) {
        --index;
        ++tries;
    }
    return path[index];
}

int trim_ai(int unit, const int* path, int count, Walk walk, int radius)
{
    const UnitData& u = gUnitDataTable[unit];
    if (count <= 0) {
        return u.hex;
    }
    if (count == 1) {
        return path[0];
    }
    const int reached = walk_path(unit, path, count, 0, walk, radius);
    // When no step can be made, the AI cut falls back to path[0], where the ordinary cut gives the
    // unit's own hex.
    return step_back(u, path, count, std::max(reached, 0), 0, -1);
}

bool xy_on_map(int x, int y)
{
    return x >= 0 && y >= 0 && x < gMapDesc.xsize && y < gMapDesc.ysize;
}

bool hex_on_map(int hex)
{
    return hex >= 0 && xy_on_map(hex / 100, hex % 100);
}

// The retreat direction 1..6 from hex a to hex b: the neighbour's, or for a
// hex further away the first step's toward it.
int retreat_direction(int a, int b)
{
    int d = get_direction_between(a / 100, a % 100, b / 100, b % 100);
    // A negative direction means the hexes are not neighbours.
    if (d < 0) {
        d = get_first_step_direction(a, b);
    }
    // Turns a direction 0..5 into the numbering 1..6 of the retreat tables: 0 gives 4, 3 gives 1,
    // and 2 gives 0, which is written as 6. The result must not be 0, as dir - 1 indexes
    // kRetreatFlanks.
    const int r = (d + 4) % RETREAT_DIRECTIONS;
    return r == 0 ? RETREAT_DIRECTIONS : r;
}

int attacker_retreat_hexes(int from, int attacked, int list[6])
{
    const int x = from / 100;
    const int y = from % 100;
    const int odd = x % 2 == 1 ? 1 : 0;
    const int dir = retreat_direction(from, attacked);
    int n = 0;
    // The hex attacked from comes first, so an attacker that can be there takes it before either
    // flank.
    list[n++] = from;
    // The offsets depend on whether the column is odd, because neighbouring columns of the hex
    // grid are staggered.
    for (const HexStep& o : kRetreatFlanks[dir - 1][odd]) {
        if (xy_on_map(x + o.dx, y + o.dy)) {
            list[n++] = make_hex_num(x + o.dx, y + o.dy);
        }
    }
    return n;
}

int defender_retreat_hexes(int from, int attacked, int list[6])
{
    const int dir = retreat_direction(attacked, from);
    int candidates[RETREAT_DIRECTIONS];
    int n = 0;
    for (int d = 0; d < RETREAT_DIRECTIONS; ++d) {
        const int h = neighbour_on_map(attacked, d);
        // The attacker's hex and the retreat hex already chosen for it are closed to the defender.
        // The attacker's choice must therefore be made first, through
        // VOK_hex_available_to_retreat_to.
        if (h < 0 || h == from || h == g_attacker_retreat_hex) {
            continue;
        }
        candidates[n] = h;
        tarni_log(TRACE_GENERAL, "hf=%d, hba=%d, dir=%d, retreat_hex[%d] = %d", from, attacked, dir, n, h);
        ++n;
    }
    return order_retreat_candidates(candidates, n, dir, (attacked / 100) % 2 == 1 ? 1 : 0, list);
}

}  // namespace

int VOK_find_retreat_hexes(int hex_from, int hex_attacked, int list[6], int defender)
{
    tarni_log(TRACE_FUNCTION_ENTRY, "find_retreat_hexes  (1)");
    int n = 0;
    // Equal hexes give no direction to retreat in. In that case, or with a hex off the map, the
    // count is 0 and the list is left unfilled.
    if (hex_on_map(hex_from) && hex_on_map(hex_attacked) && hex_from != hex_attacked) {
        n = defender ? defender_retreat_hexes(hex_from, hex_attacked, list)
                     : attacker_retreat_hexes(hex_from, hex_attacked, list);
    }
    tarni_log(TRACE_GENERAL, "find_retreat_hexes  (1)  rv=%d", n);
    return n;
}

int VOK_get_retreat_hex(int unit, int hex_from, int hex_attacked, int defender)
{
    tarni_log(TRACE_FUNCTION_ENTRY, "get_retreat_hex  (1)");
    VOK_ASSERT(is_formula_unit(unit));
    int rv = defender ? VOK_NO_DEFENDER_RETREAT : VOK_NO_ATTACKER_RETREAT;
    // An attacker whose weapon has a range gets a code instead of a hex. A defender with such a
    // weapon still goes through the search.
    if (!defender && is_formula_unit(unit) && unit_weapon_range(unit) > 0) {
        rv = VOK_UNIT_DOES_NOT_RETREAT;
        tarni_log(TRACE_GENERAL, "get_retreat_hex  (2) UNIT_DOES_NOT_RETREAT    rv=%d", rv);
        g_retreat_hex = rv;
        return rv;
    }
    int list[RETREAT_DIRECTIONS];
    const int n = is_formula_unit(unit) ? VOK_find_retreat_hexes(hex_from, hex_attacked, list, defender) : 0;
    // The list is in order of preference, so the first hex the unit can enter wins. With none, rv
    // keeps the side's own "no retreat" code. Each return also leaves its result in g_retreat_hex.
    for (int i = 0; i < n; ++i) {
        if (can_unit_enter_hex(unit, list[i])) {
            rv = list[i];
            break;
        }
    }
    g_retreat_hex = rv;
    tarni_log(TRACE_GENERAL, "get_retreat_hex  (1)  rv=%d", rv);
    return rv;
}

int VOK_hex_available_to_retreat_to(int unit, int hex_from, int hex_attacked, int defender)
{
    tarni_log(TRACE_FUNCTION_ENTRY, "hex_available_to_retreat_to  (1)");
    const int r = VOK_get_retreat_hex(unit, hex_from, hex_attacked, defender);
    int rv = 0;
    // A unit that does not retreat is reported as having no attacker retreat, and the player is
    // not asked.
    if (r == VOK_UNIT_DOES_NOT_RETREAT) {
        rv = VOK_NO_ATTACKER_RETREAT;
        tarni_log(TRACE_GENERAL, "hex_available_to_retreat_to  (2)  rv=%d   UNIT_DOES_NOT_RETREAT", rv);
        return rv;
    }
    if (r == VOK_NO_ATTACKER_RETREAT) {
        // An attacker without a retreat may still go in if the player agrees, which gives 0.
        rv = VOK_confirm_attack_without_fallback() ? 0 : VOK_ATTACK_GIVEN_UP;
    } else if (!defender) {
        // Kept for the defender's search, which leaves this hex out. It is written only when an
        // attacker's hex was found.
        g_attacker_retreat_hex = r;
    } else if (r == VOK_NO_DEFENDER_RETREAT) {
        rv = VOK_NO_DEFENDER_RETREAT;
    }
    tarni_log(TRACE_GENERAL, "hex_available_to_retreat_to  (1)  rv=%d", rv);
    return rv;
}

int VOK_confirm_attack_without_fallback()
{
    return request_message_choice(kNoFallbackQuestion, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "WARNING", "%s",
                                  "Sir, if we do not capture the enemy position,\nthe brigade has no safe place to "
                                  "fall back,\nand will surely break and run.\nAre you sure you want the boys to\n"
                                  "carry out this attack?") == kYes
               ? 1
               : 0;
}

// A form other than 0 looks from hex_p toward hex_q; form 0 looks around hex_p on the side away
// from hex_q. Both return -1 when nothing is found. A negative hex ends the search, which is how a
// run off the map stops.
int VOK_find_hex_near(int unit, int hex_p, int hex_q, int form, int depth)
{
    if (depth < 0 || hex_p < 0 || hex_q < 0 || hex_p == hex_q) {
        return -1;
    }
    const UnitData& u = gUnitDataTable[unit];
    const int f = get_first_step_direction(hex_p, hex_q);
    if (form != 0) {
        if (may_stand(u, hex_q, 1)) {
            return hex_q;
        }
        // The two neighbours of hex_p on either side of the direction to hex_q; f + 5 is one turn
        // back, as directions wrap at 6.
        for (int d : {f + 1, f + 5}) {
            const int n = neighbour_on_map(hex_p, d);
            if (may_stand(u, n, 1)) {
                return n;
            }
        }
        if (one_friend_in_hex(u.side, hex_q)) {
            // On through the friendly hex, straight on: ends at the map's edge.
            return VOK_find_hex_near(unit, hex_q, neighbour_on_map(hex_q, f), 2, kApproachDepth);
        }
        return -1;
    }
    int friends[5];
    int num_friends = 0;
    // Directly away from hex_q first, then ever further round toward it. With f = 1 the directions
    // are 4, 3, 5, 2 and 0; direction 1 itself is left out, so five entries are enough for
    // friends.
    for (int d : {f + 3, f + 2, f + 4, f + 1, f + 5}) {
        const int n = neighbour_on_map(hex_p, d);
        // During a combat the attacker's hex is neither a place to stand nor one to pass through.
        if (n < 0 || (combat_in_progress && n == gAttack.attacker_hex)) {
            continue;
        }
        if (may_stand(u, n, 1)) {
            return n;
        }
        if (one_friend_in_hex(u.side, n)) {
            friends[num_friends++] = n;
        }
    }
    // Tried only after every free neighbour has failed. Each friendly hex becomes the new centre
    // with hex_p as the hex to keep away from, so the search moves outward, and the first hit ends
    // it.
    for (int i = 0; i < num_friends; ++i) {
        const int h = VOK_find_hex_near(unit, friends[i], hex_p, 0, depth - 1);
        if (h != -1) {
            return h;
        }
    }
    return -1;
}

int VOK_get_approach_hex(int unit, int hex_p, int hex_q, int form)
{
    return VOK_find_hex_near(unit, hex_p, hex_q, form, kApproachDepth);
}

int trim_path_to_move_points(int unit, const int* path, int count, int fleeing)
{
    const UnitData& u = gUnitDataTable[unit];
    if (count <= 0) {
        return u.hex;
    }
    if (count == 1) {
        return path[0];
    }
    const int reached = walk_path(unit, path, count, fleeing, Walk::Ordinary, 0);
    // Not even the first step could be paid, so the unit stays where it is.
    if (reached < 0) {
        return u.hex;
    }
    // The fleeing flag also serves as the stacking mode, so a fleeing unit is tested by its own
    // rule.
    return step_back(u, path, count, reached, fleeing, u.hex);
}

int trim_ai_path_to_move_points(int unit, const int* path, int count)
{
    return trim_ai(unit, path, count, Walk::AiSecondValue, 0);
}

int trim_ai_path_short_of_enemies(int unit, const int* path, int count, int radius)
{
    return trim_ai(unit, path, count, Walk::AiShortOfEnemies, radius);
}

// Units of any side other than the unit's count, one by one and not by hex. Radius 0 looks at the
// hex alone.
int count_enemy_units_in_radius(int unit, int hex, int radius)
{
    if (hex < 0 || radius < 0) {
        return 0;
    }
    const int side = gUnitDataTable[unit].side;
    const int cx = hex / 100;
    const int cy = hex % 100;
    const int x0 = std::max(cx - radius, 0);
    // Clipped to both the map and the array, so gWorld is not read outside its bounds.
    const int x1 = std::min(cx + radius, std::min(gMapDesc.xsize, VOK_MAX_MAP_X) - 1);
    const int y0 = std::max(cy - radius, 0);
    const int y1 = std::min(cy + radius, std::min(gMapDesc.ysize, VOK_MAX_MAP_Y) - 1);
    int count = 0;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            // The loops cover a square, 25 hexes for radius 2, whose corners lie further away than
            // the radius.
            if (get_hex_distance_xy(cx, cy, x, y) > radius) {
                continue;
            }
            const WorldHex& h = gWorld[x][y];
            for (int i = 0; i < h.num_units && i < MAX_UNITS_PER_HEX; ++i) {
                const int v = h.unit_num[i];
                if (v >= 0 && v < gNumUnits && gUnitDataTable[v].side != side) {
                    ++count;
                }
            }
        }
    }
    return count;
}
