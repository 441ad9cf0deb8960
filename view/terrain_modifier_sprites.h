// The pictures of the terrain modifiers, drawn over the hexes that name one:
// 72 cells at each zoom, cut from the day or night sheets.
#pragma once

#include <cstdint>

#include "platform/sprite.h"
#include "view/hex_tile_cells.h"

extern SpriteSlot terr_mod_slots[NUM_TERR_MOD_SPRITES];
extern SpriteSlot half_terr_mod_slots[NUM_TERR_MOD_SPRITES];
// 1 while the night sheets are cut, 0 for the day sheets, -1 before the first cut.
extern int terr_mod_sprites_light;

// (Re)cuts both sets for the light of the current time of day; a sheet that
// is missing or damaged leaves its set empty after its warning.
void load_terrain_modifier_sprites();
// The modifier's picture of the hex at the current zoom, when the hex names one (0-71).
void VOK_draw_terrain_modifier(std::uint8_t* buffer, int column, int row, int x, int y);
void free_terrain_modifier_sprites();
