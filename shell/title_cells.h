// The title screen's pictures and the cells of its button sheet, in the order
// of the buttons; the art builder draws the sheet from this table too.
#pragma once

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
// Continue a saved game, campaign, single battle, multiplayer, editor, quit.
inline constexpr TitleButtonCell title_button_cells[TITLE_BUTTON_COUNT] = {
    {0, 0, "Saved Game"},    {128, 0, "Campaign"}, {256, 0, "Single Battle"},
    {384, 0, "Multiplayer"}, {512, 0, "Editor"},   {0, 29, "Quit"},
};
