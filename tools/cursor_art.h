// The demo cursor sheet "mouse02.lbm": 46 readable cursors in the cells the
// cursor cutter reads, drawn from simple shapes in the demo palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


// The 640 x 480 sheet; every pixel outside the cells is 0.
void build_cursor_sheet(std::vector<std::uint8_t>* pixels);
// Writes it in the demo palette into the pictures folder.
bool write_cursor_sheet(const std::string& pics_folder, std::string* error);
