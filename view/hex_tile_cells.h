// The cell layout of the vok map's pictures: tile pages of 9 x 8 cells, the
// masks, and the map-marker sheet's cells by use. The cutters and the art
// builder both read these.
#pragma once

#include <array>
#include <cstddef>

inline constexpr int NUM_HEX_PAGES = 18;
inline constexpr int CELLS_PER_PAGE = 72;  // 9 columns x 8 rows
inline constexpr int PAGE_COLUMNS = 9;
inline constexpr int PAGE_ROWS = 8;
inline constexpr int FULL_TILE_W = 70;
inline constexpr int FULL_TILE_H = 60;
inline constexpr int HALF_TILE_W = 35;
inline constexpr int HALF_TILE_H = 30;
inline constexpr int FULL_TILE_BYTES = FULL_TILE_W * FULL_TILE_H;  // 4200
inline constexpr int HALF_TILE_BYTES = HALF_TILE_W * HALF_TILE_H;  // 1050
inline constexpr int HALF_PAGE_PITCH = 320;
inline constexpr int HALF_PAGE_ROWS = 240;
inline constexpr std::size_t HALF_PAGE_BYTES = static_cast<std::size_t>(HALF_PAGE_PITCH) * HALF_PAGE_ROWS;
inline constexpr int NUM_MASK_SETS = 5;

// The mask pictures by set: sets 0 to 2 are masks (values 128 and 137),
// sets 3 and 4 picture pieces with night versions.
inline constexpr const char* mask_file_names[NUM_MASK_SETS] = {"mask2.lbm", "mask3.lbm", "mask4.lbm", "mask0.lbm",
                                                               "mask1.lbm"};
inline constexpr const char* half_mask_file_names[NUM_MASK_SETS] = {"hmask2.lbm", "hmask3.lbm", "hmask4.lbm",
                                                                    "hmask0.lbm", "hmask1.lbm"};
inline constexpr int MASK_VALUE_PIECE_3 = 137;
inline constexpr int MASK_VALUE_PIECE_4 = 128;
// The tiles that the masks blend: overlays of this page whose mask flags hold the bit.
inline constexpr int MASKED_OVERLAY_PAGE = 8;
inline constexpr int MASK_FLAG_BLEND = 256;

// The cell drawn past the map's edges in the editor: the first page's cell of
// column 0, row 7, which no tile may take.
inline constexpr int EDGE_CELL_PAGE = 0;
inline constexpr int EDGE_CELL_COLUMN = 0;
inline constexpr int EDGE_CELL_ROW = 7;

// What a cell of the map-marker sheet ("mapbits.lbm") shows.
enum MapMarkerKind : int {
    MARKER_LEADER_FLAG,     // side, stack position
    MARKER_DUG_IN,          // side, stack position
    MARKER_TIMES_DEFENDED,  // side, count 1..3 (in "count"), stack position
    MARKER_VP_PIECE,
    MARKER_NIGHT_UNIT,  // side
    MARKER_FIRE,
    MARKER_SHADE,
    MARKER_INDIRECT_RANGE,
    MARKER_PLACING_FLAG,
};

struct MapMarkerCell {
    int kind;
    int side;
    int position;
    int count;
    int x;  // full-size cell; the half cell is at (x / 2, y / 2)
    int y;
};

namespace marker_cells_detail {
constexpr std::array<MapMarkerCell, 48> make()
{
    std::array<MapMarkerCell, 48> out{};
    std::size_t i = 0;
    for (int side = 0; side < 2; ++side) {
        for (int pos = 0; pos < 3; ++pos) {
            out[i++] = {MARKER_LEADER_FLAG, side, pos, 0, side * 70, pos * 60};
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (int pos = 0; pos < 3; ++pos) {
            out[i++] = {MARKER_DUG_IN, side, pos, 0, 140 + side * 70, pos * 60};
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (int count = 1; count <= 3; ++count) {
            for (int pos = 0; pos < 3; ++pos) {
                out[i++] = {MARKER_TIMES_DEFENDED, side, pos, count, (side * 3 + count - 1) * 70, 180 + pos * 60};
            }
        }
    }
    constexpr int vp[12][2] = {{280, 0},  {350, 0},  {420, 0}, {490, 0},  {280, 60},  {350, 60},
                               {420, 60}, {490, 60}, {0, 360}, {70, 360}, {350, 360}, {420, 360}};
    for (int k = 0; k < 12; ++k) {
        out[i++] = {MARKER_VP_PIECE, k % 2, k / 2, 0, vp[k][0], vp[k][1]};
    }
    out[i++] = {MARKER_NIGHT_UNIT, 0, 0, 0, 140, 360};
    out[i++] = {MARKER_NIGHT_UNIT, 1, 0, 0, 210, 360};
    out[i++] = {MARKER_FIRE, 0, 0, 0, 280, 360};
    out[i++] = {MARKER_SHADE, 0, 0, 0, 0, 420};
    out[i++] = {MARKER_INDIRECT_RANGE, 0, 0, 0, 70, 420};
    out[i++] = {MARKER_PLACING_FLAG, 0, 0, 0, 280, 420};
    return out;
}
}  // namespace marker_cells_detail

inline constexpr auto map_marker_cells = marker_cells_detail::make();
inline constexpr int NUM_MAP_MARKERS = static_cast<int>(map_marker_cells.size());
static_assert(NUM_MAP_MARKERS == 48);

// The slot of a marker: the first cell of the table of that kind, side, stack
// position and count; -1 when there is none.
constexpr int map_marker_slot(int kind, int side = 0, int position = 0, int count = 0)
{
    for (int i = 0; i < NUM_MAP_MARKERS; ++i) {
        const MapMarkerCell& c = map_marker_cells[static_cast<std::size_t>(i)];
        if (c.kind == kind && c.side == side && c.position == position && c.count == count) {
            return i;
        }
    }
    return -1;
}

// The terrain-modifier pictures: one cell per modifier, modifier n in column
// n / 8 and row n % 8 of a sheet of tile cells, day and night.
inline constexpr int NUM_TERR_MOD_SPRITES = 72;
inline constexpr const char* TERR_MOD_SHEET = "modifier.lbm";
inline constexpr const char* TERR_MOD_SHEET_NIGHT = "nmodifir.lbm";
inline constexpr const char* HALF_TERR_MOD_SHEET = "halfmod.lbm";
inline constexpr const char* HALF_TERR_MOD_SHEET_NIGHT = "nhalfmod.lbm";
