// The briefing screen's demo art: its background "full_a.lbm", and its
// scroll, Start and Continue buttons and the overview's frame in the cells
// of "mouse01.lbm" that the screen cuts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 640 x 480 background.
void build_briefing_picture(std::vector<std::uint8_t>* pixels);
// Paints the briefing's cells into a 640 x 480 sheet, leaving the rest.
void paint_briefing_cells(std::vector<std::uint8_t>* sheet);
// Writes the background, and adds the cells to the "mouse01.lbm" already in
// the folder (its other cells are kept).
bool write_briefing_art(const std::string& pics_folder, std::string* error);
