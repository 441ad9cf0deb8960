// Sprite tables, PutSprite and the map's blitters.
#include "platform/sprite.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/keyed_rows.h"
#include "platform/support.h"

namespace {

// Draws 8-bit graphics by three routes. Sheet cells go through draw_sprite, which reads and writes
// at the 640 pitch and counts the clip box's right and bottom edges as inside; map graphics go
// through vok_blit, with pitches of their own and those edges outside. The third route measures a
// graphic once, as row spans or pixel offsets, then draws from the measurement and falls back to
// the ordinary drawer when it does not match. A table has to be bound to its sheet before drawing,
// and the sheet must outlive it, since the rows hold bare pointers.
constexpr int kGraphicsErrorCode = 1001;

// Formats the text into a 256-byte buffer and shows it in the fatal error box.
void report_graphics_error(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The line is the place in this file that found the error; the caller's own place is already part
// of the text. Text beyond 255 characters is cut.
void report_graphics_error(int line, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fatal_error(kGraphicsErrorCode, text, __FILE__, line);
}

// Draws a sprite through the clip box; colour -1 draws its own colours.
int draw_sprite(const Sprite& sprite, std::uint8_t* destination, int x, int y, const ClipBox* clip, int colour)
{
    int width = sprite.width;
    int height = sprite.height;
    int skip_columns = 0;
    int skip_rows = 0;
    // NO_CLIP is a marker told apart by its address, so it is tested before the box is read.
    // Without clipping, the caller must keep the whole sprite inside the buffer.
    if (clip != NO_CLIP) {
        if (!clip) {
            clip = &full_screen_clip;
        }
        // This test comes first, so a sprite that is both right of the box and above it answers
        // SPRITE_RIGHT_OR_BELOW.
        if (x > clip->right || y > clip->bottom) {
            return SPRITE_RIGHT_OR_BELOW;
        }
        if (x < clip->left) {
            skip_columns = clip->left - x;
            width -= skip_columns;
            // Only a negative rest counts as missed. With left 0 and width 10, x = -10 leaves
            // width 0 and ends as SPRITE_DRAWN, while x = -11 gives SPRITE_LEFT_OR_ABOVE.
            if (width < 0) {
                return SPRITE_LEFT_OR_ABOVE;
            }
            x = clip->left;
        }
        if (y < clip->top) {
            skip_rows = clip->top - y;
            height -= skip_rows;
            if (height < 0) {
                return SPRITE_LEFT_OR_ABOVE;
            }
            y = clip->top;
        }
        // The right edge is a drawn column, hence the ones: with right 639, x 630 and width 20,
        // the width becomes 639 - 630 + 1 = 10.
        if (x + width - 1 > clip->right) {
            width = clip->right - x + 1;
        }
        if (y + height - 1 > clip->bottom) {
            height = clip->bottom - y + 1;
        }
    }
    // Skipped rows step by the sheet's pitch, not the sprite's width, because the cell is read in
    // place from its sheet.
    const std::uint8_t* src = sprite.pixels + static_cast<std::ptrdiff_t>(skip_rows) * SCREEN_PITCH + skip_columns;
    std::uint8_t* dst = destination + pitch_row_offset(y) + x;
    // A width or height of zero or less must stop here: cast to size_t for memcpy, a negative
    // width would become a huge length.
    if (width <= 0 || height <= 0) {
        return SPRITE_DRAWN;
    }
    // The colour counts only for transparent sprites; an opaque one keeps its own pixels even when
    // a colour is given.
    if (colour >= 0 && sprite.transparent) {
        fill_rows_keyed(dst, SCREEN_PITCH, src, SCREEN_PITCH, width, height, static_cast<std::uint8_t>(colour));
    } else if (sprite.transparent) {
        copy_rows_keyed(dst, SCREEN_PITCH, src, SCREEN_PITCH, width, height);
    } else {
        for (int row = 0; row < height; ++row, src += SCREEN_PITCH, dst += SCREEN_PITCH) {
            std::memcpy(dst, src, static_cast<std::size_t>(width));
        }
    }
    return SPRITE_DRAWN;
}

// How a map blit copies.
enum class VokBlit { Opaque, Transparent, Masked };

// Shared body of the VOK blitters. It cuts the rectangle first to the clip box, if there is one,
// then to the destination's bounds, moving the source corner along with each cut at the left or
// top. The answer is 0 whether or not anything was drawn.
int vok_blit(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source,
             const std::uint8_t* mask, int mask_value, int sx, int sy, int width, int height, int source_pitch,
             const ClipBox* clip, VokBlit how)
{
    if (clip) {
        // The box's right column and bottom row lie outside it here.
        if (x < clip->left) {
            // The source start moves by the columns cut, so the picture stays in place: x = -5,
            // left = 0 and width 20 give sx + 5, width 15 and x = 0.
            sx += clip->left - x;
            width -= clip->left - x;
            x = clip->left;
        }
        if (y < clip->top) {
            sy += clip->top - y;
            height -= clip->top - y;
            y = clip->top;
        }
        // The right edge is not drawn, so no one is added here: right 640 and x 630 leave 10
        // columns, 630 to 639.
        if (x + width > clip->right) {
            width = clip->right - x;
        }
        if (y + height > clip->bottom) {
            height = clip->bottom - y;
        }
        if (width <= 0 || height <= 0) {
            return 0;
        }
    }
    // Still needed after the clip box, which may be null or may itself begin at a negative column;
    // otherwise writes would start before the row.
    if (x < 0) {
        sx -= x;
        width += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        height += y;
        y = 0;
    }
    // A row running past the pitch would continue at the start of the next row.
    if (x + width > destination_pitch) {
        width = destination_pitch - x;
    }
    if (y + height > VOK_BLIT_ROWS) {
        height = VOK_BLIT_ROWS - y;
    }
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // The offset is worked out after all the cuts, since they change sx, sy, x and y.
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(sy) * source_pitch + sx;
    std::uint8_t* dst = destination + static_cast<std::ptrdiff_t>(y) * destination_pitch + x;
    switch (how) {
    case VokBlit::Opaque:
        for (int row = 0; row < height; ++row) {
            std::memcpy(dst + static_cast<std::ptrdiff_t>(row) * destination_pitch,
                        source + first + static_cast<std::ptrdiff_t>(row) * source_pitch,
                        static_cast<std::size_t>(width));
        }
        break;
    case VokBlit::Transparent:
        copy_rows_keyed(dst, destination_pitch, source + first, source_pitch, width, height);
        break;
    case VokBlit::Masked:
        for (int row = 0; row < height; ++row) {
            const std::ptrdiff_t from = first + static_cast<std::ptrdiff_t>(row) * source_pitch;
            std::uint8_t* line = dst + static_cast<std::ptrdiff_t>(row) * destination_pitch;
            for (int c = 0; c < width; ++c) {
                // One offset serves both buffers, so the mask must have the source's pitch and
                // layout. The source corner applies to the mask as well.
                if (mask[from + c] == mask_value) {
                    line[c] = source[from + c];
                }
            }
        }
        break;
    }
    return 0;
}

}  // namespace

// Lays the cells out from left to right and binds them to the sheet. A count of zero or less, or a
// failed allocation, gives null. A null sheet still gives a table, but with null pixels, which
// PutSprite reports when a row is drawn.
Sprite* make_sprite_table(int count, const std::uint8_t* sheet, int x, int y, int width, int height, int transparent)
{
    if (count <= 0) {
        return nullptr;
    }
    auto* table = new (std::nothrow) Sprite[static_cast<std::size_t>(count)]();
    if (!table) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // The first cell stays where the caller put it. From x = 600 with width 30, the second
        // cell would end at 660, so it goes to column 0 one row of cells lower; a cell ending
        // exactly at 640 still fits.
        if (i > 0 && x + width > SCREEN_PITCH) {
            x = 0;
            y += height;
        }
        table[i] = {x, y, width, height, transparent, 0, 0, count, nullptr};
        x += width;
    }
    bind_sprite_table(count, table, sheet);
    return table;
}

Sprite* make_sprite_table_at_row(int count, const std::uint8_t* sheet, int y, int width, int height, int transparent)
{
    return make_sprite_table(count, sheet, 0, y, width, height, transparent);
}

// Works out each row's pixel pointer from its x and y, and writes the count into every row because
// the drawers check the index against row 0. Binding again to another sheet only replaces the
// pointers.
int bind_sprite_table(int count, Sprite* table, const std::uint8_t* sheet)
{
    if (!table || !sheet) {
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        table[i].pixels = sheet + static_cast<std::ptrdiff_t>(table[i].y) * SCREEN_PITCH + table[i].x;
        table[i].count = count;
    }
    return 0;
}

void free_sprite_table(Sprite* table)
{
    delete[] table;
}

// Checks in an order that keeps each read valid: table and buffer first, then the index, then the
// row's pixels. Each failure is reported with the caller's place and answers
// SPRITE_RIGHT_OR_BELOW.
int PutSprite(int index, const Sprite* table, std::uint8_t* destination, int x, int y, const ClipBox* clip,
              const char* source_name, int source_line)
{
    // Passing a null pointer to %s is undefined, so a missing name becomes empty text.
    const char* caller = source_name ? source_name : "";
    if (!table || !destination) {
        report_graphics_error(__LINE__,
                              "Error PutSprite(1), Sprite == NULL or buf == NULL \nSrcFile = %s, SrcLine = %d\n"
                              "ThisFile = %s, ThisLine = %d",
                              caller, source_line, __FILE__, __LINE__);
        return SPRITE_RIGHT_OR_BELOW;
    }
    // Every row carries the count; the first is read, so that an index past
    // the table is caught before its row is touched.
    if (index < 0 || index >= table[0].count) {
        report_graphics_error(__LINE__,
                              "Error PutSprite(31), total sprite <= id \nSrcFile = %s, SrcLine = %d\n"
                              "ThisFile = %s, ThisLine = %d",
                              caller, source_line, __FILE__, __LINE__);
        return SPRITE_RIGHT_OR_BELOW;
    }
    if (!table[index].pixels) {
        report_graphics_error(__LINE__,
                              "Error PutSprite(21), this_sprite == NULL \nSrcFile = %s, SrcLine = %d\n"
                              "ThisFile = %s, ThisLine = %d",
                              caller, source_line, __FILE__, __LINE__);
        return SPRITE_RIGHT_OR_BELOW;
    }
    // The -1 asks draw_sprite for the sprite's own colours.
    return draw_sprite(table[index], destination, x, y, clip, -1);
}

int PutSpriteOneColour(int index, const Sprite* table, int colour, std::uint8_t* destination, int x, int y,
                       const ClipBox* clip)
{
    if (!table || !destination) {
        report_graphics_error(__LINE__, "Error PutSprite(1), Sprite == NULL or buf == NULL   File = %s, Line = %d",
                              __FILE__, __LINE__);
        return SPRITE_RIGHT_OR_BELOW;
    }
    if (index < 0 || index >= table[0].count) {
        report_graphics_error(__LINE__, "Error PutSprite(3), total sprite <= id   File = %s, Line = %d", __FILE__,
                              __LINE__);
        return SPRITE_RIGHT_OR_BELOW;
    }
    if (!table[index].pixels) {
        report_graphics_error(__LINE__, "Error PutSprite(2), this_sprite == NULL   File = %s, Line = %d", __FILE__,
                              __LINE__);
        return SPRITE_RIGHT_OR_BELOW;
    }
    // The mask keeps the colour in 0 to 255, so a caller's -1 becomes colour 255 and cannot be
    // taken for draw_sprite's "own colours" value.
    return draw_sprite(table[index], destination, x, y, clip, colour & 0xFF);
}

int VOK_draw_sprite(int index, const SpriteSlot* slots, std::uint8_t* destination, int x, int y, int destination_pitch,
                    const ClipBox* clip)
{
    // The index is not checked against the array's length, which is unknown here; the caller must
    // keep it in range.
    if (!slots || !destination || !slots[index].pixels) {
        char text[64];
        (void)std::snprintf(text, sizeof text, "unallocated sprite buffer %d", index);
        fatal_error(0, text, "", 0);
        return 1;
    }
    const SpriteSlot& slot = slots[index];
    // The slot's full width is the source pitch while draw_width is the part copied, so a slot can
    // be drawn narrower than it is stored.
    return vok_blit(destination, x, y, destination_pitch, slot.pixels, nullptr, 0, 0, 0, slot.draw_width, slot.height,
                    slot.width, clip ? clip : &full_screen_clip,
                    slots[0].transparent ? VokBlit::Transparent : VokBlit::Opaque);
}

int VOK_blit_transparent(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source,
                         int sx, int sy, int width, int height, int source_pitch, const ClipBox* clip)
{
    return vok_blit(destination, x, y, destination_pitch, source, nullptr, 0, sx, sy, width, height, source_pitch, clip,
                    VokBlit::Transparent);
}

int VOK_blit_opaque(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source, int sx,
                    int sy, int width, int height, int source_pitch, const ClipBox* clip)
{
    return vok_blit(destination, x, y, destination_pitch, source, nullptr, 0, sx, sy, width, height, source_pitch, clip,
                    VokBlit::Opaque);
}

int VOK_blit_masked(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source,
                    const std::uint8_t* mask, int mask_value, int sx, int sy, int width, int height, int source_pitch)
{
    return vok_blit(destination, x, y, destination_pitch, source, mask, mask_value, sx, sy, width, height, source_pitch,
                    nullptr, VokBlit::Masked);
}

// Trims the zero pixels from both ends of each row, then looks for gaps between them. The row 0 0
// 7 0 5 0 gives first 2, end 5, solid 0. An empty row gives first and end both equal to the width,
// which the drawer skips.
std::vector<RowSpan> measure_row_spans(const std::uint8_t* pixels, int width, int height)
{
    std::vector<RowSpan> spans(static_cast<std::size_t>(height > 0 ? height : 0));
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(r) * width;
        int first = 0;
        while (first < width && row[first] == 0) {
            ++first;
        }
        int end = width;
        while (end > first && row[end - 1] == 0) {
            --end;
        }
        bool solid = true;
        for (int c = first; c < end && solid; ++c) {
            solid = row[c] != 0;
        }
        // The bounds are stored in bytes, so a width above 255 would wrap; measure_slot_spans
        // refuses such slots.
        spans[static_cast<std::size_t>(r)] = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(end),
                                              static_cast<std::uint8_t>(solid ? 1 : 0)};
    }
    return spans;
}

void draw_row_spans(const std::uint8_t* pixels, int width, int height, const RowSpan* spans, std::uint8_t* destination,
                    int x, int y, int destination_pitch, const ClipBox* clip)
{
    if (!clip) {
        clip = &full_screen_clip;
    }
    // The clip box's right column and bottom row lie outside it, as for vok_blit.
    const int left = std::max(clip->left, 0);
    const int right = std::min(clip->right, destination_pitch);
    const int top = std::max(clip->top, 0);
    const int bottom = std::min(clip->bottom, VOK_BLIT_ROWS);
    // Starts at the first visible row: with y = -4 and top 0, rows 0 to 3 are passed over.
    for (int r = std::max(0, top - y); r < height && y + r < bottom; ++r) {
        const RowSpan& span = spans[r];
        // The limits are turned into sprite columns: with x = -3 and left 0, a span starting at
        // column 1 is drawn from column 3, which lands on destination column 0.
        const int from = std::max<int>(span.first, left - x);
        const int to = std::min<int>(span.end, right - x);
        if (from >= to) {
            continue;
        }
        const std::uint8_t* src = pixels + static_cast<std::ptrdiff_t>(r) * width + from;
        std::uint8_t* dst = destination + static_cast<std::ptrdiff_t>(y + r) * destination_pitch + x + from;
        // A solid span holds no zero pixel, so it can be copied without testing each one.
        if (span.solid) {
            copy_short_span(dst, src, to - from);
        } else {
            keyed_row(dst, src, to - from);
        }
    }
}

void measure_slot_spans(const SpriteSlot& slot, MeasuredSpans* spans)
{
    spans->pixels = slot.pixels;
    // Spans are taken only from tightly packed slots, where the drawn width equals the pitch, and
    // only up to 255 columns, the most a span can store.
    spans->rows = slot.pixels && slot.draw_width == slot.width && slot.width <= 255
                      ? measure_row_spans(slot.pixels, slot.width, slot.height)
                      : std::vector<RowSpan>{};
    // A null pointer marks the slot as not measured, which sends VOK_draw_slot_measured to the
    // ordinary drawer.
    if (spans->rows.empty()) {
        spans->pixels = nullptr;
    }
}

int VOK_draw_slot_measured(const SpriteSlot& slot, const MeasuredSpans& spans, std::uint8_t* destination, int x, int y,
                           int destination_pitch, const ClipBox* clip)
{
    // The spans are used only if they belong to these very pixels and have one entry per row.
    // Anything else, including a null slot or buffer, goes to VOK_draw_sprite, which also does the
    // reporting.
    if (!slot.pixels || !destination || !slot.transparent || spans.pixels != slot.pixels ||
        spans.rows.size() != static_cast<std::size_t>(slot.height) || slot.draw_width != slot.width) {
        // The slot is passed as an array of one, so its own transparent flag is the one read.
        return VOK_draw_sprite(0, &slot, destination, x, y, destination_pitch, clip);
    }
    draw_row_spans(slot.pixels, slot.width, slot.height, spans.rows.data(), destination, x, y, destination_pitch, clip);
    return 0;
}

void measure_sparse_sprite(const Sprite& sprite, SparseSprite* sparse)
{
    // The measurement is recognised by pixel address and size, not by content, so repeated calls
    // for the same sprite cost only this comparison.
    if (sparse->pixels == sprite.pixels && sparse->width == sprite.width && sparse->height == sprite.height) {
        return;
    }
    sparse->pixels = sprite.pixels;
    sparse->width = sprite.width;
    sparse->height = sprite.height;
    sparse->offsets.clear();
    sparse->row_starts.clear();
    if (!sprite.pixels) {
        return;
    }
    for (int r = 0; r < sprite.height; ++r) {
        // Row r owns the offsets from row_starts[r] up to row_starts[r + 1]; an empty row has the
        // two equal. The entry added after the loop closes the last row, making height + 1 in all.
        sparse->row_starts.push_back(static_cast<std::uint32_t>(sparse->offsets.size()));
        for (int c = 0; c < sprite.width; ++c) {
            if (sprite.pixels[r * SCREEN_PITCH + c]) {
                sparse->offsets.push_back(static_cast<std::uint32_t>(r * SCREEN_PITCH + c));
            }
        }
    }
    sparse->row_starts.push_back(static_cast<std::uint32_t>(sparse->offsets.size()));
}

namespace {

// A measured sprite cut by the box: its drawn pixels of the rows and columns
// the box keeps, the same writes and answers as draw_sprite's.
int put_sparse_cut(const SparseSprite& sparse, std::uint8_t colour, std::uint8_t* destination, int x, int y,
                   const ClipBox& box)
{
    if (x > box.right || y > box.bottom) {
        return SPRITE_RIGHT_OR_BELOW;
    }
    const int first_column = x < box.left ? box.left - x : 0;
    const int first_row = y < box.top ? box.top - y : 0;
    // Zero columns or rows left is not a miss, just as in draw_sprite; it falls through to the
    // SPRITE_DRAWN answer below.
    if (sparse.width - first_column < 0 || sparse.height - first_row < 0) {
        return SPRITE_LEFT_OR_ABOVE;
    }
    const int last_column = std::min(sparse.width - 1, box.right - x);
    const int last_row = std::min(sparse.height - 1, box.bottom - y);
    if (last_column < first_column || last_row < first_row) {
        return SPRITE_DRAWN;
    }
    // The first kept pixel's place, as draw_sprite finds it; the offsets count from the sprite's corner.
    const auto first = static_cast<std::uint32_t>(first_row * SCREEN_PITCH + first_column);
    std::uint8_t* at = destination + pitch_row_offset(y + first_row) + x + first_column;
    for (int r = first_row; r <= last_row; ++r) {
        const auto row_offset = static_cast<std::uint32_t>(r * SCREEN_PITCH);
        // The row starts pick the rows, and these two bounds pick the columns within a row.
        const std::uint32_t low = row_offset + static_cast<std::uint32_t>(first_column);
        const std::uint32_t high = row_offset + static_cast<std::uint32_t>(last_column);
        const std::size_t end = sparse.row_starts[static_cast<std::size_t>(r) + 1];
        for (std::size_t i = sparse.row_starts[static_cast<std::size_t>(r)]; i < end; ++i) {
            const std::uint32_t offset = sparse.offsets[i];
            if (offset >= low && offset <= high) {
                // With x = -3 and left 0, first is 3 on row 0. The pixel at row 1, column 5 has
                // offset 645 and is written at 642, which is row 1, column 2. The difference
                // cannot go below zero because offsets before the first kept pixel are filtered
                // out.
                at[offset - first] = colour;
            }
        }
    }
    return SPRITE_DRAWN;
}

}  // namespace

// Picks the cheapest drawing that gives the right pixels: every offset when the sprite lies wholly
// inside or is unclipped, the kept offsets when the box cuts it, and PutSpriteOneColour when the
// measurement does not fit the sprite.
int put_sparse_sprite_one_colour(const Sprite* table, int index, const SparseSprite& sparse, int colour,
                                 std::uint8_t* destination, int x, int y, const ClipBox* clip)
{
    const ClipBox& box = clip && clip != NO_CLIP ? *clip : full_screen_clip;
    // The table and index are tested before the row is read. A failed test is not reported here;
    // PutSpriteOneColour does that.
    const bool measured = table && destination && index >= 0 && index < table[0].count &&
                          table[index].pixels == sparse.pixels && table[index].transparent &&
                          sparse.width == table[index].width && sparse.height == table[index].height;
    // Besides the box, the sprite must lie within the 640 columns, since an offset past the row's
    // end would land on the next row.
    const bool inside = x >= box.left && y >= box.top && x + sparse.width - 1 <= box.right &&
                        y + sparse.height - 1 <= box.bottom && x >= 0 && y >= 0 && x + sparse.width <= SCREEN_PITCH;
    if (!measured) {
        return PutSpriteOneColour(index, table, colour, destination, x, y, clip);
    }
    // Keeps the low eight bits, the same as PutSpriteOneColour's mask.
    const auto c = static_cast<std::uint8_t>(colour);
    if (clip != NO_CLIP && !inside) {
        // put_sparse_cut reads one row start beyond the last row, so the list must have exactly
        // height + 1 entries.
        if (sparse.row_starts.size() != static_cast<std::size_t>(sparse.height) + 1) {
            return PutSpriteOneColour(index, table, colour, destination, x, y, clip);
        }
        return put_sparse_cut(sparse, c, destination, x, y, box);
    }
    std::uint8_t* at = destination + pitch_row_offset(y) + x;
    for (const std::uint32_t offset : sparse.offsets) {
        at[offset] = c;
    }
    return SPRITE_DRAWN;
}
