// Hex distances and lines of sight on the vok map, and the spotting of units.
#pragma once

// The distance in hexes between two hexes of the current map.
int get_hex_distance(int hex_a, int hex_b);
int get_hex_distance_xy(int x1, int y1, int x2, int y2);
