// Terrain effects of hexes and steps, the hex-side and class rules, and the
// zone of control.
#include "data/terrain_effect.h"

#include <algorithm>

#include "data/hex_patterns.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "platform/types.h"

namespace {

// Works out what ground costs a unit and whether it may step from one hex to the next, from table
// rows chosen by terrain, unit class and formation. A hex's feature set is split into terrains,
// their rows are added up, and the terrain modifier goes on top. The step functions then test the
// crossing and the entry, put in the cost of the hex side, and the full step also applies enemies
// and the climb. A refused step shows as costs of 0. The zone of control functions at the end
// supply the enemy tests, and the only state kept here is a version counter for the tables.
constexpr int kFeatureOrder[MAX_FEATURE_TERRAINS] = {
    1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 0x20000, 0x4000, 0x8000, 0x10000, 8192, 0x40000, 0x80000};
// A side cost of this value counts as 2.
constexpr int kSideCostTwo = 888;
// Seven digits of 1 in the form of side_codes[0]; can_unit_enter_terrain compares the whole code
// with it before it looks at single digits.
constexpr int kAllSidesCovered = 1111111;
// Movement costs that a hex may have and still be entered.
constexpr int kLowestEntryCost = 1;
constexpr int kHighestEntryCost = 19;

// The row indexes of gTerrFX that a unit's terrain effects are read from.
struct TerrainKeys {
    int unit_class;
    int formation;
};

// The field unittype_addr is used as an index into the type table. Callers test the result for
// null before they read the row.
const UnitTypeData* unit_type_of(const UnitData& unit)
{
    const int t = unit.unittype_addr;
    VOK_ASSERT(t >= 0 && t < gNumUnitTypes);
    return unit_type_row(t);
}

// The keys are filled in even when they are out of range, so they may index gTerrFX only after a
// true result. The ranges are tested as well as asserted, so the result does not rest on the
// assertions.
bool terrain_keys(const UnitData& unit, TerrainKeys* keys)
{
    const UnitTypeData* type = unit_type_of(unit);
    if (!type) {
        return false;
    }
    keys->unit_class = type->unit_class;
    keys->formation = unit.formation;
    VOK_ASSERT(keys->unit_class >= 0 && keys->unit_class < MAX_UNIT_CLASSES);
    VOK_ASSERT(keys->formation >= 0 && keys->formation < NUM_FORMATIONS);
    return keys->unit_class >= 0 && keys->unit_class < MAX_UNIT_CLASSES && keys->formation >= 0 &&
           keys->formation < NUM_FORMATIONS;
}

// The terrain row of a feature entry for the keys, or null after the assertion.
const TerrFXEntry* terrain_row(int feature_entry, const TerrainKeys& k)
{
    const int id = find_transfx_tile(feature_entry);
    VOK_ASSERT(id != NO_NOTHING);
    if (id < 0 || id >= MAX_TERRAIN_IDS) {
        return nullptr;
    }
    const TerrFXEntry& row = gTerrFX[id][k.unit_class][k.formation];
    VOK_ASSERT(gTerrFX[id][k.unit_class][k.formation].value[TFX_ID] == id);
    // A row carries its own terrain id; one whose id differs from its index counts as missing, and
    // its values are not used.
    return row.value[TFX_ID] == id ? &row : nullptr;
}

// The starting point for merge_terrain: the two permissions begin at 1 because merging can only
// clear them, the other values at 0 because they are added up.
TerrFXEntry no_terrain()
{
    TerrFXEntry r{};
    r.value[TFX_MAY_DIG_IN] = 1;
    r.value[TFX_MAY_REST] = 1;
    return r;
}

// Two terrains with movement costs 2 and 3 give 5, while a single 0 for digging in or resting
// clears that permission for the whole hex. Values before TFX_MOVE_COST are not merged, so the
// result carries no terrain id.
void merge_terrain(TerrFXEntry& r, const TerrFXEntry& e)
{
    for (int v = TFX_MOVE_COST; v < TFX_NUM_VALUES; ++v) {
        if (v == TFX_MAY_DIG_IN || v == TFX_MAY_REST) {
            if (e.value[v] == 0) {
                r.value[v] = 0;
            }
        } else {
            r.value[v] += e.value[v];
        }
    }
}

// An index outside the table, such as -1, stands for no modifier.
const TerrModEntry* terrain_modifier_of(const WorldHex& hex)
{
    const int m = hex.terrain_modifier;
    return m >= 0 && m < NUM_TERR_MODS ? &gTerrMods[m] : nullptr;
}

// A modifier with a movement value above 0 decides by itself in can_cross_side, and in
// can_unit_enter_terrain once the cost fits: ordinary classes pass and the special ones do not,
// apart from the fully covered case there.
bool has_moving_terrain_modifier(const WorldHex& hex)
{
    const TerrModEntry* m = terrain_modifier_of(hex);
    return m && m->movement > 0;
}

// A missing weapon row gives 0 too, which get_terrain_effect treats like a weapon without range.
int weapon_range_of(const UnitData& unit)
{
    const int w = unit.weapon_addr;
    VOK_ASSERT(w >= 0 && w < gNumWeapons);
    const WeaponData* weapon = weapon_row(w);
    return weapon ? weapon->range : 0;
}

// These classes read side_codes[0] the other way round: where other units need a 0 at a corner,
// they need a 1.
bool is_special_class(int unit_class)
{
    return unit_class == SPECIAL_TERRAIN_CLASS_A || unit_class == SPECIAL_TERRAIN_CLASS_B;
}

// The direction (0..5) from hex a to its neighbour b, or -1 after the assertion.
int direction_to(int a, int b)
{
    int x = 0;
    int y = 0;
    split_hex_num(a, &x, &y);
    int dir = NO_NOTHING;
    for (int d = 0; d < 6 && dir == NO_NOTHING; ++d) {
        int nx = 0;
        int ny = 0;
        if (get_neighbour_xy_unchecked(x, y, &nx, &ny, d) == b) {
            dir = d;
        }
    }
    VOK_ASSERT(dir != NO_NOTHING);
    return dir == NO_NOTHING ? -1 : dir;
}

// The side cost of the hex's terrains toward the side terrain s, and their
// fatigue counts, in place of the hex's own (values 4, 7, 12 and 13).
void apply_side_terrain(TerrFXEntry& r, const WorldHex& entered, int s, const TerrainKeys& k)
{
    // Kept for the case that the side costs add up to 0 or less: an own cost of 4 with a sum of 0
    // stays 4, with a sum of 3 it becomes 3. The fatigue values have no such fallback and keep
    // their new sums.
    const int kept_move = r.value[TFX_MOVE_COST];
    const int kept_flee = r.value[TFX_FLEE_COST];
    for (const int v : {TFX_MOVE_COST, TFX_FLEE_COST, TFX_ORG_FATIGUE, TFX_HEALTH_FATIGUE}) {
        r.value[v] = 0;
    }
    int list[MAX_FEATURE_TERRAINS];
    int count = 0;
    // Flags 32 and 64 are taken out as in side_terrain_toward, so they add neither side cost nor
    // fatigue here.
    list_feature_terrain_ids(remove_flag(remove_flag(entered.features, 32), 64), list, &count);
    for (int i = 0; i < count; ++i) {
        const TerrFXEntry* e = terrain_row(list[i], k);
        if (!e) {
            continue;
        }
        const int side_cost = e->value[TFX_SIDE_COST];
        int add = 0;
        // A normal side cost counts only for the terrain s itself, but 888 counts as 2 for the
        // other terrains as well. With 3 for s and 888 for another terrain the sum is 5; a 3 on
        // that other terrain would add nothing.
        if (e->value[TFX_ID] == s && side_cost != 0) {
            add = side_cost == kSideCostTwo ? 2 : side_cost;
        } else if (side_cost == kSideCostTwo) {
            add = 2;
        }
        r.value[TFX_MOVE_COST] += add;
        r.value[TFX_FLEE_COST] += add;
        r.value[TFX_ORG_FATIGUE] += e->value[TFX_ORG_FATIGUE];
        r.value[TFX_HEALTH_FATIGUE] += e->value[TFX_HEALTH_FATIGUE];
    }
    if (r.value[TFX_MOVE_COST] <= 0) {
        r.value[TFX_MOVE_COST] = kept_move;
    }
    if (r.value[TFX_FLEE_COST] <= 0) {
        r.value[TFX_FLEE_COST] = kept_flee;
    }
}

// Both costs are cleared so that the step is refused whether the caller reads the movement or the
// fleeing cost. The other values stay as they were.
void block_step(TerrFXEntry& r)
{
    r.value[TFX_MOVE_COST] = 0;
    r.value[TFX_FLEE_COST] = 0;
}

}  // namespace

namespace {
unsigned g_terrain_tables_version = 1;
}  // namespace

unsigned terrain_tables_version()
{
    return g_terrain_tables_version;
}

// Must be called after a change of the tables, because nothing here notices the write itself, and
// results kept under the old number would still pass as current.
void note_terrain_tables_changed()
{
    ++g_terrain_tables_version;
}

int find_transfx_tile(int feature_set)
{
    // The binary search needs gTransFX sorted by rising feature_set. It stops at the first row not
    // below the set, hence the test for equality: with rows 1, 4 and 8, a search for 5 lands on 8
    // and gives NO_NOTHING.
    const auto row = std::lower_bound(gTransFX.begin(), gTransFX.end(), feature_set,
                                      [](const TransFXEntry& e, int set) { return e.feature_set < set; });
    return row != gTransFX.end() && row->feature_set == feature_set ? row->terrain_id : NO_NOTHING;
}

bool feature_set_adds_height(int feature_set)
{
    // Relies on the same sorting. Only the whole set is looked up; its single features are not
    // tried when it has no row.
    const auto row = std::lower_bound(gTransFX.begin(), gTransFX.end(), feature_set,
                                      [](const TransFXEntry& e, int set) { return e.feature_set < set; });
    return row != gTransFX.end() && row->feature_set == feature_set && row->adds_height != 0;
}

void list_feature_terrain_ids(int feature_set, int list[MAX_FEATURE_TERRAINS], int* count)
{
    *count = 0;
    const int own = find_transfx_tile(feature_set);
    if (own >= 1 && own <= NO_NOTHING - 1) {
        // The list receives feature sets, not terrain ids; terrain_row turns each entry into its
        // id.
        list[(*count)++] = feature_set;
        return;
    }
    // Bits outside kFeatureOrder are ignored, and since it has MAX_FEATURE_TERRAINS entries the
    // list cannot overflow.
    for (const int bit : kFeatureOrder) {
        if (is_flag_set(feature_set, bit)) {
            list[(*count)++] = bit;
        }
    }
}

TerrFXEntry get_terrain_effect(const UnitData& unit, const WorldHex& hex)
{
    TerrFXEntry r = no_terrain();
    TerrainKeys k{};
    // Without valid keys the movement cost stays 0, which the entry test refuses.
    if (!terrain_keys(unit, &k)) {
        return r;
    }
    int list[MAX_FEATURE_TERRAINS];
    int count = 0;
    list_feature_terrain_ids(hex.features, list, &count);
    for (int i = 0; i < count; ++i) {
        // A terrain without a row for this class and formation adds nothing, and the others still
        // count.
        if (const TerrFXEntry* e = terrain_row(list[i], k)) {
            merge_terrain(r, *e);
        }
    }
    if (const TerrModEntry* m = terrain_modifier_of(hex)) {
        r.value[TFX_MOVE_COST] += m->movement;
        r.value[TFX_FLEE_COST] += m->movement;
        // The modifier's attack cost is charged only to units whose weapon range is 0.
        if (weapon_range_of(unit) == 0) {
            r.value[TFX_ATTACK_COST] += m->attack_cost;
        }
        r.value[TFX_PREPARED_COVER] += m->prepared_cover;
        r.value[TFX_NATURAL_COVER] += m->natural_cover;
        r.value[TFX_MORALE] += m->morale;
    }
    // A negative modifier can pull the sum below 0. Only the movement cost is lifted back; a
    // negative fleeing cost fails the lower limit in can_unit_enter_terrain.
    r.value[TFX_MOVE_COST] = std::max(r.value[TFX_MOVE_COST], 0);
    return r;
}

namespace {

// The side terrain toward direction d of the hex (from it to the hex left), or 0.
int side_terrain_toward(const WorldHex& entered, int d)
{
    const int f = remove_flag(remove_flag(entered.features, 32), 64);
    // Direction d belongs to digit d + 1, as digit 0 is not a side. The base pattern is asked
    // first, so it wins over side_codes[2] when both mark the side.
    if (pattern_digit(entered.base_pattern, d + 1) > 0) {
        // The order decides when several of these features are set: 256 goes before 512, then
        // 0x4000, then 2. With none of them set, 256 is used.
        for (const int feature : {256, 512, 0x4000, 2}) {
            if (is_flag_set(f, feature)) {
                return find_transfx_tile(feature);
            }
        }
        return find_transfx_tile(256);
    }
    if (pattern_digit(entered.side_codes[2], d + 1) > 0) {
        // Feature 2048 is chosen only when it is set without 1024; both or neither give 1024.
        return find_transfx_tile(is_flag_set(f, 1024) || !is_flag_set(f, 2048) ? 1024 : 2048);
    }
    return 0;
}

// Whether the unit may cross the side toward direction d, which direction()
// finds when the side's codes are read.
template <class Direction>
bool can_cross_side(const UnitData& unit, const WorldHex* entered, Direction direction)
{
    const UnitTypeData* type = unit_type_of(unit);
    if (!entered || !type) {
        return false;
    }
    const bool special = is_special_class(type->unit_class);
    if (has_moving_terrain_modifier(*entered)) {
        return !special;
    }
    // Asked for only after the modifier test, so a hex with such a modifier is answered without a
    // search for the direction.
    const int d = direction();
    if (d < 0) {
        return false;
    }
    // The two corners of the side toward direction d: digits d (6 for d = 0) and d + 1.
    const int wanted = special ? 1 : 0;
    const int code = entered->side_codes[0];
    // One fitting corner is enough. Direction 0 reads digits 6 and 1, direction 3 reads digits 3
    // and 4.
    return pattern_digit(code, d == 0 ? 6 : d) == wanted || pattern_digit(code, d + 1) == wanted;
}

// What a step reads of its two hexes, worked out when it is asked for.
struct WorkedOutFacts {
    // Held by reference, so the unit must outlive this object.
    const UnitData& unit;
    int hex_entered;
    int hex_left;
    int mode;
    // The hex pointer is used without a test; move_terrain_effect asks for this only after it has
    // found both hexes.
    TerrFXEntry effect() const { return get_terrain_effect(unit, *world_hex(hex_entered)); }
    bool may_enter(const TerrFXEntry& r) const
    {
        return can_unit_enter_terrain(hex_entered / 100, hex_entered % 100, unit, mode, &r);
    }
    bool enemy_next_to_left() const { return VOK_enemy_adjacent_to_hex(unit.side, hex_left); }
    bool enemy_next_to_entered() const { return VOK_enemy_adjacent_to_hex(unit.side, hex_entered); }
    bool visible_enemy_in_entered() const
    {
        return VOK_visible_enemy_in_hex(unit.side, hex_entered / 100, hex_entered % 100);
    }
};

// Applies the step rules in order, with the effect, the entry test and the enemy tests supplied by
// facts. The argument back is the direction from the hex entered to the hex left; -2 means that it
// is still to be searched for, and a negative result of that search means that there is none.
template <class Facts>
TerrFXEntry move_terrain_effect(const UnitData& unit, int hex_entered, int hex_left, int mode, const Facts& facts,
                                int back)
{
    const WorldHex* entered = world_hex(hex_entered);
    const WorldHex* left = world_hex(hex_left);
    if (!entered || !left) {
        return no_terrain();  // a step off the map: no cost, so no step
    }
    TerrainKeys k{};
    if (!terrain_keys(unit, &k)) {
        return no_terrain();
    }
    TerrFXEntry r = facts.effect();
    // The direction of the hex left, found once and only when a rule reads it.
    int d = back;
    const auto direction = [&] {
        if (d == -2) {
            d = direction_to(hex_entered, hex_left);
        }
        return d;
    };
    // The entry test sees the hex's cost before side and climb are put in, so the final movement
    // cost may exceed the upper limit for entry.
    if (!can_cross_side(unit, entered, direction) || !facts.may_enter(r)) {
        block_step(r);
        return r;
    }
    // The direction can still be negative here, because a moving terrain modifier lets
    // can_cross_side succeed without asking for it.
    const int s = direction() < 0 ? 0 : side_terrain_toward(*entered, direction());
    if (s != 0) {
        apply_side_terrain(r, *entered, s, k);
    }
    // Going from one hex next to the enemy to another is allowed only as a fresh move. If the type
    // has 8 movement points, a unit with 8 left may step to a hex beside its own; with 7 left, or
    // to a hex two away, the step is blocked.
    if (mode == 0 && facts.enemy_next_to_left() && facts.enemy_next_to_entered()) {
        const UnitTypeData* type = unit_type_of(unit);
        const bool moved = type && unit.move_points < type->movement;
        const bool away = hex_entered != unit.hex && !are_hexes_adjacent(unit.hex, hex_entered);
        if (moved || away) {
            block_step(r);
        }
    }
    // Unlike the rule above, this holds for every mode.
    if (facts.visible_enemy_in_entered()) {
        block_step(r);
    }
    if (r.value[TFX_MOVE_COST] < 0) {
        r.value[TFX_MOVE_COST] = 0;
    } else if (r.value[TFX_MOVE_COST] > 0) {
        // The climb is added only to a cost above 0, since otherwise a blocked step would become
        // possible. With cost 2, going from elevation 1 to 3 costs 4, and from 3 to 1 it stays 2.
        // The fleeing cost has no climb.
        r.value[TFX_MOVE_COST] += std::max(entered->elevation - left->elevation, 0);
    }
    return r;
}

}  // namespace

TerrFXEntry get_move_terrain_effect(const UnitData& unit, int hex_entered, int hex_left, int mode)
{
    return move_terrain_effect(unit, hex_entered, hex_left, mode, WorkedOutFacts{unit, hex_entered, hex_left, mode},
                               -2);
}

// The hex's effect and the entry test do not depend on the direction, so they are worked out once,
// and the loop looks only at the sides. Directions that are skipped keep the 0 they started with.
GroundStepCosts ground_step_costs(const UnitData& unit, int hex_entered, int mode)
{
    GroundStepCosts costs{};
    const WorldHex* entered = world_hex(hex_entered);
    TerrainKeys k{};
    if (!entered || !terrain_keys(unit, &k)) {
        return costs;  // no cost, so no step
    }
    const TerrFXEntry effect = get_terrain_effect(unit, *entered);
    if (!can_unit_enter_terrain(hex_entered / 100, hex_entered % 100, unit, mode, &effect)) {
        return costs;
    }
    for (int d = 0; d < 6; ++d) {
        if (!can_cross_side(unit, entered, [d] { return d; })) {
            continue;
        }
        // A fresh copy for each direction, because apply_side_terrain overwrites costs and
        // fatigue.
        TerrFXEntry r = effect;
        const int s = side_terrain_toward(*entered, d);
        if (s != 0) {
            apply_side_terrain(r, *entered, s, k);
        }
        costs.move[d] = r.value[TFX_MOVE_COST];
        costs.flee[d] = r.value[TFX_FLEE_COST];
    }
    return costs;
}

// The side is read from the codes of the hex entered, so swapping the two hexes may give another
// answer.
int get_side_terrain_id(int hex_entered, int hex_left)
{
    const WorldHex* entered = world_hex(hex_entered);
    const int d = direction_to(hex_entered, hex_left);
    if (!entered || d < 0) {
        return 0;
    }
    return side_terrain_toward(*entered, d);
}

TerrFXEntry get_step_terrain_effect(const UnitData& unit, int hex_attacked, int own_hex)
{
    const WorldHex* attacked = world_hex(hex_attacked);
    if (!attacked) {
        return no_terrain();
    }
    TerrFXEntry r = get_terrain_effect(unit, *attacked);
    int cost = r.value[TFX_ATTACK_COST];
    const UnitTypeData* type = unit_type_of(unit);
    // Only a unit that cannot attack as it stands, with a cost of 0 or less, is tried in formation
    // 1.
    if (cost <= 0 && type && type->may_change_formation) {
        const WorldHex* own = world_hex(own_hex);
        // Worked out with the present formation on the unit's own hex, as the change takes place
        // before the step.
        const int formation_cost = own ? get_terrain_effect(unit, *own).value[TFX_FORMATION_COST] : 0;
        // The change is tried on a copy, so the unit itself keeps its formation.
        UnitData in_line = unit;
        in_line.formation = 1;
        r = get_terrain_effect(in_line, *attacked);
        const int attack = r.value[TFX_ATTACK_COST];
        // An attack cost of 3 and a formation cost of 2 give 5. If formation 1 has no attack cost
        // either, the result is 0 and the formation cost is not charged.
        cost = attack > 0 ? attack + formation_cost : 0;
    }
    r.value[TFX_MOVE_COST] = std::max(cost, 0);
    return r;
}

bool can_cross_hex_side(const UnitData& unit, int hex_entered, int hex_left)
{
    return can_cross_side(unit, world_hex(hex_entered), [&] { return direction_to(hex_entered, hex_left); });
}

bool can_unit_enter_terrain(int x, int y, const UnitData& unit, int mode, const TerrFXEntry* effect)
{
    const UnitTypeData* type = unit_type_of(unit);
    if (!is_world_xy(x, y) || !type) {
        return false;
    }
    const WorldHex& hex = gWorld[x][y];
    const TerrFXEntry r = effect ? *effect : get_terrain_effect(unit, hex);
    const int test = r.value[mode != 0 ? TFX_FLEE_COST : TFX_MOVE_COST];
    if (test < kLowestEntryCost || test > kHighestEntryCost) {
        return false;
    }
    const int cls = type->unit_class;
    const int code = hex.side_codes[0];
    // Has to stand before the modifier test, which would turn class A away even from a fully
    // covered hex.
    if (cls == SPECIAL_TERRAIN_CLASS_A && code == kAllSidesCovered) {
        return true;
    }
    int d[PATTERN_DIGITS];
    unpack_pattern_code(d, PATTERN_DIGITS, code);
    const int c = d[0];
    int n = 0;
    bool pair = false;
    // Counts the outer digits that are 1 and looks for two neighbouring ones equal to the centre
    // digit c. The six form a ring, so digit 6 is also compared with digit 1.
    for (int i = 1; i <= 6; ++i) {
        n += d[i] == 1 ? 1 : 0;
        const int next = i == 6 ? 1 : i + 1;
        pair = pair || ((c == 0 || c == 1) && d[i] == c && d[next] == c);
    }
    const bool modifier = has_moving_terrain_modifier(hex);
    // The count n decides, and pair settles the borderline. With centre 1 and two outer 1s, 110000
    // lets an ordinary unit in and 101000 does not. With centre 0 and four outer 1s it is
    // reversed: two neighbouring 0s keep it out.
    if (!is_special_class(cls)) {
        if (modifier) {
            return true;
        }
        if (c == 1) {
            return n <= 1 || (n == 2 && pair);
        }
        if (c == 0) {
            return n <= 3 || (n == 4 && !pair);
        }
        return n <= 2;
    }
    if (modifier) {
        return false;
    }
    // For centre digits 0 and 1 these are the exact opposites of the tests above, so a change to
    // one group's limits must be matched in the other.
    if (c == 1) {
        return n >= 3 || (n == 2 && !pair);
    }
    if (c == 0) {
        return n >= 5 || (n == 4 && pair);
    }
    return n >= 4;
}

int count_adjacent_enemy_hexes(int unit)
{
    VOK_ASSERT(unit >= 0 && unit < gNumUnits);
    if (unit < 0 || unit >= gNumUnits) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    int count = 0;
    for (int d = 0; d < 6; ++d) {
        const int n = get_neighbour_hex(u.hex, d);
        // Hexes are counted, not units: three enemy units in one neighbour add 1.
        if (n != OFF_MAP_HEX && get_hex_occupant_side(u.side, n, -1, -1) == 2) {
            ++count;
        }
    }
    return count;
}

bool unit_exerts_zone_of_control(const UnitData& unit)
{
    const int t = unit.unittype_addr;
    if (t < 0 || t >= gNumUnitTypes) {
        return false;
    }
    const UnitTypeData& type = gUnitTypeTable[static_cast<std::size_t>(t)];
    return type.zone_of_control != 0 && (unit.formation == 1 || type.may_change_formation == 0);
}

bool VOK_enemy_zone_in_hex(int side, int x, int y)
{
    // This test also makes sure that x and y lie on the map, so it must come before gWorld is
    // indexed.
    if (!VOK_visible_enemy_in_hex(side, x, y)) {
        return false;
    }
    const WorldHex& n = gWorld[x][y];
    for (int i = 0; i < n.num_units && i < MAX_UNITS_PER_HEX; ++i) {
        const int u = n.unit_num[i];
        // Only the first unit had to be spotted; a unit further down the stack can supply the zone
        // without its own flag being tested.
        if (u >= 0 && u < gNumUnits && unit_exerts_zone_of_control(gUnitDataTable[u])) {
            return true;
        }
    }
    return false;
}

bool VOK_enemy_adjacent_to_hex(int side, int hex)
{
    return enemy_adjacent_to_hex(side, hex, [side](int x, int y) { return VOK_enemy_zone_in_hex(side, x, y); });
}
