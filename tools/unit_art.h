// The demo unit sheets: small period figures in each side's colours, one
// picture per kind, stacking, formation and strength, laid out in the cells
// the unit sprite cutter reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/paint_kit.h"

// Sheet index 0 to 15 in cutting order (see unit_sheet); the pixels are the
// sheet's own size, 640 x 480 or 320 x 240, 0 outside the filled cells.
void build_unit_sheet(int index, std::vector<std::uint8_t>* pixels);
// The side's night picture of a unit in the marker sheet's cell the canvas
// is on: a line of dark figures under its colours, whose kind cannot be told.
void paint_night_unit(Canvas& c, int side);
// Writes all sixteen in the demo palette into the pictures folder.
bool write_unit_sheets(const std::string& pics_folder, std::string* error);
