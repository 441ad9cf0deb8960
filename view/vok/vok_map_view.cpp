// The vok map view's layers, units' places and marks, names, visibility, centring and half-zoom scroll.
#include "view/vok/vok_map_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sprite.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/turn_changeover.h"
#include "view/hex_pick.h"
#include "view/hex_tiles.h"
#include "view/map_draw_list.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/terrain_modifier_sprites.h"
#include "view/unit_selection.h"
#include "view/vok/vok_unit_sprites.h"

// Draws what lies on the battle map above the terrain, from victory pieces and shading to units,
// outlines, names and overlay numbers, and moves the view over the map. A full painting walks the
// unit table, a short scroll takes over the old draw list for units that stay in view, and a
// single hex can be redrawn and copied to the window by itself. VOK_is_unit_visible decides what
// this machine's player may be shown, and zoom_position gives the pixel place at either zoom. The
// centring methods change the shared map origin, which is clamped before it is handed on.
int show_los = 0;
LOCAL_STATE(show_los);
// At -1 the move marks and the last combat's outline are drawn; any other value keeps both off the
// map.
int map_mark_mode = -1;
LOCAL_STATE(map_mark_mode);
int gProgrammaticClick = 0;
LOCAL_STATE(gProgrammaticClick);
// While this is null the units' own pictures are left out, but marks, outlines and numbers are
// still drawn.
void (*vok_unit_drawer)(int unit, std::uint8_t* buffer, int x, int y) = nullptr;

namespace {

// Serves both as the label_id of a hex without a name and as the bound a terrain modifier must
// stay below to be shown.
constexpr int kNone = 99999;
constexpr int kTextLength = 2048;

// Both the loaded map's size and the fixed VOK_MAX limits must hold before gWorld is indexed.
bool on_map(int column, int row)
{
    return column >= 0 && row >= 0 && column < gMapDesc.xsize && row < gMapDesc.ysize && column < VOK_MAX_MAP_X &&
           row < VOK_MAX_MAP_Y;
}

const Sprite* outline_sprites(int* index)
{
    *index = gZoomedOut ? HEX_OUTLINE_HALF : HEX_OUTLINE_FULL;
    // Null when the loaded set is too short: a set of 3 sprites ends at index 2, so index 3 needs
    // a count of 4. draw_outline then draws nothing.
    return hex_cursor_count > *index ? hex_cursor_sprites : nullptr;
}

// The outlines have few drawn pixels: they are set one by one where the
// outline lies wholly inside the clip area.
SparseSprite outline_pixels[2];

void draw_outline(std::uint8_t* buffer, int x, int y, int colour)
{
    int index = 0;
    if (const Sprite* set = outline_sprites(&index)) {
        // Full zoom uses entry 0 and half zoom entry 1, so neither outline overwrites the other's
        // measured pixels.
        SparseSprite& sparse = outline_pixels[gZoomedOut ? 1 : 0];
        measure_sparse_sprite(set[index], &sparse);
        draw_map_one_colour(set, index, sparse, colour, buffer, x, y - 1, &clip_area);
    }
}

void zoom_position(int column, int row, int* x, int* y)
{
    if (gZoomedOut) {
        VOK_get_half_hex_screen_pos(column, row, x, y);
    } else {
        hex_to_screen_pos(column, row, x, y);
    }
}

// A number into the map through the clip area.
void draw_number(std::uint8_t* buffer, const char* format, int value, int x, int y)
{
    // format must hold one integer conversion. Its width lines the numbers up on the right: 42
    // through "%5d" becomes three blanks and 42. Without a loaded font nothing is drawn.
    char dbfr[kTextLength];
    (void)std::snprintf(dbfr, sizeof dbfr, format, value);
    const BitmapFont* font = gZoomedOut ? font9 : small_font;
    if (font) {
        DrawString(dbfr, font, buffer, x, y, &clip_area, 0);
    }
}

// The unit whose numbers a hex shows: its first unit when this machine's
// player may see it.
int visible_first_unit(const WorldHex& hex)
{
    const int first = hex.num_units > 0 ? hex.unit_num[0] : -1;
    // An empty hex, a bad unit number and a hidden unit all give -1, so a caller cannot show the
    // difference between a hidden unit and none.
    return is_formula_unit(first) && VOK_is_unit_visible(first) ? first : -1;
}

// A victory hex shows the piece of the side holding it, or of the side its
// points are for, at the zoom's size.
void draw_vp_marker(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (!on_map(column, row)) {
        return;
    }
    const WorldHex& hex = gWorld[column][row];
    // The first side with points decides and the loop ends there, so a hex gets one piece at most.
    // With points for side 1 alone, owner 0 gives side 0's piece, and an owner that is neither
    // side gives side 1's.
    for (int side = 0; side < 2; ++side) {
        if (hex.victory_points[side] > 0) {
            const int holder = hex.owner == 0 || hex.owner == 1 ? hex.owner : side;
            draw_map_marker(buffer, map_marker_slot(MARKER_VP_PIECE, holder, 0), x, y);
            return;
        }
    }
}

void copy_hex_box(int x, int y)
{
    int x1 = x - 2;
    int y1 = y - 2;
    int x2 = x + 72;
    int y2 = y + 62;
    // The box reaches a little past the hex on each side, so at the edge of the map window it must
    // be cut to the view before the copy.
    clamp_rect_to_view(&x1, &y1, &x2, &y2);
    blit_box_to_window(screen_buffer, x1, y1, x2, y2);
}

}  // namespace

int map_display_option(int option)
{
    return shell_hooks.map_display_option(option);
}

// Later layers cover earlier ones: the shade of the overlays falls on the victory pieces, and the
// numbers come last so that no shade covers them.
void VOK_draw_hex_layers(std::uint8_t* buffer, int column, int row, int x, int y)
{
    VOK_draw_terrain_modifier(buffer, column, row, x, y);
    VOK_draw_hex_unit_marker(buffer, column, row, x, y);
    if (gZoomedOut) {
        draw_vp_markers_half_size(buffer, column, row, x, y);
    } else {
        draw_vp_markers_full_size(buffer, column, row, x, y);
    }
    VOK_draw_hex_overlays(buffer, column, row, x, y);
    VOK_draw_hex_info_texts(buffer, column, row, x, y);
    VOK_draw_hex_unit_texts(buffer, column, row, x, y);
}

// Does nothing at the half zoom, as its twin below does nothing at the full one, so a call at the
// wrong zoom draws no piece.
void draw_vp_markers_full_size(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (!gZoomedOut) {
        draw_vp_marker(buffer, column, row, x, y);
    }
}

void draw_vp_markers_half_size(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (gZoomedOut) {
        draw_vp_marker(buffer, column, row, x, y);
    }
}

void VOK_draw_hex_overlays(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (!on_map(column, row)) {
        return;
    }
    const WorldHex& hex = gWorld[column][row];
    if (map_display_option(MAP_SHOW_GRID)) {
        draw_outline(buffer, x, y, MARK_GRID);
    }
    const int shade = map_marker_slot(MARKER_SHADE);
    const bool ai_moving = is_ai_turn() != 0;
    // The shade outlines where the selected unit can go or see, so it is left out for a unit this
    // player may not see and while the computer moves; otherwise it would give away a hidden
    // unit's reach.
    if (is_formula_unit(CurrentUnit) && map_display_option(MAP_SHOW_MOVE_AREA) && !ai_moving &&
        VOK_is_unit_visible(CurrentUnit)) {
        if (VOK_shows_sight_range(CurrentUnit)) {
            if (!gEditMode) {
                // Mark 2 gets the indirect-range marker and 0 the shade; any other value, such as
                // the 1 of a hex in sight, leaves the hex plain.
                if (hex.visibility_mark == 2) {
                    draw_map_marker(buffer, map_marker_slot(MARKER_INDIRECT_RANGE), x, y);
                } else if (hex.visibility_mark == 0) {
                    draw_map_marker(buffer, shade, x, y);
                }
            }
        } else if (!gEditMode && hex.map_mark == 0) {
            // A hex with map_mark 0 is outside the movement area, so the area itself shows as the
            // part left plain.
            draw_map_marker(buffer, shade, x, y);
        }
    }
    // The tested lines of sight: what the selected unit does not see is shaded.
    if (!gEditMode && show_los && !ai_moving && hex.visibility_mark == 0) {
        draw_map_marker(buffer, shade, x, y);
    }
}

void VOK_draw_hex_info_texts(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (!any_vok_overlay_on() || !on_map(column, row)) {
        return;
    }
    const WorldHex& hex = gWorld[column][row];
    const bool half = gZoomedOut != 0;
    if (vok_overlay_on(40163)) {
        draw_number(buffer, "%5d", hex.elevation, x + (half ? 12 : 25), y + (half ? 20 : 49));
    }
    if (vok_overlay_on(40164)) {
        draw_number(buffer, "%5d", hex.hex_num, x + (half ? 8 : 22), y + (half ? 20 : 49));
    }
    // The ground's numbers are those for the hex's own unit, or for the
    // selected unit were it to stand there.
    const bool covers = vok_overlay_on(40157) || vok_overlay_on(40160);
    const bool morale = vok_overlay_on(40170);
    // The ground's numbers are left out without a valid selected unit, even on a hex whose own
    // unit could supply them.
    if ((!covers && !morale) || !is_formula_unit(CurrentUnit)) {
        return;
    }
    // A hidden unit counts as none here, so the numbers fall back on the selected unit and do not
    // betray it.
    const int first = visible_first_unit(hex);
    const TerrFXEntry effect = get_terrain_effect(gUnitDataTable[first >= 0 ? first : CurrentUnit], hex);
    if (vok_overlay_on(40160)) {
        draw_number(buffer, "%5d", effect.value[TFX_PREPARED_COVER], x + (half ? 12 : 25), y + (half ? 13 : 27));
    }
    if (vok_overlay_on(40157)) {
        draw_number(buffer, "%5d", effect.value[TFX_NATURAL_COVER], x + (half ? 12 : 25), y + (half ? -1 : 5));
    }
    if (morale) {
        draw_number(buffer, "%5d", effect.value[TFX_MORALE], x + (half ? 15 : 25), y + (half ? 20 : 49));
    }
}

void VOK_draw_hex_unit_texts(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (!any_vok_overlay_on() || !on_map(column, row)) {
        return;
    }
    const WorldHex& hex = gWorld[column][row];
    const bool half = gZoomedOut != 0;
    // A modifier of 0 is shown as a number; negative values and those from 99999 up are taken as
    // none.
    if (vok_overlay_on(40167) && hex.terrain_modifier >= 0 && hex.terrain_modifier < kNone) {
        draw_number(buffer, "%4d", hex.terrain_modifier, x + (half ? 12 : 25), y + (half ? 13 : 27));
    }
    if (vok_overlay_on(40165)) {
        // A side without points gets no number. Side 1's number stands above side 0's, at full
        // size y + 8 against y + 27.
        if (hex.victory_points[0]) {
            draw_number(buffer, "%8d", hex.victory_points[0], x + (half ? 1 : 11), y + (half ? 9 : 27));
        }
        if (hex.victory_points[1]) {
            draw_number(buffer, "%8d", hex.victory_points[1], x + (half ? 1 : 11), y + (half ? -1 : 8));
        }
    }
    const int unit = visible_first_unit(hex);
    // The numbers above belong to the hex and show to either player; those below belong to a unit,
    // so they end here when no visible unit stands first in the hex.
    if (unit < 0) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (vok_overlay_on(40171)) {
        draw_number(buffer, "%4d", u.move_points, x + (half ? 11 : 25), y + (half ? 13 : 27));
    }
    if (vok_overlay_on(40158) && u.unittype_addr >= 0 && u.unittype_addr < gNumUnitTypes) {
        draw_number(buffer, "%4d", gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].movement,
                    x + (half ? 11 : 25), y + (half ? -1 : 5));
    }
    if (vok_overlay_on(40159)) {
        draw_number(buffer, "%4d", u.morale, x + (half ? 9 : 25), y + (half ? 13 : 27));
    }
    if (vok_overlay_on(40156)) {
        const int rating = VOK_unit_fire_power_rating(unit);
        // Rounds to the nearest hundred with halves away from zero, as integer division cuts
        // toward zero: 1250 becomes 1300 / 100 = 13, and -1250 becomes -13.
        draw_number(buffer, "%4d", (rating + (rating >= 0 ? 50 : -50)) / 100, x + (half ? 9 : 25), y + (half ? -1 : 5));
    }
}

namespace {

// The view's columns and rows: [c0, c1) and [r0, r1).
struct ViewSpan {
    int c0;
    int c1;
    int r0;
    int r1;
    // A hex number's column is its hundreds: the view's columns' hexes are
    // the numbers [first_hex, end_hex).
    int first_hex;
    int end_hex;
    bool holds(int column, int row) const { return column >= c0 && column < c1 && row >= r0 && row < r1; }
    // A quick test on the number alone: it bounds the column but not the row, so holds must still
    // follow.
    bool may_hold(int hex) const { return hex >= first_hex && hex < end_hex; }
};

ViewSpan view_span_at(int column, int row)
{
    const int end = column + view_columns();
    // The values follow the order of the members. A view of 10 columns from column 5 gives c0 5,
    // c1 15 and the hex numbers from 500 to 1499; a negative start is raised to 0 for the hex
    // numbers only.
    return {column, end, row, row + view_rows(), std::max(column, 0) * 100, std::max(end, 0) * 100};
}

// A unit the layer lists, by its arrival turn and hex: placed and on a hex
// of the view (its column and row).
inline bool listed_place(int arrival_turn, int hex, const ViewSpan& view, int* column, int* row)
{
    // The view's bounds first: most units of a large battle lie outside it.
    if (!view.may_hold(hex)) {
        return false;
    }
    // In play an arrival turn of 0 or below counts as placed. The editor lists the units of the
    // very turn it edits and no others.
    const bool placed = gEditMode ? arrival_turn == gEditTurn : arrival_turn < 1;
    if (!placed) {
        return false;
    }
    split_hex_num(hex, column, row);
    return view.holds(*column, *row);
}

inline bool listed_unit(const UnitData& u, const ViewSpan& view, int* column, int* row)
{
    return listed_place(u.arrival_turn, u.hex, view, column, row);
}

// One listed unit's sprites, marks and numbers.
void draw_listed_unit(int unit, int column, int row, bool numbers, std::uint8_t* buffer)
{
    // Called ahead of the tests, so it runs for a listed unit even when the unit is then found
    // hidden and not drawn.
    set_unit_xy_from_hex(unit);
    if (!is_hex_in_view(gUnitDataTable[unit].hex) || !VOK_is_unit_visible(unit)) {
        return;
    }
    int x = 0;
    int y = 0;
    zoom_position(column, row, &x, &y);
    // Tags the drawings that follow with the unit's number and place; VOK_list_units_moved finds a
    // unit's old entries by that number.
    note_map_drawing_unit(unit, x, y);
    if (vok_unit_drawer) {
        vok_unit_drawer(unit, buffer, x, y);
    }
    VOK_mark_unit_with_moves(unit, buffer, column, row);
    // Ends the tagging before the numbers are drawn, so they are not taken for part of the unit.
    note_map_drawing_unit(-1, 0, 0);
    if (numbers) {
        VOK_draw_hex_info_texts(buffer, column, row, x, y);
        VOK_draw_hex_unit_texts(buffer, column, row, x, y);
    }
}

}  // namespace

// Goes through the units in table order. VOK_list_units_moved relies on that order, since it walks
// the resulting list just once.
void VOK_draw_all_units(std::uint8_t* buffer)
{
    const ViewSpan view = view_span_at(map_origin_x, map_origin_y);
    // The numbers over the units are drawn only while an overlay of them is on.
    const bool numbers = any_vok_overlay_on() != 0;
    for (int unit = 0; unit < gNumUnits; ++unit) {
        int column = 0;
        int row = 0;
        if (listed_unit(gUnitDataTable[unit], view, &column, &row)) {
            draw_listed_unit(unit, column, row, numbers, buffer);
        }
    }
}

// Makes the unit part of the draw list after the view has moved: a unit that was outside the old
// view is drawn anew, and one in both views has its old entries added again at its new place.
// before must be in unit order, and places holds two numbers for each unit, its arrival turn and
// then its hex, so unit 7 is at 14 and 15.
void VOK_list_units_moved(const MapDrawList& before, int before_column, int before_row, const std::vector<int>& places,
                          std::uint8_t* buffer)
{
    const ViewSpan view = view_span_at(map_origin_x, map_origin_y);
    const ViewSpan was = view_span_at(before_column, before_row);
    const bool numbers = any_vok_overlay_on() != 0;
    // The list holds each unit's sprites together, the units in order. The
    // places are read in place of the units' records: far fewer bytes.
    const int units = std::min(gNumUnits, static_cast<int>(places.size() / 2));
    // Only ever moves forward, across all units, so the old list is walked once and not once for
    // each unit.
    std::size_t at = 0;
    for (int unit = 0; unit < units; ++unit) {
        int column = 0;
        int row = 0;
        const std::size_t place = static_cast<std::size_t>(unit) * 2;
        if (!listed_place(places[place], places[place + 1], view, &column, &row)) {
            continue;
        }
        if (!was.holds(column, row)) {
            draw_listed_unit(unit, column, row, numbers, buffer);
            continue;
        }
        // Steps over the entries of lower-numbered units that are not carried over. With entries
        // for units 3, 5 and 8 and unit 5 now out of view, the search for 8 passes those of 5.
        while (at < before.size() && before[at].unit >= 0 && before[at].unit < unit) {
            ++at;
        }
        int x = 0;
        int y = 0;
        zoom_position(column, row, &x, &y);
        for (; at < before.size() && before[at].unit == unit; ++at) {
            add_moved_map_drawing(before[at], x, y, static_cast<int>(at));
        }
    }
}

void VOK_draw_selection_marks()
{
    if (gNumUnits <= 0 || !is_formula_unit(CurrentUnit)) {
        return;
    }
    int column = 0;
    int row = 0;
    int x = 0;
    int y = 0;
    // A selected unit with a negative hex is not on the map, so the mark falls back on CurrentHex.
    const int hex = gUnitDataTable[CurrentUnit].hex >= 0 ? gUnitDataTable[CurrentUnit].hex : CurrentHex;
    if (hex >= 0 && VOK_is_unit_visible(CurrentUnit)) {
        split_hex_num(hex, &column, &row);
        zoom_position(column, row, &x, &y);
        draw_outline(screen_buffer, x, y, MARK_SELECTED);
    }
    if (EnemyHex >= 0) {
        split_hex_num(EnemyHex, &column, &row);
        // Only an enemy this machine's player may see is outlined.
        const WorldHex* h = on_map(column, row) ? &gWorld[column][row] : nullptr;
        const int first = h && h->num_units > 0 ? h->unit_num[0] : -1;
        // A hex without a valid first unit is outlined too, as that tells nothing; only a first
        // unit that is there but hidden holds the outline back.
        if (!is_formula_unit(first) || VOK_is_unit_visible(first)) {
            zoom_position(column, row, &x, &y);
            draw_outline(screen_buffer, x, y, MARK_ENEMY);
        }
    }
}

void VOK_mark_unit_with_moves(int unit, std::uint8_t* buffer, int column, int row)
{
    VOK_ASSERT(unit < gNumUnits);
    if (!is_formula_unit(unit) || map_mark_mode != -1) {
        return;
    }
    if (!screen_has(CurrentPhase, SCREEN_MOVE_MARKS)) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    // Only the marks of the side this machine's player moves.
    if (u.side != CurrentPlayer || u.side != vok_viewing_side()) {
        return;
    }
    // The selected unit keeps its outline with no points left; the others lose theirs at 0.
    if (unit != CurrentUnit && u.move_points <= 0) {
        return;
    }
    int x = 0;
    int y = 0;
    zoom_position(column, row, &x, &y);
    draw_outline(buffer, x, y, unit == CurrentUnit ? MARK_SELECTED : MARK_MOVES_LEFT);
}

// Repaints one hex from the ground up and copies its box to the window. Out of view it returns 0
// and leaves x and y untouched. Otherwise the terrain step has to come first, because the later
// steps draw at the place found in x and y after it.
int VOK_redraw_hex(int hex, int* x, int* y, std::uint8_t* buffer)
{
    if (!is_hex_in_view(hex)) {
        return 0;
    }
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    VOK_draw_hex_terrain(column, row, x, y, buffer);
    // The overlays leave out the movement area of a hidden selected unit, so the hex is shaded
    // here whatever its marks say, which shows nothing of that unit's reach.
    if (is_formula_unit(CurrentUnit) && !VOK_is_unit_visible(CurrentUnit) && map_display_option(MAP_SHOW_MOVE_AREA)) {
        draw_map_marker(buffer, map_marker_slot(MARKER_SHADE), *x, *y);
    }
    VOK_draw_hex_overlays(buffer, column, row, *x, *y);
    const WorldHex& h = gWorld[column][row];
    // num_units limits the loop to the filled places, and MAX_UNITS_PER_HEX caps it should the
    // count be larger.
    for (int i = 0; i < h.num_units && i < MAX_UNITS_PER_HEX; ++i) {
        const int unit = h.unit_num[i];
        if (is_formula_unit(unit) && VOK_is_unit_visible(unit)) {
            if (vok_unit_drawer) {
                vok_unit_drawer(unit, buffer, *x, *y);
            }
            VOK_mark_unit_with_moves(unit, buffer, column, row);
        }
    }
    VOK_draw_hex_info_texts(buffer, column, row, *x, *y);
    VOK_draw_hex_unit_texts(buffer, column, row, *x, *y);
    if ((CurrentPhase == PHASE_NO_MOVES_FIRST || CurrentPhase == PHASE_NO_MOVES_SECOND) && map_mark_mode == -1 &&
        hex == last_combat_hex) {
        draw_outline(buffer, *x, *y, MARK_LAST_COMBAT);
    }
    // Comes after the units and the combat outline so that they do not cover the selection, and
    // before the copy, which must take the finished hex.
    VOK_draw_selection_marks();
    copy_hex_box(*x, *y);
    return 1;
}

void VOK_draw_place_names(std::uint8_t* buffer)
{
    if (!vok_overlay_on(40166)) {
        return;
    }
    const int columns = view_columns();
    const int rows = view_rows();
    for (int row = map_origin_y; row < map_origin_y + rows && row < gMapDesc.ysize; ++row) {
        // Two columns more than the view holds are walked at the right edge; the clip area cuts
        // off whatever falls outside.
        for (int column = map_origin_x; column < map_origin_x + columns + 2 && column < gMapDesc.xsize; ++column) {
            int x = 0;
            int y = 0;
            zoom_position(column, row, &x, &y);
            VOK_draw_hex_place_name(buffer, column, row, x, y);
        }
    }
}

void VOK_draw_hex_place_name(std::uint8_t* buffer, int column, int row, int x, int y)
{
    if (!on_map(column, row)) {
        return;
    }
    const WorldHex& hex = gWorld[column][row];
    // A name needs both an id other than 99999 and an index that lies within the loaded labels and
    // the fixed table.
    if (hex.label_id == kNone || hex.label_index < 0 || hex.label_index >= gNumLabels ||
        hex.label_index >= MAX_MAP_LABELS) {
        return;
    }
    // The text goes in through "%s", so a percent sign in a name is printed and not read as a
    // format. Text beyond 2047 characters is cut off.
    char dbfr[kTextLength];
    (void)std::snprintf(dbfr, sizeof dbfr, "%s", gLabels[hex.label_index].text);
    const BitmapFont* font = gZoomedOut ? font9 : small_font;
    if (font) {
        DrawString(dbfr, font, buffer, x + 3, y + (gZoomedOut ? 6 : 16), &clip_area, 0);
    }
}

// In a hot-seat game the view follows the player to move. The test against SESSION_EMAIL rests on
// the order of the session constants: types from it upward use this machine's own side, lower ones
// the human's, so a new type must be placed with that in mind.
int vok_viewing_side()
{
    if (gSessionType == SESSION_HOT_SEAT) {
        return CurrentPlayer;
    }
    return gSessionType >= SESSION_EMAIL ? LocalSide : humanside;
}

// A bad unit number reads as not visible, so -1 may be passed for no unit. With FOW off every
// valid unit shows; with it on, a spotted unit shows to either side and an unspotted one only to
// its own.
int VOK_is_unit_visible(int unit)
{
    if (!is_formula_unit(unit)) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (!FOW || u.spotted) {
        return 1;
    }
    return u.side == vok_viewing_side() ? 1 : 0;
}

void VOK_center_view_on_hex(int hex, int unit)
{
    if (gNumUnits <= 0) {
        return;
    }
    // A raised gProgrammaticClick centres the view even when the player has switched automatic
    // centring off.
    if (map_display_option(MAP_AUTO_CENTER) || gProgrammaticClick) {
        VOK_log_int("hexnum", hex);
        VOK_log_int("unitnum", unit);
        if (unit != -1 && is_formula_unit(unit)) {
            // A valid unit's own hex replaces the one passed in; with -1 for the unit the passed
            // hex stands.
            hex = gUnitDataTable[unit].hex;
        }
        int column = 0;
        int row = 0;
        split_hex_num(hex, &column, &row);
        if (on_map(column, row)) {
            const WorldHex& h = gWorld[column][row];
            const int first = h.num_units > 0 ? h.unit_num[0] : -1;
            // Moving the view onto a hidden enemy would tell the player where it is, so the view
            // stays put and no repaint is asked for.
            if (is_formula_unit(first) && gUnitDataTable[first].side != CurrentPlayer && !VOK_is_unit_visible(first)) {
                return;
            }
        }
        center_view_on_hex_number(hex);
        if (unit != -1 && is_formula_unit(unit)) {
            CurrentHex = gUnitDataTable[unit].hex;
        }
    }
    // Reached with centring switched off as well, so the caller gets a repaint though the view has
    // not moved.
    refresh_map_window(1);
}

void VOK_center_view_on_army()
{
    if (!screen_has(CurrentPhase, SCREEN_ORDERS)) {
        return;
    }
    const int side = vok_viewing_side();
    int unit = CurrentUnit;
    // The selected unit serves only if it is the viewer's, has arrival turn 0 and stands on a real
    // hex; failing any of these, the side's first unit to order is looked up, and a negative
    // result leaves the view alone.
    if (!is_formula_unit(unit) || gUnitDataTable[unit].side != side || gUnitDataTable[unit].arrival_turn != 0 ||
        !world_hex(gUnitDataTable[unit].hex)) {
        unit = VOK_first_unit_to_order(side);
    }
    if (unit < 0) {
        return;
    }
    // The flag is put back to its former value and not to 0, since a caller may have raised it
    // already.
    const int kept = gProgrammaticClick;
    gProgrammaticClick = 1;
    // Passing -1 for the unit moves the view but leaves CurrentHex unchanged.
    VOK_center_view_on_hex(gUnitDataTable[unit].hex, -1);
    gProgrammaticClick = kept;
}

int VOK_own_units_in_view()
{
    const int side = vok_viewing_side();
    int shown = 0;
    for (int unit = 0; unit < gNumUnits; ++unit) {
        const UnitData& u = gUnitDataTable[unit];
        // The whole chain of tests is the condition of the ?:, so each unit adds 1 or 0. world_hex
        // stands before is_hex_in_view, so a unit on no real hex is dropped first.
        shown += u.side == side && u.arrival_turn == 0 && world_hex(u.hex) && is_hex_in_view(u.hex) ? 1 : 0;
    }
    return shown;
}

// Adds up the points of the units VOK_own_units_in_view would count, but over the whole map and
// not just the view.
int VOK_own_move_points()
{
    const int side = vok_viewing_side();
    int points = 0;
    for (int unit = 0; unit < gNumUnits; ++unit) {
        const UnitData& u = gUnitDataTable[unit];
        points += u.side == side && u.arrival_turn == 0 && world_hex(u.hex) ? u.move_points : 0;
    }
    return points;
}

// Finds a pixel in the middle of an empty hex within reach, in two passes over one grid of points
// 4 pixels apart: the first picks the hex and the second averages its points. Returns false with x
// and y untouched when there is no map window or no such hex in it.
bool VOK_reachable_point(int* x, int* y)
{
    // The hex with the most points of a coarse grid over the map window
    // picking it is found whole in the view; its points' mean is its middle.
    if (!is_window(map_window_handle)) {
        return false;
    }
    const PixelRect box = get_window_desktop_box(map_window_handle);
    int best = -1;
    int best_count = 0;
    long sum_x = 0;
    long sum_y = 0;
    // One counter for each hex, column after column: column 2, row 3 is at 2 * VOK_MAX_MAP_Y + 3.
    std::vector<int> counts(static_cast<std::size_t>(VOK_MAX_MAP_X) * VOK_MAX_MAP_Y, 0);
    for (int py = box.top; py < box.bottom; py += 4) {
        for (int px = box.left; px < box.right; px += 4) {
            int column = 0;
            int row = 0;
            if (VOK_pick_hex_at_point(px, py, &column, &row) != -1 || column < 0 || row < 0 ||
                column >= VOK_MAX_MAP_X || row >= VOK_MAX_MAP_Y) {
                continue;
            }
            const MoveCostCell& cell = gMoveCostGrid[column][row];
            const WorldHex* h = world_hex(make_hex_num(column, row));
            // A hex is in reach when its cost is above 0 and below NO_NOTHING. Any unit on it
            // rules it out, whether the player sees that unit or not.
            if (cell.cost <= 0 || cell.cost >= NO_NOTHING || !h || h->num_units > 0) {
                continue;
            }
            const int at = column * VOK_MAX_MAP_Y + row;
            // The test is strict, so of several hexes with the same count the first to reach it is
            // kept.
            if (++counts[static_cast<std::size_t>(at)] > best_count) {
                best_count = counts[static_cast<std::size_t>(at)];
                best = at;
            }
        }
    }
    if (best < 0) {
        return false;
    }
    // The grid must be the same as in the first pass, because the sums are divided by that pass's
    // best_count. Points at x 100, 104 and 108 sum to 312, and 312 / 3 gives 104.
    for (int py = box.top; py < box.bottom; py += 4) {
        for (int px = box.left; px < box.right; px += 4) {
            int column = 0;
            int row = 0;
            if (VOK_pick_hex_at_point(px, py, &column, &row) == -1 && column * VOK_MAX_MAP_Y + row == best) {
                sum_x += px;
                sum_y += py;
            }
        }
    }
    *x = static_cast<int>(sum_x / best_count);
    *y = static_cast<int>(sum_y / best_count);
    return true;
}

void center_view_on_hex_number(int hex)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    map_origin_x = column - view_columns() / 2;
    map_origin_y = row - view_rows() / 2;
    // Taking off half the view can leave the map: column 3 in a view 20 columns wide gives -7,
    // which is raised to 0. A hex near the edge is then in view but not in its middle.
    clamp_view_origin();
    if (gZoomedOut) {
        VOK_set_view_origin_half(map_origin_x, map_origin_y);
    } else {
        set_view_origin(map_origin_x, map_origin_y);
    }
}

void clamp_view_origin_values(int* column, int* row)
{
    // The half zoom has a fixed view of 24 by 14 hexes here. On a map 60 columns wide its origin
    // stops at 36; a map of 20 columns gives -4, which is why the raise to 0 has to come last.
    const int columns = gZoomedOut ? 24 : view_columns();
    const int rows = gZoomedOut ? 14 : view_rows();
    *column = std::min(*column, gMapDesc.xsize - columns);
    *row = std::min(*row, gMapDesc.ysize - rows);
    // A map smaller than the view keeps its origin at 0.
    *column = std::max(*column, 0);
    *row = std::max(*row, 0);
}

void clamp_view_origin()
{
    clamp_view_origin_values(&map_origin_x, &map_origin_y);
}

int get_view_center_hex()
{
    // Adds the same half view that center_view_on_hex_number takes off, so it gives back the hex
    // centred on unless the origin had to be clamped.
    return make_hex_num(map_origin_x + view_columns() / 2, map_origin_y + view_rows() / 2);
}

void VOK_scroll_map_view(int direction)
{
    // When the strip scroll reports 0 the whole map is repainted instead; without a screen buffer
    // neither is tried.
    if (screen_buffer && !strip_scroll_view(direction, 30, 27)) {
        refresh_map_window(1);
    }
}

void reset_vok_map_view()
{
    show_los = 0;
    map_mark_mode = -1;
    gProgrammaticClick = 0;
    vok_unit_drawer = nullptr;
}
RESET_ENTRY(reset_vok_map_view);
