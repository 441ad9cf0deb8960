// Hex numbers, the six neighbours of a hex and the map's bounds on them.
#include "data/hex_math.h"

#include "data/map.h"
#include "platform/support.h"

namespace {

struct Step {
    int dx;
    int dy_even;
    int dy_odd;
};
constexpr Step kSteps[6] = {{0, -1, -1}, {1, 0, -1}, {1, 1, 0}, {0, 1, 1}, {-1, 1, 0}, {-1, 0, -1}};

}  // namespace

int make_hex_num(int x, int y)
{
    return x * 100 + y;
}

void split_hex_num(int n, int* x, int* y)
{
    *x = n / 100;
    *y = n % 100;
}

int get_neighbour_xy_unchecked(int x, int y, int* nx, int* ny, int direction)
{
    VOK_ASSERT(direction >= 0 && direction < 6);
    const Step& s = kSteps[((direction % 6) + 6) % 6];
    const bool odd = (x < 0 ? -x : x) % 2 == 1;
    *nx = x + s.dx;
    *ny = y + (odd ? s.dy_odd : s.dy_even);
    return make_hex_num(*nx, *ny);
}

int get_neighbour_xy(int x, int y, int* nx, int* ny, int direction)
{
    const int hex = get_neighbour_xy_unchecked(x, y, nx, ny, direction);
    if (*nx < 0 || *nx >= gMapDesc.xsize || *ny < 0 || *ny >= gMapDesc.ysize) {
        return -1;
    }
    return hex;
}

bool is_hex_on_map(int x, int y)
{
    if (x < 0 || y < 0 || x > gMapDesc.xsize - 2 || y > gMapDesc.ysize - 2) {
        return false;
    }
    return !(x % 2 == 1 && y == 0);
}

int get_neighbour_hex(int hex, int direction)
{
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    int nx = 0;
    int ny = 0;
    const int n = get_neighbour_xy_unchecked(x, y, &nx, &ny, direction);
    return is_hex_on_map(nx, ny) ? n : -1;
}

bool are_hexes_adjacent(int a, int b)
{
    for (int d = 0; d < 6; ++d) {
        if (b != -1 && get_neighbour_hex(a, d) == b) {
            return true;
        }
    }
    return false;
}

int get_direction_between(int x1, int y1, int x2, int y2)
{
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        get_neighbour_xy_unchecked(x1, y1, &nx, &ny, d);
        if (nx == x2 && ny == y2) {
            return d;
        }
    }
    return -1;
}
