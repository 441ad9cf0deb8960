// Paints the vok map's tile pages, masks and marker sheets from the tile table.
//
// A hex of the map is the set of points nearer its centre than any other
// centre of the lattice of hex centres (53, +-30), (0, 60). Every texture is a
// function on that lattice's torus, so equal ground joins without a seam, and
// every linear feature runs straight from the centre through the middle of a
// side, where it meets the neighbour's.
#include "tools/map_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "tools/unit_art.h"
#include "view/hex_tile_cells.h"

namespace {

constexpr int kPitch = 640;
constexpr int kRows = 480;
constexpr int kCellW = 70;
constexpr int kCellH = 60;
constexpr double kTau = 6.283185307179586;
constexpr double kCentreX = 35.0;
constexpr double kCentreY = 30.0;

// The place of pixel (x, y) in a buffer of the pitch.
std::size_t index(int x, int y, int pitch)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(x);
}

// The hex's neighbours' centres relative to its own.
constexpr double kNeighbours[6][2] = {{0, -60}, {53, -30}, {53, 30}, {0, 60}, {-53, 30}, {-53, -30}};

// Whether a point relative to the centre lies in the hex (ties go to one side only).
bool in_hex(double dx, double dy)
{
    for (int i = 0; i < 6; ++i) {
        const double nx = kNeighbours[i][0];
        const double ny = kNeighbours[i][1];
        const double along = dx * nx + dy * ny;
        const double half = (nx * nx + ny * ny) / 2;
        if (along > half || (along == half && i < 3)) {
            return false;
        }
    }
    return true;
}

// Smooth noise periodic on the hex lattice: a few waves of the dual lattice.
double lattice_noise(double x, double y, int seed, int band)
{
    double sum = 0;
    double weight = 0;
    for (int i = 0; i < 10; ++i) {
        const int m = static_cast<int>(hash_noise(i, band, seed) * (2 * band + 1)) - band;
        const int n = static_cast<int>(hash_noise(i, band + 17, seed) * (2 * band + 1)) - band;
        if (m == 0 && n == 0) {
            continue;
        }
        const double kx = kTau * (m / 53.0 - n / 106.0);
        const double ky = kTau * (n / 60.0);
        const double phase = kTau * hash_noise(i, 99, seed);
        const double a = 1.0 / std::hypot(m, n);
        sum += a * std::sin(kx * x + ky * y + phase);
        weight += a;
    }
    return weight > 0 ? 0.5 + 0.5 * sum / weight : 0.5;
}

// A stripe pattern periodic on the lattice: waves of dual vector (m, n).
double lattice_wave(double x, double y, int m, int n)
{
    const double kx = kTau * (m / 53.0 - n / 106.0);
    const double ky = kTau * (n / 60.0);
    return std::sin(kx * x + ky * y);
}

// The middle of side k (0 up, clockwise) relative to the centre.
void side_middle(int k, double* x, double* y)
{
    *x = kNeighbours[k][0] / 2;
    *y = kNeighbours[k][1] / 2;
}

// Corner k (1..6, between directions k-1 and k) relative to the centre.
void corner(int k, double* x, double* y)
{
    const double ax = kNeighbours[(k + 5) % 6][0];
    const double ay = kNeighbours[(k + 5) % 6][1];
    const double bx = kNeighbours[k % 6][0];
    const double by = kNeighbours[k % 6][1];
    // The point equally far from the centre and both neighbours.
    const double det = ax * by - ay * bx;
    const double ha = (ax * ax + ay * ay) / 2;
    const double hb = (bx * bx + by * by) / 2;
    *x = (ha * by - hb * ay) / det;
    *y = (ax * hb - bx * ha) / det;
}

// The distance from (x, y) to the segment from the centre to (ex, ey), and how far along it.
double segment_distance(double x, double y, double ex, double ey, double* along)
{
    const double len2 = ex * ex + ey * ey;
    double t = (x * ex + y * ey) / len2;
    t = std::clamp(t, 0.0, 1.0);
    *along = t * std::sqrt(len2);
    return std::hypot(x - t * ex, y - t * ey);
}

enum Kind {
    K_PLAIN,
    K_FIELDS,
    K_WOODS,
    K_WOODS_OVERLAY,
    K_ORCHARD,
    K_SLOPE,
    K_LAKE,
    K_RIVER,
    K_SHORE,
    K_ROAD,
    K_TRAIL,
    K_RAILROAD,
    K_RIDGE,
    K_STONE_WALL,
    K_FENCES,
    K_CREEK,
    K_CREEK_MOUTH,
    K_FORD,
    K_BRIDGE,
    K_ROAD_BRIDGE,
    K_RAIL_BRIDGE,
    K_PONTOON,
    K_WORKS,
    K_ABATIS,
    K_TOWN,
    K_UNKNOWN
};

struct TileArt {
    Kind kind = K_UNKNOWN;
    int digits[7] = {};  // d0..d6 as the name spells them
    int variant = 0;
};

TileArt describe(const std::string& name)
{
    TileArt art;
    const std::size_t space = name.find_last_of(' ');
    const std::string head = space == std::string::npos ? name : name.substr(0, space);
    const std::string tail = space == std::string::npos ? "" : name.substr(space + 1);
    static const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"plain", K_PLAIN},
                 {"fields", K_FIELDS},
                 {"woods", K_WOODS},
                 {"woods overlay", K_WOODS_OVERLAY},
                 {"orchard", K_ORCHARD},
                 {"slope", K_SLOPE},
                 {"lake", K_LAKE},
                 {"river", K_RIVER},
                 {"shore", K_SHORE},
                 {"road", K_ROAD},
                 {"trail", K_TRAIL},
                 {"railroad", K_RAILROAD},
                 {"ridge", K_RIDGE},
                 {"stone wall", K_STONE_WALL},
                 {"fences", K_FENCES},
                 {"creek", K_CREEK},
                 {"creek crossing", K_CREEK_MOUTH},
                 {"ford", K_FORD},
                 {"bridge", K_BRIDGE},
                 {"road bridge", K_ROAD_BRIDGE},
                 {"railroad bridge", K_RAIL_BRIDGE},
                 {"pontoon bridge", K_PONTOON},
                 {"works", K_WORKS},
                 {"abatis", K_ABATIS},
                 {"town", K_TOWN},
                 {"slope any", K_PLAIN}};
    const bool numbered = !tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos;
    const std::string kind_name = numbered ? head : name;
    for (const auto& k : kinds) {
        if (kind_name == k.name) {
            art.kind = k.kind;
        }
    }
    if (numbered) {
        if (tail.size() >= 6) {
            // Six digits are d1..d6; seven are d0..d6.
            const int first = tail.size() == 6 ? 1 : 0;
            for (std::size_t i = 0; i < tail.size() && first + static_cast<int>(i) < 7; ++i) {
                art.digits[first + static_cast<int>(i)] = tail[i] - '0';
            }
        } else {
            art.variant = std::stoi(tail);
        }
    }
    return art;
}

// How far inside the hex a point lies: 0 on its edge.
double edge_distance(double x, double y)
{
    double best = 1e9;
    for (const auto& n : kNeighbours) {
        const double len = std::hypot(n[0], n[1]);
        best = std::min(best, len / 2 - (x * n[0] + y * n[1]) / len);
    }
    return best;
}

// 0 within the margin every tile shares, rising to 1 inside it: variants
// differ only inside, so any two join.
double interior(double x, double y)
{
    const double d = edge_distance(x, y);
    return std::clamp((d - 4) / 8, 0.0, 1.0);
}

// The ground of open country: earthy greens, a little worn here and there.
int ground(double x, double y, int variant)
{
    const double broad = lattice_noise(x, y, 1, 2);
    const double fine = lattice_noise(x, y, 2, 5);
    const double grain = hash_noise(static_cast<int>(std::floor(x * 2)), static_cast<int>(std::floor(y * 2)), 3);
    double level = 0.50 + 0.12 * (broad - 0.5) + 0.08 * (fine - 0.5) + 0.05 * (grain - 0.5);
    if (variant > 0) {
        level += interior(x, y) * 0.10 * (lattice_noise(x, y, 100 + variant, 2) - 0.5);
    }
    if (grain > 0.985) {
        return shade(RAMP_EARTH, 0.5);
    }
    return shade(RAMP_GREEN, level);
}

int water(double x, double y, double bank)
{
    const double ripple = lattice_wave(x, y, 2, 3) * 0.5 + lattice_noise(x, y, 7, 4) - 0.5;
    if (bank < 1.5) {
        return shade(RAMP_PARCHMENT, 0.25);  // a light sandy bank
    }
    if (bank < 3) {
        return shade(RAMP_BLUE, 0.55);
    }
    return ripple > 0.3 ? shade(RAMP_BLUE, 0.47) : shade(RAMP_BLUE, 0.40);
}

// A field inside its hedge, the shared margin of grass outside.
int fields(double x, double y, int variant)
{
    static const int kDirections[7][2] = {{2, 0}, {1, 2}, {3, 1}, {0, 2}, {2, 3}, {4, 1}, {1, 4}};
    const double d = edge_distance(x, y);
    if (d < 5) {
        return ground(x, y, 0);
    }
    if (d < 6.5) {
        return shade(RAMP_GREEN, 0.22 + 0.1 * hash_noise(static_cast<int>(x * 2), static_cast<int>(y * 2), 13));
    }
    const int* k = kDirections[(variant + 6) % 7];
    const double stripe = lattice_wave(x, y, k[0] * 3, k[1] * 3);
    const double n = lattice_noise(x, y, 11, 3);
    // Wheat, ploughed earth and young crops by variant.
    switch (variant % 3) {
    case 0:
        return shade(RAMP_GOLD, 0.36 + 0.12 * stripe + 0.08 * (n - 0.5));
    case 1:
        return shade(RAMP_EARTH, 0.52 + 0.12 * stripe + 0.08 * (n - 0.5));
    default:
        return shade(RAMP_GREEN, 0.58 + 0.10 * stripe + 0.08 * (n - 0.5));
    }
}

int woods(double x, double y)
{
    const double crowns = lattice_noise(x, y, 31, 7);
    const double clumps = lattice_noise(x, y, 32, 3);
    const double lit = lattice_noise(x - 1.5, y - 1.5, 31, 7) - crowns;
    const double level = 0.18 + 0.25 * crowns + 0.08 * (clumps - 0.5) - 2.0 * lit;
    return shade(RAMP_GREEN, level);
}

// The height at a point from the corner digits, linear in each of the six
// triangles of the hex, so that it agrees with the neighbour along a side.
double slope_height(double x, double y, const int digits[7])
{
    double best = 0;
    for (int k = 1; k <= 6; ++k) {
        double ax = 0;
        double ay = 0;
        double bx = 0;
        double by = 0;
        corner(k, &ax, &ay);
        corner(k % 6 + 1, &bx, &by);
        // Barycentric coordinates of the point in the triangle centre, a, b.
        const double det = ax * by - ay * bx;
        const double u = (x * by - y * bx) / det;
        const double v = (ax * y - ay * x) / det;
        if (u >= -1e-9 && v >= -1e-9) {
            int high = 0;
            for (int i = 1; i <= 6; ++i) {
                high += digits[i];
            }
            const double centre = digits[0] ? digits[0] : high / 6.0;
            best = (1 - u - v) * centre + u * digits[k] + v * digits[k % 6 + 1];
            return best;
        }
    }
    return best;
}

// Hill shading: a smooth rise from the low corners to the high ones, level
// by level, lit from the upper left, higher ground paler and browner, with
// fine hachures down the steepest part. A second level goes on paling more
// gently and wears less, so that the top of a hill on a hill reads as grass.
int slope(double x, double y, const int digits[7])
{
    auto smooth = [&](double px, double py) {
        const double h = slope_height(px, py, digits);
        const double level = std::floor(h);
        const double f = h - level;
        return level + f * f * (3 - 2 * f);
    };
    const double h = smooth(x, y);
    const double hx = smooth(x + 1.5, y) - smooth(x - 1.5, y);
    const double hy = smooth(x, y + 1.5) - smooth(x, y - 1.5);
    const double light = -(hx + hy) * 1.6;
    const double steep = std::hypot(hx, hy);
    const double hachure = lattice_wave(x, y, 11, 9);
    const double grain = hash_noise(static_cast<int>(std::floor(x * 2)), static_cast<int>(std::floor(y * 2)), 31);
    if (steep > 0.05 && hachure > 0.75 && grain > 0.25) {
        return shade(RAMP_GREEN, 0.30 + 0.1 * h);
    }
    const double first = std::min(h, 1.0);
    const double above = std::max(h - 1.0, 0.0);
    const double base = 0.47 + 0.10 * first + 0.06 * above + light + 0.06 * (lattice_noise(x, y, 2, 5) - 0.5);
    if (h > 0.55 && grain < (first - 0.55) * 0.9 * (1 - 0.7 * above)) {
        return shade(RAMP_EARTH, 0.50 + 0.1 * first + light);
    }
    return shade(RAMP_GREEN, base);
}

// The nearest distance from the point to a line of the feature toward each
// direction whose digit is set; along is the distance from the centre.
double feature_distance(double x, double y, const int digits[7], double* along, int* direction)
{
    double best = 1e9;
    *along = 0;
    *direction = -1;
    for (int k = 0; k < 6; ++k) {
        if (!digits[k + 1]) {
            continue;
        }
        double mx = 0;
        double my = 0;
        side_middle(k, &mx, &my);
        double a = 0;
        const double d = segment_distance(x, y, mx * 1.3, my * 1.3, &a);
        if (d < best) {
            best = d;
            *along = a;
            *direction = k;
        }
    }
    return best;
}

int any_digit(const int digits[7])
{
    int n = 0;
    for (int i = 1; i <= 6; ++i) {
        n += digits[i];
    }
    return n;
}

// One pixel of a tile at a point relative to the hex centre, full-size
// pixels; 0 where an overlay leaves the tile below.
int paint(const TileArt& t, double x, double y)
{
    double along = 0;
    int direction = -1;
    switch (t.kind) {
    case K_PLAIN:
    case K_UNKNOWN:
        return ground(x, y, t.variant);
    case K_FIELDS:
        return fields(x, y, t.variant);
    case K_WOODS:
        return woods(x, y);
    case K_WOODS_OVERLAY: {
        const double r = std::hypot(x, y * 1.15) + 8 * (lattice_noise(x, y, 41 + t.variant, 4) - 0.5);
        return r < 20 ? woods(x, y) : 0;
    }
    case K_ORCHARD: {
        const double a = lattice_wave(x, y, 4, 0);
        const double b = lattice_wave(x, y, 0, 4);
        const double as = lattice_wave(x - 2, y - 2, 4, 0);
        const double bs = lattice_wave(x - 2, y - 2, 0, 4);
        if (a > 0.55 && b > 0.55) {
            return shade(RAMP_GREEN, 0.22 + 0.3 * (a * b - 0.3));
        }
        if (as > 0.55 && bs > 0.55) {
            return shade(RAMP_GREEN, 0.3);  // the trees' shadows
        }
        return ground(x, y, 0);
    }
    case K_SLOPE:
        return slope(x, y, t.digits);
    case K_LAKE: {
        const double edge = edge_distance(x, y);
        return edge < 3 ? ground(x, y, 0) : water(x, y, edge - 3);
    }
    case K_RIVER: {
        const double d =
            any_digit(t.digits) ? feature_distance(x, y, t.digits, &along, &direction) : std::hypot(x, y) - 6;
        const double width = 8 + 1.5 * (lattice_noise(x, y, 51, 2) - 0.5);
        return d < width ? water(x, y, width - d) : ground(x, y, 0);
    }
    case K_CREEK: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        return d < 2.6 ? water(x, y, 4) : d < 3.4 ? shade(RAMP_GREEN, 0.3) : 0;
    }
    case K_CREEK_MOUTH: {
        // The creek widens toward the sides it runs into the river by (digit
        // 3), where it meets the river's own width; a sandy bar on its banks.
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        const bool mouth = direction >= 0 && t.digits[direction + 1] == 3;
        const double width = mouth ? 2.6 + std::max(along - 8, 0.0) * 0.24 : 2.6;
        if (d < width) {
            return water(x, y, 4);
        }
        if (d < width + 0.8) {
            return mouth && along > 12 ? shade(RAMP_PARCHMENT, 0.25) : shade(RAMP_GREEN, 0.3);
        }
        return 0;
    }
    case K_FORD: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        if (d < 5 && along < 7) {
            return shade(RAMP_PARCHMENT, 0.2 + 0.3 * hash_noise(static_cast<int>(x), static_cast<int>(y), 61));
        }
        return d < 4.5 ? water(x, y, 4) : d < 5.3 ? shade(RAMP_PARCHMENT, 0.2) : 0;
    }
    case K_SHORE: {
        double bank = 0;
        int corners = 0;
        for (int k = 1; k <= 6; ++k) {
            corners += t.digits[k];
        }
        if (corners == 0) {
            return 0;
        }
        int d[7] = {0, t.digits[1], t.digits[2], t.digits[3], t.digits[4], t.digits[5], t.digits[6]};
        bank = slope_height(x, y, d);
        return bank > 0.55 ? water(x, y, (bank - 0.55) * 40) : bank > 0.47 ? shade(RAMP_PARCHMENT, 0.3) : 0;
    }
    case K_ROAD:
    case K_ROAD_BRIDGE: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        if (t.kind == K_ROAD_BRIDGE && along < 10 && d < 6) {
            return d > 4.5 ? shade(RAMP_EARTH, 0.15) : shade(RAMP_EARTH, 0.5 + 0.15 * lattice_wave(x, y, 7, 0));
        }
        return d < 2.8   ? shade(RAMP_EARTH, 0.68 + 0.05 * (lattice_noise(x, y, 71, 4) - 0.5))
               : d < 3.8 ? shade(RAMP_EARTH, 0.45)
                         : 0;
    }
    case K_TRAIL: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        return d < 1.6 ? shade(RAMP_EARTH, 0.6) : 0;
    }
    case K_RAIL_BRIDGE:
    case K_RAILROAD: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        // A rail bridge's trestle: a plank deck under the rails near the centre.
        if (t.kind == K_RAIL_BRIDGE && along < 10 && d >= 1.0 && d < 4.5) {
            return d > 3.6 ? shade(RAMP_EARTH, 0.15) : shade(RAMP_EARTH, 0.45 + 0.1 * lattice_wave(x, y, 7, 0));
        }
        if (d < 1.0) {
            return shade(RAMP_GREY, 0.25);
        }
        if (d < 3.2 && std::fmod(along + 100, 5.0) < 1.6) {
            return shade(RAMP_EARTH, 0.25);  // the ties
        }
        return 0;
    }
    case K_RIDGE: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        if (d < 1.2) {
            return shade(RAMP_EARTH, 0.25);
        }
        if (d < 7 && std::fmod(along + 100, 3.0) < 1.1) {
            return shade(RAMP_EARTH, 0.35 + 0.04 * d);  // hachures down from the crest
        }
        return 0;
    }
    case K_STONE_WALL: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        if (d < 1.8) {
            return shade(RAMP_STONE, 0.5 + 0.25 * hash_noise(static_cast<int>(along), 0, 81));
        }
        return d < 2.5 ? shade(RAMP_STONE, 0.2) : 0;
    }
    case K_FENCES: {
        // A worm fence: rails zigzagging along the line, posts where they meet.
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        double mx = 0;
        double my = 0;
        side_middle(std::max(direction, 0), &mx, &my);
        const double cross = (mx * y - my * x) / std::hypot(mx, my);
        const double zig = std::abs(std::fmod(along + 100, 5.0) - 2.5) - 1.25;
        if (d < 3.5 && std::abs(cross - zig * 1.6) < 0.9) {
            return std::fmod(along + 100, 2.5) < 0.7 ? shade(RAMP_EARTH, 0.25) : shade(RAMP_EARTH, 0.55);
        }
        return 0;
    }
    case K_BRIDGE:
    case K_PONTOON: {
        const double d = feature_distance(x, y, t.digits, &along, &direction);
        if (d < 4.5) {
            const bool plank = std::fmod(along + 100, 2.5) < 0.6;
            if (t.kind == K_PONTOON && d > 3) {
                return shade(RAMP_EARTH, 0.2);
            }
            return d > 3.5 ? shade(RAMP_EARTH, 0.15) : shade(RAMP_EARTH, plank ? 0.35 : 0.55);
        }
        return d < 5.5 ? shade(RAMP_GREY, 0.15) : 0;  // its shadow on the water
    }
    case K_WORKS: {
        // An earthwork: a parapet of fresh earth with its trench behind.
        const double d = any_digit(t.digits) ? feature_distance(x, y, t.digits, &along, &direction)
                                             : std::abs(std::hypot(x, y) - 12);
        if (d < 1.4) {
            return shade(RAMP_EARTH, 0.12);
        }
        if (d < 5) {
            return shade(RAMP_EARTH, 0.70 - 0.06 * d);
        }
        return d < 6 ? shade(RAMP_GREEN, 0.28) : 0;
    }
    case K_ABATIS: {
        if (std::hypot(x, y) > 16) {
            return 0;
        }
        const double a = std::abs(lattice_wave(x, y, 6, 3));
        const double b = std::abs(lattice_wave(x, y, -3, 6));
        return a < 0.12 || b < 0.12 ? shade(RAMP_EARTH, 0.3) : 0;
    }
    case K_TOWN: {
        // Houses along the streets toward each direction whose digit is set
        // and around the square at the centre, red-brown roofs lit from the
        // upper left, with their shadows.
        struct House {
            double x, y, w, h;
        };
        House houses[20];
        int count = 0;
        if (t.digits[0]) {
            houses[count++] = {-7, -6, 6, 4.5};
            houses[count++] = {7, -5, 5.5, 4};
            houses[count++] = {-5, 7, 5, 4};
            houses[count++] = {8, 7, 6, 4.5};
        }
        for (int k = 0; k < 6; ++k) {
            if (!t.digits[k + 1]) {
                continue;
            }
            double mx = 0;
            double my = 0;
            side_middle(k, &mx, &my);
            const double len = std::hypot(mx, my);
            const double px = -my / len;
            const double py = mx / len;
            for (const double f : {0.45, 0.78}) {
                const double side = (k % 2 ? 1 : -1) * (f < 0.5 ? 1 : -1);
                houses[count++] = {mx * f + px * 6 * side, my * f + py * 6 * side, 5, 4};
            }
        }
        for (int i = 0; i < count; ++i) {
            const House& h = houses[i];
            const double hx = (x - h.x) / h.w;
            const double hy = (y - h.y) / h.h;
            if (std::abs(hx) < 1 && std::abs(hy) < 1) {
                if (std::abs(hy) < 0.18) {
                    return shade(RAMP_RED, 0.30);  // the ridge
                }
                return shade(RAMP_RED, hy < 0 ? 0.62 : 0.44);
            }
        }
        for (int i = 0; i < count; ++i) {
            const House& h = houses[i];
            const double hx = (x - h.x - 1.5) / h.w;
            const double hy = (y - h.y - 1.5) / h.h;
            if (std::abs(hx) < 1 && std::abs(hy) < 1) {
                return shade(RAMP_GREEN, 0.2);  // the shadows
            }
        }
        const double street = any_digit(t.digits) ? feature_distance(x, y, t.digits, &along, &direction) : 1e9;
        if (street < 2.4 || (t.digits[0] && std::abs(x) < 11 && std::abs(y) < 9 && std::abs(x) + std::abs(y) < 15)) {
            return shade(RAMP_EARTH, 0.64 + 0.06 * (hash_noise(static_cast<int>(x), static_cast<int>(y), 5) - 0.5));
        }
        return 0;
    }
    }
    return 0;
}

// Calls body(px, py, dx, dy) for every pixel of a full-size cell that lies in
// its hex, dx and dy measured from the hex's centre.
template <class Body>
void for_each_hex_pixel(Body&& body)
{
    for (int py = 0; py < kCellH; ++py) {
        for (int px = 0; px < kCellW; ++px) {
            const double dx = px + 0.5 - kCentreX;
            const double dy = py + 0.5 - kCentreY;
            if (in_hex(dx, dy)) {
                body(px, py, dx, dy);
            }
        }
    }
}

// The same for a half-size cell, on the half-size lattice (27, +-15), (0, 30):
// dx and dy are given in full-size units, so that the half-size hexes join as
// the full-size ones do.
template <class Body>
void for_each_half_hex_pixel(Body&& body)
{
    for (int py = 0; py < kCellH / 2; ++py) {
        for (int px = 0; px < kCellW / 2; ++px) {
            // Half-size pixels to full-size ones: 27 to 53 across, 15 to 30 down.
            const double dx = (px + 0.5 - 17.5) * 53.0 / 27.0;
            const double dy = (py + 0.5 - 15.0) * 2.0;
            if (in_hex(dx, dy)) {
                body(px, py, dx, dy);
            }
        }
    }
}

// The cell past the map's edges: dark ground, hatched, that reads as no map.
int paint_edge_cell(double dx, double dy)
{
    const double edge = std::min(kCentreY - std::abs(dy), 35.0 - std::abs(dx) - std::abs(dy) * 17.0 / 30.0);
    if (edge < 1.5) {
        return shade(RAMP_GREY, 0.30);
    }
    return std::fmod(dx + dy + 200.0, 6.0) < 1.5 ? shade(RAMP_GREY, 0.20) : shade(RAMP_GREY, 0.12);
}

void paint_tile(const TileArt& art, int column, int row, std::vector<std::uint8_t>* pixels)
{
    for_each_hex_pixel([&](int px, int py, double dx, double dy) {
        (*pixels)[index(column * kCellW + px, row * kCellH + py, kPitch)] =
            static_cast<std::uint8_t>(paint(art, dx, dy));
    });
}

}  // namespace

bool read_map_art_tiles(const std::string& path, std::vector<MapArtTile>* tiles, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int line_number = 0;
    tiles->clear();
    while (std::getline(in, line)) {
        ++line_number;
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) {
            fields.push_back(field);
        }
        MapArtTile t;
        try {
            if (fields.size() < 6) {
                throw std::invalid_argument("short row");
            }
            t.name = fields[2];
            t.page = std::stoi(fields[3]);
            t.column = std::stoi(fields[4]);
            t.row = std::stoi(fields[5]);
            t.mask_flags = fields.size() > 16 ? std::stoi(fields[16]) : 0;
        } catch (const std::exception&) {
            *error = path + " line " + std::to_string(line_number) + ": not a tile row";
            return false;
        }
        if (t.page < 0 || t.page >= NUM_TILE_PAGES || t.column < 0 || t.column > 8 || t.row < 0 || t.row > 7) {
            *error = path + " line " + std::to_string(line_number) + ": the tile's cell lies off its pages";
            return false;
        }
        if (t.page == EDGE_CELL_PAGE && t.column == EDGE_CELL_COLUMN && t.row == EDGE_CELL_ROW) {
            *error = path + " line " + std::to_string(line_number) + ": the tile takes the map's edge cell";
            return false;
        }
        tiles->push_back(t);
    }
    return true;
}

void build_tile_page(int page, const std::vector<MapArtTile>& tiles, std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kPitch) * kRows, 0);
    for (const MapArtTile& t : tiles) {
        if (t.page == page) {
            paint_tile(describe(t.name), t.column, t.row, pixels);
        }
    }
    if (page == EDGE_CELL_PAGE) {
        for_each_hex_pixel([&](int px, int py, double dx, double dy) {
            (*pixels)[index(EDGE_CELL_COLUMN * kCellW + px, EDGE_CELL_ROW * kCellH + py, kPitch)] =
                static_cast<std::uint8_t>(paint_edge_cell(dx, dy));
        });
    }
}

void build_half_page(int page, const std::vector<MapArtTile>& tiles, std::vector<std::uint8_t>* pixels)
{
    constexpr int kHalfPitch = kPitch / 2;
    pixels->assign(static_cast<std::size_t>(kHalfPitch) * (kRows / 2), 0);
    for (const MapArtTile& t : tiles) {
        if (t.page != page) {
            continue;
        }
        const TileArt art = describe(t.name);
        for_each_half_hex_pixel([&](int px, int py, double dx, double dy) {
            (*pixels)[index(t.column * 35 + px, t.row * 30 + py, kHalfPitch)] =
                static_cast<std::uint8_t>(paint(art, dx, dy));
        });
    }
    if (page == EDGE_CELL_PAGE) {
        for_each_half_hex_pixel([&](int px, int py, double dx, double dy) {
            (*pixels)[index(EDGE_CELL_COLUMN * 35 + px, EDGE_CELL_ROW * 30 + py, kHalfPitch)] =
                static_cast<std::uint8_t>(paint_edge_cell(dx, dy));
        });
    }
}

namespace {

// The shade and the indirect-range mark: one colour in every period-th
// diagonal of the whole hex.
struct HexPattern {
    int period;
    int colour;
};
HexPattern hex_pattern(int kind)
{
    return kind == MARKER_SHADE ? HexPattern{2, shade(RAMP_GREY, 0.08)} : HexPattern{4, shade(RAMP_RED, 0.5)};
}

// The marker sheet: flags, dug-in and times-defended marks, victory-point
// pieces, night units, fire, shade and range marks at their cells.
void build_marker_sheet(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kPitch) * kRows, 0);
    Canvas c{pixels, kPitch, kRows};
    auto hex_cells = [&](int x, int y, auto&& body) {
        c.cell(x, y, kCellW, kCellH);
        for_each_hex_pixel(body);
    };
    const Ramp sides[2] = {RAMP_STONE, RAMP_BLUE};
    for (const MapMarkerCell& m : map_marker_cells) {
        c.cell(m.x, m.y, kCellW, kCellH);
        const int pos = m.position;
        switch (m.kind) {
        case MARKER_LEADER_FLAG:
        case MARKER_PLACING_FLAG: {
            // A small pennant on its staff.
            const int fx = 44 + pos * 4;
            const int fy = 8 + pos * 6;
            c.line(fx, fy, fx, fy + 14, shade(RAMP_EARTH, 0.2));
            const int cloth = m.kind == MARKER_PLACING_FLAG ? shade(RAMP_GOLD, 0.9)
                              : m.side == 0                 ? shade(RAMP_RED, 0.7)
                                                            : shade(RAMP_BLUE, 0.55);
            for (int r = 0; r < 7; ++r) {
                c.fill(fx + 1, fy + r, 9 - r, 1, cloth);
            }
            break;
        }
        case MARKER_DUG_IN:
            // An earth bank along the hex's lower edge.
            for (int x = 14; x < 56; ++x) {
                const double t = (x - 35) / 21.0;
                const int top = 44 + pos * 2 - static_cast<int>(4 * (1 - t * t));
                c.fill(x, top, 1, 3, shade(RAMP_EARTH, 0.55));
                c.put(x, top, shade(RAMP_EARTH, 0.8));
                if (x % 5 == 0) {
                    c.put(x, top + 1, shade(sides[m.side], 0.6));
                }
            }
            break;
        case MARKER_TIMES_DEFENDED:
            for (int i = 0; i < m.count; ++i) {
                c.disc(20 + i * 6, 12 + pos * 6, 2.2, shade(RAMP_RED, 0.8));
                c.put(20 + i * 6, 12 + pos * 6, shade(RAMP_GOLD, 1.0));
            }
            break;
        case MARKER_VP_PIECE:
            // A gold star on a disc ringed in the side's colour.
            c.disc(35, 30, 11, shade(m.side == 0 ? RAMP_RED : RAMP_BLUE, 0.45));
            c.disc(35, 30, 9, shade(RAMP_PARCHMENT, 0.8));
            for (int y = 0; y < kCellH; ++y) {
                for (int x = 0; x < kCellW; ++x) {
                    const double a = std::atan2(y + 0.5 - 30, x + 0.5 - 35) + kTau / 4;
                    const double r = std::hypot(x + 0.5 - 35, y + 0.5 - 30);
                    if (r < 7.5 * (0.5 + 0.5 * std::pow(std::abs(std::cos(a * 2.5)), 2))) {
                        c.put(x, y, shade(RAMP_GOLD, 0.9));
                    }
                }
            }
            break;
        case MARKER_NIGHT_UNIT:
            paint_night_unit(c, m.side);
            break;
        case MARKER_FIRE:
            for (int i = 0; i < 5; ++i) {
                c.disc(30 + i * 3, 34 - (i % 2) * 6, 5 - i * 0.6, i % 2 ? shade(RAMP_GOLD, 1.0) : shade(RAMP_RED, 0.9));
            }
            break;
        case MARKER_SHADE:
        case MARKER_INDIRECT_RANGE: {
            const HexPattern p = hex_pattern(m.kind);
            hex_cells(m.x, m.y, [&](int px, int py, double, double) {
                if ((px + py) % p.period == 0) {
                    c.put(px, py, p.colour);
                }
            });
            break;
        }
        default:
            break;
        }
    }
}

// The terrain-modifier sheet: modifier n in column n / 8, row n % 8; nine
// kinds of field work or ground (by column) at eight sizes (by row), drawn
// small in the hex's middle so the ground and a unit still show around them.
void build_modifier_sheet(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kPitch) * kRows, 0);
    Canvas c{pixels, kPitch, kRows};
    for (int n = 0; n < NUM_TERR_MOD_SPRITES; ++n) {
        const int kind = n / PAGE_ROWS;
        const int size = n % PAGE_ROWS;
        c.cell(kind * kCellW, size * kCellH, kCellW, kCellH);
        const int pieces = 3 + size / 2;
        for (int i = 0; i < pieces; ++i) {
            // Pieces along a slanting row under the unit's place.
            const int x = 14 + i * (42 / pieces) + static_cast<int>(hash_noise(n, i, 31) * 3);
            const int y0 = 41 + static_cast<int>(hash_noise(n, i, 32) * 5);
            // Each piece twice, one row apart, so it still reads at half size.
            for (int y = y0; y <= y0 + 1; ++y) {
                switch (kind) {
                case 0:  // felled trees
                    c.line(x - 4, y + 2, x + 5, y - 2, shade(RAMP_EARTH, 0.35));
                    c.put(x + 5, y - 3, shade(RAMP_GREEN, 0.35));
                    c.put(x + 6, y - 2, shade(RAMP_GREEN, 0.3));
                    break;
                case 1:  // a rail fence
                    c.line(x - 4, y, x + 4, y - 3, shade(RAMP_EARTH, 0.6));
                    c.line(x - 4, y - 3, x + 4, y, shade(RAMP_EARTH, 0.45));
                    break;
                case 2:  // a stone wall
                    c.fill(x - 4, y - 1, 8, 3, shade(RAMP_STONE, 0.55));
                    c.fill(x - 3, y - 1, 2, 1, shade(RAMP_STONE, 0.8));
                    break;
                case 3:  // rifle pits
                    c.disc(x, y, 2.6, shade(RAMP_EARTH, 0.2));
                    c.put(x, y - 3, shade(RAMP_EARTH, 0.65));
                    break;
                case 4:  // chevaux-de-frise
                    c.line(x - 3, y - 3, x + 3, y + 3, shade(RAMP_GREY, 0.35));
                    c.line(x - 3, y + 3, x + 3, y - 3, shade(RAMP_GREY, 0.35));
                    break;
                case 5:  // boulders
                    c.disc(x, y, 2.2 + hash_noise(n, i, 33), shade(RAMP_GREY, 0.55));
                    c.put(x - 1, y - 1, shade(RAMP_GREY, 0.85));
                    break;
                case 6:  // marsh reeds
                    for (int k = -1; k <= 1; ++k) {
                        c.line(x + 2 * k, y + 2, x + 3 * k, y - 4, shade(RAMP_GREEN, 0.55));
                    }
                    break;
                case 7:  // burnt ground
                    c.disc(x, y, 3.0, shade(RAMP_GREY, 0.12));
                    c.put(x + 1, y, shade(RAMP_RED, 0.4));
                    break;
                default:  // haystacks
                    c.disc(x, y, 2.8, shade(RAMP_GOLD, 0.7));
                    c.put(x, y - 2, shade(RAMP_GOLD, 0.95));
                    break;
                }
            }
        }
    }
}

// A colour moved along its ramp by some entries, kept within the ramp.
int along_ramp(int colour, int entries)
{
    for (const Ramp& r :
         {RAMP_GREY, RAMP_EARTH, RAMP_GREEN, RAMP_BLUE, RAMP_STONE, RAMP_RED, RAMP_GOLD, RAMP_PARCHMENT}) {
        if (colour >= r.first && colour < r.first + r.count) {
            return std::clamp(colour + entries, r.first, r.first + r.count - 1);
        }
    }
    return colour;
}

// Masks: sets 0 to 2 split each base tile's cell into two areas, the ground
// that faces the light (137) and the ground turned from it (128). Sets 3 and 4
// hold, at the cell of each overlay that the masks blend, that overlay drawn
// in the light (a sunlit bank) and in the shadow, each where the overlay
// draws, transparent elsewhere.
void build_mask(int set, const std::vector<MapArtTile>& tiles, std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kPitch) * kRows, 0);
    if (set < 3) {
        for (int cell = 0; cell < 72; ++cell) {
            const int column = cell / 8;
            const int row = cell % 8;
            for_each_hex_pixel([&](int px, int py, double dx, double dy) {
                const double a = std::atan2(dy, dx) + kTau * (cell % 6) / 6.0 + set;
                (*pixels)[index(column * kCellW + px, row * kCellH + py, kPitch)] =
                    static_cast<std::uint8_t>(std::sin(a) > 0 ? MASK_VALUE_PIECE_3 : MASK_VALUE_PIECE_4);
            });
        }
        return;
    }
    for (const MapArtTile& t : tiles) {
        if (t.page != MASKED_OVERLAY_PAGE || (t.mask_flags & MASK_FLAG_BLEND) == 0) {
            continue;
        }
        const TileArt art = describe(t.name);
        for_each_hex_pixel([&](int px, int py, double dx, double dy) {
            const int v = paint(art, dx, dy);
            if (v != 0) {
                (*pixels)[index(t.column * kCellW + px, t.row * kCellH + py, kPitch)] =
                    static_cast<std::uint8_t>(along_ramp(v, set == 3 ? 9 : -7));
            }
        });
    }
}

void shrink(const std::vector<std::uint8_t>& full, std::vector<std::uint8_t>* half)
{
    half->assign(static_cast<std::size_t>(kPitch / 2) * (kRows / 2), 0);
    for (int y = 0; y < kRows / 2; ++y) {
        for (int x = 0; x < kPitch / 2; ++x) {
            (*half)[index(x, y, kPitch / 2)] = full[index(2 * x, 2 * y, kPitch)];
        }
    }
}

// The half-size shade and range cells are painted afresh on the half-size
// hex: halving the full cells takes every other pixel of a hex of another
// outline, which left unshaded seams between the half-size tiles, and made
// a pattern of alternate pixels come out solid. The pattern keeps its
// diagonals from hex to hex, as the half lattice's steps are even in sum.
void paint_half_patterns(std::vector<std::uint8_t>* half)
{
    constexpr int kHalfPitch = kPitch / 2;
    for (const MapMarkerCell& m : map_marker_cells) {
        if (m.kind != MARKER_SHADE && m.kind != MARKER_INDIRECT_RANGE) {
            continue;
        }
        const HexPattern p = hex_pattern(m.kind);
        for (int py = 0; py < kCellH / 2; ++py) {
            for (int px = 0; px < kCellW / 2; ++px) {
                (*half)[index(m.x / 2 + px, m.y / 2 + py, kHalfPitch)] = 0;
            }
        }
        for_each_half_hex_pixel([&](int px, int py, double, double) {
            if ((px + py) % p.period == 0) {
                (*half)[index(m.x / 2 + px, m.y / 2 + py, kHalfPitch)] = static_cast<std::uint8_t>(p.colour);
            }
        });
    }
}

bool write(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& pixels, int width,
           int height, const Palette& palette, std::string* error)
{
    return write_lbm(folder + "/" + name, pixels.data(), width, height, &palette, error);
}

}  // namespace

bool write_map_art(const std::string& pics_folder, const std::string& tile_table, const Palette& palette,
                   std::string* error)
{
    std::vector<MapArtTile> tiles;
    if (!read_map_art_tiles(tile_table, &tiles, error)) {
        return false;
    }
    const NightMap night = make_night_map(palette);
    std::vector<std::uint8_t> full;
    std::vector<std::uint8_t> half;
    for (int page = 0; page < NUM_TILE_PAGES; ++page) {
        const std::string n = std::to_string(page + 1);
        build_tile_page(page, tiles, &full);
        build_half_page(page, tiles, &half);
        if (!write(pics_folder, "hex" + n + ".lbm", full, kPitch, kRows, palette, error) ||
            !write(pics_folder, "half" + n + ".lbm", half, kPitch / 2, kRows / 2, palette, error)) {
            return false;
        }
        to_night(&full, night);
        to_night(&half, night);
        if (!write(pics_folder, "nhex" + n + ".lbm", full, kPitch, kRows, palette, error) ||
            !write(pics_folder, "nhalf" + n + ".lbm", half, kPitch / 2, kRows / 2, palette, error)) {
            return false;
        }
    }
    // The mask sets by file number: sets 0, 1, 2 are masks 2, 3, 4; sets 3 and 4 are masks 0 and 1.
    const int set_of_file[5] = {3, 4, 0, 1, 2};
    for (int file = 0; file < 5; ++file) {
        const int set = set_of_file[file];
        build_mask(set, tiles, &full);
        shrink(full, &half);
        const std::string n = std::to_string(file);
        if (!write(pics_folder, "mask" + n + ".lbm", full, kPitch, kRows, palette, error) ||
            !write(pics_folder, "hmask" + n + ".lbm", half, kPitch / 2, kRows / 2, palette, error)) {
            return false;
        }
        if (set >= 3) {
            to_night(&full, night);
            to_night(&half, night);
            if (!write(pics_folder, "nmask" + n + ".lbm", full, kPitch, kRows, palette, error) ||
                !write(pics_folder, "nhmask" + n + ".lbm", half, kPitch / 2, kRows / 2, palette, error)) {
                return false;
            }
        }
    }
    build_modifier_sheet(&full);
    shrink(full, &half);
    if (!write(pics_folder, TERR_MOD_SHEET, full, kPitch, kRows, palette, error) ||
        !write(pics_folder, HALF_TERR_MOD_SHEET, half, kPitch / 2, kRows / 2, palette, error)) {
        return false;
    }
    to_night(&full, night);
    to_night(&half, night);
    if (!write(pics_folder, TERR_MOD_SHEET_NIGHT, full, kPitch, kRows, palette, error) ||
        !write(pics_folder, HALF_TERR_MOD_SHEET_NIGHT, half, kPitch / 2, kRows / 2, palette, error)) {
        return false;
    }
    build_marker_sheet(&full);
    shrink(full, &half);
    paint_half_patterns(&half);
    if (!write(pics_folder, "mapbits.lbm", full, kPitch, kRows, palette, error) ||
        !write(pics_folder, "halfbits.lbm", half, kPitch / 2, kRows / 2, palette, error)) {
        return false;
    }
    to_night(&full, night);
    to_night(&half, night);
    return write(pics_folder, "nmapbits.lbm", full, kPitch, kRows, palette, error) &&
           write(pics_folder, "nhalfbit.lbm", half, kPitch / 2, kRows / 2, palette, error);
}
