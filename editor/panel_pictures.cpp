// Pictures for the editor's dialog panels.
#include "editor/panel_pictures.h"

#include "platform/palette.h"

namespace {

// Packs an opaque colour with red in the lowest byte: red 255, green 128, blue 0 gives 0xFF0080FF.
// The mask wraps the index into 0..255.
std::uint32_t colour_of(int index)
{
    const PaletteEntry& e = game_palette_entries[index & 0xFF];
    return 0xFF000000u | (static_cast<std::uint32_t>(e.blue) << 16) | (static_cast<std::uint32_t>(e.green) << 8) |
           e.red;
}

}  // namespace

PanelPicture panel_picture(const std::uint8_t* pixels, int pitch, int width, int height, bool transparent,
                           int background)
{
    PanelPicture p;
    p.width = width;
    p.height = height;
    // The whole cell starts as background, so null pixels and transparent zeros need no write of
    // their own.
    p.colours.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour_of(background));
    if (!pixels) {
        return p;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Source rows are pitch bytes apart, result rows width apart: with pitch 640, row 2,
            // column 5 is read at 1285.
            const int c = pixels[static_cast<std::ptrdiff_t>(y) * pitch + x];
            if (!(transparent && c == 0)) {
                p.colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    colour_of(c);
            }
        }
    }
    return p;
}
