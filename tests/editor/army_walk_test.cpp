// Both armies of a new scenario built in the editor from nothing, placed on
// its map, saved as a scenario and loaded back equal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "army_editor_fixture.h"
#include "data/hooks.h"
#include "data/vok/vok_tables.h"
#include "data/hex_math.h"
#include "editor/editor_hooks.h"
#include "editor/editor_state.h"

namespace {

// The fields of two tables' records that differ, as "table row field",
// compared by their bytes in record order.
template <class Record>
std::vector<std::string> differences(const char* table, const std::vector<Record>& before, const Record* after)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < before.size(); ++i) {
        std::vector<std::string> names;
        std::vector<std::string> was;
        std::vector<std::string> is;
        auto bytes = [](const auto& field) { return std::string(reinterpret_cast<const char*>(&field), sizeof field); };
        visit_fields(before[i], [&](int, const char* name, const auto& field) {
            names.emplace_back(name);
            was.push_back(bytes(field));
        });
        visit_fields(after[i], [&](int, const char*, const auto& field) { is.push_back(bytes(field)); });
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (was[n] != is[n]) {
                out.push_back(std::string(table) + " " + std::to_string(i) + " " + names[n]);
            }
        }
    }
    return out;
}

using ArmyWalk = ArmyEditor;

TEST_F(ArmyWalk, BothArmiesAreBuiltPlacedSavedAndLoadedBackEqual)
{
    // The map's clicks and the saver reach the editor through its hooks.
    install_editor_hooks();
    // Each click a stroke of its own, as a button pressed on the map begins.
    auto click = [](int x, int y) {
        editor_hooks.editor_stroke_begins();
        return editor_hooks.editor_click_on_map(0, 0, x, y, 0) != 0;
    };
    const char* const prefixes[2] = {"Gray", "Blue"};
    for (int side = 0; side < 2; ++side) {
        gOrgSide = side;
        const int brigade = small_army(side, prefixes[side]);
        // A second brigade of the same name in another division is allowed.
        select_org_chain(gOrgTable[brigade].corps_addr);
        const int division = add_org(DIVISION, (std::string(prefixes[side]) + " Reserve").c_str(),
                                     add_leader(side, (std::string(prefixes[side]) + " Ford").c_str()));
        select_org_chain(division);
        const int second = add_org(BRIGADE, (std::string(prefixes[side]) + " Brigade").c_str(),
                                   add_leader(side, (std::string(prefixes[side]) + " Gill").c_str()));
        // A pool of two for the first brigade.
        for (const char* spare : {" Hunt", " Ives"}) {
            const int leader = add_leader(side, (std::string(prefixes[side]) + spare).c_str());
            gOrgSide = side;
            ASSERT_TRUE(add_leader_to_pool(leader, brigade));
        }
        // Both brigades placed, each with its division's leader attached.
        const int x = side == 0 ? 3 : 15;
        for (int b : {brigade, second}) {
            select_org_chain(b);
            ASSERT_TRUE(place_or_remove_current_org());
            ASSERT_TRUE(click(x, b == brigade ? 4 : 10));
            ASSERT_EQ(gPlacingMode, 0) << gOrgTable[b].name;
            select_org_chain(gOrgTable[b].division_addr);
            ASSERT_TRUE(place_or_remove_current_org());
            ASSERT_TRUE(click(x, b == brigade ? 4 : 10));
            ASSERT_EQ(gPlacingMode, 0) << gOrgTable[b].name;
        }
    }
    ASSERT_EQ(gNumUnits, 4);
    ASSERT_EQ(gNumOrgs, 14);
    ASSERT_EQ(gNumLeaders, 18);
    for (int i = 0; i < gNumUnits; ++i) {
        EXPECT_NE(gUnitDataTable[i].attached_id, NO_NOTHING) << i;
    }
    EXPECT_FALSE(editor_take_map_click_for_placement(3, 4));  // nothing is being placed
    // A brigade's values changed in its record alone reach its unit in the save.
    const int first = gUnitDataTable[0].org_addr;
    gOrgTable[first].men = 321;
    std::vector<std::string> dropped;
    std::string error;
    ASSERT_TRUE(save_scenario_files("walk.nsc", &dropped, &error)) << error;
    EXPECT_TRUE(dropped.empty());
    const std::uint64_t built = digest_vok_tables();
    const std::vector<UnitData> units(gUnitDataTable, gUnitDataTable + gNumUnits);
    const std::vector<OrgData> orgs(gOrgTable, gOrgTable + gNumOrgs);
    const std::vector<LeaderData> leaders(gLeaderTable, gLeaderTable + gNumLeaders);
    clear_scenario_tables();
    ASSERT_EQ(gNumOrgs, 0);
    ASSERT_TRUE(load_scenario_files("walk.nsc", &error)) << error;
    EXPECT_EQ(gNumUnits, 4);
    EXPECT_EQ(gNumOrgs, 14);
    EXPECT_EQ(gNumLeaders, 18);
    EXPECT_EQ(differences("unit", units, gUnitDataTable), std::vector<std::string>{});
    EXPECT_EQ(differences("org", orgs, gOrgTable), std::vector<std::string>{});
    EXPECT_EQ(differences("leader", leaders, gLeaderTable), std::vector<std::string>{});
    EXPECT_EQ(digest_vok_tables(), built);
    EXPECT_EQ(gUnitDataTable[0].men, 321);
}

// The palette's unit tool: a right click selects the unit in the hex, a left
// click moves it there, but not into the other side's hex.
TEST_F(ArmyWalk, TheUnitToolSelectsAUnitAndMovesIt)
{
    install_editor_hooks();
    auto click = [](int x, int y, int button) {
        editor_hooks.editor_stroke_begins();
        return editor_hooks.editor_click_on_map(0, 0, x, y, button);
    };
    const char* const prefixes[2] = {"Gray", "Blue"};
    for (int side = 0; side < 2; ++side) {
        gOrgSide = side;
        select_org_chain(small_army(side, prefixes[side]));
        ASSERT_TRUE(place_or_remove_current_org());
        ASSERT_TRUE(click(side == 0 ? 3 : 15, 4, 0));
    }
    ASSERT_EQ(gNumUnits, 2);
    gEditTool = TOOL_UNIT;
    EXPECT_EQ(click(3, 4, 1), 1);
    ASSERT_EQ(CurrentUnit, 0);
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(click(5, 6, 0), 1);
    EXPECT_EQ(gUnitDataTable[0].hex, make_hex_num(5, 6));
    EXPECT_EQ(CurrentHex, make_hex_num(5, 6));
    EXPECT_EQ(gWorld[3][4].num_units, 0);
    ASSERT_EQ(gWorld[5][6].num_units, 1);
    EXPECT_EQ(gWorld[5][6].unit_num[0], 0);
    EXPECT_EQ(click(15, 4, 0), 0) << "moved in beside the other side's unit";
    EXPECT_EQ(gUnitDataTable[0].hex, make_hex_num(5, 6));
    EXPECT_EQ(gWorld[15][4].num_units, 1);
    // The other side's unit is picked from its hex, with its side.
    EXPECT_EQ(click(15, 4, 1), 1);
    EXPECT_EQ(CurrentUnit, 1);
    EXPECT_EQ(CurrentPlayer, 1);
}

}  // namespace
