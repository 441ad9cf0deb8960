// Hex numbers (100 x column + row) and the six directions (0 up, then
// clockwise) of the hex map, with the map's bounds on them.
//
// The few that searches call for every step are defined here, so that they
// are inlined where they are called.
#pragma once

#include "data/map.h"

inline int make_hex_num(int x, int y)
{
    return x * 100 + y;
}

inline void split_hex_num(int n, int* x, int* y)
{
    *x = n / 100;
    *y = n % 100;
}

namespace hex_math_detail {

struct Step {
    int dx;
    int dy_even;
    int dy_odd;
};
inline constexpr Step kSteps[6] = {{0, -1, -1}, {1, 0, -1}, {1, 1, 0}, {0, 1, 1}, {-1, 1, 0}, {-1, 0, -1}};

// A direction outside 0..5: reported, then taken round modulo 6.
int wrapped_direction(int direction);

}  // namespace hex_math_detail

// As get_neighbour_xy, without the bounds.
inline int get_neighbour_xy_unchecked(int x, int y, int* nx, int* ny, int direction)
{
    using hex_math_detail::kSteps;
    const hex_math_detail::Step& s =
        kSteps[direction >= 0 && direction < 6 ? direction : hex_math_detail::wrapped_direction(direction)];
    const bool odd = (x < 0 ? -x : x) % 2 == 1;
    *nx = x + s.dx;
    *ny = y + (odd ? s.dy_odd : s.dy_even);
    return make_hex_num(*nx, *ny);
}

// The neighbour's column and row in *nx and *ny, and its number; -1 when it
// lies outside the map's columns and rows.
inline int get_neighbour_xy(int x, int y, int* nx, int* ny, int direction)
{
    const int hex = get_neighbour_xy_unchecked(x, y, nx, ny, direction);
    if (*nx < 0 || *nx >= gMapDesc.xsize || *ny < 0 || *ny >= gMapDesc.ysize) {
        return -1;
    }
    return hex;
}

// The neighbour's number, or -1 when it is not a hex of the map.
int get_neighbour_hex(int hex, int direction);
bool are_hexes_adjacent(int a, int b);
// The direction (0..5) in which the second hex neighbours the first, or -1.
int get_direction_between(int x1, int y1, int x2, int y2);
// A hex of the map: inside the playable columns and rows, and not the top
// hex of an odd column.
inline bool is_hex_on_map(int x, int y)
{
    if (x < 0 || y < 0 || x > gMapDesc.xsize - 2 || y > gMapDesc.ysize - 2) {
        return false;
    }
    return !(x % 2 == 1 && y == 0);
}
