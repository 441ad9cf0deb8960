// A small tile table for the editor's tools on a blank map: plain ground of
// the seven variants with its slopes of one raised centre or corner, woods as
// a base tile and as an overlay, fields with the orchard overlay, and every
// line kind's overlays for its ends, straights, bends and one junction (sides
// 0, 1 and 3) only, so that any other junction finds no tile.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/line_features.h"
#include "map_tables.h"

namespace edit_tiles {

inline constexpr int ANY = 9999999;
inline constexpr int NONE = 5555555;

// A row whose codes fit any hex.
inline TileDesc& open_tile(int id, int features, int overlay, int base_mask)
{
    TileDesc& t = map_tables::add_tile(id, features, overlay);
    t.base_mask = base_mask;
    for (int* list : {t.base_patterns, t.side2_codes, t.side3_codes}) {
        list[0] = ANY;
        list[1] = list[2] = list[3] = NONE;
    }
    t.area_code = t.side4_code = t.works_code = ANY;
    return t;
}

struct LineKind {
    int feature;
    int d0;
};
inline constexpr LineKind kLineKinds[] = {
    {FEATURE_CREEK, 1}, {FEATURE_FORD, 2},     {FEATURE_BRIDGE, 4}, {FEATURE_ROAD, 1},
    {FEATURE_TRAIL, 2}, {FEATURE_RAILROAD, 1}, {FEATURE_RIDGE, 2},  {FEATURE_STONE_WALL, 1},
};

// The side sets that have a tile: every end, straight and bend, and one junction.
inline std::vector<int> line_side_sets()
{
    std::vector<int> sets;
    for (int a = 0; a < 6; ++a) {
        sets.push_back(1 << a);
        for (int b = a + 1; b < 6; ++b) {
            sets.push_back((1 << a) | (1 << b));
        }
    }
    sets.push_back(1 | 2 | 8);
    return sets;
}

inline int side_code(int d0, int sides)
{
    int code = d0 * 1000000;
    for (int d = 0; d < 6; ++d) {
        if (sides & (1 << d)) {
            int p = 1;
            for (int k = d; k < 5; ++k) {
                p *= 10;
            }
            code += p;
        }
    }
    return code;
}

// The first id of the line rows; row ids count up from it in table order.
inline constexpr int FIRST_LINE_TILE = 1000;

inline void add_line_tiles()
{
    int id = FIRST_LINE_TILE;
    for (const LineKind& k : kLineKinds) {
        for (const int sides : line_side_sets()) {
            TileDesc& t = open_tile(id++, k.feature, 1, ANY);
            const int code = side_code(k.d0, sides);
            switch (k.feature) {
            case FEATURE_ROAD:
            case FEATURE_TRAIL:
                t.side2_codes[0] = code;
                break;
            case FEATURE_RAILROAD:
            case FEATURE_RIDGE:
                t.side3_codes[0] = code;
                break;
            case FEATURE_STONE_WALL:
                t.side4_code = code;
                break;
            default:
                t.base_patterns[0] = code;
                break;
            }
        }
    }
}

// Every hex of the 100 x 100 array, as raw bytes: a refused change must leave
// them all as they were.
inline std::vector<unsigned char> whole_world()
{
    std::vector<unsigned char> bytes(sizeof gWorld);
    std::memcpy(bytes.data(), gWorld, sizeof gWorld);
    return bytes;
}

// One hex's record, as raw bytes.
inline std::vector<unsigned char> hex_bytes(const WorldHex& hex)
{
    std::vector<unsigned char> bytes(sizeof(WorldHex));
    std::memcpy(bytes.data(), &hex, sizeof(WorldHex));
    return bytes;
}

// The row of the tile table with the id, -1 for none.
inline int tile_row(int id)
{
    for (int i = 0; i < gNumTiles; ++i) {
        if (gTileDesc[static_cast<std::size_t>(i)].id == id) {
            return i;
        }
    }
    return -1;
}

// The kind's overlay id on the hex, or -1.
inline int overlay_of(const WorldHex& h, int feature)
{
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        const int row = h.overlay_index[s];
        if (h.overlay_ids[s] != 99999 && row >= 0 && row < gNumTiles &&
            gTileDesc[static_cast<std::size_t>(row)].feature_value == feature) {
            return h.overlay_ids[s];
        }
    }
    return -1;
}

// The ids of the ground rows.
inline constexpr int WOODS_BASE = 20;       // + variant
inline constexpr int WOODS_OVERLAY = 30;    // + variant
inline constexpr int FIELDS_BASE = 40;      // + variant
inline constexpr int ORCHARD_OVERLAY = 50;  // any variant
inline constexpr int FIRST_SLOPE = 100;

// The whole table on a blank map of the size; every feature set a transition.
inline void set_up(int x_size, int y_size)
{
    gTileDesc.clear();
    gTransFX.clear();
    for (int v = 1; v <= 7; ++v) {
        open_tile(v, 1, 0, 0).variants[0] = static_cast<std::uint8_t>(v);
    }
    // One raised centre or corner.
    for (int d = 0; d < 7; ++d) {
        int mask = 1000000;
        for (int k = 0; k < d; ++k) {
            mask /= 10;
        }
        open_tile(FIRST_SLOPE + d, 1, 0, mask);
    }
    for (int v = 1; v <= 7; ++v) {
        open_tile(WOODS_BASE + v, 32768, 0, ANY).variants[0] = static_cast<std::uint8_t>(v);
        open_tile(WOODS_OVERLAY + v, 32768, 1, ANY).variants[0] = static_cast<std::uint8_t>(v);
        open_tile(FIELDS_BASE + v, 8, 0, 0).variants[0] = static_cast<std::uint8_t>(v);
    }
    TileDesc& orchard = open_tile(ORCHARD_OVERLAY, 262144, 1, ANY);
    for (int i = 0; i < 4; ++i) {
        orchard.variants[i] = static_cast<std::uint8_t>(i + 1);  // variants 5 to 7 have no orchard
    }
    add_line_tiles();
    const int lines[] = {256, 512, 16384, 32, 64, 1024, 2048, 4096};
    for (const int ground : {1, 8, 9, 262144, 32768, 8 + 262144, 1 + 32768, 1 + 262144}) {
        for (int m = 0; m < 256; ++m) {
            int set = ground;
            for (int b = 0; b < 8; ++b) {
                if (m & (1 << b)) {
                    set |= lines[b];
                }
            }
            gTransFX.push_back({set, 0, 0, 0});
        }
    }
    map_tables::sort_transitions(true);
    map_tables::blank_map(x_size, y_size);
}

}  // namespace edit_tiles
