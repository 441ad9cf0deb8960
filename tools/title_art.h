// The title screen's demo pictures: "titlesel.lbm", a field at dusk under the
// game's name with a wooden board for the buttons, and "titlebut.lbm", the
// sheet of the six 128 x 29 brass buttons with their labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* TITLE_PICTURE = "titlesel.lbm";
inline constexpr const char* TITLE_BUTTON_SHEET = "titlebut.lbm";
inline constexpr int TITLE_BUTTON_COUNT = 6;
inline constexpr int TITLE_BUTTON_WIDTH = 128;
inline constexpr int TITLE_BUTTON_HEIGHT = 29;

struct TitleButtonCell {
    int x;  // the cell's top-left corner in the sheet
    int y;
    const char* label;
};
// In the order of the title screen's sprites: continue, campaign, single
// battle, multiplayer, editor, quit.
extern const TitleButtonCell title_button_cells[TITLE_BUTTON_COUNT];

// The 640 x 480 pictures; false with the reason when a face cannot be read
// or a label does not fit its button.
bool build_title_picture(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error);
bool build_title_button_sheet(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error);
bool write_title_art(const std::string& pics_folder, std::string* error);
