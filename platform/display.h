// The picture on the player's screen: the 8-bit 640 x 480 frame that the
// program's windows show, the 256 colours it is shown in, and the backend
// that puts it on a display: SDL for the game, headless for tests, which
// keeps every presented frame and can write it to a picture file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"

inline constexpr int DISPLAY_WIDTH = 640;
inline constexpr int DISPLAY_HEIGHT = 480;
inline constexpr int DISPLAY_PIXELS = DISPLAY_WIDTH * DISPLAY_HEIGHT;
// The headless backend keeps this many of the last presented frames.
inline constexpr int HEADLESS_KEPT_FRAMES = 32;

struct DisplayColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The frame the windows show, one palette index per pixel, pitch 640: the
// frame window and its children draw here.
std::uint8_t* display_picture();
// What is presented: the frame with the layers over it, as of the last flush.
const std::uint8_t* display_shown_picture();
const DisplayColor* display_colors();
// Changes shown colours; every pixel of those colours changes at once, so the
// whole frame is presented again.
void set_display_colors(int first, int count, const DisplayColor* colors);
// Notes a changed area of the frame, to be presented by the next flush.
void mark_display_changed(const PixelRect& box);
// Presents what changed since the last flush; the window layer flushes
// before it looks for messages and the waits flush before they wait.
void flush_display();
// Presents the whole frame at the next flush (after the window was exposed).
void mark_whole_display_changed();
// The rows the picture is shown lower than the display's top, under a menu
// bar drawn above it (its last rows are then cut off); the input reaches the
// windows in the picture's own rows.
void set_display_picture_offset(int rows);
int display_picture_offset();
int display_frames_presented();
// Every frame the window showed, whatever asked for it (a present, or the
// overlay answering input): the backend counts them.
void count_window_frame();
int display_window_frames();

// Layers: boxes of pixels of their own (the program's boxes and tool windows)
// shown over the frame, the highest order on top. What the frame draws under
// a layer is kept, so taking the layer away shows the frame as it is now.
inline constexpr int MAX_DISPLAY_LAYERS = 16;
// A new layer at that desktop box, its pixels 0; 0 when none is free.
int open_display_layer(const PixelRect& box, std::uint32_t order);
void close_display_layer(int layer);
// Moves or resizes a layer; a new size clears its pixels.
void place_display_layer(int layer, const PixelRect& box, std::uint32_t order);
// The layer's pixels, row by row at its own width; null for no layer.
std::uint8_t* display_layer_pixels(int layer);
PixelRect display_layer_box(int layer);
// How many of the layer's pixels differ from the frame's under it: a box
// that was never drawn shows the frame and differs in none.
int display_layer_pixels_drawn(int layer);

// The colour of one palette entry as 0xAARRGGBB with full alpha.
inline std::uint32_t display_color_argb(const DisplayColor& c)
{
    return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}
// Converts a box of an 8-bit picture through the colours into 0xAARRGGBB pixels;
// out points at the box's first pixel, out_pitch counts pixels.
void convert_picture_box(const std::uint8_t* picture, int picture_pitch, const DisplayColor* colors,
                         const PixelRect& box, std::uint32_t* out, int out_pitch);

// What a backend does. present gets the whole frame and the box that changed.
struct DisplayBackend {
    void (*present)(const std::uint8_t* picture, const DisplayColor* colors, const PixelRect& changed);
    void (*pump_input)();
    void (*show_cursor)(int visible);
    void (*move_cursor)(int x, int y);
    void (*set_title)(const char* title);
    void (*toggle_fullscreen)();
    // Waits until the player gives input or the time is up; null: the
    // headless wait (the clock set by hand moves on, the real one sleeps).
    void (*wait_input)(std::uint32_t timeout_ms) = nullptr;
    // What the window should show now, drawn afresh from the picture and the
    // overlay without showing it, 0xAARRGGBB at the window's size; the place
    // of the picture's area in the window. Null: a backend without a window.
    bool (*draw_probe)(std::vector<std::uint32_t>* pixels, int* width, int* height, PixelRect* picture_area) = nullptr;
};
// Installs a backend; null goes back to the headless one.
void set_display_backend(const DisplayBackend* backend);
void display_pump_input();
void display_wait_input(std::uint32_t timeout_ms);
void display_show_cursor(int visible);
void display_move_cursor(int x, int y);
void display_set_title(const char* title);
void display_toggle_fullscreen();
bool display_draw_probe(std::vector<std::uint32_t>* pixels, int* width, int* height, PixelRect* picture_area);
// The frame with every layer over it, composed afresh into out (640 x 480).
void compose_display_picture(std::uint8_t* out);

// The headless backend.
struct PresentedFrame {
    std::uint8_t pixels[DISPLAY_PIXELS];
    DisplayColor colors[256];
    PixelRect changed;
    std::uint32_t tick = 0;
    int number = 0;  // counts from 1 over the run
};
void use_headless_display();
// A kept frame, 0 the last presented, 1 the one before; null when not kept.
const PresentedFrame* headless_frame(int back);
int headless_frames_kept();
// Writes a frame as an 8-bit BMP picture with its 256 colours. On failure
// returns false with the reason in "error".
bool write_frame_picture(const PresentedFrame& frame, const std::string& host_path, std::string* error);

// Back to a black frame, the headless backend and nothing kept (tests).
void reset_display();
