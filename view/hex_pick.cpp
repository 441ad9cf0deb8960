// The hex under a point of the vok map.
#include "view/hex_pick.h"

#include <algorithm>

#include "data/map.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "view/map_view.h"

// Finds the hexes near a window point and chooses the nearest of them. The point is moved into map
// coordinates by the scroll offsets and tested against a box around the stored position of each
// hex in view, then of the edge strips. The zoom decides which stored position and which box sizes
// are used. A search also replaces the shared list here, so VOK_pick_hex_at_point changes it too.
int gHexPickCount = 0;
HexPickEntry gHexPickList[MAX_PICK_CANDIDATES] = {};
SCRATCH_STATE(gHexPickCount);
SCRATCH_STATE(gHexPickList);

namespace {

// What differs between the two zooms: the hex's stored position, the tile's
// size and the margins around it within which a point counts as near.
struct PickGeometry {
    bool half;
    int width;
    int height;
    int lead;   // margin left and above the position
    int trail;  // margin right and below the tile
    int columns_visible;
    int rows_visible;
};

// With a stored x of 100 the half-size box takes map x from 93 to 139: above 100 - 8 and below 100
// + 35 + 5.
constexpr PickGeometry kHalfPick = {true, 35, 30, 8, 5, 24, 12};

const WorldHex* hex_record(int column, int row)
{
    // The corner (-1, -1) belongs to neither strip and gives null, as does a hex beyond the
    // tables.
    if (column == -1 && row >= 0 && row < VOK_MAX_MAP_Y) {
        return &gLeftEdge[row];
    }
    if (row == -1 && column >= 0 && column < VOK_MAX_MAP_X) {
        return &gTopEdge[column];
    }
    if (column >= 0 && row >= 0 && column < VOK_MAX_MAP_X && row < VOK_MAX_MAP_Y) {
        return &gWorld[column][row];
    }
    return nullptr;
}

void stored_position(bool half, const WorldHex& h, int* x, int* y)
{
    *x = half ? h.half_x : h.screen_x;
    *y = half ? h.half_y : h.screen_y;
}

struct Collector {
    const PickGeometry& g;
    int px;
    int py;
    HexPickEntry* out;
    int count = 0;

    void test(int column, int row)
    {
        const WorldHex* h = hex_record(column, row);
        if (h == nullptr) {
            return;
        }
        int sx = 0;
        int sy = 0;
        stored_position(g.half, *h, &sx, &sy);
        if (sx - g.lead < px && px < sx + g.width + g.trail && sy - g.lead < py && py < sy + g.height + g.trail) {
            // The tile geometry leaves at most three hexes near any point; a
            // fourth would be a geometry fault, and is left out.
            if (count < MAX_PICK_CANDIDATES) {
                out[count++] = {column, row};
            }
        }
    }
};

int collect(const PickGeometry& g, int x, int y, HexPickEntry* entries)
{
    // The caller's array must hold MAX_PICK_CANDIDATES entries, since the collector writes
    // straight into it.
    Collector c{g, x + map_scroll_x, y + map_scroll_y, entries};
    const int columns = gMapDesc.xsize;
    const int rows = gMapDesc.ysize;
    const int first_column = std::max(map_origin_x, 0);
    const int first_row = std::max(map_origin_y, 0);
    // The end is inclusive and reaches one column past the visible count, which takes in a partly
    // shown column; the strip loops below use exclusive ends.
    const int end_column = std::min(map_origin_x + g.columns_visible, columns - 1);
    const int end_row = std::min(map_origin_y + g.rows_visible, rows - 1);
    for (int row = first_row; row <= end_row; ++row) {
        for (int column = first_column; column <= end_column; ++column) {
            c.test(column, row);
        }
    }
    // The strips are tried only while there is room, so map hexes take precedence over them.
    if (c.count < MAX_PICK_CANDIDATES) {
        for (int row = 0; row < std::min(map_origin_y + g.rows_visible, rows); ++row) {
            c.test(-1, row);
        }
        for (int column = 0; column < std::min(map_origin_x + g.columns_visible, columns); ++column) {
            c.test(column, -1);
        }
    }
    gHexPickCount = c.count;
    // Only the first gHexPickCount entries are renewed; those after them may be left from an
    // earlier search.
    std::copy(entries, entries + c.count, gHexPickList);
    return c.count;
}

}  // namespace

int find_hexes_at_point(int x, int y, HexPickEntry* entries)
{
    if (gZoomedOut) {
        return find_hexes_at_point_half(x, y, entries);
    }
    // A tile size not yet set falls back to 70 x 60, so the box never shrinks to its margins.
    const PickGeometry full = {false,
                               tile_info.width > 0 ? tile_info.width : 70,
                               tile_info.height > 0 ? tile_info.height : 60,
                               15,
                               10,
                               map_view_geometry[FULL_ZOOM].columns_visible,
                               map_view_geometry[FULL_ZOOM].rows_visible};
    return collect(full, x, y, entries);
}

int find_hexes_at_point_half(int x, int y, HexPickEntry* entries)
{
    return collect(kHalfPick, x, y, entries);
}

int VOK_pick_hex_at_point(int x, int y, int* column, int* row)
{
    HexPickEntry entries[MAX_PICK_CANDIDATES] = {};
    const int count = find_hexes_at_point(x, y, entries);
    const int px = x + map_scroll_x;
    const int py = y + map_scroll_y;
    // The reference point of a hex: its tile's middle (the half-size one 4
    // pixels higher).
    const int dx0 = gZoomedOut ? 17 : 35;
    const int dy0 = gZoomedOut ? 11 : 30;
    long long best = 999999999;
    int found = -1;
    for (int i = 0; i < count; ++i) {
        // Not null: a candidate enters the list only after hex_record found its record.
        const WorldHex* h = hex_record(entries[i].column, entries[i].row);
        int sx = 0;
        int sy = 0;
        stored_position(gZoomedOut != 0, *h, &sx, &sy);
        const long long dx = px - (sx + dx0);
        const long long dy = py - (sy + dy0);
        const long long d = dx * dx + dy * dy;
        // Equality lets the later candidate win, so an edge strip beats a map hex at the same
        // distance.
        if (d <= best) {
            best = d;
            found = i;
        }
    }
    // The caller's column and row are left untouched when nothing is near.
    if (found < 0) {
        return 0;
    }
    *column = entries[found].column;
    *row = entries[found].row;
    return -1;
}
