// The cells of the bottom bars' button sheet "turndisp.lbm": the turn
// display's time-of-day pictures and control faces and button bar 2's
// faces. The cutter binds them and the art builder paints into exactly
// these rectangles.
#pragma once

#include "view/screen_sprite_cells.h"

inline constexpr const char* BAR_BUTTON_SHEET = "turndisp.lbm";

// Rows of the set.
enum BarButtonSprite : int {
    BAR_TIME_OF_DAY = 0,  // eight pictures: side x 4 + light
    BAR_UNDO_INACTIVE = 8,
    BAR_UNDO_ACTIVE = 9,
    BAR_UNDO_PRESSED = 10,
    BAR_ZOOM_UP = 11,
    BAR_ZOOM_PRESSED = 12,
    BAR_END_TURN_UP = 13,
    BAR_END_TURN_PRESSED = 14,
    BAR_TENT_UP = 15,
    BAR_TENT_PRESSED = 16,
    BAR_MENU_UP = 17,
    BAR_MENU_PRESSED = 18,
    NUM_BAR_BUTTON_SPRITES = 19,
};

inline constexpr int TIME_OF_DAY_WIDTH = 31;
inline constexpr int TIME_OF_DAY_HEIGHT = 19;
inline constexpr int BAR_FACE_WIDTH = 36;
inline constexpr int BAR_FACE_HEIGHT = 19;

namespace bar_cells {
using namespace screen_cells_detail;
inline constexpr auto bar_buttons = join(run<8>(0, 0, 32, 0, TIME_OF_DAY_WIDTH, TIME_OF_DAY_HEIGHT, 0),
                                         run<11>(0, 24, 37, 0, BAR_FACE_WIDTH, BAR_FACE_HEIGHT, 1));
}  // namespace bar_cells

static_assert(bar_cells::bar_buttons.size() == NUM_BAR_BUTTON_SPRITES);
