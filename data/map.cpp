// Storage of the vok map, the refresh of what each hex derives from the
// tables, the hex screen geometry, the map-size change and the edge marks.
#include "data/map.h"

#include <algorithm>

#include "data/game_state.h"
#include "data/hex_patterns.h"
#include "data/hooks.h"
#include "data/id_index.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/digest.h"
#include "platform/machine_state.h"
#include "platform/support.h"

MapDesc gMapDesc{};
WorldHex gWorld[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
WorldHex gLeftEdge[VOK_MAX_MAP_Y];
WorldHex gTopEdge[VOK_MAX_MAP_X];
MapLabel gLabels[MAX_MAP_LABELS];
int gNumLabels = 0;
TerrModEntry gTerrMods[NUM_TERR_MODS];
char gMapHexHeader[MAP_FILE_LINE_LEN] = "";
char gMapLabelHeader[MAP_FILE_LINE_LEN] = "";

GAME_STATE(gNumLabels);
GAME_STATE_TEXT(gMapHexHeader);
GAME_STATE_TEXT(gMapLabelHeader);

namespace {

// A base tile of this feature value adds it to the bits instead of replacing them.
constexpr int kAddedBaseFeature = 0x8000;

// What one tile row does to a hex in the walk of the tile table; false when
// the walk ends there.
bool link_hex_tile(WorldHex& h, int i)
{
    const TileDesc& tile = gTileDesc[static_cast<std::size_t>(i)];
    if (tile.id == h.tile_id) {
        h.tile_index = i;
        h.features =
            tile.feature_value == kAddedBaseFeature ? add_flag(h.features, kAddedBaseFeature) : tile.feature_value;
        if (h.overlay_ids[0] == NO_NOTHING) {
            return false;
        }
    }
    if (tile.overlay) {
        for (int slot = 0; slot < MAX_OVERLAYS; ++slot) {
            if (h.overlay_ids[slot] == tile.id) {
                h.overlay_index[slot] = i;
                h.features = add_flag(h.features, tile.feature_value);
                break;
            }
        }
    }
    return true;
}

// Tile and overlay indexes and the feature bits, in one walk of the tile table.
// An overlay row that comes before the base tile's row has its bits replaced
// when the base row is reached. With an index of the tiles by id the walk
// visits only the rows of the hex's ids, in the same order; the others do nothing.
void link_hex_tiles(WorldHex& h, const IdIndex* tiles)
{
    if (!tiles) {
        for (int i = 0; i < gNumTiles; ++i) {
            if (!link_hex_tile(h, i)) {
                return;
            }
        }
        return;
    }
    int rows[1 + MAX_OVERLAYS];
    int count = 0;
    const auto add = [&](int id) {
        const auto m = tiles->matches(id);
        if (m.size() != 1) {
            return false;  // repeated ids: the whole walk
        }
        rows[count++] = m.front().second;
        return true;
    };
    bool single = true;
    if (!tiles->matches(h.tile_id).empty()) {
        single = add(h.tile_id);
    }
    for (int slot = 0; slot < MAX_OVERLAYS && single; ++slot) {
        if (!tiles->matches(h.overlay_ids[slot]).empty()) {
            single = add(h.overlay_ids[slot]);
        }
    }
    if (!single) {
        link_hex_tiles(h, nullptr);
        return;
    }
    // In table order, each row once (a hex may name one tile twice).
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && rows[j - 1] > rows[j]; --j) {
            std::swap(rows[j - 1], rows[j]);
        }
    }
    count = static_cast<int>(std::unique(rows, rows + count) - rows);
    for (int i = 0; i < count; ++i) {
        if (!link_hex_tile(h, rows[i])) {
            return;
        }
    }
}

IdIndex tile_index()
{
    IdIndex tiles;
    tiles.build(gTileDesc.data(), gNumTiles);
    return tiles;
}

// The first label with the hex's label id; no match leaves the index as it was.
void link_hex_label(WorldHex& h, const IdIndex* labels)
{
    if (labels) {
        const int found = labels->first(h.label_id);
        if (found >= 0) {
            h.label_index = found;
        }
        return;
    }
    for (int i = 0; i < gNumLabels; ++i) {
        if (gLabels[i].number == h.label_id) {
            h.label_index = i;
            return;
        }
    }
}

IdIndex label_index()
{
    IdIndex labels;
    labels.build(gLabels, gNumLabels, [](const MapLabel& label) { return label.number; });
    return labels;
}

// Lists unit i in hex (x, y), which takes its side as owner.
void list_unit_in_hex(int x, int y, int i)
{
    WorldHex& h = gWorld[x][y];
    VOK_ASSERT(gWorld[x][y].num_units < MAX_UNITS_PER_HEX);
    if (h.num_units >= MAX_UNITS_PER_HEX) {
        return;
    }
    h.unit_num[h.num_units] = i;
    h.unit_ids[h.num_units] = gUnitDataTable[i].id;
    ++h.num_units;
    h.owner = gUnitDataTable[i].side;
}

}  // namespace

void refresh_hex_tiles(WorldHex& hex)
{
    link_hex_tiles(hex, nullptr);
}

void update_hex_links(int x, int y)
{
    if (!is_world_xy(x, y)) {
        return;
    }
    WorldHex& h = gWorld[x][y];
    link_hex_tiles(h, nullptr);
    h.num_units = 0;
    const int hex = make_hex_num(x, y);
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].hex == hex && gUnitDataTable[i].arrival_turn == 0) {
            list_unit_in_hex(x, y, i);
        }
    }
    link_hex_label(h, nullptr);
}

// One pass over the unit table in place of one per hex; each hex lists its
// units in table order, as the refresh of a single hex does.
void update_all_hex_links()
{
    const IdIndex tiles = tile_index();
    const IdIndex labels = label_index();
    for (auto& column : gWorld) {
        for (WorldHex& h : column) {
            link_hex_tiles(h, &tiles);
            h.num_units = 0;
            link_hex_label(h, &labels);
        }
    }
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.arrival_turn == 0 && world_hex(u.hex)) {
            list_unit_in_hex(u.hex / 100, u.hex % 100, i);
        }
    }
}

void clear_world_map()
{
    for (auto& column : gWorld) {
        for (WorldHex& h : column) {
            h.num_units = 0;
        }
    }
    reset_world_hexes();
    set_hex_geometry();
}

void set_hex_geometry()
{
    const HexTileGeometry& g = DEFAULT_TILE_GEOMETRY;
    for (int c = -1; c < VOK_MAX_MAP_X; ++c) {
        for (int r = -1; r < VOK_MAX_MAP_Y; ++r) {
            if (c == -1 && r == -1) {
                continue;
            }
            const bool even = c >= 0 && c % 2 == 0;  // column -1 counts as odd
            WorldHex& h = r == -1 ? gTopEdge[c] : c == -1 ? gLeftEdge[r] : gWorld[c][r];
            h.screen_x = c * g.x_stagger - g.x_offset + 5;
            h.screen_y = r * g.height - g.y_offset + 5 + (even ? g.y_stagger : 0);
            // Half size: columns 27 pixels apart, rows 30, odd columns half a row higher.
            h.half_x = 27 * c - 6;
            h.half_y = even ? 30 * r + 2 : 30 * r - 13;
        }
    }
}

bool set_map_size(int x_size, int y_size, std::string* error)
{
    if (x_size < 1 || x_size > VOK_MAX_MAP_X || y_size < 1 || y_size > VOK_MAX_MAP_Y) {
        *error = "The map size " + std::to_string(x_size) + " x " + std::to_string(y_size) + " is outside 1 x 1 .. " +
                 std::to_string(VOK_MAX_MAP_X) + " x " + std::to_string(VOK_MAX_MAP_Y);
        return false;
    }
    if (!reload_tile_info(error)) {
        return false;
    }
    gMapDesc.xsize = x_size;
    gMapDesc.ysize = y_size;
    clear_world_map();
    update_all_hex_links();
    battle_view_hooks.VOK_load_hex_sprite_pages(1);
    rebuild_map_screen();
    battle_view_hooks.set_view_origin(0, 0);
    battle_view_hooks.refresh_map_window(1);
    return true;
}

void rebuild_map_screen()
{
    const int screen = CurrentPlayer == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART;
    shell_hooks.cleanup_phase(CurrentPhase, screen);
    shell_hooks.setup_phase_windows(screen);
}

void centre_on_current_unit()
{
    if (CurrentUnit >= 0 && CurrentUnit < gNumUnits && gUnitDataTable[CurrentUnit].side == CurrentPlayer) {
        battle_view_hooks.VOK_center_view_on_hex(gUnitDataTable[CurrentUnit].hex, CurrentUnit);
    } else {
        battle_view_hooks.set_view_origin(0, 0);
    }
}

bool run_map_size_dialog(std::string* error)
{
    if (!editor_hooks.run_map_size_dialog()) {
        return true;
    }
    return set_map_size(gMapDesc.xsize, gMapDesc.ysize, error);
}

void mark_tiles_in_use()
{
    for (TileDesc& tile : gTileDesc) {
        tile.in_use = 0;
    }
    const auto mark = [](int index) {
        if (index >= 0 && index < gNumTiles) {
            gTileDesc[static_cast<std::size_t>(index)].in_use = 1;
        }
    };
    for (const auto& column : gWorld) {
        for (const WorldHex& h : column) {
            mark(h.tile_index);
            for (int slot = 0; slot < MAX_OVERLAYS; ++slot) {
                if (h.overlay_ids[slot] != NO_NOTHING) {
                    mark(h.overlay_index[slot]);
                }
            }
        }
    }
}

int gMapMarkEdits = 0;
SCRATCH_STATE(gMapMarkEdits);

void mark_map_edge_hexes()
{
    ++gMapMarkEdits;
    const int last_x = gMapDesc.xsize - 2;
    const int last_y = gMapDesc.ysize - 2;
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        const int top = x % 2 == 0 ? 0 : 1;
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            const bool side_column = x == 0 || x == last_x;
            const bool end_row = y == top || y == last_y;
            const bool inside = x <= last_x && y <= last_y && y >= top;
            gWorld[x][y].map_mark = inside && (side_column != end_row) ? 1 : 0;
        }
    }
}

namespace {

// A place of the hex's unit list; what is left behind the count counts as empty.
int listed_unit(const WorldHex& h, int place)
{
    return place < h.num_units ? h.unit_num[place] : -1;
}

void digest_map_size(Digest& d)
{
    d.add_int(gMapDesc.xsize);
    d.add_int(gMapDesc.ysize);
}

void digest_map_desc(Digest& d, const void* /*address*/ = nullptr, std::size_t /*size*/ = 0)
{
    digest_map_size(d);
    d.add_text(gMapDesc.description, sizeof gMapDesc.description);
}

void digest_world_hexes(Digest& d, const void* /*address*/ = nullptr, std::size_t /*size*/ = 0)
{
    // The hexes of the map in play; those beyond it stay blank. The overlay
    // value only says how the hex is drawn.
    const int columns = std::clamp(gMapDesc.xsize, 0, VOK_MAX_MAP_X);
    const int rows = std::clamp(gMapDesc.ysize, 0, VOK_MAX_MAP_Y);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const WorldHex& h = gWorld[x][y];
            for (const int v : {h.hex_num,
                                h.tile_id,
                                h.features,
                                h.base_code,
                                static_cast<int>(h.variant),
                                h.elevation,
                                h.owner,
                                h.victory_points[0],
                                h.victory_points[1],
                                h.label_id,
                                h.num_units,
                                listed_unit(h, 0),
                                listed_unit(h, 1),
                                h.base_pattern,
                                h.side_codes[0],
                                h.side_codes[1],
                                h.side_codes[2],
                                h.side_codes[3],
                                h.side_code5,
                                h.terrain_modifier,
                                h.supply_source[0],
                                h.supply_source[1],
                                h.unit_marker,
                                h.attack_counter}) {
                d.add_int(v);
            }
            for (const int id : h.overlay_ids) {
                d.add_int(id);
            }
        }
    }
}

void digest_labels(Digest& d, const void* /*address*/ = nullptr, std::size_t /*size*/ = 0)
{
    d.add_int(gNumLabels);
    for (int i = 0; i < gNumLabels && i < MAX_MAP_LABELS; ++i) {
        d.add_int(gLabels[i].number);
        d.add_text(gLabels[i].text, sizeof gLabels[i].text);
    }
}

void digest_terrain_mods(Digest& d, const void* /*address*/ = nullptr, std::size_t /*size*/ = 0)
{
    for (const TerrModEntry& m : gTerrMods) {
        for (const int v : {m.morale, m.movement, m.attack_cost, m.natural_cover, m.prepared_cover}) {
            d.add_int(v);
        }
    }
}

}  // namespace

// The map's game values; its marks and caches are not the game's.
GAME_STATE_DIGESTED(gMapDesc, digest_map_desc);
GAME_STATE_DIGESTED(gWorld, digest_world_hexes);
GAME_STATE_DIGESTED(gLabels, digest_labels);
GAME_STATE_DIGESTED(gTerrMods, digest_terrain_mods);

std::uint64_t digest_map()
{
    Digest d;
    digest_map_size(d);
    digest_world_hexes(d);
    digest_labels(d);
    digest_terrain_mods(d);
    return d.value();
}
