// The SDL backend of the display: a resizable window that shows the 8-bit
// frame converted through its colours into a streaming texture, scaled by a
// whole factor with hard pixel edges and letterboxed by default, with a
// fullscreen toggle (Alt+Enter); the player's input goes to the window layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SdlDisplayOptions {
    const char* title = "Ironvale";
    // 0: the largest whole multiple of 640 x 480 that the desktop holds.
    int window_width = 0;
    int window_height = 0;
    // 0: the picture fills as much of the window as its shape allows.
    int integer_scaling = 1;
    // 1: neighbouring pixels are blended when the picture is scaled.
    int smooth_scaling = 0;
    int fullscreen = 0;
    // 1: draws without the graphics card (used by the tests under a virtual display).
    int software_renderer = 0;
};

// Opens the window and makes it the display; false with the reason when SDL
// cannot open one.
bool open_sdl_display(const SdlDisplayOptions& options, std::string* error);
// Closes the window; the headless display takes over.
void close_sdl_display();
bool sdl_display_is_open();
// The picture area of the window as last presented, 0xAARRGGBB row by row,
// at the window's scale.
bool read_sdl_window_pixels(std::vector<std::uint32_t>* pixels, int* width, int* height);
// Resizes the window and shows the frame again.
void set_sdl_window_size(int width, int height);
