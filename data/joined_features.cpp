// Adding and removing works, fired works, abatis and pontoon bridges with the
// tiles of the hex and its neighbours chosen again; the change after a fight;
// the engineers' works.
#include "data/joined_features.h"

#include "data/hex_math.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok_support.h"
#include "platform/trace_log.h"
#include "platform/types.h"

namespace {

bool variant_fits(const TileDesc& tile, const WorldHex& hex)
{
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
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& tile = gTileDesc[static_cast<std::size_t>(i)];
        if (is_flag_set(tile.feature_value, feature) && variant_fits(tile, hex) && fits(tile)) {
            return set_hex_overlay(hex, tile.id, i) ? 1 : 0;
        }
    }
    return 0;
}

int repattern_works(WorldHex& hex, const int digits[PATTERN_DIGITS], int feature)
{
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

bool carries_works(const WorldHex& hex)
{
    return carries(hex, FEATURE_WORKS) || carries(hex, FEATURE_FIRED_WORKS);
}

// The digit of a neighbour's side code 5 that faces back to the hex it
// neighbours in direction d.
int facing_digit(int d)
{
    return (d + 3) % 6 + 1;
}

// Joins a neighbour's works again by the kind it carries; one without works
// needs nothing.
int rejoin_works(WorldHex& hex)
{
    int digits[PATTERN_DIGITS];
    unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_code5);
    if (carries(hex, FEATURE_WORKS)) {
        return repattern_feature_16_hex(hex, digits);
    }
    if (carries(hex, FEATURE_FIRED_WORKS)) {
        return repattern_feature_131072_hex(hex, digits);
    }
    return 1;
}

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
    if (!patch.saved[0]) {
        return 0;
    }
    const SavedHexes before = patch;
    if (!change(patch.hexes[0])) {
        patch = before;
        return 0;
    }
    refresh_patch(patch, refresh);
    return 1;
}

int add_works_on(SavedHexes& patch, int refresh, int feature, int own_digit)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        int digits[PATTERN_DIGITS];
        unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_code5);
        digits[0] = own_digit;
        for (int d = 0; d < 6; ++d) {
            if (patch.saved[d + 1] && carries_works(patch.hexes[d + 1])) {
                digits[d + 1] = 1;
            }
        }
        pack_pattern_code(digits, PATTERN_DIGITS, &hex.side_code5);
        if (!repattern_works(hex, digits, feature)) {
            return false;
        }
        hex.features = add_flag(hex.features, feature);
        for (int d = 0; d < 6; ++d) {
            if (!patch.saved[d + 1]) {
                continue;
            }
            WorldHex& n = patch.hexes[d + 1];
            int nd[PATTERN_DIGITS];
            unpack_pattern_code(nd, PATTERN_DIGITS, n.side_code5);
            nd[facing_digit(d)] = 1;
            pack_pattern_code(nd, PATTERN_DIGITS, &n.side_code5);
            if (nd[0] != 0 && !rejoin_works(n)) {
                return false;
            }
        }
        return true;
    });
}

// A patch of the map's hex, changed by change and written back on success.
template <class Change>
int change_map(int x, int y, Change&& change)
{
    if (!is_world_xy(x, y)) {
        return 0;
    }
    SavedHexes patch;
    save_hexes_around(x, y, &patch);
    if (!change(patch)) {
        return 0;
    }
    restore_saved_hexes(x, y, patch);
    return 1;
}

}  // namespace

bool feature_transition_exists(const WorldHex& hex, int feature)
{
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
    return place_first_fitting(hex, FEATURE_ABATIS, [](const TileDesc&) { return true; });
}

int repattern_feature_8192_hex(WorldHex& hex)
{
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
    clear_hex_overlays(hex);
    int digits[PATTERN_DIGITS];
    unpack_pattern_code(digits, PATTERN_DIGITS, hex.side_code5);
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        const int index = before.overlay_index[s];
        if (before.overlay_ids[s] == NO_NOTHING) {
            continue;
        }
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
            // The line tools' and the cover's own choices are not made here:
            // their tiles stay as they were rather than being dropped.
            default: placed = set_hex_overlay(hex, before.overlay_ids[s], index) ? 1 : 0; break;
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

int remove_feature_16_on(SavedHexes& patch, int refresh)
{
    return change_patch(patch, refresh, [&](WorldHex& hex) {
        hex.side_code5 %= 1000000;
        remove_overlay_by_feature(hex, FEATURE_WORKS);
        remove_overlay_by_feature(hex, FEATURE_FIRED_WORKS);
        hex.features = remove_flag(remove_flag(hex.features, FEATURE_WORKS), FEATURE_FIRED_WORKS);
        for (int d = 0; d < 6; ++d) {
            if (!patch.saved[d + 1]) {
                continue;
            }
            WorldHex& n = patch.hexes[d + 1];
            int nd[PATTERN_DIGITS];
            unpack_pattern_code(nd, PATTERN_DIGITS, n.side_code5);
            nd[facing_digit(d)] = 0;
            pack_pattern_code(nd, PATTERN_DIGITS, &n.side_code5);
            if (!rejoin_works(n)) {
                return false;
            }
        }
        return true;
    });
}

int add_feature_524288_on(SavedHexes& patch, int refresh)
{
    return change_patch(patch, refresh, [](WorldHex& hex) {
        if (!feature_transition_exists(hex, FEATURE_ABATIS)) {
            return false;
        }
        hex.features = add_flag(hex.features, FEATURE_ABATIS);
        return repattern_feature_524288_hex(hex) == 1;
    });
}

int remove_feature_524288_on(SavedHexes& patch, int refresh)
{
    return change_patch(patch, refresh, [](WorldHex& hex) {
        if (!carries(hex, FEATURE_ABATIS)) {
            return false;
        }
        hex.features = remove_flag(hex.features, FEATURE_ABATIS);
        remove_overlay_by_feature(hex, FEATURE_ABATIS);
        return true;
    });
}

int add_feature_8192_on(SavedHexes& patch, int refresh)
{
    return change_patch(patch, refresh, [](WorldHex& hex) {
        if (!feature_transition_exists(hex, FEATURE_PONTOON)) {
            return false;
        }
        hex.features = add_flag(hex.features, FEATURE_PONTOON);
        return repattern_feature_8192_hex(hex) == 1 && repattern_hex_overlays(hex) == 1;
    });
}

int remove_feature_8192_on(SavedHexes& patch, int refresh)
{
    return change_patch(patch, refresh, [](WorldHex& hex) {
        if (!carries(hex, FEATURE_PONTOON)) {
            return false;
        }
        hex.features = remove_flag(hex.features, FEATURE_PONTOON);
        remove_overlay_by_feature(hex, FEATURE_PONTOON);
        return repattern_hex_overlays(hex) == 1;
    });
}

int add_feature_16(int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return add_feature_16_on(p, refresh); });
}

int add_feature_131072(int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return add_feature_131072_on(p, refresh); });
}

int remove_feature_16(int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return remove_feature_16_on(p, refresh); });
}

int add_feature_524288(int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return add_feature_524288_on(p, refresh); });
}

int remove_feature_524288(int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return remove_feature_524288_on(p, refresh); });
}

int add_feature_8192(int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return add_feature_8192_on(p, refresh); });
}

int remove_feature_8192(int x, int y, int refresh)
{
    return change_map(x, y, [&](SavedHexes& p) { return remove_feature_8192_on(p, refresh); });
}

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
    return change_map(x, y, [](SavedHexes& p) { return apply_engineer_work_on(p, choose_engineer_work(p.hexes[0].features)); });
}
