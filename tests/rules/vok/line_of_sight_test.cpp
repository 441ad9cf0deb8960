// Lines of sight over heights, and spotting.
#include "rules/vok/line_of_sight.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/digest.h"

namespace {

class LineOfSight : public testing::Test {
protected:
    void SetUp() override
    {
        gMapDesc.xsize = gMapDesc.ysize = 20;
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.elevation = 0;
                h.features = 0;
            }
        }
    }
    static void height(int x, int y, int h) { gWorld[x][y].elevation = h; }
};

TEST_F(LineOfSight, NeighboursAlwaysSeeEachOther)
{
    height(4, 5, 0);
    height(4, 6, 9);
    EXPECT_EQ(VOK_line_of_sight_xy(4, 5, 4, 6), 1);
}

TEST_F(LineOfSight, HeightsAlongAStraightLine)
{
    // From (4,2) down column 4 to (4,8): the high end at 3, the low end at 1.
    const struct {
        int high_end, row, h;
        bool clear;
        const char* why;
    } cases[] = {
        {1, 5, 3, false, "a hex above both ends blocks"},
        {1, 5, 1, true, "a hex no higher than the lower end never blocks"},
        {3, 3, 3, true, "as high as the high end, next to it: (3-1) x 1 < 5"},
        {3, 7, 3, false, "as high as the high end, next to the low one: (3-1) x 5 >= 1"},
        {3, 5, 2, true, "under the sight line: (2-1) x 3 <= (3-2) x 3"},
        {3, 6, 2, false, "over the sight line: (2-1) x 4 > (3-2) x 2"},
    };
    for (const auto& c : cases) {
        SetUp();
        height(4, 2, c.high_end);
        height(4, 8, 1);
        height(4, c.row, c.h);
        EXPECT_EQ(VOK_line_of_sight_xy(4, 2, 4, 8), c.clear ? 1 : 0) << c.why;
        EXPECT_EQ(VOK_line_of_sight_xy(4, 8, 4, 2), c.clear ? 1 : 0) << c.why << " (the other way)";
    }
}

TEST_F(LineOfSight, WoodsStandOneLevelAboveTheirGround)
{
    constexpr int kWoods = 8;
    gTransFX = {{kWoods, 2, 0, 1}};
    gNumTransFX = 1;
    height(4, 2, 1);
    height(4, 8, 1);
    height(4, 5, 1);
    EXPECT_EQ(VOK_line_of_sight_xy(4, 2, 4, 8), 1);
    gWorld[4][5].features = kWoods;
    EXPECT_EQ(VOK_line_of_sight_xy(4, 2, 4, 8), 0);
    // The ends count their elevation alone: units in woods still see out over open ground.
    gWorld[4][5].features = 0;
    gWorld[4][2].features = kWoods;
    EXPECT_EQ(VOK_line_of_sight_xy(4, 2, 4, 8), 1);
}

TEST_F(LineOfSight, LineAlongHexSidesIsBlockedOnlyByBothSides)
{
    // (4,5) to (6,8) runs between (4,6) and (5,6) on its first step.
    VOK_build_hex_line(405, 608, 0);
    int pairs = 0;
    for (int i = 0; i < gNumLosHexes; ++i) {
        pairs += gLosHex[i].spine;
    }
    EXPECT_EQ(pairs, 4);
    height(5, 6, 5);
    EXPECT_EQ(VOK_line_of_sight_xy(4, 5, 6, 8), 1);
    height(4, 6, 5);
    EXPECT_EQ(VOK_line_of_sight_xy(4, 5, 6, 8), 0);
    LOS = 99;
    EXPECT_EQ(VOK_line_of_sight_xy(4, 5, 6, 8), 1);
}

TEST_F(LineOfSight, FirstStepOfALine)
{
    EXPECT_EQ(get_first_step_direction(405, 409), 3);
    EXPECT_EQ(get_first_step_direction(409, 405), 0);
}

class Spotting : public LineOfSight {
protected:
    void SetUp() override
    {
        LineOfSight::SetUp();
        UnitTypeData scout{};
        scout.id = 1;
        scout.sight_range = 5;
        gUnitTypeTable = {scout};
        gNumUnitTypes = 1;
        allocate_unit_table(4, false);
        add(0, 402);
        add(1, 406);
        add(1, 412);
        FOW = 1;
        LOS = 1;
    }
    static void add(int side, int hex)
    {
        UnitData& u = gUnitDataTable[gNumUnits++];
        u.side = side;
        u.hex = hex;
        u.unittype_addr = 0;
        u.attached_id = NO_NOTHING;
    }
};

TEST_F(Spotting, RangeAndLineDecide)
{
    VOK_update_spotted_units(0);
    EXPECT_EQ(gUnitDataTable[1].spotted, 1);
    EXPECT_EQ(gUnitDataTable[2].spotted, 0);  // 10 hexes: out of sight range

    height(4, 4, 3);  // a ridge between
    VOK_update_spotted_units(0);
    EXPECT_EQ(gUnitDataTable[1].spotted, 0);
    LOS = 0;  // range alone
    VOK_update_spotted_units(0);
    EXPECT_EQ(gUnitDataTable[1].spotted, 1);

    LOS = 1;
    gUnitDataTable[0].state = UNIT_ROUTED;  // sight 5 becomes 2
    height(4, 4, 0);
    VOK_update_spotted_units(0);
    EXPECT_EQ(gUnitDataTable[1].spotted, 0);
    gUnitDataTable[1].hex = 404;
    EXPECT_EQ(VOK_unit_spots_enemies(0), 1);
    EXPECT_EQ(VOK_unit_spots_enemies(0), 0);  // already spotted
}

TEST_F(Spotting, EveryoneIsSeenWithoutHiddenUnits)
{
    FOW = 0;
    VOK_update_spotting_both_sides();
    for (int i = 0; i < gNumUnits; ++i) {
        EXPECT_EQ(gUnitDataTable[i].spotted, 1);
    }
}

TEST_F(Spotting, OnlyAComputerSideSeesThePlayerWholeWhileItMoves)
{
    humanside = 1;
    AutoPlay = 1;
    GameType = 1;
    VOK_update_spotted_units(0);
    EXPECT_EQ(gUnitDataTable[2].spotted, 1);
    // Two machines: no computer side, the same answer whoever moves here.
    GameType = 6;
    VOK_update_spotted_units(0);
    EXPECT_EQ(gUnitDataTable[2].spotted, 0);
}

// Every ordered pair of hexes of two maps of hills and woods (one of an even
// width, one of an odd), against digests of the lines and answers that the
// line of sight gave when it built each whole line before testing it: the
// same hexes in the same order, and the same answers, however early a walk stops.
TEST_F(LineOfSight, EveryPairOfHexesKeepsItsLineAndItsAnswer)
{
    constexpr int kWoods = 8;
    gTransFX = {{kWoods, 2, 0, 1}};
    gNumTransFX = 1;
    const int saved_los = LOS;
    LOS = 1;
    const struct {
        int width, height;
        std::uint64_t lines, answers;
    } maps[] = {{30, 22, 2970329891694320052u, 6820411036632440005u},
                {23, 17, 6942948255491733340u, 1092416122427805028u}};
    for (const auto& m : maps) {
        SetUp();  // flat ground beyond the map too: lines by its edge may run there
        gMapDesc.xsize = m.width;
        gMapDesc.ysize = m.height;
        std::uint32_t seed = 11;
        for (int x = 0; x < m.width; ++x) {
            for (int y = 0; y < m.height; ++y) {
                seed = seed * 1664525u + 1013904223u;
                gWorld[x][y].elevation = static_cast<int>(seed >> 28) % 5;
                gWorld[x][y].features = (seed >> 20) % 7 == 0 ? kWoods : 0;
            }
        }
        Digest lines;
        Digest answers;
        int seen[2] = {0, 0};
        for (int a = 0; a < m.width * m.height; ++a) {
            const int x1 = a / m.height;
            const int y1 = a % m.height;
            for (int b = 0; b < m.width * m.height; ++b) {
                const int x2 = b / m.height;
                const int y2 = b % m.height;
                VOK_build_hex_line(make_hex_num(x1, y1), make_hex_num(x2, y2), 0);
                lines.add_int(gNumLosHexes);
                for (int i = 0; i < gNumLosHexes; ++i) {
                    const LosHex& h = gLosHex[i];
                    lines.add_int(((h.x * 1000 + h.y) * 1000 + h.z) * 4 + h.spine * 2 + h.skip);
                }
                const int clear = VOK_line_of_sight_xy(x1, y1, x2, y2);
                answers.add_int(clear);
                ++seen[clear];
            }
        }
        EXPECT_GT(seen[0], seen[1] / 10) << "the hills block some lines";
        EXPECT_EQ(lines.value(), m.lines) << m.width << " x " << m.height;
        EXPECT_EQ(answers.value(), m.answers) << m.width << " x " << m.height;
    }
    LOS = saved_los;
}

}  // namespace
