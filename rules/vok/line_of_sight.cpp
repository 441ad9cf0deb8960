// Hex distances over axial coordinates of the current map.
#include "rules/vok/line_of_sight.h"

#include <cstdlib>

#include "data/map.h"

namespace {

// The second axial coordinate of a hex: the row, shifted by half the columns
// to the right edge so that every hex line is straight in (column, z).
int axial_z(int x, int y)
{
    const int width = gMapDesc.xsize;
    return width % 2 == 0 ? y + (width - x) / 2 : y + (width - x - 1) / 2;
}

}  // namespace

int get_hex_distance_xy(int x1, int y1, int x2, int y2)
{
    const int dx = x2 - x1;
    const int dz = axial_z(x2, y2) - axial_z(x1, y1);
    if ((dx > 0 && dz > 0) || (dx < 0 && dz < 0)) {
        return std::abs(dx + dz);
    }
    return std::abs(dx) > std::abs(dz) ? std::abs(dx) : std::abs(dz);
}

int get_hex_distance(int hex_a, int hex_b)
{
    return get_hex_distance_xy(hex_a / 100, hex_a % 100, hex_b / 100, hex_b % 100);
}
