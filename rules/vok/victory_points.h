// Victory points that the battle itself makes: a hex attacked often enough
// becomes a victory hex and each further attack raises it; at the end of a
// part the side holding such a hex scores its value, which grows while the
// enemy is near and wears away while not. A hex that is a side's supply source
// is that side's created victory hex and is left alone. Also which markers a
// hex shows for its victory points.
#pragma once

#include <string>

// The weights of the settings file, read once at start-up; the creation values
// and the growth factor are kept halved.
struct VictoryPointSettings {
    int attacks_to_create;  // attacks on a hex without points before it becomes a victory hex
    int attack_regiment;    // points each attack adds, at regiment scale
    int attack_brigade;     // the same at any other scale
    int creation_regiment;  // value of a new victory hex at regiment scale
    int creation_brigade;   // the same at any other scale
    double hold;            // growth factor of a held victory hex
};
extern VictoryPointSettings gVictoryPointSettings;

inline constexpr int MAX_HEX_VICTORY_POINTS = 100;
// A held hex grows by at most this much a part; above the maximum it drops to this.
inline constexpr int MAX_HOLD_GROWTH = 5;
inline constexpr int OVERGROWN_VICTORY_POINTS = 50;
inline constexpr int ENEMY_NEAR_RADIUS = 5;

// Reads the six keys of the settings file's section "main"; a missing key
// reads as 0. A value that is not a number reads as 0 too, and the read
// returns false with the key and the text.
bool read_victory_point_settings(std::string* error);

// After an attack on the hex (hex number).
void add_attack_victory_points(int hex);
// At the end of the side's part: every hex of the map that is no created
// victory hex grows or wears, and the side scores the hexes it holds.
void add_hold_victory_points(int side);
// One hex's growth (the enemy near) or wear (not), by day only.
void grow_or_wear_held_victory_hex(int x, int y, int side);
// 1 when the first unit of some hex within the radius (hex distance, on the
// map) is of another side than the owner.
int enemy_near_hex(int owner, int x, int y, int radius);

// The markers of a hex, in the order they are drawn: the created-hex marker
// of each side whose created victory hex it is (in one of two variants), and,
// with the points display on, a points marker for each side whose value is
// not 0 and the owner's marker; with the display off, the owner's flag. The
// owner's marker and flag are left out where a created-hex marker is drawn.
enum VpMarkerKind : int {
    VP_MARKER_CREATED,  // side, variant 0 or 1
    VP_MARKER_POINTS,   // side
    VP_MARKER_OWNER,    // side 0, 1 or 2 (none)
    VP_MARKER_FLAG,     // side 0, 1 or 2 (none)
};
struct VpMarker {
    int kind;
    int side;
    int variant;
};
inline constexpr int MAX_VP_MARKERS = 5;
// Fills the markers of the hex; returns how many.
int choose_vp_markers(int x, int y, int show_victory_points, VpMarker (&markers)[MAX_VP_MARKERS]);
// The variant (0 first, 1 second) of the created-hex marker, from the hex's
// base pattern and its terrain modifier.
int created_vp_marker_variant(int x, int y);
