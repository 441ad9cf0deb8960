// Lookups the vok formulas share: a unit's weapon, class and ground, hex
// elevations, and the side the computer plays.
#pragma once

#include "data/rule_tables.h"
#include "data/vok/vok_records.h"

// A unit index of the table in play.
bool is_formula_unit(int unit);

// The unit's organisation; null when its index is outside the table.
const OrgData* unit_org(int unit);
// The scenario's scale is brigades (its units are brigades of divisions of
// corps), not regiments.
bool brigade_scale();

// The unit's weapon row and type row; a zero row when its index is outside the table.
const WeaponData& unit_weapon(int unit);
const UnitTypeData& unit_type(int unit);
int unit_class(int unit);
int unit_weapon_range(int unit);
// Cavalry on horseback (class 5, formation 0).
bool is_mounted_cavalry(int unit);

// The terrain effect of a hex (by number) for the unit, and of the unit's own
// hex; all zero for a hex outside the map.
TerrFXEntry unit_effect_at(int unit, int hex);
TerrFXEntry unit_own_effect(int unit);
// A terrain value by its terrfx.txt column (16..26).
int terrain_column(const TerrFXEntry& effect, int column);

// The elevation of a hex by number, 0 outside the map.
int hex_elevation(int hex);

// Whether the computer plays the unit's side in this kind of game. It reads
// only the game type, which both machines of a game hold alike.
bool is_computer_side_unit(int unit);
bool is_computer_side(int side);

// The men standing in a hex, by its column and row.
int men_in_map_hex(int x, int y);
