// The PNG writer of the tests.
#include "png_file.h"

#include <cstdio>
#include <png.h>

// Checks the picture's size, drops the alpha byte of each pixel and hands the packed RGB rows to
// libpng's simplified writer.
bool write_png_file(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height,
                    std::string* error)
{
    // Widening width first keeps the product from overflowing int.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        *error = "no picture to write";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // 0xFF102030 becomes the bytes 0x10, 0x20, 0x30.
        rgb[i * 3] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    // A row stride of 0 tells libpng that the rows have no padding.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        return false;
    }
    return true;
}
