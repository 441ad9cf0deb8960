// Pictures the view's tests write for people to look at: a box of an 8-bit
// picture in the demo palette, enlarged, as build/screens/<name>.png.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels of the picture (row pitch given), each drawn
// scale x scale; false with the reason when it cannot be written.
bool write_screen_png(const std::string& name, const std::uint8_t* picture, int pitch, int width, int height,
                      int scale, std::string* error);
