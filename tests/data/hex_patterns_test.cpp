// Pattern codes: packing, matching, overlay slots, the saved hexes around a
// change of tiles, the corner shared by three picked hexes and the variants.
#include "data/hex_patterns.h"

#include <gtest/gtest.h>

#include <cstring>

#include "map_tables.h"
#include "platform/system_box.h"

namespace {

using namespace map_tables;

// Checks the seven-digit codes that describe a hex and its six sides, and the map operations built
// around them. The first digit stands for the hex itself and the other six for its sides, while a
// 9 matches any digit. The later tests work on overlay slots in a single hex record, then on the
// shared gWorld array, which they blank or reset before relying on it. Where a call is expected to
// raise a system box, the answer is scripted first.
TEST(PatternCodes, PackAndUnpackSevenDigits)
{
    int digits[7] = {};
    unpack_pattern_code(digits, 7, 1011100);
    const int expected[7] = {1, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(digits, expected, sizeof digits), 0);
    int code = 0;
    EXPECT_EQ(pack_pattern_code(digits, 7, &code), 1011100);
    EXPECT_EQ(code, 1011100);
    // Fewer digits fill the code from its first digit.
    const int three[3] = {4, 0, 2};
    EXPECT_EQ(pack_pattern_code(three, 3, &code), 4020000);
    EXPECT_TRUE(shown_system_boxes().empty());

    script_system_box_answer(BOX_IGNORE);
    const int eight[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(pack_pattern_code(eight, 8, &code), 0);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("size <= "), std::string::npos);
}

// Covers plain matching, in which 9 fits any digit, and offset matching, in which the digits
// differ by one.
TEST(PatternCodes, MatchingRules)
{
    // In the rows with offset true, each digit of b is one more than that of a, or a has 9 there:
    // 0010000 against 1121111 goes 0 to 1, 0 to 1, 1 to 2 and so on. Equal codes such as 10000 and
    // 10000 match plainly but not by offset.
    struct Case {
        int a;
        int b;
        bool match;
        bool offset;  // a as the tile's mask, b as the hex's code
    } cases[] = {
        {1090000, 1010000, true, false}, {1020000, 1010000, false, false}, {9999999, 1234567, true, true},
        {10000, 1121111, false, true},   {10000, 10000, true, false},      {1999999, 2000000, false, true},
        {9000000, 3000000, true, false}, {123456, 1234567, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pattern_codes_match(c.a, c.b), c.match) << c.a << " " << c.b;
        // Plain matching must give the same answer with the codes exchanged, so a 9 counts on
        // either side.
        EXPECT_EQ(pattern_codes_match(c.b, c.a), c.match) << c.b << " " << c.a;
        EXPECT_EQ(pattern_codes_match_offset(c.a, c.b), c.offset) << c.a << " " << c.b;
    }
    const int list[4] = {5555555, 1100000, 9011000, 5555555};
    EXPECT_TRUE(pattern_in_list(list, 1100000));
    // Found through 9011000, whose leading 9 accepts the 4.
    EXPECT_TRUE(pattern_in_list(list, 4011000));
    // Fails against 1100000 at the second digit, and against 9011000 at the third.
    EXPECT_FALSE(pattern_in_list(list, 1000000));
    // These digits spell 3011000, which fits 9011000 in the list and 9011999, but not 3011001,
    // whose last digit is 1.
    const int digits[7] = {3, 0, 1, 1, 0, 0, 0};
    EXPECT_TRUE(digits_match_list(list, digits));
    EXPECT_TRUE(digits_match_code(digits, 9011999));
    EXPECT_FALSE(digits_match_code(digits, 3011001));

    // A literal of six ones is 0111111. The hex digit may be 0 or 5, as only the six sides count;
    // the third code fails on its last side.
    EXPECT_TRUE(all_sides_joined(111111));
    EXPECT_TRUE(all_sides_joined(5111111));
    EXPECT_FALSE(all_sides_joined(1111110));
}

TEST(PatternCodes, SideCodeTwoListsSpellTheHexDigitByFeature)
{
    // A tile that fits a line through sides 1 and 4, listed with hex digits 3 and 0.
    const int list[4] = {3100100, 100100, 5555555, 5555555};
    // The features bits choose which hex digits are tried in place of the code's first digit; the
    // six side digits must fit in any case.
    struct Case {
        int code;
        int features;
        bool found;
    } cases[] = {
        {9100100, 32, true},   // 32 tries 1, then 3: listed
        {9100100, 64, true},   // 64 tries 2, then 3
        {9100100, 0, true},    // neither tries 4, then 0: listed
        {9100100, 96, true},   // both: 1, 2, 3
        {9100101, 32, false},  // the sides do not fit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_pattern_in_list_by_feature(list, c.code, c.features), c.found) << c.code << " " << c.features;
    }
    // The hex digit is spelt out by feature only: a tile listing 1 fits feature 32, not 64.
    const int only_one[4] = {1100100, 5555555, 5555555, 5555555};
    // The code's own hex digit is 0 here, yet the listed 1 is found, so the digit is replaced by
    // the ones tried and not compared itself.
    EXPECT_TRUE(find_pattern_in_list_by_feature(only_one, 100100, 32));
    EXPECT_FALSE(find_pattern_in_list_by_feature(only_one, 100100, 64));
    EXPECT_FALSE(find_pattern_in_list_by_feature(only_one, 100100, 0));
}

class OverlaySlots : public testing::Test {
protected:
    // The tiles must be added in this order, since the tests pass each tile's row in the table
    // along with its id. The first two share feature 16, which the replacement test needs.
    void SetUp() override
    {
        add_tile(501, 16, 1);    // 0: works
        add_tile(502, 16, 1);    // 1: other works
        add_tile(503, 32, 1);    // 2
        add_tile(504, 1024, 1);  // 3
        add_tile(505, 256, 1);   // 4
        add_tile(506, 512, 1);   // 5
        clear_hex_overlays(hex_);
    }
    WorldHex hex_{};
};

TEST_F(OverlaySlots, SortedByFeatureWithASecondTileOfAFeatureReplacingTheFirst)
{
    // The tile of feature 32 goes in first and that of 16 second, so the order seen below comes
    // from sorting and not from insertion.
    EXPECT_TRUE(set_hex_overlay(hex_, 503, 2));
    EXPECT_TRUE(set_hex_overlay(hex_, 501, 0));
    EXPECT_EQ(hex_.overlay_ids[0], 501);
    EXPECT_EQ(hex_.overlay_ids[1], 503);
    EXPECT_EQ(hex_.overlay_ids[2], NO_NOTHING);

    // Tile 502 has the same feature as 501, so it takes over that slot, id and table index both,
    // and the count stays at two.
    EXPECT_TRUE(set_hex_overlay(hex_, 502, 1));
    EXPECT_EQ(count_hex_overlays(hex_), 2);
    EXPECT_EQ(hex_.overlay_ids[0], 502);
    EXPECT_EQ(hex_.overlay_index[0], 1);

    EXPECT_TRUE(set_hex_overlay(hex_, 504, 3));
    EXPECT_TRUE(set_hex_overlay(hex_, 505, 4));
    EXPECT_EQ(count_hex_overlays(hex_), 4);
    // By rising feature: 16, 32, 256, 1024.
    const int order[4] = {502, 503, 505, 504};
    EXPECT_EQ(std::memcmp(hex_.overlay_ids, order, sizeof order), 0);

    const WorldHex before = hex_;
    // Feature 512 is not among the four held, so there is nothing to replace and no free slot. The
    // whole record is compared, to show that a refusal changes no other field either.
    EXPECT_FALSE(set_hex_overlay(hex_, 506, 5));  // four tiles of other features
    EXPECT_EQ(std::memcmp(&before, &hex_, sizeof hex_), 0);
}

TEST_F(OverlaySlots, RemovalByFeatureFreesAndSortsTheSlots)
{
    set_hex_overlay(hex_, 501, 0);
    set_hex_overlay(hex_, 505, 4);
    set_hex_overlay(hex_, 504, 3);
    // Takes out the middle one of three, so the last tile must move up and leave no gap.
    remove_overlay_by_feature(hex_, 256);
    EXPECT_EQ(hex_.overlay_ids[0], 501);
    EXPECT_EQ(hex_.overlay_ids[1], 504);
    EXPECT_EQ(hex_.overlay_ids[2], NO_NOTHING);

    set_hex_overlay(hex_, 506, 5);
    set_hex_overlay(hex_, 505, 4);
    // The tiles of features 256 and 512 both go, leaving those of 16 and 1024.
    remove_feature_256_group_overlays(hex_);
    EXPECT_EQ(count_hex_overlays(hex_), 2);
    // The same group on a bit mask: 256, 512 and 16384 are cleared, while the unrelated bits 32
    // and 1 remain.
    EXPECT_EQ(clear_feature_256_group(256 | 512 | 16384 | 33), 33);
}

// A change of tiles that fails leaves the hex and its neighbours as they were;
// neighbours beyond the map's size are neither saved nor restored.
TEST(SavedHexes, AFailedChangeRestoresAllSevenHexes)
{
    blank_map(10, 10);
    const std::uint64_t blank = digest_map();
    // Changes the hex and its neighbours in gWorld. The bounds test is against the world array,
    // not the current map size, so neighbours past the map's edge are written too. The direction
    // is added to the pattern, which tells the neighbours apart.
    const auto scribble = [](int x, int y) {
        gWorld[x][y].base_pattern = 3111111;
        gWorld[x][y].features = 2;
        for (int d = 0; d < 6; ++d) {
            int nx = 0;
            int ny = 0;
            get_neighbour_xy_unchecked(x, y, &nx, &ny, d);
            if (is_world_xy(nx, ny)) {
                gWorld[nx][ny].base_pattern = 1000000 + d;
                gWorld[nx][ny].tile_id = 77;
            }
        }
    };

    // The callback's result decides: false puts the saved hexes back, true keeps what was written.
    EXPECT_FALSE(change_hex_tiles(4, 5, [&] {
        scribble(4, 5);
        return false;
    }));
    // A digest taken over the map shows that no hex was left changed.
    EXPECT_EQ(digest_map(), blank);

    EXPECT_TRUE(change_hex_tiles(4, 5, [&] {
        scribble(4, 5);
        return true;
    }));
    EXPECT_EQ(gWorld[4][5].base_pattern, 3111111);
    // This is the neighbour in direction 0, so its pattern is 1000000 + 0.
    EXPECT_EQ(gWorld[4][4].base_pattern, 1000000);

    // At the map's right edge: the neighbours in column 10 lie outside the map.
    blank_map(10, 10);
    EXPECT_FALSE(change_hex_tiles(9, 5, [&] {
        scribble(9, 5);
        return false;
    }));
    EXPECT_EQ(gWorld[9][5].base_pattern, 0);
    // The four neighbours inside the map must have lost the mark 77.
    for (const auto& [x, y] : {std::pair{9, 4}, std::pair{9, 6}, std::pair{8, 4}, std::pair{8, 5}}) {
        EXPECT_NE(gWorld[x][y].tile_id, 77) << x << "," << y;
    }
    // These two keep the mark, because a hex outside the map is not restored even when the change
    // fails.
    EXPECT_EQ(gWorld[10][4].tile_id, 77);
    EXPECT_EQ(gWorld[10][5].tile_id, 77);
}

TEST(PickedHexes, TheCornerSharedByThreeHexes)
{
    blank_map(20, 20);
    // One hex in an even column and one in an odd, as the neighbours' coordinates depend on the
    // column.
    for (const HexPick h : {HexPick{6, 6}, HexPick{7, 6}}) {
        for (int k = 1; k <= 6; ++k) {
            HexPick a{};
            HexPick b{};
            get_neighbour_xy_unchecked(h.x, h.y, &a.x, &a.y, k - 1);
            // Corner k lies between directions k - 1 and k % 6, so corner 6 wraps round to
            // directions 5 and 0.
            get_neighbour_xy_unchecked(h.x, h.y, &b.x, &b.y, k % 6);
            // All six orders of the three picks must give the same corner, since the player of the
            // call names the centre hex separately through x and y.
            const HexPick orders[][3] = {{h, a, b}, {h, b, a}, {a, h, b}, {b, a, h}, {a, b, h}, {b, h, a}};
            for (const auto& picks : orders) {
                EXPECT_EQ(side_between_pattern_hexes(picks, h.x, h.y), k) << h.x << " " << k;
            }
        }
    }
    EXPECT_TRUE(shown_system_boxes().empty());

    script_system_box_answer(BOX_IGNORE);
    // No two of these hexes touch, so no corner exists: the result is 0, outside the range 1 to 6,
    // and a box is shown.
    const HexPick apart[3] = {{6, 6}, {9, 9}, {2, 2}};
    EXPECT_EQ(side_between_pattern_hexes(apart, 6, 6), 0);
    EXPECT_FALSE(shown_system_boxes().empty());
}

TEST(BlankMap, EveryHexIsResetAndTheModifiersZeroed)
{
    // Being a reference, h shows the state after the reset. The fields are first given values
    // unlike those expected later, so that a field the reset skips would be noticed.
    WorldHex& h = gWorld[12][34];
    h.overlay_ids[2] = 40;
    h.base_code = 1234567;
    h.elevation = 9;
    h.owner = 1;
    h.victory_points[1] = 30;
    h.supply_source[0] = 1;
    h.label_id = 1000;
    h.side_codes[2] = 1111111;
    h.side_code5 = 2000000;
    h.terrain_modifier = 5;
    h.unit_marker = 200004;
    h.attack_counter = 3;  // a new map counts attacks afresh
    h.features = 8;
    gTerrMods[5].movement = 2;
    reset_world_hexes();
    // The number is column * 100 + row: 12 * 100 + 34.
    EXPECT_EQ(h.hex_num, 1234);
    EXPECT_EQ(count_hex_overlays(h), 0);
    EXPECT_EQ(h.overlay_index[2], NO_NOTHING);
    for (const int zero : {h.base_code, h.victory_points[1], h.supply_source[0], h.side_codes[2], h.side_code5,
                           h.unit_marker, h.attack_counter, h.map_mark}) {
        EXPECT_EQ(zero, 0);
    }
    // Not all defaults are zero: elevation returns to 5, owner to 2, and the label and modifier to
    // NO_NOTHING.
    EXPECT_EQ(h.elevation, 5);
    EXPECT_EQ(h.owner, 2);
    EXPECT_EQ(h.label_id, NO_NOTHING);
    EXPECT_EQ(h.terrain_modifier, NO_NOTHING);
    EXPECT_EQ(h.features, 8);  // left for the refresh
    EXPECT_EQ(gTerrMods[5].movement, 0);
}

TEST(TileVariants, AFixedPatternThatNoNeighbourShares)
{
    reset_world_hexes();
    // The eighth entry repeats the first, so rows 0 to 6 use each variant from 1 to 7 once.
    const int column0[8] = {1, 5, 3, 4, 7, 6, 2, 1};
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(gWorld[0][y].variant, column0[y]) << y;
        EXPECT_EQ(gWorld[0][y].tile_id, column0[y]) << y;
    }
    EXPECT_EQ(gWorld[1][0].variant, 3);
    EXPECT_EQ(gWorld[2][0].variant, 6);
    EXPECT_EQ(gWorld[3][0].variant, 1);
    // Walks the whole world array, not just a map's size. ASSERT_NE ends the test at the first
    // equal pair, so a broken pattern does not report every hex.
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            for (int d = 0; d < 6; ++d) {
                int nx = 0;
                int ny = 0;
                get_neighbour_xy_unchecked(x, y, &nx, &ny, d);
                if (is_world_xy(nx, ny)) {
                    ASSERT_NE(gWorld[x][y].variant, gWorld[nx][ny].variant) << x << "," << y << " dir " << d;
                }
            }
        }
    }
    // Spoils one variant only; assigning again must bring it back in line with the tile_id set by
    // the reset.
    gWorld[5][5].variant = 0;
    assign_tile_variants();
    EXPECT_EQ(gWorld[5][5].variant, gWorld[5][5].tile_id);
}

}  // namespace
