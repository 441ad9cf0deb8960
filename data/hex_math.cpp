// Hex numbers, the six neighbours of a hex and the map's bounds on them.
#include "data/hex_math.h"

#include "data/map.h"
#include "platform/support.h"

// Finds neighbours and directions by trying the six steps in turn. get_neighbour_hex refuses hexes
// off the map, while get_direction_between works on bare columns and rows without bounds.
int hex_math_detail::wrapped_direction(int direction)
{
    VOK_ASSERT(direction >= 0 && direction < 6);
    return ((direction % 6) + 6) % 6;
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
        // A neighbour off the map also comes back as -1, so b must be excluded when it is -1.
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
