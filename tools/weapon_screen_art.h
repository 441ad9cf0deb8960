// The weapon purchase screen's demo art: its background "weappurc.lbm" (a
// baize-covered armory table with the card rows, the commander, brigade and
// pricing panels and the Done button) and its parts, painted into the cells
// of "weappart.lbm" that lie above that sheet's condition rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Canvas;

void build_weapon_screen_background(std::vector<std::uint8_t>* pixels);
// Paints the screen's parts and picker bar looks into their cells of the sheet.
void paint_weapon_screen_parts(Canvas& c);
bool write_weapon_screen_art(const std::string& pics_folder, std::string* error);
