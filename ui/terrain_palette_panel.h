// The editor's tool window "Terrain" and the Turn Selection dialog drawn by
// the ImGui layer from plain data: the palette's picture buttons in two
// columns, the pressed one's picture its selected one, and the turn's combo
// with Confirm and Cancel.
#pragma once

#include <cstdint>

inline constexpr int PALETTE_BUTTON_COUNT = 26;
inline constexpr int PALETTE_COLUMNS = 2;
inline constexpr int PALETTE_PICTURE_SIZE = 22;

// A button's picture: colours in ImGui's packing (red in the low byte, alpha
// in the high one), row by row.
struct PalettePicture {
    std::uint32_t pixels[PALETTE_PICTURE_SIZE * PALETTE_PICTURE_SIZE] = {};
};

struct TerrainPaletteModel {
    // The window's top-left corner on the picture.
    int x = 0;
    int y = 0;
    // By place, row by row, the left button first.
    const PalettePicture* normal[PALETTE_BUTTON_COUNT] = {};
    const PalettePicture* selected[PALETTE_BUTTON_COUNT] = {};
    // The place drawn in its selected picture, -1 for none.
    int selected_place = -1;
    // Called inside the frame when a button is pressed (its place) or the
    // close box is (-1); the runner acts on it after the frame.
    void (*answered)(int place) = nullptr;
};

// The window's size on the picture.
int terrain_palette_width();
int terrain_palette_height();

// Shows the model's palette each frame until closed; the model must stay
// alive while it is shown.
void show_terrain_palette_panel(TerrainPaletteModel* model);
void close_terrain_palette_panel();

enum TurnPanelAnswer : int {
    TURN_PANEL_OPEN = 0,
    TURN_PANEL_CONFIRM = 1,
    TURN_PANEL_CANCEL = 2,
};
inline constexpr int TURN_PANEL_TURNS = 100;  // "0" to "99"

struct TurnSelectionModel {
    int turn = 0;  // the entry selected
    int answer = TURN_PANEL_OPEN;
};
void show_turn_selection_panel(TurnSelectionModel* model);
void close_turn_selection_panel();
