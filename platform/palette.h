// The game palette: 256 colours of which entries 0 to 9 and 246 to 255 are the
// fixed system colours and 10 to 245 belong to the pictures, changed only by
// animating them; the colour table kept equal to it, the colour cycle and the
// fade to black.
#pragma once

#include <cstdint>

#include "platform/surface.h"

// 256 entries of red, green and blue, each 0 to 63; entry i at byte 3 x i.
struct Palette {
    std::uint8_t rgb[256][3];
};
static_assert(sizeof(Palette) == 768);

// One entry of the game palette; the flags say how the display treats it.
struct PaletteEntry {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t flags;
};
inline constexpr std::uint8_t PALETTE_RESERVED = 0x01;     // changed by animation
inline constexpr std::uint8_t PALETTE_NO_COLLAPSE = 0x04;  // kept apart from equal colours

// One entry of the surfaces' colour table: blue, green, red, zero.
struct ColorTableEntry {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
    std::uint8_t zero;
};

// The ten fixed colours at each end of the palette.
inline constexpr int STATIC_COLORS_PER_END = 10;
inline constexpr int FIRST_PICTURE_COLOR = 10;
inline constexpr int PICTURE_COLOR_COUNT = 236;

// The game palette: 0 until init_palette creates it.
extern int hPalette;
extern PaletteEntry game_palette_entries[256];
extern ColorTableEntry wing_color_table[256];
// The palette of the last full-screen picture, which the fade works on.
extern Palette picture_palette;
// The palette clear_screen shows: all black unless a screen sets it.
extern Palette working_palette;
extern int called_once_only;

// Empties the display's colours (all black) before the frame exists.
void clear_system_palette();
// Builds the game palette around the fixed colours from 256 colours
// (blue, green, red, spare) and returns its handle.
int create_identity_palette(const ColorTableEntry* colors, int count);
// The display keeps the fixed colours at both ends.
void set_static_system_palette(DeviceContext dc);
// Sets the whole game palette, once a run.
void init_palette(const Palette& palette);
// Sets entries first to first + count - 1 from 6-bit components; returns 0.
int set_palette_range(const Palette& palette, int first, int count);
// Rotates entries 72 to 75 by one place.
void cycle_palette_colors();
// Fades entries 10 to 245 of picture_palette to black in 64 steps.
void fade_palette_to_black(int ms_per_step);
int setup_color_cycle(int cycle, const Palette& palette, int step, int first, int last);
// Shows the game palette in a context (the display takes its picture colours).
void realize_palette(DeviceContext dc);
// Releases the game palette at shut-down.
void delete_game_palette();

// Back to no palette, the display showing the fixed colours and black (tests).
void reset_palette();
