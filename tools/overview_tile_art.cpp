// The overview's mini tile sheets, day and night.
#include "tools/overview_tile_art.h"

#include <array>
#include <map>

#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/map_art.h"
#include "tools/paint_kit.h"
#include "view/hex_tile_cells.h"
#include "view/vok/vok_overview.h"

namespace {

// Shrinks each tile's half-size painting to a few pixels by cutting it into blocks and keeping one
// colour per block. The builder reads the tile table, paints the half-size pages it needs and
// fills the day pixels. The writer saves those, then remaps the same buffer to night and saves it
// again, so the day file has to be written first.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The most frequent colour other than 0 of a block of the half-size cell;
// 0 when the block holds none.
int block_colour(const std::vector<std::uint8_t>& half, int x0, int y0, int w, int h)
{
    std::array<int, 256> count{};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            ++count[half[static_cast<std::size_t>(y) * HALF_PAGE_PITCH + static_cast<std::size_t>(x)]];
        }
    }
    int best = 0;
    int best_count = 0;
    // Starting at 1 lets a single painted pixel beat 63 empty ones; the strict comparison gives a
    // tie to the lower index.
    for (int c = 1; c < 256; ++c) {
        if (count[static_cast<std::size_t>(c)] > best_count) {
            best = c;
            best_count = count[static_cast<std::size_t>(c)];
        }
    }
    return best;
}

}  // namespace

int overview_tile_cell_x(int page, int column)
{
    return (page * PAGE_COLUMNS + column) * 4;
}

int overview_tile_cell_y(int row)
{
    return row * 4;
}

bool build_overview_tile_sheet(const std::string& tile_table, std::vector<std::uint8_t>* pixels, std::string* error)
{
    std::vector<MapArtTile> tiles;
    if (!read_map_art_tiles(tile_table, &tiles, error)) {
        return false;
    }
    // Cells of tiles skipped below stay 0.
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    std::map<int, std::vector<std::uint8_t>> half_pages;
    for (const MapArtTile& t : tiles) {
        const int x = overview_tile_cell_x(t.page, t.column);
        const int y = overview_tile_cell_y(t.row);
        // Must come before the page lookup, which would otherwise create and paint a page for a
        // bad number. A mini tile at x = 636 still fits, one at 640 is dropped.
        if (t.page < 0 || t.page >= NUM_HEX_PAGES || t.column < 0 || t.column >= PAGE_COLUMNS || t.row < 0 ||
            t.row >= PAGE_ROWS || x + OVERVIEW_HEX_PIXELS > kWidth) {
            continue;
        }
        std::vector<std::uint8_t>& half = half_pages[t.page];
        // An empty buffer marks a page not yet painted, so its tiles share one painting.
        if (half.empty()) {
            build_half_page(t.page, tiles, &half);
        }
        // The hex's inner square, 24 x 24 of the 35 x 30 cell, in nine blocks of 8 x 8.
        const int cell_x = t.column * HALF_TILE_W + 5;
        // The square leaves 3 rows above and 3 below: 3 + 24 + 3 = 30.
        const int cell_y = t.row * HALF_TILE_H + 3;
        for (int r = 0; r < OVERVIEW_HEX_PIXELS; ++r) {
            for (int c = 0; c < OVERVIEW_HEX_PIXELS; ++c) {
                const int colour = block_colour(half, cell_x + 8 * c, cell_y + 8 * r, 8, 8);
                (*pixels)[static_cast<std::size_t>(y + r) * kWidth + static_cast<std::size_t>(x + c)] =
                    static_cast<std::uint8_t>(colour);
            }
        }
    }
    return true;
}

bool write_overview_tile_art(const std::string& pics_folder, const std::string& tile_table, std::string* error)
{
    std::vector<std::uint8_t> pixels;
    if (!build_overview_tile_sheet(tile_table, &pixels, error)) {
        return false;
    }
    Palette palette{};
    make_demo_palette(&palette);
    if (!write_lbm(pics_folder + "/" + OVERVIEW_TILE_SHEET, pixels.data(), kWidth, kHeight, &palette, error)) {
        return false;
    }
    // Night colours are entries of the same palette, so both files carry it unchanged.
    to_night(&pixels, make_night_map(palette));
    return write_lbm(pics_folder + "/" + OVERVIEW_TILE_SHEET_NIGHT, pixels.data(), kWidth, kHeight, &palette, error);
}
