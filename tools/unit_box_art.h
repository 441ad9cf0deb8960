// The demo art of the unit box's portrait sheets: the weapons (small and
// big), the terrain views by day and night, and the leaders of both sides,
// painted into the cells of view/unit_box_cells.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

enum UnitBoxSheet : int {
    UNIT_BOX_WEAPONS_SMALL = 0,
    UNIT_BOX_WEAPONS_BIG,
    UNIT_BOX_TERRAIN_DAY,
    UNIT_BOX_TERRAIN_NIGHT,
    UNIT_BOX_LEADERS_0,
    UNIT_BOX_LEADERS_1,
    NUM_UNIT_BOX_SHEETS,
};

// The 640 x 480 pixels of a sheet, and its file name.
void build_unit_box_sheet(int sheet, const Palette& palette, std::vector<std::uint8_t>* pixels);
const char* unit_box_sheet_name(int sheet);
// Writes the six sheets into the folder.
bool write_unit_box_art(const std::string& pics_folder, std::string* error);
