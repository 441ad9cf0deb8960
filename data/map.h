// The vok map: one fixed array of 100 x 100 hex records, of which the current
// map uses the first xsize columns and ysize rows, with its labels and the
// table of terrain modifiers.
#pragma once

#include <cstdint>
#include <string>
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
    // Non-zero where the hex's masked overlays are blended into its ground
    // (drawing only; the rules never read it).
    std::int8_t overlay_value;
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
    // 1 when the scenario made the hex a supply source of the side, else 0.
    // Such a hex is also the side's created victory hex: its points never grow,
    // wear or score by holding, and a unit may leave the battle there.
    int supply_source[2];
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

// The first line of the hex and label files when it is not a row, kept to be
// written back (the label file only).
inline constexpr int MAP_FILE_LINE_LEN = 500;
extern char gMapHexHeader[MAP_FILE_LINE_LEN];
extern char gMapLabelHeader[MAP_FILE_LINE_LEN];

// The full-size hex geometry of the map view until the start-up work buffers
// set their own: tile size, the steps between columns and half rows, and the
// offsets of the first hex.
struct HexTileGeometry {
    int width;
    int height;
    int x_stagger;
    int y_stagger;
    int x_offset;
    int y_offset;
};
inline constexpr HexTileGeometry DEFAULT_TILE_GEOMETRY{70, 60, 53, 30, 17, 30};

// The hex number of a unit that stands off the map (its column and row are -1
// too) and of a neighbour beyond the map's edge. NO_NOTHING is kept for "no
// hex chosen" (a goal, a search that found nothing).
inline constexpr int OFF_MAP_HEX = -1;

// True for a column and row inside the 100 x 100 array.
inline bool is_world_xy(int x, int y)
{
    return x >= 0 && x < VOK_MAX_MAP_X && y >= 0 && y < VOK_MAX_MAP_Y;
}
// The hex record of a hex number, or null when the number names no hex of the
// array (OFF_MAP_HEX among them).
inline WorldHex* world_hex(int hex)
{
    if (hex < 0) {
        return nullptr;
    }
    const int x = hex / 100;
    const int y = hex % 100;
    return is_world_xy(x, y) ? &gWorld[x][y] : nullptr;
}

// The hex record of a hex number of the map in play (inside its size), or
// null: the hexes that an order may name.
inline WorldHex* map_hex_in_play(int hex)
{
    WorldHex* h = world_hex(hex);
    return h != nullptr && hex / 100 < gMapDesc.xsize && hex % 100 < gMapDesc.ysize ? h : nullptr;
}

// Refreshes what a hex derives from the tables: its tile and overlay indexes
// and feature bits (from the tile table), the units standing in it and its
// owner (from the unit table), its label index. Coordinates outside the array
// do nothing. A third unit in a hex is an assertion failure and is not listed.
void update_hex_links(int x, int y);
// The tile-derived part of that refresh on one hex record, wherever it is kept:
// tile and overlay indexes and the feature bits.
void refresh_hex_tiles(WorldHex& hex);
void update_all_hex_links();

// Every hex blank (no units, the variant pattern as base tiles, no overlays,
// elevation 5, no owner, no label, no terrain modifier), the terrain modifiers
// zero, and the screen positions set.
void clear_world_map();

// The picture position of every hex and of the two edge strips at both zooms.
void set_hex_geometry();

// A new blank map of the size: the tile table read again, every hex blank and
// refreshed, the screen rebuilt and the view put at column 0, row 0. False
// with the fault, and nothing changed, for a size outside 1..100 or when the
// tile table cannot be read.
bool set_map_size(int x_size, int y_size, std::string* error);
// Rebuilds the battle screen's windows and areas for the side to move.
void rebuild_map_screen();
// The view on the current unit when it belongs to the side to move, else at the map's corner.
void centre_on_current_unit();
// The editor's Map Size dialog, then set_map_size with the size it leaves;
// a dialog cancelled or closed leaves the map as it was (true).
bool run_map_size_dialog(std::string* error);

// Marks the tile rows that some hex uses as base or overlay tile.
void mark_tiles_in_use();

// The editor's marks of the map's outer ring: column 0, column xsize-2, row
// ysize-2 and the top row (row 0 in even, row 1 in odd columns), without the
// ring's four corners; every other hex of the map is cleared.
void mark_map_edge_hexes();
// Counts the calls of mark_map_edge_hexes, so that a search that clears only
// the marks it set itself knows when other marks were made.
extern int gMapMarkEdits;

// A digest of the game values of the map in play (what the map files hold,
// and who stands where).
std::uint64_t digest_map();
