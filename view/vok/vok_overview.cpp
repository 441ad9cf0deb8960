// The vok overview window, its picture and the ".ovw" preview.
#include "view/vok/vok_overview.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/text_file.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/mini_caption.h"
#include "platform/palette.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/types.h"
#include "ui/game_cursor.h"
#include "view/hex_tile_cells.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_map_view.h"

namespace {

// The byte count of one mini tile, stored row by row; set_overview_mini_tile copies exactly this
// many bytes from its caller's nine.
constexpr int kMini = OVERVIEW_HEX_PIXELS * OVERVIEW_HEX_PIXELS;
using MiniTile = std::array<std::uint8_t, kMini>;

// The mini tiles by tile row, and what they were cut for.
std::vector<MiniTile> g_mini_tiles;
// The value of vok_map_is_night at the last cut. It starts at -1 so that the first
// ensure_mini_tiles finds a mismatch and cuts the tiles.
int g_tiles_night = -1;

// The remembered places: 0 on the battle screen, 1 on the reinforcement report.
struct Place {
    // While 0, place_window works out a default place and stores it here; afterwards the stored x
    // and y are used, so a recreated window returns to where it was.
    int placed;
    int x;
    int y;
};
Place g_places[2] = {};
LOCAL_STATE(g_places);
// Set once render_into_window has finished a picture. While it is 0, a paint message asks for a
// redraw first, which covers a window that was still hidden when it was created.
int g_painted = 0;
LOCAL_STATE(g_painted);

// The rendered picture; the window shows it with the view frame drawn over a copy.
std::vector<std::uint8_t> g_picture;

// The place of a pixel of a 640-pitch buffer.
std::ptrdiff_t at(int x, int y)
{
    return static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + x;
}

int picture_width()
{
    // The clamp to the array limit also bounds the loops over gWorld, because the renderers derive
    // their column and row counts from this width and height. Without a map the size is 0.
    return std::clamp(gMapDesc.xsize, 0, VOK_MAX_MAP_X) * OVERVIEW_HEX_PIXELS;
}

int picture_height()
{
    return std::clamp(gMapDesc.ysize, 0, VOK_MAX_MAP_Y) * OVERVIEW_HEX_PIXELS;
}

ClipBox picture_clip()
{
    // The box's right and bottom are inclusive, hence the minus one: a picture 300 pixels wide
    // ends at 299. The outer max keeps an empty map from giving a negative edge.
    return {0, 0, std::max(picture_width() - 1, 0), std::max(picture_height() - 1, 0)};
}

int place_index()
{
    return CurrentPhase == PHASE_REINFORCEMENT_REPORT ? 1 : 0;
}

// Tests a hex number against the loaded map's real size, not just the array's, so a true result
// may be used to index gWorld. Negative numbers are refused before they are split.
bool hex_on_map(int hex)
{
    int column = 0;
    int row = 0;
    if (hex < 0) {
        return false;
    }
    split_hex_num(hex, &column, &row);
    return column < std::min(gMapDesc.xsize, VOK_MAX_MAP_X) && row < std::min(gMapDesc.ysize, VOK_MAX_MAP_Y);
}

// The hex a unit is drawn at: where it stands, or where it will arrive.
int unit_overview_hex(const UnitData& u)
{
    // The present hex wins; the arrival place is used only by a unit that is not on the map. That
    // place passes the same map test, so callers need to check for OFF_MAP_HEX alone.
    if (hex_on_map(u.hex)) {
        return u.hex;
    }
    const int arrival = is_world_xy(u.arrx, u.arry) ? make_hex_num(u.arrx, u.arry) : OFF_MAP_HEX;
    return hex_on_map(arrival) ? arrival : OFF_MAP_HEX;
}

const WeaponData* weapon_of(const UnitData& u)
{
    // An index outside the weapon table gives null rather than a bad reference. Callers then draw
    // the unit as a solid square and never count it as short of supply.
    if (u.weapon_addr < 0 || u.weapon_addr >= static_cast<int>(gWeaponTable.size())) {
        return nullptr;
    }
    return &gWeaponTable[static_cast<std::size_t>(u.weapon_addr)];
}

void fill_square(std::uint8_t* pixels, int x, int y, int colour)
{
    // The buffer is a full screen and usually larger than the picture, so the clip is what keeps a
    // square from spilling into the unused part beside it.
    const ClipBox clip = picture_clip();
    fill_rect_any_pitch(pixels, SCREEN_PITCH, SCREEN_ROWS, x, y, OVERVIEW_HEX_PIXELS, OVERVIEW_HEX_PIXELS, colour,
                        &clip);
}

// The staggered place of a hex, kept inside the picture.
void square_place(int hex, int* x, int* y)
{
    // An odd column in row 0 would stand at y = -1. For column 5, row 0 the staggered place is
    // (15, -1) and the clamp makes it (15, 0), so the whole square stays visible, where terrain
    // would lose its top line.
    hex_to_overview_xy_staggered(hex, x, y, 0, 0);
    *x = std::clamp(*x, 0, std::max(picture_width() - OVERVIEW_HEX_PIXELS, 0));
    *y = std::clamp(*y, 0, std::max(picture_height() - OVERVIEW_HEX_PIXELS, 0));
}

// Cells lie 4 pixels apart on the sheet while a tile is 3 wide, leaving one pixel between
// neighbours. Page 0, column 2, row 3 is read from (8, 12). The caller must have checked the page,
// column and row; a tile that is not cut keeps its background fill.
void cut_from_sheet(const std::uint8_t* sheet, const TileDesc& d, MiniTile* tile)
{
    const int x = (d.graphic_page * PAGE_COLUMNS + d.page_column) * 4;
    const int y = d.page_row * 4;
    // The last columns of the last page fall past the sheet's edge: no cell.
    if (x + OVERVIEW_HEX_PIXELS > SCREEN_PITCH) {
        return;
    }
    for (int r = 0; r < OVERVIEW_HEX_PIXELS; ++r) {
        std::memcpy(tile->data() + static_cast<std::ptrdiff_t>(r) * OVERVIEW_HEX_PIXELS, sheet + at(x, y + r),
                    OVERVIEW_HEX_PIXELS);
    }
}

// Without a sheet: three rows of three points across the middle of the half-size tile.
void sample_half_sprite(const std::uint8_t* sprite, MiniTile* tile)
{
    for (int r = 0; r < OVERVIEW_HEX_PIXELS; ++r) {
        for (int c = 0; c < OVERVIEW_HEX_PIXELS; ++c) {
            // The three points fall at one quarter, one half and three quarters of the width, and
            // likewise of the height below. This keeps them off the edges of the tile.
            const int sx = HALF_TILE_W / 2 + (c - 1) * (HALF_TILE_W / 4);
            const int sy = HALF_TILE_H / 2 + (r - 1) * (HALF_TILE_H / 4);
            const std::uint8_t p = sprite[sy * HALF_TILE_W + sx];
            // Colour 0 is the sprite's transparent colour, so the mini tile keeps its background
            // there.
            if (p != 0) {
                (*tile)[static_cast<std::size_t>(r) * OVERVIEW_HEX_PIXELS + static_cast<std::size_t>(c)] = p;
            }
        }
    }
}

void ensure_mini_tiles()
{
    // Cuts the tiles again when the tile table's size or day and night has changed. A new cut
    // replaces every mini tile, including those given through set_overview_mini_tile.
    if (g_mini_tiles.size() != gTileDesc.size() || g_tiles_night != vok_map_is_night()) {
        VOK_load_overview_tiles();
    }
}

void draw_mini_tile(std::uint8_t* pixels, int tile, int x, int y)
{
    const std::uint8_t* mini = overview_mini_tile(tile);
    if (mini) {
        const ClipBox clip = picture_clip();
        copy_rect_clipped(mini, OVERVIEW_HEX_PIXELS, OVERVIEW_HEX_PIXELS, pixels, x, y, &clip);
    }
}

void place_window(WindowHandle window)
{
    Place& place = g_places[place_index()];
    const PixelRect box = get_window_box(window);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (!place.placed) {
        int x = 0;
        int y = 0;
        // On the battle screen the default is the lower right corner of the map window, 10 pixels
        // up. With a 640 x 480 map and a 100 x 80 window that is (540, 390), which is then
        // converted to the parent's coordinates because move_window expects those.
        if (place_index() == 0 && map_window_handle != NO_WINDOW && is_window(map_window_handle)) {
            const PixelRect map = get_client_box(map_window_handle);
            x = map.right - map.left - width;
            y = map.bottom - map.top - height - 10;
            map_window_point(map_window_handle, get_parent(window), &x, &y);
        } else {
            // On the report, or without a map window, the window is centred on x = 530: a width of
            // 100 puts its left edge at 480.
            x = 530 - width / 2;
            y = 180;
        }
        place = {1, x, y};
    }
    move_window(window, place.x, place.y, width, height, 0);
}

DeviceContext& shown_surface()
{
    // The surface is made on first use and again whenever its pixels are gone. Creation can still
    // leave no pixels, so show_picture tests the pointer before copying.
    if (!is_device_context(overview_dc) || !surface_pixels(overview_dc)) {
        overview_dc = create_wing_surface_quiet(SCREEN_PITCH, SCREEN_ROWS, nullptr);
    }
    return overview_dc;
}

// Copies the picture to the window, with the view frame except on the reinforcement report.
void show_picture(WindowHandle window, bool with_frame)
{
    DeviceContext& dc = shown_surface();
    std::uint8_t* shown = surface_pixels(dc);
    if (!shown || g_picture.size() != static_cast<std::size_t>(SCREEN_BYTES)) {
        return;
    }
    // The frame is drawn only on this copy. g_picture stays free of it, so a repaint after the
    // view has moved leaves no trace of the old frame.
    std::memcpy(shown, g_picture.data(), g_picture.size());
    if (with_frame) {
        VOK_draw_overview_view_frame(shown);
    }
    // The picture lies under the thin caption bar.
    const PixelRect client = mini_caption_client_box(window);
    realize_palette(get_window_dc(window));
    wing_bit_blt(get_window_dc(window), client.left, client.top, picture_width(), picture_height(), dc, 0, 0);
}

// Renders and shows at once. A side of -1 means the units on the map, with the view frame; any
// other side means that side's arrivals of the given turn, without it. A hidden window is skipped
// and g_painted is left as it was.
void render_into_window(WindowHandle window, int side, int turn)
{
    if (window == NO_WINDOW || !is_window(window) || !is_window_visible(window)) {
        return;
    }
    if (gShuttingDown) {
        // Marks the window as painted, so that it does not go on asking for paint messages during
        // shutdown.
        validate_window(window);
        return;
    }
    // show_picture accepts only a buffer of exactly this size, so a picture that was never
    // rendered is not shown.
    g_picture.resize(SCREEN_BYTES);
    VOK_render_overview_picture(g_picture.data(), side, turn);
    show_picture(window, side == -1);
    g_painted = 1;
}

}  // namespace

void VOK_load_overview_tiles()
{
    g_tiles_night = vok_map_is_night();
    MiniTile background;
    background.fill(OVERVIEW_BACKGROUND);
    // Every tile starts as plain background. Tiles without a valid cell, past the sheet's edge or
    // without a sprite simply stay that way, and the table always matches gTileDesc in size, as
    // ensure_mini_tiles expects.
    g_mini_tiles.assign(gTileDesc.size(), background);
    std::vector<std::uint8_t> sheet(SCREEN_BYTES);
    const char* path = host_hooks.find_pics_file(g_tiles_night ? OVERVIEW_TILE_SHEET_NIGHT : OVERVIEW_TILE_SHEET);
    const bool have_sheet = path && load_lbm(path, sheet.data(), nullptr, sheet.size()) == PICTURE_LOADED;
    for (std::size_t t = 0; t < gTileDesc.size(); ++t) {
        const TileDesc& d = gTileDesc[t];
        const bool has_cell = d.graphic_page >= 0 && d.graphic_page < NUM_HEX_PAGES && d.page_column >= 0 &&
                              d.page_column < PAGE_COLUMNS && d.page_row >= 0 && d.page_row < PAGE_ROWS;
        if (!has_cell) {
            continue;
        }
        // The sheet for day or night is preferred; only when it cannot be loaded are the half-size
        // sprites sampled instead.
        if (have_sheet) {
            cut_from_sheet(sheet.data(), d, &g_mini_tiles[t]);
        } else if (const std::uint8_t* half = tile_sprite(static_cast<int>(t), 1)) {
            sample_half_sprite(half, &g_mini_tiles[t]);
        }
    }
}

// Returns null for an index outside the table. The pointer goes stale when the tiles are cut again
// or reset, so it should not be kept.
const std::uint8_t* overview_mini_tile(int tile)
{
    if (tile < 0 || tile >= static_cast<int>(g_mini_tiles.size())) {
        return nullptr;
    }
    return g_mini_tiles[static_cast<std::size_t>(tile)].data();
}

void set_overview_mini_tile(int tile, const std::uint8_t pixels[9])
{
    // The pending cut has to happen first; otherwise the next render would make it and overwrite
    // the tile set here.
    ensure_mini_tiles();
    if (tile >= 0 && tile < static_cast<int>(g_mini_tiles.size())) {
        std::memcpy(g_mini_tiles[static_cast<std::size_t>(tile)].data(), pixels, kMini);
    }
}

void reset_overview_view()
{
    // Only the stored places are forgotten. An open window does not move; the default is worked
    // out when the window is next created.
    g_places[0].placed = 0;
    g_places[1].placed = 0;
}

void hex_to_overview_xy(int hex, int* x, int* y, int add_x, int add_y)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    *x = column * OVERVIEW_HEX_PIXELS + add_x;
    *y = row * OVERVIEW_HEX_PIXELS + add_y;
}

void hex_to_overview_xy_staggered(int hex, int* x, int* y, int add_x, int add_y)
{
    hex_to_overview_xy(hex, x, y, add_x, add_y);
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    // Comparing parities lets an odd add_x swap which columns are raised. With add_x 0 the odd
    // columns go up one pixel; with add_x 1 column 2 goes up and column 3 does not.
    if ((column & 1) != (add_x & 1)) {
        *y -= 1;
    }
}

void VOK_render_overview_picture(std::uint8_t* pixels, int side, int turn)
{
    // The buffer must hold SCREEN_BYTES. Later layers cover earlier ones: terrain, its overlays,
    // units, highlights, then the bottom line.
    ensure_mini_tiles();
    std::memset(pixels, OVERVIEW_BACKGROUND, SCREEN_BYTES);
    const int columns = picture_width() / OVERVIEW_HEX_PIXELS;
    const int rows = picture_height() / OVERVIEW_HEX_PIXELS;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const WorldHex& h = gWorld[column][row];
            // Odd columns stand one pixel higher, as on the map.
            const int x = column * OVERVIEW_HEX_PIXELS;
            // In row 4 an even column is drawn at y = 12 and an odd one at y = 11. In row 0 an odd
            // column starts at -1 and the clip drops its top line.
            const int y = row * OVERVIEW_HEX_PIXELS - 1 + ((column & 1) == 0 ? 1 : 0);
            draw_mini_tile(pixels, h.tile_index, x, y);
            for (int k = 0; k < MAX_OVERLAYS; ++k) {
                // An empty slot is skipped and does not end the search, so overlays may have gaps
                // between them.
                if (h.overlay_ids[k] != NO_NOTHING) {
                    draw_mini_tile(pixels, h.overlay_index[k], x, y);
                }
            }
        }
    }
    VOK_draw_overview_units(pixels, side, turn);
    VOK_draw_overview_highlights(pixels);
    // Raised odd columns leave the last pixel line uncovered, and this line closes that ragged
    // edge. The size test also keeps an empty map from writing at row -1.
    if (rows > 0 && columns > 0) {
        std::memset(pixels + at(0, picture_height() - 1), OVERVIEW_BOTTOM_LINE,
                    static_cast<std::size_t>(picture_width()));
    }
}

void VOK_draw_overview_units(std::uint8_t* pixels, int side, int turn)
{
    const int count = std::clamp(gNumUnits, 0, VOK_MAX_UNITS);
    for (int i = 0; i < count; ++i) {
        const UnitData& u = gUnitDataTable[i];
        const int own_colour = u.side == 0 ? OVERVIEW_SIDE0_UNIT : OVERVIEW_SIDE1_UNIT;
        int colour = 0;
        // Units on the map are drawn only for side -1 and only when this player may see them. With
        // a real side given, only that side's units due in exactly that turn pass the second test.
        if (u.arrival_turn == 0 && VOK_is_unit_visible(i)) {
            if (side != -1) {
                continue;
            }
            colour = i == CurrentUnit ? OVERVIEW_SELECTED_UNIT : own_colour;
        } else if (u.arrival_turn == turn && u.side == side) {
            colour = own_colour;
        } else {
            continue;
        }
        const int hex = unit_overview_hex(u);
        if (hex == OFF_MAP_HEX) {
            continue;
        }
        int x = 0;
        int y = 0;
        // Units sharing a hex share one square, so the one later in the table is the one that
        // shows.
        square_place(hex, &x, &y);
        const WeaponData* w = weapon_of(u);
        // A range of 2 or more gives a hollow square with the terrain showing in its middle; a
        // range of 1 gives a solid one.
        if (w && w->range >= 2) {
            frame_rect_any_pitch(pixels, SCREEN_PITCH, SCREEN_ROWS, x, y, OVERVIEW_HEX_PIXELS, OVERVIEW_HEX_PIXELS,
                                 colour);
        } else {
            fill_square(pixels, x, y, colour);
        }
    }
}

void VOK_draw_overview_highlights(std::uint8_t* pixels)
{
    // Mode 1 marks hexes, the others mark units. A hex worth points to either side is lit unless
    // it is a supply source for one of them: points {10, 0} with sources {0, 0} light it, with
    // sources {1, 0} they do not.
    if (highlight_mode == 1) {
        const int columns = picture_width() / OVERVIEW_HEX_PIXELS;
        const int rows = picture_height() / OVERVIEW_HEX_PIXELS;
        for (int column = 0; column < columns; ++column) {
            for (int row = 0; row < rows; ++row) {
                const WorldHex& h = gWorld[column][row];
                if (h.victory_points[0] + h.victory_points[1] > 0 && h.supply_source[0] + h.supply_source[1] < 1) {
                    int x = 0;
                    int y = 0;
                    square_place(make_hex_num(column, row), &x, &y);
                    fill_square(pixels, x, y, OVERVIEW_HIGHLIGHT);
                }
            }
        }
        return;
    }
    if (highlight_mode < 2 || highlight_mode > 6) {
        return;
    }
    const int grouping_level = CurrentScenario.level == 2 ? CORPS : DIVISION;
    const int count = std::clamp(gNumUnits, 0, VOK_MAX_UNITS);
    for (int i = 0; i < count; ++i) {
        const UnitData& u = gUnitDataTable[i];
        // This comes before every mode, so no highlight can give away a unit that the player may
        // not see.
        if (!VOK_is_unit_visible(i)) {
            continue;
        }
        const bool on_map = u.arrival_turn == 0;
        bool lit = false;
        switch (highlight_mode) {
        case 2:
            lit = on_map && u.side == humanside && u.move_points > 0;
            break;
        case 3:
            lit = on_map && u.state == 2;
            break;
        case 4: {
            const WeaponData* w = weapon_of(u);
            // With a full supply of 10, a unit holding 5 is lit and one holding 6 is not. Both
            // sides' visible units count here, unlike modes 2 and 5.
            lit = on_map && w && u.supply <= w->full_supply / 2;
            break;
        }
        case 5: {
            // The index is checked before gOrgTable is read. A unit attached to another is lit
            // even without a valid organisation.
            const bool org = u.org_addr >= 0 && u.org_addr < std::clamp(gNumOrgs, 0, VOK_MAX_ORGS);
            lit = on_map && u.side == humanside &&
                  (u.attached_id != NO_NOTHING || (org && gOrgTable[u.org_addr].org_level == grouping_level));
            break;
        }
        default:
            // Only mode 6 gets here, since the range was tested above. It lights units still to
            // arrive, at their arrival hex if that lies on the map.
            lit = !on_map;
            break;
        }
        const int hex = unit_overview_hex(u);
        if (lit && hex != OFF_MAP_HEX) {
            int x = 0;
            int y = 0;
            square_place(hex, &x, &y);
            fill_square(pixels, x, y, OVERVIEW_HIGHLIGHT);
        }
    }
}

void VOK_draw_overview_view_frame(std::uint8_t* pixels)
{
    const int last_column = std::min(gMapDesc.xsize, VOK_MAX_MAP_X) - 1;
    const int last_row = std::min(gMapDesc.ysize, VOK_MAX_MAP_Y) - 1;
    if (last_column < 0 || last_row < 0) {
        return;
    }
    // Both corners are clamped to the map before they become hex numbers. An origin of 10 with 20
    // columns in view gives x from 30 to 90, a frame 60 wide on a large enough map. The max below
    // keeps it at least one pixel wide when both corners meet.
    const int c0 = std::clamp(map_origin_x, 0, last_column);
    const int r0 = std::clamp(map_origin_y, 0, last_row);
    const int c1 = std::clamp(map_origin_x + view_columns(), 0, last_column);
    const int r1 = std::clamp(map_origin_y + view_rows(), 0, last_row);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    hex_to_overview_xy(make_hex_num(c0, r0), &x0, &y0, 0, 0);
    hex_to_overview_xy(make_hex_num(c1, r1), &x1, &y1, 0, 0);
    frame_rect_any_pitch(pixels, SCREEN_PITCH, SCREEN_ROWS, x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1),
                         OVERVIEW_FRAME);
}

void VOK_render_overview(int side, int turn)
{
    render_into_window(hwndOverview, side, turn);
}

void overview_click(int x, int y)
{
    // The offsets put the view's origin left of and above the point clicked: x = 71 gives column
    // 20, although the point itself lies over column 23. Clicks close to the edge would go
    // negative and become 0.
    int column = std::max((x - 11) / OVERVIEW_HEX_PIXELS, 0);
    int row = std::max((y - 5) / OVERVIEW_HEX_PIXELS, 0);
    // The clamp depends on the zoom and must come before either setter. Both windows are refreshed
    // afterwards, so the frame follows the map.
    clamp_view_origin_values(&column, &row);
    if (gZoomedOut) {
        VOK_set_view_origin_half(column, row);
    } else {
        set_view_origin(column, row);
    }
    refresh_map_window(1);
    refresh_overview_window(0);
}

bool save_overview_picture(const char* path, std::string* error)
{
    const int width = picture_width();
    const int height = picture_height();
    // Having nothing to save counts as success, so the caller sees no error and no file is
    // written.
    if (!path || width == 0 || height == 0) {
        return true;  // no map, no picture
    }
    std::vector<std::uint8_t> pixels(SCREEN_BYTES);
    // The same renderer as the window's, for the units on the map. The view frame is not part of
    // the saved picture.
    VOK_render_overview_picture(pixels.data(), -1, -1);
    const std::vector<std::uint8_t> bytes =
        encode_pcx(pixels.data(), width, height, SCREEN_PITCH, picture_palette.rgb[0]);
    return write_file_atomically(path, bytes.data(), bytes.size(), error);
}

int read_overview_picture(const char* path, std::uint8_t* pixels, int* width, int* height, std::string* error)
{
    std::string text;
    std::string why;
    // An unreadable file is reported as missing, one that fails the checks below as refused. In
    // both cases pixels, width and height are left untouched, and error may be null.
    if (!path || !read_whole_file(path, &text, &why)) {
        if (error) {
            *error = path ? why : std::string("no overview picture named");
        }
        return PICTURE_MISSING;
    }
    const std::vector<std::uint8_t> file(text.begin(), text.end());
    PcxLayout layout;
    const char* reason = parse_pcx(file.data(), file.size(), &layout);
    std::string size_reason;
    // The copy below writes into a full-screen buffer, so a larger picture must be refused before
    // anything is decoded.
    if (!reason && (layout.width > SCREEN_PITCH || layout.height > SCREEN_ROWS)) {
        size_reason = std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                      " is larger than the 640 x 480 screen";
        // reason points into size_reason, which is therefore declared outside this block and lives
        // until the message has been built.
        reason = size_reason.c_str();
    }
    std::vector<std::uint8_t> decoded;
    if (!reason) {
        reason = decode_pcx(file.data(), file.size(), layout, &decoded, nullptr, nullptr);
    }
    if (reason) {
        if (error) {
            *error = std::string(path) + ": the overview picture is damaged: " + reason;
        }
        return PICTURE_REFUSED;
    }
    // The decoded rows are packed at the picture's own width and are spread here to the 640 pitch.
    // Pixels outside the picture keep what the caller had in them.
    for (int y = 0; y < layout.height; ++y) {
        std::memcpy(pixels + at(0, y), decoded.data() + static_cast<std::ptrdiff_t>(y) * layout.width,
                    static_cast<std::size_t>(layout.width));
    }
    *width = layout.width;
    *height = layout.height;
    return PICTURE_LOADED;
}

PreviewPlacement overview_preview_placement(int w, int h)
{
    // Each axis is settled on its own. For a box of 100, a width of 60 gives dx = 20 and shows all
    // 60; a width of 300 gives sx = 100 and shows columns 100 to 199.
    constexpr int half_box = OVERVIEW_PREVIEW_BOX / 2;
    PreviewPlacement p{};
    // A picture narrower than the box is centred; a wider one shows its middle.
    if (w / 2 < half_box + 1) {
        p.dx = half_box - w / 2;
    } else {
        p.sx = w / 2 - half_box;
    }
    if (h / 2 < half_box + 1) {
        p.dy = half_box - h / 2;
    } else {
        p.sy = h / 2 - half_box;
    }
    p.width = std::min(w - p.sx, OVERVIEW_PREVIEW_BOX);
    p.height = std::min(h - p.sy, OVERVIEW_PREVIEW_BOX);
    return p;
}

int draw_overview_picture(const char* path, std::uint8_t* buffer, int x, int y, const Sprite* frame_tiles,
                          std::string* error, const std::uint8_t* remap)
{
    std::vector<std::uint8_t> picture(SCREEN_BYTES);
    int w = SCREEN_PITCH;
    int h = SCREEN_ROWS;
    const int result = read_overview_picture(path, picture.data(), &w, &h, error);
    // With no buffer the call only tests the file and reports the result.
    if (result != PICTURE_LOADED || !buffer) {
        return result;
    }
    const PreviewPlacement p = overview_preview_placement(w, h);
    const int left = x + p.dx;
    const int top = y + p.dy;
    for (int row = 0; row < p.height; ++row) {
        const int dy = top + row;
        if (dy < 0 || dy >= SCREEN_ROWS) {
            continue;
        }
        // Clips to the screen's sides and moves the source by the same amount: with left at -5 the
        // copy starts at 0 and reads from 5 pixels further into the picture.
        const int first = std::max(left, 0);
        const int last = std::min(left + p.width, SCREEN_PITCH);
        if (first < last) {
            std::uint8_t* to = buffer + at(first, dy);
            std::memcpy(to, picture.data() + at(p.sx + (first - left), p.sy + row),
                        static_cast<std::size_t>(last - first));
            // Only the pixels just copied are remapped; the frame, drawn afterwards, keeps its own
            // colours.
            for (int i = 0; remap && i < last - first; ++i) {
                to[i] = remap[to[i]];
            }
        }
    }
    if (frame_tiles) {
        draw_picture_frame_into(buffer, {left, top, left + p.width, top + p.height}, frame_tiles);
    }
    return result;
}

LParam VOKOverviewWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        (void)shown_surface();
        g_painted = 0;
        place_window(window);
        // If the window is not visible yet this renders nothing and g_painted stays 0, which
        // leaves the first picture to the paint message.
        send_window_message(window, MSG_MAP_REDRAW, 0, 0);
        return 0;
    case MSG_PAINT: {
        // Done before begin_paint, because the redraw invalidates the window and begin_paint then
        // takes up that request too.
        if (!g_painted) {
            send_window_message(window, MSG_MAP_REDRAW, 0, 0);
        }
        PaintRecord paint;
        begin_paint(window, &paint);
        if (!g_picture.empty()) {
            show_picture(window, CurrentPhase != PHASE_REINFORCEMENT_REPORT);
        }
        end_paint(window, paint);
        paint_mini_caption(window, get_active_window() == window ? 1 : 0);
        return 0;
    }
    case MSG_ERASE_BACKGROUND:
        // Reports the background as erased, which avoids a flash before the picture is copied over
        // it.
        return 1;
    case MSG_SET_CURSOR:
        hide_game_cursor();
        break;
    case MSG_MOVED:
        // A move is remembered for the screen now showing, so the battle screen and the report
        // keep separate places.
        g_places[place_index()] = {1, point_param_x(lparam), point_param_y(lparam)};
        break;
    case MSG_KEY_DOWN:
        // While the chat takes the keyboard the keys are its; else the paging and arrow keys scroll the map.
        if (shell_hooks.chat_key(message, static_cast<unsigned>(wparam))) {
            return 0;
        }
        if (wparam >= KEY_PAGE_UP && wparam <= KEY_PAGE_UP + 7 && map_window_handle != NO_WINDOW) {
            post_window_message(map_window_handle, MSG_KEY_DOWN, wparam, lparam);
        }
        return 0;
    case MSG_CHAR:
        (void)shell_hooks.chat_key(message, static_cast<unsigned>(wparam));
        return 0;
    case MSG_SYSTEM_COMMAND:
        // Closing only hides the window, so its picture and place are still there when it is shown
        // again.
        if (wparam == SYSTEM_CLOSE) {
            if (is_window_visible(window)) {
                show_window(window, 0);
            }
            return 0;
        }
        break;
    case MSG_LEFT_DOWN: {
        // Presses on the caption bar are the bar's.
        MiniCaptionParts parts{};
        const int x = point_param_x(lparam);
        const int y = point_param_y(lparam);
        if (mini_caption_parts(window, &parts) && x >= parts.bar.left && x < parts.bar.right && y >= parts.bar.top &&
            y < parts.bar.bottom) {
            break;
        }
        // The shared mouse position is updated only for presses on the picture; those on the bar
        // went to the default handler above.
        mouse_x = x;
        mouse_y = y;
        overview_click(mouse_x, mouse_y);
        return 0;
    }
    case MSG_MAP_REDRAW:
        // Over the reinforcement report it shows the report's arrivals, never the units on the map.
        if (CurrentPhase == PHASE_REINFORCEMENT_REPORT) {
            render_into_window(window, CurrentPlayer, currentturn + reinf_turn_offset);
        } else {
            render_into_window(window, -1, -1);
        }
        invalidate_window(window, nullptr, 0);
        return 0;
    // Here the sender names the side in wparam and the turn in lparam, whatever the current phase.
    case MSG_OVERVIEW_REINFORCEMENTS:
        render_into_window(window, static_cast<int>(wparam), static_cast<int>(lparam));
        invalidate_window(window, nullptr, 0);
        return 0;
    default:
        break;
    }
    return MiniCaptionDefWindowProc(window, message, wparam, lparam);
}

void install_overview_hooks()
{
    battle_view_hooks.reset_overview_frame = reset_overview_view;
    battle_view_hooks.set_overview_window_title = [](const char* title) {
        // The handle is tested at each call, since the hook stays installed while the window comes
        // and goes.
        if (hwndOverview != NO_WINDOW && is_window(hwndOverview)) {
            set_window_text(hwndOverview, title);
        }
    };
    battle_view_hooks.write_overview_picture = save_overview_picture;
}

namespace {

void reset_overview()
{
    // With the table emptied and the night mark back at -1, the next render cuts its tiles afresh
    // for whatever map is then loaded.
    g_mini_tiles.clear();
    g_tiles_night = -1;
    g_places[0] = {};
    g_places[1] = {};
    g_painted = 0;
    g_picture.clear();
}

}  // namespace

RESET_ENTRY(reset_overview);
