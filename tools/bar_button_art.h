// The demo sheet "turndisp.lbm": the turn display's time-of-day pictures of
// both sides and the faces of its controls and of button bar 2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 640 x 480 sheet; every pixel outside the cells is 0.
void build_bar_button_sheet(std::vector<std::uint8_t>* pixels);
bool write_bar_button_sheet(const std::string& pics_folder, std::string* error);
