// The overview's demo tile sheets, "overtil1.lbm" by day and "noverti2.lbm"
// at night: each tile of the tile table as a 3 x 3 mini tile, its colours
// taken from the tile's half-size picture, in the overview's cell of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


// The cell of a tile's mini tile in the sheet (x past 636 for the last two
// columns of the last page, which the sheet has no room for).
int overview_tile_cell_x(int page, int column);
int overview_tile_cell_y(int row);

// The day sheet (640 x 480) of the tiles of a tile table file; false with the
// reason when the table cannot be read.
bool build_overview_tile_sheet(const std::string& tile_table, std::vector<std::uint8_t>* pixels, std::string* error);
bool write_overview_tile_art(const std::string& pics_folder, const std::string& tile_table, std::string* error);
