// Sprite tables and their blitters: rectangles of a 640-wide sheet drawn
// straight from the sheet, clipped, opaque or with colour 0 transparent, or in
// one colour; and the map's blitters, which copy rectangles between buffers of
// any pitch for the map graphics kept in buffers of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"

// One cell of a sheet. A table is an array of these, drawn by index; it only
// points into the sheet, which stays its loader's.
struct Sprite {
    std::int32_t x;  // the cell's place in its 640-wide sheet
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t transparent;  // non-zero: colour 0 is not drawn
    std::int32_t spare1;
    std::int32_t spare2;
    std::int32_t count;          // rows in the table, carried by every row
    const std::uint8_t* pixels;  // sheet + y x 640 + x; null until bound
};

// A new table of count cells of width x height laid out from (x, y) to the
// right, a cell that would end past column 639 going to column 0, height rows
// lower. Release it with free_sprite_table.
Sprite* make_sprite_table(int count, const std::uint8_t* sheet, int x, int y, int width, int height, int transparent);
// The same from column 0 of row y.
Sprite* make_sprite_table_at_row(int count, const std::uint8_t* sheet, int y, int width, int height, int transparent);
// Points count rows of a table written out in the program onto a sheet: 0,
// or 2 for a null table or sheet.
int bind_sprite_table(int count, Sprite* table, const std::uint8_t* sheet);
void free_sprite_table(Sprite* table);

// What the sprite drawers return.
enum SpriteResult : int {
    SPRITE_DRAWN = 0,           // also when clipped to nothing on an edge
    SPRITE_RIGHT_OR_BELOW = 1,  // or a bad argument, after its report
    SPRITE_LEFT_OR_ABOVE = 4,
};

// Draws row index of the table with its top-left pixel at (x, y) of a 640-pitch
// buffer through the clip box (null: the full screen; NO_CLIP: unclipped). A
// null table, buffer or row, or an index outside the table, is reported in the
// fatal error box with the caller's source name and line.
int PutSprite(int index, const Sprite* table, std::uint8_t* destination, int x, int y, const ClipBox* clip,
              const char* source_name, int source_line);
// A transparent sprite's non-zero pixels all in one colour; an opaque sprite
// is drawn as PutSprite draws it.
int PutSpriteOneColour(int index, const Sprite* table, int colour, std::uint8_t* destination, int x, int y,
                       const ClipBox* clip);

// One map graphic in a buffer of its own (the view's slot arrays hold them).
struct SpriteSlot {
    std::int32_t x;  // the cell's place in the sheet it was cut from
    std::int32_t y;
    std::int32_t width;       // the row pitch of the pixels
    std::int32_t draw_width;  // the width drawn
    std::int32_t height;
    std::int32_t transparent;  // read from the first slot of the array passed in
    std::uint8_t* pixels;      // null: not allocated
};

// The map blitters draw nothing at or past a destination row's width, nor
// from this row on.
inline constexpr int VOK_BLIT_ROWS = 1000;

// Draws slots[index] at (x, y), transparent when slots[0] is. The clip box's
// right column and bottom row are not drawn; null means the full screen.
int VOK_draw_sprite(int index, const SpriteSlot* slots, std::uint8_t* destination, int x, int y, int destination_pitch,
                    const ClipBox* clip);
// Copy the rectangle (sx, sy, width, height) of the source to (x, y), leaving
// out colour 0 or opaquely; a null clip box leaves only the destination's
// bounds.
int VOK_blit_transparent(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source,
                         int sx, int sy, int width, int height, int source_pitch, const ClipBox* clip);
int VOK_blit_opaque(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source, int sx,
                    int sy, int width, int height, int source_pitch, const ClipBox* clip);
// Copies a source pixel, whatever its value, where the mask pixel at the same
// place equals the mask value; no clip box.
int VOK_blit_masked(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source,
                    const std::uint8_t* mask, int mask_value, int sx, int sy, int width, int height, int source_pitch);

// Per row of a packed sprite: the first and one past the last column with a
// drawn pixel, and 1 when every pixel between them is drawn. A sprite that
// keeps them is drawn over its drawn columns only, a solid span copied whole.
struct RowSpan {
    std::uint8_t first;
    std::uint8_t end;
    std::uint8_t solid;
};
// The spans of each row of a packed sprite (rows of at most 255 pixels).
std::vector<RowSpan> measure_row_spans(const std::uint8_t* pixels, int width, int height);
// Draws a packed sprite of the width and height given at (x, y) as
// VOK_draw_sprite draws a transparent slot (the same pixels), row by row over
// the spans measured from its pixels. A null clip box means the full screen.
void draw_row_spans(const std::uint8_t* pixels, int width, int height, const RowSpan* spans, std::uint8_t* destination,
                    int x, int y, int destination_pitch, const ClipBox* clip);
// The spans of a slot's pixels, with the pixels they were measured from.
struct MeasuredSpans {
    const std::uint8_t* pixels = nullptr;
    std::vector<RowSpan> rows;
};
void measure_slot_spans(const SpriteSlot& slot, MeasuredSpans* spans);
// VOK_draw_sprite of one slot, over its spans when they were measured from
// its pixels and it is transparent (the same pixels either way).
int VOK_draw_slot_measured(const SpriteSlot& slot, const MeasuredSpans& spans, std::uint8_t* destination, int x, int y,
                           int destination_pitch, const ClipBox* clip);

// The drawn pixels of a transparent sprite of a 640-pitch sheet as offsets
// from its top-left pixel in a 640-pitch buffer, for drawing it in one colour
// where it has few of them (the hex outlines).
struct SparseSprite {
    const std::uint8_t* pixels = nullptr;  // the sprite's, when measured
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> offsets;
    // Where each row's offsets begin, and their end after the last row.
    std::vector<std::uint32_t> row_starts;
};
// Measures the sprite of that index again when it is not the one measured.
void measure_sparse_sprite(const Sprite& sprite, SparseSprite* sparse);
// The same pixels as PutSpriteOneColour through the clip box (null: the
// full screen), which it hands the sprite to when it was not measured.
int put_sparse_sprite_one_colour(const Sprite* table, int index, const SparseSprite& sparse, int colour,
                                 std::uint8_t* destination, int x, int y, const ClipBox* clip);
