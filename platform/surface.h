// Off-screen 8-bit surfaces and the blits: the surfaces every screen is
// composed in, the clip box all drawing shares, the block copies with their
// return codes, fills and frames, and the copies from a buffer to the window.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr int SCREEN_PITCH = 640;
inline constexpr int SCREEN_ROWS = 480;
inline constexpr int SCREEN_BYTES = SCREEN_PITCH * SCREEN_ROWS;
// The map view's copies never write the rows from here on.
inline constexpr int MAP_AREA_ROWS = 440;
inline constexpr int MAX_SURFACES = 8;

// A box of pixels, all four edges inclusive.
struct ClipBox {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
static_assert(sizeof(ClipBox) == 16);

// (0, 0, 639, 479), the box a null clip pointer stands for.
extern const ClipBox full_screen_clip;
// Passed as the clip box: no clipping at all, where a routine allows it;
// elsewhere it clips as the full screen does.
extern const ClipBox no_clip_box;
inline const ClipBox* const NO_CLIP = &no_clip_box;

// Where a blit draws: an off-screen surface, or a window (which shows on
// the display at its place).
struct DeviceContext {
    int surface = 0;
    WindowHandle window = NO_WINDOW;
};
inline bool is_device_context(const DeviceContext& dc)
{
    return dc.surface != 0 || dc.window != NO_WINDOW;
}
DeviceContext get_window_dc(WindowHandle window);

// The program's surfaces and the window's context, set up with the frame.
extern DeviceContext screen_dc;
extern DeviceContext back_dc;
extern DeviceContext overview_dc;
extern DeviceContext chat_surface_dc;
extern DeviceContext frame_dc;
extern std::uint8_t* screen_buffer;
extern std::uint8_t* back_buffer;
// The size a stretched copy is drawn at, and whether copies stretch the whole
// screen surface to it. The display scales the window by itself, so the
// program keeps 640 x 480 and no stretch unless a caller asks.
extern int screen_width;
extern int screen_height;
extern int stretch_screen;

// Surfaces: a top-down 8-bit bitmap of its own, pitch = width, cleared to 0.
// The first reports a failure through the assertion box; the quiet one does not.
DeviceContext create_wing_surface(int width, int height, std::uint8_t** pixels);
DeviceContext create_wing_surface_quiet(int width, int height, std::uint8_t** pixels);
void free_wing_surface(DeviceContext dc);
std::uint8_t* surface_pixels(DeviceContext dc);
int surface_width(DeviceContext dc);
int surface_height(DeviceContext dc);
// Copies between contexts, clipped to both; 1 when something could be copied.
int wing_bit_blt(DeviceContext destination, int x, int y, int width, int height, DeviceContext source, int sx, int sy);
int wing_stretch_blt(DeviceContext destination, int x, int y, int width, int height, DeviceContext source, int sx,
                     int sy, int source_width, int source_height);

// To the window.
// Copies a box of a 640-pitch buffer into the screen surface (inside the map
// area) and shows it: 0, or 1 when there is no buffer.
int copy_box_to_window(const std::uint8_t* source, int sx, int sy, int width, int height, int dx, int dy);
// The same for the box between two inclusive corners given in either order.
int blit_box_to_window(const std::uint8_t* source, int x1, int y1, int x2, int y2);
// Shows a box of the screen surface at the same place of the window (the
// whole surface stretched while stretch_screen is set).
void show_screen_box(int x, int y, int width, int height);

// Block copies. A block's rows follow each other, row length = block width.
// The clipped copies return 0 drawn (also when clipped to nothing), 1 for a
// null block or buffer or a block starting right of or below the clip box,
// 2 for one lying wholly left of or above it.
int copy_rows_to_screen(const std::uint8_t* block, int width, int height, int x, int y);
int copy_rect_clipped_opaque(const std::uint8_t* block, int width, int height, std::uint8_t* destination, int x, int y,
                             const ClipBox* clip);
// Colour 0 is skipped; NO_CLIP copies without clipping.
int copy_rect_clipped(const std::uint8_t* block, int width, int height, std::uint8_t* destination, int x, int y,
                      const ClipBox* clip);
// Copies one row of width pixels, leaving out colour 0 (the transparent
// copies of blocks, sprites and glyphs): sixteen at a time with SSE2 where the
// machine has it, else the portable path. The rows must not overlap.
void copy_row_keyed(std::uint8_t* dst, const std::uint8_t* src, int width);
// The same copy without vector instructions, on every machine.
void copy_row_keyed_portable(std::uint8_t* dst, const std::uint8_t* src, int width);
// The keyed copy of a rectangle, and its form that writes one colour where
// the source is not 0 (outlines and shadows), row after row at the pitches given.
void copy_rows_keyed(std::uint8_t* dst, int dst_pitch, const std::uint8_t* src, int src_pitch, int width, int height);
void fill_rows_keyed(std::uint8_t* dst, int dst_pitch, const std::uint8_t* src, int src_pitch, int width, int height,
                     std::uint8_t colour);
// A new block of a box of a 640-pitch buffer; release it with free_screen_block.
std::uint8_t* save_screen_block(const std::uint8_t* buffer, int x, int y, int width, int height);
void free_screen_block(std::uint8_t* block);
void save_screen_block_into(const std::uint8_t* buffer, std::uint8_t* block, int x, int y, int width, int height);

// Fills and frames.
void draw_hline(std::uint8_t* destination, int y, int x1, int x2, int colour, const ClipBox* clip);
void fill_box(std::uint8_t* destination, int x1, int y1, int x2, int y2, int colour, const ClipBox* clip);
// Any pitch; the caller keeps the rectangle inside the buffer.
void fill_rect_any_pitch(std::uint8_t* buffer, int pitch, int buffer_height, int x, int y, int width, int height,
                         int colour, const ClipBox* clip);
void frame_rect_any_pitch(std::uint8_t* buffer, int pitch, int buffer_height, int x, int y, int width, int height,
                          int colour);

// The row pitch of the blits that take none.
extern int blit_pitch;
int set_blit_pitch(int pitch);
int pitch_row_offset(int y);

// Start-up and shut-down steps with no work in them.
int init_graphics_stub();
void exit_graphics_stub();
int check_display_mode_stub();
void init_display_stub(int mode);

// Frees every surface and goes back to the start-up values (tests).
void reset_surfaces();
