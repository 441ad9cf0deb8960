// Terrain effects: what the ground of a hex means for a unit (movement,
// formation and attack costs, dig-in and rest permissions, covers, morale,
// the terms of the organisation and health formulas), the effect of a step
// into a neighbouring hex with the hex side crossed, the zone of control and
// the climb, and whether a unit's class may stand in a hex at all.
//
// An effect is a TerrFXEntry of 25 values, named by TerrFXValue; the rule
// formulas read them by terrfx.txt column (value index + 2). A movement cost
// (value 4) of 0 means the hex or the step cannot be entered.
//
// Everything here feeds the rules and reads only what both machines share:
// an enemy counts as visible when its spotted flag is set.
#pragma once


#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_records.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"

// The most terrains one feature set stands for: one per feature bit.
inline constexpr int MAX_FEATURE_TERRAINS = 20;
// Unit classes with their own terrain rules (they keep to the covered ground).
inline constexpr int SPECIAL_TERRAIN_CLASS_A = 11;
inline constexpr int SPECIAL_TERRAIN_CLASS_B = 12;

// The terrain id of the transition row of the feature set, or NO_NOTHING.
int find_transfx_tile(int feature_set);
// True when the set has a transition row whose adds-height flag is non-zero.
bool feature_set_adds_height(int feature_set);
// The terrains a feature set stands for: the set itself when its transition
// row names a terrain 1..99998, else each of its feature bits in the order
// 1, 2, 4, ..., 4096, 0x20000, 0x4000, 0x8000, 0x10000, 8192, 0x40000, 0x80000.
void list_feature_terrain_ids(int feature_set, int list[MAX_FEATURE_TERRAINS], int* count);

// The effect of the hex for the unit: the terrain rows of its class and
// formation for every terrain of the hex merged (costs and terms added; digging
// in and resting allowed only when every terrain allows them), then the hex's
// terrain modifier. A hex without terrain allows both, at no cost.
TerrFXEntry get_terrain_effect(const UnitData& unit, const WorldHex& hex);

// The effect of stepping from the hex left into its neighbour, the hex entered
// (hex numbers): the entered hex's effect with the cost of the hex side
// crossed, the zone of control (mode 0 only; a non-zero mode is a free step of
// a retreat, rout or advance, which also tests entry by the fleeing cost), an
// enemy in the hex and the climb. Values 4 and 7 of 0: the step cannot be made.
TerrFXEntry get_move_terrain_effect(const UnitData& unit, int hex_entered, int hex_left, int mode);

// What the ground of the hex entered makes of a step into it, by the direction
// from it back to the hex left: the movement and fleeing costs once the hex
// side is crossed, both 0 when the side cannot be crossed or the unit may not
// stand in the hex, before the zone of control, an enemy and the climb that
// get_move_terrain_effect adds. Alike for every hex of the same features,
// terrain modifier, base pattern and side codes 1 and 3.
struct GroundStepCosts {
    int move[6];
    int flee[6];
};
GroundStepCosts ground_step_costs(const UnitData& unit, int hex_entered, int mode);

// A count raised by every change of the tables the terrain effects read (the
// terrain, transition and unit-type tables and the terrain modifiers): what
// is worked out from them may be kept while it stays the same.
unsigned terrain_tables_version();
void note_terrain_tables_changed();

// The terrain id of the hex side between the two neighbouring hexes, or 0.
int get_side_terrain_id(int hex_entered, int hex_left);

// The hex attacked's effect with value 4 replaced by the cost of the attack
// step: the attack cost, or for a unit that must first change formation the
// attack cost in formation 1 plus the formation cost of its own hex.
TerrFXEntry get_step_terrain_effect(const UnitData& unit, int hex_attacked, int own_hex);

// Whether the unit may cross the side between the two neighbouring hexes.
bool can_cross_hex_side(const UnitData& unit, int hex_entered, int hex_left);

// Whether the unit may stand in the hex by its terrain: the effect's movement
// cost (the fleeing cost for a non-zero mode) must lie in 1..19 and the hex's
// area code must suit the unit's class. Without an effect it is computed.
bool can_unit_enter_terrain(int x, int y, const UnitData& unit, int mode, const TerrFXEntry* effect);

// The number of the unit's six neighbours on the playable map whose first unit
// belongs to the other side.
int count_adjacent_enemy_hexes(int unit);

// The zone of control. A unit exerts one when its type does and it is in
// formation 1 or its type has one formation only.
bool unit_exerts_zone_of_control(const UnitData& unit);
// The hex holds units, its first unit belongs to another side and is spotted.
inline bool VOK_visible_enemy_in_hex(int side, int x, int y)
{
    if (!is_world_xy(x, y)) {
        return false;
    }
    const WorldHex& h = gWorld[x][y];
    if (h.num_units <= 0) {
        return false;
    }
    const int first = h.unit_num[0];
    return first >= 0 && first < gNumUnits && gUnitDataTable[first].side != side &&
           gUnitDataTable[first].spotted != 0;
}
// A visible enemy stands in the hex, or a neighbour holds units of another
// side whose first unit is spotted and of which one exerts a zone of control.
bool VOK_enemy_adjacent_to_hex(int side, int hex);
// The hex's first unit is a spotted enemy and one of its units exerts a zone of control.
bool VOK_enemy_zone_in_hex(int side, int x, int y);
// VOK_enemy_adjacent_to_hex with each neighbour's zone given by zone(x, y).
template <class Zone>
bool enemy_adjacent_to_hex(int side, int hex, const Zone& zone)
{
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    if (hex < 0 || !is_world_xy(x, y)) {
        return false;
    }
    if (VOK_visible_enemy_in_hex(side, x, y)) {
        return true;
    }
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        if (get_neighbour_xy(x, y, &nx, &ny, d) != -1 && is_world_xy(nx, ny) && zone(nx, ny)) {
            return true;
        }
    }
    return false;
}
