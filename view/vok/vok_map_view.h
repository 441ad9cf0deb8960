// The vok map view: the layers drawn over each hex (victory-point markers,
// grid and movement or sight shading, information numbers), the units' places
// and the selection marks, the place names, the one-hex redraw, the visibility
// of a unit to this machine's player, centring and clamping the view, and the
// half-zoom strip scroll.
#pragma once

#include <cstdint>
#include <vector>

#include "view/map_draw_list.h"

// The map's mark colours (palette indexes).
inline constexpr int MARK_GRID = 118;
inline constexpr int MARK_ENEMY = 249;
inline constexpr int MARK_MOVES_LEFT = 252;
inline constexpr int MARK_SELECTED = 255;
inline constexpr int MARK_LAST_COMBAT = 251;

// The display options this machine's player chose (the shell's option bytes).
enum MapDisplayOption : int {
    MAP_SHOW_GRID = 0,
    MAP_SHOW_MOVE_AREA = 1,
    MAP_AUTO_CENTER = 2,
};
int map_display_option(int option);

// The sight marks of the selected unit's tested lines of sight (a debug
// display, off in play); -1 while no new game has set the mark mode.
extern int show_los;
extern int map_mark_mode;
// Set while the program itself issues a selection, so the view follows it.
extern int gProgrammaticClick;

// What the map view draws over a hex after its terrain: the victory-point
// markers, the overlays and the numbers (VOK_draw_hex_terrain calls it).
void VOK_draw_hex_layers(std::uint8_t* buffer, int column, int row, int x, int y);
void draw_vp_markers_full_size(std::uint8_t* buffer, int column, int row, int x, int y);
void draw_vp_markers_half_size(std::uint8_t* buffer, int column, int row, int x, int y);
void VOK_draw_hex_overlays(std::uint8_t* buffer, int column, int row, int x, int y);
void VOK_draw_hex_info_texts(std::uint8_t* buffer, int column, int row, int x, int y);
void VOK_draw_hex_unit_texts(std::uint8_t* buffer, int column, int row, int x, int y);

// The unit pictures are drawn by this when set (the unit sprites); without it
// a unit's place shows only its marks.
extern void (*vok_unit_drawer)(int unit, std::uint8_t* buffer, int x, int y);
void VOK_draw_all_units(std::uint8_t* buffer);
// The units as VOK_draw_all_units lists them, into the list recording, for
// a view one step from the one the list given was made at (its origin
// given): a unit that stood in that view too takes its sprites from there,
// moved with its hex, and notes the index it was taken from (copied).
// Only for a list made while nothing the units are
// drawn from differed but the view's place (VOK_unit_layer_inputs_moved),
// with the places that check found the same (each unit's arrival turn and
// hex, VOK_unit_layer_places).
void VOK_list_units_moved(const MapDrawList& before, int before_column, int before_row, const std::vector<int>& places,
                          std::uint8_t* buffer);
void VOK_draw_selection_marks();
void VOK_mark_unit_with_moves(int unit, std::uint8_t* buffer, int column, int row);
// Redraws one hex and copies it to the window; 0 when it is not in view.
int VOK_redraw_hex(int hex, int* x, int* y, std::uint8_t* buffer);
void VOK_draw_place_names(std::uint8_t* buffer);
void VOK_draw_hex_place_name(std::uint8_t* buffer, int column, int row, int x, int y);

// 1 when the player at this machine may see the unit: his own side's units
// (the side to move in a hot-seat game), and spotted enemies.
int VOK_is_unit_visible(int unit);
// The side whose eyes the map shows at this machine.
int vok_viewing_side();

void VOK_center_view_on_hex(int hex, int unit);
// Centres the view, whatever the automatic centring, on the army of the side
// seen at this machine: on the selected unit when it is one of that side's,
// else on the side's first unit on the map. A start or a load has no view of
// the player's to keep. Nothing outside the battle's parts or without a unit.
void VOK_center_view_on_army();
// How many units of the side seen at this machine stand on hexes in the map's view.
int VOK_own_units_in_view();
// The movement points the units of that side have left, summed.
int VOK_own_move_points();
// A point of the battle screen (frame coordinates) on an empty hex in view that
// the last movement search reached: where a click moves the unit it was made for.
bool VOK_reachable_point(int* x, int* y);
void center_view_on_hex_number(int hex);
void clamp_view_origin();
// The one clamp of a view origin to the map at the current zoom, every
// origin the view takes (centring, overview clicks) passes through it.
void clamp_view_origin_values(int* column, int* row);
int get_view_center_hex();
// The half-zoom strip scroll of the four straight directions.
void VOK_scroll_map_view(int direction);

void reset_vok_map_view();
