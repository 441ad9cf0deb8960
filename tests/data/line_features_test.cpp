// Line features joined and cut hex to hex on a small map: every kind's
// straight, bend, junction and cut, the pairs' and the creek group's choice of
// kind, a join that no tile fits, and a join at the map's edge.
#include "data/line_features.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/edit_tiles.h"
#include "data/hex_math.h"
#include "data/joined_features.h"

namespace {

using namespace edit_tiles;

class LineFeatures : public testing::Test {
protected:
    void SetUp() override { set_up(5, 5); }
};

// The code of a kind's family on a hex.
int family_code(const WorldHex& h, int feature)
{
    switch (feature) {
    case FEATURE_ROAD:
    case FEATURE_TRAIL:
        return h.side_codes[1];
    case FEATURE_RAILROAD:
    case FEATURE_RIDGE:
        return h.side_codes[2];
    case FEATURE_STONE_WALL:
        return h.side_codes[3];
    default:
        return h.base_pattern;
    }
}

// The id of the kind's row for the side set (see edit_tiles).
int line_tile_id(int feature, int sides)
{
    int id = FIRST_LINE_TILE;
    for (const LineKind& k : kLineKinds) {
        for (const int s : line_side_sets()) {
            if (k.feature == feature && s == sides) {
                return id;
            }
            ++id;
        }
    }
    return -1;
}

constexpr int S0 = 1;
constexpr int S1 = 2;
constexpr int S3 = 8;
constexpr int S5 = 32;

// (2, 2) on an even column: (2, 1) lies in direction 0, (3, 2) in 1, (2, 3)
// in 3 and (1, 2) in 5.
TEST_F(LineFeatures, EveryKindRunsStraightBendsJoinsAndIsCut)
{
    for (const LineKind& k : kLineKinds) {
        SCOPED_TRACE(k.feature);
        set_up(5, 5);
        ASSERT_EQ(add_line_feature(2, 2, 2, 1, k.feature, 1), 1);  // an end in each hex
        ASSERT_EQ(add_line_feature(2, 3, 2, 2, k.feature, 1), 1);  // straight through (2, 2)
        const WorldHex& mid = gWorld[2][2];
        EXPECT_EQ(family_code(mid, k.feature), side_code(k.d0, S0 | S3));
        EXPECT_EQ(overlay_of(mid, k.feature), line_tile_id(k.feature, S0 | S3));
        EXPECT_TRUE(is_flag_set(mid.features, k.feature));
        EXPECT_EQ(family_code(gWorld[2][1], k.feature), side_code(k.d0, S3));
        EXPECT_EQ(overlay_of(gWorld[2][3], k.feature), line_tile_id(k.feature, S0));

        ASSERT_EQ(add_line_feature(3, 2, 2, 2, k.feature, 1), 1);  // a junction of three
        EXPECT_EQ(overlay_of(mid, k.feature), line_tile_id(k.feature, S0 | S1 | S3));

        ASSERT_EQ(remove_line_feature(2, 3, 2, 2, k.feature, 1), 1);  // the bend left
        EXPECT_EQ(family_code(mid, k.feature), side_code(k.d0, S0 | S1));
        EXPECT_EQ(overlay_of(mid, k.feature), line_tile_id(k.feature, S0 | S1));
        // The cut hex had no other side: the kind has left it, on its plain ground.
        const WorldHex& cut = gWorld[2][3];
        EXPECT_EQ(family_code(cut, k.feature), 0);
        EXPECT_EQ(overlay_of(cut, k.feature), -1);
        EXPECT_EQ(count_hex_overlays(cut), 0);
        EXPECT_EQ(cut.features, 1);
        EXPECT_EQ(cut.tile_id, cut.variant);
    }
}

// A kind drawn by the hex's base tile itself: cut from its last side, the
// hex gets the plain base tile of its variant back.
TEST_F(LineFeatures, CuttingTheLastSideOfABaseTileKindGivesThePlainTileBack)
{
    TileDesc& trail_base = open_tile(900, FEATURE_TRAIL, 0, 0);
    trail_base.side2_codes[0] = side_code(2, S3);
    map_tables::add_transition(FEATURE_TRAIL, 0);
    WorldHex& h = gWorld[2][2];
    h.tile_id = 900;
    h.side_codes[1] = side_code(2, S3);
    update_hex_links(2, 2);
    ASSERT_TRUE(is_flag_set(h.features, FEATURE_TRAIL));
    ASSERT_EQ(remove_line_feature(2, 2, 2, 3, FEATURE_TRAIL, 1), 1);
    EXPECT_EQ(h.tile_id, h.variant);
    EXPECT_EQ(h.side_codes[1], 0);
    EXPECT_EQ(h.features, 1);
}

TEST_F(LineFeatures, AJunctionNoTileFitsLeavesTheWholeMapAsItWas)
{
    ASSERT_EQ(add_line_feature(2, 2, 2, 1, FEATURE_ROAD, 1), 1);
    ASSERT_EQ(add_line_feature(2, 2, 2, 3, FEATURE_ROAD, 1), 1);
    ASSERT_EQ(add_line_feature(2, 2, 3, 2, FEATURE_ROAD, 1), 1);
    const auto before = whole_world();
    // Sides 0, 1, 3 and 5: no row draws them; (1, 2) would have fitted alone.
    EXPECT_EQ(add_line_feature(2, 2, 1, 2, FEATURE_ROAD, 1), 0);
    EXPECT_EQ(whole_world(), before);
    // Not neighbours: refused, nothing touched.
    EXPECT_EQ(add_line_feature(0, 0, 3, 3, FEATURE_ROAD, 1), 0);
    EXPECT_EQ(whole_world(), before);
}

TEST_F(LineFeatures, APairJoinsTheKindAHexAlreadyCarries)
{
    struct Case {
        const char* name;
        int laid_first;  // the kind already in (2, 1)
        int tool;        // the kind the tool lays
        int in_new_hex;  // what (2, 2) gets
    };
    const Case cases[] = {
        {"road into a trail hex", FEATURE_TRAIL, FEATURE_ROAD, FEATURE_ROAD},
        {"trail into a road hex", FEATURE_ROAD, FEATURE_TRAIL, FEATURE_TRAIL},
        {"railroad into a ridge hex", FEATURE_RIDGE, FEATURE_RAILROAD, FEATURE_RAILROAD},
        {"ford into a creek hex", FEATURE_CREEK, FEATURE_FORD, FEATURE_FORD},
        {"bridge into a ford hex", FEATURE_FORD, FEATURE_BRIDGE, FEATURE_BRIDGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(5, 5);
        // (2, 1) gets the first kind toward (3, 1), direction 1 of an even column.
        ASSERT_EQ(add_line_feature(2, 1, 3, 1, c.laid_first, 1), 1);
        ASSERT_EQ(add_line_feature(2, 2, 2, 1, c.tool, 1), 1);
        EXPECT_TRUE(is_flag_set(gWorld[2][2].features, c.in_new_hex));
        // The old hex keeps its kind and gains the side toward (2, 2).
        const WorldHex& old = gWorld[2][1];
        EXPECT_TRUE(is_flag_set(old.features, c.laid_first));
        EXPECT_EQ(overlay_of(old, c.laid_first), line_tile_id(c.laid_first, S1 | S3));
        EXPECT_EQ(count_hex_overlays(old), 1);
        // The cut takes the join back out of both, each by the kind it carries.
        ASSERT_EQ(remove_line_feature(2, 2, 2, 1, c.tool, 1), 1);
        EXPECT_EQ(overlay_of(old, c.laid_first), line_tile_id(c.laid_first, S1));
        EXPECT_EQ(count_hex_overlays(gWorld[2][2]), 0);
    }
}

TEST_F(LineFeatures, AHexAtTheEdgeJoinsWithoutTouchingBeyondTheMap)
{
    const auto before = whole_world();
    // (4, 0) is the map's last column and top row; (4, 1) lies below it.
    ASSERT_EQ(add_line_feature(4, 0, 4, 1, FEATURE_STONE_WALL, 1), 1);
    EXPECT_EQ(gWorld[4][0].side_codes[3], side_code(1, S3));
    EXPECT_EQ(gWorld[4][1].side_codes[3], side_code(1, S0));
    // Column 5 lies beyond the map: its hexes are exactly as they were.
    for (int y = 0; y < 5; ++y) {
        const auto at = before.begin() + static_cast<std::ptrdiff_t>((5 * VOK_MAX_MAP_Y + y) * sizeof(WorldHex));
        EXPECT_EQ(hex_bytes(gWorld[5][y]), std::vector<unsigned char>(at, at + sizeof(WorldHex)));
    }
}

TEST_F(LineFeatures, TheRejoinOfAHexsOverlaysKeepsItsLines)
{
    ASSERT_EQ(add_line_feature(2, 2, 2, 1, FEATURE_RAILROAD, 1), 1);
    const auto kept = hex_bytes(gWorld[2][2]);
    ASSERT_EQ(repattern_hex_overlays(gWorld[2][2]), 1);
    EXPECT_EQ(hex_bytes(gWorld[2][2]), kept);
}

}  // namespace
