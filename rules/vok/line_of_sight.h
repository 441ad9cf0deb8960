// Hex distances and lines of sight on the vok map, and the spotting of units.
//
// The spotted flags feed the rules (a move stops when it reveals an enemy, a
// zone of control needs a seen enemy), so they are worked out alike on every
// machine of a game: from the units, the map and the game options only.
#pragma once

inline constexpr int MAX_LOS_HEXES = 400;

// One hex of the last line built: column, row, axial z, whether it is one of a
// side pair (the line runs between the two), and whether it was replaced by a
// side pair and is not tested.
struct LosHex {
    int x;
    int y;
    int z;
    int spine;
    int skip;
};
extern LosHex gLosHex[MAX_LOS_HEXES];
extern int gNumLosHexes;

// The distance in hexes between two hexes of the current map.
int get_hex_distance(int hex_a, int hex_b);
int get_hex_distance_xy(int x1, int y1, int x2, int y2);

// The hexes of the line from one hex to another, without the first.
void VOK_build_hex_line(int from_hex, int to_hex, int display);
// 1 when the line between the two hexes is clear: its hexes are tested in the
// order of the line built, up to the first that blocks (the line built stays
// as it was).
int VOK_line_of_sight_xy(int x1, int y1, int x2, int y2);
// How many hexes of its line the last VOK_line_of_sight_xy tested.
int VOK_line_of_sight_hexes_tested();
int VOK_unit_line_of_sight_to_hex(int unit, int hex);
// The height test over the line last built between the two hexes.
int VOK_heights_allow_sight(int x1, int y1, int x2, int y2);
// The direction of the first hex of the line that neighbours the start.
int get_first_step_direction(int from_hex, int to_hex);

// Spotting.
int VOK_unit_sight_range(int unit);
void VOK_update_spotting_both_sides();
void VOK_update_spotted_units(int side);
int VOK_unit_spots_enemies(int unit);
void VOK_update_unit_spotted(int unit);

// The range display of a unit: the hexes it sees or may fire at.
void VOK_clear_hex_visibility();
void VOK_mark_hexes_seen_by_unit(int unit);
