// The cells of the unit box's portrait sheets (weapons, terrain, leaders):
// the cutters bind them and the art builder paints into exactly these
// rectangles.
#pragma once

#include "view/screen_sprite_cells.h"

inline constexpr int NUM_WEAPON_SPRITES = 63;
inline constexpr int NUM_TERRAIN_PORTRAITS = 22;
inline constexpr int NUM_LEADER_PORTRAITS = 112;

inline constexpr const char* weapon_small_sheet = "weap_sml.lbm";
inline constexpr const char* weapon_big_sheet = "weap_big.lbm";
inline constexpr const char* terrain_day_sheet = "terrain.lbm";
inline constexpr const char* terrain_night_sheet = "nterrain.lbm";
// Side 0, then side 1.
inline constexpr const char* leader_sheets[2] = {"cleader.lbm", "uleader.lbm"};

// Portrait i of a sheet.
constexpr SpriteCell weapon_small_cell(int i)
{
    return {static_cast<std::int16_t>((i / 21) * 128), static_cast<std::int16_t>((i % 21) * 19), 128, 19, 0};
}
constexpr SpriteCell weapon_big_cell(int i)
{
    return {static_cast<std::int16_t>((i / 21) * 175), static_cast<std::int16_t>((i % 21) * 23), 175, 23, 0};
}
constexpr SpriteCell terrain_cell(int i)
{
    return {static_cast<std::int16_t>((i % 9) * 71), static_cast<std::int16_t>((i / 9) * 30), 71, 30, 0};
}
// Fourteen faces to a row, eight rows.
constexpr SpriteCell leader_cell(int i)
{
    return {static_cast<std::int16_t>((i % 14) * 43), static_cast<std::int16_t>((i / 14) * 54), 43, 54, 0};
}

// What a terrain portrait shows, by its number (the transition table's third column).
enum TerrainPortrait : int {
    TERRAIN_PORTRAIT_OPEN = 0,
    TERRAIN_PORTRAIT_FIELDS = 1,
    TERRAIN_PORTRAIT_WOODS = 2,
    TERRAIN_PORTRAIT_ORCHARD = 3,
    TERRAIN_PORTRAIT_TOWN = 4,
    TERRAIN_PORTRAIT_RIVER = 5,
    TERRAIN_PORTRAIT_LAKE = 6,
    TERRAIN_PORTRAIT_WORKS = 7,
};
