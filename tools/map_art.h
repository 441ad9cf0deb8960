// The demo art of the vok map: the 18 tile pages at full and half size, day
// and night, painted from the tile table as a hand-painted map of the 1860s;
// the five mask pictures, the map-marker sheets; all as LBM pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

inline constexpr int NUM_TILE_PAGES = 18;

// One tile of the tile table as the art needs it: its name, its cell and its
// mask flags.
struct MapArtTile {
    std::string name;
    int page;
    int column;
    int row;
    int mask_flags;
};
// The tiles of a tile table file ("tileinfo.txt"); false with the reason, also
// for a tile on the map's edge cell.
bool read_map_art_tiles(const std::string& path, std::vector<MapArtTile>* tiles, std::string* error);

// A full-size page (640 x 480) of the tiles on it, by day.
void build_tile_page(int page, const std::vector<MapArtTile>& tiles, std::vector<std::uint8_t>* pixels);
// The same page at half size (320 x 240), painted on the half-size lattice.
void build_half_page(int page, const std::vector<MapArtTile>& tiles, std::vector<std::uint8_t>* pixels);

// Writes every map picture into the folder.
bool write_map_art(const std::string& pics_folder, const std::string& tile_table, const Palette& palette,
                   std::string* error);
