// Two units to a hex: the stacking test, the editor's placement, the leader
// records, and the removal of units and organisations with every index held
// elsewhere renumbered.
#include "data/hex_occupancy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "map_tables.h"
#include "data/game_state.h"

namespace {

using namespace map_tables;

std::vector<std::string> g_calls;

class Occupancy : public testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        for (const int c : {1, 7, 9}) {
            set_terrain(1, c, {{TFX_MOVE_COST, 1}, {TFX_FLEE_COST, 1}});
            set_terrain(2, c, {{TFX_MOVE_COST, 0}, {TFX_FLEE_COST, 0}});  // impassable
        }
        add_transition(1, 1);
        add_transition(2, 2);
        infantry_ = add_unit_type(1, {1, 6, 1, 1, 1});
        artillery_ = add_unit_type(2, {7, 4, 2, 0, 0});
        skirmishers_ = add_unit_type(3, {1, 6, 0, 1, 1});
        wagons_ = add_unit_type(4, {9, 4, 3, 0, 0});
        weapon_ = add_weapon(1, 0);
        allocate_unit_table(20, false);
        allocate_org_table(20, false);
        allocate_leader_table(20, false);
        blank_map(20, 20);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.features = 1;
            }
        }
        battle_view_hooks.compute_unit_strength_classes = [] { g_calls.push_back("strength"); };
        battle_view_hooks.build_units_to_move_list = [](int side) { g_calls.push_back("list " + std::to_string(side)); };
        shell_hooks.update_main_window_title = [] { g_calls.push_back("title"); };
        ai_hooks.update_ai_after_unit_removed = [](int u) { g_calls.push_back("ai " + std::to_string(u)); };
    }

    UnitData visitor(int id, int side, int type) const { return unit_record(id, side, type, weapon_); }

    int infantry_ = 0, artillery_ = 0, skirmishers_ = 0, wagons_ = 0, weapon_ = 0;
};

TEST_F(Occupancy, StackingNeedsOneSideAndTwoDifferentNonZeroClasses)
{
    struct Case {
        const char* what;
        int occupant_type;
        int occupant_side;
        int type;
        int side;
        int expected;
    } cases[] = {
        {"infantry joins artillery", artillery_, 0, infantry_, 0, 1},
        {"artillery joins infantry", infantry_, 0, artillery_, 0, 1},
        {"two of one class", infantry_, 0, infantry_, 0, 0},
        {"an occupant that never shares", skirmishers_, 0, artillery_, 0, 0},
        {"a unit that never shares", artillery_, 0, skirmishers_, 0, 0},
        {"the other side", artillery_, 1, infantry_, 0, 0},
    };
    for (const Case& c : cases) {
        gNumUnits = 0;
        add_unit(50, c.occupant_side, c.occupant_type, weapon_, 4, 4);
        update_all_hex_links();
        EXPECT_EQ(CanStackUnitHere(4, 4, visitor(60, c.side, c.type), 0), c.expected) << c.what;
    }
}

TEST_F(Occupancy, FullHexesTerrainAndTheMapEdgeDecideToo)
{
    add_unit(50, 0, infantry_, weapon_, 4, 4);
    update_all_hex_links();
    // The unit itself is already there, whatever the ground.
    gWorld[4][4].features = 2;
    EXPECT_EQ(CanStackUnitHere(4, 4, gUnitDataTable[0], 0), 1);
    EXPECT_EQ(CanStackUnitHere(4, 4, visitor(60, 0, artillery_), 0), 0);  // impassable for others
    gWorld[4][4].features = 1;
    add_unit(51, 0, artillery_, weapon_, 4, 4);
    update_all_hex_links();
    EXPECT_EQ(CanStackUnitHere(4, 4, visitor(60, 0, artillery_), 0), 0);
    EXPECT_EQ(CanStackUnitHere(4, 4, gUnitDataTable[0], 0), 0);  // two listed: full
    EXPECT_EQ(CanStackUnitHere(5, 5, visitor(60, 0, infantry_), 0), 1);
    EXPECT_EQ(CanStackUnitHere(19, 5, visitor(60, 0, infantry_), 0), 0);  // last column: off the map
    EXPECT_EQ(CanStackUnitHere(5, 0, visitor(60, 0, infantry_), 0), 0);   // row 0 of an odd column
}

TEST_F(Occupancy, TheEditorCountsTheUnitsArrivingOnTheUnitsTurn)
{
    add_unit(50, 0, infantry_, weapon_, 4, 4);  // at the start
    add_unit(51, 0, infantry_, weapon_, 4, 4).arrival_turn = 3;
    update_all_hex_links();
    UnitData later = visitor(60, 0, infantry_);
    later.arrival_turn = 2;
    EXPECT_EQ(CanStackUnitHere(4, 4, later, 0), 0);  // in play the hex's own units count
    gEditMode = 1;
    gEditTurn = 2;
    EXPECT_EQ(CanStackUnitHere(4, 4, later, 0), 1);  // nobody arrives there on turn 2
    later.arrival_turn = 3;
    EXPECT_EQ(CanStackUnitHere(4, 4, later, 0), 0);  // unit 51 arrives on turn 3
}

TEST_F(Occupancy, TheEditorPlacesANewUnitWhereItMayStand)
{
    gEditMode = 1;
    allocate_unit_table(0, true);
    add_unit(50, 0, infantry_, weapon_, 4, 4);
    gPlacingUnit = visitor(60, 0, artillery_);
    gPlacingUnit.formation = 1;
    ASSERT_EQ(place_new_unit_on_map(4, 4), 1);  // artillery joins the infantry
    const UnitData& placed = gUnitDataTable[1];
    EXPECT_EQ(gNumUnits, 2);
    EXPECT_EQ(placed.id, 60);
    EXPECT_EQ(placed.hex, 404);
    EXPECT_EQ(placed.arrx, 4);
    EXPECT_EQ(placed.arry, 4);
    EXPECT_EQ(placed.formation, 1);  // tested in formation 0, placed as built
    EXPECT_EQ(CurrentUnit, 1);
    const std::vector<std::string> calls = {"strength", "title"};
    EXPECT_EQ(g_calls, calls);

    gPlacingUnit = visitor(61, 0, infantry_);
    EXPECT_EQ(place_new_unit_on_map(4, 4), 0);  // two units there from the start
    gPlacingUnit.arrival_turn = 3;
    EXPECT_EQ(place_new_unit_on_map(4, 4), 1);  // none arrive there on turn 3
    EXPECT_EQ(gEditTurn, 3);
    EXPECT_EQ(place_new_unit_on_map(19, 4), 0);  // off the playable map
    gWorld[6][6].features = 2;
    EXPECT_EQ(place_new_unit_on_map(6, 6), 0);  // impassable
    gPlacingUnit = visitor(62, 0, wagons_);
    EXPECT_EQ(place_new_unit_on_map(6, 6), 1);  // wagons go by the side codes alone
    gWorld[7][7].side_codes[0] = 1111111;
    EXPECT_EQ(place_new_unit_on_map(7, 7), 0);  // which keep them off a covered hex
    EXPECT_EQ(gNumUnits, 4);
}

TEST_F(Occupancy, ThePlacementRefusesAFullTable)
{
    gEditMode = 1;
    allocate_unit_table(2, false);
    gPlacingUnit = visitor(60, 0, infantry_);
    EXPECT_EQ(place_new_unit_on_map(3, 3), 1);
    gPlacingUnit.id = 61;
    EXPECT_EQ(place_new_unit_on_map(5, 5), 1);
    gPlacingUnit.id = 62;
    EXPECT_EQ(place_new_unit_on_map(7, 7), 0);
    EXPECT_EQ(gNumUnits, 2);
}

TEST_F(Occupancy, LeadersAttachAtTheLevelAboveTheScale)
{
    for (const int level : {DIVISION, BRIGADE, REGIMENT}) {
        gOrgTable[gNumOrgs++].org_level = level;
    }
    UnitData record{};
    const struct {
        int scale;
        int org;
        int expected;
    } cases[] = {{2, 0, 1}, {2, 1, 0}, {3, 1, 1}, {3, 0, 0}, {3, 2, 0}, {4, 1, 0}, {2, 7, 0}};
    for (const auto& c : cases) {
        CurrentScenario.level = c.scale;
        record.org_addr = c.org;
        EXPECT_EQ(AttachingLeader(record), c.expected) << c.scale << " " << c.org;
    }
}

TEST_F(Occupancy, UnitsInAHexAndUnitsArriving)
{
    add_unit(50, 0, infantry_, weapon_, 4, 4);
    add_unit(51, 0, artillery_, weapon_, 4, 4);
    add_unit(52, 0, infantry_, weapon_, 4, 4).arrival_turn = 2;
    update_all_hex_links();
    UnitData out{};
    EXPECT_EQ(get_units_in_hex(4, 4, &out), 2);
    EXPECT_EQ(out.id, 51);
    EXPECT_EQ(get_units_at_xy_arriving(4, 4, &out, 2), 1);
    EXPECT_EQ(out.id, 52);
    EXPECT_EQ(get_units_in_hex(-1, 4, &out), 0);
}

// Ten units, each standing for its own brigade, a division over them, leaders.
class Removal : public Occupancy {
protected:
    void SetUp() override
    {
        Occupancy::SetUp();
        OrgData& division = add_org(1000);
        division.org_level = DIVISION;
        for (int i = 0; i < 10; ++i) {
            OrgData& brigade = add_org(2000 + i, 3000 + i);
            brigade.org_level = BRIGADE;
            brigade.division_id = 1000;
            LeaderData& l = gLeaderTable[gNumLeaders++];
            l.id = 3000 + i;
            l.org_id = 2000 + i;
            UnitData& u = add_unit(100 + i, i < 8 ? 0 : 1, i % 2 ? artillery_ : infantry_, weapon_, 2 + i / 2, 3);
            u.org_id = 2000 + i;
            u.leader_id = 3000 + i;
            u.men = 500 + i;
            u.battle_points = 7 * i;
        }
        gUnitDataTable[5].attached_id = 1000;  // the division's commander rides with unit 5
        link_table_ids();
        update_all_hex_links();
    }

    // Every unit's links agree with its table row.
    static void expect_links_agree()
    {
        for (int i = 0; i < gNumUnits; ++i) {
            const UnitData& u = gUnitDataTable[i];
            ASSERT_GE(u.org_addr, 0);
            ASSERT_LT(u.org_addr, gNumOrgs);
            EXPECT_EQ(gOrgTable[u.org_addr].id, u.org_id);
            EXPECT_EQ(gOrgTable[u.org_addr].unit_addr, i) << u.id;
            EXPECT_EQ(gLeaderTable[u.leader_addr].id, u.leader_id);
            const WorldHex& h = gWorld[u.arrx][u.arry];
            bool listed = false;
            for (int k = 0; k < h.num_units; ++k) {
                listed = listed || (h.unit_num[k] == i && h.unit_ids[k] == u.id);
            }
            EXPECT_TRUE(listed) << u.id;
        }
    }
};

TEST_F(Removal, AUnitInTheMiddleLeavesEveryLinkOnTheRightRow)
{
    CurrentPlayer = 0;
    CurrentUnit = 7;
    EnemyUnit = 5;
    delete_unit(5);

    EXPECT_EQ(gNumUnits, 9);
    EXPECT_EQ(gUnitDataTable[5].id, 106);
    EXPECT_EQ(gUnitDataTable[8].id, 109);
    EXPECT_EQ(gUnitDataTable[9].id, 0);  // the freed row is cleared
    expect_links_agree();
    // (4,3) holds 104 alone now; the later hexes list the lowered indexes.
    EXPECT_EQ(gWorld[4][3].num_units, 1);
    EXPECT_EQ(gWorld[4][3].unit_num[0], 4);
    EXPECT_EQ(gWorld[5][3].unit_num[0], 5);
    EXPECT_EQ(gWorld[5][3].unit_num[1], 6);
    EXPECT_EQ(gWorld[6][3].unit_num[0], 7);
    EXPECT_EQ(gWorld[6][3].unit_num[1], 8);
    // The organisations: the removed unit's brigade has no unit and keeps its
    // results; the division it was attached to has none either.
    EXPECT_EQ(gOrgTable[6].unit_addr, NO_NOTHING);
    EXPECT_EQ(gOrgTable[6].men, 505);
    EXPECT_EQ(gOrgTable[6].battle_points, 35);
    EXPECT_EQ(gOrgTable[0].unit_addr, NO_NOTHING);
    EXPECT_EQ(gLastRemovedUnit.id, 105);
    // The selection follows its units.
    EXPECT_EQ(CurrentUnit, 6);
    EXPECT_EQ(EnemyUnit, -1);
    const std::vector<std::string> calls = {"ai 5", "list 0"};
    EXPECT_EQ(g_calls, calls);
}

TEST_F(Removal, RemovingTheLastUnitOfASideLeavesTheEndOfTheBattleToTheRules)
{
    CurrentPlayer = 1;
    gUnitDataTable[7].side = 1;
    gUnitDataTable[7].state = UNIT_KILLED;  // destroyed units do not count
    delete_unit(9);
    EXPECT_TRUE(side_has_units_in_play(1));
    delete_unit(8);
    EXPECT_FALSE(side_has_units_in_play(1));
    const std::vector<std::string> calls = {"ai 9", "list 1", "ai 8", "list 1"};
    EXPECT_EQ(g_calls, calls);
    EXPECT_EQ(gLoading, 0);
}

TEST_F(Removal, InTheEditorNothingEndsAndNoResultsAreKept)
{
    gEditMode = 1;
    CurrentUnit = 9;
    delete_unit(9);
    delete_unit(8);
    EXPECT_EQ(gOrgTable[9].men, 0);
    EXPECT_EQ(gLastRemovedUnit.id, 0);
    EXPECT_EQ(CurrentUnit, -1);
    const std::vector<std::string> calls = {"list 0", "list 0"};
    EXPECT_EQ(g_calls, calls);
    expect_links_agree();
}

TEST_F(Removal, AnOrganisationTakesItsUnitAlong)
{
    // A regiment under brigade 2004 (row 5), listed after it.
    OrgData& regiment = add_org(2100);
    regiment.org_level = REGIMENT;
    regiment.brigade_id = 2004;
    regiment.division_id = 1000;
    link_table_ids();
    ASSERT_EQ(regiment.brigade_addr, 5);

    delete_org_record(7);  // brigade 2006 and its unit 106
    EXPECT_EQ(gNumOrgs, 11);
    EXPECT_EQ(gNumUnits, 9);
    for (int i = 0; i < gNumUnits; ++i) {
        EXPECT_NE(gUnitDataTable[i].id, 106);
    }
    expect_links_agree();
    const OrgData& moved = gOrgTable[10];
    EXPECT_EQ(moved.id, 2100);
    EXPECT_EQ(moved.brigade_addr, 5);
    EXPECT_EQ(moved.division_addr, 0);

    // Removing the brigade the regiment names leaves it with no brigade index,
    // not with the row that moved into the gap.
    delete_org_record(5);
    EXPECT_EQ(gOrgTable[9].id, 2100);
    EXPECT_EQ(gOrgTable[9].brigade_addr, NO_NOTHING);
    expect_links_agree();
}

}  // namespace
