// The vok map's hex-tile graphics: the 18 tile pages at both sizes, day or
// night, cut into slots; the cached sprites of the tiles in use; the masks and
// the masked overlays; the map-marker sheet; the map's edge cells; one hex's
// terrain drawn at either zoom; and the half-zoom position helpers.
#pragma once

#include <cstdint>

#include "platform/sprite.h"
#include "view/hex_tile_cells.h"

// The page buffers, null while not loaded (in play they are freed after cutting).
extern std::uint8_t* vok_hex_sprite_buffer[NUM_HEX_PAGES];
extern std::uint8_t* vok_half_sprite_buffer[NUM_HEX_PAGES];
// The cells of every page; a tile's slot points at the tile's own copy once cut.
extern SpriteSlot tile_page_slots[NUM_HEX_PAGES * CELLS_PER_PAGE];
extern SpriteSlot half_tile_page_slots[NUM_HEX_PAGES * CELLS_PER_PAGE];
extern SpriteSlot mask_slots[NUM_MASK_SETS * CELLS_PER_PAGE];
extern SpriteSlot half_mask_slots[NUM_MASK_SETS * CELLS_PER_PAGE];
extern SpriteSlot map_marker_slots[NUM_MAP_MARKERS];
extern SpriteSlot half_map_marker_slots[NUM_MAP_MARKERS];
extern SpriteSlot edge_slot;
extern SpriteSlot half_edge_slot;
// 1 while the night pictures are loaded.
extern int hex_pictures_at_night;

// Raised whenever a picture the map's hexes are drawn from is loaded, cut or
// freed (tiles, masks, markers, edges, terrain works, unit pictures, hex
// outlines), so that a kept picture of the map is never taken for a fresh one.
unsigned map_pictures_version();
void note_map_pictures_changed();

// The slot of a tile's cell (page x 72 + column x 8 + row), -1 for a tile
// without a cell on the pages.
int tile_slot_number(int tile);
// The tile's cached sprite of a size (0 full, 1 half), null when not cut.
const std::uint8_t* tile_sprite(int tile, int size);

// 1 while the current time of day is a night period.
int vok_map_is_night();

// Fills the slot that the counter names and raises the counter; returns its
// old value. A full array is an assertion of ours.
int VOK_add_sprite_slot(SpriteSlot* slots, int* counter, int x, int y, int width, int height, int flag, int maximum);

// Loads the 36 pages and the masks and cuts the sprites of every tile in use;
// with free_flag set and outside the editor each page is freed after cutting.
void VOK_load_hex_sprite_pages(int free_flag);
void VOK_free_hex_sprite_pages();
// Frees the sprites of the tiles no hex uses.
void VOK_free_tile_sprites();
// Outside the editor: the two pages of one tile loaded, its sprites cut, the pages freed.
void VOK_load_tile_page(int tile);
// Copies the tile's cell of the loaded page of that size into a fresh sprite
// of the tile; nothing (and 0) when the page is not loaded.
int VOK_cut_tile_sprite(int tile, int size);
void VOK_load_hex_masks();
void VOK_load_fallback_hex_pages();
void VOK_load_misc_map_sprites();
// Frees every picture and sprite (tests, shut-down).
void VOK_free_hex_graphics();

// One hex's terrain, then the layers the map view draws on it; its window
// position at the current zoom goes out.
void VOK_draw_hex_terrain(int column, int row, int* x, int* y, std::uint8_t* buffer);
void VOK_draw_hex_terrain_half(int column, int row, int* x, int* y, std::uint8_t* buffer);

// A scratch sprite with the overlay's pixels blended into the base tile's
// masks: where mask set g (the base tile's page 0 to 2, pages 3 to 5 counting
// as 0 to 2) has 137 the pixels of mask set 3, where it has 128 those of set 4.
// 0 when the base tile's page has no mask set (nothing composed).
int VOK_compose_masked_overlay(std::uint8_t* scratch, int overlay_tile, int base_tile);
int VOK_compose_masked_overlay_half(std::uint8_t* scratch, int overlay_tile, int base_tile);

// The editor's edge cells over the part of the view that lies off the map.
void VOK_draw_map_edges(int first_column, int first_row, int end_column, int end_row, std::uint8_t* buffer);

void VOK_set_view_origin_half(int column, int row);
void VOK_get_half_hex_screen_pos(int column, int row, int* x, int* y);
// The window position at the current zoom of any hex, on the map or past it.
void VOK_any_hex_screen_pos(int column, int row, int* x, int* y);

// The map's clip box as the map blitters take it (right and bottom one
// further, so the whole area is drawn).
const ClipBox* vok_map_clip();
// A cell of the map-marker sheet of the current zoom, transparent, through
// the map's clip box; nothing for a slot outside the sheet or never cut.
void draw_map_marker(std::uint8_t* buffer, int slot, int x, int y);
