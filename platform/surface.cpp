// Off-screen surfaces, the blits between them and the window, block copies,
// fills and frames.
#include "platform/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/keyed_rows.h"
#include "platform/palette.h"
#include "platform/reset_registry.h"
#include "platform/support.h"

const ClipBox full_screen_clip = {0, 0, SCREEN_PITCH - 1, SCREEN_ROWS - 1};
const ClipBox no_clip_box = {0, 0, SCREEN_PITCH - 1, SCREEN_ROWS - 1};

DeviceContext screen_dc;
DeviceContext back_dc;
DeviceContext overview_dc;
DeviceContext chat_surface_dc;
DeviceContext frame_dc;
std::uint8_t* screen_buffer = nullptr;
std::uint8_t* back_buffer = nullptr;
int screen_width = SCREEN_PITCH;
int screen_height = SCREEN_ROWS;
int stretch_screen = 0;
int blit_pitch = SCREEN_PITCH;

namespace {

struct Surface {
    int in_use;
    int width;
    int height;
    std::uint8_t* pixels;
};

Surface g_surfaces[MAX_SURFACES];

Surface* surface_of(DeviceContext dc)
{
    if (dc.surface < 1 || dc.surface > MAX_SURFACES || !g_surfaces[dc.surface - 1].in_use) {
        return nullptr;
    }
    return &g_surfaces[dc.surface - 1];
}

// The pixels a context draws into: the surface's own, or the display's at the
// window's place, limited to what is there to draw on.
struct Target {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;
    int origin_x = 0;
    int origin_y = 0;
    PixelRect bounds;  // in the pixels' own coordinates
    bool on_display = false;
    // Where the pixels' own (0, 0) lies on the desktop, to note what changed.
    int desktop_x = 0;
    int desktop_y = 0;
};

bool target_of(DeviceContext dc, Target* t)
{
    if (Surface* s = surface_of(dc)) {
        *t = {s->pixels, s->width, 0, 0, {0, 0, s->width, s->height}, false};
        return true;
    }
    if (dc.window != NO_WINDOW && is_window_visible(dc.window)) {
        const PixelRect box = get_window_desktop_box(dc.window);
        int x = 0;
        int y = 0;
        if (const int layer = window_display_layer(dc.window, &x, &y)) {
            // A layered window draws into its layer, never on the frame below.
            const PixelRect layer_box = display_layer_box(layer);
            const int width = layer_box.right - layer_box.left;
            const int height = layer_box.bottom - layer_box.top;
            const PixelRect own{x, y, x + box.right - box.left, y + box.bottom - box.top};
            *t = {display_layer_pixels(layer),
                  width,
                  x,
                  y,
                  rect_intersection(own, {0, 0, width, height}),
                  true,
                  layer_box.left,
                  layer_box.top};
            return t->pixels && !rect_is_empty(t->bounds);
        }
        *t = {display_picture(),
              DISPLAY_WIDTH,
              box.left,
              box.top,
              rect_intersection(box, {0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT}),
              true,
              0,
              0};
        return !rect_is_empty(t->bounds);
    }
    return false;
}

DeviceContext create_surface(int width, int height, std::uint8_t** pixels, bool report)
{
    if (pixels) {
        *pixels = nullptr;
    }
    if (width <= 0 || height <= 0) {
        if (report) {
            assert_failed(0, "Unable to create optimal bitmap == NULL", __FILE__, __LINE__);
        }
        return {};
    }
    int slot = -1;
    for (int i = 0; i < MAX_SURFACES; ++i) {
        if (!g_surfaces[i].in_use) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return {};
    }
    auto* bits = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(width) * height, 1));
    if (!bits) {
        if (report) {
            assert_failed(0, "Unable to create wingdc == NULL", __FILE__, __LINE__);
        }
        return {};
    }
    g_surfaces[slot] = {1, width, height, bits};
    if (pixels) {
        *pixels = bits;
    }
    return {slot + 1, NO_WINDOW};
}

}  // namespace

void copy_row_keyed_portable(std::uint8_t* dst, const std::uint8_t* src, int width)
{
    keyed_row_portable(dst, src, width, -1);
}

void copy_row_keyed(std::uint8_t* dst, const std::uint8_t* src, int width)
{
    keyed_row(dst, src, width);
}

void copy_rows_keyed(std::uint8_t* dst, int dst_pitch, const std::uint8_t* src, int src_pitch, int width, int height)
{
    for (int row = 0; row < height; ++row, dst += dst_pitch, src += src_pitch) {
        keyed_row(dst, src, width);
    }
}

void fill_rows_keyed(std::uint8_t* dst, int dst_pitch, const std::uint8_t* src, int src_pitch, int width, int height,
                     std::uint8_t colour)
{
    for (int row = 0; row < height; ++row, dst += dst_pitch, src += src_pitch) {
        keyed_row(dst, src, width, colour);
    }
}

namespace {

// A packed block placed at (x, y) through a clip box.
int clipped_copy(const std::uint8_t* block, int width, int height, std::uint8_t* destination, int x, int y,
                 const ClipBox* clip, bool transparent)
{
    if (!block || !destination) {
        return 1;
    }
    const int block_width = width;
    if (transparent && clip == NO_CLIP) {
        std::uint8_t* dst = destination + pitch_row_offset(y) + x;
        for (int row = 0; row < height; ++row) {
            keyed_row(dst, block, width);
            block += block_width;
            dst += SCREEN_PITCH;
        }
        return 0;
    }
    if (!clip) {
        clip = &full_screen_clip;
    }
    if (x > clip->right || y > clip->bottom) {
        return 1;
    }
    if (x + width - 1 > clip->right) {
        width = clip->right - x + 1;
    }
    if (y + height - 1 > clip->bottom) {
        height = clip->bottom - y + 1;
    }
    int skip_columns = 0;
    int skip_rows = 0;
    if (x < clip->left) {
        skip_columns = clip->left - x;
        width -= skip_columns;
        x = clip->left;
        if (width < 0) {
            return 2;
        }
    }
    if (y < clip->top) {
        skip_rows = clip->top - y;
        height -= skip_rows;
        y = clip->top;
        if (height < 0) {
            return 2;
        }
    }
    const std::uint8_t* src = block + static_cast<std::ptrdiff_t>(skip_rows) * block_width + skip_columns;
    std::uint8_t* dst = destination + pitch_row_offset(y) + x;
    for (int row = 0; row < height; ++row) {
        if (transparent) {
            keyed_row(dst, src, width);
        } else if (width > 0) {
            std::memcpy(dst, src, static_cast<std::size_t>(width));
        }
        src += block_width;
        dst += SCREEN_PITCH;
    }
    return 0;
}

}  // namespace

DeviceContext get_window_dc(WindowHandle window)
{
    return {0, is_window(window) ? window : NO_WINDOW};
}

DeviceContext create_wing_surface(int width, int height, std::uint8_t** pixels)
{
    return create_surface(width, height, pixels, true);
}

DeviceContext create_wing_surface_quiet(int width, int height, std::uint8_t** pixels)
{
    return create_surface(width, height, pixels, false);
}

void free_wing_surface(DeviceContext dc)
{
    if (Surface* s = surface_of(dc)) {
        std::free(s->pixels);
        *s = {};
    }
}

std::uint8_t* surface_pixels(DeviceContext dc)
{
    const Surface* s = surface_of(dc);
    return s ? s->pixels : nullptr;
}

int surface_width(DeviceContext dc)
{
    const Surface* s = surface_of(dc);
    return s ? s->width : 0;
}

int surface_height(DeviceContext dc)
{
    const Surface* s = surface_of(dc);
    return s ? s->height : 0;
}

int wing_bit_blt(DeviceContext destination, int x, int y, int width, int height, DeviceContext source, int sx, int sy)
{
    const Surface* src = surface_of(source);
    Target dst;
    if (!src || !target_of(destination, &dst) || width <= 0 || height <= 0) {
        return 0;
    }
    // Cut the box to what both sides hold.
    const PixelRect want = rect_offset({x, y, x + width, y + height}, dst.origin_x, dst.origin_y);
    PixelRect box = rect_intersection(want, dst.bounds);
    const PixelRect src_box = rect_offset({0, 0, src->width, src->height}, want.left - sx, want.top - sy);
    box = rect_intersection(box, src_box);
    if (rect_is_empty(box)) {
        return 0;
    }
    const int row_bytes = box.right - box.left;
    for (int ty = box.top; ty < box.bottom; ++ty) {
        const std::uint8_t* from =
            src->pixels + static_cast<std::ptrdiff_t>(sy + ty - want.top) * src->width + (sx + box.left - want.left);
        std::memmove(dst.pixels + static_cast<std::ptrdiff_t>(ty) * dst.pitch + box.left, from,
                     static_cast<std::size_t>(row_bytes));
    }
    if (dst.on_display) {
        mark_display_changed(rect_offset(box, dst.desktop_x, dst.desktop_y));
    }
    return 1;
}

int wing_stretch_blt(DeviceContext destination, int x, int y, int width, int height, DeviceContext source, int sx,
                     int sy, int source_width, int source_height)
{
    const Surface* src = surface_of(source);
    Target dst;
    if (!src || !target_of(destination, &dst) || width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0) {
        return 0;
    }
    const PixelRect want = rect_offset({x, y, x + width, y + height}, dst.origin_x, dst.origin_y);
    const PixelRect box = rect_intersection(want, dst.bounds);
    if (rect_is_empty(box)) {
        return 0;
    }
    // Nearest pixel: each target pixel takes the source pixel its centre falls on.
    for (int ty = box.top; ty < box.bottom; ++ty) {
        const int from_y = sy + static_cast<int>((static_cast<long long>(ty - want.top) * source_height) / height);
        if (from_y < 0 || from_y >= src->height) {
            continue;
        }
        std::uint8_t* out = dst.pixels + static_cast<std::ptrdiff_t>(ty) * dst.pitch;
        for (int tx = box.left; tx < box.right; ++tx) {
            const int from_x = sx + static_cast<int>((static_cast<long long>(tx - want.left) * source_width) / width);
            if (from_x >= 0 && from_x < src->width) {
                out[tx] = src->pixels[from_y * src->width + from_x];
            }
        }
    }
    if (dst.on_display) {
        mark_display_changed(rect_offset(box, dst.desktop_x, dst.desktop_y));
    }
    return 1;
}

void show_screen_box(int x, int y, int width, int height)
{
    if (stretch_screen) {
        wing_stretch_blt(frame_dc, 0, 0, screen_width, screen_height, screen_dc, 0, 0, SCREEN_PITCH, SCREEN_ROWS);
    } else {
        wing_bit_blt(frame_dc, x, y, width, height, screen_dc, x, y);
    }
}

int copy_box_to_window(const std::uint8_t* source, int sx, int sy, int width, int height, int dx, int dy)
{
    if (!source || !screen_buffer) {
        return 1;
    }
    // A box starting above or left of either buffer loses what lies outside,
    // as one reaching past the right or the map area's bottom does.
    const int cut_x = std::max({0, -sx, -dx});
    sx += cut_x;
    dx += cut_x;
    width -= cut_x;
    const int cut_y = std::max({0, -sy, -dy});
    sy += cut_y;
    dy += cut_y;
    height -= cut_y;
    width = std::min({width, SCREEN_PITCH - sx, SCREEN_PITCH - dx});
    height = std::min({height, MAP_AREA_ROWS - sy, MAP_AREA_ROWS - dy});
    if (width > 0 && height > 0) {
        // The source may be the screen buffer itself: rows are copied in the
        // order that never reads a row already overwritten.
        const bool upward = dy > sy;
        for (int k = 0; k < height; ++k) {
            const int row = upward ? height - 1 - k : k;
            std::memmove(screen_buffer + static_cast<std::ptrdiff_t>(dy + row) * SCREEN_PITCH + dx,
                         source + static_cast<std::ptrdiff_t>(sy + row) * SCREEN_PITCH + sx,
                         static_cast<std::size_t>(width));
        }
    }
    realize_palette(frame_dc);
    if (stretch_screen || (width > 0 && height > 0)) {
        show_screen_box(dx, dy, width, height);
    }
    return 0;
}

int blit_box_to_window(const std::uint8_t* source, int x1, int y1, int x2, int y2)
{
    if (!source) {
        return 1;
    }
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    return copy_box_to_window(source, left, top, std::max(x1, x2) - left + 1, std::max(y1, y2) - top + 1, left, top);
}

int copy_rows_to_screen(const std::uint8_t* block, int width, int height, int x, int y)
{
    if (!block || !screen_buffer) {
        return 1;
    }
    const int first_col = std::max(0, -x);
    const int last_col = std::min(width, SCREEN_PITCH - x);
    if (last_col <= first_col) {
        return 0;
    }
    for (int row = 0; row < height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= MAP_AREA_ROWS) {
            continue;
        }
        std::memcpy(screen_buffer + static_cast<std::ptrdiff_t>(ty) * SCREEN_PITCH + x + first_col,
                    block + static_cast<std::ptrdiff_t>(row) * width + first_col,
                    static_cast<std::size_t>(last_col - first_col));
    }
    return 0;
}

int copy_rect_clipped_opaque(const std::uint8_t* block, int width, int height, std::uint8_t* destination, int x, int y,
                             const ClipBox* clip)
{
    return clipped_copy(block, width, height, destination, x, y, clip, false);
}

int copy_rect_clipped(const std::uint8_t* block, int width, int height, std::uint8_t* destination, int x, int y,
                      const ClipBox* clip)
{
    return clipped_copy(block, width, height, destination, x, y, clip, true);
}

std::uint8_t* save_screen_block(const std::uint8_t* buffer, int x, int y, int width, int height)
{
    if (!buffer || width <= 0 || height <= 0) {
        return nullptr;
    }
    auto* block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(width) * height));
    if (block) {
        save_screen_block_into(buffer, block, x, y, width, height);
    }
    return block;
}

void free_screen_block(std::uint8_t* block)
{
    std::free(block);
}

void save_screen_block_into(const std::uint8_t* buffer, std::uint8_t* block, int x, int y, int width, int height)
{
    if (!buffer || !block || width <= 0) {
        return;
    }
    for (int row = 0; row < height; ++row) {
        std::memcpy(block + static_cast<std::ptrdiff_t>(row) * width,
                    buffer + static_cast<std::ptrdiff_t>(y + row) * SCREEN_PITCH + x, static_cast<std::size_t>(width));
    }
}

void draw_hline(std::uint8_t* destination, int y, int x1, int x2, int colour, const ClipBox* clip)
{
    if (!destination) {
        return;
    }
    if (!clip) {
        clip = &full_screen_clip;
    }
    x1 = std::max(x1, static_cast<int>(clip->left));
    x2 = std::min(x2, static_cast<int>(clip->right));
    if (y < clip->top || y > clip->bottom || x2 < x1) {
        return;
    }
    const int count = x2 - x1 + 1;
    std::memset(destination + pitch_row_offset(y) + x1, colour, static_cast<std::size_t>(count));
}

void fill_box(std::uint8_t* destination, int x1, int y1, int x2, int y2, int colour, const ClipBox* clip)
{
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
        draw_hline(destination, y, left, right, colour, clip);
    }
}

void fill_rect_any_pitch(std::uint8_t* buffer, int pitch, int, int x, int y, int width, int height, int colour,
                         const ClipBox*)
{
    if (!buffer || width <= 0 || height <= 0) {
        return;
    }
    for (int row = 0; row < height; ++row) {
        std::memset(buffer + static_cast<std::ptrdiff_t>(y + row) * pitch + x, colour, static_cast<std::size_t>(width));
    }
}

void frame_rect_any_pitch(std::uint8_t* buffer, int pitch, int, int x, int y, int width, int height, int colour)
{
    if (!buffer || width <= 0 || height <= 0) {
        return;
    }
    const auto c = static_cast<std::uint8_t>(colour);
    std::memset(buffer + static_cast<std::ptrdiff_t>(y) * pitch + x, c, static_cast<std::size_t>(width));
    std::memset(buffer + static_cast<std::ptrdiff_t>(y + height - 1) * pitch + x, c, static_cast<std::size_t>(width));
    for (int row = 1; row < height - 1; ++row) {
        buffer[(y + row) * pitch + x] = c;
        buffer[(y + row) * pitch + x + width - 1] = c;
    }
}

int set_blit_pitch(int pitch)
{
    const int previous = blit_pitch;
    blit_pitch = pitch;
    return previous;
}

int pitch_row_offset(int y)
{
    if (blit_pitch == SCREEN_PITCH) {
        return y * SCREEN_PITCH;
    }
    if (blit_pitch == 100) {
        return y * 100;
    }
    return 0;
}

int init_graphics_stub()
{
    return 0;
}

void exit_graphics_stub() {}

int check_display_mode_stub()
{
    return 0;
}

void init_display_stub(int) {}

void reset_surfaces()
{
    for (Surface& s : g_surfaces) {
        std::free(s.pixels);
        s = {};
    }
    screen_dc = back_dc = overview_dc = chat_surface_dc = frame_dc = {};
    screen_buffer = nullptr;
    back_buffer = nullptr;
    screen_width = SCREEN_PITCH;
    screen_height = SCREEN_ROWS;
    stretch_screen = 0;
    blit_pitch = SCREEN_PITCH;
}

RESET_ENTRY(reset_surfaces);
