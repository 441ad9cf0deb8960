// The unit layer's drawing as a list: while a list records, the sprites the
// units, their markers and outlines would draw are noted in order in place of
// drawn, so a redraw can tell whether the layer shows what it showed before
// and play the list back (whole, or inside a box only) when it does not.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sprite.h"
#include "platform/surface.h"

// One sprite of the layer with all that its pixels are drawn from.
struct MapDrawOp {
    const SpriteSlot* slot;      // a slot drawn over its spans, or null
    const MeasuredSpans* spans;  // the slot's spans
    const Sprite* table;         // or a table row drawn in one colour
    const SparseSprite* sparse;  // the row's drawn pixels
    const std::uint8_t* pixels;  // the slot's or the row's pixels as recorded
    int index;
    int colour;
    std::uint8_t* buffer;
    int x;
    int y;
    ClipBox clip;   // as the drawer takes it, when it was given a box
    int clip_kind;  // 0 the box, 1 none (the full screen), 2 NO_CLIP
    // The unit whose drawing it is (-1 for none) and the place of that
    // unit's hex as it was drawn; not part of what the sprite draws.
    int unit = -1;
    int unit_x = 0;
    int unit_y = 0;
    // The size of the pixels it may draw from (x, y), taken as it is noted;
    // a width below 0 for a bad row.
    int box_width = -1;
    int box_height = 0;
    // The index of the sprite of the last list it was taken from, moved
    // with its unit's hex (-1: drawn anew); not part of what it draws.
    int copied = -1;
    bool operator==(const MapDrawOp& o) const;
};
using MapDrawList = std::vector<MapDrawOp>;

// Starts (a list) or ends (null) the recording; a started list is emptied.
void record_map_drawing(MapDrawList* list);
// The sprites noted after this are the unit's (-1: none), drawn for its hex at (x, y).
void note_map_drawing_unit(int unit, int x, int y);
// A unit's sprite of another list moved with its unit's hex to (x, y):
// noted while a list records, as taken from that list's sprite of the index
// given, else drawn.
void add_moved_map_drawing(const MapDrawOp& op, int x, int y, int copied);
// The two drawers of the layer: drawn at once, or noted while a list records.
void draw_map_slot(const SpriteSlot& slot, const MeasuredSpans& spans, std::uint8_t* buffer, int x, int y,
                   const ClipBox* clip);
void draw_map_one_colour(const Sprite* table, int index, const SparseSprite& sparse, int colour, std::uint8_t* buffer,
                         int x, int y, const ClipBox* clip);
// Draws the list in order; with a box (inclusive) only the pixels inside it,
// for a list whose sprites were all given boxes (map_drawing_within).
void play_map_drawing(const MapDrawList& list, const ClipBox* inside = nullptr);
// The pixels a sprite of the list may draw before its clip box cuts them;
// false for a bad row.
inline bool map_sprite_box(const MapDrawOp& op, ClipBox* box)
{
    if (op.box_width < 0) {
        return false;
    }
    *box = {op.x, op.y, op.x + op.box_width - 1, op.y + op.box_height - 1};
    return true;
}
// True when every sprite of the list draws into that buffer and within the box (inclusive).
bool map_drawing_within(const MapDrawList& list, const std::uint8_t* buffer, const ClipBox& box);
