// The vok map: one fixed array of 100 x 100 hex records, of which the current
// map uses the first xsize columns and ysize rows, with its labels and the
// table of terrain modifiers.
#pragma once

#include <cstdint>
#include <type_traits>

inline constexpr int VOK_MAX_MAP_X = 100;
inline constexpr int VOK_MAX_MAP_Y = 100;
inline constexpr int MAX_UNITS_PER_HEX = 2;
inline constexpr int MAX_STACKED = MAX_UNITS_PER_HEX;
inline constexpr int MAX_OVERLAYS = 4;
inline constexpr int MAX_MAP_LABELS = 1000;
inline constexpr int NUM_TERR_MODS = 72;
inline constexpr int MAP_DESCRIPTION_LEN = 80;
inline constexpr int MAP_LABEL_LEN = 40;

// The map description: the map's width and height in hexes, and its name.
struct MapDesc {
    int xsize;
    int ysize;
    char description[MAP_DESCRIPTION_LEN];
};
extern MapDesc gMapDesc;

// One hex of the map. The side codes are 7-digit numbers that the tile
// patterns use to join linear features.
struct WorldHex {
    int hex_num;
    int tile_id;
    int tile_index;
    int features;  // terrain-feature bit set, derived from the tiles
    int overlay_ids[MAX_OVERLAYS];
    int overlay_index[MAX_OVERLAYS];
    int base_code;  // 7-digit corner code of the base terrain's heights
    std::int8_t variant;
    int elevation;
    int owner;  // side holding the hex, 2 for none
    int victory_points[2];
    int label_id;
    int label_index;
    int unit_num[MAX_UNITS_PER_HEX];
    int unit_ids[MAX_UNITS_PER_HEX];
    int num_units;
    int screen_x;
    int screen_y;
    int half_x;
    int half_y;
    int base_pattern;
    int side_codes[4];  // side codes 1 to 4
    int side_code5;
    int map_mark;
    int visibility_mark;
    int terrain_modifier;  // index into gTerrMods, NO_NOTHING for none
    int created_victory_points[2];
    int unit_marker;
    int attack_counter;
};
static_assert(sizeof(WorldHex) == 168 && std::is_trivially_copyable_v<WorldHex>);

extern WorldHex gWorld[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
// The strips left of the map (column -1) and above it (row -1); only their
// screen positions are used.
extern WorldHex gLeftEdge[VOK_MAX_MAP_Y];
extern WorldHex gTopEdge[VOK_MAX_MAP_X];

struct MapLabel {
    int number;
    char text[MAP_LABEL_LEN];
};
extern MapLabel gLabels[MAX_MAP_LABELS];
extern int gNumLabels;

struct TerrModEntry {
    int morale;
    int movement;
    int attack_cost;
    int natural_cover;
    int prepared_cover;
};
extern TerrModEntry gTerrMods[NUM_TERR_MODS];
