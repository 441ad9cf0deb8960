// The title screen's demo pictures: "titlesel.lbm", a field at dusk under the
// game's name with a wooden board for the buttons, and "titlebut.lbm", the
// sheet of the six 128 x 29 brass buttons lettered from the title's cell table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/title_cells.h"

// The 640 x 480 pictures; false with the reason when a face cannot be read
// or a label does not fit its button.
bool build_title_picture(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error);
bool build_title_button_sheet(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error);
bool write_title_art(const std::string& pics_folder, std::string* error);
