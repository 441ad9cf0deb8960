// Cover, fields and slopes: the base tiles and overlays that draw a hex's
// ground, chosen from the tile table.
#include "data/ground_tiles.h"

#include "data/hex_math.h"
#include "data/joined_features.h"
#include "data/line_features.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "platform/random.h"
#include "platform/types.h"

namespace {

// Chooses rows of the tile table to draw a hex's cover, fields and slopes. The calls that take a
// map position run a change on one hex record inside change_hex_tiles, which undoes it on failure,
// and only then derive the hex links. The searches walk the table from row 0 and take the first
// row that fits, so the order of the table decides between equals. The woods and orchard routines
// hand over to each other by the hex's feature bits. The slope tools alter digits of the base code
// and look for a tile that draws the result.
bool carries(const WorldHex& hex, int feature)
{
    return is_flag_set(hex.features, feature);
}

bool has_lines(const WorldHex& hex)
{
    return (hex.features & LINE_FEATURES) != 0;
}

// The ground's own variant test: the hex's variant is one of the row's four
// (a first 0 is no wildcard here); a sloped hex takes any row.
bool ground_variant_fits(const TileDesc& t, const WorldHex& hex)
{
    if (hex.base_code != 0) {
        return true;
    }
    for (const std::uint8_t v : t.variants) {
        if (v == static_cast<std::uint8_t>(hex.variant)) {
            return true;
        }
    }
    return false;
}

// The index is not checked, so callers must keep it in 0 to gNumTiles - 1 and test a search result
// of -1 first.
const TileDesc& row(int i)
{
    return gTileDesc[static_cast<std::size_t>(i)];
}

// Id and index are written together, ahead of the refresh, so that refresh_hex_tiles works from
// the new tile.
void set_base_tile(WorldHex& hex, int i)
{
    hex.tile_id = row(i).id;
    hex.tile_index = i;
    refresh_hex_tiles(hex);
}

bool place_overlay(WorldHex& hex, int i)
{
    if (!set_hex_overlay(hex, row(i).id, i)) {
        return false;
    }
    refresh_hex_tiles(hex);
    return true;
}

// The plain base tile for the hex's heights and area, or -1.
int find_plain_row(const WorldHex& hex)
{
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = row(i);
        // The row needs only to have the plain bit here, whereas refit_feature_32768_overlay wants
        // a row whose whole feature value equals the one it looks for.
        if (!t.overlay && ground_variant_fits(t, hex) && pattern_codes_match(t.base_mask, hex.base_code) &&
            pattern_codes_match(t.area_code, hex.side_codes[0]) && is_flag_set(t.feature_value, FEATURE_PLAIN)) {
            return i;
        }
    }
    return -1;
}

// Runs the change on the map's hex with its neighbours saved; a failure puts
// all seven back. With refresh the hex's links are derived again.
template <class Change>
int on_map(int x, int y, int refresh, Change&& change)
{
    // The bounds come first because the change indexes gWorld directly.
    if (x < 0 || y < 0 || x >= gMapDesc.xsize || y >= gMapDesc.ysize) {
        return 0;
    }
    if (!change_hex_tiles(x, y, [&] { return change(gWorld[x][y]); })) {
        return 0;
    }
    // With refresh 0 a caller can change many hexes and derive the links once at the end, as
    // scatter_feature_32768 does.
    if (refresh) {
        update_hex_links(x, y);
    }
    return 1;
}

// The fields go under the cover first, and the cover is then laid again as
// the orchard form: the orchard's transitions are those of fields ground.
int add_feature_8_hex(WorldHex& hex)
{
    if (hex.base_code != 0 || hex.side_codes[0] == 1111111) {
        return 0;
    }
    // Remembered before the removal, because the refresh that follows the new base tile takes the
    // woods bit away.
    const bool covered = carries(hex, FEATURE_WOODS);
    if (covered && !remove_feature_32768_hex(hex)) {
        return 0;
    }
    // The fields tile takes the place of the plain one: its bit goes.
    hex.features = add_flag(remove_flag(hex.features, FEATURE_PLAIN), FEATURE_FIELDS);
    // The refit reads the fields bit to choose its row, so the bits are changed before it runs:
    // plain ground with features 1 has become 8 by now.
    if (find_transfx_tile(hex.features) == NO_NOTHING || !refit_feature_32768_overlay(hex)) {
        return 0;
    }
    // The hex has the fields bit at this point, so add_feature_32768_hex lays the orchard form.
    return !covered || add_feature_32768_hex(hex);
}

int remove_feature_8_hex(WorldHex& hex)
{
    if (!carries(hex, FEATURE_FIELDS) && !carries(hex, FEATURE_ORCHARD)) {
        return 0;
    }
    if (carries(hex, FEATURE_WOODS) || carries(hex, FEATURE_ORCHARD)) {
        // The inner call meets bare fields, since the cover has just gone, and so ends in the
        // lines below instead of coming back here. With the fields gone too, the last call lays
        // woods and not the orchard.
        return remove_feature_32768_hex(hex) && remove_feature_8_hex(hex) && add_feature_32768_hex(hex);
    }
    hex.features = remove_flag(hex.features, FEATURE_FIELDS);
    return refit_feature_32768_overlay(hex);
}

// The slope step of one hex's digit, kept within a change already saved.
bool step_digit(WorldHex& hex, int digit, int mode, int elevation)
{
    int digits[PATTERN_DIGITS];
    unpack_pattern_code(digits, PATTERN_DIGITS, hex.base_code);
    // Digit 0 is the centre and the digits from 1 are the corners. Lowering the centre of flat
    // ground gives -1 followed by zeros, which normalise_side_code turns into 0 followed by ones:
    // the corners now stand above the centre.
    digits[digit] += mode == PATTERN_RAISE ? 1 : -1;
    normalise_side_code(digits);
    return set_base_tile_from_pattern(digits, hex, mode, elevation) == 1;
}

// Works in both directions, as mode says. A failure can leave earlier picks already changed, so it
// must run inside change_hex_tiles.
bool raise_corner(const HexPick picks[3], int mode)
{
    for (int i = 0; i < 3; ++i) {
        const HexPick& p = picks[i];
        // A pick beyond the map's edge is passed over and not a failure, so a corner on the edge
        // is shaped in the hexes that exist.
        if (p.x < 0 || p.y < 0 || p.x >= gMapDesc.xsize || p.y >= gMapDesc.ysize) {
            continue;
        }
        const int corner = side_between_pattern_hexes(picks, p.x, p.y);
        // Elevation 0 means that only the shape changes; the hex's own level belongs to its
        // centre.
        if (corner < 1 || !step_digit(gWorld[p.x][p.y], corner, mode, 0)) {
            return false;
        }
    }
    return true;
}

// Accepts the whole stored map, border included: with xsize 20, column 19 passes here, while
// is_hex_on_map stops at 18.
bool on_the_map(const HexPick& p)
{
    return p.x >= 0 && p.y >= 0 && p.x < gMapDesc.xsize && p.y < gMapDesc.ysize;
}

// Three picks that meet at one corner: each a neighbour of the others.
bool picks_meet(const HexPick* picks)
{
    for (int i = 0; i < 3; ++i) {
        const HexPick& a = picks[i];
        // The pairs are 0 and 1, 1 and 2, 2 and 0. A hex is no neighbour of itself, so a pick
        // given twice is refused as well.
        const HexPick& b = picks[(i + 1) % 3];
        if (get_direction_between(a.x, a.y, b.x, b.y) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Takes the first woods row that suits the hex's variant, heights and area and whose features,
// joined to those of the hex, have a transition.
int add_feature_32768_hex(WorldHex& hex)
{
    if (carries(hex, FEATURE_FIELDS)) {
        return add_feature_262144_hex(hex);
    }
    if (!feature_transition_exists(hex, FEATURE_WOODS)) {
        return 0;
    }
    const bool lines = has_lines(hex);
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = row(i);
        if ((lines && !t.overlay) || !is_flag_set(t.feature_value, FEATURE_WOODS) ||
            find_transfx_tile(add_flag(hex.features, t.feature_value)) == NO_NOTHING || !ground_variant_fits(t, hex) ||
            !pattern_codes_match(t.base_mask, hex.base_code) || !pattern_codes_match(t.area_code, hex.side_codes[0])) {
            continue;
        }
        // On a hex with lines the cover goes over the base tile, which stays. If the overlay is
        // refused the search ends here; later rows are not tried.
        if (lines) {
            return place_overlay(hex, i) ? 1 : 0;
        }
        set_base_tile(hex, i);
        return 1;
    }
    return 0;
}

int remove_feature_32768_hex(WorldHex& hex)
{
    if (carries(hex, FEATURE_ORCHARD)) {
        return remove_feature_262144_hex(hex);
    }
    if (!carries(hex, FEATURE_WOODS)) {
        return 0;
    }
    const WorldHex before = hex;
    // With line features one overlay alone is taken to be the line, so the cover is looked for
    // among the overlays only when there are more.
    if (has_lines(hex) && count_hex_overlays(hex) > 1) {
        remove_overlay_by_feature(hex, FEATURE_WOODS);
    }
    const int plain = find_plain_row(hex);
    if (plain < 0) {
        // Puts back the overlay that may have been taken off above.
        hex = before;
        return 0;
    }
    set_base_tile(hex, plain);
    return 1;
}

int add_feature_262144_hex(WorldHex& hex)
{
    // Dropped before the transition test, so that both this test and those in the loop ask about
    // the orchard on the remaining features, not on top of the fields.
    hex.features = remove_flag(hex.features, FEATURE_FIELDS);
    if (!feature_transition_exists(hex, FEATURE_ORCHARD)) {
        return 0;
    }
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = row(i);
        if (t.overlay && is_flag_set(t.feature_value, FEATURE_ORCHARD) &&
            find_transfx_tile(add_flag(hex.features, t.feature_value)) != NO_NOTHING && ground_variant_fits(t, hex) &&
            pattern_codes_match(t.base_mask, hex.base_code)) {
            return place_overlay(hex, i) ? 1 : 0;
        }
    }
    return 0;
}

int remove_feature_262144_hex(WorldHex& hex)
{
    // With any overlay present the orchard must be one of them, and the base tile stays. Only a
    // hex without overlays can have the orchard in its base tile, which is then exchanged for a
    // plain one.
    if (count_hex_overlays(hex) > 0) {
        if (!carries(hex, FEATURE_ORCHARD)) {
            return 0;
        }
        remove_overlay_by_feature(hex, FEATURE_ORCHARD);
        refresh_hex_tiles(hex);
        return 1;
    }
    // row does not check its index, so a hex without a valid tile has to be turned away first.
    if (hex.tile_index < 0 || hex.tile_index >= gNumTiles ||
        !is_flag_set(row(hex.tile_index).feature_value, FEATURE_ORCHARD)) {
        return 0;
    }
    const int plain = find_plain_row(hex);
    if (plain < 0) {
        return 0;
    }
    set_base_tile(hex, plain);
    return 1;
}

// It is the base tile that is chosen here, from the fields bit as it stands, so callers set or
// clear that bit beforehand.
int refit_feature_32768_overlay(WorldHex& hex)
{
    // A cover laid as an overlay stays over the new ground as it is.
    const int wanted = carries(hex, FEATURE_FIELDS) ? FEATURE_FIELDS : FEATURE_PLAIN;
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = row(i);
        if (!t.overlay && t.feature_value == wanted && tile_drawn_for_variant(t, hex) &&
            pattern_codes_match(t.base_mask, hex.base_code)) {
            set_base_tile(hex, i);
            return 1;
        }
    }
    return 0;
}

void normalise_side_code(int digits[PATTERN_DIGITS])
{
    bool ones = true;
    bool twos = true;
    bool negative = false;
    for (int i = 0; i < PATTERN_DIGITS; ++i) {
        ones = ones && digits[i] == 1;
        twos = twos && digits[i] == 2;
        negative = negative || digits[i] < 0;
    }
    // Handled apart because the last step takes off only one level: all 2 would end as all 1.
    if (ones || twos) {
        for (int i = 0; i < PATTERN_DIGITS; ++i) {
            digits[i] = 0;
        }
        return;
    }
    if (negative) {
        for (int i = 0; i < PATTERN_DIGITS; ++i) {
            ++digits[i];
        }
    }
    // Judged after the lift above. A lowest digit of -1 is 0 by then, so the lift is not taken
    // back. Digits 2, 1, 1 and so on come down to 1, 0, 0.
    bool all_above = true;
    for (int i = 0; i < PATTERN_DIGITS; ++i) {
        all_above = all_above && digits[i] > 0;
    }
    if (all_above) {
        for (int i = 0; i < PATTERN_DIGITS; ++i) {
            --digits[i];
        }
    }
}

int set_base_tile_from_pattern(const int digits[PATTERN_DIGITS], WorldHex& hex, int mode, int elevation)
{
    for (int i = 0; i < PATTERN_DIGITS; ++i) {
        if (digits[i] < 0 || digits[i] > 8) {
            return 0;  // a height the codes cannot hold
        }
    }
    const WorldHex before = hex;
    // Woods on plain ground add up to 32769. Any further bit makes the sum larger, such as 32776
    // with fields, and then the cover has to come off before the ground is matched.
    const bool cover_off = carries(hex, FEATURE_WOODS) && hex.features > FEATURE_WOODS + FEATURE_PLAIN;
    if (cover_off && !remove_feature_32768_hex(hex)) {
        hex = before;
        return 0;
    }
    int code = 0;
    pack_pattern_code(digits, PATTERN_DIGITS, &code);
    // Read again after the removal: true only for a cover that stayed on, and the new row must
    // then draw the woods too.
    const bool woods = carries(hex, FEATURE_WOODS);
    int found = -1;
    for (int i = 0; i < gNumTiles && found < 0; ++i) {
        const TileDesc& t = row(i);
        if (t.feature_value != 0 && is_flag_set(hex.features, t.feature_value) &&
            (!woods || is_flag_set(t.feature_value, FEATURE_WOODS)) && pattern_codes_match(t.base_mask, code) &&
            (code != 0 || ground_variant_fits(t, hex)) && !t.overlay &&
            pattern_codes_match(t.area_code, hex.side_codes[0]) && pattern_codes_match(t.works_code, hex.side_code5) &&
            (code == 0 || !is_flag_set(t.feature_value, FEATURE_FIELDS))) {
            found = i;
        }
    }
    if (found < 0) {
        hex = before;
        return 0;
    }
    if (elevation) {
        // Lowering a hex at level 0 would give -1, which is refused with the record put back.
        const int level = hex.elevation + (mode == PATTERN_RAISE ? 1 : -1);
        if (level < 0) {
            hex = before;
            return 0;
        }
        hex.elevation = level;
    }
    // The new code must be in place before the cover is laid again, since add_feature_32768_hex
    // matches its rows against it.
    hex.base_code = code;
    set_base_tile(hex, found);
    if (cover_off && !add_feature_32768_hex(hex)) {
        hex = before;
        return 0;
    }
    return 1;
}

int add_feature_32768(int x, int y, int refresh)
{
    return on_map(x, y, refresh, add_feature_32768_hex);
}

int remove_feature_32768(int x, int y, int refresh)
{
    return on_map(x, y, refresh, remove_feature_32768_hex);
}

int add_feature_8(int x, int y, int refresh)
{
    // add_feature_8_hex changes bits and tiles before it knows that all steps succeed; the undo
    // rests with on_map.
    return on_map(x, y, refresh, add_feature_8_hex);
}

int remove_feature_8(int x, int y, int refresh)
{
    return on_map(x, y, refresh, remove_feature_8_hex);
}

int toggle_feature_32768(int x, int y, int refresh)
{
    if (!is_world_xy(x, y)) {
        return 0;
    }
    const WorldHex& hex = gWorld[x][y];
    // An exact comparison: plain ground with any other feature gets no cover here.
    if (hex.features == FEATURE_PLAIN) {
        return add_feature_32768(x, y, refresh);
    }
    if (carries(hex, FEATURE_WOODS)) {
        return remove_feature_32768(x, y, refresh);
    }
    return 0;
}

void scatter_feature_32768()
{
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            // One number is drawn for each hex visited, column by column, even where the toggle
            // then does nothing, so the same generator state picks the same hexes.
            if (get_random_number() % 2 == 1) {
                (void)toggle_feature_32768(x, y, 0);
            }
        }
    }
    update_all_hex_links();
}

int apply_base_pattern_one_hex(const HexPick* picks, int count, int mode)
{
    if (count != 1 || picks == nullptr || !on_the_map(picks[0])) {
        return 0;
    }
    const int x = picks[0].x;
    const int y = picks[0].y;
    if (!change_hex_tiles(x, y, [&] { return step_digit(gWorld[x][y], 0, mode, 1); })) {
        return 0;
    }
    update_hex_links(x, y);
    return 1;
}

int apply_base_pattern_three_hexes(const HexPick* picks, int count, int mode)
{
    // The second and third pick must neighbour the first, because the saved hexes are the first
    // pick and its neighbours; a change elsewhere could not be undone.
    if (count != 3 || picks == nullptr || !on_the_map(picks[0]) || !picks_meet(picks)) {
        return 0;
    }
    if (!change_hex_tiles(picks[0].x, picks[0].y, [&] { return raise_corner(picks, mode); })) {
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        update_hex_links(picks[i].x, picks[i].y);
    }
    return 1;
}

int apply_base_patterns_around_hex(int x, int y)
{
    if (x < 0 || y < 0 || x >= gMapDesc.xsize || y >= gMapDesc.ysize) {
        return 0;
    }
    HexPick n[6];
    for (int d = 0; d < 6; ++d) {
        // Neighbours may lie off the map here; raise_corner leaves those out.
        get_neighbour_xy_unchecked(x, y, &n[d].x, &n[d].y, d);
    }
    const HexPick h{x, y};
    const HexPick corners[3][3] = {{h, n[0], n[1]}, {h, n[4], n[5]}, {h, n[5], n[0]}};
    const bool raised = change_hex_tiles(x, y, [&] {
        if (!step_digit(gWorld[x][y], 0, PATTERN_RAISE, 1)) {
            return false;
        }
        // The hex itself has a part in all three corners, n[0] and n[5] in two, n[1] and n[4] in
        // one. One saved change spans all of it, so a corner that fails also takes back the raised
        // centre.
        for (const auto& c : corners) {
            if (!raise_corner(c, PATTERN_RAISE)) {
                return false;
            }
        }
        return true;
    });
    if (!raised) {
        return 0;
    }
    // The neighbours were reshaped too, so their links are derived again along with the hex's own.
    update_hex_links_around(x, y);
    return 1;
}
