// The view tests' demo pictures, the demo map view's set-up, and PNG files.
#include "view_pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "shell/png_file.h"
#include "view/hex_tiles.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"

// Gives the view tests demo art to draw with, a map view at its defaults, and the means to judge
// and keep what was drawn. The set-up works through globals, so the look-up hook and screen_buffer
// stay set after the calls return. The DemoOverview fixture calls use_demo_pictures first, then
// loads the battle, then calls set_up_demo_map_view.
void use_demo_pictures()
{
    host_hooks.find_pics_file = [](const char* name) -> const char* {
        // Static so that the returned pointer outlives the call; the next look-up overwrites it.
        static std::string path;
        path = std::string(IRONVALE_DEMO_PICS) + "/" + name;
        return std::filesystem::exists(path) ? path.c_str() : nullptr;
    };
    alloc_work_buffers();
}

void set_up_demo_map_view(std::uint8_t* screen)
{
    gVokEngine = 1;
    // Only the pointer is kept, so the caller's pixels must outlive the drawing.
    screen_buffer = screen;
    set_default_tile_info(1);
    set_map_scroll_limits();
    clip_area = {3, 3, 636, 364};
    load_demo_map_pictures();
}

void load_demo_map_pictures()
{
    VOK_free_hex_graphics();
    init_hex_cursor_sprites();
    VOK_load_misc_map_sprites();
    VOK_load_hex_sprite_pages(1);
}

Palette demo_picture_palette(const char* name)
{
    Palette palette{};
    // load_lbm decodes the pixels too; they are dropped on return.
    std::vector<std::uint8_t> pixels(SCREEN_BYTES);
    const std::string path = std::string(IRONVALE_DEMO_PICS) + "/" + name;
    (void)load_lbm(path.c_str(), pixels.data(), &palette);
    return palette;
}

double contrast_ratio(const Palette& palette, int a, int b)
{
    auto luminance = [&](int entry) {
        auto linear = [](std::uint8_t v) {
            // Components run from 0 to 63: 2 gives 0.032 and takes the linear branch, 3 gives
            // 0.048 and takes the power.
            const double c = v / 63.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const std::uint8_t* c = palette.rgb[entry];
        return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Larger over smaller makes the order of a and b irrelevant; 0.05 keeps black from dividing by
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool write_screen_png(const std::string& name, const std::uint8_t* pixels, int width, int height, int pitch,
                      const Palette& palette, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR, ec);
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Source rows lie pitch apart, while rgb is packed at width.
            const std::uint8_t* c = palette.rgb[pixels[static_cast<std::ptrdiff_t>(y) * pitch + x]];
            // Multiplying first keeps the precision: 63 becomes 255, 32 becomes 129.
            auto eight = [](std::uint8_t v) { return static_cast<std::uint32_t>(v * 255 / 63); };
            rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                eight(c[0]) << 16 | eight(c[1]) << 8 | eight(c[2]);
        }
    }
    return write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/" + name + ".png", rgb, width, height, error);
}
