// The joined features of the vok map: the works (16, and 131072 that a fight
// makes of them), the abatis (524288) and the pontoon bridge (8192) that play
// changes, and the area (128 and 4), the river (2) and the town (65536) that
// the editor lays. Each is put on a hex or taken off with the tiles of the hex
// and of its six neighbours chosen again; the overlays of a hex are re-joined
// after a change; a fight in a hex changes its works; and the engineers'
// works are built from these.
//
// Every change runs on a patch: the hex and its six neighbours copied out of
// the map by save_hexes_around (slot 0 the hex, slot d + 1 its neighbour in
// direction d, neighbours off the map not saved). A change that fails leaves
// its patch as it was. The forms that take a column and row load a patch,
// change it and write it back only when the whole change succeeded, so a
// failure never touches the map, and a trial (a patch thrown away) never does.
#pragma once

#include "data/hex_patterns.h"

// The feature bits changed here.
inline constexpr int FEATURE_WORKS = 16;
inline constexpr int FEATURE_FIRED_WORKS = 131072;
inline constexpr int FEATURE_ABATIS = 524288;
inline constexpr int FEATURE_PONTOON = 8192;
// The ground a pontoon bridge is laid on.
inline constexpr int FEATURE_PONTOON_SITE = 64;

struct TileDesc;
// The tile is drawn for the hex's variant: one of its four variant bytes, or
// any when its first byte is 0.
bool tile_drawn_for_variant(const TileDesc& tile, const WorldHex& hex);

// The hex's feature bits with the feature added have a row in the transition
// table.
bool feature_transition_exists(const WorldHex& hex, int feature);

// Tile choosers: walk the tile table from its first row and place the first
// row that passes every test as an overlay, so the table's order breaks ties.
// 1 when a tile was placed; 0, the hex unchanged, when no row fits or no slot
// is free.
//
// Works (16 or 131072) by side code 5 (digits d0..d6, d0 1 for works, 2 for
// fired works, d1..d6 1 toward a joined neighbour): the transition test for
// the feature; the row carries it, is drawn for the hex's variant, fits its
// base code (exactly or offset by one) and base pattern, and each digit of
// its works code is the wanted digit or 9. With d0 0 the hex carries no work:
// its overlays of the feature are removed and that is success.
int repattern_feature_16_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
int repattern_feature_131072_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
// The first row that carries the feature and is drawn for the hex's variant
// (the bridge also passes the side-2 test of the hex's side code 2).
int repattern_feature_524288_hex(WorldHex& hex);
int repattern_feature_8192_hex(WorldHex& hex);
// Frees the hex's four overlay slots and joins each used one again, in slot
// order, by its tile's feature: works, fired works, abatis, bridge and area
// are chosen again; an overlay of any other feature keeps its tile. 1 on success;
// on failure the hex is as it was.
int repattern_hex_overlays(WorldHex& hex);

// The area (shore 128, all covered 4) by side code 1, its corner digits: with
// part set, or some corners covered, an overlay of 128; all seven digits 1,
// the base tile of feature 4; all 0, the plain base tile. The row passes the
// variant, mask, base-pattern and side-2, side-3 and side-4 tests and its
// area code fits the digits; the code is stored as side code 1.
int repattern_feature_128_hex(WorldHex& hex, const int digits[PATTERN_DIGITS], int part);
// The river (2) by the base pattern: the first base tile whose base-pattern
// list holds the digits, fitting the base code and side code 1.
int repattern_feature_2_hex(WorldHex& hex, const int digits[PATTERN_DIGITS]);
// The town (65536) overlay whose spread code fits the code.
int repattern_feature_65536_hex(WorldHex& hex, int code);

// The changes on a patch; 1 on success, 0 with the patch as it was. With
// refresh the changed hexes' feature bits are derived again from their tiles.
// Adding works sets the digit of every neighbour that carries works (or fired
// works) and gives each neighbour on the map the digit facing the hex, joining
// again those whose own digit is set. Removing works clears the hex's own digit
// and both works overlays, and the facing digit of every neighbour, joining
// again those that carry works.
int add_feature_16_on(SavedHexes& patch, int refresh);
int add_feature_131072_on(SavedHexes& patch, int refresh);
int remove_feature_16_on(SavedHexes& patch, int refresh);
// The single-hex features: adding needs the transition test and fails when no
// tile fits; removing needs the feature on the hex. The bridge's changes join
// the hex's other overlays again.
int add_feature_524288_on(SavedHexes& patch, int refresh);
int remove_feature_524288_on(SavedHexes& patch, int refresh);
int add_feature_8192_on(SavedHexes& patch, int refresh);
int remove_feature_8192_on(SavedHexes& patch, int refresh);

// The editor's area tools: mode 5 fills the hex and the two corners of each
// neighbour that touch it (removing clears them); mode 6 covers the hex's
// centre, which makes it all covered once its six corners are (removing
// uncovers the centre).
inline constexpr int AREA_FILL_MODE = 5;
inline constexpr int AREA_CENTRE_MODE = 6;
int add_feature_128_on(SavedHexes& patch, int mode, int refresh);
int remove_feature_128_on(SavedHexes& patch, int mode, int refresh);
// The corner the three mutually adjacent picked hexes share, covered or
// uncovered in each of them; any other count of picks, or picks that do not
// meet at a corner, is refused. The first pick is the patch's hex.
int add_feature_128_three_hexes_on(SavedHexes& patch, const HexPick* picks, int count, int refresh);
int remove_feature_128_three_hexes_on(SavedHexes& patch, const HexPick* picks, int count, int refresh);
// The river on flat ground (base code 0): the hex's base pattern joins every
// neighbour with a river or off the map, and each river neighbour joins back;
// removing clears the facing digits. A neighbour of the bridge-and-creek group
// keeps its tiles (their joins are the editor's line tools').
int add_feature_2_on(SavedHexes& patch, int refresh);
int remove_feature_2_on(SavedHexes& patch, int refresh);
// The town: a first add places its centre; a second spreads it into each
// neighbour that has no town and may take one, by the neighbour's direction.
int add_feature_65536_on(SavedHexes& patch, int refresh);
int remove_feature_65536_on(SavedHexes& patch, int refresh);

// The same on the map's hex at column x, row y (nothing there: 0).
int add_feature_16(int x, int y, int refresh);
int add_feature_131072(int x, int y, int refresh);
int remove_feature_16(int x, int y, int refresh);
int add_feature_524288(int x, int y, int refresh);
int remove_feature_524288(int x, int y, int refresh);
int add_feature_8192(int x, int y, int refresh);
int remove_feature_8192(int x, int y, int refresh);
int add_feature_128(int x, int y, int mode, int refresh);
int remove_feature_128(int x, int y, int mode, int refresh);
int add_feature_128_three_hexes(const HexPick* picks, int count, int refresh);
int remove_feature_128_three_hexes(const HexPick* picks, int count, int refresh);
int add_feature_2(int x, int y, int refresh);
int remove_feature_2(int x, int y, int refresh);
int add_feature_65536(int x, int y, int refresh);
int remove_feature_65536(int x, int y, int refresh);

// After a fight in the hex (a hex number): its works become fired works and
// its abatis is removed. A change for which no tile fits leaves the hex as it
// was and is logged as a warning. The result of the abatis' removal, or 0 when
// the hex had none.
int repattern_hex_after_combat(int hex);

// The engineers' works, chosen from the feature bits of their hex in this
// order: a bridge laid (pontoon site without bridge), a bridge taken up, works
// turned into fired works, an abatis built, an abatis removed.
enum EngineerWork : int {
    WORK_NONE = -1,
    WORK_LAY_BRIDGE = 0,
    WORK_TAKE_UP_BRIDGE = 1,
    WORK_BUILD_ABATIS = 2,
    WORK_REMOVE_ABATIS = 3,
    WORK_FIRE_WORKS = 4,
};
int choose_engineer_work(int features);
// Applies the work on a patch; 1 on success, 0 with the patch as it was.
int apply_engineer_work_on(SavedHexes& patch, int work);
// 1 when the work chosen for the hex would succeed, tried on a copy of the
// hex and its neighbours; the map is never written.
int try_engineer_work(int x, int y);
// Builds the work chosen for the hex on the map; 1 on success, 0 with the
// map unchanged.
int apply_engineer_work(int x, int y);
