// The vok map's pick of the hex under a point of the battle screen: the
// candidate hexes whose stored screen position lies near the point (at both
// zooms, the map's edge strips included), kept for the editor's pattern tools,
// and the one of them whose centre is nearest.
#pragma once

inline constexpr int MAX_PICK_CANDIDATES = 3;

// A candidate's column and row; -1 for the strip left of or above the map.
struct HexPickEntry {
    int column;
    int row;
};

// The candidates of the last pick.
extern int gHexPickCount;
extern HexPickEntry gHexPickList[MAX_PICK_CANDIDATES];

// The candidates under the point (top-level window coordinates) in the order
// rows, then columns, of the view's hexes and then the edge strips; at most
// MAX_PICK_CANDIDATES. Hands over to the half-size form while the map is
// zoomed out. Returns the count and keeps the list.
int find_hexes_at_point(int x, int y, HexPickEntry* entries);
int find_hexes_at_point_half(int x, int y, HexPickEntry* entries);

// The candidate whose centre is nearest to the point; of two at the same
// distance the later one. -1 with its column and row, 0 when no hex is near.
int VOK_pick_hex_at_point(int x, int y, int* column, int* row);
