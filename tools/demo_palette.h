// The palette of the demo art: the fixed system colours at both ends and
// ramps of greys, earth, water, greens, the two sides' colours, reds, golds and
// parchment in the picture colours 10 to 245.
#pragma once

#include <cstdint>

#include "platform/palette.h"

// The first entry and the length of each ramp, dark to light.
struct PaletteRamp {
    int first;
    int count;
    std::uint8_t dark[3];
    std::uint8_t light[3];
};

inline constexpr int NUM_DEMO_RAMPS = 9;
extern const PaletteRamp demo_palette_ramps[NUM_DEMO_RAMPS];

// Named entries the demo pictures draw with.
inline constexpr int DEMO_BLACK = 0;
inline constexpr int DEMO_WHITE = 255;
inline constexpr int DEMO_GREY_DARK = 14;
inline constexpr int DEMO_GREY_LIGHT = 41;
inline constexpr int DEMO_WATER = 72;  // 72 to 75 cycle on the battle screen
inline constexpr int DEMO_GOLD = 218;
inline constexpr int DEMO_RED = 190;
inline constexpr int DEMO_BLUE = 136;
inline constexpr int DEMO_PARCHMENT = 240;
inline constexpr int DEMO_INK = 44;
// The interface's brass frames and parchment paper.
inline constexpr int DEMO_BRASS_DARK = 204;
inline constexpr int DEMO_BRASS = 214;
inline constexpr int DEMO_BRASS_LIGHT = 221;
inline constexpr int DEMO_PAPER = 238;
inline constexpr int DEMO_PAPER_DARK = 231;
inline constexpr int DEMO_PAPER_SHADE = 227;

void make_demo_palette(Palette* palette);
