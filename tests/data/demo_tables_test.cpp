// The demo rule tables of gamedata/spread: they load, and they hold together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>
#include <vector>

#include "data/ground_tiles.h"
#include "data/hex_patterns.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"

namespace {

class DemoTables : public testing::Test {
protected:
    void SetUp() override
    {
        (void)std::snprintf(saved_, sizeof saved_, "%s", gGamePath);
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s/gamedata", IRONVALE_SOURCE_DIR);
        std::string error;
        ASSERT_TRUE(load_rule_tables(&error)) << error;
    }
    void TearDown() override { (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_); }

private:
    char saved_[BASE_PATH_LEN] = "";
};

int terrain_of(int feature_set)
{
    const auto it = std::lower_bound(gTransFX.begin(), gTransFX.end(), feature_set,
                                     [](const TransFXEntry& e, int set) { return e.feature_set < set; });
    return it != gTransFX.end() && it->feature_set == feature_set ? it->terrain_id : NO_NOTHING;
}

// The terrains a hex of this feature set is made of: the set's own terrain, or
// each of its features' when the set's row splits it (terrain 0).
std::vector<int> terrains_of(int feature_set)
{
    const int whole = terrain_of(feature_set);
    if (whole >= 1 && whole < NO_NOTHING) {
        return {whole};
    }
    std::vector<int> parts;
    for (int bit = 1; bit <= 0x80000; bit <<= 1) {
        if (feature_set & bit) {
            parts.push_back(terrain_of(bit));
        }
    }
    return parts;
}

// The movement cost of entering a hex of the set: the terrains' costs added, a negative sum 0.
int move_cost(int feature_set, int unit_class, int formation)
{
    int cost = 0;
    for (const int t : terrains_of(feature_set)) {
        cost += gTerrFX[t][unit_class][formation].value[TFX_MOVE_COST];
    }
    return std::max(cost, 0);
}

TEST_F(DemoTables, EveryTerrainHasAnEffectForEveryClassAndFormation)
{
    std::set<int> terrains;
    for (const TransFXEntry& e : gTransFX) {
        terrains.insert(e.terrain_id);
    }
    for (const int t : terrains) {
        for (int c = 0; c < MAX_UNIT_CLASSES; ++c) {
            for (int f = 0; f < NUM_FORMATIONS; ++f) {
                EXPECT_EQ(gTerrFX[t][c][f].value[TFX_ID], t) << "terrain " << t << " class " << c << " formation " << f;
            }
        }
    }
}

TEST_F(DemoTables, EveryFeatureSetResolvesToTerrains)
{
    for (const TransFXEntry& e : gTransFX) {
        for (const int t : terrains_of(e.feature_set)) {
            EXPECT_NE(t, NO_NOTHING) << "feature set " << e.feature_set;
        }
    }
    for (const TileDesc& tile : gTileDesc) {
        EXPECT_NE(terrain_of(tile.feature_value), NO_NOTHING) << "tile " << tile.id;
    }
}

TEST_F(DemoTables, LandIsEnterableAndWaterOnlyByBoatOrBridge)
{
    const int foot = 1;
    const int horse = 5;
    const int guns = 7;
    const int boat = 11;
    for (const TransFXEntry& e : gTransFX) {
        const bool land = (e.feature_set & (1 | 8)) != 0 && (e.feature_set & (2 | 4)) == 0;
        if (!land) {
            continue;
        }
        for (const int c : {foot, horse, guns}) {
            for (int f = 0; f < NUM_FORMATIONS; ++f) {
                const int cost = move_cost(e.feature_set, c, f);
                EXPECT_TRUE(cost >= 1 && cost <= 19) << "set " << e.feature_set << " class " << c << " cost " << cost;
            }
        }
        EXPECT_EQ(move_cost(e.feature_set, boat, 0), (e.feature_set & 128) ? 2 : 0) << e.feature_set;
    }
    EXPECT_EQ(move_cost(4, foot, 0), 0);  // the lake
    EXPECT_EQ(move_cost(2, foot, 0), 0);  // the river
    EXPECT_GE(move_cost(4, boat, 0), 1);
    EXPECT_GE(move_cost(2 | 32, foot, 0), 1);                                 // the road bridge over it
    EXPECT_GE(move_cost(2 | 8192, guns, 0), 1);                               // the pontoon bridge
    EXPECT_LT(move_cost(1 | 32, foot, 0), move_cost(1, foot, 0));             // roads speed a column
    EXPECT_GT(move_cost(1 | 32768, guns, 0), move_cost(1 | 32768, foot, 0));  // woods slow the guns
}

TEST_F(DemoTables, TilesCoverTheBlankMapAndHaveTheirOwnPictures)
{
    for (int v = 1; v <= 7; ++v) {
        const TileDesc& plain = gTileDesc[static_cast<std::size_t>(v - 1)];
        EXPECT_EQ(plain.id, v);
        EXPECT_EQ(plain.feature_value, 1);
        EXPECT_EQ(plain.variants[0], v);
        EXPECT_EQ(plain.overlay, 0);
    }
    std::set<std::tuple<int, int, int>> pictures;
    for (const TileDesc& t : gTileDesc) {
        EXPECT_TRUE(pictures.insert({t.graphic_page, t.page_column, t.page_row}).second) << "tile " << t.id;
    }
}

// Every shape of ground up to two levels above a hex's lowest point, as the
// slope tools leave it (a hill on a hill, hills side by side, a corner
// raised twice), has a slope tile of its own ahead of the table's catch-all
// row: a shape of the first level or of levels 0 and 2 only by its exact
// code, any other by the corners it raises to the second level. A shape
// three levels high (hills beside a hill on a hill) has a slope tile too.
TEST_F(DemoTables, EveryGroundShapeWithinThreeLevelsHasItsSlopeTile)
{
    int shapes = 0;
    for (int n = 0; n < 16384; ++n) {
        int digits[PATTERN_DIGITS];
        int low = 9;
        int high = 0;
        bool one_and_two = false;
        for (int i = 0, v = n; i < PATTERN_DIGITS; ++i, v /= 4) {
            digits[i] = v % 4;
            low = std::min(low, digits[i]);
            high = std::max(high, digits[i]);
            one_and_two = one_and_two || digits[i] == 1;
        }
        if (low != 0 || high == 0) {
            continue;  // not a shape the heights are brought back to
        }
        ++shapes;
        int code = 0;
        pack_pattern_code(digits, PATTERN_DIGITS, &code);
        WorldHex hex{};
        hex.hex_num = 505;
        hex.features = FEATURE_PLAIN;
        hex.variant = 3;
        hex.elevation = 5;
        for (int& o : hex.overlay_ids) {
            o = NO_NOTHING;
        }
        ASSERT_EQ(set_base_tile_from_pattern(digits, hex, PATTERN_RAISE, 0), 1) << code;
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(hex.tile_index)];
        ASSERT_NE(t.base_mask, 9999999) << "the catch-all row took " << code;
        if (high == 3) {
            continue;
        }
        int mask[PATTERN_DIGITS];
        unpack_pattern_code(mask, PATTERN_DIGITS, t.base_mask);
        for (int i = 0; i < PATTERN_DIGITS; ++i) {
            if (high == 1 || !one_and_two) {
                EXPECT_EQ(mask[i], digits[i]) << "code " << code << " took the row of " << t.base_mask;
            } else if (i > 0) {
                EXPECT_EQ(mask[i] == 2, digits[i] == 2) << "code " << code << " took the row of " << t.base_mask;
            }
        }
    }
    EXPECT_EQ(shapes, 16384 - 2187 - 1);  // a lowest point at 0, and not flat
}

TEST_F(DemoTables, RanksArmsAndTimesOfDayHoldTogether)
{
    for (const BranchRow& b : gBranchTable) {
        for (int side = 0; side < 2; ++side) {
            for (int level = 0; level < 4; ++level) {
                EXPECT_LE(b.highest_rank_addr[side][level], b.limit_rank_addr[side][level]) << b.name << level;
                EXPECT_LE(b.limit_rank_addr[side][level], b.lowest_rank_addr[side][level]) << b.name << level;
            }
        }
    }
    for (const UnitTypeData& u : gUnitTypeTable) {
        EXPECT_GT(u.movement, 0) << u.name;
        EXPECT_GT(u.sight_range, 0) << u.name;
        EXPECT_TRUE(u.panel_picture >= 0 && u.panel_picture <= 13) << u.name;
        for (int side = 0; side < 2; ++side) {
            for (int year = 0; year < NUM_WAR_YEARS; ++year) {
                const bool armed = std::any_of(gWeaponTable.begin(), gWeaponTable.end(), [&](const WeaponData& w) {
                    return w.unittype_id == u.id && w.side == side && w.availability[year] > 0;
                });
                EXPECT_TRUE(armed) << u.name << " side " << side << " year " << year;
            }
        }
    }
    for (const WeaponData& w : gWeaponTable) {
        for (int d = 1; d <= w.range && w.range >= 2; ++d) {
            EXPECT_GT(w.power_by_distance[d], 0) << w.name << " distance " << d;
        }
        if (w.indirect_fire) {
            EXPECT_GT(w.hit_chance_seen, w.hit_chance_unseen) << w.name;
        }
    }
    ASSERT_GE(gNumTurnTimes, 5);  // a new scenario starts at the fifth time of day
    EXPECT_TRUE(std::any_of(gTurnTimes.begin(), gTurnTimes.end(), [](const TimePeriod& t) { return t.night == 0; }));
    EXPECT_TRUE(std::any_of(gTurnTimes.begin(), gTurnTimes.end(), [](const TimePeriod& t) { return t.night == 1; }));
    EXPECT_EQ(gTurnTimes[4].night, 0);
}

}  // namespace
