// Lookups the vok formulas share.
#include "rules/vok/formula_support.h"

#include "data/scenario_info.h"

#include "data/game_state.h"
#include "data/map.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"

// Table lookups here use this range test; an index equal to gNumUnits is already outside.
bool is_formula_unit(int unit)
{
    return unit >= 0 && unit < gNumUnits;
}

// Null also comes back for a unit whose org_addr lies outside gOrgTable, so callers must test the
// result.
const OrgData* unit_org(int unit)
{
    if (!is_formula_unit(unit)) {
        return nullptr;
    }
    const int org = gUnitDataTable[unit].org_addr;
    return org >= 0 && org < gNumOrgs ? &gOrgTable[org] : nullptr;
}

bool brigade_scale()
{
    return CurrentScenario.level == 2;
}

const WeaponData& unit_weapon(int unit)
{
    // One shared zero row serves every failed lookup, so callers can read fields without a null
    // test and get range 0.
    static const WeaponData none{};
    const WeaponData* row = is_formula_unit(unit) ? weapon_row(gUnitDataTable[unit].weapon_addr) : nullptr;
    return row ? *row : none;
}

const UnitTypeData& unit_type(int unit)
{
    static const UnitTypeData none{};
    const UnitTypeData* row = is_formula_unit(unit) ? unit_type_row(gUnitDataTable[unit].unittype_addr) : nullptr;
    return row ? *row : none;
}

int unit_class(int unit)
{
    return unit_type(unit).unit_class;
}

int unit_weapon_range(int unit)
{
    return unit_weapon(unit).range;
}

bool is_mounted_cavalry(int unit)
{
    // A bad index has class 0 and fails the first test, so its formation is not read.
    return unit_class(unit) == 5 && gUnitDataTable[unit].formation == 0;
}

// Only the hex is checked; the unit index must already be valid.
TerrFXEntry unit_effect_at(int unit, int hex)
{
    const WorldHex* h = world_hex(hex);
    if (!h) {
        return TerrFXEntry{};
    }
    return get_terrain_effect(gUnitDataTable[unit], *h);
}

TerrFXEntry unit_own_effect(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    if (!is_world_xy(u.arrx, u.arry)) {
        return TerrFXEntry{};
    }
    return get_terrain_effect(u, gWorld[u.arrx][u.arry]);
}

int terrain_column(const TerrFXEntry& effect, int column)
{
    // The value array starts at file column 2, so column 16 reads value[14].
    return effect.value[column - 2];
}

int hex_elevation(int hex)
{
    const WorldHex* h = world_hex(hex);
    return h ? h->elevation : 0;
}

bool is_computer_side_unit(int unit)
{
    return is_computer_side(gUnitDataTable[unit].side);
}

bool is_computer_side(int side)
{
    switch (GameType) {
    case GAME_TYPE_COMPUTER_SIDE_1:
    // A campaign game adds GAME_TYPE_CAMPAIGN to the plain kind, hence the paired labels.
    case GAME_TYPE_CAMPAIGN + GAME_TYPE_COMPUTER_SIDE_1:
        return side == 1;
    case GAME_TYPE_COMPUTER_SIDE_0:
    case GAME_TYPE_CAMPAIGN + GAME_TYPE_COMPUTER_SIDE_0:
        return side == 0;
    case GAME_TYPE_COMPUTER_BOTH:
    case GAME_TYPE_CAMPAIGN + GAME_TYPE_COMPUTER_BOTH:
        return true;
    // Under other game types neither side counts as the computer's.
    default:
        return false;
    }
}

int men_in_map_hex(int x, int y)
{
    if (!is_world_xy(x, y)) {
        return 0;
    }
    const WorldHex& h = gWorld[x][y];
    int men = 0;
    // The second bound keeps the loop inside unit_num whatever the count says; entries outside the
    // unit table add no men.
    for (int i = 0; i < h.num_units && i < MAX_UNITS_PER_HEX; ++i) {
        if (is_formula_unit(h.unit_num[i])) {
            men += get_unit_effective_strength(h.unit_num[i]);
        }
    }
    return men;
}
