// Sprite tables, PutSprite and the map's blitters.
#include "platform/sprite.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/support.h"

namespace {

constexpr int kGraphicsErrorCode = 1001;

// Formats the text into a 256-byte buffer and shows it in the fatal error box.
void report_graphics_error(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report_graphics_error(int line, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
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
    if (clip != NO_CLIP) {
        if (!clip) {
            clip = &full_screen_clip;
        }
        if (x > clip->right || y > clip->bottom) {
            return SPRITE_RIGHT_OR_BELOW;
        }
        if (x < clip->left) {
            skip_columns = clip->left - x;
            width -= skip_columns;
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
        if (x + width - 1 > clip->right) {
            width = clip->right - x + 1;
        }
        if (y + height - 1 > clip->bottom) {
            height = clip->bottom - y + 1;
        }
    }
    const std::uint8_t* src = sprite.pixels + skip_rows * SCREEN_PITCH + skip_columns;
    std::uint8_t* dst = destination + pitch_row_offset(y) + x;
    const bool one_colour = colour >= 0 && sprite.transparent;
    for (int row = 0; row < height; ++row, src += SCREEN_PITCH, dst += SCREEN_PITCH) {
        if (one_colour) {
            for (int c = 0; c < width; ++c) {
                if (src[c]) {
                    dst[c] = static_cast<std::uint8_t>(colour);
                }
            }
        } else if (sprite.transparent) {
            copy_row_keyed(dst, src, width);
        } else if (width > 0) {
            std::memcpy(dst, src, static_cast<std::size_t>(width));
        }
    }
    return SPRITE_DRAWN;
}

// How a map blit copies.
enum class VokBlit { Opaque, Transparent, Masked };

int vok_blit(std::uint8_t* destination, int x, int y, int destination_pitch, const std::uint8_t* source,
             const std::uint8_t* mask, int mask_value, int sx, int sy, int width, int height, int source_pitch,
             const ClipBox* clip, VokBlit how)
{
    if (clip) {
        // The box's right column and bottom row lie outside it here.
        if (x < clip->left) {
            sx += clip->left - x;
            width -= clip->left - x;
            x = clip->left;
        }
        if (y < clip->top) {
            sy += clip->top - y;
            height -= clip->top - y;
            y = clip->top;
        }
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
    if (x + width > destination_pitch) {
        width = destination_pitch - x;
    }
    if (y + height > VOK_BLIT_ROWS) {
        height = VOK_BLIT_ROWS - y;
    }
    if (width <= 0 || height <= 0) {
        return 0;
    }
    for (int row = 0; row < height; ++row) {
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(sy + row) * source_pitch + sx;
        const std::uint8_t* src = source + from;
        std::uint8_t* dst = destination + static_cast<std::ptrdiff_t>(y + row) * destination_pitch + x;
        switch (how) {
        case VokBlit::Opaque:
            std::memcpy(dst, src, static_cast<std::size_t>(width));
            break;
        case VokBlit::Transparent:
            copy_row_keyed(dst, src, width);
            break;
        case VokBlit::Masked:
            for (int c = 0; c < width; ++c) {
                if (mask[from + c] == mask_value) {
                    dst[c] = src[c];
                }
            }
            break;
        }
    }
    return 0;
}

}  // namespace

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

int bind_sprite_table(int count, Sprite* table, const std::uint8_t* sheet)
{
    if (!table || !sheet) {
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        table[i].pixels = sheet + table[i].y * SCREEN_PITCH + table[i].x;
        table[i].count = count;
    }
    return 0;
}

void free_sprite_table(Sprite* table)
{
    delete[] table;
}

int PutSprite(int index, const Sprite* table, std::uint8_t* destination, int x, int y, const ClipBox* clip,
              const char* source_name, int source_line)
{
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
    return draw_sprite(table[index], destination, x, y, clip, colour & 0xFF);
}

int VOK_draw_sprite(int index, const SpriteSlot* slots, std::uint8_t* destination, int x, int y, int destination_pitch,
                    const ClipBox* clip)
{
    if (!slots || !destination || !slots[index].pixels) {
        char text[64];
        std::snprintf(text, sizeof text, "unallocated sprite buffer %d", index);
        fatal_error(0, text, "", 0);
        return 1;
    }
    const SpriteSlot& slot = slots[index];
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
