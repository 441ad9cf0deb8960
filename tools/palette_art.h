// The demo sheet of the editor's Terrain palette: the 26 buttons' pictures,
// normal and selected, in the demo palette's colours and again in 16 colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

// The 640 x 96 sheet: row of cells 0 the normal pictures, 1 the selected
// ones, 2 and 3 the same in the 16 colours nearest the standard ones.
void build_palette_sheet(const Palette& palette, std::vector<std::uint8_t>* pixels);
bool write_palette_sheet(const std::string& pics_folder, std::string* error);
