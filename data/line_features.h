// The line features of the vok map that run from hex side to hex side: the
// creek, ford and bridge group (256, 512, 16384, kept in the base pattern),
// the road and trail pair (32, 64, side code 2), the railroad and ridge pair
// (1024, 2048, side code 3) and the stone wall (4096, side code 4). A join
// sets the digit of the shared side in both hexes and a cut clears it; after
// either, each hex's tile of the feature is chosen again from the tile table.
//
// Like the other joined features, every change runs on a patch of the hex and
// its six neighbours and is written to the map only when it succeeded whole.
#pragma once

#include "data/hex_patterns.h"

inline constexpr int FEATURE_CREEK = 256;
inline constexpr int FEATURE_FORD = 512;
inline constexpr int FEATURE_BRIDGE = 16384;
inline constexpr int FEATURE_ROAD = 32;
inline constexpr int FEATURE_TRAIL = 64;
inline constexpr int FEATURE_RAILROAD = 1024;
inline constexpr int FEATURE_RIDGE = 2048;
inline constexpr int FEATURE_STONE_WALL = 4096;
// Every feature bit that runs from side to side.
inline constexpr int LINE_FEATURES = FEATURE_CREEK | FEATURE_FORD | FEATURE_BRIDGE | FEATURE_ROAD | FEATURE_TRAIL |
                                     FEATURE_RAILROAD | FEATURE_RIDGE | FEATURE_STONE_WALL;

// The hex, or the feature set, carries one of 256, 512 and 16384.
bool hex_has_feature_256_group(const WorldHex& hex);
bool has_feature_256_group(int features);
// The neighbour of (x, y) in the direction is off the map or carries the river.
bool hex_side_has_feature(int x, int y, int direction);

// Tile pickers by the seven digits of the kind's side code: with sides left,
// the first fitting row of the kind becomes an overlay; with none left the
// kind leaves the hex (its overlays, and a base tile drawn with it, replaced by
// the plain one that fits). The digits are stored as the hex's code. A cover
// (32768) over the hex is laid again on top. 1 on success and for a hex off
// the map; 0, the hex as it was, when no row fits or no slot is free.
int repattern_feature_256_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
int repattern_feature_4096_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
int repattern_feature_32_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
int repattern_feature_64_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
int repattern_feature_1024_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
int repattern_feature_2048_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
// The same for the overlay of a line kind already on the hex, by the hex's
// own code, without laying the cover again: what the re-join of a hex's
// overlays calls. A creek joined toward a river takes its mouth's overlay
// again where a row draws it. -1 when the feature is not a line kind.
int rejoin_line_overlay(WorldHex& hex, int feature);
// The creek's extra overlay where it runs between a river hex and another:
// the digits' own digit becomes 5 and each joined side toward a river 3. The
// side code is left as it was; 0 when no row fits or the hex carries 512 or
// 16384.
int place_feature_256_crossing_overlay(WorldHex& hex, int digits[PATTERN_DIGITS]);

// Joins the patch's hex to its neighbour in the direction (both on the map)
// with the line of the feature, or cuts that join. The feature is the kind the
// tool lays on a plain hex (256, 512, 16384, 32, 64, 1024, 2048 or 4096). A
// hex that already carries a creek-group kind keeps it and only gains the
// side; a hex that carries the other kind of a pair takes the line in that
// kind (a road into a trail hex joins the trail). A cut of a creek-group kind
// cuts whichever of the three the hexes carry; a cut of a pair's kind cuts the
// other kind on a hex that carries it. 1 on success; 0 with the patch as it was.
int add_line_feature_on(SavedHexes& patch, int direction, int feature, int refresh);
int remove_line_feature_on(SavedHexes& patch, int direction, int feature, int refresh);
// The same between the map's hex (x, y) and its neighbour (px, py); 0 with the
// map unchanged when they are not neighbours on the map.
int add_line_feature(int x, int y, int px, int py, int feature, int refresh);
int remove_line_feature(int x, int y, int px, int py, int feature, int refresh);
