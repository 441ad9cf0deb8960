// The vok unit pictures: the slots cut from the sixteen unit sheets, the
// strength classes of the units, the choice of a unit's picture and its
// drawing with the leader, times-defended and dug-in markers, the hex's unit
// marker, and the highest organisation id per side.
#pragma once

#include <cstdint>

#include "platform/sprite.h"
#include "view/unit_sprite_cells.h"

inline constexpr int NUM_UNIT_CLASSES = 20;

// Each filled slot owns a copy of its cell's pixels; an unfilled slot has none.
extern SpriteSlot unit_sprite_slots[NUM_UNIT_SPRITE_SLOTS];
// The reference strength of each unit class (0.8 of its largest unit's men).
extern int gClassStrength[NUM_UNIT_CLASSES];
// The last organisation id given per side (the editor's); it only grows. The
// leaders' twin, gNextLeaderId, is the rules' game state: they raise it
// themselves when they make a leader.
extern int gNextOrgId[2];
// 1 while the units show how often they were attacked this turn (the
// times-defended markers, menu command 40151).
extern int times_defended_shown;
// Flips the markers and redraws the map.
void toggle_times_defended_markers();

// Cuts every sheet into its slots (start-up) and has the map view draw units
// with VOK_draw_unit. A missing or damaged sheet is warned about and leaves
// its slots empty.
void VOK_build_unit_sprites();
void VOK_free_unit_sprites();

// Refills gClassStrength from the unit table and raises gNextOrgId to the
// highest organisation id of each side.
void compute_unit_strength_classes();
// 0, 1 or 2: the unit's effective strength against a third of its class's
// reference (above two thirds 2, above one third 1); 0 for a unit type that
// shows no strength class.
int VOK_unit_strength_class(int unit);
// The slot's parts for the unit standing at (column, row) at the current zoom.
void VOK_get_unit_sprite_attrs(int unit, int column, int row, int* kind, int* side, int* zoom, int* stacked,
                               int* formation, int* strength);
// The slot a unit's attributes name, or the same kind's single formation-0
// picture when that slot was never filled; null when neither is.
const SpriteSlot* unit_sprite_for(int kind, int side, int zoom, int stacked, int formation, int strength);

// Draws the unit standing at (column, row) with its markers and, unless
// no_mark is set, its moves-left outline; its screen position goes out.
// Nothing is drawn for a unit not yet arrived, not at that hex, hidden from
// this machine's player, or not one a leader being placed may join.
void VOK_draw_unit(int unit, std::uint8_t* buffer, int* x, int* y, int column, int row, int no_mark);
// The unit's picture and markers at a point of the screen buffer when this
// machine's player may see it, drawn as alone in its hex unless stacked is set.
void draw_unit_picture_at(int unit, std::uint8_t* buffer, int x, int y, int stacked);
// The marker that a fight left on an empty hex (100000 x (side + 1) + kind).
void VOK_draw_hex_unit_marker(std::uint8_t* buffer, int column, int row, int x, int y);

void reset_vok_unit_sprites();
