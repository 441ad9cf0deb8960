// The demo art's paint kit.
#include "tools/paint_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int shade(Ramp ramp, double level)
{
    const int step = static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * (ramp.count - 1)));
    return ramp.first + step;
}

double hash_noise(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xffffffu) / 16777216.0;
}

double smooth_noise(double x, double y, int period, int seed)
{
    // Value noise on a lattice of 8 cells per period, wrapped so that it tiles.
    const int cells = 8;
    const double scale = static_cast<double>(cells) / period;
    const double fx = x * scale;
    const double fy = y * scale;
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix;
    const double ty = fy - iy;
    auto at = [&](int cx, int cy) {
        return hash_noise(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    const double sx = tx * tx * (3 - 2 * tx);
    const double sy = ty * ty * (3 - 2 * ty);
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

void Canvas::line(int x1, int y1, int x2, int y2, int colour)
{
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        put(x1, y1, colour);
        if (x1 == x2 && y1 == y2) {
            return;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += step_x;
        }
        if (twice <= dx) {
            error += dx;
            y1 += step_y;
        }
    }
}

NightMap make_night_map(const Palette& palette)
{
    NightMap map{};
    for (int i = 1; i < 256; ++i) {
        const double r = palette.rgb[i][0];
        const double g = palette.rgb[i][1];
        const double b = palette.rgb[i][2];
        // Moonlight: less light, the reds and greens going first.
        const double nr = r * 0.38;
        const double ng = g * 0.45;
        const double nb = b * 0.55 + 6;
        int best = 10;
        double best_distance = 1e18;
        for (int j = 10; j <= 245; ++j) {
            const double er = palette.rgb[j][0] - nr;
            const double eg = palette.rgb[j][1] - ng;
            const double eb = palette.rgb[j][2] - nb;
            const double distance = 3 * er * er + 4 * eg * eg + 2 * eb * eb;
            if (distance < best_distance) {
                best_distance = distance;
                best = j;
            }
        }
        map.of[i] = static_cast<std::uint8_t>(best);
    }
    return map;
}
