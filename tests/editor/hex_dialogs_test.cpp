// The editor's hex dialogs: what Confirm stores for victory points and
// supply sources, the labels' ids, relinking and the full table, and the
// terrain modifiers' scrolling, storing and clearing.
#include "editor/hex_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/map.h"
#include "editor/terrain_mod_dialog.h"
#include "platform/types.h"

namespace {

// Calls the form, confirm, delete and clear functions directly and checks what they leave in the
// global tables. A test builds a form from a hex or a table entry, overwrites its text fields,
// hands it to the confirm call and then reads gWorld, gLabels or gTerrMods back. The set-up resets
// each hex's label link, modifier and owner and empties the label table. Victory points, supply
// flags and gTerrMods carry over between tests, so a test that relies on them sets them itself.
class HexDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        gMapDesc.xsize = 30;
        gMapDesc.ysize = 30;
        // Covers the whole array and not just the 30 x 30 map, because some tests use hexes beyond
        // it, such as (40, 1) and (99, 99).
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.label_id = NO_NOTHING;
                h.label_index = NO_NOTHING;
                h.terrain_modifier = NO_NOTHING;
                h.owner = 2;
            }
        }
        gNumLabels = 0;
    }
};

TEST_F(HexDialogs, ConfirmStoresPointsControlAndSupplyFlags)
{
    // The points are given as typed text, one per side. In supply mode control picks the side that
    // gets the source and the other side's flag is cleared: control 1 turns {1, 0} into {0, 1}.
    // Outside supply mode both flags end at 0.
    const struct {
        const char* name;
        const char* points[2];
        int control;
        bool supply_mode;
        int was_supply[2];
        int want_points[2];
        int want_supply[2];
    } cases[] = {
        {"typed numbers", {"12", "7"}, 1, false, {0, 0}, {12, 7}, {0, 0}},
        {"text without digits stores 0", {"abc", "3x"}, 0, false, {0, 0}, {0, 3}, {0, 0}},
        {"victory points clear a supply source", {"5", "5"}, 0, false, {1, 0}, {5, 5}, {0, 0}},
        {"supply source of the first side", {"2", "0"}, 0, true, {0, 1}, {2, 0}, {1, 0}},
        {"supply source of the second side", {"0", "4"}, 1, true, {1, 0}, {0, 4}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldHex& h = gWorld[4][5];
        // All cases share one hex, so the flags left by the case before must be overwritten.
        h.supply_source[0] = c.was_supply[0];
        h.supply_source[1] = c.was_supply[1];
        VictoryPointsPanelModel form = victory_points_form(4, 5, c.supply_mode);
        (void)std::snprintf(form.points[0], sizeof form.points[0], "%s", c.points[0]);
        (void)std::snprintf(form.points[1], sizeof form.points[1], "%s", c.points[1]);
        form.control = c.control;
        confirm_victory_points(form, 4, 5);
        EXPECT_EQ(h.victory_points[0], c.want_points[0]);
        EXPECT_EQ(h.victory_points[1], c.want_points[1]);
        EXPECT_EQ(h.supply_source[0], c.want_supply[0]);
        EXPECT_EQ(h.supply_source[1], c.want_supply[1]);
        EXPECT_EQ(h.owner, c.control);
    }
}

TEST_F(HexDialogs, TheFormOpensOnTheHexAndSupplyModeHasNoUncontrolled)
{
    WorldHex& h = gWorld[2][3];
    h.victory_points[0] = 150;
    h.victory_points[1] = 25;
    h.owner = 2;
    const VictoryPointsPanelModel points = victory_points_form(2, 3, false);
    EXPECT_STREQ(points.points[0], "150");
    EXPECT_STREQ(points.points[1], "25");
    EXPECT_EQ(points.control, 2);
    const VictoryPointsPanelModel supply = victory_points_form(2, 3, true);
    // Owner 2 is not offered for a supply source, so the form falls back to side 0; an owner of 1
    // is kept, as checked below.
    EXPECT_EQ(supply.control, 0);
    EXPECT_EQ(supply.supply_mode, 1);
    h.owner = 1;
    EXPECT_EQ(victory_points_form(2, 3, true).control, 1);
}

TEST_F(HexDialogs, RightClickClearsPointsAndSupplyButKeepsControl)
{
    WorldHex& h = gWorld[6][6];
    h.victory_points[0] = 9;
    h.victory_points[1] = 8;
    h.supply_source[1] = 1;
    h.owner = 1;
    EXPECT_EQ(clear_hex_victory_points(6, 6), 1);
    EXPECT_EQ(h.victory_points[0], 0);
    EXPECT_EQ(h.victory_points[1], 0);
    EXPECT_EQ(h.supply_source[1], 0);
    EXPECT_EQ(h.owner, 1);
    // Coordinates off the map return 0, for no change.
    EXPECT_EQ(clear_hex_victory_points(-1, 6), 0);
    EXPECT_EQ(clear_hex_victory_points(6, 100), 0);
}

TEST_F(HexDialogs, LabelsTakeFreeIdsAndStayOnTheirHexesWhenOneIsDeleted)
{
    std::string refusal;
    // A text of 39 characters must come back uncut, both from the form and from the table.
    const std::string longest(39, 'x');
    ASSERT_TRUE(confirm_map_label("Mill Ford", 1, 1, &refusal));
    ASSERT_TRUE(confirm_map_label("Cedar Ridge", 2, 2, &refusal));
    ASSERT_TRUE(confirm_map_label(longest.c_str(), 3, 3, &refusal));
    EXPECT_EQ(gWorld[1][1].label_id, 1000);
    EXPECT_EQ(gWorld[2][2].label_id, 1001);
    EXPECT_EQ(map_label_form(3, 3).text, longest);

    // A hex with a label changes its text in place.
    ASSERT_TRUE(confirm_map_label("Cedar Hill", 2, 2, &refusal));
    EXPECT_EQ(gNumLabels, 3);

    EXPECT_EQ(delete_hex_label(1, 1), 1);
    // The label is already gone, so a second delete reports no change.
    EXPECT_EQ(delete_hex_label(1, 1), 0);
    EXPECT_EQ(gNumLabels, 2);
    EXPECT_EQ(gWorld[1][1].label_id, NO_NOTHING);
    EXPECT_STREQ(map_label_form(1, 1).text, "");
    // The others are relinked by id to their own texts.
    EXPECT_STREQ(map_label_form(2, 2).text, "Cedar Hill");
    // Reads through label_index, which has to point at the right entry even if the deletion moved
    // entries in gLabels.
    EXPECT_STREQ(gLabels[gWorld[2][2].label_index].text, "Cedar Hill");
    EXPECT_STREQ(gLabels[gWorld[3][3].label_index].text, longest.c_str());
    // The freed id is the next one given.
    ASSERT_TRUE(confirm_map_label("Bridge", 4, 4, &refusal));
    // Id 1001 is still in use, so the gap at 1000 is filled before any higher number.
    EXPECT_EQ(gWorld[4][4].label_id, 1000);
}

TEST_F(HexDialogs, AFullLabelTableRefusesTheNextLabel)
{
    std::string refusal;
    // At 30 labels a column, 1000 labels end at (33, 9), which leaves (40, 1) without one.
    for (int i = 0; i < MAX_MAP_LABELS; ++i) {
        ASSERT_TRUE(confirm_map_label("x", i / 30, i % 30, &refusal)) << i;
    }
    const int before = gWorld[40][1].label_id;
    EXPECT_FALSE(confirm_map_label("one too many", 40, 1, &refusal));
    EXPECT_NE(refusal.find("1000 labels"), std::string::npos) << refusal;
    EXPECT_EQ(gNumLabels, MAX_MAP_LABELS);
    EXPECT_EQ(gWorld[40][1].label_id, before);
    // Every id is used once.
    bool seen[MAX_MAP_LABELS] = {};
    for (int i = 0; i < gNumLabels; ++i) {
        // These two assertions stop the test before a stray id could index outside seen; ids 1000
        // to 1999 map to 0 to 999.
        ASSERT_GE(gLabels[i].number, 1000);
        ASSERT_LT(gLabels[i].number, 2000);
        EXPECT_FALSE(seen[gLabels[i].number - 1000]);
        seen[gLabels[i].number - 1000] = true;
    }
}

TEST(TerrainModScroll, WrapsAtBothEnds)
{
    // The ids run from 0 to 71, so a step back from 0 gives 71 and a step on from 71 gives 0.
    const struct {
        int id, step, want;
    } cases[] = {{0, -1, 71}, {71, 1, 0}, {5, 1, 6}, {5, -1, 4}, {30, 0, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(step_terrain_mod(c.id, c.step), c.want) << c.id << " " << c.step;
    }
}

TEST_F(HexDialogs, ModifierConfirmStoresTheValuesAndNamesItOnTheHex)
{
    gTerrMods[12] = TerrModEntry{1, 2, 3, 4, 5};
    TerrainModPanelModel form = terrain_mod_form(12);
    EXPECT_STREQ(form.values[0], "1");
    EXPECT_STREQ(form.values[4], "5");
    std::strcpy(form.values[0], "-3");
    // Text without digits is stored as 0, replacing the 2 set above.
    std::strcpy(form.values[1], "x");
    std::string refusal;
    ASSERT_TRUE(confirm_terrain_mod(form, 7, 8, &refusal)) << refusal;
    EXPECT_EQ(gTerrMods[12].morale, -3);
    EXPECT_EQ(gTerrMods[12].movement, 0);
    EXPECT_EQ(gTerrMods[12].prepared_cover, 5);
    EXPECT_EQ(gWorld[7][8].terrain_modifier, 12);

    // A value outside the range is refused; nothing changes.
    std::strcpy(form.values[2], "150");
    // The check comes before any store: attack_cost keeps its 3 and the hex gets no modifier.
    EXPECT_FALSE(confirm_terrain_mod(form, 9, 9, &refusal));
    EXPECT_NE(refusal.find("-99"), std::string::npos) << refusal;
    EXPECT_EQ(gTerrMods[12].attack_cost, 3);
    EXPECT_EQ(gWorld[9][9].terrain_modifier, NO_NOTHING);
}

TEST_F(HexDialogs, ClearingModifiersLeavesTheTable)
{
    gWorld[1][2].terrain_modifier = 3;
    // Lies outside the 30 x 30 map, so clearing everything must reach the whole array.
    gWorld[99][99].terrain_modifier = 70;
    gTerrMods[3] = TerrModEntry{9, 9, 9, 9, 9};
    EXPECT_EQ(clear_hex_terrain_modifier(1, 2), 1);
    EXPECT_EQ(gWorld[1][2].terrain_modifier, NO_NOTHING);
    gWorld[1][2].terrain_modifier = 3;
    clear_all_terrain_modifiers();
    for (const auto& column : gWorld) {
        for (const WorldHex& h : column) {
            ASSERT_EQ(h.terrain_modifier, NO_NOTHING);
        }
    }
    // A hex holds only the entry's number, so clearing hexes leaves the shared values as they
    // were.
    EXPECT_EQ(gTerrMods[3].morale, 9);
}

}  // namespace
