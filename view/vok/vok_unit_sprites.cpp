// The vok unit pictures: sheet cutting, strength classes, the picture chosen per unit and its markers.
#include "view/vok/vok_unit_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "rules/vok/formula_support.h"
#include "view/hex_tiles.h"
#include "view/map_draw_list.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_map_view.h"

SpriteSlot unit_sprite_slots[NUM_UNIT_SPRITE_SLOTS];
// The drawn spans of each slot's rows: a unit's figure fills a fifth of its cell.
MeasuredSpans unit_sprite_spans[NUM_UNIT_SPRITE_SLOTS];
int gClassStrength[NUM_UNIT_CLASSES];
SCRATCH_STATE(gClassStrength);
int gNextOrgId[2] = {40000, 80000};
int times_defended_shown = 0;
LOCAL_STATE(times_defended_shown);
LOCAL_STATE(gNextOrgId);

namespace {

constexpr int kBrigadeScale = 2;
// The classes whose own picture shows by night too.
constexpr int kNightClassA = 11;
constexpr int kNightClassB = 12;
constexpr int kMaxTimesDefended = 3;

void free_slot(SpriteSlot* slot)
{
    note_map_pictures_changed();
    delete[] slot->pixels;
    *slot = {};
    unit_sprite_spans[slot - unit_sprite_slots] = {};
}

// A cell of a sheet of the pitch given into the slot's own block.
void cut_unit_cell(SpriteSlot* slot, const std::uint8_t* sheet, int pitch, int x, int y, int width, int height)
{
    free_slot(slot);
    int counter = 0;
    VOK_add_sprite_slot(slot, &counter, x, y, width, height, 1, 300);
    slot->pixels = new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)];
    for (int r = 0; r < height; ++r) {
        std::memcpy(slot->pixels + static_cast<std::ptrdiff_t>(r) * width,
                    sheet + static_cast<std::ptrdiff_t>(y + r) * pitch + x, static_cast<std::size_t>(width));
    }
    measure_slot_spans(*slot, &unit_sprite_spans[slot - unit_sprite_slots]);
}

// Loads a sheet into the work picture; false, after a warning naming it,
// when it is missing or damaged (its slots then stay empty).
bool load_unit_sheet(const char* name, std::uint8_t* work, std::size_t size)
{
    std::memset(work, 0, size);
    const char* path = host_hooks.find_pics_file(name);
    if (!path) {
        warning_message("The picture %s cannot be found.", name);
        return false;
    }
    if (load_lbm(path, work, nullptr, size) != PICTURE_LOADED) {
        warning_message("The picture %s cannot be read.", path);
        return false;
    }
    return true;
}

// A unit slot through the map's clip box.
void draw_on_map(const SpriteSlot* slot, std::uint8_t* buffer, int x, int y)
{
    if (slot && slot->pixels) {
        draw_map_slot(*slot, unit_sprite_spans[slot - unit_sprite_slots], buffer, x, y, vok_map_clip());
    }
}

// The units standing at (column, row) as the attributes count them: those of
// the unit's arrival turn while the editor shows a later turn.
int units_counted_at(const UnitData& u, int column, int row)
{
    if (u.arrival_turn <= 0 || gEditTurn <= 0) {
        return count_units_in_hex(column, row);
    }
    UnitData scratch{};
    return get_units_at_xy_arriving(column, row, &scratch, u.arrival_turn);
}

// The place of the unit's markers in its hex: its type's stack position
// while it shares the hex, else the first.
int marker_position(int unit, int stacked)
{
    const int p = stacked ? unit_type(unit).stacking_class : 0;
    return p >= 0 && p < 3 ? p : 0;
}

// The attached leader's flag is shown for this machine's side, and for the
// other side once the enemy knows the leader.
bool shows_leader_flag(const UnitData& u)
{
    if (u.attached_id == NO_NOTHING || u.attached_addr < 0 || u.attached_addr >= gNumOrgs) {
        return false;
    }
    if (u.side == humanside) {
        return true;
    }
    const int leader = gOrgTable[u.attached_addr].leader_addr;
    return leader >= 0 && leader < gNumLeaders && gLeaderTable[leader].known_to_enemy != 0;
}

void draw_unit_markers(int unit, std::uint8_t* buffer, int x, int y, int stacked)
{
    const UnitData& u = gUnitDataTable[unit];
    const int side = u.side == 1 ? 1 : 0;
    const int p = marker_position(unit, stacked);
    if (shows_leader_flag(u)) {
        const bool placing = shell_hooks.placing_mode() && !gEditMode && unit == CurrentUnit;
        draw_map_marker(buffer,
                        placing ? map_marker_slot(MARKER_PLACING_FLAG) : map_marker_slot(MARKER_LEADER_FLAG, side, p),
                        x, y);
    }
    if (u.combats_this_turn > 0 && times_defended_shown) {
        draw_map_marker(
            buffer, map_marker_slot(MARKER_TIMES_DEFENDED, side, p, std::min(u.combats_this_turn, kMaxTimesDefended)),
            x, y);
    }
    if (u.dug_in) {
        draw_map_marker(buffer, map_marker_slot(MARKER_DUG_IN, side, p), x, y);
    }
}

// The picture of the unit: its own, or its side's night picture while the
// time of day is a night period (the selected unit, a shared hex and the
// classes that show by night keep their own).
void draw_unit_sprite(int unit, std::uint8_t* buffer, int x, int y, int stacked)
{
    const UnitData& u = gUnitDataTable[unit];
    const int cls = unit_type(unit).unit_class;
    const bool own =
        unit == CurrentUnit || !vok_map_is_night() || stacked || cls == kNightClassA || cls == kNightClassB;
    if (!own) {
        draw_map_marker(buffer, map_marker_slot(MARKER_NIGHT_UNIT, u.side == 1 ? 1 : 0), x, y);
        return;
    }
    const UnitTypeData& type = unit_type(unit);
    const int routed = u.state == UNIT_ROUTED;
    const int formation = routed ? FORMATION_ROUTED_PICTURE : u.formation;
    const int strength = routed ? 0 : VOK_unit_strength_class(unit);
    draw_on_map(unit_sprite_for(type.marker, u.side, gZoomedOut ? 1 : 0, stacked, formation, strength), buffer, x, y);
}

// Both the map's own unit layer and the hex redraws draw through here; the
// map view draws the moves-left outline itself.
void draw_for_map_view(int unit, std::uint8_t* buffer, int /*x*/, int /*y*/)
{
    int column = 0;
    int row = 0;
    split_hex_num(gUnitDataTable[unit].hex, &column, &row);
    int x = 0;
    int y = 0;
    VOK_draw_unit(unit, buffer, &x, &y, column, row, 1);
}

}  // namespace

void VOK_build_unit_sprites()
{
    std::vector<std::uint8_t> work(static_cast<std::size_t>(UNIT_SHEET_WIDTH) * UNIT_SHEET_HEIGHT);
    for (int index = 0; index < NUM_UNIT_SHEETS; ++index) {
        const UnitSheet sheet = unit_sheet(index);
        char name[16];
        unit_sheet_name(sheet, name, static_cast<int>(sizeof name));
        if (!load_unit_sheet(name, work.data(), static_cast<std::size_t>(sheet.width()) * sheet.height())) {
            continue;
        }
        for_each_filled_unit_cell(sheet, [&](int kind, int stacked, int formation, int strength, int x, int y) {
            const int slot = unit_sprite_slot_number(kind, sheet.side, sheet.zoom, stacked, formation, strength);
            cut_unit_cell(&unit_sprite_slots[slot], work.data(), sheet.width(), x, y, sheet.cell_width(),
                          sheet.cell_height());
        });
    }
    vok_unit_drawer = draw_for_map_view;
}

void VOK_free_unit_sprites()
{
    for (SpriteSlot& slot : unit_sprite_slots) {
        free_slot(&slot);
    }
}

void compute_unit_strength_classes()
{
    // The largest unit of each class sets its reference, whatever the table's order.
    int largest[NUM_UNIT_CLASSES] = {};
    for (int unit = 0; unit < gNumUnits; ++unit) {
        const int c = unit_type(unit).unit_class;
        if (c >= 0 && c < NUM_UNIT_CLASSES) {
            largest[c] = std::max(largest[c], gUnitDataTable[unit].men);
        }
    }
    for (int c = 0; c < NUM_UNIT_CLASSES; ++c) {
        gClassStrength[c] = static_cast<int>(std::lround(largest[c] * 0.8));
    }
    for (int o = 0; o < gNumOrgs; ++o) {
        const OrgData& org = gOrgTable[o];
        if (org.side == 0 || org.side == 1) {
            gNextOrgId[org.side] = std::max(gNextOrgId[org.side], org.id);
        }
    }
}

int VOK_unit_strength_class(int unit)
{
    const UnitTypeData& type = unit_type(unit);
    if (!is_formula_unit(unit) || type.shows_strength_class == 0 || type.unit_class < 0 ||
        type.unit_class >= NUM_UNIT_CLASSES) {
        return 0;
    }
    const int s = get_unit_effective_strength(unit);
    const int t = gClassStrength[type.unit_class] / 3;
    if (s > 2 * t) {
        return 2;
    }
    // A strength of just twice the step is still the middle class.
    return s > t ? 1 : 0;
}

void VOK_get_unit_sprite_attrs(int unit, int column, int row, int* kind, int* side, int* zoom, int* stacked,
                               int* formation, int* strength)
{
    const UnitData& u = gUnitDataTable[unit];
    *zoom = gZoomedOut ? 1 : 0;
    *kind = unit_type(unit).marker;
    *side = u.side;
    *stacked = units_counted_at(u, column, row) == 2 ? 1 : 0;
    if (u.state == UNIT_ROUTED) {
        *formation = FORMATION_ROUTED_PICTURE;
        *strength = 0;
    } else {
        *formation = u.formation;
        *strength = VOK_unit_strength_class(unit);
    }
}

const SpriteSlot* unit_sprite_for(int kind, int side, int zoom, int stacked, int formation, int strength)
{
    if (kind < 0 || kind >= NUM_UNIT_SPRITE_KINDS || side < 0 || side > 1 || zoom < 0 || zoom > 1) {
        return nullptr;
    }
    const bool in_range = stacked >= 0 && stacked <= 1 && formation >= 0 && formation < UNIT_FORMATIONS &&
                          strength >= 0 && strength < UNIT_STRENGTH_CLASSES;
    if (in_range) {
        const SpriteSlot& own =
            unit_sprite_slots[unit_sprite_slot_number(kind, side, zoom, stacked, formation, strength)];
        if (own.pixels) {
            return &own;
        }
    }
    // A slot the sheets never fill (a stacked leader, say) shows the kind's plain picture.
    const SpriteSlot& plain = unit_sprite_slots[unit_sprite_slot_number(kind, side, zoom, 0, 0, 0)];
    return plain.pixels ? &plain : nullptr;
}

void VOK_draw_unit(int unit, std::uint8_t* buffer, int* x, int* y, int column, int row, int no_mark)
{
    if (!is_formula_unit(unit)) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (!gEditMode && u.arrival_turn > 0) {
        return;
    }
    if (u.hex != make_hex_num(column, row)) {
        return;
    }
    // While a leader is being placed, only the units he may join are shown.
    if (shell_hooks.placing_mode() && AttachingLeader(gPlacingUnit)) {
        const OrgData* own = unit_org(unit);
        const int placing = gPlacingUnit.org_addr;
        if (!own || placing < 0 || placing >= gNumOrgs) {
            return;
        }
        const OrgData& org = gOrgTable[placing];
        const bool joins = CurrentScenario.level == kBrigadeScale ? own->division_id == org.division_id
                                                                  : own->brigade_id == org.brigade_id;
        if (!joins) {
            return;
        }
    }
    if (!VOK_is_unit_visible(unit)) {
        return;
    }
    if (gZoomedOut) {
        VOK_get_half_hex_screen_pos(column, row, x, y);
    } else {
        hex_to_screen_pos(column, row, x, y);
    }
    const int stacked = units_counted_at(u, column, row) == 2 ? 1 : 0;
    draw_unit_sprite(unit, buffer, *x, *y, stacked);
    draw_unit_markers(unit, buffer, *x, *y, stacked);
    if (!no_mark) {
        VOK_mark_unit_with_moves(unit, buffer, column, row);
    }
}

void draw_unit_picture_at(int unit, std::uint8_t* buffer, int x, int y, int stacked)
{
    VOK_ASSERT(unit < gNumUnits);
    if (!is_formula_unit(unit) || !VOK_is_unit_visible(unit)) {
        return;
    }
    draw_unit_sprite(unit, buffer, x, y, stacked);
    draw_unit_markers(unit, buffer, x, y, stacked);
}

void VOK_draw_hex_unit_marker(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (!is_world_xy(column, row)) {
        return;
    }
    const WorldHex& h = gWorld[column][row];
    if (h.unit_marker <= 0 || h.num_units > 0) {
        return;
    }
    const int side = h.unit_marker < 200000 ? 0 : 1;
    const int kind = h.unit_marker - 100000 * (side + 1);
    draw_on_map(unit_sprite_for(kind, side, gZoomedOut ? 1 : 0, 0, FORMATION_MARKER_PICTURE, 0), buffer, x, y);
}

void toggle_times_defended_markers()
{
    times_defended_shown = times_defended_shown ? 0 : 1;
    refresh_map_window(1);
}

void reset_vok_unit_sprites()
{
    times_defended_shown = 0;
    std::fill(std::begin(gClassStrength), std::end(gClassStrength), 0);
    gNextOrgId[0] = 40000;
    gNextOrgId[1] = 80000;
}
RESET_ENTRY(reset_vok_unit_sprites);
