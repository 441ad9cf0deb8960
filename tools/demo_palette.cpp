// The demo art's palette.
#include "tools/demo_palette.h"

namespace {

// The system colours, 8-bit, at entries 0 to 9 and 246 to 255.
constexpr std::uint8_t kLowStatic[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                            {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                            {192, 220, 192}, {166, 202, 240}};
// Row i lands at entry 246 + i, so the last row, white, becomes entry 255.
constexpr std::uint8_t kHighStatic[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                             {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                             {0, 255, 255},   {255, 255, 255}};

}  // namespace

// Each ramp starts where the one before it ends (10 + 32 = 42, 42 + 30 = 72) and the last stops at
// 245, so no entry is left unset or written twice. The levels run from 0 to 63.
const PaletteRamp demo_palette_ramps[NUM_DEMO_RAMPS] = {
    {10, 32, {0, 0, 0}, {63, 63, 63}},      // greys
    {42, 30, {10, 6, 2}, {58, 50, 36}},     // earth
    {72, 8, {8, 16, 36}, {24, 40, 60}},     // water
    {80, 32, {4, 12, 2}, {40, 58, 24}},     // greens
    {112, 32, {2, 4, 16}, {40, 48, 63}},    // Union blue
    {144, 32, {12, 11, 9}, {58, 56, 50}},   // Confederate grey
    {176, 24, {16, 0, 0}, {63, 32, 24}},    // reds
    {200, 24, {20, 14, 0}, {63, 60, 30}},   // golds
    {224, 22, {36, 28, 16}, {63, 60, 52}},  // parchment
};

void make_demo_palette(Palette* palette)
{
    for (int i = 0; i < 10; ++i) {
        for (int c = 0; c < 3; ++c) {
            // A quarter of an 8-bit level gives the 0 to 63 scale of the ramps: 255 becomes 63 and
            // 128 becomes 32.
            palette->rgb[i][c] = static_cast<std::uint8_t>(kLowStatic[i][c] / 4);
            palette->rgb[246 + i][c] = static_cast<std::uint8_t>(kHighStatic[i][c] / 4);
        }
    }
    for (const PaletteRamp& ramp : demo_palette_ramps) {
        for (int i = 0; i < ramp.count; ++i) {
            for (int c = 0; c < 3; ++c) {
                const int span = ramp.light[c] - ramp.dark[c];
                // Multiplying before dividing keeps the fraction until the end, and the last step
                // lands exactly on the light colour. Grey step 16 of 32 is 63 * 16 / 31 = 32. A
                // ramp needs at least two entries, or the divisor is zero.
                palette->rgb[ramp.first + i][c] = static_cast<std::uint8_t>(ramp.dark[c] + span * i / (ramp.count - 1));
            }
        }
    }
}
