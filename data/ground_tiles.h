// The ground of a vok-map hex: the cover of woods (32768) on plain ground and
// its orchard form (262144) on fields, the fields (8) themselves, the hidden
// scatter of cover over the map, and the slopes that raise or lower a hex's
// centre or a corner it shares with two neighbours, each choosing the base
// tile or overlay that draws the new ground.
//
// The forms on a hex record change that record only and leave its feature
// bits derived from its tiles; a failure leaves the record as it was. The
// forms on the map save the hex with its six neighbours and put all seven
// back byte for byte when any step fails.
#pragma once

#include "data/hex_patterns.h"

inline constexpr int FEATURE_PLAIN = 1;
inline constexpr int FEATURE_FIELDS = 8;
inline constexpr int FEATURE_WOODS = 32768;
inline constexpr int FEATURE_ORCHARD = 262144;

// The cover: an overlay where the hex has line features, else its base tile;
// on fields the orchard form is laid instead. Removing it gives the plain
// base tile that fits the hex's heights and area.
int add_feature_32768_hex(WorldHex& hex);
int remove_feature_32768_hex(WorldHex& hex);
// The orchard form: the fields bit is dropped first, the form is an overlay.
int add_feature_262144_hex(WorldHex& hex);
int remove_feature_262144_hex(WorldHex& hex);
// The base tile chosen again for the hex's fields bit (the fields row, or the
// plain row without it); a cover laid as an overlay stays over it.
int refit_feature_32768_overlay(WorldHex& hex);

// Six digits of a pattern brought back to the lowest level: all 1 or all 2
// become all 0; a -1 lifts every digit by one; then, every digit above 0, all
// come down by one.
void normalise_side_code(int digits[PATTERN_DIGITS]);
// Mode 0 raises, mode 1 lowers.
inline constexpr int PATTERN_RAISE = 0;
inline constexpr int PATTERN_LOWER = 1;
// The first base tile that draws the digits on the hex (its ground feature,
// its cover, its area and works; flat fields only), which becomes its tile
// with the digits as its base code; with elevation the hex's level goes up
// (mode 0) or down (mode 1), never below 0. A cover over ground beyond plain
// is taken off first and laid again after. 0, the hex as it was, when no row
// fits or the level would fall below 0.
int set_base_tile_from_pattern(const int digits[PATTERN_DIGITS], WorldHex& hex, int mode, int elevation);

// On the map's hex at column x, row y, with refresh (update_hex_links of the
// hexes changed) after a success; 0 with the seven hexes as they were.
int add_feature_32768(int x, int y, int refresh);
int remove_feature_32768(int x, int y, int refresh);
// Fields only on flat ground not all covered by the area; a cover on the hex
// becomes the orchard over the fields, and the orchard becomes the cover again
// when the fields go.
int add_feature_8(int x, int y, int refresh);
int remove_feature_8(int x, int y, int refresh);
// Plain ground gets the cover and covered ground loses it; anything else is
// left alone.
int toggle_feature_32768(int x, int y, int refresh);
// Toggles the cover of each hex of the map for which the project's own
// generator draws an odd number, then refreshes every hex.
void scatter_feature_32768();

// The slope tools. One hex: its centre up or down by one level (its
// elevation with it). Three hexes meeting at a corner: that corner in each of
// them. Around a hex: the hex raised and its corners toward the neighbour
// pairs in directions 0 and 1, 4 and 5, 5 and 0. Any other count of picks is
// refused.
int apply_base_pattern_one_hex(const HexPick* picks, int count, int mode);
int apply_base_pattern_three_hexes(const HexPick* picks, int count, int mode);
int apply_base_patterns_around_hex(int x, int y);
