// Writes a box of an 8-bit picture, in the demo palette, as a PNG file.
#include "screen_png.h"

#include <filesystem>
#include <vector>

#include "shell/png_file.h"
#include "tools/demo_palette.h"

bool write_screen_png(const std::string& name, const std::uint8_t* picture, int pitch, int width, int height,
                      int scale, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    // The sizes are of the enlarged picture, scale times larger each way.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * scale) * static_cast<std::size_t>(height * scale));
    for (int y = 0; y < height * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            // Integer division repeats each source pixel: at scale 3, output columns 3 to 5 all
            // read column 1. The pitch steps through source rows and may exceed width.
            const std::uint8_t* rgb = palette.rgb[picture[(y / scale) * pitch + x / scale]];
            // Palette parts run from 0 to 63 and are stretched to 0 to 255, so 32 becomes 129. The
            // top byte is full opacity.
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width * scale) + static_cast<std::size_t>(x)] =
                0xFF000000u | (std::uint32_t{static_cast<std::uint8_t>(rgb[0] * 255 / 63)} << 16) |
                (std::uint32_t{static_cast<std::uint8_t>(rgb[1] * 255 / 63)} << 8) |
                std::uint32_t{static_cast<std::uint8_t>(rgb[2] * 255 / 63)};
        }
    }
    std::error_code ec;
    // A folder that already exists is no error.
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR, ec);
    return write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/" + name + ".png", pixels, width * scale,
                          height * scale, error);
}
