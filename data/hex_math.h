// Hex numbers (100 x column + row) and the six directions (0 up, then
// clockwise) of the hex map, with the map's bounds on them.
#pragma once

int make_hex_num(int x, int y);
void split_hex_num(int n, int* x, int* y);
// The neighbour's column and row in *nx and *ny, and its number; -1 when it
// lies outside the map's columns and rows.
int get_neighbour_xy(int x, int y, int* nx, int* ny, int direction);
// As get_neighbour_xy, without the bounds.
int get_neighbour_xy_unchecked(int x, int y, int* nx, int* ny, int direction);
// The neighbour's number, or -1 when it is not a hex of the map.
int get_neighbour_hex(int hex, int direction);
bool are_hexes_adjacent(int a, int b);
// The direction (0..5) in which the second hex neighbours the first, or -1.
int get_direction_between(int x1, int y1, int x2, int y2);
// A hex of the map: inside the playable columns and rows, and not the top
// hex of an odd column.
bool is_hex_on_map(int x, int y);
