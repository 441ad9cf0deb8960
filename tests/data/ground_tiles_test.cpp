// Cover, fields and slopes on a small map: the heights normalised, a hex
// raised and lowered with its level, the refusals that leave every hex as it
// was, the cover as base tile or overlay, and the scatter from the project's
// own generator.
#include "data/ground_tiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/edit_tiles.h"
#include "data/hex_math.h"
#include "platform/random.h"

namespace {

using namespace edit_tiles;

// A hex of the 5 x 5 map with the variant.
HexPick hex_of_variant(int variant)
{
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            if (gWorld[x][y].variant == variant) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

class GroundTiles : public testing::Test {
protected:
    void SetUp() override { set_up(5, 5); }
};

TEST(NormaliseSideCode, BringsHeightsBackToTheLowestLevel)
{
    struct Case {
        int in[7];
        int out[7];
    };
    const Case cases[] = {
        {{2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0}}, {{1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}},
        {{1, 2, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0, 0}}, {{0, -1, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 1, 1, 1}},
        {{1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int d[7];
        std::memcpy(d, c.in, sizeof d);
        normalise_side_code(d);
        EXPECT_EQ(std::vector<int>(d, d + 7), std::vector<int>(c.out, c.out + 7));
    }
}

TEST_F(GroundTiles, RaisingAFlatHexLiftsItsCentreAndLevel)
{
    const HexPick pick{2, 2};
    ASSERT_EQ(apply_base_pattern_one_hex(&pick, 1, PATTERN_RAISE), 1);
    EXPECT_EQ(gWorld[2][2].base_code, 1000000);
    EXPECT_EQ(gWorld[2][2].elevation, 6);
    EXPECT_EQ(gWorld[2][2].tile_id, FIRST_SLOPE);
    // Lowered again it is flat ground of its own variant.
    ASSERT_EQ(apply_base_pattern_one_hex(&pick, 1, PATTERN_LOWER), 1);
    EXPECT_EQ(gWorld[2][2].base_code, 0);
    EXPECT_EQ(gWorld[2][2].elevation, 5);
    EXPECT_EQ(gWorld[2][2].tile_id, gWorld[2][2].variant);
}

TEST_F(GroundTiles, RefusedChangesLeaveEveryHexAsItWas)
{
    struct Case {
        const char* name;
        void (*prepare)();
        int (*change)();
    };
    const Case cases[] = {
        {"lowering at the lowest level", [] { gWorld[2][2].elevation = 0; },
         [] {
             const HexPick pick{2, 2};
             return apply_base_pattern_one_hex(&pick, 1, PATTERN_LOWER);
         }},
        {"fields on a slope",
         [] {
             const HexPick pick{2, 2};
             ASSERT_EQ(apply_base_pattern_one_hex(&pick, 1, PATTERN_RAISE), 1);
         },
         [] { return add_feature_8(2, 2, 1); }},
        {"a slope on fields", [] { ASSERT_EQ(add_feature_8(2, 2, 1), 1); },
         [] {
             const HexPick pick{2, 2};
             return apply_base_pattern_one_hex(&pick, 1, PATTERN_RAISE);
         }},
        {"raising a raised centre (no row of height 2)",
         [] {
             const HexPick pick{2, 2};
             ASSERT_EQ(apply_base_pattern_one_hex(&pick, 1, PATTERN_RAISE), 1);
         },
         [] {
             const HexPick pick{2, 2};
             return apply_base_pattern_one_hex(&pick, 1, PATTERN_RAISE);
         }},
        // The centre would rise, but no row draws its raised corners.
        {"a hill whose corners have no row", [] {}, [] { return apply_base_patterns_around_hex(2, 2); }},
        {"orchard where no row is drawn for the variant",
         [] { ASSERT_EQ(add_feature_32768(hex_of_variant(6).x, hex_of_variant(6).y, 1), 1); },
         [] { return add_feature_8(hex_of_variant(6).x, hex_of_variant(6).y, 1); }},
        {"the wrong count of picks", [] {},
         [] {
             const HexPick picks[2] = {{2, 2}, {2, 3}};
             return apply_base_pattern_one_hex(picks, 2, PATTERN_RAISE) + apply_base_pattern_three_hexes(picks, 2, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(5, 5);
        c.prepare();
        const auto before = whole_world();
        EXPECT_EQ(c.change(), 0);
        EXPECT_EQ(whole_world(), before);
    }
}

TEST_F(GroundTiles, ThreeHexesRaiseTheCornerTheyShare)
{
    // (2, 2), its neighbours in directions 0 and 1: their corner is digit 1 of (2, 2).
    const HexPick picks[3] = {{2, 2}, {2, 1}, {3, 2}};
    ASSERT_EQ(apply_base_pattern_three_hexes(picks, 3, PATTERN_RAISE), 1);
    EXPECT_EQ(gWorld[2][2].base_code, 100000);
    EXPECT_EQ(gWorld[2][2].elevation, 5);
    EXPECT_EQ(gWorld[2][2].tile_id, FIRST_SLOPE + 1);
    for (const HexPick& p : picks) {
        EXPECT_NE(gWorld[p.x][p.y].base_code, 0) << p.x << "," << p.y;
    }
}

TEST_F(GroundTiles, CoverIsABaseTileOnPlainGroundAndAnOverlayOverLines)
{
    ASSERT_EQ(add_feature_32768(1, 1, 1), 1);
    EXPECT_EQ(gWorld[1][1].tile_id, WOODS_BASE + gWorld[1][1].variant);
    EXPECT_EQ(count_hex_overlays(gWorld[1][1]), 0);
    ASSERT_EQ(remove_feature_32768(1, 1, 1), 1);
    EXPECT_EQ(gWorld[1][1].tile_id, gWorld[1][1].variant);
    EXPECT_EQ(gWorld[1][1].features, 1);

    ASSERT_EQ(add_line_feature(2, 2, 2, 1, FEATURE_ROAD, 1), 1);
    const int base = gWorld[2][2].tile_id;
    ASSERT_EQ(add_feature_32768(2, 2, 1), 1);
    EXPECT_EQ(gWorld[2][2].tile_id, base);
    EXPECT_EQ(overlay_of(gWorld[2][2], 32768), WOODS_OVERLAY + gWorld[2][2].variant);
    // A road drawn on into the woods keeps the cover over it.
    ASSERT_EQ(add_line_feature(2, 3, 2, 2, FEATURE_ROAD, 1), 1);
    EXPECT_NE(overlay_of(gWorld[2][2], 32768), -1);
    EXPECT_TRUE(is_flag_set(gWorld[2][2].features, 32768));
}

TEST_F(GroundTiles, FieldsTurnTheirCoverIntoOrchardAndBack)
{
    // Variant 1 has an orchard row.
    const int x = hex_of_variant(1).x;
    const int y = hex_of_variant(1).y;
    ASSERT_GE(x, 0);
    ASSERT_EQ(add_feature_32768(x, y, 1), 1);
    ASSERT_EQ(add_feature_8(x, y, 1), 1);
    EXPECT_EQ(gWorld[x][y].tile_id, FIELDS_BASE + 1);
    EXPECT_EQ(overlay_of(gWorld[x][y], 262144), ORCHARD_OVERLAY);
    EXPECT_TRUE(is_flag_set(gWorld[x][y].features, 8));
    ASSERT_EQ(remove_feature_8(x, y, 1), 1);
    EXPECT_EQ(gWorld[x][y].tile_id, WOODS_BASE + 1);
    EXPECT_EQ(count_hex_overlays(gWorld[x][y]), 0);
}

TEST_F(GroundTiles, ScatterDrawsTheSameCoverFromTheSameSeed)
{
    ASSERT_EQ(add_feature_8(0, 0, 1), 1);  // neither plain nor covered: left alone
    const auto fields = hex_bytes(gWorld[0][0]);
    set_random_seed(1234);
    scatter_feature_32768();
    const auto first = whole_world();
    int covered = 0;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            covered += is_flag_set(gWorld[x][y].features, 32768) ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 4);
    EXPECT_LT(covered, 21);
    EXPECT_EQ(hex_bytes(gWorld[0][0]), fields);

    set_up(5, 5);
    ASSERT_EQ(add_feature_8(0, 0, 1), 1);
    set_random_seed(1234);
    scatter_feature_32768();
    EXPECT_EQ(whole_world(), first);
}

}  // namespace
