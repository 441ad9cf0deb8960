// Pictures that tests write for people to look at: PNG files through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 0xAARRGGBB pixels, row by row, as an RGB picture; false with the
// reason when the file cannot be written.
bool write_png_file(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height,
                    std::string* error);
