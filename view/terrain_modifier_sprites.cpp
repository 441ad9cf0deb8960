// The terrain-modifier pictures: cut from their sheets, drawn over a hex.
#include "view/terrain_modifier_sprites.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/game_state.h"
#include "data/map.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "view/hex_tiles.h"
#include "view/map_view.h"

// Keeps two sets of terrain-modifier pictures, full and half size, and draws the one that fits the
// current zoom. Loading picks the day or night sheets, cuts each into cells and copies every cell
// into memory its slot owns, so the sheets can go when loading ends. Drawing looks up the hex's
// modifier number and skips it when its slot is empty.
SpriteSlot terr_mod_slots[NUM_TERR_MOD_SPRITES] = {};
SpriteSlot half_terr_mod_slots[NUM_TERR_MOD_SPRITES] = {};
// The night flag of the last load, or -1 after freeing; it is set even when a sheet could not be
// read.
int terr_mod_sprites_light = -1;

namespace {

// A sheet into a buffer of its size; false after the warning when it cannot be read.
bool load_sheet(const char* name, std::vector<std::uint8_t>* buffer)
{
    std::fill(buffer->begin(), buffer->end(), 0);
    const char* path = host_hooks.find_pics_file(name);
    if (!path) {
        warning_message("The picture %s cannot be found.", name);
        return false;
    }
    if (load_lbm(path, buffer->data(), nullptr, buffer->size()) != PICTURE_LOADED) {
        warning_message("The picture %s cannot be read.", path);
        return false;
    }
    return true;
}

// Clearing the slot after the delete lets it be freed again without harm, which loading does: it
// empties all slots, then cut_set frees each once more.
void free_slot(SpriteSlot* slot)
{
    note_map_pictures_changed();
    delete[] slot->pixels;
    *slot = {};
}

void cut_set(SpriteSlot* slots, const std::vector<std::uint8_t>& sheet, int pitch, int width, int height)
{
    for (int n = 0; n < NUM_TERR_MOD_SPRITES; ++n) {
        SpriteSlot& s = slots[n];
        free_slot(&s);
        // Starts at 0 for each cell, as the set passed is this single slot.
        int counter = 0;
        // Cells run down the sheet first: number PAGE_ROWS is the top cell of the second column.
        const int x = (n / PAGE_ROWS) * width;
        const int y = (n % PAGE_ROWS) * height;
        VOK_add_sprite_slot(&s, &counter, x, y, width, height, 1, 300);
        s.pixels = new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)];
        for (int r = 0; r < height; ++r) {
            // The copy is packed, with rows width bytes apart instead of the sheet's pitch.
            std::memcpy(s.pixels + static_cast<std::ptrdiff_t>(r) * width,
                        sheet.data() + static_cast<std::ptrdiff_t>(y + r) * pitch + x, static_cast<std::size_t>(width));
        }
    }
}

}  // namespace

void load_terrain_modifier_sprites()
{
    const int night = vok_map_is_night();
    std::vector<std::uint8_t> full(SCREEN_BYTES);
    std::vector<std::uint8_t> half(HALF_PAGE_BYTES);
    const bool have_full = load_sheet(night ? TERR_MOD_SHEET_NIGHT : TERR_MOD_SHEET, &full);
    const bool have_half = load_sheet(night ? HALF_TERR_MOD_SHEET_NIGHT : HALF_TERR_MOD_SHEET, &half);
    // Both sets are emptied even if a sheet failed, so no pictures of the other light remain.
    for (int n = 0; n < NUM_TERR_MOD_SPRITES; ++n) {
        free_slot(&terr_mod_slots[n]);
        free_slot(&half_terr_mod_slots[n]);
    }
    if (have_full) {
        cut_set(terr_mod_slots, full, SCREEN_PITCH, FULL_TILE_W, FULL_TILE_H);
    }
    if (have_half) {
        cut_set(half_terr_mod_slots, half, HALF_PAGE_PITCH, HALF_TILE_W, HALF_TILE_H);
    }
    terr_mod_sprites_light = night;
}

void VOK_draw_terrain_modifier(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (column < 0 || row < 0 || column >= VOK_MAX_MAP_X || row >= VOK_MAX_MAP_Y) {
        return;
    }
    const int n = gWorld[column][row].terrain_modifier;
    if (n < 0 || n >= NUM_TERR_MOD_SPRITES) {
        return;
    }
    const SpriteSlot& s = (gZoomedOut ? half_terr_mod_slots : terr_mod_slots)[n];
    if (s.pixels) {
        VOK_draw_sprite(0, &s, buffer, x, y, SCREEN_PITCH, vok_map_clip());
    }
}

void free_terrain_modifier_sprites()
{
    for (int n = 0; n < NUM_TERR_MOD_SPRITES; ++n) {
        free_slot(&terr_mod_slots[n]);
        free_slot(&half_terr_mod_slots[n]);
    }
    terr_mod_sprites_light = -1;
}
RESET_ENTRY(free_terrain_modifier_sprites);
