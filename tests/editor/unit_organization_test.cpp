// The Unit Organization dialog's logic: the lists and their selections, the
// buttons' enable table, Delete, Move, Place and Remove, and the finds.
#include "editor/unit_organization.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "army_editor_fixture.h"
#include "data/hex_math.h"

namespace {

using UnitOrganization = ArmyEditor;

// The list rows keep their records: two corps whose names differ only in
// case are each reached through their own row, whichever sorts first.
TEST_F(UnitOrganization, ListRowsReachTheirOwnRecords)
{
    const int upper = add_org(CORPS, "Reserve", add_leader(0, "Hale"), "Reserve");
    const int lower = add_org(CORPS, "reserve", add_leader(0, "Knox"), "reserve");
    OrgLists lists;
    clear_org_selections();
    fill_org_lists(&lists);
    ASSERT_EQ(lists.rows[CORPS].size(), 2u);
    for (int row = 0; row < 2; ++row) {
        choose_org_row(&lists, CORPS, row);
        const int org = selected_org();
        EXPECT_EQ(lists.rows[CORPS][static_cast<std::size_t>(row)].text, gOrgTable[org].display_name);
    }
    choose_org_row(&lists, CORPS, 1);
    const int chosen = selected_org();
    EXPECT_TRUE(chosen == upper || chosen == lower);
    // Deleting the chosen one removes that record and no other.
    const int other_id = gOrgTable[chosen == upper ? lower : upper].id;
    EXPECT_EQ(delete_selected_org(), "");
    ASSERT_EQ(gNumOrgs, 1);
    EXPECT_EQ(gOrgTable[0].id, other_id);
}

TEST_F(UnitOrganization, SwitchingTheSideClearsTheSelections)
{
    (void)small_army(0, "Gray");
    (void)small_army(1, "Blue");
    OrgLists lists;
    gOrgSide = 0;
    fill_org_lists(&lists);
    choose_org_row(&lists, REGIMENT, 1);
    show_org_side(1);
    EXPECT_EQ(gOrgLevel, 0);
    fill_org_lists(&lists);
    ASSERT_EQ(lists.rows[CORPS].size(), 1u);
    EXPECT_EQ(lists.rows[CORPS][0].text, "Blue Corps");
    EXPECT_EQ(lists.rows[REGIMENT].size(), 2u);
    EXPECT_EQ(gOrgTable[gSelRegiment].side, 1);
}

// The buttons by level, selection and unit size.
TEST_F(UnitOrganization, TheButtonsFollowLevelSelectionAndUnitSize)
{
    const int brigade = small_army(0, "Gray");
    const int division = gOrgTable[brigade].division_addr;
    struct Case {
        const char* what;
        int unit_size;
        int level;
        bool with_selection;
        bool create, edit, move, place;
    };
    const Case cases[] = {
        {"corps, brigade scale", 2, CORPS, true, true, true, false, true},
        {"corps, regiment scale", 3, CORPS, true, true, true, false, false},
        {"division, brigade scale (no unit of it placed)", 2, DIVISION, true, true, true, true, false},
        {"division, regiment scale", 3, DIVISION, true, true, true, true, true},
        {"brigade, brigade scale", 2, BRIGADE, true, true, true, true, true},
        {"brigade, regiment scale (no unit of it placed)", 3, BRIGADE, true, true, true, true, false},
        {"regiment, brigade scale", 2, REGIMENT, true, true, true, true, false},
        {"regiment, regiment scale", 3, REGIMENT, true, true, true, true, true},
        {"no regiment selected", 3, REGIMENT, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        CurrentScenario.level = c.unit_size;
        select_org_chain(brigade);
        gSelRegiment = NO_NOTHING;
        OrgLists lists;
        fill_org_lists(&lists);
        gOrgLevel = c.level;
        if (!c.with_selection) {
            gSelRegiment = 99998;
        }
        const OrgButtons b = org_dialog_buttons();
        EXPECT_EQ(b.create, c.create) << c.what;
        EXPECT_EQ(b.edit, c.edit) << c.what;
        EXPECT_EQ(b.del, c.edit) << c.what;
        EXPECT_EQ(b.pool, c.edit) << c.what;
        EXPECT_EQ(b.find_unit, c.edit) << c.what;
        EXPECT_EQ(b.move, c.move) << c.what;
        EXPECT_EQ(b.place, c.place) << c.what;
        EXPECT_TRUE(b.find_leader) << c.what;
        EXPECT_FALSE(b.place_removes) << c.what;
    }
    // Create at a level needs the level above selected.
    clear_org_selections();
    gOrgSide = 1;
    OrgLists empty;
    fill_org_lists(&empty);
    for (int level = 0; level < 4; ++level) {
        gOrgLevel = level;
        const OrgButtons b = org_dialog_buttons();
        EXPECT_EQ(b.create, level == 0) << level;
        EXPECT_FALSE(b.edit) << level;
        EXPECT_FALSE(b.find_leader) << level;
    }
    (void)division;
}

TEST_F(UnitOrganization, DeleteIsRefusedWhileOrganisationsStandBelow)
{
    const int brigade = small_army(0, "Gray");
    struct Case {
        int level;
        const char* refusal;
    };
    const Case cases[] = {
        {CORPS, "That Corps has Divisions assigned to it.  Delete them first."},
        {DIVISION, "That Division has Brigades assigned to it.  Delete them first."},
        {BRIGADE, "That Brigade has Regiments assigned to it.  Delete them first."},
    };
    for (const Case& c : cases) {
        select_org_chain(brigade);
        gOrgLevel = c.level;
        EXPECT_EQ(delete_selected_org(), c.refusal);
    }
    EXPECT_EQ(gNumOrgs, 5);
    // From the bottom up everything goes, the last one too.
    for (int level = REGIMENT; level >= CORPS; --level) {
        while (true) {
            OrgLists lists;
            clear_org_selections();
            fill_org_lists(&lists);
            if (lists.rows[level].empty()) {
                break;
            }
            gOrgLevel = level;
            EXPECT_EQ(delete_selected_org(), "") << level;
        }
    }
    EXPECT_EQ(gNumOrgs, 0);
}

TEST_F(UnitOrganization, MovingABrigadeCarriesItsRegiments)
{
    const int brigade = small_army(0, "Gray");
    select_org_chain(gOrgTable[brigade].corps_addr);
    gOrgLevel = DIVISION;
    const int second = add_org(DIVISION, "Gray Second", add_leader(0, "Gray Frost"));
    gCurrentOrg = org_by_name("Gray Brigade");
    int current = -1;
    const auto targets = move_targets(&current);
    ASSERT_EQ(targets.size(), 2u);
    ASSERT_GE(current, 0);
    EXPECT_EQ(targets[static_cast<std::size_t>(current)].org, gOrgTable[gCurrentOrg].division_addr);
    std::string refusal;
    ASSERT_TRUE(move_org_to_parent(gCurrentOrg, second, &refusal)) << refusal;
    for (const char* name : {"Gray Brigade", "Gray 1st", "Gray 2nd"}) {
        const OrgData& o = gOrgTable[org_by_name(name)];
        EXPECT_EQ(o.division_id, gOrgTable[second].id) << name;
        EXPECT_EQ(o.division_addr, second) << name;
        EXPECT_EQ(o.corps_id, gOrgTable[second].corps_id) << name;
    }
}

TEST_F(UnitOrganization, MovingOntoADuplicateNameIsRefused)
{
    const int brigade = small_army(0, "Gray");
    select_org_chain(gOrgTable[brigade].division_addr);
    gOrgLevel = BRIGADE;
    const int other = add_org(BRIGADE, "Gray Other", add_leader(0, "Gray Gale"));
    gOrgLevel = REGIMENT;
    (void)add_org(REGIMENT, "Gray West", add_leader(0, "Gray Hart"));
    // A regiment's name is its side's alone, so a second "Gray 1st" is made
    // under the other brigade by renaming after the fact.
    const int mover = org_by_name("Gray West");
    const OrgData before = gOrgTable[org_by_name("Gray 1st")];
    (void)std::snprintf(gOrgTable[mover].name, sizeof gOrgTable[mover].name, "%s", "Gray 1st");
    std::string refusal;
    EXPECT_FALSE(move_org_to_parent(mover, brigade, &refusal));
    EXPECT_EQ(refusal, "There is already a unit of that name in the target organization.");
    EXPECT_EQ(gOrgTable[mover].brigade_addr, other);
    EXPECT_EQ(std::memcmp(&gOrgTable[org_by_name("Gray 1st")], &before, sizeof before), 0);
}

TEST_F(UnitOrganization, PlaceAndRemoveAUnit)
{
    const int brigade = small_army(0, "Gray");
    select_org_chain(brigade);
    OrgLists lists;
    fill_org_lists(&lists);
    ASSERT_TRUE(org_dialog_buttons().place);
    ASSERT_TRUE(place_or_remove_current_org());
    EXPECT_EQ(gPlacingMode, 1);
    EXPECT_EQ(gPlacingUnit.org_addr, brigade);
    EXPECT_EQ(gPlacingUnit.id, 1000);
    // Off the map the click is taken and the placing goes on.
    EXPECT_TRUE(editor_take_map_click_for_placement(-1, 3));
    EXPECT_EQ(gPlacingMode, 1);
    EXPECT_TRUE(editor_take_map_click_for_placement(5, 6));
    EXPECT_EQ(gPlacingMode, 0);
    ASSERT_EQ(gNumUnits, 1);
    EXPECT_EQ(CurrentUnit, 0);
    EXPECT_EQ(gUnitDataTable[0].hex, make_hex_num(5, 6));
    EXPECT_EQ(gOrgTable[brigade].unit_addr, 0);
    EXPECT_STREQ(gUnitDataTable[0].name, "Gray Brigade");
    EXPECT_FALSE(editor_take_map_click_for_placement(5, 6));
    // The placed brigade's division may now attach its leader.
    gOrgLevel = DIVISION;
    EXPECT_TRUE(org_dialog_buttons().place);
    gOrgLevel = BRIGADE;
    EXPECT_TRUE(org_dialog_buttons().place_removes);
    // Removing the last unit, which was the current one, leaves none current.
    EXPECT_FALSE(place_or_remove_current_org());
    EXPECT_EQ(gNumUnits, 0);
    EXPECT_EQ(gOrgTable[brigade].unit_addr, NO_NOTHING);
    EXPECT_EQ(CurrentUnit, -1);
}

TEST_F(UnitOrganization, ADivisionLeaderAttachesToAPlacedBrigadeOfItsDivision)
{
    const int brigade = small_army(0, "Gray");
    select_org_chain(brigade);
    ASSERT_TRUE(place_or_remove_current_org());
    ASSERT_TRUE(editor_take_map_click_for_placement(4, 4));
    const int division = gOrgTable[brigade].division_addr;
    select_org_chain(division);
    ASSERT_TRUE(place_or_remove_current_org());
    EXPECT_TRUE(editor_take_map_click_for_placement(9, 9));  // no unit there
    EXPECT_EQ(gPlacingMode, 1);
    EXPECT_TRUE(editor_take_map_click_for_placement(4, 4));
    EXPECT_EQ(gPlacingMode, 0);
    EXPECT_EQ(gNumUnits, 1);
    EXPECT_EQ(gUnitDataTable[0].attached_id, gOrgTable[division].id);
    EXPECT_EQ(gOrgTable[division].unit_addr, 0);
    // Remove takes the attachment off and leaves the brigade standing.
    EXPECT_FALSE(place_or_remove_current_org());
    EXPECT_EQ(gNumUnits, 1);
    EXPECT_EQ(gUnitDataTable[0].attached_id, NO_NOTHING);
    EXPECT_EQ(gOrgTable[division].unit_addr, NO_NOTHING);
    EXPECT_EQ(gOrgTable[brigade].unit_addr, 0);
}

// Ids sort as text: 100 before 99; every row maps back to its own record
// in either order. Names read last name first as the name helper turns them.
TEST_F(UnitOrganization, FindListsSortAsTextAndMapBack)
{
    // The other side's namesake of the same id comes first in the table; he is
    // neither listed nor found for this side.
    const int namesake = add_leader(1, "Amos Webb");
    const int a = add_leader(0, "Amos Webb");
    const int b = add_leader(0, "Cyrus Vane");
    gLeaderTable[namesake].id = 100;
    gLeaderTable[a].id = 100;
    gLeaderTable[b].id = 99;
    gOrgSide = 0;
    gFindSortById = 1;
    auto rows = find_leader_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "100 : Webb,Amos ");
    EXPECT_EQ(rows[0].org, a);
    EXPECT_EQ(rows[1].text, "99 : Vane,Cyrus ");
    gFindSortById = 0;
    rows = find_leader_rows();
    EXPECT_EQ(rows[0].text, "Vane,Cyrus  : 99");
    EXPECT_EQ(rows[0].org, b);
    EXPECT_EQ(rows[1].org, a);
    // A leader who commands nothing shows no formation and finds nothing.
    EXPECT_EQ(leader_formation(a), "");
    gOrgLevel = 2;
    confirm_found_leader(a);
    EXPECT_EQ(gFoundCorps, NO_NOTHING);
    EXPECT_EQ(gOrgLevel, 2);
}

TEST_F(UnitOrganization, FindingARegimentSelectsItWithItsParents)
{
    const int brigade = small_army(0, "Gray");
    const int regiment = org_by_name("Gray 2nd");
    gOrgLevel = REGIMENT;
    const auto rows = find_unit_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text, "Gray 2nd : " + std::to_string(gOrgTable[regiment].id));
    EXPECT_EQ(org_formation(regiment), std::string(gOrgTable[regiment].display_name) + "/Gray 2nd");
    clear_org_selections();
    confirm_found_org(rows[1].org);
    EXPECT_EQ(gCurrentOrg, regiment);
    EXPECT_EQ(gOrgLevel, REGIMENT);
    EXPECT_EQ(gFoundBrigade, brigade);
    EXPECT_EQ(gSelDivision, gOrgTable[brigade].division_addr);
    EXPECT_EQ(gSelCorps, gOrgTable[brigade].corps_addr);
    EXPECT_EQ(gSelRegiment, regiment);
    // Its brigade's leader is found through him.
    confirm_found_leader(gOrgTable[brigade].leader_addr);
    EXPECT_EQ(gCurrentOrg, brigade);
    EXPECT_EQ(gSelRegiment, NO_NOTHING);
}

}  // namespace
