// Joining and cutting the line features between two neighbouring hexes, and
// the choice of each kind's tile by its side code.
#include "data/line_features.h"

#include <cstring>

#include "data/ground_tiles.h"
#include "data/hex_math.h"
#include "data/joined_features.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "platform/types.h"

namespace {

constexpr int FEATURE_RIVER = 2;
// The three kinds share the base pattern field and are picked, matched and removed as one; type
// digit 0 of the pattern tells them apart.
constexpr int GROUP_256 = FEATURE_CREEK | FEATURE_FORD | FEATURE_BRIDGE;

bool carries(const WorldHex& hex, int feature)
{
    return is_flag_set(hex.features, feature);
}

// A hex number is column * 100 + row, so 1207 is column 12, row 7. The sign test is needed because
// -1 divides to column 0 and row -1, which would pass both size tests.
bool hex_on_map(const WorldHex& hex)
{
    const int x = hex.hex_num / 100;
    const int y = hex.hex_num % 100;
    return hex.hex_num >= 0 && x < gMapDesc.xsize && y < gMapDesc.ysize;
}

bool any_side(const int digits[PATTERN_DIGITS])
{
    // Starts at 1 because digit 0 is the type digit: 1,0,0,0,0,0,0 has a type but no side, and
    // counts as no line.
    for (int i = 1; i < PATTERN_DIGITS; ++i) {
        if (digits[i] != 0) {
            return true;
        }
    }
    return false;
}

// The side-code field of a kind: the base pattern for the creek group, side
// codes 2, 3 and 4 for the pairs and the wall.
int& kind_code(WorldHex& hex, int kind)
{
    // The result is a reference, so packing into it writes the hex's stored code. Road and trail
    // share one field, as do railroad and ridge, which is why a hex takes a new side in the kind
    // it already carries.
    switch (kind) {
    case FEATURE_ROAD:
    case FEATURE_TRAIL:
        return hex.side_codes[1];
    case FEATURE_RAILROAD:
    case FEATURE_RIDGE:
        return hex.side_codes[2];
    case FEATURE_STONE_WALL:
        return hex.side_codes[3];
    default:
        return hex.base_pattern;
    }
}

// The bit or bits a kind's tiles carry.
int kind_bits(int kind)
{
    // Any one of the three creek-group bits widens to all of them, so a removal clears whichever
    // the hex carries.
    return (kind & GROUP_256) != 0 ? GROUP_256 : kind;
}

// The tests a row of the kind must pass for the hex with the digits, beyond
// carrying the kind, its variant and the hex's heights.
bool row_fits_kind(const TileDesc& t, const WorldHex& hex, int kind, const int digits[PATTERN_DIGITS])
{
    // The stored road or trail code, tested for the other kinds. The road and trail cases test the
    // digits passed in instead, because the hex still holds the old code while a tile is being
    // picked.
    const int code2 = hex.side_codes[1];
    switch (kind) {
    case FEATURE_ROAD:
        return digits_match_list(t.side2_codes, digits);
    case FEATURE_TRAIL: {
        int packed = 0;
        pack_pattern_code(digits, PATTERN_DIGITS, &packed);
        return find_pattern_in_list_by_feature(t.side2_codes, packed, hex.features) &&
               digits_match_list(t.side2_codes, digits);
    }
    case FEATURE_RAILROAD:
        return pattern_in_list(t.base_patterns, hex.base_pattern) &&
               find_pattern_in_list_by_feature(t.side2_codes, code2, hex.features) &&
               digits_match_list(t.side3_codes, digits);
    case FEATURE_RIDGE:
        return find_pattern_in_list_by_feature(t.side2_codes, code2, hex.features) &&
               pattern_in_list(t.base_patterns, hex.base_pattern) && digits_match_list(t.side3_codes, digits);
    case FEATURE_STONE_WALL:
        return pattern_in_list(t.base_patterns, hex.base_pattern) &&
               find_pattern_in_list_by_feature(t.side2_codes, code2, hex.features) &&
               pattern_in_list(t.side3_codes, hex.side_codes[2]) && digits_match_code(digits, t.side4_code);
    default:
        // The works code can reject a row only on a hex with works or fired works; on other hexes
        // it is not looked at.
        return digits_match_list(t.base_patterns, digits) && pattern_codes_match(t.side4_code, hex.side_codes[3]) &&
               (!(carries(hex, FEATURE_WORKS) || carries(hex, FEATURE_FIRED_WORKS)) ||
                pattern_codes_match(t.works_code, hex.side_code5)) &&
               find_pattern_in_list_by_feature(t.side2_codes, code2, hex.features);
    }
}

bool row_drawn_here(const TileDesc& t, const WorldHex& hex)
{
    return tile_drawn_for_variant(t, hex) && pattern_codes_match(t.base_mask, hex.base_code);
}

// The first overlay row of the kind that fits, or -1.
int find_kind_row(const WorldHex& hex, int kind, const int digits[PATTERN_DIGITS])
{
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(i)];
        // One shared bit is enough, so a ford or bridge row is also a candidate when the group is
        // searched as FEATURE_CREEK. Table order decides between several fitting rows.
        if ((t.feature_value & kind_bits(kind)) != 0 && row_drawn_here(t, hex) && row_fits_kind(t, hex, kind, digits)) {
            return i;
        }
    }
    return -1;
}

// A base tile drawn with the kind gives way to the first plain base row that
// fits the hex's remaining ground; a base tile without it stays.
bool drop_kind_base_tile(WorldHex& hex, int kind, const int digits[PATTERN_DIGITS])
{
    const int base = hex.tile_index;
    // A tile index outside the table has no row to look at and counts as nothing to drop, so the
    // removal goes on.
    if (base < 0 || base >= gNumTiles ||
        (gTileDesc[static_cast<std::size_t>(base)].feature_value & kind_bits(kind)) == 0) {
        return true;
    }
    // The ground left under the kind; plain ground where the tile was all of it.
    const int ground = (hex.features & ~kind_bits(kind)) != 0 ? hex.features & ~kind_bits(kind) : 1;
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(i)];
        // The caller comes here with every digit at 0, so the new row must accept the kind's empty
        // code as well as the ground, the area code and the height tests. Rows drawn with the
        // river are passed over.
        if (!t.overlay && (t.feature_value & (kind_bits(kind) | FEATURE_RIVER)) == 0 &&
            is_flag_set(ground, t.feature_value) && row_drawn_here(t, hex) &&
            pattern_codes_match(t.area_code, hex.side_codes[0]) && row_fits_kind(t, hex, kind, digits)) {
            hex.tile_id = t.id;
            hex.tile_index = i;
            return true;
        }
    }
    return false;
}

// Works on the hex in place and puts back the copy taken at the start on each failure after that
// point. Digits without a side take the kind off; otherwise a fitting row is laid as an overlay.
// The code is stored only after that has worked, and the refresh then rebuilds indexes and feature
// bits from the tile ids.
int pick_kind_tile(WorldHex& hex, int kind, const int in_digits[PATTERN_DIGITS], bool lay_cover)
{
    if (!hex_on_map(hex)) {
        return 1;
    }
    const int present = (kind & GROUP_256) != 0 ? 0 : kind;
    if (!feature_transition_exists(hex, present)) {
        return 0;
    }
    const WorldHex before = hex;
    // Counted before anything is removed or laid, because the cover test near the end needs the
    // number from before the change.
    const int overlays_before = count_hex_overlays(hex);
    int digits[PATTERN_DIGITS];
    for (int i = 0; i < PATTERN_DIGITS; ++i) {
        digits[i] = in_digits[i];
    }
    if (!any_side(digits)) {
        digits[0] = 0;
        // Cleared before the base tile is replaced, since the row tests there read the hex's
        // features and must see the ground without the kind.
        hex.features &= ~kind_bits(kind);
        if ((kind & GROUP_256) != 0) {
            remove_feature_256_group_overlays(hex);
        } else {
            remove_overlay_by_feature(hex, kind);
        }
        if (kind != FEATURE_ROAD && kind != FEATURE_RAILROAD && !drop_kind_base_tile(hex, kind, digits)) {
            hex = before;
            return 0;
        }
        pack_pattern_code(digits, PATTERN_DIGITS, &kind_code(hex, kind));
        // The base tile's row sets the feature bits anew and overlay rows after it add theirs: a
        // base tile of value 1 with a later creek overlay gives 257. A bit that no tile carries is
        // therefore lost here.
        refresh_hex_tiles(hex);
        // Taking off a road or railroad ends here and leaves the cover alone; the other kinds go
        // on to the cover step.
        if (kind == FEATURE_ROAD || kind == FEATURE_RAILROAD) {
            return 1;
        }
    } else {
        const int row = find_kind_row(hex, kind, digits);
        // The row test must come first, because -1 must not index the table. Laying the overlay
        // can still fail when a row was found, and the hex is then restored too.
        if (row < 0 || !set_hex_overlay(hex, gTileDesc[static_cast<std::size_t>(row)].id, row)) {
            hex = before;
            return 0;
        }
        pack_pattern_code(digits, PATTERN_DIGITS, &kind_code(hex, kind));
        refresh_hex_tiles(hex);
    }
    // A cover lies over the lines: it is laid again on the new tiles.
    const bool refit = (kind & GROUP_256) != 0 || overlays_before < 2;
    if (lay_cover && carries(before, FEATURE_WOODS) && refit) {
        // The cover is taken off and added again so that it is fitted to the new tiles. If either
        // step fails the line change is undone with it.
        if (!remove_feature_32768_hex(hex) || !add_feature_32768_hex(hex)) {
            hex = before;
            return 0;
        }
    }
    return 1;
}

// Which kind of its family a line takes on a hex: the other kind of a pair
// where the hex carries it.
int kind_on_hex(const WorldHex& hex, int feature)
{
    static const int kPairs[][2] = {{FEATURE_ROAD, FEATURE_TRAIL}, {FEATURE_RAILROAD, FEATURE_RIDGE}};
    for (const auto& p : kPairs) {
        // A road laid on a trail hex becomes trail, and a trail on a road hex becomes road. On a
        // hex with both bits the other kind wins, as the one asked for is not tested.
        if (feature == p[0] && carries(hex, p[1])) {
            return p[1];
        }
        if (feature == p[1] && carries(hex, p[0])) {
            return p[0];
        }
    }
    return feature;
}

// The type digit of a creek-group kind.
int group_type(int feature)
{
    return feature == FEATURE_CREEK ? 1 : feature == FEATURE_FORD ? 2 : 4;
}

// One hex's side s joined (value 1) or cut (0) for the line of the feature;
// river_ends is true when exactly one of the two hexes carries the river.
bool step_hex(WorldHex& x, int side, int feature, int value, bool river_ends)
{
    int digits[PATTERN_DIGITS];
    if ((feature & GROUP_256) != 0) {
        unpack_pattern_code(digits, PATTERN_DIGITS, x.base_pattern);
        digits[side] = value;
        // A river hex gets no creek tile from the picker; its changed digits go to the river's own
        // repatterning. A cut between two river hexes leaves it untouched and still counts as
        // done.
        if (carries(x, FEATURE_RIVER)) {
            if (value == 0 && !river_ends) {
                return true;
            }
            return repattern_feature_2_hex(x, digits) == 1;
        }
        // Only a hex with no group kind takes the new one. A ford laid on side 3 of an empty hex
        // gives 2,0,0,1,0,0,0, while a creek joined to that hex later keeps type 2. The bit is set
        // before picking because the row tests read the features.
        if (value == 1 && digits[0] == 0) {
            x.features = add_flag(x.features, feature);
            digits[0] = group_type(feature);
        }
        if (!pick_kind_tile(x, FEATURE_CREEK, digits, true)) {
            return false;
        }
        // The crossing overlay is optional: when no row draws it, the creek tile just laid stays
        // and the join still succeeds.
        if (value == 1 && digits[0] == 1 && river_ends) {
            (void)place_feature_256_crossing_overlay(x, digits);
        }
        return true;
    }
    // Chosen for each hex by itself, so one line may be stored as road at one end and as trail at
    // the other.
    const int kind = kind_on_hex(x, feature);
    unpack_pattern_code(digits, PATTERN_DIGITS, kind_code(x, kind));
    if (value == 1) {
        if ((kind == FEATURE_ROAD || kind == FEATURE_TRAIL) && !feature_transition_exists(x, kind)) {
            return false;
        }
        x.features = add_flag(x.features, kind);
        const bool river = carries(x, FEATURE_RIVER);
        // Each join writes the type digit anew, with the river giving road and railroad a digit of
        // their own; a cut keeps the stored one. A road to side 2 of an empty hex without a river
        // becomes 1,0,1,0,0,0,0.
        switch (kind) {
        case FEATURE_ROAD:
            digits[0] = river ? 5 : 1;
            break;
        case FEATURE_RAILROAD:
            digits[0] = river ? 3 : 1;
            break;
        case FEATURE_STONE_WALL:
            digits[0] = 1;
            break;
        default:
            digits[0] = 2;
            break;
        }
    }
    // When a cut clears the last side, the picker sees no side left and takes the kind off the
    // hex.
    digits[side] = value;
    return pick_kind_tile(x, kind, digits, true) == 1;
}

// The patches' hexes have the same tiles, bits and codes.
bool same_tiles(const SavedHexes& a, const SavedHexes& b)
{
    for (int i = 0; i < 7; ++i) {
        const WorldHex& x = a.hexes[i];
        const WorldHex& y = b.hexes[i];
        if (x.tile_id != y.tile_id || x.features != y.features || x.base_pattern != y.base_pattern ||
            x.side_code5 != y.side_code5 || std::memcmp(x.side_codes, y.side_codes, sizeof x.side_codes) != 0 ||
            std::memcmp(x.overlay_ids, y.overlay_ids, sizeof x.overlay_ids) != 0) {
            return false;
        }
    }
    return true;
}

// Changes both ends on the patch, each followed by a re-join of its overlays, and reports success
// only if something differs afterwards. Entry 0 is the hex itself and entry direction + 1 its
// neighbour, and both must have been saved.
int change_line_on(SavedHexes& patch, int direction, int feature, int value, int refresh)
{
    if (direction < 0 || direction > 5 || !patch.saved[0] || !patch.saved[direction + 1]) {
        return 0;
    }
    if ((feature & (LINE_FEATURES)) == 0) {
        return 0;
    }
    // The whole patch is kept because the second hex can fail after the first has already been
    // changed.
    const SavedHexes before = patch;
    WorldHex& h = patch.hexes[0];
    WorldHex& p = patch.hexes[direction + 1];
    const bool river_ends = carries(h, FEATURE_RIVER) != carries(p, FEATURE_RIVER);
    // The shared side is direction + 1 here and the opposite one there: direction 1 is side 2 and
    // the neighbour's side 5, direction 4 is side 5 and the neighbour's side 2.
    const bool done = step_hex(h, direction + 1, feature, value, river_ends) && repattern_hex_overlays(h) == 1 &&
                      step_hex(p, (direction + 3) % 6 + 1, feature, value, river_ends) &&
                      repattern_hex_overlays(p) == 1;
    if (!done) {
        patch = before;
        return 0;
    }
    if (same_tiles(before, patch)) {
        return 0;  // a cut where no join was: nothing changed
    }
    if (refresh) {
        for (int i = 0; i < 7; ++i) {
            if (patch.saved[i]) {
                refresh_hex_tiles(patch.hexes[i]);
            }
        }
    }
    return 1;
}

int change_line(int x, int y, int px, int py, int feature, int value, int refresh)
{
    if (x < 0 || y < 0 || x >= gMapDesc.xsize || y >= gMapDesc.ysize) {
        return 0;
    }
    const int direction = get_direction_between(x, y, px, py);
    if (direction < 0) {
        return 0;
    }
    SavedHexes patch;
    save_hexes_around(x, y, &patch);
    // Refresh is passed as 0 because the links are updated on the map itself, once the patch has
    // been written back.
    if (!change_line_on(patch, direction, feature, value, 0)) {
        return 0;
    }
    // The first write to the map, reached only after both hexes have succeeded. It happens
    // whatever refresh says; that argument only decides whether the links around the hex are
    // updated.
    restore_saved_hexes(x, y, patch);
    if (refresh) {
        update_hex_links_around(x, y);
    }
    return 1;
}

}  // namespace

bool has_feature_256_group(int features)
{
    return (features & GROUP_256) != 0;
}

bool hex_has_feature_256_group(const WorldHex& hex)
{
    return has_feature_256_group(hex.features);
}

bool hex_side_has_feature(int x, int y, int direction)
{
    int nx = 0;
    int ny = 0;
    if (get_neighbour_xy(x, y, &nx, &ny, direction) < 0) {
        return true;
    }
    return carries(gWorld[nx][ny], FEATURE_RIVER);
}

int repattern_feature_256_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return pick_kind_tile(hex, FEATURE_CREEK, digits, true);
}

int repattern_feature_4096_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return pick_kind_tile(hex, FEATURE_STONE_WALL, digits, true);
}

int repattern_feature_32_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return pick_kind_tile(hex, FEATURE_ROAD, digits, true);
}

int repattern_feature_64_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return pick_kind_tile(hex, FEATURE_TRAIL, digits, true);
}

int repattern_feature_1024_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return pick_kind_tile(hex, FEATURE_RAILROAD, digits, true);
}

int repattern_feature_2048_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return pick_kind_tile(hex, FEATURE_RIDGE, digits, true);
}

int rejoin_line_overlay(WorldHex& hex, int feature)
{
    // Zero, or a value with any bit outside the line kinds, is refused: 257 has the creek bit but
    // also bit 1.
    if ((feature & LINE_FEATURES) == 0 || (feature & ~LINE_FEATURES) != 0) {
        return -1;
    }
    const int kind = (feature & GROUP_256) != 0 ? FEATURE_CREEK : feature;
    int digits[PATTERN_DIGITS];
    unpack_pattern_code(digits, PATTERN_DIGITS, kind_code(hex, kind));
    if (!any_side(digits)) {
        return -1;  // an overlay the code does not describe keeps its tile
    }
    const int placed = pick_kind_tile(hex, kind, digits, false);
    // The creek's mouth shares its slot: a creek running into a river takes
    // it again over the line's own tile, where a row draws it.
    if (placed == 1 && kind == FEATURE_CREEK && digits[0] == 1) {
        (void)place_feature_256_crossing_overlay(hex, digits);
    }
    return placed;
}

// Changes the caller's digits in place: 1,0,1,0,0,0,0 with a river in direction 1 becomes
// 5,0,3,0,0,0,0. The stored base pattern is not touched.
int place_feature_256_crossing_overlay(WorldHex& hex, int digits[PATTERN_DIGITS])
{
    if (!hex_on_map(hex)) {
        return 1;
    }
    if (carries(hex, FEATURE_FORD) || carries(hex, FEATURE_BRIDGE)) {
        return 0;
    }
    const int x = hex.hex_num / 100;
    const int y = hex.hex_num % 100;
    if (digits[0] != 0) {
        digits[0] = 5;
    }
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        // The neighbour is looked up in gWorld even when the hex is a copy in a patch. The lookup
        // must succeed before its coordinates index the map.
        if (digits[d + 1] == 1 && get_neighbour_xy(x, y, &nx, &ny, d) >= 0 && carries(gWorld[nx][ny], FEATURE_RIVER)) {
            digits[d + 1] = 3;
        }
    }
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(i)];
        // Unlike the normal creek search, this wants the creek bit itself and does not compare the
        // wall code.
        if (is_flag_set(t.feature_value, FEATURE_CREEK) && tile_drawn_for_variant(t, hex) &&
            digits_match_list(t.base_patterns, digits) && pattern_codes_match(t.base_mask, hex.base_code) &&
            (!(carries(hex, FEATURE_WORKS) || carries(hex, FEATURE_FIRED_WORKS)) ||
             pattern_codes_match(t.works_code, hex.side_code5)) &&
            find_pattern_in_list_by_feature(t.side2_codes, hex.side_codes[1], hex.features)) {
            // The first fitting row decides: if its overlay cannot be laid, no later row is tried.
            if (!set_hex_overlay(hex, t.id, i)) {
                return 0;
            }
            refresh_hex_tiles(hex);
            return 1;
        }
    }
    return 0;
}

int add_line_feature_on(SavedHexes& patch, int direction, int feature, int refresh)
{
    return change_line_on(patch, direction, feature, 1, refresh);
}

int remove_line_feature_on(SavedHexes& patch, int direction, int feature, int refresh)
{
    return change_line_on(patch, direction, feature, 0, refresh);
}

int add_line_feature(int x, int y, int px, int py, int feature, int refresh)
{
    return change_line(x, y, px, py, feature, 1, refresh);
}

int remove_line_feature(int x, int y, int px, int py, int feature, int refresh)
{
    return change_line(x, y, px, py, feature, 0, refresh);
}
