// A small paint kit for the demo art: a 640-wide sheet with drawing clipped
// to one cell, the demo palette's ramps picked by a level from 0 to 1,
// deterministic noise, and the mapping of a day colour to its night colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/palette.h"

// The demo palette's ramps by name (first entry and length, dark to light).
struct Ramp {
    int first;
    int count;
};
inline constexpr Ramp RAMP_GREY = {10, 32};
inline constexpr Ramp RAMP_EARTH = {42, 30};
inline constexpr Ramp RAMP_WATER = {76, 4};  // 72 to 75 cycle on the battle screen
inline constexpr Ramp RAMP_GREEN = {80, 32};
inline constexpr Ramp RAMP_BLUE = {112, 32};
inline constexpr Ramp RAMP_STONE = {144, 32};
inline constexpr Ramp RAMP_RED = {176, 24};
inline constexpr Ramp RAMP_GOLD = {200, 24};
inline constexpr Ramp RAMP_PARCHMENT = {224, 22};

// The entry of a ramp at a level from 0 (darkest) to 1 (lightest), clamped.
int shade(Ramp ramp, double level);

// A value in [0, 1) from the coordinates and a seed, the same on every build.
double hash_noise(int x, int y, int seed);
// Smooth noise of period `period` pixels in both directions, in [0, 1).
double smooth_noise(double x, double y, int period, int seed);

// A 640-pitch sheet and the cell drawing goes into: pixels outside the cell
// are never written, so a painter cannot spill into a neighbouring cell.
struct Canvas {
    std::vector<std::uint8_t>* pixels;
    int pitch;
    int rows;
    int x0 = 0;  // the cell, in sheet coordinates
    int y0 = 0;
    int width = 0;
    int height = 0;

    void cell(int x, int y, int w, int h)
    {
        x0 = x;
        y0 = y;
        width = w;
        height = h;
    }
    // Cell coordinates.
    void put(int x, int y, int colour)
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        const int sx = x0 + x;
        const int sy = y0 + y;
        if (sx < 0 || sy < 0 || sx >= pitch || sy >= rows) {
            return;
        }
        (*pixels)[static_cast<std::size_t>(sy) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(sx)] =
            static_cast<std::uint8_t>(colour);
    }
    int get(int x, int y) const
    {
        const int sx = x0 + x;
        const int sy = y0 + y;
        if (x < 0 || y < 0 || x >= width || y >= height || sx < 0 || sy < 0 || sx >= pitch || sy >= rows) {
            return 0;
        }
        return (*pixels)[static_cast<std::size_t>(sy) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(sx)];
    }
    void fill(int x, int y, int w, int h, int colour)
    {
        for (int r = y; r < y + h; ++r) {
            for (int c = x; c < x + w; ++c) {
                put(c, r, colour);
            }
        }
    }
    void disc(double cx, double cy, double radius, int colour)
    {
        for (int r = static_cast<int>(cy - radius) - 1; r <= static_cast<int>(cy + radius) + 1; ++r) {
            for (int c = static_cast<int>(cx - radius) - 1; c <= static_cast<int>(cx + radius) + 1; ++c) {
                const double dx = c + 0.5 - cx;
                const double dy = r + 0.5 - cy;
                if (dx * dx + dy * dy <= radius * radius) {
                    put(c, r, colour);
                }
            }
        }
    }
    void line(int x1, int y1, int x2, int y2, int colour);
};

// The seeds of a framed parchment's noises.
struct ParchmentSeeds {
    int grain;  // the frame's wood grain
    int paper;  // the paper's clouding
    int speck;  // the paper's fine speckle
};
// Fills the canvas's cell with parchment inside a wooden frame of that width,
// its grain running along the frame and lit from the top left.
void paint_framed_parchment(Canvas& canvas, int frame, const ParchmentSeeds& seeds);

// The night colour of a day colour: darker and bluer. The palette holds few
// dark blue-greens, so a colour has two entries of the picture colours (10 to
// 245) whose mix comes nearest; 0 stays 0.
struct NightMap {
    std::uint8_t of[256];   // the nearest entry
    std::uint8_t alt[256];  // the entry mixed in, half the pixels
};
NightMap make_night_map(const Palette& palette);
// A page turned to night, the two entries mixed by a fixed pattern of noise.
void to_night(std::vector<std::uint8_t>* pixels, const NightMap& night);
