// The demo art of the screen sprite sheets "mouse01.lbm", "scrnpart.lbm" and
// "weappart.lbm": parchment, wood and brass painted into the cells of the
// sprite sets' table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "tools/paint_kit.h"

// The 640 x 480 pixels of a screen sheet (SHEET_MOUSE01 ...).
void build_screen_sheet(int sheet, const Palette& palette, std::vector<std::uint8_t>* pixels);
// A bevelled plate of wood in a brass rim filling the canvas's cell (the
// in-game and screen-part buttons); look 0 up, 1 pressed, 2 disabled (grey
// stone); round leaves the corners transparent.
void paint_plate(Canvas& c, int look, bool round);
// Writes the three sheets into the folder.
bool write_screen_sprite_art(const std::string& pics_folder, const Palette& palette, std::string* error);
