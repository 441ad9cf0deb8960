// What the view's tests share: the pictures folder of the built demo art as
// the game's pictures folder, the work buffers, the demo map view set up for
// drawing, and PNG files of what a test drew, written into the build folder's
// screens/ for people to look at.
#pragma once

#include <cstdint>
#include <string>

#include "platform/palette.h"

// Points the host's picture look-up at the built demo pictures and allocates
// the work buffers.
void use_demo_pictures();
// The map view's geometry at its defaults over the given 640 x 480 screen,
// the hex cursors and the map's pictures loaded (again) for the current light.
void set_up_demo_map_view(std::uint8_t* screen);
void load_demo_map_pictures();
// The palette of a built demo picture.
Palette demo_picture_palette(const char* name);
// How well two palette entries read against each other: the ratio of their
// lighter to their darker luminance, each plus 0.05 (1 the same, 21 black on
// white; print on a screen wants 4.5 or more).
double contrast_ratio(const Palette& palette, int a, int b);
// Writes width x height pixels of a buffer of the given pitch as
// screens/<name>.png; false with the reason when it cannot.
bool write_screen_png(const std::string& name, const std::uint8_t* pixels, int width, int height, int pitch,
                      const Palette& palette, std::string* error);
