// The cells of the weapon screen's parts in "weappart.lbm" (placed above the
// sheet's condition rows, which start at row 187), its picker bar cells, and
// the big weapon portraits of "weap_big.lbm" as the screen cuts them: the
// cutter binds them and the art builder paints into exactly these rectangles.
#pragma once

#include "view/screen_sprite_cells.h"
#include "view/unit_box_cells.h"

inline constexpr const char* weapon_screen_background = "weappurc.lbm";

// The parts, by their row of the screen's set.
enum WeaponPart : int {
    WP_PART_CARD = 0,
    WP_PART_FILTER_LIT = 1,     // 1..4: infantry, cavalry, artillery, specialists
    WP_PART_FILTER_UNLIT = 5,   // 5..8: the same
    WP_PART_DISMISS_UP = 9,
    WP_PART_DISMISS_DOWN = 10,
    WP_PART_DISMISS_UNAVAILABLE = 11,
    WP_PART_PREVIOUS_UP = 12,
    WP_PART_NEXT_UP = 13,
    WP_PART_NEXT_DOWN = 14,
    WP_PART_PREVIOUS_DOWN = 15,
    WP_PART_OUTLINE_CURRENT = 16,
    WP_PART_OUTLINE_SELECTED = 17,
    WP_PART_PIP = 18,
    WP_PART_PICKER_FRAME = 19,
    WP_PART_PORTRAIT_FRAME = 20,
    WP_PART_FULL_SUPPLY = 21,
    WP_PART_ARMY_SUPPLY = 22,
    WP_PART_STRIP = 23,
    WP_PART_BUY_UP = 24,
    WP_PART_BUY_DOWN = 25,
    NUM_WEAPON_PARTS = 26,
};

inline constexpr SpriteCell weapon_part_cells[NUM_WEAPON_PARTS] = {
    {0, 0, 183, 57, 0},  // card frame
    {0, 144, 26, 22, 0},
    {27, 144, 26, 22, 0},
    {54, 144, 26, 22, 0},
    {81, 144, 26, 22, 0},  // lit filters
    {108, 144, 26, 22, 0},
    {135, 144, 26, 22, 0},
    {162, 144, 26, 22, 0},
    {189, 144, 26, 22, 0},  // unlit filters
    {466, 72, 57, 18, 0},
    {466, 91, 57, 18, 0},
    {466, 110, 57, 18, 0},  // dismiss up, down, unavailable
    {524, 72, 35, 22, 0},
    {560, 72, 35, 22, 0},
    {560, 95, 35, 22, 0},
    {524, 95, 35, 22, 0},  // previous up, next up, next down, previous down
    {184, 0, 183, 57, 1},
    {368, 0, 183, 57, 1},  // outlines: the current weapon, the selected one
    {220, 168, 9, 4, 1},   // pip
    {184, 72, 13, 58, 0},  // picker frame
    {198, 72, 71, 58, 0},  // portrait frame
    {552, 0, 63, 71, 0},   // full-supply cost
    {402, 72, 63, 71, 0},  // army supply
    {0, 72, 182, 56, 0},   // strip
    {270, 72, 65, 60, 0},
    {336, 72, 65, 60, 0},  // buy up, down
};

// The pickers' bar looks, as the control kit draws a bar: 1 the upper end
// pressed, 2 the thumb, 4 the lower end pressed (0 and 3 unused).
inline constexpr int NUM_PICKER_BAR_CELLS = 5;
inline constexpr SpriteCell picker_bar_cells[NUM_PICKER_BAR_CELLS] = {
    {240, 144, 9, 11, 0}, {250, 144, 9, 11, 0}, {260, 144, 9, 9, 0}, {270, 144, 9, 11, 0}, {280, 144, 9, 11, 0},
};

// A weapon card's portrait: 174 x 22 at the big portrait's place, the last
// row cut short at the sheet's bottom rather than read past it.
constexpr SpriteCell weapon_card_portrait_cell(int i)
{
    const SpriteCell big = weapon_big_cell(i);
    const int height = big.y + 22 > 480 ? 480 - big.y : 22;
    return {big.x, big.y, 174, static_cast<std::int16_t>(height), 0};
}

static_assert(weapon_card_portrait_cell(NUM_WEAPON_SPRITES - 1).y + weapon_card_portrait_cell(NUM_WEAPON_SPRITES - 1).height <= 480);
