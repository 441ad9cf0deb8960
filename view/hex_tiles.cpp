// The tile pages, masks, marker sheet and edge cells of the vok map, and one hex's terrain.
#include "view/hex_tiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "view/map_draw_list.h"
#include "view/map_view.h"
#include "view/vok/vok_map_view.h"

// Loads the map's picture pages, cuts them into sprites at two sizes (index 0 full, 1 half) and
// draws a hex's ground, overlays and edge cells from them. VOK_load_hex_sprite_pages settles day
// or night, then loads the masks and pages and cuts the tiles in use; drawing later cuts a tile it
// lacks through tile_slot. The cut pixels belong to tile_sprites, and the tile page slots only
// point at them, while mask, marker and edge slots own their copies. VOK_free_hex_graphics returns
// the sprites and slots to empty.
std::uint8_t* vok_hex_sprite_buffer[NUM_HEX_PAGES] = {};
std::uint8_t* vok_half_sprite_buffer[NUM_HEX_PAGES] = {};
SpriteSlot tile_page_slots[NUM_HEX_PAGES * CELLS_PER_PAGE] = {};
SpriteSlot half_tile_page_slots[NUM_HEX_PAGES * CELLS_PER_PAGE] = {};
SpriteSlot mask_slots[NUM_MASK_SETS * CELLS_PER_PAGE] = {};
SpriteSlot half_mask_slots[NUM_MASK_SETS * CELLS_PER_PAGE] = {};
SpriteSlot map_marker_slots[NUM_MAP_MARKERS] = {};
SpriteSlot half_map_marker_slots[NUM_MAP_MARKERS] = {};
SpriteSlot edge_slot = {};
SpriteSlot half_edge_slot = {};
int hex_pictures_at_night = 0;

namespace {

// Counts up when pictures or slots are loaded, cut or freed; a value different from one read
// earlier means that something drawn from them may be out of date.
unsigned g_map_pictures_version = 1;

// The value of overlay_ids that marks an overlay place of a hex as empty.
constexpr int kNone = 99999;

// The cached sprites of the tiles, by tile index and size.
std::vector<std::uint8_t*> tile_sprites[2];
// The rows' drawn spans of the cached sprites.
std::vector<std::vector<RowSpan>> tile_spans[2];
// The same of the marker cells, by size.
MeasuredSpans marker_spans[2][NUM_MAP_MARKERS];

// The clip that the drawing helpers below read. It is a copy of clip_area, so renew_clip must run
// before a draw or the draw uses the bounds of an earlier one.
ClipBox widened_clip = {};

// Both the count and the table's size are tested, since they are separate values and the table is
// indexed right after.
bool valid_tile(int tile)
{
    return tile >= 0 && tile < gNumTiles && tile < static_cast<int>(gTileDesc.size());
}

// A picture into a buffer of its size; a missing or damaged picture leaves
// the buffer empty after its warning, so the map shows nothing there.
void load_picture(const char* name, std::uint8_t* buffer, std::size_t size)
{
    std::memset(buffer, 0, size);
    const char* path = host_hooks.find_pics_file(name);
    if (!path) {
        warning_message("The picture %s cannot be found.", name);
        return;
    }
    if (load_lbm(path, buffer, nullptr, size) != PICTURE_LOADED) {
        warning_message("The picture %s cannot be read.", path);
        // A damaged file may have filled part of the buffer before the load failed, so it is
        // emptied a second time.
        std::memset(buffer, 0, size);
    }
}

std::string page_name(const char* stem, int page)
{
    // File numbers start at 1: page 0 of "hex" is "hex1.lbm" by day and "nhex1.lbm" at night.
    char name[32];
    (void)std::snprintf(name, sizeof name, "%s%s%d.lbm", hex_pictures_at_night ? "n" : "", stem, page + 1);
    return name;
}

void ensure_tile_tables()
{
    for (int size = 0; size < 2; ++size) {
        // The tables only grow here, so sprites already cut keep their places; new entries start
        // as null with no spans.
        if (tile_sprites[size].size() < gTileDesc.size()) {
            tile_sprites[size].resize(gTileDesc.size(), nullptr);
            tile_spans[size].resize(gTileDesc.size());
        }
    }
}

void free_tile_sprite(int tile, int size)
{
    note_map_pictures_changed();
    if (tile >= 0 && tile < static_cast<int>(tile_sprites[size].size())) {
        // The tile's page slot still points at these pixels, so the caller must give the slot new
        // pixels or null before it is drawn again.
        delete[] tile_sprites[size][static_cast<std::size_t>(tile)];
        tile_sprites[size][static_cast<std::size_t>(tile)] = nullptr;
        tile_spans[size][static_cast<std::size_t>(tile)].clear();
    }
}

// Fills a page's 72 slots column by column.
void fill_page_slots(SpriteSlot* slots, int width, int height)
{
    note_map_pictures_changed();
    for (int c = 0; c < PAGE_COLUMNS; ++c) {
        for (int r = 0; r < PAGE_ROWS; ++r) {
            int counter = 0;
            // Column 2, row 3 is slot 2 * 8 + 3 = 19, cut at (140, 180) at full size;
            // tile_slot_number counts the same way, and the two must stay in step.
            SpriteSlot& slot = slots[c * PAGE_ROWS + r];
            std::uint8_t* kept = slot.pixels;
            VOK_add_sprite_slot(&slot, &counter, c * width, r * height, width, height, 1, 300);
            slot.pixels = kept;
        }
    }
}

// A slot with a fresh copy of its cell of a page of the pitch given.
void cut_own_copy(SpriteSlot* slot, const std::uint8_t* page, int pitch, int rows, int x, int y, int width, int height)
{
    note_map_pictures_changed();
    int counter = 0;
    // The slot's old copy goes first, so a reload for another time of day does not leak it. The
    // slot must therefore be empty or own its pixels.
    delete[] slot->pixels;
    slot->pixels = nullptr;
    VOK_add_sprite_slot(slot, &counter, x, y, width, height, 1, 300);
    // The copy starts zeroed, so whatever part of a cell lies outside the page stays 0.
    slot->pixels = new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]();
    // The cell is cut within the page, whatever its place.
    for (int r = 0; r < height && y + r < rows; ++r) {
        for (int c = 0; c < width && x + c < pitch; ++c) {
            slot->pixels[r * width + c] = page[static_cast<std::ptrdiff_t>(y + r) * pitch + x + c];
        }
    }
}

void free_own_copy(SpriteSlot* slot)
{
    note_map_pictures_changed();
    // Only for slots filled by cut_own_copy; a tile page slot shares its pixels with tile_sprites,
    // and deleting them here would free them twice.
    delete[] slot->pixels;
    *slot = {};
}

void renew_clip()
{
    // Right and bottom are one larger than in clip_area, which turns its inclusive last column and
    // row into an exclusive end.
    widened_clip = {clip_area.left, clip_area.top, clip_area.right + 1, clip_area.bottom + 1};
}

void draw_slot(const SpriteSlot* slot, std::uint8_t* buffer, int x, int y)
{
    if (slot->pixels) {
        VOK_draw_sprite(0, slot, buffer, x, y, SCREEN_PITCH, &widened_clip);
    }
}

// The tile's sprite of the size, cut or loaded when it has none yet.
const SpriteSlot* tile_slot(int tile, int size)
{
    if (!valid_tile(tile) || tile_slot_number(tile) < 0) {
        return nullptr;
    }
    ensure_tile_tables();
    // The cached sprite, not the slot, tells whether the tile has been cut. In play the condition
    // below is true at once, so a missing tile has its page loaded for this one cut at both sizes.
    if (!tile_sprites[size][static_cast<std::size_t>(tile)]) {
        // The editor keeps the pages it loaded; a tile its tools lay on a page
        // not loaded (the empty map's start loads only those in use) is cut
        // from its page loaded for the while.
        if (!gEditMode || !VOK_cut_tile_sprite(tile, 0) || !VOK_cut_tile_sprite(tile, 1)) {
            VOK_load_tile_page(tile);
        }
    }
    SpriteSlot* slots = size == 0 ? tile_page_slots : half_tile_page_slots;
    const SpriteSlot* slot = &slots[tile_slot_number(tile)];
    return slot->pixels ? slot : nullptr;
}

void draw_tile(int tile, int size, std::uint8_t* buffer, int x, int y)
{
    const std::size_t t = static_cast<std::size_t>(tile);
    // The sprite and its spans are used unchecked, so the caller must first have had a slot from
    // tile_slot for the same tile and size.
    draw_row_spans(tile_sprites[size][t], size == 0 ? FULL_TILE_W : HALF_TILE_W, size == 0 ? FULL_TILE_H : HALF_TILE_H,
                   tile_spans[size][t].data(), buffer, x, y, SCREEN_PITCH, &widened_clip);
}

int mask_set_of_page(int page)
{
    // Pages 3 to 5 share the masks of pages 0 to 2: page 4 gives set 1, while page 8 gives -1 and
    // cannot be a blend's ground.
    if (page >= 3 && page <= 5) {
        page -= 3;
    }
    return page >= 0 && page <= 2 ? page : -1;
}

// The work sprites of both sizes that a masked overlay is composed in.
std::uint8_t work_sprites[2][FULL_TILE_BYTES];

// An overlay that the masks blend into the ground below it, where its hex asks.
bool is_masked_overlay(int tile)
{
    if (!valid_tile(tile)) {
        return false;
    }
    const TileDesc& t = gTileDesc[static_cast<std::size_t>(tile)];
    return t.graphic_page == MASKED_OVERLAY_PAGE && (t.mask_flags & MASK_FLAG_BLEND) != 0;
}

void draw_scratch(int size, std::uint8_t* buffer, int x, int y)
{
    // A slot made up for this one draw; it borrows the work sprite, so nothing is freed
    // afterwards.
    SpriteSlot slot{};
    slot.width = slot.draw_width = size == 0 ? FULL_TILE_W : HALF_TILE_W;
    slot.height = size == 0 ? FULL_TILE_H : HALF_TILE_H;
    slot.transparent = 1;
    slot.pixels = work_sprites[size];
    draw_slot(&slot, buffer, x, y);
}

int compose(std::uint8_t* scratch, int overlay, int base, int size)
{
    const int width = size == 0 ? FULL_TILE_W : HALF_TILE_W;
    const int height = size == 0 ? FULL_TILE_H : HALF_TILE_H;
    // A slot from here also proves that the overlay's page column and row are in range, which the
    // piece indexes below rely on.
    const SpriteSlot* over = tile_slot(overlay, size);
    if (!over || !valid_tile(base)) {
        return 0;
    }
    const TileDesc& b = gTileDesc[static_cast<std::size_t>(base)];
    // The ground's cell is checked separately, since its column and row index the mask table and
    // no slot was asked for it.
    if (b.page_column < 0 || b.page_column >= PAGE_COLUMNS || b.page_row < 0 || b.page_row >= PAGE_ROWS) {
        return 0;
    }
    const TileDesc& t = gTileDesc[static_cast<std::size_t>(overlay)];
    const int set = mask_set_of_page(b.graphic_page);
    if (set < 0) {
        return 0;
    }
    // The overlay's own pixels are the starting picture. scratch must hold a whole tile, 4200
    // bytes at full size or 1050 at half.
    std::memcpy(scratch, over->pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const SpriteSlot* masks = size == 0 ? mask_slots : half_mask_slots;
    // The mask is chosen by the ground's cell, the two pieces by the overlay's. Ground on page 4,
    // column 2, row 3 takes mask 1 * 72 + 2 * 8 + 3 = 91; an overlay at column 1, row 5 takes
    // pieces 216 + 13 = 229 and 288 + 13 = 301.
    const SpriteSlot& mask = masks[set * CELLS_PER_PAGE + b.page_column * PAGE_ROWS + b.page_row];
    const SpriteSlot& piece3 = masks[3 * CELLS_PER_PAGE + t.page_column * PAGE_ROWS + t.page_row];
    const SpriteSlot& piece4 = masks[4 * CELLS_PER_PAGE + t.page_column * PAGE_ROWS + t.page_row];
    // On this return scratch already holds the plain overlay, so a caller must go by the result
    // and not by the contents of scratch.
    if (!mask.pixels || !piece3.pixels || !piece4.pixels) {
        return 0;
    }
    // Both passes read the same mask, each with its own value: 137 goes with the piece of set 3
    // and 128 with that of set 4.
    VOK_blit_masked(scratch, 0, 0, width, piece3.pixels, mask.pixels, MASK_VALUE_PIECE_3, 0, 0, width, height, width);
    VOK_blit_masked(scratch, 0, 0, width, piece4.pixels, mask.pixels, MASK_VALUE_PIECE_4, 0, 0, width, height, width);
    return 1;
}

void draw_hex(int column, int row, int* x, int* y, std::uint8_t* buffer, int size)
{
    renew_clip();
    // Off the tables nothing is drawn and the caller's x and y stay unset by this call.
    if (column < 0 || row < 0 || column >= VOK_MAX_MAP_X || row >= VOK_MAX_MAP_Y) {
        return;
    }
    if (size == 0) {
        hex_to_screen_pos(column, row, x, y);
    } else {
        VOK_get_half_hex_screen_pos(column, row, x, y);
    }
    const WorldHex& hex = gWorld[column][row];
    // Called for its effect as much as its answer: it makes sure that the sprite is cut before
    // draw_tile uses it.
    if (tile_slot(hex.tile_index, size)) {
        draw_tile(hex.tile_index, size, buffer, *x, *y);
    }
    // Overlays are drawn in table order, so a later one covers an earlier one. The id only tells
    // whether the place is taken; the index names the tile.
    for (int i = 0; i < MAX_OVERLAYS; ++i) {
        if (hex.overlay_ids[i] == kNone) {
            continue;
        }
        const int overlay = hex.overlay_index[i];
        if (!tile_slot(overlay, size)) {
            continue;
        }
        // A blend that cannot be composed, for want of a mask or a fitting ground page, falls
        // through to the plain overlay.
        if (is_masked_overlay(overlay) && hex.overlay_value != 0 &&
            compose(work_sprites[size], overlay, hex.tile_index, size)) {
            draw_scratch(size, buffer, *x, *y);
        } else {
            draw_tile(overlay, size, buffer, *x, *y);
        }
    }
    // The further layers come last so that they lie over the ground and the overlays; they get the
    // position worked out above.
    VOK_draw_hex_layers(buffer, column, row, *x, *y);
}

// The screen place of any hex, on the map or past it, from the stored place
// of the nearest map hex of the same column parity: a hex past the map has
// no stored place of its own.
void past_hex_screen_pos(int column, int row, bool half, int* x, int* y)
{
    const int step_x = half ? 27 : map_view_geometry[FULL_ZOOM].column_step;
    const int step_y = half ? 30 : 2 * map_view_geometry[FULL_ZOOM].half_row_step;
    int c = column;
    // Steps of two keep the parity: column -3 goes to -1 and then to 1, and the distance of -4
    // columns is added back below, -108 pixels at half size.
    while (c < 0) {
        c += 2;
    }
    while (c >= VOK_MAX_MAP_X) {
        c -= 2;
    }
    // Rows need no parity, so the nearest row serves: row -1 uses row 0 and moves up by one step.
    const int r = std::clamp(row, 0, VOK_MAX_MAP_Y - 1);
    const WorldHex& h = gWorld[c][r];
    const int hx = (half ? h.half_x : h.screen_x) + (column - c) * step_x;
    const int hy = (half ? h.half_y : h.screen_y) + (row - r) * step_y;
    if (half) {
        *x = hx - map_scroll_x - 3;
        *y = hy + map_view_y - 30 * map_origin_y - 5;
    } else {
        *x = hx - map_scroll_x - 5;
        *y = hy - map_scroll_y - 5;
    }
}

}  // namespace

void VOK_any_hex_screen_pos(int column, int row, int* x, int* y)
{
    past_hex_screen_pos(column, row, gZoomedOut != 0, x, y);
}

unsigned map_pictures_version()
{
    return g_map_pictures_version;
}

void note_map_pictures_changed()
{
    ++g_map_pictures_version;
}

int tile_slot_number(int tile)
{
    // Page 2, column 3, row 4 is slot 2 * 72 + 3 * 8 + 4 = 172. A tile whose cell lies outside the
    // 18 pages of 9 x 8 has no slot and gives -1, which callers test before indexing.
    if (!valid_tile(tile)) {
        return -1;
    }
    const TileDesc& t = gTileDesc[static_cast<std::size_t>(tile)];
    if (t.graphic_page < 0 || t.graphic_page >= NUM_HEX_PAGES || t.page_column < 0 || t.page_column >= PAGE_COLUMNS ||
        t.page_row < 0 || t.page_row >= PAGE_ROWS) {
        return -1;
    }
    return t.graphic_page * CELLS_PER_PAGE + t.page_column * PAGE_ROWS + t.page_row;
}

const std::uint8_t* tile_sprite(int tile, int size)
{
    // The pointer is only lent: it dies when the tile is cut again or freed. Null means the tile
    // has not been cut at this size, and nothing is loaded for it here.
    if (tile < 0 || tile >= static_cast<int>(tile_sprites[size].size())) {
        return nullptr;
    }
    return tile_sprites[size][static_cast<std::size_t>(tile)];
}

int vok_map_is_night()
{
    // A time outside the turn table counts as day.
    return currenttime >= 0 && currenttime < static_cast<int>(gTurnTimes.size()) &&
                   gTurnTimes[static_cast<std::size_t>(currenttime)].night == 1
               ? 1
               : 0;
}

int VOK_add_sprite_slot(SpriteSlot* slots, int* counter, int x, int y, int width, int height, int flag, int maximum)
{
    const int old_ctr = *counter;
    const int max_sprites = maximum;
    VOK_ASSERT(old_ctr >= 0 && old_ctr < max_sprites);
    // The test is made again after the assertion, so a full table is left alone and -1 returned
    // even where the assertion does not stop the program.
    if (old_ctr < 0 || old_ctr >= max_sprites) {
        return -1;
    }
    // The slot's pixels are not touched, so whoever calls this decides what they point to.
    SpriteSlot& s = slots[old_ctr];
    s.x = x;
    s.y = y;
    s.width = width;
    s.draw_width = width;
    s.height = height;
    s.transparent = flag;
    *counter = old_ctr + 1;
    return old_ctr;
}

void VOK_load_hex_sprite_pages(int free_flag)
{
    // Set before the masks and pages are loaded, because their file names are built from it.
    hex_pictures_at_night = vok_map_is_night();
    // The marks must be fresh, since the loop below cuts only tiles marked in use; others wait
    // until something draws them.
    mark_tiles_in_use();
    VOK_load_hex_masks();
    ensure_tile_tables();
    // Page by page at both sizes, so that in play only one page of each size
    // is loaded at a time.
    for (int page = 0; page < NUM_HEX_PAGES; ++page) {
        for (int size = 0; size < 2; ++size) {
            std::uint8_t** buffers = size == 0 ? vok_hex_sprite_buffer : vok_half_sprite_buffer;
            const std::size_t bytes = size == 0 ? SCREEN_BYTES : HALF_PAGE_BYTES;
            service_sound();
            delete[] buffers[page];
            buffers[page] = new std::uint8_t[bytes];
            load_picture(page_name(size == 0 ? "hex" : "half", page).c_str(), buffers[page], bytes);
            // The slots get their places before the tiles are cut, because cutting hangs the
            // pixels on them.
            fill_page_slots((size == 0 ? tile_page_slots : half_tile_page_slots) +
                                static_cast<std::ptrdiff_t>(page) * CELLS_PER_PAGE,
                            size == 0 ? FULL_TILE_W : HALF_TILE_W, size == 0 ? FULL_TILE_H : HALF_TILE_H);
            for (int tile = 0; tile < gNumTiles; ++tile) {
                const TileDesc& t = gTileDesc[static_cast<std::size_t>(tile)];
                if (t.in_use && t.graphic_page == page) {
                    VOK_cut_tile_sprite(tile, size);
                }
            }
        }
        // The cut sprites are copies, so the page can go. In the editor it stays whatever the flag
        // says, and tile_slot can then cut further tiles without reading the file again.
        if (!gEditMode && free_flag) {
            delete[] vok_hex_sprite_buffer[page];
            vok_hex_sprite_buffer[page] = nullptr;
            delete[] vok_half_sprite_buffer[page];
            vok_half_sprite_buffer[page] = nullptr;
        }
    }
}

void VOK_free_hex_sprite_pages()
{
    // Only the page pictures go; sprites already cut and their slots stay usable.
    for (int page = 0; page < NUM_HEX_PAGES; ++page) {
        delete[] vok_hex_sprite_buffer[page];
        vok_hex_sprite_buffer[page] = nullptr;
        delete[] vok_half_sprite_buffer[page];
        vok_half_sprite_buffer[page] = nullptr;
    }
}

void VOK_free_tile_sprites()
{
    note_map_pictures_changed();
    // The use marks are renewed first, so a tile laid on the map since the last marking keeps its
    // sprites.
    mark_tiles_in_use();
    for (int tile = 0; tile < static_cast<int>(gTileDesc.size()); ++tile) {
        if (!gTileDesc[static_cast<std::size_t>(tile)].in_use) {
            free_tile_sprite(tile, 0);
            free_tile_sprite(tile, 1);
            const int slot = tile_slot_number(tile);
            if (slot >= 0) {
                // The slots would otherwise point at the pixels just freed.
                tile_page_slots[slot].pixels = nullptr;
                half_tile_page_slots[slot].pixels = nullptr;
            }
        }
    }
}

void VOK_load_tile_page(int tile)
{
    if (!valid_tile(tile) || tile_slot_number(tile) < 0) {
        return;
    }
    const int page = gTileDesc[static_cast<std::size_t>(tile)].graphic_page;
    // Remembered for each size on its own, so that only a page loaded by this call is released at
    // its end.
    const bool had_full = vok_hex_sprite_buffer[page] != nullptr;
    const bool had_half = vok_half_sprite_buffer[page] != nullptr;
    if (!had_full) {
        vok_hex_sprite_buffer[page] = new std::uint8_t[SCREEN_BYTES];
        load_picture(page_name("hex", page).c_str(), vok_hex_sprite_buffer[page], SCREEN_BYTES);
        fill_page_slots(tile_page_slots + static_cast<std::ptrdiff_t>(page) * CELLS_PER_PAGE, FULL_TILE_W, FULL_TILE_H);
    }
    if (!had_half) {
        vok_half_sprite_buffer[page] = new std::uint8_t[HALF_PAGE_BYTES];
        load_picture(page_name("half", page).c_str(), vok_half_sprite_buffer[page], HALF_PAGE_BYTES);
        fill_page_slots(half_tile_page_slots + static_cast<std::ptrdiff_t>(page) * CELLS_PER_PAGE, HALF_TILE_W,
                        HALF_TILE_H);
    }
    VOK_cut_tile_sprite(tile, 0);
    VOK_cut_tile_sprite(tile, 1);
    // The pages a caller had loaded stay; those loaded here go again.
    if (!had_full) {
        delete[] vok_hex_sprite_buffer[page];
        vok_hex_sprite_buffer[page] = nullptr;
    }
    if (!had_half) {
        delete[] vok_half_sprite_buffer[page];
        vok_half_sprite_buffer[page] = nullptr;
    }
}

int VOK_cut_tile_sprite(int tile, int size)
{
    const int slot_number = tile_slot_number(tile);
    if (slot_number < 0) {
        return 0;
    }
    const TileDesc& t = gTileDesc[static_cast<std::size_t>(tile)];
    const std::uint8_t* page =
        size == 0 ? vok_hex_sprite_buffer[t.graphic_page] : vok_half_sprite_buffer[t.graphic_page];
    // Without its page loaded the tile keeps the sprite it had, and 0 tells the caller to load the
    // page.
    if (!page) {
        return 0;
    }
    ensure_tile_tables();
    const int width = size == 0 ? FULL_TILE_W : HALF_TILE_W;
    const int height = size == 0 ? FULL_TILE_H : HALF_TILE_H;
    const int pitch = size == 0 ? SCREEN_PITCH : HALF_PAGE_PITCH;
    // This also clears the old spans; pixels and spans must be replaced together, since draw_tile
    // uses the two as a pair.
    free_tile_sprite(tile, size);
    note_map_pictures_changed();
    auto* copy = new std::uint8_t[static_cast<std::size_t>(width * height)];
    VOK_blit_opaque(copy, 0, 0, width, page, t.page_column * width, t.page_row * height, width, height, pitch, nullptr);
    tile_sprites[size][static_cast<std::size_t>(tile)] = copy;
    tile_spans[size][static_cast<std::size_t>(tile)] = measure_row_spans(copy, width, height);
    SpriteSlot& slot = (size == 0 ? tile_page_slots : half_tile_page_slots)[slot_number];
    // A width of 0 marks a slot whose page was never laid out, so its place is filled in here.
    if (slot.width == 0) {
        int counter = 0;
        VOK_add_sprite_slot(&slot, &counter, t.page_column * width, t.page_row * height, width, height, 1, 300);
    }
    slot.pixels = copy;
    return 1;
}

void VOK_load_hex_masks()
{
    std::vector<std::uint8_t> full(SCREEN_BYTES);
    std::vector<std::uint8_t> half(HALF_PAGE_BYTES);
    for (int set = 0; set < NUM_MASK_SETS; ++set) {
        // Only the picture pieces change with the light: at night set 3 comes from "nmask0.lbm"
        // and "nhmask0.lbm", while sets 0 to 2 keep their day files.
        const bool night = hex_pictures_at_night && set >= 3;
        load_picture((std::string(night ? "n" : "") + mask_file_names[set]).c_str(), full.data(), full.size());
        load_picture((std::string(night ? "n" : "") + half_mask_file_names[set]).c_str(), half.data(), half.size());
        for (int c = 0; c < PAGE_COLUMNS; ++c) {
            for (int r = 0; r < PAGE_ROWS; ++r) {
                const int n = set * CELLS_PER_PAGE + c * PAGE_ROWS + r;
                // Each cell is copied out, so the two page buffers can go when the function
                // returns.
                cut_own_copy(&mask_slots[n], full.data(), SCREEN_PITCH, SCREEN_ROWS, c * FULL_TILE_W, r * FULL_TILE_H,
                             FULL_TILE_W, FULL_TILE_H);
                cut_own_copy(&half_mask_slots[n], half.data(), HALF_PAGE_PITCH, HALF_PAGE_ROWS, c * HALF_TILE_W,
                             r * HALF_TILE_H, HALF_TILE_W, HALF_TILE_H);
            }
        }
    }
}

void VOK_load_fallback_hex_pages()
{
    std::vector<std::uint8_t> full(SCREEN_BYTES);
    std::vector<std::uint8_t> half(HALF_PAGE_BYTES);
    // The day pictures of the first page, whatever the light.
    load_picture("hex1.lbm", full.data(), full.size());
    load_picture("half1.lbm", half.data(), half.size());
    // Row 7 starts at y = 420 on the full page and at 210 on the half one.
    cut_own_copy(&edge_slot, full.data(), SCREEN_PITCH, SCREEN_ROWS, EDGE_CELL_COLUMN * FULL_TILE_W,
                 EDGE_CELL_ROW * FULL_TILE_H, FULL_TILE_W, FULL_TILE_H);
    cut_own_copy(&half_edge_slot, half.data(), HALF_PAGE_PITCH, HALF_PAGE_ROWS, EDGE_CELL_COLUMN * HALF_TILE_W,
                 EDGE_CELL_ROW * HALF_TILE_H, HALF_TILE_W, HALF_TILE_H);
}

void VOK_load_misc_map_sprites()
{
    // The light is read from the current turn and not from hex_pictures_at_night, so this does not
    // depend on the tile pages having been loaded first.
    const bool night = vok_map_is_night();
    std::vector<std::uint8_t> full(SCREEN_BYTES);
    std::vector<std::uint8_t> half(HALF_PAGE_BYTES);
    load_picture(night ? "nmapbits.lbm" : "mapbits.lbm", full.data(), full.size());
    load_picture(night ? "nhalfbit.lbm" : "halfbits.lbm", half.data(), half.size());
    for (int i = 0; i < NUM_MAP_MARKERS; ++i) {
        const MapMarkerCell& m = map_marker_cells[static_cast<std::size_t>(i)];
        cut_own_copy(&map_marker_slots[i], full.data(), SCREEN_PITCH, SCREEN_ROWS, m.x, m.y, FULL_TILE_W, FULL_TILE_H);
        // The marker at (350, 360) on the full sheet is cut at (175, 180) on the half one.
        cut_own_copy(&half_map_marker_slots[i], half.data(), HALF_PAGE_PITCH, HALF_PAGE_ROWS, m.x / 2, m.y / 2,
                     HALF_TILE_W, HALF_TILE_H);
        // Measured anew after each cut, because draw_map_marker draws a marker by these spans and
        // they must match its pixels.
        measure_slot_spans(map_marker_slots[i], &marker_spans[0][i]);
        measure_slot_spans(half_map_marker_slots[i], &marker_spans[1][i]);
    }
}

void VOK_free_hex_graphics()
{
    note_map_pictures_changed();
    VOK_free_hex_sprite_pages();
    for (int size = 0; size < 2; ++size) {
        for (std::uint8_t*& p : tile_sprites[size]) {
            delete[] p;
        }
        tile_sprites[size].clear();
        tile_spans[size].clear();
    }
    // These slots are only blanked: their pixels were deleted with tile_sprites above.
    for (SpriteSlot& s : tile_page_slots) {
        s = {};
    }
    for (SpriteSlot& s : half_tile_page_slots) {
        s = {};
    }
    for (SpriteSlot& s : mask_slots) {
        free_own_copy(&s);
    }
    for (SpriteSlot& s : half_mask_slots) {
        free_own_copy(&s);
    }
    // The marker spans are left as they are; without pixels in its slot a marker is not drawn, so
    // they go unused until the next load measures them.
    for (SpriteSlot& s : map_marker_slots) {
        free_own_copy(&s);
    }
    for (SpriteSlot& s : half_map_marker_slots) {
        free_own_copy(&s);
    }
    free_own_copy(&edge_slot);
    free_own_copy(&half_edge_slot);
    hex_pictures_at_night = 0;
    widened_clip = {};
}
RESET_ENTRY(VOK_free_hex_graphics);

void VOK_draw_hex_terrain(int column, int row, int* x, int* y, std::uint8_t* buffer)
{
    if (gZoomedOut) {
        VOK_draw_hex_terrain_half(column, row, x, y, buffer);
        return;
    }
    draw_hex(column, row, x, y, buffer, 0);
}

void VOK_draw_hex_terrain_half(int column, int row, int* x, int* y, std::uint8_t* buffer)
{
    // Sets the shared scroll offsets to half-size steps for the current origin before the hex's
    // place is worked out from them.
    VOK_set_view_origin_half(map_origin_x, map_origin_y);
    draw_hex(column, row, x, y, buffer, 1);
}

int VOK_compose_masked_overlay(std::uint8_t* scratch, int overlay_tile, int base_tile)
{
    return compose(scratch, overlay_tile, base_tile, 0);
}

int VOK_compose_masked_overlay_half(std::uint8_t* scratch, int overlay_tile, int base_tile)
{
    return compose(scratch, overlay_tile, base_tile, 1);
}

void VOK_draw_map_edges(int first_column, int first_row, int end_column, int end_row, std::uint8_t* buffer)
{
    renew_clip();
    const bool half = gZoomedOut != 0;
    const SpriteSlot* cell = half ? &half_edge_slot : &edge_slot;
    const int columns = half ? 24 : map_view_geometry[FULL_ZOOM].columns_visible;
    // Without the menu one more row of the map is covered.
    const int rows = (half ? 12 : map_view_geometry[FULL_ZOOM].rows_visible) + (gMenuShown ? 0 : 1);
    // Each edge cell takes the place of the hex past the map, wherever the
    // view stands: at a fixed place on the screen it covered the map's own
    // last column or row, or left gaps, whenever the view stopped short of
    // one hex past the map's end.
    const auto draw_at = [&](int column, int row) {
        int x = 0;
        int y = 0;
        past_hex_screen_pos(column, row, half, &x, &y);
        draw_slot(cell, buffer, x, y);
    };
    // The range runs one hex beyond the view on both sides: with an origin of 10 and 24 columns,
    // left is 9 and right is 35.
    const int top = map_origin_y - 1;
    const int bottom = map_origin_y + rows + 1;
    const int left = map_origin_x - 1;
    const int right = map_origin_x + columns + 1;
    for (int r = top; r <= bottom; ++r) {
        // A strip is drawn only on a side where the caller's range passes the map's end. A corner
        // may be drawn by both loops, with the same cell at the same place.
        if (first_column < 0) {
            draw_at(-1, r);
        }
        if (end_column >= gMapDesc.xsize) {
            draw_at(gMapDesc.xsize, r);
        }
    }
    for (int c = left; c <= right; ++c) {
        if (first_row < 0) {
            draw_at(c, -1);
        }
        if (end_row >= gMapDesc.ysize) {
            draw_at(c, gMapDesc.ysize);
        }
    }
}

void VOK_set_view_origin_half(int column, int row)
{
    map_origin_x = column;
    map_origin_y = row;
    // With column 4 and a view starting at x = 10 the scroll is 4 * 27 - 10 = 98; subtracting it
    // turns a map x into a window x.
    map_scroll_x = column * 27 - map_view_x;
    map_scroll_y = row * 30 - map_view_y;
}

void VOK_get_half_hex_screen_pos(int column, int row, int* x, int* y)
{
    const bool inside = column >= 0 && column < VOK_MAX_MAP_X && row >= 0 && row < VOK_MAX_MAP_Y;
    // Beyond the tables the place is reckoned from the steps alone: column -1 gives 27 * -1 - 6 =
    // -33.
    const int hx = inside ? gWorld[column][row].half_x : 27 * column - 6;
    const int hy = inside ? gWorld[column][row].half_y : 30 * row;
    *x = hx - map_scroll_x - 3;
    *y = hy + map_view_y - 30 * map_origin_y - 5;
}

const ClipBox* vok_map_clip()
{
    // The result points at the shared clip, so a later renewal changes what an earlier caller
    // holds.
    renew_clip();
    return &widened_clip;
}

void draw_map_marker(std::uint8_t* buffer, int slot, int x, int y)
{
    // Takes the -1 of map_marker_slot as well, so a marker without a cell draws nothing.
    if (slot < 0 || slot >= NUM_MAP_MARKERS) {
        return;
    }
    const int size = gZoomedOut ? 1 : 0;
    // Cell and spans must come from the same size, or the spans would not fit the pixels.
    const SpriteSlot& cell = (size ? half_map_marker_slots : map_marker_slots)[slot];
    if (cell.pixels) {
        draw_map_slot(cell, marker_spans[size][slot], buffer, x, y, vok_map_clip());
    }
}
