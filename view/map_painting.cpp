// The redraw of the visible map, the full-size strip scroll, the view tests and the copies to the screen.
#include "view/map_painting.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/terrain_effect.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/surface.h"
#include "rules/vok/formula_support.h"
#include "ui/menu_bar_panel.h"
#include "view/engine_view_parts.h"
#include "view/hex_tiles.h"
#include "view/map_draw_list.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/unit_selection.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_layer.h"

WindowHandle map_window_handle = NO_WINDOW;
WindowHandle hwndOverview = NO_WINDOW;
LOCAL_STATE(map_window_handle);
LOCAL_STATE(hwndOverview);

namespace {

bool half_zoom()
{
    return view_parts().half_zoom && gZoomedOut;
}

void map_size(int* columns, int* rows)
{
    view_parts().drawn_map_size(columns, rows);
}

// The hexes a redraw draws: columns [c0, c1) and rows [r0, r1). At half
// size the row below the view's twelve is drawn too, also while the menu bar
// shows: its odd columns' tops fill the clip box's last row.
struct HexExtent {
    int c0;
    int c1;
    int r0;
    int r1;
};
HexExtent drawn_extent()
{
    if (half_zoom()) {
        return {map_origin_x, map_origin_x + 24, map_origin_y, map_origin_y + 13};
    }
    return {map_origin_x, map_origin_x + view_columns() + 2, map_origin_y, map_origin_y + view_rows()};
}

// Draws the hexes of columns [c0, c1) and rows [r0, r1) that lie on the map.
void draw_hexes(int c0, int c1, int r0, int r1, std::uint8_t* buffer)
{
    int columns = 0;
    int rows = 0;
    map_size(&columns, &rows);
    for (int row = std::max(r0, 0); row < r1 && row < rows; ++row) {
        for (int column = std::max(c0, 0); column < c1 && column < columns; ++column) {
            int x = 0;
            int y = 0;
            draw_hex_terrain(column, row, &x, &y, buffer);
        }
    }
    const auto edges = view_parts().draw_editor_map_edges;
    if (edges && gEditMode && (c0 < 0 || r0 < 0 || c1 >= columns || r1 >= rows)) {
        edges(c0, r0, c1, r1, buffer);
    }
}

// The view's drawn terrain (every hex with its layers, before the units),
// kept with all that it was drawn from: a redraw from the same copies it back
// in place of drawing the hexes again. What the hexes are drawn from is
// compared at every redraw, so no change of the map, the view or the marks
// can leave a stale picture; the pictures themselves count by their version.
// While a number overlay is on the hexes are always drawn (their numbers read
// the units).

// All that the terrain pass reads but the hexes themselves.
struct TerrainKey {
    int zoomed_out;
    int menu_shown;
    int edit_mode;
    int origin_x;
    int origin_y;
    int scroll_x;
    int scroll_y;
    int view_x;
    int view_y;
    int view_right;
    int view_bottom;
    int geometry[2][4];
    int clip[4];
    int map_columns;
    int map_rows;
    int current_unit;
    int current_visible;
    int current_sight;
    int grid;
    int move_area;
    int ai_moving;
    int los;
    int tiles;
    std::size_t tile_rows;
    const void* tile_table;
    unsigned pictures;
    unsigned terrain_tables;
    unsigned restores;
    bool operator==(const TerrainKey&) const = default;
};

// What the terrain pass reads of one hex.
struct HexLook {
    int tile;
    int overlay_ids[MAX_OVERLAYS];
    int overlay_index[MAX_OVERLAYS];
    int modifier;
    int unit_marker;  // with the hex's unit count when it shows
    int owner;
    int victory_points[2];
    int map_mark;
    int visibility_mark;
    int x;
    int y;
    bool operator==(const HexLook&) const = default;
};

// The box the terrain pass may draw in: the clip box's, columns [left,
// left + width) of rows [top, top + rows).
struct KeptBox {
    int left;
    int top;
    int width;
    int rows;
    bool operator==(const KeptBox&) const = default;
};

struct KeptTerrain {
    bool kept = false;
    TerrainKey key{};
    std::vector<HexLook> looks;
    KeptBox box{};
    std::vector<std::uint8_t> pixels;  // the box's rows, one after another
    // Per pixel of the box, 1 where the pass drew (the rest keeps what the
    // buffer held); measured at the first copy, empty until then.
    std::vector<std::uint8_t> drawn;
    std::vector<std::uint8_t> row_whole;
    int scroll_x = 0;  // the half-size hex drawing sets the scroll from the origin
    int scroll_y = 0;
    // The unit layer drawn over these hexes and the box's whole picture it
    // left: while the hexes cover the whole box and the layer's list is the
    // same, the picture is copied back in place of both passes.
    bool frame_kept = false;
    MapDrawList frame_drawing;
    std::vector<std::uint8_t> frame_pixels;
    // The unit layer's last list, standing while what it is drawn from does;
    // lists are numbered as they are made.
    bool layer_listed = false;
    MapDrawList layer_drawing;
    unsigned layer_list = 0;
    unsigned frame_list = 0;  // the list the frame was drawn from
};
KeptTerrain g_kept;

// The picture the last redraw or strip scroll left in the screen buffer's
// clip box, the unit layer's list drawn last over it. A strip scroll that
// finds it there, with the layer's list the same (moved with the picture)
// wherever the picture only moved, draws the layer again only where the
// hexes were drawn anew: elsewhere each sprite lies on itself already.
struct ShownMap {
    bool shown = false;
    bool from_frame = false;  // the picture and list are the kept frame's
    // Whose kept inputs the list was drawn from: none, the redraw's (its
    // list of that number) or the last strip scroll's.
    enum class Inputs { None, Redraw, Scroll } inputs = Inputs::None;
    unsigned list = 0;
    KeptBox box{};
    // The box's pixel (x, y) stands at row (y + turn_y) mod rows and column
    // (x + turn_x) mod width: a strip scroll turns the picture by its move
    // and copies in only what it drew anew.
    std::vector<std::uint8_t> pixels;
    int turn_x = 0;
    int turn_y = 0;
    MapDrawList drawing;
    int origin_x = 0;
    int origin_y = 0;
    int zoomed_out = 0;
    // Of the strip scroll under way: whether it steps from the picture shown,
    // the picture's move (a pixel now shows what stood at it plus this) and
    // the strips drawn anew (inclusive; the trailing one empty when its left
    // passes its right).
    bool scrolling = false;
    bool found = false;
    int shift_x = 0;
    int shift_y = 0;
    ClipBox lead{};
    ClipBox trail{};
};
ShownMap g_shown;

// The picture shown and its turn (the kept frame's is not turned).
struct TurnedPicture {
    const std::vector<std::uint8_t>* pixels;
    int turn_x;
    int turn_y;
};
TurnedPicture shown_picture()
{
    return g_shown.from_frame ? TurnedPicture{&g_kept.frame_pixels, 0, 0}
                              : TurnedPicture{&g_shown.pixels, g_shown.turn_x, g_shown.turn_y};
}
const MapDrawList& shown_drawing()
{
    return g_shown.from_frame ? g_kept.frame_drawing : g_shown.drawing;
}

TerrainKey terrain_key()
{
    TerrainKey k{};
    k.zoomed_out = gZoomedOut;
    k.menu_shown = gMenuShown;
    k.edit_mode = gEditMode;
    k.origin_x = map_origin_x;
    k.origin_y = map_origin_y;
    k.scroll_x = map_scroll_x;
    k.scroll_y = map_scroll_y;
    k.view_x = map_view_x;
    k.view_y = map_view_y;
    k.view_right = map_view_right;
    k.view_bottom = map_view_bottom;
    for (int z = 0; z < 2; ++z) {
        const MapViewGeometry& g = map_view_geometry[z];
        k.geometry[z][0] = g.columns_visible;
        k.geometry[z][1] = g.rows_visible;
        k.geometry[z][2] = g.column_step;
        k.geometry[z][3] = g.half_row_step;
    }
    k.clip[0] = clip_area.left;
    k.clip[1] = clip_area.top;
    k.clip[2] = clip_area.right;
    k.clip[3] = clip_area.bottom;
    k.map_columns = gMapDesc.xsize;
    k.map_rows = gMapDesc.ysize;
    k.current_unit = CurrentUnit;
    const bool unit = is_formula_unit(CurrentUnit);
    k.current_visible = unit && VOK_is_unit_visible(CurrentUnit);
    k.current_sight = unit && VOK_shows_sight_range(CurrentUnit);
    k.grid = map_display_option(MAP_SHOW_GRID);
    k.move_area = map_display_option(MAP_SHOW_MOVE_AREA);
    k.ai_moving = is_ai_turn();
    k.los = show_los;
    k.tiles = gNumTiles;
    k.tile_rows = gTileDesc.size();
    k.tile_table = gTileDesc.data();
    k.pictures = map_pictures_version();
    k.terrain_tables = terrain_tables_version();
    k.restores = machine_state_restores();
    return k;
}

HexLook hex_look(const WorldHex& h)
{
    HexLook look{};
    look.tile = h.tile_index;
    std::copy(std::begin(h.overlay_ids), std::end(h.overlay_ids), look.overlay_ids);
    std::copy(std::begin(h.overlay_index), std::end(h.overlay_index), look.overlay_index);
    look.modifier = h.terrain_modifier;
    look.unit_marker = h.unit_marker > 0 && h.num_units <= 0 ? h.unit_marker : 0;
    look.owner = h.owner;
    look.victory_points[0] = h.victory_points[0];
    look.victory_points[1] = h.victory_points[1];
    look.map_mark = h.map_mark;
    look.visibility_mark = h.visibility_mark;
    look.x = gZoomedOut ? h.half_x : h.screen_x;
    look.y = gZoomedOut ? h.half_y : h.screen_y;
    return look;
}

// The looks of the hexes of columns [c0, c1) and rows [r0, r1) on the map, column by column.
void hex_looks(int c0, int c1, int r0, int r1, std::vector<HexLook>* looks)
{
    int columns = 0;
    int rows = 0;
    map_size(&columns, &rows);
    looks->clear();
    for (int column = std::max(c0, 0); column < c1 && column < columns; ++column) {
        for (int row = std::max(r0, 0); row < r1 && row < rows; ++row) {
            looks->push_back(hex_look(gWorld[column][row]));
        }
    }
}

bool kept_box(KeptBox* box)
{
    const int left = std::max(clip_area.left, 0);
    const int top = std::max(clip_area.top, 0);
    const int right = std::min(clip_area.right + 1, SCREEN_PITCH);
    const int bottom = std::min(clip_area.bottom + 1, SCREEN_ROWS);
    *box = {left, top, right - left, bottom - top};
    return box->width > 0 && box->rows > 0;
}

std::uint8_t* box_row(std::uint8_t* buffer, const KeptBox& box, int r)
{
    return buffer + static_cast<std::ptrdiff_t>(box.top + r) * SCREEN_PITCH + box.left;
}

// Which pixels of the box the pass draws: drawn again into a copy of the
// buffer whose box holds the opposite of the pass's pixels, a pixel the pass
// does not draw shows its opposite.
void measure_drawn_pixels(int c0, int c1, int r0, int r1, const std::uint8_t* buffer)
{
    const KeptBox& box = g_kept.box;
    const auto width = static_cast<std::size_t>(box.width);
    std::vector<std::uint8_t> probe(buffer, buffer + SCREEN_BYTES);
    for (int r = 0; r < box.rows; ++r) {
        std::uint8_t* row = box_row(probe.data(), box, r);
        const std::uint8_t* kept = g_kept.pixels.data() + r * width;
        for (std::size_t i = 0; i < width; ++i) {
            row[i] = static_cast<std::uint8_t>(~kept[i]);
        }
    }
    draw_hexes(c0, c1, r0, r1, probe.data());
    g_kept.drawn.resize(g_kept.pixels.size());
    g_kept.row_whole.assign(static_cast<std::size_t>(box.rows), 1);
    for (int r = 0; r < box.rows; ++r) {
        const std::uint8_t* row = box_row(probe.data(), box, r);
        const std::uint8_t* kept = g_kept.pixels.data() + r * width;
        std::uint8_t* drawn = g_kept.drawn.data() + r * width;
        for (std::size_t i = 0; i < width; ++i) {
            drawn[i] = row[i] == kept[i] ? 1 : 0;
            if (!drawn[i]) {
                g_kept.row_whole[static_cast<std::size_t>(r)] = 0;
            }
        }
    }
}

// The kept pixels into the buffer where the pass draws.
void copy_kept_terrain(std::uint8_t* buffer)
{
    const KeptBox& box = g_kept.box;
    const auto width = static_cast<std::size_t>(box.width);
    for (int r = 0; r < box.rows; ++r) {
        std::uint8_t* to = box_row(buffer, box, r);
        const std::uint8_t* from = g_kept.pixels.data() + r * width;
        if (g_kept.row_whole[static_cast<std::size_t>(r)]) {
            std::memcpy(to, from, width);
            continue;
        }
        const std::uint8_t* drawn = g_kept.drawn.data() + r * width;
        for (std::size_t i = 0; i < width; ++i) {
            to[i] = drawn[i] ? from[i] : to[i];
        }
    }
}

// How the terrain pass of a redraw went.
enum class TerrainPass {
    Unkept,  // drawn, and nothing kept (the units are drawn straight over it)
    Drawn,   // drawn and kept
    Kept,    // nothing it is drawn from changed: the kept picture stands for it
};

// The terrain pass of a redraw. When nothing it is drawn from changed it
// draws nothing and only sets the scroll as drawing would: the caller copies
// the kept picture (copy_kept_terrain) or the kept frame.
TerrainPass draw_view_terrain(int c0, int c1, int r0, int r1, std::uint8_t* buffer)
{
    KeptBox box{};
    if (!gVokEngine || any_vok_overlay_on() || !kept_box(&box)) {
        g_kept.kept = false;
        g_kept.frame_kept = false;
        draw_hexes(c0, c1, r0, r1, buffer);
        return TerrainPass::Unkept;
    }
    static std::vector<HexLook> looks;
    hex_looks(c0, c1, r0, r1, &looks);
    const TerrainKey key = terrain_key();
    if (g_kept.kept && key == g_kept.key && box == g_kept.box && looks == g_kept.looks) {
        if (g_kept.drawn.empty()) {
            measure_drawn_pixels(c0, c1, r0, r1, buffer);
        }
        map_scroll_x = g_kept.scroll_x;
        map_scroll_y = g_kept.scroll_y;
        return TerrainPass::Kept;
    }
    draw_hexes(c0, c1, r0, r1, buffer);
    g_kept.kept = true;
    g_kept.key = key;
    // Drawing may have cut a picture it needed: what a redraw finds is the version after.
    g_kept.key.pictures = map_pictures_version();
    g_kept.looks.swap(looks);
    g_kept.box = box;
    g_kept.pixels.resize(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.rows));
    for (int r = 0; r < box.rows; ++r) {
        std::memcpy(g_kept.pixels.data() + static_cast<std::ptrdiff_t>(r) * box.width, box_row(buffer, box, r),
                    static_cast<std::size_t>(box.width));
    }
    g_kept.drawn.clear();
    g_kept.scroll_x = map_scroll_x;
    g_kept.scroll_y = map_scroll_y;
    g_kept.frame_kept = false;
    return TerrainPass::Drawn;
}

// The box's rows between the buffer and a picture of the box.
void copy_box(const KeptBox& box, const std::uint8_t* from, std::uint8_t* to_buffer)
{
    for (int r = 0; r < box.rows; ++r) {
        std::memcpy(box_row(to_buffer, box, r), from + static_cast<std::ptrdiff_t>(r) * box.width,
                    static_cast<std::size_t>(box.width));
    }
}
void take_box(const KeptBox& box, std::uint8_t* buffer, std::uint8_t* to)
{
    for (int r = 0; r < box.rows; ++r) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(r) * box.width, box_row(buffer, box, r),
                    static_cast<std::size_t>(box.width));
    }
}

int turned(int value, int size)
{
    const int r = value % size;
    return r < 0 ? r + size : r;
}

// Where in a turned picture of the box the box's row r starts.
std::ptrdiff_t turned_row(const KeptBox& box, int turn_y, int r)
{
    return static_cast<std::ptrdiff_t>(turned(r + turn_y, box.rows)) * box.width;
}

// Whether the buffer's pixels of the part given (inclusive, inside the box)
// are the picture's of the box from that part moved by (dx, dy).
bool same_moved_pixels(const KeptBox& box, const std::uint8_t* buffer, const TurnedPicture& picture,
                       const ClipBox& part, int dx, int dy)
{
    const std::vector<std::uint8_t>& pixels = *picture.pixels;
    if (pixels.size() != static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.rows)) {
        return false;
    }
    const int width = part.right - part.left + 1;
    // A row of the part lies in the picture's row from this column, to its end and on from its start.
    const int from = turned(part.left + dx - box.left + picture.turn_x, box.width);
    const int first = std::min(width, box.width - from);
    for (int y = part.top; y <= part.bottom; ++y) {
        const std::uint8_t* now = buffer + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + part.left;
        const std::uint8_t* was = pixels.data() + turned_row(box, picture.turn_y, y + dy - box.top);
        if (std::memcmp(now, was + from, static_cast<std::size_t>(first)) != 0 ||
            std::memcmp(now + first, was, static_cast<std::size_t>(width - first)) != 0) {
            return false;
        }
    }
    return true;
}

ClipBox inclusive(const KeptBox& box)
{
    return {box.left, box.top, box.left + box.width - 1, box.top + box.rows - 1};
}

bool meets(const ClipBox& a, const ClipBox& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Whether a sprite may draw inside the box, and false (bad) for one without
// a box of its own.
bool sprite_meets(const MapDrawOp& op, const ClipBox& box, bool* bad)
{
    ClipBox own{};
    if (op.clip_kind != 0 || !map_sprite_box(op, &own)) {
        *bad = true;
        return false;
    }
    return meets(own, box);
}

// Whether the sprites of the two lists that may draw inside the box are the
// same in the same order, those of the second moved by (dx, dy). With taken
// set, the sprites of the first that were taken from the second (copied)
// are the same but for their place: such a sprite is matched by its index
// and place, not compared whole.
bool same_sprites_meeting(const MapDrawList& now, const MapDrawList& before, const ClipBox& box, int dx, int dy,
                          bool taken)
{
    const ClipBox moved = {box.left - dx, box.top - dy, box.right - dx, box.bottom - dy};
    bool bad = false;
    std::size_t b = 0;
    // The next sprite of the second list meeting the box moved; its end when none is left.
    const auto next_before = [&]() {
        while (b < before.size() && !sprite_meets(before[b], moved, &bad) && !bad) {
            ++b;
        }
        return b;
    };
    for (const MapDrawOp& op : now) {
        if (!sprite_meets(op, box, &bad)) {
            if (bad) {
                return false;
            }
            continue;
        }
        const std::size_t match = next_before();
        if (bad || match >= before.size()) {
            return false;
        }
        const MapDrawOp& was = before[match];
        if (taken && op.copied >= 0) {
            if (static_cast<std::size_t>(op.copied) != match || op.x != was.x + dx || op.y != was.y + dy) {
                return false;
            }
        } else {
            MapDrawOp shifted = was;
            shifted.x += dx;
            shifted.y += dy;
            if (!(op == shifted)) {
                return false;
            }
        }
        ++b;
    }
    return next_before() == before.size() && !bad;
}

// The kept frame stands in the screen buffer.
void show_kept_frame(const std::uint8_t* buffer)
{
    if (buffer != screen_buffer) {
        return;
    }
    g_shown.shown = true;
    g_shown.from_frame = true;
    g_shown.inputs = ShownMap::Inputs::Redraw;
    g_shown.list = g_kept.layer_list;
    g_shown.box = g_kept.box;
    g_shown.origin_x = map_origin_x;
    g_shown.origin_y = map_origin_y;
    g_shown.zoomed_out = gZoomedOut;
}

// The screen buffer's box and the list drawn last over it, kept as what it shows.
void show_drawn_map(MapDrawList* drawing, std::uint8_t* buffer, bool take, ShownMap::Inputs inputs)
{
    KeptBox box{};
    if (!kept_box(&box)) {
        g_shown.shown = false;
        return;
    }
    g_shown.shown = true;
    g_shown.from_frame = false;
    g_shown.inputs = inputs;
    g_shown.list = g_kept.layer_list;
    g_shown.box = box;
    g_shown.pixels.resize(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.rows));
    take_box(box, buffer, g_shown.pixels.data());
    g_shown.turn_x = 0;
    g_shown.turn_y = 0;
    if (take) {
        g_shown.drawing.swap(*drawing);
    } else {
        g_shown.drawing = *drawing;
    }
    g_shown.origin_x = map_origin_x;
    g_shown.origin_y = map_origin_y;
    g_shown.zoomed_out = gZoomedOut;
}

// After a strip scroll that found its picture shown and drew only the parts
// given anew: the picture kept is turned by the scroll's move and only those
// parts are copied into it from the screen.
void show_scrolled_map(MapDrawList* drawing, const ClipBox rest[2])
{
    const KeptBox& box = g_shown.box;
    g_shown.turn_x = turned(g_shown.turn_x + g_shown.shift_x, box.width);
    g_shown.turn_y = turned(g_shown.turn_y + g_shown.shift_y, box.rows);
    for (int p = 0; p < 2; ++p) {
        const ClipBox& part = rest[p];
        if (part.left > part.right || part.top > part.bottom) {
            continue;
        }
        const int width = part.right - part.left + 1;
        const int from = turned(part.left - box.left + g_shown.turn_x, box.width);
        const int first = std::min(width, box.width - from);
        for (int y = part.top; y <= part.bottom; ++y) {
            const std::uint8_t* now = screen_buffer + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + part.left;
            std::uint8_t* kept = g_shown.pixels.data() + turned_row(box, g_shown.turn_y, y - box.top);
            std::memcpy(kept + from, now, static_cast<std::size_t>(first));
            std::memcpy(kept, now + first, static_cast<std::size_t>(width - first));
        }
    }
    g_shown.shown = true;
    g_shown.inputs = ShownMap::Inputs::Scroll;
    g_shown.list = g_kept.layer_list;
    g_shown.drawing.swap(*drawing);
    g_shown.origin_x = map_origin_x;
    g_shown.origin_y = map_origin_y;
    g_shown.zoomed_out = gZoomedOut;
}

// Whether a strip scroll may keep what the screen shows: the vok map
// without numbers or names over it, its clip box inside the moved view.
bool strip_scroll_keeps(KeptBox* box)
{
    if (!gVokEngine || gEditMode || any_vok_overlay_on() || !screen_buffer || !kept_box(box)) {
        return false;
    }
    int vx = 0;
    int vy = 0;
    int width = 0;
    int height = 0;
    map_view_box(&vx, &vy, &width, &height);
    return box->left >= vx && box->top >= vy && box->left + box->width <= vx + width &&
           box->top + box->rows <= vy + height;
}

// Before a strip scroll moves the picture: whether what was shown stood one
// step of the view before, in the same box and zoom.
void begin_strip_scroll(int direction, int row_step, int column_step)
{
    int dc = 0;
    int dr = 0;
    g_shown.shift_x = g_shown.shift_y = 0;
    switch (direction) {
    case SCROLL_UP:
        dr = -1;
        g_shown.shift_y = -row_step;
        break;
    case SCROLL_DOWN:
        dr = 1;
        g_shown.shift_y = row_step;
        break;
    case SCROLL_RIGHT:
        dc = 1;
        g_shown.shift_x = column_step;
        break;
    case SCROLL_LEFT:
        dc = -1;
        g_shown.shift_x = -column_step;
        break;
    default:
        return;
    }
    KeptBox box{};
    g_shown.found = g_shown.shown && strip_scroll_keeps(&box) && box == g_shown.box &&
                    g_shown.zoomed_out == gZoomedOut && map_origin_x == g_shown.origin_x + dc &&
                    map_origin_y == g_shown.origin_y + dr;
    g_shown.shown = false;
    g_shown.scrolling = true;
}

// The part of the box a strip scroll only moved: pixels whose source lay in
// the box and which neither strip drawn anew covers; false when there is none.
bool moved_only(const KeptBox& kept, ClipBox* clean)
{
    const ClipBox b = inclusive(kept);
    const ClipBox& lead = g_shown.lead;
    const ClipBox& trail = g_shown.trail;
    const bool trailing = trail.left <= trail.right && trail.top <= trail.bottom;
    *clean = b;
    if (g_shown.shift_x > 0) {
        clean->right = std::min(b.right - g_shown.shift_x, lead.left - 1);
        clean->left = trailing ? std::max(b.left, trail.right + 1) : b.left;
    } else if (g_shown.shift_x < 0) {
        clean->left = std::max(b.left - g_shown.shift_x, lead.right + 1);
        clean->right = trailing ? std::min(b.right, trail.left - 1) : b.right;
    } else if (g_shown.shift_y > 0) {
        clean->bottom = std::min(b.bottom - g_shown.shift_y, lead.top - 1);
        clean->top = trailing ? std::max(b.top, trail.bottom + 1) : b.top;
    } else if (g_shown.shift_y < 0) {
        clean->top = std::max(b.top - g_shown.shift_y, lead.bottom + 1);
        clean->bottom = trailing ? std::min(b.bottom, trail.top - 1) : b.bottom;
    } else {
        return false;
    }
    return clean->left <= clean->right && clean->top <= clean->bottom;
}

// The rest of the box on each side of the part only moved: [0] toward the
// band uncovered, [1] toward the other edge (empty when the part reaches it).
void drawn_anew(const KeptBox& kept, const ClipBox& clean, ClipBox rest[2])
{
    const ClipBox b = inclusive(kept);
    rest[0] = b;
    rest[1] = b;
    if (g_shown.shift_x > 0) {
        rest[0].left = clean.right + 1;
        rest[1].right = clean.left - 1;
    } else if (g_shown.shift_x < 0) {
        rest[0].right = clean.left - 1;
        rest[1].left = clean.right + 1;
    } else if (g_shown.shift_y > 0) {
        rest[0].top = clean.bottom + 1;
        rest[1].bottom = clean.top - 1;
    } else {
        rest[0].bottom = clean.top - 1;
        rest[1].top = clean.bottom + 1;
    }
}

// The list the screen's picture was drawn with, its units' sprites each
// together, when nothing the unit layer is drawn from changed since but the
// view's place: a strip scroll lists from it only the units coming into view.
// The kept inputs it was checked against are named.
const MapDrawList* moved_list_before(UnitLayerList* checked)
{
    if (screen_has(CurrentPhase, SCREEN_NO_MAP_UNITS) || !view_parts().draw_units_and_marks) {
        return nullptr;
    }
    switch (g_shown.inputs) {
    case ShownMap::Inputs::Redraw:
        *checked = UnitLayerList::Redraw;
        // The frame's list may equal the redraw's with other units' sprites: the redraw's own is taken.
        return g_kept.layer_listed && g_kept.layer_list == g_shown.list &&
                       VOK_unit_layer_inputs_moved(screen_buffer, UnitLayerList::Redraw)
                   ? &g_kept.layer_drawing
                   : nullptr;
    case ShownMap::Inputs::Scroll:
        *checked = UnitLayerList::Scroll;
        return VOK_unit_layer_inputs_moved(screen_buffer, UnitLayerList::Scroll) ? &g_shown.drawing : nullptr;
    default:
        return nullptr;
    }
}

// The unit layer of a strip scroll: where the picture only moved and the
// layer's sprites there are the moved sprites of the picture, they lie on
// themselves and only the rest is drawn.
void draw_strip_scroll_units()
{
    KeptBox box{};
    const bool keeps = strip_scroll_keeps(&box);
    const bool found = g_shown.found && g_shown.scrolling;
    g_shown.scrolling = false;
    g_shown.found = false;
    g_shown.shown = false;
    if (!keeps) {
        draw_map_units_and_marks(screen_buffer);
        draw_engine_place_names(screen_buffer);
        return;
    }
    // Pixels outside the part only moved are drawn over whatever the screen
    // held: only that part must still show the picture, moved (asked before
    // the layer draws anything).
    ClipBox clean{};
    const bool held = found && moved_only(box, &clean) &&
                      same_moved_pixels(box, screen_buffer, shown_picture(), clean, g_shown.shift_x, g_shown.shift_y);
    static MapDrawList drawing;
    UnitLayerList checked = UnitLayerList::Scroll;
    const MapDrawList* before = found ? moved_list_before(&checked) : nullptr;
    // The units' places the check found the same; nothing below moves a unit.
    const std::vector<int>* places = before ? &VOK_unit_layer_places(checked) : nullptr;
    record_map_drawing(&drawing);
    if (before) {
        VOK_list_units_moved(*before, g_shown.origin_x, g_shown.origin_y, *places, screen_buffer);
        VOK_draw_selection_marks();
    } else {
        draw_map_units_and_marks(screen_buffer);
    }
    draw_engine_place_names(screen_buffer);
    record_map_drawing(nullptr);
    // Taken from the list shown, the sprites name the ones they were taken
    // from there; those taken from the redraw's list are compared whole.
    const MapDrawList& shown = shown_drawing();
    const int dx = -g_shown.shift_x;
    const int dy = -g_shown.shift_y;
    // Drawn only anew, over a picture of the screen's own: the kept picture is turned.
    bool anew_only = false;
    ClipBox rest[2];
    if (held && same_sprites_meeting(drawing, shown, clean, dx, dy, before == &shown)) {
        anew_only = !g_shown.from_frame;
        drawn_anew(box, clean, rest);
        for (const ClipBox& part : rest) {
            if (part.left <= part.right && part.top <= part.bottom) {
                play_map_drawing(drawing, &part);
            }
        }
    } else {
        play_map_drawing(drawing);
    }
    if (map_drawing_within(drawing, screen_buffer, inclusive(box))) {
        // Kept after the layer, which sets each unit's column and row from its hex.
        VOK_keep_unit_layer_inputs(screen_buffer, UnitLayerList::Scroll, places);
        if (anew_only) {
            show_scrolled_map(&drawing, rest);
        } else {
            show_drawn_map(&drawing, screen_buffer, true, ShownMap::Inputs::Scroll);
        }
    }
}

// The unit layer over kept (or just kept) hexes: its sprites listed first,
// then the kept frame copied back when the hexes stood and the list is the
// one it was drawn from, else the hexes' picture and the list drawn and kept
// as the frame.
void draw_units_over_kept_terrain(TerrainPass pass, std::uint8_t* buffer)
{
    if (!g_kept.layer_listed || !VOK_unit_layer_inputs_kept(buffer)) {
        static unsigned lists = 0;
        record_map_drawing(&g_kept.layer_drawing);
        draw_map_units_and_marks(buffer);
        draw_engine_place_names(buffer);
        record_map_drawing(nullptr);
        // Kept after the layer, which sets each unit's column and row from its hex.
        VOK_keep_unit_layer_inputs(buffer);
        g_kept.layer_listed = true;
        g_kept.layer_list = ++lists;
    }
    const MapDrawList& drawing = g_kept.layer_drawing;
    const KeptBox& box = g_kept.box;
    // Unless the frame is kept below, what the screen shows is not known.
    g_shown.shown = g_shown.shown && buffer != screen_buffer;
    const bool whole = pass == TerrainPass::Kept && !g_kept.row_whole.empty() &&
                       std::all_of(g_kept.row_whole.begin(), g_kept.row_whole.end(), [](std::uint8_t w) { return w; });
    if (whole && g_kept.frame_kept && (g_kept.frame_list == g_kept.layer_list || drawing == g_kept.frame_drawing)) {
        g_kept.frame_list = g_kept.layer_list;
        copy_box(box, g_kept.frame_pixels.data(), buffer);
        show_kept_frame(buffer);
        return;
    }
    if (pass == TerrainPass::Kept) {
        copy_kept_terrain(buffer);
    }
    play_map_drawing(drawing);
    const ClipBox inside = {box.left, box.top, box.left + box.width - 1, box.top + box.rows - 1};
    g_kept.frame_kept =
        whole && map_pictures_version() == g_kept.key.pictures && map_drawing_within(drawing, buffer, inside);
    if (g_kept.frame_kept) {
        g_kept.frame_drawing = drawing;
        g_kept.frame_list = g_kept.layer_list;
        g_kept.frame_pixels.resize(g_kept.pixels.size());
        take_box(box, buffer, g_kept.frame_pixels.data());
        show_kept_frame(buffer);
    } else if (buffer == screen_buffer && map_drawing_within(drawing, buffer, inside)) {
        show_drawn_map(&g_kept.layer_drawing, buffer, false, ShownMap::Inputs::Redraw);
    }
}

}  // namespace

void forget_view_terrain()
{
    g_kept = KeptTerrain{};
    g_shown = ShownMap{};
}
RESET_ENTRY(forget_view_terrain);

int view_columns()
{
    return map_view_geometry[half_zoom() ? HALF_ZOOM : FULL_ZOOM].columns_visible;
}

int view_rows()
{
    return map_view_geometry[half_zoom() ? HALF_ZOOM : FULL_ZOOM].rows_visible;
}

int refresh_map_window(int arg)
{
    if (map_window_handle != NO_WINDOW && is_window(map_window_handle)) {
        send_window_message(map_window_handle, MSG_MAP_REDRAW, static_cast<WParam>(arg), 0);
    }
    return 0;
}

void refresh_overview_window(int arg)
{
    if (hwndOverview == NO_WINDOW || !is_window(hwndOverview)) {
        return;
    }
    if (arg) {
        send_window_message(hwndOverview, MSG_MAP_REDRAW, static_cast<WParam>(arg), 0);
    } else {
        invalidate_window(hwndOverview, nullptr, 0);
    }
}

void blit_back_buffer_to_screen()
{
    show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
}

void blit_back_buffer_area_to_screen(int x, int y, int width, int height, int sx, int sy)
{
    if (stretch_screen) {
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    } else {
        wing_bit_blt(frame_dc, x, y, width, height, screen_dc, sx, sy);
    }
}

void map_view_box(int* x, int* y, int* width, int* height)
{
    *x = map_view_x;
    *y = map_view_y;
    *width = map_view_right;
    // The view's bottom is set without the menu bar; while the bar shows, the
    // map window is shorter by its height, and the unit panels stand below.
    const int menu_offset = gMenuShown ? -menu_bar_height() : 0;
    *height = std::max(0, std::min(map_view_bottom + menu_offset, MAP_AREA_ROWS - map_view_y));
}

void draw_hex_terrain(int column, int row, int* x, int* y, std::uint8_t* buffer)
{
    if (column < 0 || row < 0) {
        return;
    }
    // An engine without a painter (the board engine's) draws no hexes yet.
    if (const auto terrain = view_parts().draw_hex_terrain) {
        terrain(column, row, x, y, buffer);
    }
}

void redraw_visible_map(std::uint8_t* buffer)
{
    if (CurrentPhase == PHASE_BATTLE_RESULT || !buffer) {
        return;
    }
    const HexExtent e = drawn_extent();
    const int c0 = e.c0;
    const int c1 = e.c1;
    const int r0 = e.r0;
    const int r1 = e.r1;
    service_sound();
    const TerrainPass pass = draw_view_terrain(c0, c1, r0, r1, buffer);
    service_sound();
    if (pass == TerrainPass::Unkept) {
        g_shown.shown = g_shown.shown && buffer != screen_buffer;
        draw_map_units_and_marks(buffer);
        draw_engine_place_names(buffer);
    } else {
        draw_units_over_kept_terrain(pass, buffer);
    }
    service_sound();
}

void draw_map_units_and_marks(std::uint8_t* buffer)
{
    const auto units = view_parts().draw_units_and_marks;
    if (screen_has(CurrentPhase, SCREEN_NO_MAP_UNITS) || !units) {
        return;
    }
    units(buffer);
}

namespace {

// How far a hex's drawing may reach past its tile's box: its outline is
// drawn a row above it, and its units' marks no further.
constexpr int kHexDrawingMargin = 4;

// The pixels (first and last, inclusive) that a column's hexes, or a row's,
// may draw in across the view.
void column_pixels(int column, int* first, int* last)
{
    int x = 0;
    int y = 0;
    VOK_any_hex_screen_pos(column, map_origin_y, &x, &y);
    *first = x - kHexDrawingMargin;
    *last = x + (gZoomedOut ? HALF_TILE_W : FULL_TILE_W) - 1 + kHexDrawingMargin;
}
void row_pixels(int row, int* first, int* last)
{
    // Odd and even columns stand half a row apart.
    int x = 0;
    int y0 = 0;
    int y1 = 0;
    VOK_any_hex_screen_pos(map_origin_x, row, &x, &y0);
    VOK_any_hex_screen_pos(map_origin_x + 1, row, &x, &y1);
    *first = std::min(y0, y1) - kHexDrawingMargin;
    *last = std::max(y0, y1) + (gZoomedOut ? HALF_TILE_H : FULL_TILE_H) - 1 + kHexDrawingMargin;
}

// The strips a strip scroll draws anew, inside the clip box. Toward the
// band uncovered: the band, and wherever the column or row of hexes coming
// into the drawn extent, or of units coming into the view, may draw. Toward
// the other edge: wherever the column or row going out of either may still
// reach into the view. Elsewhere each pixel shows what the same hexes and
// units drew one step before, moved.
void strip_scroll_strips(int direction, int row_step, int column_step, ClipBox* lead, ClipBox* trail)
{
    const ClipBox c = clip_area;
    const HexExtent e = drawn_extent();
    const int unit_columns_end = map_origin_x + view_columns();
    const int unit_rows_end = map_origin_y + view_rows();
    *lead = c;
    *trail = {c.left, c.top, c.left - 1, c.bottom};
    int first = 0;
    int last = 0;
    int first_b = 0;
    int last_b = 0;
    switch (direction) {
    case SCROLL_RIGHT:
        column_pixels(e.c1 - 1, &first, &last);
        column_pixels(unit_columns_end - 1, &first_b, &last_b);
        lead->left = std::min({c.right - column_step + 1, first, first_b});
        column_pixels(e.c0 - 1, &first, &last);
        trail->right = std::min(c.right, last);
        break;
    case SCROLL_LEFT:
        column_pixels(e.c0, &first, &last);
        lead->right = std::max(c.left + column_step - 1, last);
        column_pixels(e.c1, &first, &last);
        column_pixels(unit_columns_end, &first_b, &last_b);
        *trail = {std::max(c.left, std::min(first, first_b)), c.top, c.right, c.bottom};
        break;
    case SCROLL_DOWN:
        row_pixels(e.r1 - 1, &first, &last);
        row_pixels(unit_rows_end - 1, &first_b, &last_b);
        lead->top = std::min({c.bottom - row_step + 1, first, first_b});
        row_pixels(e.r0 - 1, &first, &last);
        *trail = {c.left, c.top, c.right, std::min(c.bottom, last)};
        break;
    default:
        row_pixels(e.r0, &first, &last);
        lead->bottom = std::max(c.top + row_step - 1, last);
        row_pixels(e.r1, &first, &last);
        row_pixels(unit_rows_end, &first_b, &last_b);
        *trail = {c.left, std::max(c.top, std::min(first, first_b)), c.right, c.bottom};
        break;
    }
    lead->left = std::max(lead->left, c.left);
    lead->top = std::max(lead->top, c.top);
    lead->right = std::min(lead->right, c.right);
    lead->bottom = std::min(lead->bottom, c.bottom);
}

// The hexes of the drawn extent that may draw inside the strip, drawn in the
// redraw's order with the clip box narrowed to it.
void draw_hexes_in(const ClipBox& strip)
{
    if (strip.left > strip.right || strip.top > strip.bottom) {
        return;
    }
    HexExtent e = drawn_extent();
    int first = 0;
    int last = 0;
    // The spans grow with the column and the row: the extent is cut from both ends.
    const auto cut = [&](int* from, int* to, int low, int high, void (*pixels)(int, int*, int*)) {
        while (*from < *to && (pixels(*from, &first, &last), last < low)) {
            ++*from;
        }
        while (*to > *from && (pixels(*to - 1, &first, &last), first > high)) {
            --*to;
        }
    };
    cut(&e.c0, &e.c1, strip.left, strip.right, column_pixels);
    cut(&e.r0, &e.r1, strip.top, strip.bottom, row_pixels);
    const ClipBox window = clip_area;
    clip_area = strip;
    draw_hexes(e.c0, e.c1, e.r0, e.r1, screen_buffer);
    clip_area = window;
}

// The view's picture moved inside the back buffer by a row step (up, down)
// or a column step (right, left) toward the band its direction uncovers.
bool move_view_picture(int direction, int row_step, int column_step)
{
    int vx = 0;
    int vy = 0;
    int width = 0;
    int height = 0;
    map_view_box(&vx, &vy, &width, &height);
    std::uint8_t* b = screen_buffer;
    auto line = [&](int r) { return b + static_cast<std::ptrdiff_t>(vy + r) * SCREEN_PITCH + vx; };
    const auto row_bytes = static_cast<std::size_t>(width);
    const auto moved_bytes = static_cast<std::size_t>(std::max(0, width - column_step));
    switch (direction) {
    case SCROLL_UP:
        // The picture moves down: copied from the bottom row upward.
        for (int r = height - 1; r >= row_step; --r) {
            std::memcpy(line(r), line(r - row_step), row_bytes);
        }
        return true;
    case SCROLL_DOWN:
        for (int r = 0; r + row_step < height; ++r) {
            std::memcpy(line(r), line(r + row_step), row_bytes);
        }
        return true;
    case SCROLL_RIGHT:
        for (int r = 0; r < height; ++r) {
            std::memmove(line(r), line(r) + column_step, moved_bytes);
        }
        return true;
    case SCROLL_LEFT:
        for (int r = 0; r < height; ++r) {
            std::memmove(line(r) + column_step, line(r), moved_bytes);
        }
        return true;
    default:
        return false;
    }
}

}  // namespace

bool strip_scroll_view(int direction, int row_step, int column_step)
{
    if (direction < SCROLL_UP || direction > SCROLL_LEFT) {
        return false;
    }
    begin_strip_scroll(direction, row_step, column_step);
    (void)move_view_picture(direction, row_step, column_step);
    strip_scroll_strips(direction, row_step, column_step, &g_shown.lead, &g_shown.trail);
    draw_hexes_in(g_shown.lead);
    draw_hexes_in(g_shown.trail);
    int vx = 0;
    int vy = 0;
    int width = 0;
    int height = 0;
    map_view_box(&vx, &vy, &width, &height);
    draw_strip_scroll_units();
    blit_back_buffer_area_to_screen(vx, vy, width, height, vx, vy);
    return true;
}

void scroll_map_view(int direction)
{
    if (half_zoom()) {
        VOK_scroll_map_view(direction);
        return;
    }
    // The diagonal steps are redrawn whole.
    if (screen_buffer && !strip_scroll_view(direction, 60, 53)) {
        refresh_map_window(1);
    }
}

int is_hex_in_view(int hex)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    int columns = 0;
    int rows = 0;
    map_size(&columns, &rows);
    if (hex < 0 || column < 0 || row < 0 || column >= columns || row >= rows) {
        return 0;
    }
    return column >= map_origin_x && column < map_origin_x + view_columns() && row >= map_origin_y &&
                   row < map_origin_y + view_rows()
               ? 1
               : 0;
}

int is_hex_inside_view_margin(int hex)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    if (hex < 0) {
        return 0;
    }
    const int nc = view_columns();
    const int nr = view_rows();
    return map_origin_x + 1 < column && column < map_origin_x + nc - 1 && map_origin_y < row &&
                   row < map_origin_y + nr - 1
               ? 1
               : 0;
}
