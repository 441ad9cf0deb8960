// Pattern codes, overlay slots, the saved hexes around a change, the blank map
// and the tile variants.
#include "data/hex_patterns.h"

#include <algorithm>

#include "data/hex_math.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "platform/support.h"
#include "platform/types.h"

namespace {

// Weight of each digit position, with d0 first. kPowers[0] also splits a code: dividing by it
// gives d0, and the remainder gives d1..d6.
constexpr int kPowers[PATTERN_DIGITS] = {1000000, 100000, 10000, 1000, 100, 10, 1};
constexpr int kAnyDigit = 9;

// The 9 counts on either side, so the comparison is symmetric and a 9 in a hex's own code matches
// as freely as one in a tile's pattern.
bool digits_agree(int a, int b)
{
    return a == b || a == kAnyDigit || b == kAnyDigit;
}

// Compares from first_digit to d6. Starting at 1 leaves out d0, so 4110000 and 0110000 agree from
// digit 1 but not from digit 0.
bool codes_match_from(int a, int b, int first_digit)
{
    for (int i = first_digit; i < PATTERN_DIGITS; ++i) {
        if (!digits_agree(pattern_digit(a, i), pattern_digit(b, i))) {
            return false;
        }
    }
    return true;
}

// The feature value of a tile row, 0 for an index that names none.
int tile_feature(int index)
{
    return index >= 0 && index < gNumTiles ? gTileDesc[static_cast<std::size_t>(index)].feature_value : 0;
}

// Freedom is judged by the slot's id, not by its index, so a free slot gets the large key instead
// of the 0 that tile_feature gives an index without a tile.
int slot_sort_value(const WorldHex& hex, int slot)
{
    return hex.overlay_ids[slot] == NO_NOTHING ? FREE_SLOT_SORT_VALUE : tile_feature(hex.overlay_index[slot]);
}

// Ids and indices lie in two parallel arrays, so they are gathered into pairs, sorted and written
// back together. The sort is stable: slots with equal keys keep their order.
void sort_overlay_slots(WorldHex& hex)
{
    struct Slot {
        int id;
        int index;
        int key;
    };
    Slot slots[MAX_OVERLAYS];
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        slots[s] = {hex.overlay_ids[s], hex.overlay_index[s], slot_sort_value(hex, s)};
    }
    std::stable_sort(slots, slots + MAX_OVERLAYS, [](const Slot& a, const Slot& b) { return a.key < b.key; });
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        hex.overlay_ids[s] = slots[s].id;
        hex.overlay_index[s] = slots[s].index;
    }
}

void free_slot(WorldHex& hex, int slot)
{
    hex.overlay_ids[slot] = NO_NOTHING;
    hex.overlay_index[slot] = NO_NOTHING;
}

// The direction (0..5) in which hex b lies from hex a, or -1.
int direction_between(const HexPick& a, const HexPick& b)
{
    return get_direction_between(a.x, a.y, b.x, b.y);
}

// The variant sequence and the start offset of each column in it.
constexpr int kVariants[7] = {1, 5, 3, 4, 7, 6, 2};

// Each column starts 2 places further on than an even column before it, 3
// further than an odd one.
// Where column x + 1 starts in the cycle of variants when column x starts at "start".
int next_column_start(int start, int x)
{
    return (start + (x % 2 == 0 ? 2 : 3)) % 7;
}

// Walks the column starts from column 0, which run 0, 2, 5, 0, 3, 5, 1 and so on. For hex (2, 3)
// the start is 5, (5 + 3) % 7 is 1, and the variant is kVariants[1] = 5. Neither coordinate may be
// negative.
int tile_variant_of(int x, int y)
{
    int start = 0;
    for (int c = 0; c < x; ++c) {
        start = next_column_start(start, c);
    }
    return kVariants[(start + y) % 7];
}

}  // namespace

// For code 1200345 and i = 1: 1200345 / 100000 is 12, and 12 % 10 gives 2.
int pattern_digit(int code, int i)
{
    return code / kPowers[i] % 10;
}

// Fills from d0 downward, so a short list is left-aligned: {1, 2} gives 1200000. Each digit must
// be 0 to 9, or it carries into its neighbour.
int pack_pattern_code(const int* digits, int size, int* code)
{
    VOK_ASSERT(size <= PATTERN_DIGITS);
    int value = 0;
    if (size <= PATTERN_DIGITS) {
        for (int i = 0; i < size; ++i) {
            value += digits[i] * kPowers[i];
        }
    }
    *code = value;
    return value;
}

// Reads the lowest digits, right-aligned: with size 2, code 12 gives {1, 2}. It therefore reverses
// pack_pattern_code only at the full size of 7.
void unpack_pattern_code(int* digits, int size, int code)
{
    VOK_ASSERT(size <= PATTERN_DIGITS);
    if (size > PATTERN_DIGITS) {
        return;
    }
    for (int i = 0; i < size; ++i) {
        digits[i] = code / kPowers[PATTERN_DIGITS - size + i] % 10;
    }
}

bool pattern_codes_match(int a, int b)
{
    return codes_match_from(a, b, 0);
}

// Only the tile's 9 is a wildcard here; a 9 in the hex code is an ordinary digit that needs a tile
// digit of 8. Tile mask 9010000 matches hex code 5121111.
bool pattern_codes_match_offset(int tile_mask, int hex_code)
{
    for (int i = 0; i < PATTERN_DIGITS; ++i) {
        const int tile = pattern_digit(tile_mask, i);
        if (tile != kAnyDigit && pattern_digit(hex_code, i) != tile + 1) {
            return false;
        }
    }
    return true;
}

// All four entries are compared and no value marks an unused one, so an entry of 0 matches code 0.
bool pattern_in_list(const int list[4], int code)
{
    return std::any_of(list, list + 4, [code](int entry) { return pattern_codes_match(entry, code); });
}

bool digits_match_code(const int digits[PATTERN_DIGITS], int code)
{
    int packed = 0;
    return pattern_codes_match(pack_pattern_code(digits, PATTERN_DIGITS, &packed), code);
}

bool digits_match_list(const int list[4], const int digits[PATTERN_DIGITS])
{
    int packed = 0;
    return pattern_in_list(list, pack_pattern_code(digits, PATTERN_DIGITS, &packed));
}

bool find_pattern_in_list_by_feature(const int list[4], int code, int features)
{
    // A shortcut only: each try below keeps d1..d6 unchanged, so none can succeed when no entry
    // matches those six digits.
    if (!std::any_of(list, list + 4, [code](int entry) { return codes_match_from(entry, code, 1); })) {
        return false;
    }
    const bool has32 = is_flag_set(features, 32);
    const bool has64 = is_flag_set(features, 64);
    const bool neither = !has32 && !has64;
    const struct {
        bool applies;
        int hex_digit;
    } tries[] = {{has32, 1}, {has64, 2}, {has32 || has64, 3}, {has32 || neither, 4}, {neither, 0}};
    // The code's own d0 is dropped and replaced by each digit that applies. With feature 64 alone,
    // code 0110000 is tried as 2110000 and then as 3110000.
    const int sides = code % kPowers[0];
    for (const auto& t : tries) {
        if (t.applies && pattern_in_list(list, t.hex_digit * kPowers[0] + sides)) {
            return true;
        }
    }
    return false;
}

// The digits must be exactly 1, with no wildcard: 4111111 passes, 4111191 does not.
bool all_sides_joined(int code)
{
    for (int i = 1; i < PATTERN_DIGITS; ++i) {
        if (pattern_digit(code, i) != 1) {
            return false;
        }
    }
    return true;
}

int count_hex_overlays(const WorldHex& hex)
{
    return static_cast<int>(
        std::count_if(hex.overlay_ids, hex.overlay_ids + MAX_OVERLAYS, [](int id) { return id != NO_NOTHING; }));
}

void clear_hex_overlays(WorldHex& hex)
{
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        free_slot(hex, s);
    }
}

bool set_hex_overlay(WorldHex& hex, int /*tile_id*/, int tile_index)
{
    VOK_ASSERT(tile_index >= 0 && tile_index < gNumTiles);
    if (tile_index < 0 || tile_index >= gNumTiles) {
        return false;
    }
    const TileDesc& tile = gTileDesc[static_cast<std::size_t>(tile_index)];
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        const bool free = hex.overlay_ids[s] == NO_NOTHING;
        // Taking the first fitting slot relies on the free slots being sorted last: a tile of the
        // same feature is then met, and replaced, before a free slot could take a second one.
        if (free || is_flag_set(tile_feature(hex.overlay_index[s]), tile.feature_value)) {
            // The id comes from the tile table, not from the caller's argument, so that id and
            // index name the same tile.
            hex.overlay_ids[s] = tile.id;
            hex.overlay_index[s] = tile_index;
            sort_overlay_slots(hex);
            return true;
        }
    }
    return false;
}

void remove_overlay_by_feature(WorldHex& hex, int feature)
{
    for (int s = 0; s < MAX_OVERLAYS; ++s) {
        if (hex.overlay_ids[s] != NO_NOTHING && is_flag_set(tile_feature(hex.overlay_index[s]), feature)) {
            free_slot(hex, s);
        }
    }
    // Freed slots can leave gaps between tiles. Sorting moves them to the end, the order that
    // set_hex_overlay's search depends on.
    sort_overlay_slots(hex);
}

void remove_feature_256_group_overlays(WorldHex& hex)
{
    for (const int feature : {256, 16384, 512}) {
        remove_overlay_by_feature(hex, feature);
    }
}

int clear_feature_256_group(int features)
{
    return remove_flag(remove_flag(remove_flag(features, 256), 512), 16384);
}

// Entry 0 is the hex itself and entry d + 1 its neighbour in direction d. All flags are cleared
// first, so for a hex off the map nothing counts as saved and a later restore does nothing.
void save_hexes_around(int x, int y, SavedHexes* saved)
{
    *saved = SavedHexes{};
    if (!is_world_xy(x, y)) {
        return;
    }
    saved->hexes[0] = gWorld[x][y];
    saved->saved[0] = true;
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        if (get_neighbour_xy(x, y, &nx, &ny, d) != -1 && is_world_xy(nx, ny)) {
            saved->hexes[d + 1] = gWorld[nx][ny];
            saved->saved[d + 1] = true;
        }
    }
}

// The neighbours are found again from x and y, so these must be the pair given to
// save_hexes_around. Whole records are written back, which undoes every change made to those hexes
// in between, not just changes of tiles.
void restore_saved_hexes(int x, int y, const SavedHexes& saved)
{
    if (!is_world_xy(x, y) || !saved.saved[0]) {
        return;
    }
    gWorld[x][y] = saved.hexes[0];
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        if (saved.saved[d + 1] && get_neighbour_xy(x, y, &nx, &ny, d) != -1 && is_world_xy(nx, ny)) {
            gWorld[nx][ny] = saved.hexes[d + 1];
        }
    }
}

// Takes the directions from the other two picks to the hex; they must differ by one step around
// it. With directions 0 and 1 the picks lie on the hex's sides 3 and 4, whose common corner is
// digit 4; with 0 and 5 they lie on sides 3 and 2, giving digit 3.
int side_between_pattern_hexes(const HexPick picks[3], int x, int y)
{
    const HexPick h{x, y};
    const auto is_h = [&h](const HexPick& p) { return p.x == h.x && p.y == h.y; };
    // 6 is no direction, so the range test below also catches the case where both of the first two
    // picks are the hex itself.
    int i = 6;
    int j = 0;
    for (; j < 2; ++j) {
        if (!is_h(picks[j])) {
            i = direction_between(picks[j], h);
            break;
        }
    }
    VOK_ASSERT(i >= 0 && i < 6 && j < 2);
    if (i < 0 || i >= 6 || j >= 2) {
        return 0;
    }
    for (int k = j + 1; k < 3; ++k) {
        if (is_h(picks[k])) {
            continue;
        }
        const int d = direction_between(picks[k], h);
        if (d == (i + 5) % 6) {
            return (i + 2) % 6 + 1;
        }
        if (d == (i + 1) % 6) {
            return (i + 3) % 6 + 1;
        }
    }
    VOK_ASSERT(0);
    return 0;
}

void blank_world_hexes(WorldArray& world)
{
    int start = 0;  // of column x in the cycle of variants, as tile_variant_of walks it
    // The start is advanced before x, because the step depends on whether the column just finished
    // is even or odd.
    for (int x = 0; x < VOK_MAX_MAP_X; start = next_column_start(start, x), ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            WorldHex& h = world[x][y];
            const int variant = kVariants[(start + y) % 7];
            h.hex_num = make_hex_num(x, y);
            h.tile_id = variant;
            h.variant = static_cast<std::int8_t>(variant);
            h.overlay_value = 0;
            clear_hex_overlays(h);
            h.base_code = 0;
            h.elevation = 5;
            h.owner = 2;
            h.victory_points[0] = h.victory_points[1] = 0;
            h.supply_source[0] = h.supply_source[1] = 0;
            h.label_id = NO_NOTHING;
            h.base_pattern = 0;
            for (int& code : h.side_codes) {
                code = 0;
            }
            h.side_code5 = 0;
            h.map_mark = 0;
            h.terrain_modifier = NO_NOTHING;
            h.unit_marker = 0;
            // A new map starts its count of attacks afresh.
            h.attack_counter = 0;
        }
    }
}

void reset_world_hexes()
{
    blank_world_hexes(gWorld);
    for (TerrModEntry& m : gTerrMods) {
        m = TerrModEntry{};
    }
    // Called once both the hexes and the modifiers have their new values.
    note_terrain_tables_changed();
}

// Changes only the variant field and leaves tiles, codes and overlays alone, unlike
// blank_world_hexes, which writes the same variants.
void assign_tile_variants()
{
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            gWorld[x][y].variant = static_cast<std::int8_t>(tile_variant_of(x, y));
        }
    }
}

// Neighbours without a valid hex are skipped, but (x, y) itself is passed on untested.
void update_hex_links_around(int x, int y)
{
    update_hex_links(x, y);
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        if (get_neighbour_xy(x, y, &nx, &ny, d) >= 0) {
            update_hex_links(nx, ny);
        }
    }
}
