// Adding and removing works, fired works, abatis and pontoon bridges with the
// tiles of the hex and its neighbours chosen again; the change after a fight;
// the engineers' works.
#include "data/joined_features.h"

#include "data/hex_math.h"
#include "data/line_features.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "platform/trace_log.h"
#include "platform/types.h"

namespace {

// The base code may match the tile's mask directly or by the offset form, but the base pattern
// must be in the tile's list in either case. A tile that fails here cannot be used however well
// its own join code fits.
bool base_fits(const TileDesc& tile, const WorldHex& hex)
{
    return (pattern_codes_match(tile.base_mask, hex.base_code) ||
            pattern_codes_match_offset(tile.base_mask, hex.base_code)) &&
           pattern_in_list(tile.base_patterns, hex.base_pattern);
}

// Places the first row that carries the feature and passes fits(tile).
template <class Fits>
int place_first_fitting(WorldHex& hex, int feature, Fits&& fits)
{
    // Table order is the priority: the search ends at the first row that passes every test. If
    // set_hex_overlay then refuses that row the result is 0, and later rows are not tried, so
    // reordering the tile table changes which tiles appear.
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& tile = gTileDesc[static_cast<std::size_t>(i)];
        if (is_flag_set(tile.feature_value, feature) && tile_drawn_for_variant(tile, hex) && fits(tile)) {
            return set_hex_overlay(hex, tile.id, i) ? 1 : 0;
        }
    }
    return 0;
}

// Shared by both kinds of works. digits[0] is the hex's own digit and digits[1] to digits[6] say
// which sides join; the caller chooses the kind by feature and is responsible for the hex's
// feature flag.
int repattern_works(WorldHex& hex, const int digits[PATTERN_DIGITS], int feature)
{
    // An own digit of 0 means the hex has no works of its own, whatever its side digits say.
    // Dropping the overlay then counts as success, and no transition or tile is needed.
    if (digits[0] == 0) {
        remove_overlay_by_feature(hex, feature);
        return 1;
    }
    if (!feature_transition_exists(hex, feature)) {
        return 0;
    }
    return place_first_fitting(hex, feature, [&](const TileDesc& tile) {
        return base_fits(tile, hex) && digits_match_code(digits, tile.works_code);
    });
}

bool carries(const WorldHex& hex, int feature)
{
    return is_flag_set(hex.features, feature);
}

// Both kinds count as works when sides are joined, so fired and unfired works connect to each
// other.
bool carries_works(const WorldHex& hex)
{
    return carries(hex, FEATURE_WORKS) || carries(hex, FEATURE_FIRED_WORKS);
}

// The digit of a neighbour's side code 5 that faces back to the hex it
// neighbours in direction d.
int facing_digit(int d)
{
    // The opposite of direction d is (d + 3) % 6, and side digits start at 1 because digit 0 is
    // the hex's own. For d = 0 this gives 4, for d = 3 it gives 1, and for d = 4 it gives 2.
    return (d + 3) % 6 + 1;
}

// Joins a neighbour's works again by the kind it carries; one without works
// needs nothing.
int rejoin_works(WorldHex& hex)
{
    int digits[PATTERN_DIGITS];
    unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_code5);
    // FEATURE_WORKS is tested first, so a hex with both flags would be joined as unfired works.
    if (carries(hex, FEATURE_WORKS)) {
        return repattern_feature_16_hex(hex, digits);
    }
    if (carries(hex, FEATURE_FIRED_WORKS)) {
        return repattern_feature_131072_hex(hex, digits);
    }
    return 1;
}

// Slot 0 is the patch's own hex and slots 1 to 6 its neighbours. Slots that were not saved hold no
// hex to work on and must be skipped here as in every other loop over the patch.
void refresh_patch(SavedHexes& patch, int refresh)
{
    if (!refresh) {
        return;
    }
    for (int i = 0; i < 7; ++i) {
        if (patch.saved[i]) {
            refresh_hex_tiles(patch.hexes[i]);
        }
    }
}

// Runs change on the patch; a failure puts the patch back as it was.
template <class Change>
int change_patch(SavedHexes& patch, int refresh, Change&& change)
{
    // Without a saved centre hex there is nothing to change, so the change is never called.
    if (!patch.saved[0]) {
        return 0;
    }
    // The change may edit the centre and several neighbours before a later step fails. The copy of
    // the whole patch lets each change return false at any point without undoing its own edits.
    const SavedHexes before = patch;
    if (!change(patch.hexes[0])) {
        patch = before;
        return 0;
    }
    // The refresh waits until the whole change has succeeded, so tiles are not refreshed for a
    // state that is about to be put back.
    refresh_patch(patch, refresh);
    return 1;
}

// A feature of the hex alone: added when its transition exists and a tile
// fits, removed when the hex carries it; with rejoin the hex's other overlays
// are joined again after.
int add_single_feature(SavedHexes& patch, int refresh, int feature, int (*choose)(WorldHex&), bool rejoin)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        if (!feature_transition_exists(hex, feature)) {
            return false;
        }
        // The flag is set before the tile is chosen because a choose function may read
        // hex.features, as the pontoon's does. If no tile fits, change_patch takes the flag away
        // again with the rest.
        hex.features = add_flag(hex.features, feature);
        return choose(hex) == 1 && (!rejoin || repattern_hex_overlays(hex) == 1);
    });
}

// Fails on a hex that does not carry the feature, so a caller can tell a removal from a call that
// had nothing to do. With rejoin, a failure to join the remaining overlays also cancels the
// removal.
int remove_single_feature(SavedHexes& patch, int refresh, int feature, bool rejoin)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        if (!carries(hex, feature)) {
            return false;
        }
        hex.features = remove_flag(hex.features, feature);
        remove_overlay_by_feature(hex, feature);
        return !rejoin || repattern_hex_overlays(hex) == 1;
    });
}

// Every neighbour's digit of side code 5 that faces the patch's hex becomes
// value; the neighbours with works are joined again (after an add, only those
// whose own digit is set).
bool set_facing_works_digits(SavedHexes& patch, int value)
{
    for (int d = 0; d < 6; ++d) {
        if (!patch.saved[d + 1]) {
            continue;
        }
        WorldHex& n = patch.hexes[d + 1];
        int nd[PATTERN_DIGITS];
        unpack_pattern_code(nd, PATTERN_DIGITS, n.side_code5);
        // The digit is stored even in a neighbour without works; only the choice of a tile is
        // skipped for it. With value 1, a neighbour whose own digit is 0 is left out, since
        // joining it would take the path that removes its overlay.
        nd[facing_digit(d)] = value;
        pack_pattern_code(nd, PATTERN_DIGITS, &n.side_code5);
        if ((value == 0 || nd[0] != 0) && !rejoin_works(n)) {
            return false;
        }
    }
    return true;
}

// own_digit is the kind's mark in digit 0 of side code 5: 1 for works, 2 for fired works. The
// tile's works_code is matched against it together with the six sides.
int add_works_on(SavedHexes& patch, int refresh, int feature, int own_digit)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        int digits[PATTERN_DIGITS];
        unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_code5);
        digits[0] = own_digit;
        for (int d = 0; d < 6; ++d) {
            // Side digits are only set here, never cleared, so a digit already stored for a side,
            // including one towards an unsaved neighbour, is kept. With works in directions 0 and
            // 3 and own digit 1, an empty code becomes 1100100.
            if (patch.saved[d + 1] && carries_works(patch.hexes[d + 1])) {
                digits[d + 1] = 1;
            }
        }
        pack_pattern_code(digits, PATTERN_DIGITS, &hex.side_code5);
        // This may run before the flag is set because feature_transition_exists adds the feature
        // to the flags itself. The neighbours come last: they are joined to works that are known
        // to have a tile.
        if (!repattern_works(hex, digits, feature)) {
            return false;
        }
        hex.features = add_flag(hex.features, feature);
        return set_facing_works_digits(patch, 1);
    });
}

// A patch of the map's hex, changed by change and written back on success.
template <class Change>
int change_map(int x, int y, Change&& change)
{
    if (!is_world_xy(x, y)) {
        return 0;
    }
    // The change works on a copy of the hex and its neighbours, so a failure needs no undoing on
    // the map: the copy is simply not written back.
    SavedHexes patch;
    save_hexes_around(x, y, &patch);
    if (!change(patch)) {
        return 0;
    }
    restore_saved_hexes(x, y, patch);
    return 1;
}

// Adapts a change that needs only the patch and refresh to map coordinates. Changes with further
// arguments call change_map with their own lambda.
int on_map(int (*change)(SavedHexes&, int), int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return change(p, refresh); });
}

int on_map_picked(int (*change)(SavedHexes&, const HexPick*, int, int), const HexPick* picks, int count, int refresh)
{
    // The picks are checked before picks[0] is read. The first pick becomes the centre of the
    // patch, so the other two must be its neighbours to be found in it.
    if (count != 3 || picks == nullptr) {
        return 0;
    }
    return change_map(picks[0].x, picks[0].y, [&](SavedHexes& p) { return change(p, picks, count, refresh); });
}

constexpr int FEATURE_RIVER = 2;
// Covered and area are two states of the same digits in side_codes[0]: a partly filled hex shows
// an area overlay, a full one a covered base tile. Where the covered flag is set, the area flag is
// cleared in the same step.
constexpr int FEATURE_COVERED = 4;
constexpr int FEATURE_AREA = 128;
constexpr int FEATURE_TOWN = 65536;

// The two corner digits of a neighbour in direction d that touch the hex: the
// corners at the ends of its side that faces back.
void touching_corners(int d, int* a, int* b)
{
    // m is the direction that faces back, and its side lies between corners m and m + 1, with
    // corner 6 standing in for 0. For d = 0 the corners are 3 and 4; for d = 3 they are 6 and 1.
    const int m = (d + 3) % 6;
    *a = m == 0 ? 6 : m;
    *b = m + 1;
}

// Looks at the six corners only. Digit 0, the hex's own, is skipped, so callers that need a full
// code of 1111111 set it themselves.
bool all_corners(const int digits[PATTERN_DIGITS], int value)
{
    for (int i = 1; i < PATTERN_DIGITS; ++i) {
        if (digits[i] != value) {
            return false;
        }
    }
    return true;
}

void set_digits(int digits[PATTERN_DIGITS], int value)
{
    for (int i = 0; i < PATTERN_DIGITS; ++i) {
        digits[i] = value;
    }
}

// With part 0 the digits decide between an overlay, a covered base tile and a bare one; any other
// value forces the overlay.
int join_area(WorldHex& hex, const int digits[PATTERN_DIGITS], int part)
{
    return repattern_feature_128_hex(hex, digits, part);
}

// Covers or uncovers the hex's corner digit, making it all covered once all six are.
int cover_corner(WorldHex& hex, int corner, int value)
{
    int digits[PATTERN_DIGITS];
    // A covered hex has its cover in the base tile, so one corner cannot be taken from it
    // directly. It is first joined with all digits 0 to get a bare base tile, and its other
    // overlays are joined again on that.
    if (value == 0 && carries(hex, FEATURE_COVERED)) {
        hex.features = remove_flag(hex.features, FEATURE_COVERED);
        set_digits(digits, 0);
        if (!join_area(hex, digits, 0) || !repattern_hex_overlays(hex)) {
            return 0;
        }
        // Joining with zeros has just stored 0 as the code. The full code is put back so that the
        // step below clears one corner and keeps the rest: for corner 3 the result is 1110111.
        hex.side_codes[0] = 1111111;
    }
    unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_codes[0]);
    digits[corner] = value;
    // The sixth corner turns the hex from area to covered. Digit 0 must be set too, because
    // repattern_feature_128_hex takes the covered path only when all seven digits are 1: 0011111
    // with corner 1 added becomes 1111111.
    if (value != 0 && all_corners(digits, 1)) {
        hex.features = add_flag(remove_flag(hex.features, FEATURE_AREA), FEATURE_COVERED);
        digits[0] = 1;
    }
    if (!join_area(hex, digits, 0)) {
        return 0;
    }
    return value == 0 ? repattern_hex_overlays(hex) : 1;
}

// The patch's slot of a picked hex: 0 for the patch's own, d + 1 for its neighbour in direction d.
int patch_slot(const HexPick& first, const HexPick& pick)
{
    if (pick.x == first.x && pick.y == first.y) {
        return 0;
    }
    // A negative direction means the pick is not a neighbour of the first, which gives -1;
    // change_three_hexes refuses it before using it as an index.
    const int d = get_direction_between(first.x, first.y, pick.x, pick.y);
    return d >= 0 ? d + 1 : -1;
}

// The corner digit (1..6) of the pick's hex that the three picks share, 0
// when they do not meet at one corner.
int corner_of_three(const HexPick* picks, const HexPick& h)
{
    int dirs[2];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        if (picks[k].x == h.x && picks[k].y == h.y) {
            continue;
        }
        const int d = get_direction_between(h.x, h.y, picks[k].x, picks[k].y);
        // The test of n keeps dirs within its two places when h is not among the picks. A pick
        // that is not adjacent to h ends the search with 0.
        if (d < 0 || n == 2) {
            return 0;
        }
        dirs[n++] = d;
    }
    if (n != 2) {
        return 0;
    }
    // Directions k-1 and k meet at corner digit k (corner 6 between 5 and 0).
    const int lo = (dirs[0] + 1) % 6 == dirs[1] ? dirs[0] : (dirs[1] + 1) % 6 == dirs[0] ? dirs[1] : -1;
    // Two directions share a corner only when they follow each other round the hex. Directions 0
    // and 1 give corner 1, and 5 and 0 give corner 6, in either order. Directions 0 and 2 give 0,
    // and so does a pick listed twice.
    if (lo < 0) {
        return 0;
    }
    const int hi = (lo + 1) % 6;
    return hi == 0 ? 6 : hi;
}

// The patch must be centred on picks[0], since slots are worked out from it. The same corner has a
// different digit in each of the three hexes, so it is found anew for each; if any of them fails,
// change_patch puts back those already done.
template <class Cover>
int change_three_hexes(SavedHexes& patch, const HexPick* picks, int count, int refresh, Cover&& cover)
{
    if (count != 3 || picks == nullptr) {
        return 0;
    }
    return change_patch(patch, refresh, [&](WorldHex&) {
        for (int i = 0; i < 3; ++i) {
            const int slot = patch_slot(picks[0], picks[i]);
            if (slot < 0 || !patch.saved[slot]) {
                return false;
            }
            if (!corner_of_three(picks, picks[i])) {
                return false;
            }
            if (!cover(patch.hexes[slot], corner_of_three(picks, picks[i]))) {
                return false;
            }
        }
        return true;
    });
}

}  // namespace

bool tile_drawn_for_variant(const TileDesc& tile, const WorldHex& hex)
{
    // A 0 in the first place means the tile is for every variant. In later places a 0 is compared
    // like any other value.
    if (tile.variants[0] == 0) {
        return true;
    }
    for (const std::uint8_t v : tile.variants) {
        if (v == static_cast<std::uint8_t>(hex.variant)) {
            return true;
        }
    }
    return false;
}

bool feature_transition_exists(const WorldHex& hex, int feature)
{
    // The feature is added to a copy of the flags for the question, so the answer is the same
    // whether or not the hex already carries it, and the hex is not changed.
    return find_transfx_tile(add_flag(hex.features, feature)) != NO_NOTHING;
}

int repattern_feature_16_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return repattern_works(hex, digits, FEATURE_WORKS);
}

int repattern_feature_131072_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    return repattern_works(hex, digits, FEATURE_FIRED_WORKS);
}

int repattern_feature_524288_hex(WorldHex& hex)
{
    // Abatis do not join with neighbours, so the first abatis row drawn for the hex's variant is
    // taken without a further test.
    return place_first_fitting(hex, FEATURE_ABATIS, [](const TileDesc&) { return true; });
}

int repattern_feature_8192_hex(WorldHex& hex)
{
    // The bridge is matched to side_codes[1] in the light of the hex's features, so both must be
    // up to date before the call.
    return place_first_fitting(hex, FEATURE_PONTOON, [&](const TileDesc& tile) {
        return find_pattern_in_list_by_feature(tile.side2_codes, hex.side_codes[1], hex.features);
    });
}

int repattern_hex_overlays(WorldHex& hex)
{
    if (count_hex_overlays(hex) == 0) {
        return 1;
    }
    const WorldHex before = hex;
    // The overlays are cleared and placed again in their old slot order, each chosen from the
    // hex's present codes. The copy gives the list of what to place and also the state to return
    // to, so a failure leaves the hex as it was.
    clear_hex_overlays(hex);
    int digits[PATTERN_DIGITS];
    unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_code5);
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        const int index = before.overlay_index[s];
        if (before.overlay_ids[s] == NO_NOTHING) {
            continue;
        }
        // The stored index is used to read the tile table for the feature, so one outside the
        // table cannot be joined and fails the whole hex.
        if (index < 0 || index >= gNumTiles) {
            hex = before;
            return 0;
        }
        int placed = 0;
        switch (gTileDesc[static_cast<std::size_t>(index)].feature_value) {
            case FEATURE_WORKS: placed = repattern_feature_16_hex(hex, digits); break;
            case FEATURE_FIRED_WORKS: placed = repattern_feature_131072_hex(hex, digits); break;
            case FEATURE_ABATIS: placed = repattern_feature_524288_hex(hex); break;
            case FEATURE_PONTOON: placed = repattern_feature_8192_hex(hex); break;
            case FEATURE_AREA: {
                int area[PATTERN_DIGITS];
                unpack_pattern_code(area, PATTERN_DIGITS, hex.side_codes[0]);
                // The overlay being placed again is an area overlay, so part is 1: even a code of
                // all ones or all zeros must not switch the base tile in the middle of this loop.
                placed = repattern_feature_128_hex(hex, area, 1);
                break;
            }
            // A line is joined again by its own code; the cover's choice is not
            // made here: its tile stays as it was rather than being dropped.
            default:
                placed = rejoin_line_overlay(hex, gTileDesc[static_cast<std::size_t>(index)].feature_value);
                // A negative result means the feature is not one that rejoin_line_overlay handles,
                // while 0 is a real failure and ends in the restore below.
                if (placed < 0) {
                    placed = set_hex_overlay(hex, before.overlay_ids[s], index) ? 1 : 0;
                }
                break;
        }
        if (!placed) {
            hex = before;
            return 0;
        }
    }
    return 1;
}

int add_feature_16_on(SavedHexes& patch, int refresh)
{
    return add_works_on(patch, refresh, FEATURE_WORKS, 1);
}

int add_feature_131072_on(SavedHexes& patch, int refresh)
{
    return add_works_on(patch, refresh, FEATURE_FIRED_WORKS, 2);
}

// Removes either kind of works and also succeeds on a hex that has none. The neighbours' digits
// towards this hex are cleared in the same change, so their works no longer reach for it.
int remove_feature_16_on(SavedHexes& patch, int refresh)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        // Drops digit 0 and keeps the six sides: 1010010 and 2010010 both become 10010. The sides
        // still tell where neighbouring works lie if works are added here again.
        hex.side_code5 %= 1000000;
        remove_overlay_by_feature(hex, FEATURE_WORKS);
        remove_overlay_by_feature(hex, FEATURE_FIRED_WORKS);
        hex.features = remove_flag(remove_flag(hex.features, FEATURE_WORKS), FEATURE_FIRED_WORKS);
        return set_facing_works_digits(patch, 0);
    });
}

int add_feature_524288_on(SavedHexes& patch, int refresh)
{
    return add_single_feature(patch, refresh, FEATURE_ABATIS, repattern_feature_524288_hex, false);
}

int remove_feature_524288_on(SavedHexes& patch, int refresh)
{
    return remove_single_feature(patch, refresh, FEATURE_ABATIS, false);
}

// Unlike abatis, a pontoon has the hex's other overlays joined again afterwards, when added and
// when removed, and a failure there cancels the change.
int add_feature_8192_on(SavedHexes& patch, int refresh)
{
    return add_single_feature(patch, refresh, FEATURE_PONTOON, repattern_feature_8192_hex, true);
}

int remove_feature_8192_on(SavedHexes& patch, int refresh)
{
    return remove_single_feature(patch, refresh, FEATURE_PONTOON, true);
}

// Chooses the tile for the area digits of a hex. Callers set or clear the covered flag beforehand;
// this places the tile and stores the code.
int repattern_feature_128_hex(WorldHex& hex, const int digits[PATTERN_DIGITS], int part)
{
    enum { PART, ALL, NOTHING } mode = PART;
    // With part 0, 1111111 asks for a covered base tile, 0 for a bare one, and a mixture such as
    // 1000110 for an overlay.
    if (!part) {
        bool ones = digits[0] == 1;
        bool zeros = digits[0] == 0;
        for (int i = 1; i < PATTERN_DIGITS; ++i) {
            ones = ones && digits[i] == 1;
            zeros = zeros && digits[i] == 0;
        }
        mode = ones ? ALL : zeros ? NOTHING : PART;
    }
    // A bare base tile needs no transition, as no feature is being added.
    if ((mode == PART && !feature_transition_exists(hex, FEATURE_AREA)) ||
        (mode == ALL && !feature_transition_exists(hex, FEATURE_COVERED))) {
        return 0;
    }
    int code = 0;
    pack_pattern_code(digits, PATTERN_DIGITS, &code);
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& tile = gTileDesc[static_cast<std::size_t>(i)];
        // Overlay rows serve only the partial case; the other two replace the base tile itself.
        // Every candidate must also agree with the hex's remaining codes, so the exchange keeps
        // whatever else the base tile shows.
        const bool kind = mode == PART      ? is_flag_set(tile.feature_value, FEATURE_AREA) && tile.overlay
                          : mode == ALL     ? is_flag_set(tile.feature_value, FEATURE_COVERED) && !tile.overlay
                                            : !tile.overlay;
        if (!kind || !tile_drawn_for_variant(tile, hex) || !base_fits(tile, hex) ||
            !find_pattern_in_list_by_feature(tile.side2_codes, hex.side_codes[1], hex.features) ||
            !pattern_in_list(tile.side3_codes, hex.side_codes[2]) ||
            !pattern_codes_match(tile.side4_code, hex.side_codes[3]) || !digits_match_code(digits, tile.area_code)) {
            continue;
        }
        if (mode == PART) {
            if (!set_hex_overlay(hex, tile.id, i)) {
                return 0;
            }
            hex.features = add_flag(hex.features, FEATURE_AREA);
        } else {
            hex.tile_id = tile.id;
            hex.tile_index = i;
            remove_overlay_by_feature(hex, FEATURE_AREA);
            // A new base tile gives the hex its features afresh.
            refresh_hex_tiles(hex);
        }
        // The code is stored only once a tile has been placed, so a search that finds nothing
        // leaves the old one.
        hex.side_codes[0] = code;
        return 1;
    }
    return 0;
}

int repattern_feature_2_hex(WorldHex& hex, const int digits[PATTERN_DIGITS])
{
    // A hex with the river flag takes only river tiles. Without the flag the digits alone decide,
    // so the flag must be set or cleared before this is called.
    const bool river = carries(hex, FEATURE_RIVER);
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& tile = gTileDesc[static_cast<std::size_t>(i)];
        if (tile.overlay || (river && !is_flag_set(tile.feature_value, FEATURE_RIVER)) || !tile_drawn_for_variant(tile, hex) ||
            !pattern_codes_match(tile.base_mask, hex.base_code) ||
            !pattern_codes_match(tile.area_code, hex.side_codes[0]) || !digits_match_list(tile.base_patterns, digits)) {
            continue;
        }
        hex.tile_id = tile.id;
        hex.tile_index = i;
        refresh_hex_tiles(hex);
        // The new pattern is stored after the refresh and only on success; a failed search leaves
        // both tile and pattern alone.
        pack_pattern_code(digits, PATTERN_DIGITS, &hex.base_pattern);
        return 1;
    }
    return 0;
}

// The code is matched against the tile's spread_code and is not stored in the hex. Callers check
// the transition first, as it is not checked here.
int repattern_feature_65536_hex(WorldHex& hex, int code)
{
    return place_first_fitting(hex, FEATURE_TOWN,
                               [&](const TileDesc& tile) { return pattern_codes_match(tile.spread_code, code); });
}

// In AREA_FILL_MODE the whole hex is covered and the area spreads to the touching corners of its
// neighbours. In any other mode only the hex's own digit is set, its corners stay, and the
// neighbours are not touched.
int add_feature_128_on(SavedHexes& patch, int mode, int refresh)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        int digits[PATTERN_DIGITS];
        if (mode == AREA_FILL_MODE) {
            set_digits(digits, 1);
        } else {
            unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_codes[0]);
            digits[0] = 1;
        }
        // A hex whose six corners were already set becomes covered once its own digit joins them,
        // just as in the fill mode.
        if (all_corners(digits, 1)) {
            hex.features = add_flag(remove_flag(hex.features, FEATURE_AREA), FEATURE_COVERED);
            digits[0] = 1;
        }
        if (!join_area(hex, digits, 0)) {
            return false;
        }
        if (mode != AREA_FILL_MODE) {
            return true;
        }
        for (int d = 0; d < 6; ++d) {
            if (!patch.saved[d + 1]) {
                continue;
            }
            WorldHex& n = patch.hexes[d + 1];
            int nd[PATTERN_DIGITS];
            unpack_pattern_code(nd, PATTERN_DIGITS, n.side_codes[0]);
            int a = 0;
            int b = 0;
            touching_corners(d, &a, &b);
            // Only the two corners that touch the covered hex are added: an empty neighbour in
            // direction 0 goes from 0 to 1100, corners 3 and 4.
            nd[a] = nd[b] = 1;
            if (!join_area(n, nd, 0)) {
                return false;
            }
        }
        return true;
    });
}

// In AREA_FILL_MODE the hex is cleared and the corners that touch it are taken from each
// neighbour. In any other mode only the hex's own digit goes and its corners stay.
int remove_feature_128_on(SavedHexes& patch, int mode, int refresh)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        int digits[PATTERN_DIGITS];
        if (mode == AREA_FILL_MODE) {
            set_digits(digits, 0);
            hex.features = remove_flag(remove_flag(hex.features, FEATURE_AREA), FEATURE_COVERED);
            if (!join_area(hex, digits, 0)) {
                return false;
            }
            for (int d = 0; d < 6; ++d) {
                if (!patch.saved[d + 1]) {
                    continue;
                }
                WorldHex& n = patch.hexes[d + 1];
                // A covered neighbour is first given a bare base tile, for which digits still
                // holds zeros, and then the full code again. Taking the corners for direction 0
                // from that leaves 1110011.
                if (carries(n, FEATURE_COVERED)) {
                    n.features = remove_flag(n.features, FEATURE_COVERED);
                    if (!join_area(n, digits, 0)) {
                        return false;
                    }
                    n.side_codes[0] = 1111111;
                }
                int nd[PATTERN_DIGITS];
                unpack_pattern_code(nd, PATTERN_DIGITS, n.side_codes[0]);
                int a = 0;
                int b = 0;
                touching_corners(d, &a, &b);
                nd[a] = nd[b] = 0;
                remove_overlay_by_feature(n, FEATURE_AREA);
                if (!join_area(n, nd, 0)) {
                    return false;
                }
            }
            return true;
        }
        int part = 0;
        if (carries(hex, FEATURE_COVERED)) {
            hex.features = remove_flag(hex.features, FEATURE_COVERED);
            set_digits(digits, 0);
            if (!join_area(hex, digits, 0)) {
                return false;
            }
            // Here the code has six ones: the own digit is already gone and the six corners
            // remain, to be shown as an overlay.
            hex.side_codes[0] = 111111;
            part = 1;
        }
        unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_codes[0]);
        digits[0] = 0;
        // Without a cover the digits decide: 1000000 becomes 0 and gives a bare base tile, while
        // 1000110 becomes 110 and stays an overlay.
        return join_area(hex, digits, part) == 1;
    });
}

int add_feature_128_three_hexes_on(SavedHexes& patch, const HexPick* picks, int count, int refresh)
{
    return change_three_hexes(patch, picks, count, refresh,
                              [](WorldHex& hex, int corner) { return cover_corner(hex, corner, 1); });
}

int remove_feature_128_three_hexes_on(SavedHexes& patch, const HexPick* picks, int count, int refresh)
{
    return change_three_hexes(patch, picks, count, refresh,
                              [](WorldHex& hex, int corner) { return cover_corner(hex, corner, 0); });
}

int add_feature_2_on(SavedHexes& patch, int refresh)
{
    // A river can be added only where the base code is 0, and removed only under the same
    // condition.
    if (!patch.saved[0] || patch.hexes[0].base_code != 0 || !feature_transition_exists(patch.hexes[0], FEATURE_RIVER)) {
        return 0;
    }
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        // The river replaces all the hex's earlier feature flags rather than being added to them,
        // so everything chosen below sees a hex with a river alone.
        hex.features = FEATURE_RIVER;
        int digits[PATTERN_DIGITS];
        unpack_pattern_code(digits, PATTERN_DIGITS, hex.base_pattern);
        digits[0] = 3;
        for (int d = 0; d < 6; ++d) {
            // Sides towards unsaved neighbours count as river, so the river runs on over the edge
            // of the patch. With a river only in direction 1 and all neighbours saved, an empty
            // pattern becomes 3010000.
            if (!patch.saved[d + 1] || carries(patch.hexes[d + 1], FEATURE_RIVER)) {
                digits[d + 1] = 1;
            }
        }
        if (!repattern_feature_2_hex(hex, digits) || !repattern_hex_overlays(hex)) {
            return false;
        }
        for (int d = 0; d < 6; ++d) {
            // Only neighbours with a river are changed; each gets the digit facing this hex and a
            // base tile to match.
            if (!patch.saved[d + 1] || !carries(patch.hexes[d + 1], FEATURE_RIVER)) {
                continue;
            }
            WorldHex& n = patch.hexes[d + 1];
            int nd[PATTERN_DIGITS];
            unpack_pattern_code(nd, PATTERN_DIGITS, n.base_pattern);
            nd[facing_digit(d)] = 1;
            if (!repattern_feature_2_hex(n, nd)) {
                return false;
            }
        }
        return true;
    });
}

int remove_feature_2_on(SavedHexes& patch, int refresh)
{
    if (!patch.saved[0] || !carries(patch.hexes[0], FEATURE_RIVER) || patch.hexes[0].base_code != 0) {
        return 0;
    }
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        hex.features = remove_flag(hex.features, FEATURE_RIVER);
        // Digit 0 of these two codes is set anew from the features that remain, while the six
        // sides are kept: 3010010 becomes 1010010 if the flag is still there and 10010 if not.
        hex.side_codes[2] = hex.side_codes[2] % 1000000 + (carries(hex, 1024) ? 1000000 : 0);
        hex.side_codes[1] = hex.side_codes[1] % 1000000 + (carries(hex, 32) ? 1000000 : 0);
        int digits[PATTERN_DIGITS];
        set_digits(digits, 0);
        if (!repattern_feature_2_hex(hex, digits) || !repattern_hex_overlays(hex)) {
            return false;
        }
        for (int d = 0; d < 6; ++d) {
            if (!patch.saved[d + 1]) {
                continue;
            }
            WorldHex& n = patch.hexes[d + 1];
            int nd[PATTERN_DIGITS];
            unpack_pattern_code(nd, PATTERN_DIGITS, n.base_pattern);
            nd[facing_digit(d)] = 0;
            // A river neighbour needs a new base tile for its shorter pattern. One with neither a
            // river nor a feature of the other group keeps its pattern unchanged.
            if (carries(n, FEATURE_RIVER)) {
                if (!repattern_feature_2_hex(n, nd)) {
                    return false;
                }
            } else if (clear_feature_256_group(n.features) != n.features) {
                // The creek and bridge lines keep their tiles; the digit is kept for their join.
                pack_pattern_code(nd, PATTERN_DIGITS, &n.base_pattern);
            }
        }
        return true;
    });
}

// The first call places the town in the hex alone, with code 1000000. A second call on the same
// hex fills it with 1111111 and spreads the town to the neighbours.
int add_feature_65536_on(SavedHexes& patch, int refresh)
{
    if (!patch.saved[0] || !feature_transition_exists(patch.hexes[0], FEATURE_TOWN)) {
        return 0;
    }
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        const bool had = carries(hex, FEATURE_TOWN);
        hex.features = add_flag(hex.features, FEATURE_TOWN);
        if (!repattern_feature_65536_hex(hex, had ? 1111111 : 1000000)) {
            return false;
        }
        if (!had) {
            return true;
        }
        // By direction, the spread covers the neighbour's own digit, the side facing back and the
        // sides next to it. For direction 0 the facing digit is 4, so digits 3, 4 and 5 are set:
        // 1001110.
        static constexpr int kSpread[6] = {1001110, 1000111, 1100011, 1110001, 1111000, 1011100};
        for (int d = 0; d < 6; ++d) {
            if (!patch.saved[d + 1]) {
                continue;
            }
            WorldHex& n = patch.hexes[d + 1];
            // A neighbour that already has a town or cannot take one is passed over without
            // failing the change. One that can take it but has no fitting tile fails the whole
            // change.
            if (carries(n, FEATURE_TOWN) || !feature_transition_exists(n, FEATURE_TOWN)) {
                continue;
            }
            n.features = add_flag(n.features, FEATURE_TOWN);
            if (!repattern_feature_65536_hex(n, kSpread[d])) {
                return false;
            }
        }
        return true;
    });
}

// Takes the town from this hex only; what it spread to the neighbours stays.
int remove_feature_65536_on(SavedHexes& patch, int refresh)
{
    return remove_single_feature(patch, refresh, FEATURE_TOWN, false);
}

// The functions from here on do the same changes on the map itself: 0 off the map or when the
// change fails, with the map left as it was, and 1 once the patch is written back.
int add_feature_16(int x, int y, int refresh) { return on_map(add_feature_16_on, x, y, refresh); }
int add_feature_131072(int x, int y, int refresh) { return on_map(add_feature_131072_on, x, y, refresh); }
int remove_feature_16(int x, int y, int refresh) { return on_map(remove_feature_16_on, x, y, refresh); }
int add_feature_524288(int x, int y, int refresh) { return on_map(add_feature_524288_on, x, y, refresh); }
int remove_feature_524288(int x, int y, int refresh) { return on_map(remove_feature_524288_on, x, y, refresh); }
int add_feature_8192(int x, int y, int refresh) { return on_map(add_feature_8192_on, x, y, refresh); }
int remove_feature_8192(int x, int y, int refresh) { return on_map(remove_feature_8192_on, x, y, refresh); }
int add_feature_128(int x, int y, int mode, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return add_feature_128_on(p, mode, refresh); });
}

int remove_feature_128(int x, int y, int mode, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return remove_feature_128_on(p, mode, refresh); });
}

int add_feature_128_three_hexes(const HexPick* picks, int count, int refresh)
{
    return on_map_picked(add_feature_128_three_hexes_on, picks, count, refresh);
}

int remove_feature_128_three_hexes(const HexPick* picks, int count, int refresh)
{
    return on_map_picked(remove_feature_128_three_hexes_on, picks, count, refresh);
}

int add_feature_2(int x, int y, int refresh) { return on_map(add_feature_2_on, x, y, refresh); }
int remove_feature_2(int x, int y, int refresh) { return on_map(remove_feature_2_on, x, y, refresh); }
int add_feature_65536(int x, int y, int refresh) { return on_map(add_feature_65536_on, x, y, refresh); }
int remove_feature_65536(int x, int y, int refresh) { return on_map(remove_feature_65536_on, x, y, refresh); }
// Fires the works of the hex and removes its abatis, each as a change of its own, so one can
// succeed where the other fails. The result tells of the abatis only; it is 0 when there were
// none, even if the works were fired.
int repattern_hex_after_combat(int hex)
{
    const WorldHex* h = world_hex(hex);
    if (h == nullptr) {
        return 0;
    }
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    if (carries(*h, FEATURE_WORKS)) {
        const int fired = change_map(x, y, [](SavedHexes& p) {
            const SavedHexes before = p;
            // Removing the works clears the own digit and the neighbours' joins before the fired
            // works set them again. Each step puts back only its own edits, so the copy taken
            // before both is what undoes the first when the second fails.
            if (remove_feature_16_on(p, 1) && add_feature_131072_on(p, 1)) {
                return true;
            }
            p = before;
            return false;
        });
        if (!fired) {
            tarni_log(TRACE_WARNING, "No tile fits the fired works of hex %d; the hex stays as it was", hex);
        }
    }
    if (!carries(*h, FEATURE_ABATIS)) {
        return 0;
    }
    const int removed = remove_feature_524288(x, y, 1);
    if (!removed) {
        tarni_log(TRACE_WARNING, "The abatis of hex %d could not be removed; the hex stays as it was", hex);
    }
    return removed;
}

// The order decides: a pontoon site offers only bridge work, whatever else the hex carries, and
// works are fired before abatis are considered. A hex with none of these is offered new abatis.
int choose_engineer_work(int features)
{
    if (is_flag_set(features, FEATURE_PONTOON_SITE)) {
        return is_flag_set(features, FEATURE_PONTOON) ? WORK_TAKE_UP_BRIDGE : WORK_LAY_BRIDGE;
    }
    if (is_flag_set(features, FEATURE_WORKS)) {
        return WORK_FIRE_WORKS;
    }
    return is_flag_set(features, FEATURE_ABATIS) ? WORK_REMOVE_ABATIS : WORK_BUILD_ABATIS;
}

int apply_engineer_work_on(SavedHexes& patch, int work)
{
    switch (work) {
        case WORK_LAY_BRIDGE: return add_feature_8192_on(patch, 1);
        case WORK_TAKE_UP_BRIDGE: return remove_feature_8192_on(patch, 1);
        case WORK_BUILD_ABATIS: return add_feature_524288_on(patch, 1);
        case WORK_REMOVE_ABATIS: return remove_feature_524288_on(patch, 1);
        case WORK_FIRE_WORKS: {
            // As this is one work made of two changes, the patch is put back here if the second
            // fails; callers may hold the patch themselves and expect it unchanged after a 0.
            const SavedHexes before = patch;
            if (remove_feature_16_on(patch, 1) && add_feature_131072_on(patch, 1)) {
                return 1;
            }
            patch = before;
            return 0;
        }
        default: return 0;
    }
}

// A trial of the work that apply_engineer_work would do: it runs in full on a copy that is never
// written back, so the answer includes whether fitting tiles exist.
int try_engineer_work(int x, int y)
{
    if (!is_world_xy(x, y)) {
        return 0;
    }
    SavedHexes copy;
    save_hexes_around(x, y, &copy);
    return apply_engineer_work_on(copy, choose_engineer_work(copy.hexes[0].features));
}

int apply_engineer_work(int x, int y)
{
    // The work is chosen again from the hex's present features, not handed over from an earlier
    // trial. If the hex has changed since, a different work may be done.
    return change_map(x, y, [](SavedHexes& p) { return apply_engineer_work_on(p, choose_engineer_work(p.hexes[0].features)); });
}
