// The 7-digit pattern codes that join a hex's tiles to its neighbours, their
// matching rules, the four overlay slots of a hex, the saving and restoring of
// a hex with its six neighbours around a change of tiles, the blank map and
// the fixed pattern of tile variants.
//
// A code holds the digits d0..d6, d0 = code / 1000000. d0 is the hex's own
// state; d1..d6 belong to the six directions. In side codes (linear features)
// dk is 1 when the feature continues toward direction k-1; in corner codes
// (the area feature 128 and the base code) dk belongs to the corner where the
// sides of directions k-1 and k meet (d6 the corner of directions 5 and 0).
// The digit 9 means "any" where a rule says so.
#pragma once

#include "data/map.h"

inline constexpr int PATTERN_DIGITS = 7;
// The sort value of a free overlay slot: after every tile.
inline constexpr int FREE_SLOT_SORT_VALUE = 9999999;

// Digit i (0..6) of a code.
int pattern_digit(int code, int i);
// code = the sum of digit i x 10^(6-i), for count <= 7 (more is an assertion
// failure and gives 0). Stores the code and returns it.
int pack_pattern_code(const int* digits, int count, int* code);
// digit i = code / 10^(count-1-i) mod 10; more than 7 is an assertion failure.
void unpack_pattern_code(int* digits, int count, int code);

// Every digit pair equal or holding a 9 on either side.
bool pattern_codes_match(int a, int b);
// Every hex digit equal to the tile's digit plus 1, or the tile's digit 9.
bool pattern_codes_match_offset(int tile_mask, int hex_code);
bool pattern_in_list(const int list[4], int code);
bool digits_match_code(const int digits[PATTERN_DIGITS], int code);
bool digits_match_list(const int list[4], const int digits[PATTERN_DIGITS]);
// For side code 2, whose tiles spell out the hex digit by feature: some entry
// must match d1..d6, and then one must match all seven digits with d0 in turn
// 1 (with feature 32), 2 (with 64), 3 (with 32 or 64), 4 (with 32 or neither)
// and 0 (with neither).
bool find_pattern_in_list_by_feature(const int list[4], int code, int features);
// d1..d6 all 1; d0 is not looked at.
bool all_sides_joined(int code);

// Overlay slots: at most four tiles, sorted by their tiles' feature values,
// smallest first, free slots (NO_NOTHING) last.
int count_hex_overlays(const WorldHex& hex);
void clear_hex_overlays(WorldHex& hex);
// Puts the tile of the index into the first slot that is free or holds a tile
// of the same feature bit, and sorts the slots. False, nothing changed, when
// all four hold tiles of other features or the index names no tile.
bool set_hex_overlay(WorldHex& hex, int tile_id, int tile_index);
// Frees every slot whose tile carries the feature bit, and sorts the slots.
void remove_overlay_by_feature(WorldHex& hex, int feature);
// The same for the features 256, 16384 and 512.
void remove_feature_256_group_overlays(WorldHex& hex);
// The set without the bits 256, 512 and 16384.
int clear_feature_256_group(int features);

// A hex and its six neighbours (directions 0..5) as they were before a change;
// the places of neighbours outside the map hold nothing.
struct SavedHexes {
    WorldHex hexes[7];
    bool saved[7];
};
void save_hexes_around(int x, int y, SavedHexes* saved);
// Writes the saved hex back and every saved neighbour that lies on the map
// (0 <= column < xsize, 0 <= row < ysize).
void restore_saved_hexes(int x, int y, const SavedHexes& saved);
// update_hex_links of the hex and of each of its neighbours on the map.
void update_hex_links_around(int x, int y);

// Every operation that changes the tiles of a hex runs through this: the hex
// and its neighbours are saved first, and when the change fails (returns
// false) all seven are put back, so a failed edit leaves the map as it was.
template <class Change>
bool change_hex_tiles(int x, int y, Change&& change)
{
    SavedHexes saved;
    save_hexes_around(x, y, &saved);
    if (change()) {
        return true;
    }
    restore_saved_hexes(x, y, saved);
    return false;
}

// A hex picked with the mouse: column and row (-1 for an edge strip).
struct HexPick {
    int x;
    int y;
};
// For three mutually adjacent picked hexes, the digit (1..6) of hex (x, y)'s
// corner that they share; 0 after an assertion failure when they do not fit.
int side_between_pattern_hexes(const HexPick picks[3], int x, int y);

// Blanks every hex of a world array: the variant pattern as base tile, no
// overlays, base code 0, elevation 5, no owner, no points, no supply source, no
// label, no side codes, no terrain modifier, no marker, no attack count. The
// feature bits are left for the refresh to derive.
using WorldArray = WorldHex[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
void blank_world_hexes(WorldArray& world);
// Blanks gWorld and zeroes the terrain modifiers.
void reset_world_hexes();
// Writes the variant pattern (1..7) into all 100 x 100 hexes: no hex has the
// variant of any of its six neighbours.
void assign_tile_variants();
