// The inputs of the vok unit layer, kept and compared.
#include "view/vok/vok_unit_layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

// The single values the layer reads.
struct LayerGlobals {
    // The pointers are compared as addresses; what lies behind them is not looked at here.
    const void* buffer;
    const void* screen;
    void (*drawer)(int, std::uint8_t*, int, int);
    const void* outlines;
    int outline_count;
    int vok;
    int units;
    int orgs;
    int leaders;
    int types;
    int type_count;
    int current_unit;
    int current_hex;
    int enemy_hex;
    int player;
    int phase;
    int human;
    int local;
    int session;
    int fog;
    int night;
    int times_defended;
    int mark_mode;
    int zoomed_out;
    // The view's place: scroll and origin are what the moved check lets differ, while view,
    // geometry and clip below must match in both checks.
    int scroll[2];
    int origin[2];
    int view[4];
    int geometry[2][4];
    int clip[4];
    int map_size[2];
    int class_strength[NUM_UNIT_CLASSES];
    // Two counters stand in for state too large to compare here; a changed number alone makes the
    // check fail.
    unsigned pictures;
    unsigned restores;
    // Member by member, arrays included, so padding plays no part and a new member joins the
    // comparison by itself, provided layer_globals fills it.
    bool operator==(const LayerGlobals&) const = default;
};

// Called both when keeping and when checking, so the two sides of the comparison are gathered the
// same way.
LayerGlobals layer_globals(const std::uint8_t* buffer)
{
    // Cleared first: a member not filled below would be zero on both sides and its changes would
    // go unnoticed.
    LayerGlobals g{};
    g.buffer = buffer;
    g.screen = screen_buffer;
    g.drawer = vok_unit_drawer;
    g.outlines = hex_cursor_sprites;
    g.outline_count = hex_cursor_count;
    g.vok = gVokEngine;
    g.units = gNumUnits;
    g.orgs = gNumOrgs;
    g.leaders = gNumLeaders;
    // The table's real size is kept beside the type count because the type records are copied and
    // compared over that size.
    g.types = static_cast<int>(gUnitTypeTable.size());
    g.type_count = gNumUnitTypes;
    g.current_unit = CurrentUnit;
    g.current_hex = CurrentHex;
    g.enemy_hex = EnemyHex;
    g.player = CurrentPlayer;
    g.phase = CurrentPhase;
    g.human = humanside;
    g.local = LocalSide;
    g.session = gSessionType;
    g.fog = FOW;
    g.night = vok_map_is_night();
    g.times_defended = times_defended_shown;
    g.mark_mode = map_mark_mode;
    g.zoomed_out = gZoomedOut;
    g.scroll[0] = map_scroll_x;
    g.scroll[1] = map_scroll_y;
    g.origin[0] = map_origin_x;
    g.origin[1] = map_origin_y;
    g.view[0] = map_view_x;
    g.view[1] = map_view_y;
    g.view[2] = map_view_right;
    g.view[3] = map_view_bottom;
    // Both geometry rows are kept, not just the one for the zoom in force.
    for (int z = 0; z < 2; ++z) {
        const MapViewGeometry& v = map_view_geometry[z];
        g.geometry[z][0] = v.columns_visible;
        g.geometry[z][1] = v.rows_visible;
        g.geometry[z][2] = v.column_step;
        g.geometry[z][3] = v.half_row_step;
    }
    g.clip[0] = clip_area.left;
    g.clip[1] = clip_area.top;
    g.clip[2] = clip_area.right;
    g.clip[3] = clip_area.bottom;
    g.map_size[0] = gMapDesc.xsize;
    g.map_size[1] = gMapDesc.ysize;
    std::copy(std::begin(gClassStrength), std::end(gClassStrength), g.class_strength);
    g.pictures = map_pictures_version();
    g.restores = machine_state_restores();
    return g;
}

// The hexes whose records the layer reads: those of the view's columns and
// rows (its units stand there), the selected unit's and the enemy's.
struct HexSpan {
    int column;
    int first_row;
    int rows;
};

// One span a column, since a column's rows lie side by side in gWorld and can be copied as one
// block. A view at column 10, row 5, of 3 columns and 4 rows gives {10, 5, 4}, {11, 5, 4} and {12,
// 5, 4}.
std::vector<HexSpan> read_hexes()
{
    std::vector<HexSpan> spans;
    // Limited by the map's size and by the array's, so a span stays inside gWorld.
    const int columns = std::min(gMapDesc.xsize, VOK_MAX_MAP_X);
    const int rows = std::min(gMapDesc.ysize, VOK_MAX_MAP_Y);
    const int r0 = std::max(map_origin_y, 0);
    const int r1 = std::min(map_origin_y + view_rows(), rows);
    // The test of r0 against r1 leaves the list empty when no row of the view is on the map, so no
    // span gets a zero or negative row count.
    for (int c = std::max(map_origin_x, 0); c < std::min(map_origin_x + view_columns(), columns) && r0 < r1; ++c) {
        spans.push_back({c, r0, r1 - r0});
    }
    // A selected unit standing on the map decides the hex; CurrentHex counts when there is none or
    // its hex is negative.
    const int selected = is_formula_unit(CurrentUnit) && gUnitDataTable[CurrentUnit].hex >= 0
                             ? gUnitDataTable[CurrentUnit].hex
                             : CurrentHex;
    // Hex 1207 is column 12, row 7. A hex also inside the view is listed twice, which costs a
    // second comparison but changes no result.
    for (const int hex : {selected, EnemyHex}) {
        const int c = hex / 100;
        const int r = hex % 100;
        if (hex >= 0 && c < VOK_MAX_MAP_X && r < VOK_MAX_MAP_Y) {
            spans.push_back({c, r, 1});
        }
    }
    return spans;
}

// Each unit's arrival turn and hex: all the layer reads of a unit outside the view.
void unit_places(std::vector<int>* places)
{
    // Two ints a unit, arrival turn then hex; a negative unit count gives an empty list.
    places->resize(static_cast<std::size_t>(std::max(gNumUnits, 0)) * 2);
    for (int unit = 0; unit < gNumUnits; ++unit) {
        (*places)[static_cast<std::size_t>(unit) * 2] = gUnitDataTable[unit].arrival_turn;
        (*places)[static_cast<std::size_t>(unit) * 2 + 1] = gUnitDataTable[unit].hex;
    }
}

bool same_places(const std::vector<int>& places)
{
    // The size is tested first, so a changed number of units fails here and the loop cannot index
    // past the kept list.
    if (places.size() != static_cast<std::size_t>(std::max(gNumUnits, 0)) * 2) {
        return false;
    }
    for (int unit = 0; unit < gNumUnits; ++unit) {
        if (places[static_cast<std::size_t>(unit) * 2] != gUnitDataTable[unit].arrival_turn ||
            places[static_cast<std::size_t>(unit) * 2 + 1] != gUnitDataTable[unit].hex) {
            return false;
        }
    }
    return true;
}

// The units whose whole records the layer reads: those in the view's
// columns and rows, the selected unit and the enemy hex's first unit; each
// unit's hex taken from the places given (unit_places).
std::vector<int> read_units(const std::vector<int>& places)
{
    std::vector<int> units;
    const int c0 = map_origin_x;
    const int c1 = map_origin_x + view_columns();
    const int r0 = map_origin_y;
    const int r1 = map_origin_y + view_rows();
    // A hex number's column is its hundreds: the view's columns are one range of numbers.
    const int first_hex = std::max(c0, 0) * 100;
    // Columns 12 to 19 become the range 1200 up to but not including 2000, so one pair of
    // comparisons drops most units before the row is worked out. The lower limit of 0 also drops
    // units with a negative hex.
    const int end_hex = std::max(c1, 0) * 100;
    const int count = static_cast<int>(places.size() / 2);
    for (int unit = 0; unit < count; ++unit) {
        const int hex = places[static_cast<std::size_t>(unit) * 2 + 1];
        if (hex < first_hex || hex >= end_hex) {
            continue;
        }
        const int r = hex % 100;
        if (r >= r0 && r < r1) {
            units.push_back(unit);
        }
    }
    const int c = EnemyHex / 100;
    const int r = EnemyHex % 100;
    // The tests run left to right: gWorld is indexed after EnemyHex is known to be non-negative
    // and inside the array.
    const int first = EnemyHex >= 0 && c < VOK_MAX_MAP_X && r < VOK_MAX_MAP_Y && gWorld[c][r].num_units > 0
                          ? gWorld[c][r].unit_num[0]
                          : -1;
    // Either may already be in the list from the view; the record is then kept twice, in the same
    // order at each comparison.
    for (const int unit : {CurrentUnit, first}) {
        if (is_formula_unit(unit)) {
            units.push_back(unit);
        }
    }
    return units;
}

// Of a unit's attached organisation, its leader and whether the enemy knows him.
struct LeaderSeen {
    // Both stay -1 without a valid organisation, and known stays -1 without a valid leader. Two
    // ints leave no padding, so the struct can be compared as bytes.
    int leader = -1;
    int known = -1;
};
LeaderSeen leader_seen(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    LeaderSeen seen;
    if (u.attached_addr >= 0 && u.attached_addr < gNumOrgs) {
        seen.leader = gOrgTable[u.attached_addr].leader_addr;
        seen.known = seen.leader >= 0 && seen.leader < gNumLeaders ? gLeaderTable[seen.leader].known_to_enemy : -1;
    }
    return seen;
}

// The records, in the order kept: the units read whole, their leaders, the
// unit types, the hexes; sized once and copied over what the vector held
// (a vector of the same size is not filled first).
void take_records(const std::vector<int>& units, const std::vector<HexSpan>& hexes, std::vector<std::uint8_t>* to)
{
    // This sum must match the puts below term for term: they write through a bare pointer with no
    // check against the end.
    std::size_t size =
        units.size() * (sizeof(UnitData) + sizeof(LeaderSeen)) + gUnitTypeTable.size() * sizeof(UnitTypeData);
    for (const HexSpan& s : hexes) {
        size += static_cast<std::size_t>(std::max(s.rows, 0)) * sizeof(WorldHex);
    }
    to->resize(size);
    std::uint8_t* at = to->data();
    const auto put = [&at](const void* bytes, std::size_t n) {
        // An empty table may hand over a null pointer, which memcpy must not be given even for no
        // bytes.
        if (n != 0) {
            std::memcpy(at, bytes, n);
            at += n;
        }
    };
    for (const int unit : units) {
        const LeaderSeen seen = leader_seen(unit);
        // The whole record is copied, so a change to a field the layer does not use also counts as
        // a change; that costs a redraw, not a stale picture.
        put(&gUnitDataTable[unit], sizeof(UnitData));
        put(&seen, sizeof seen);
    }
    put(gUnitTypeTable.data(), gUnitTypeTable.size() * sizeof(UnitTypeData));
    for (const HexSpan& s : hexes) {
        put(&gWorld[s.column][s.first_row], static_cast<std::size_t>(std::max(s.rows, 0)) * sizeof(WorldHex));
    }
}

// The bytes given against the kept ones from at, moved past them.
bool same_bytes(const void* bytes, std::size_t size, const std::uint8_t** at, const std::uint8_t* end)
{
    // The bytes left are checked before the comparison, so it cannot read past the kept block.
    if (static_cast<std::size_t>(end - *at) < size || (size != 0 && std::memcmp(*at, bytes, size) != 0)) {
        return false;
    }
    *at += size;
    return true;
}

// The records as take_records lays them out against the kept ones, in place.
bool same_records(const std::vector<int>& units, const std::vector<HexSpan>& hexes,
                  const std::vector<std::uint8_t>& kept)
{
    const std::uint8_t* at = kept.data();
    const std::uint8_t* end = at + kept.size();
    // The order must be that of take_records: units each followed by their leader, then types,
    // then hexes. It stops at the first difference and copies no table.
    for (const int unit : units) {
        const LeaderSeen leader = leader_seen(unit);
        if (!same_bytes(&gUnitDataTable[unit], sizeof(UnitData), &at, end) ||
            !same_bytes(&leader, sizeof leader, &at, end)) {
            return false;
        }
    }
    if (!same_bytes(gUnitTypeTable.data(), gUnitTypeTable.size() * sizeof(UnitTypeData), &at, end)) {
        return false;
    }
    for (const HexSpan& h : hexes) {
        if (!same_bytes(&gWorld[h.column][h.first_row], static_cast<std::size_t>(h.rows) * sizeof(WorldHex), &at,
                        end)) {
            return false;
        }
    }
    // Bytes left over mean the layouts differ, which counts as a change.
    return at == end;
}

// The lists keep their memory between redraws, so keeping again at a similar size needs little or
// no allocation.
struct KeptInputs {
    bool kept = false;
    LayerGlobals globals{};
    std::vector<int> places;
    std::vector<int> units;
    std::vector<HexSpan> hexes;
    std::vector<std::uint8_t> records;
};
KeptInputs g_inputs[2];

KeptInputs& kept_inputs(UnitLayerList list)
{
    return g_inputs[list == UnitLayerList::Scroll ? 1 : 0];
}

// In these states nothing is kept and both checks fail, so the caller gets no match to rely on.
// Placing a leader, for one, makes VOK_draw_unit read gPlacingUnit, which is not among the inputs.
bool layer_reads_more()
{
    return gEditMode || !gVokEngine || shell_hooks.placing_mode() != 0;
}

}  // namespace

// The order matters: read_units picks units by the places, and take_records needs both the units
// and the hexes.
void VOK_keep_unit_layer_inputs(const std::uint8_t* buffer, UnitLayerList list, const std::vector<int>* places)
{
    KeptInputs& k = kept_inputs(list);
    // Cleared before anything else when the layer reads more; the older lists stay in memory but
    // no longer pass a check.
    k.kept = !layer_reads_more();
    if (!k.kept) {
        return;
    }
    k.globals = layer_globals(buffer);
    if (!places) {
        // The places given may be this list's own, as VOK_unit_layer_places hands out a reference;
        // they are then already where they belong.
        unit_places(&k.places);
    } else if (places != &k.places) {
        k.places = *places;
    }
    k.units = read_units(k.places);
    k.hexes = read_hexes();
    take_records(k.units, k.hexes, &k.records);
}

namespace {

// Runs from cheap to dear: the flags, the single values, every unit's place, and last the whole
// records.
bool inputs_kept(const std::uint8_t* buffer, const KeptInputs& k, bool moved)
{
    if (!k.kept || layer_reads_more()) {
        return false;
    }
    const LayerGlobals now = layer_globals(buffer);
    // A copy, so that overwriting the view's place for the moved check leaves the kept values as
    // they were.
    LayerGlobals was = k.globals;
    if (moved) {
        std::copy(std::begin(now.scroll), std::end(now.scroll), was.scroll);
        std::copy(std::begin(now.origin), std::end(now.origin), was.origin);
    }
    // Passing this also guards the next step: the unit count is unchanged, so the kept unit
    // numbers still index the table. In a moved check the records compared are those of the kept
    // view; units and hexes new to the view are not among them.
    if (!(now == was) || !same_places(k.places)) {
        return false;
    }
    // With every unit's place the same, so are the units and hexes read in
    // the view kept (they are read again from where they were).
    return same_records(k.units, k.hexes, k.records);
}

}  // namespace

bool VOK_unit_layer_inputs_kept(const std::uint8_t* buffer, UnitLayerList list)
{
    return inputs_kept(buffer, kept_inputs(list), false);
}

bool VOK_unit_layer_inputs_moved(const std::uint8_t* buffer, UnitLayerList list)
{
    return inputs_kept(buffer, kept_inputs(list), true);
}

// A reference into the kept inputs, not a copy: its contents change at the list's next keep and
// are emptied by VOK_forget_unit_layer_inputs.
const std::vector<int>& VOK_unit_layer_places(UnitLayerList list)
{
    return kept_inputs(list).places;
}

// Fresh inputs have kept false, so both lists fail their checks until each is kept again.
void VOK_forget_unit_layer_inputs()
{
    g_inputs[0] = KeptInputs{};
    g_inputs[1] = KeptInputs{};
}
RESET_ENTRY(VOK_forget_unit_layer_inputs);
