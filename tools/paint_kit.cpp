// The demo art's paint kit.
#include "tools/paint_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns levels, coordinates and seeds into palette indices for painted pictures. The noise keeps
// no state, so equal inputs always give the same picture. Night is made in two steps: a table is
// built once from the palette, then applied to the pixels in place.
int shade(Ramp ramp, double level)
{
    // Levels outside 0 to 1 land on the ramp's ends; with 5 entries, 0.6 gives 2.4 and so step 2.
    const int step = static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * (ramp.count - 1)));
    return ramp.first + step;
}

double hash_noise(int x, int y, int seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and large products are well
    // defined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits and divides by 2 to the 24th, so the result can be 0 but never reaches 1.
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
        // The remainder of a negative number is negative in C++, hence the second one: cell -1
        // becomes 7, and cell 8 becomes 0.
        return hash_noise(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    // The eased weights are flat at both ends of a cell, which hides creases along the lattice
    // lines.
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
        // Taken once for both tests, so one pass can step both ways. From (0,0) to (2,1) the error
        // starts at 1, both tests pass, and the line goes through (1,1).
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

namespace {

int nearest_entry(const Palette& palette, double r, double g, double b)
{
    int best = 10;
    double best_distance = 1e18;
    // Only entries 10 to 245 can be chosen, whatever the target.
    for (int j = 10; j <= 245; ++j) {
        const double er = palette.rgb[j][0] - r;
        const double eg = palette.rgb[j][1] - g;
        const double eb = palette.rgb[j][2] - b;
        const double distance = 3 * er * er + 4 * eg * eg + 2 * eb * eb;
        if (distance < best_distance) {
            best_distance = distance;
            best = j;
        }
    }
    return best;
}

}  // namespace

NightMap make_night_map(const Palette& palette)
{
    NightMap map{};
    // Entry 0 keeps its zero in both tables, so empty pixels stay empty at night.
    for (int i = 1; i < 256; ++i) {
        const double r = palette.rgb[i][0];
        const double g = palette.rgb[i][1];
        const double b = palette.rgb[i][2];
        // Moonlight: less than half the light, and what is left bluer.
        const double light = 0.3 * r + 0.55 * g + 0.15 * b;
        const double nr = 0.34 * r;
        const double ng = 0.42 * g;
        const double nb = 0.45 * b + 0.14 * light + 2;
        const int a = nearest_entry(palette, nr, ng, nb);
        map.of[i] = static_cast<std::uint8_t>(a);
        // The second choice aims as far beyond the target as the first missed it: for a wanted 50
        // matched by 60 it looks for 40, so mixing the two averages near 50.
        map.alt[i] = static_cast<std::uint8_t>(
            nearest_entry(palette, 2 * nr - palette.rgb[a][0], 2 * ng - palette.rgb[a][1], 2 * nb - palette.rgb[a][2]));
    }
    return map;
}

void to_night(std::vector<std::uint8_t>* pixels, const NightMap& night)
{
    for (std::size_t i = 0; i < pixels->size(); ++i) {
        std::uint8_t& p = (*pixels)[i];
        // Picks either table about equally often, by the pixel's place in the buffer.
        p = hash_noise(static_cast<int>(i % 4096), static_cast<int>(i / 4096), 77) < 0.5 ? night.of[p] : night.alt[p];
    }
}

void paint_framed_parchment(Canvas& c, int frame, const ParchmentSeeds& seeds)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int edge = std::min(std::min(x, y), std::min(c.width - 1 - x, c.height - 1 - y));
            int colour = 0;
            if (edge < frame) {
                // The noise runs eight times faster down than across, which draws the grain into
                // horizontal streaks on all four sides.
                const double grain = smooth_noise(x * 0.5, y * 4.0, 16, seeds.grain) * 0.35;
                const double light = (x < frame || y < frame) ? 0.55 : 0.25;
                colour = shade(RAMP_EARTH, light + grain - (edge == 0 ? 0.2 : 0.0));
            } else {
                // Stays from 0.72 to below 0.97, so the paper never reaches the clamp.
                const double paper =
                    0.72 + smooth_noise(x, y, 24, seeds.paper) * 0.2 + hash_noise(x, y, seeds.speck) * 0.05;
                colour = shade(RAMP_PARCHMENT, paper);
            }
            c.put(x, y, colour);
        }
    }
}
