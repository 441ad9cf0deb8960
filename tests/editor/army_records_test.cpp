// The Add/Edit Brigade form and its store, the duplicate-name rule, the ids,
// the leaders with their portraits, and the replacement pool.
#include "editor/brigade_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "army_editor_fixture.h"
#include "data/rule_tables.h"
#include "editor/army_dialogs.h"
#include "platform/palette.h"
#include "platform/sprite.h"
#include "rules/vok/leader_replacement.h"
#include "ui/army_panels.h"
#include "view/unit_box_cells.h"
#include "view/vok/vok_unit_box.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

using BrigadeRecords = ArmyEditor;

// Each case starts from a form that commits as it stands, changes one field and commits it, so the
// result hangs on that field alone. The same number serves as the return value expected and as the
// growth of gNumOrgs, which shows that a refusal leaves no half-made row.
TEST_F(BrigadeRecords, CommitChecksTheFieldsOfItsLevel)
{
    const int brigade = small_army(0, "Gray");
    const int division = gOrgTable[brigade].division_addr;
    // The supply limit is read from the weapon row of the brigade, not written as a number, so the
    // cases follow the rule table. They rely on a new brigade's form starting with that same
    // weapon.
    const int full = weapon_row(gOrgTable[brigade].weapon_addr)->full_supply;
    const std::string plus_two = std::to_string(full + 2);
    const std::string plus_three = std::to_string(full + 3);
    struct Case {
        const char* what;
        int level;
        int field;
        std::string value;
        int stored;
    };
    const Case cases[] = {
        {"supply at full + 2", BRIGADE, BRIGADE_SUPPLY, plus_two, 1},
        {"supply at full + 3", BRIGADE, BRIGADE_SUPPLY, plus_three, 0},
        {"supply 0", BRIGADE, BRIGADE_SUPPLY, "0", 0},
        {"men above orig men", BRIGADE, BRIGADE_MEN, "1001", 0},
        {"men 0", BRIGADE, BRIGADE_MEN, "0", 0},
        {"orig men 9999, men 1000", BRIGADE, BRIGADE_ORIG_MEN, "9999", 1},
        {"organisation 100", BRIGADE, BRIGADE_ORG, "100", 0},
        {"experience 0", BRIGADE, BRIGADE_EXPERIENCE, "0", 0},
        {"turn 99", BRIGADE, BRIGADE_TURN, "99", 1},
        {"turn 100", BRIGADE, BRIGADE_TURN, "100", 0},
        {"a regiment's disabled values are not checked", REGIMENT, BRIGADE_ORG, "0", 1},
        {"a regiment's turn is", REGIMENT, BRIGADE_TURN, "100", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The parent is selected again on each pass, because a stored case leaves gCurrentOrg on
        // the new organisation. A regiment is made under the brigade, a brigade under the
        // division.
        select_org_chain(c.level == REGIMENT ? brigade : division);
        // A fresh name for each case, "Unit 1", "Unit 2" and so on, keeps the duplicate-name rule
        // from being the reason for a refusal. The leader's name is built from it for the same
        // reason.
        const std::string name = "Unit " + std::to_string(++n);
        BrigadeForm f = create_form(c.level, name.c_str(), add_leader(0, ("Leader " + name).c_str()));
        (void)std::snprintf(f.numbers[c.field], sizeof f.numbers[c.field], "%s", c.value.c_str());
        const int orgs = gNumOrgs;
        EXPECT_EQ(commit_brigade(f), c.stored) << c.what;
        EXPECT_EQ(gNumOrgs, orgs + c.stored) << c.what;
    }
    // Blank name, no leader: refused, nothing stored.
    select_org_chain(division);
    BrigadeForm blank = create_form(BRIGADE, "   ", add_leader(0, "Blank Leader"));
    EXPECT_EQ(commit_brigade(blank), 0);
    BrigadeForm leaderless = create_form(BRIGADE, "Leaderless", NO_NOTHING);
    // When no leader matches, create_form leaves the row as init_brigade_form set it, so the
    // missing choice has to be put in by hand.
    leaderless.leader_row = -1;
    EXPECT_EQ(commit_brigade(leaderless), 0);
}

// create_form writes 1000 men into a regiment's form too, yet the two regiments together must come
// to the brigade's own starting strength. Taken from their forms they would add up to twice that,
// so the store has to derive them from the brigade.
TEST_F(BrigadeRecords, ARegimentTakesItsBrigadesShare)
{
    const int brigade = small_army(0, "Gray");
    int men = 0;
    for (int i = 0; i < gNumOrgs; ++i) {
        // The army has a single brigade, so a scan of the table by level finds just its regiments.
        if (gOrgTable[i].org_level == REGIMENT) {
            EXPECT_EQ(gOrgTable[i].unittype_id, gOrgTable[brigade].unittype_id);
            EXPECT_GT(gOrgTable[i].men, 0);
            // The sum is taken over men_start. The present strength is only required to be above
            // 0, and how the men are split between the two regiments is left open.
            men += gOrgTable[i].men_start;
        }
    }
    EXPECT_EQ(men, gOrgTable[brigade].men_start);
}

// How far a name must be unique depends on the level: a brigade's within its division, a
// division's within its corps, a regiment's across its side. Letter case counts, and a name of
// blanks is reported as in use.
TEST_F(BrigadeRecords, TheDuplicateNameRule)
{
    const int brigade = small_army(0, "Gray");
    const OrgData& b = gOrgTable[brigade];
    struct Case {
        const char* what;
        int level;
        const char* name;
        int side;
        int corps_id, division_id;
        int clash;
    };
    // The parent ids 1, 5 and 6 belong to no organisation of the army, whose ids start at 40001,
    // so they stand for some other corps or division.
    const Case cases[] = {
        {"blanks only", BRIGADE, "  ", 0, b.corps_id, 1, 1},
        {"a brigade's name in its own division", BRIGADE, "Gray Brigade", 0, b.corps_id, b.division_id, 1},
        {"a brigade's name in another division", BRIGADE, "Gray Brigade", 0, b.corps_id, 1, 0},
        {"a brigade name differing in case", BRIGADE, "gray brigade", 0, b.corps_id, b.division_id, 0},
        {"a division's name under its corps", DIVISION, "Gray Division", 0, b.corps_id, 1, 1},
        {"a division's name under another corps", DIVISION, "Gray Division", 0, 5, 1, 0},
        {"a regiment's name anywhere on its side", REGIMENT, "Gray 1st", 0, 5, 6, 1},
        {"a regiment's name on the other side", REGIMENT, "Gray 1st", 1, 5, 6, 0},
        {"a corps' display name", CORPS, "Gray Corps", 0, 5, 1, 1},
    };
    for (const Case& c : cases) {
        OrgData r{};
        // An id that no stored row has, so the record is not taken for one of the rows it is
        // compared with. Only the level, the side, the parents and the names then decide.
        r.id = 99000;
        r.org_level = c.level;
        r.side = c.side;
        r.corps_id = c.corps_id;
        r.division_id = c.division_id;
        (void)std::snprintf(r.name, sizeof r.name, "%s", c.name);
        (void)std::snprintf(r.display_name, sizeof r.display_name, "%s", c.name);
        EXPECT_EQ(org_name_in_use(r), c.clash) << c.what;
    }
    // A record never clashes with itself.
    EXPECT_EQ(org_name_in_use(b), 0);
    // A clash shows its box and stores nothing.
    select_org_chain(b.division_addr);
    const BrigadeForm twin = create_form(BRIGADE, "Gray Brigade", add_leader(0, "Twin"));
    const int orgs = gNumOrgs;
    // The id counter is noted as well as the row count, since a refused commit must not use up an
    // id.
    const int next = gNextOrgId[0];
    EXPECT_EQ(commit_brigade(twin), 0);
    EXPECT_EQ(gNumOrgs, orgs);
    EXPECT_EQ(gNextOrgId[0], next);
    // last_box joins the caption and the text, so the caption's small letter is checked too. The
    // replacement pool's boxes begin with a capital.
    EXPECT_EQ(last_box(), "error: There is a unit with the same name in the current organization.");
}

// brigade_number_left rewrites the field in place and returns true when it had to correct the
// text. "12a" is cut to its leading digits, "12"; an empty field or "abc" has none and becomes
// "0"; "42" stays as typed and gives false.
TEST_F(BrigadeRecords, ANumberFieldKeepsItsDigitsWhenLeft)
{
    BrigadeForm f;
    struct Case {
        const char* typed;
        const char* kept;
        bool refocused;
    };
    const Case cases[] = {{"12a", "12", true}, {"", "0", true}, {"abc", "0", true}, {"42", "42", false}};
    for (const Case& c : cases) {
        (void)std::snprintf(f.numbers[BRIGADE_ORG], sizeof f.numbers[BRIGADE_ORG], "%s", c.typed);
        EXPECT_EQ(brigade_number_left(&f, BRIGADE_ORG), c.refocused) << c.typed;
        EXPECT_STREQ(f.numbers[BRIGADE_ORG], c.kept) << c.typed;
    }
    (void)std::snprintf(f.numbers[BRIGADE_MEN], sizeof f.numbers[BRIGADE_MEN], "%s", "0");
    (void)std::snprintf(f.numbers[BRIGADE_ORIG_MEN], sizeof f.numbers[BRIGADE_ORIG_MEN], "%s", "1200");
    // Leaving the original strength also fills in the present one while that stands at 0, so men
    // goes from 0 to 1200. The field being left was already a plain number, hence false.
    EXPECT_FALSE(brigade_number_left(&f, BRIGADE_ORIG_MEN));
    EXPECT_STREQ(f.numbers[BRIGADE_MEN], "1200");
}

// The name field holds what the record stores: a name of the field's full
// length is stored whole.
TEST_F(BrigadeRecords, ANameOfTheFieldsLengthIsStoredWhole)
{
    small_army(0, "Gray");
    select_org_chain(org_by_name("Gray Division"));
    const std::string longest(ORG_NAME_CHARS, 'x');
    BrigadeForm f = create_form(BRIGADE, "", add_leader(0, "Long Name"));
    (void)std::snprintf(f.name, sizeof f.name, "%s", (longest + "yz").c_str());
    // Two characters more than fit were written, and snprintf cut them off. Equality here means
    // the form's buffer holds exactly ORG_NAME_CHARS characters and the terminator.
    EXPECT_EQ(std::string(f.name), longest);
    ASSERT_EQ(commit_brigade(f), 1);
    EXPECT_EQ(std::string(gOrgTable[gCurrentOrg].name), longest);
}

// The brigade becomes unit 0 and the corps unit 1. A new arrival turn takes the brigade's unit
// off, so the corps' unit moves down from row 1 to row 0 and the index its organisation keeps must
// be changed with it.
TEST_F(BrigadeRecords, EditingAPlacedBrigadesTurnTakesItsUnitOff)
{
    const int brigade = small_army(0, "Gray");
    select_org_chain(brigade);
    // Placing takes two steps in this order: the call arms the placement of the selected
    // organisation, then the map click puts it down. A click with nothing armed is not taken.
    ASSERT_TRUE(place_or_remove_current_org());
    ASSERT_TRUE(editor_take_map_click_for_placement(3, 3));
    // A second unit placed after it, so that a stale index would name it.
    const int other = org_by_name("Gray Corps");
    select_org_chain(other);
    ASSERT_TRUE(place_or_remove_current_org());
    ASSERT_TRUE(editor_take_map_click_for_placement(8, 8));
    ASSERT_EQ(gNumUnits, 2);
    // With the create mode off, init_brigade_form loads the record that gCurrentOrg names. The
    // corps was selected last, so the index has to be set back to the brigade first.
    gCurrentOrg = brigade;
    gBrigadeCreateMode = 0;
    BrigadeForm f;
    ASSERT_TRUE(init_brigade_form(&f));
    EXPECT_STREQ(f.name, "Gray Brigade");
    (void)std::snprintf(f.numbers[BRIGADE_TURN], sizeof f.numbers[BRIGADE_TURN], "%s", "4");
    ASSERT_EQ(commit_brigade(f), 1);
    EXPECT_EQ(gNumUnits, 1);
    EXPECT_EQ(gOrgTable[brigade].unit_addr, NO_NOTHING);
    // The link is checked from both ends: the corps points to row 0, and row 0 carries the id of
    // the corps.
    EXPECT_EQ(gOrgTable[other].unit_addr, 0);
    EXPECT_EQ(gUnitDataTable[0].org_id, gOrgTable[other].id);
    EXPECT_EQ(gOrgTable[brigade].arrival_turn, 4);
}

// An edit checks the record's own level, whichever list had the focus last.
TEST_F(BrigadeRecords, AnEditChecksTheEditedRecordsOwnLevel)
{
    const int brigade = small_army(0, "Gray");
    gCurrentOrg = brigade;
    gBrigadeCreateMode = 0;
    // The focus is put on the regiment list while a brigade is edited. A regiment's values are not
    // checked, so a form that went by gOrgLevel would let the health of 0 through.
    gOrgLevel = REGIMENT;
    BrigadeForm f;
    ASSERT_TRUE(init_brigade_form(&f));
    EXPECT_EQ(f.level, BRIGADE);
    EXPECT_TRUE(f.values_enabled);
    (void)std::snprintf(f.numbers[BRIGADE_HEALTH], sizeof f.numbers[BRIGADE_HEALTH], "%s", "0");
    EXPECT_EQ(commit_brigade(f), 0);
    // 70 is the health that create_form gave the brigade, so the refused edit changed nothing in
    // the record.
    EXPECT_EQ(gOrgTable[brigade].health, 70);
}

// Unlike a changed arrival turn, a new name or strength leaves the unit on the map. The commit
// copies both into the unit's row, which holds its own name and men.
TEST_F(BrigadeRecords, AnEditedNameReachesTheUnitOnTheMap)
{
    const int brigade = small_army(0, "Gray");
    select_org_chain(brigade);
    ASSERT_TRUE(place_or_remove_current_org());
    ASSERT_TRUE(editor_take_map_click_for_placement(3, 3));
    gCurrentOrg = brigade;
    gBrigadeCreateMode = 0;
    BrigadeForm f;
    ASSERT_TRUE(init_brigade_form(&f));
    (void)std::snprintf(f.name, sizeof f.name, "%s", "Iron Brigade");
    (void)std::snprintf(f.numbers[BRIGADE_MEN], sizeof f.numbers[BRIGADE_MEN], "%s", "800");
    ASSERT_EQ(commit_brigade(f), 1);
    EXPECT_STREQ(gUnitDataTable[0].name, "Iron Brigade");
    EXPECT_EQ(gUnitDataTable[0].men, 800);
}

TEST_F(BrigadeRecords, IdsStayWithinTheirSidesRange)
{
    OrgData gray{};
    EXPECT_TRUE(assign_new_org_id(gray));
    EXPECT_EQ(gray.id, 40001);
    OrgData blue{};
    blue.side = 1;
    EXPECT_TRUE(assign_new_org_id(blue));
    EXPECT_EQ(blue.id, 80001);
    // A counter that stands at ORG_ID_LAST counts as used up: the call returns false and the
    // record's id stays 0.
    gNextOrgId[0] = ORG_ID_LAST[0];
    OrgData last{};
    EXPECT_FALSE(assign_new_org_id(last));
    EXPECT_EQ(last.id, 0);
    // A full range refuses the new organisation with a box.
    gNextOrgId[0] = ORG_ID_LAST[0];
    gOrgLevel = CORPS;
    gBrigadeCreateMode = 1;
    // The leader can still be made, because leader ids do not come from the organisation counter
    // that was just used up.
    const int leader = add_leader(0, "Late Comer");
    const BrigadeForm f = create_form(CORPS, "Late Corps", leader, "Late Corps");
    EXPECT_EQ(commit_brigade(f), 0);
    // The earlier calls only handed out ids and stored no rows, so the table is still empty.
    EXPECT_EQ(gNumOrgs, 0);
    EXPECT_EQ(last_box(), "error: No organisation id of this side is left.");
    // Unit ids: the first free one of the side's thousand, none when all are used.
    UnitData u{};
    u.side = 1;
    EXPECT_TRUE(assign_new_unit_id(u));
    EXPECT_EQ(u.id, 2000);
    // The table is filled by hand with every id of side 1's range, from 2000 upward, so the next
    // request finds none free.
    gNumUnits = UNIT_IDS_PER_SIDE;
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].id = 2000 + i;
    }
    EXPECT_FALSE(assign_new_unit_id(u));
    // Row 7 held 2007. An id outside the range frees that number, and the next request returns it,
    // so the search looks for a gap and does not count on from the highest id.
    gUnitDataTable[7].id = 1;
    EXPECT_TRUE(assign_new_unit_id(u));
    EXPECT_EQ(u.id, 2007);
    // Takes the invented rows out of use before the fixture's teardown.
    gNumUnits = 0;
}

TEST_F(BrigadeRecords, AFullOrganisationTableRefusesWithABox)
{
    gOrgTableCapacity = 1;
    (void)add_org(CORPS, "Only Corps", add_leader(0, "Only"), "Only Corps");
    // The leader table has its own capacity, so the second leader is made and the form opens as
    // usual. The full organisation table shows only at the commit.
    const BrigadeForm f = create_form(CORPS, "Second Corps", add_leader(0, "Second"), "Second Corps");
    EXPECT_EQ(commit_brigade(f), 0);
    EXPECT_EQ(gNumOrgs, 1);
    EXPECT_EQ(last_box(), "error: The organisation table is full.");
}

// The copy runs both ways, field by field: the arrival turn goes from the unit to its organisation
// (6), the men from the organisation to its unit (700). Swapping either direction would lose a
// value changed on one side alone.
TEST_F(BrigadeRecords, TheSaverCopiesUnitsBackIntoTheirOrganisations)
{
    const int brigade = small_army(0, "Gray");
    select_org_chain(brigade);
    ASSERT_TRUE(place_or_remove_current_org());
    ASSERT_TRUE(editor_take_map_click_for_placement(3, 3));
    gUnitDataTable[0].arrival_turn = 6;
    gOrgTable[brigade].men = 700;
    update_unit_from_org_record(brigade);
    EXPECT_EQ(gOrgTable[brigade].arrival_turn, 6);
    EXPECT_EQ(gUnitDataTable[0].men, 700);
}

TEST_F(BrigadeRecords, ALeaderInUseIsNotDeleted)
{
    const int brigade = small_army(0, "Gray");
    std::string refusal;
    EXPECT_FALSE(delete_leader(gOrgTable[brigade].leader_addr, &refusal));
    EXPECT_EQ(refusal, "That leader is assigned.  Unassign him before deletion.");
    const int spare = add_leader(0, "Spare Hand");
    const int leaders = gNumLeaders;
    EXPECT_TRUE(delete_leader(spare, &refusal));
    EXPECT_EQ(gNumLeaders, leaders - 1);
    EXPECT_EQ(gOrgTable[brigade].leader_addr >= 0, true);
    // The link is read again after the deletion and must still lead to the same man, as
    // leader_addr is a row index and would go wrong if rows moved without it.
    EXPECT_STREQ(gLeaderTable[gOrgTable[brigade].leader_addr].name, "Gray Crane");
}

using LeaderRecords = ArmyEditor;

// The order of the cases matters. Health 0 must store nothing, or the second case would already be
// a namesake; the last one is refused only because the second stored Abel Stone.
TEST_F(LeaderRecords, StoreChecksTheRatingsAndTheName)
{
    struct Case {
        const char* what;
        const char* name;
        int health;
        int stored;
    };
    const Case cases[] = {
        {"health 0", "Abel Stone", 0, 0},
        {"health 99", "Abel Stone", 99, 1},
        {"blanks only", "   ", 50, 0},
        {"a namesake", "Abel Stone", 50, 0},
    };
    for (const Case& c : cases) {
        gOrgSide = 0;
        gLeaderCreateMode = 1;
        LeaderForm f;
        ASSERT_TRUE(init_leader_form(&f));
        (void)std::snprintf(f.name, sizeof f.name, "%s", c.name);
        for (auto& r : f.ratings) {
            (void)std::snprintf(r, sizeof r, "%d", 50);
        }
        (void)std::snprintf(f.ratings[LEADER_HEALTH], sizeof f.ratings[LEADER_HEALTH], "%d", c.health);
        const int leaders = gNumLeaders;
        EXPECT_EQ(store_leader_from_dialog(f), c.stored) << c.what;
        EXPECT_EQ(gNumLeaders, leaders + c.stored) << c.what;
    }
    const LeaderData& abel = gLeaderTable[0];
    EXPECT_EQ(abel.id, 40001);
    EXPECT_EQ(abel.health, 99);
    EXPECT_EQ(abel.curr_health, 99);
    EXPECT_EQ(abel.rank_id, gRankTable[NEW_LEADER_RANK_ROW].id);
    EXPECT_EQ(abel.org_id, NO_NOTHING);
    // The box is the one from the last case, the namesake.
    EXPECT_EQ(last_box(), "error: There is a leader with the same name already.");
    // The namesake of the other side is his own man.
    EXPECT_EQ(add_leader(1, "Abel Stone"), 1);
    EXPECT_EQ(gLeaderTable[1].id, 80001);
}

TEST_F(LeaderRecords, AFullTableOrUsedUpIdsRefuseANewLeaderWithABox)
{
    gLeaderTableCapacity = 1;
    (void)add_leader(0, "First Man");
    gLeaderCreateMode = 1;
    LeaderForm f;
    ASSERT_TRUE(init_leader_form(&f));
    (void)std::snprintf(f.name, sizeof f.name, "%s", "Second Man");
    for (auto& r : f.ratings) {
        (void)std::snprintf(r, sizeof r, "%d", 50);
    }
    EXPECT_EQ(store_leader_from_dialog(f), 0);
    EXPECT_EQ(gNumLeaders, 1);
    EXPECT_EQ(last_box(), "error: The leader table is full.");
    gLeaderTableCapacity = VOK_MAX_LEADERS;
    // The sole leader is given the last id of his side. New leader ids follow from those in the
    // table, so this alone uses up the side's range. The capacity was raised first, or the full
    // table would refuse again.
    gLeaderTable[0].id = ORG_ID_LAST[0];
    EXPECT_EQ(store_leader_from_dialog(f), 0);
    EXPECT_EQ(gNumLeaders, 1);
    EXPECT_EQ(last_box(), "error: No leader id of this side is left.");
    // The other side still has its ids.
    f.side = 1;
    EXPECT_EQ(store_leader_from_dialog(f), 1);
    EXPECT_EQ(gLeaderTable[1].id, 80001);
}

TEST_F(LeaderRecords, AnEditedLeaderKeepsHisIdBranchAndPost)
{
    const int brigade = small_army(0, "Gray");
    const int leader = gOrgTable[brigade].leader_addr;
    // A copy, not a reference: the edit overwrites this same row, and a reference would compare it
    // with itself.
    const LeaderData before = gLeaderTable[leader];
    gLeaderCreateMode = 0;
    gEditLeader = leader;
    LeaderForm f;
    ASSERT_TRUE(init_leader_form(&f));
    // The unit's name is made from the leader's last name and the level of his post, so "Gray
    // Crane" gives "Crane's Brigade".
    EXPECT_STREQ(f.unit_name, "Crane's Brigade");
    (void)std::snprintf(f.name, sizeof f.name, "%s", "Gray Crowe");
    f.portrait = 7;
    ASSERT_EQ(store_leader_from_dialog(f), 1);
    const LeaderData& after = gLeaderTable[leader];
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.branch_id, before.branch_id);
    EXPECT_EQ(after.in_use, 1);
    EXPECT_EQ(after.org_addr, brigade);
    EXPECT_EQ(after.portrait, 7);
    // Five is the number small_army makes, one for each organisation, so the edit added no row.
    EXPECT_EQ(gNumLeaders, 5);
}

// A leader made from a unit's dialog for the other side leaves the unit's
// side as it was; made from the Unit Organization dialog, the side shown follows.
TEST_F(LeaderRecords, TheSideChosenForALeaderFromAUnitsDialogKeepsTheUnitsSide)
{
    const int brigade = small_army(0, "Gray");
    gCurrentOrg = brigade;
    gBrigadeCreateMode = 0;
    BrigadeForm unit;
    ASSERT_TRUE(init_brigade_form(&unit));
    gLeaderCreateMode = 1;
    LeaderForm f;
    ASSERT_TRUE(init_leader_form(&f));
    f.writes_org_side = 0;
    // Portrait 46 exists only for side 1. Choosing side 0 therefore falls back to portrait 0,
    // while choosing side 1 keeps 46.
    f.portrait = 46;
    leader_side_chosen(&f, 0);
    EXPECT_EQ(f.portrait, 0);
    f.portrait = 46;
    leader_side_chosen(&f, 1);
    EXPECT_EQ(f.portrait, 46);
    (void)std::snprintf(f.name, sizeof f.name, "%s", "Union Man");
    for (auto& r : f.ratings) {
        (void)std::snprintf(r, sizeof r, "%d", 40);
    }
    ASSERT_EQ(store_leader_from_dialog(f), 1);
    EXPECT_EQ(gLeaderTable[gEditLeader].side, 1);
    EXPECT_EQ(gOrgSide, 0);
    // The unit's form was opened before the leader's and is committed after it, so a side changed
    // in between would show up in the brigade here.
    ASSERT_EQ(commit_brigade(unit), 1);
    EXPECT_EQ(gOrgTable[brigade].side, 0);
    f.writes_org_side = 1;
    leader_side_chosen(&f, 1);
    EXPECT_EQ(gOrgSide, 1);
}

// Side 0 has the portraits 0 to 45, side 1 has 0 to 46. A step up from 45 thus wraps to 0 on side
// 0 but goes on to 46 on side 1.
TEST_F(LeaderRecords, ThePortraitChoiceWrapsAtBothEnds)
{
    struct Case {
        int side, portrait, step, shown;
    };
    const Case cases[] = {{0, 0, -1, 45}, {1, 0, -1, 46}, {0, 45, 1, 0}, {1, 46, 1, 0},
                          {1, 45, 1, 46}, {0, 3, 1, 4},   {0, 3, -1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(step_leader_portrait(c.portrait, c.side, c.step), c.shown)
            << "side " << c.side << " from " << c.portrait << " step " << c.step;
    }
}

TEST_F(LeaderRecords, APortraitFrameIsCutFromItsSheetInTheGamesColours)
{
    // A synthetic sheet: each portrait cell filled with its own number, the
    // side-1 sheet with the number plus 120.
    std::vector<std::uint8_t> sheets[2];
    for (int side = 0; side < 2; ++side) {
        // One byte for each pixel, a palette index, in rows of SCREEN_PITCH bytes.
        sheets[side].assign(static_cast<std::size_t>(SCREEN_PITCH) * 480, 0);
        for (int k = 0; k < NUM_LEADER_PORTRAITS; ++k) {
            const SpriteCell cell = leader_cell(k);
            for (int y = 0; y < cell.height; ++y) {
                std::memset(
                    &sheets[side][static_cast<std::size_t>(cell.y + y) * static_cast<std::size_t>(SCREEN_PITCH) +
                                  static_cast<std::size_t>(cell.x)],
                    k + side * 120, static_cast<std::size_t>(cell.width));
            }
            // One array holds the sprites of both sides, side 0's first. Each sprite points into
            // the local sheets, so the array must be cleared before they go out of scope.
            Sprite& s = leader_portrait_sprites[side * NUM_LEADER_PORTRAITS + k];
            s = Sprite{cell.x,
                       cell.y,
                       cell.width,
                       cell.height,
                       0,
                       0,
                       0,
                       NUM_LEADER_PORTRAITS,
                       &sheets[side][static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(SCREEN_PITCH) +
                                     static_cast<std::size_t>(cell.x)]};
        }
    }
    // The palette is shared by the whole program, so the entry is kept and put back below.
    // Portrait 46 of side 1 is filled with 46 + 120 = 166, the index changed here.
    const PaletteEntry saved = game_palette_entries[120 + 46];
    game_palette_entries[120 + 46] = {10, 20, 30, 0};
    PortraitPixels frame;
    portrait_pixels(1, 46, &frame);
    ASSERT_EQ(frame.rgba.size(), static_cast<std::size_t>(PORTRAIT_WIDTH * PORTRAIT_HEIGHT));
    // The pixel is packed with alpha on top, then blue, green and red: 30 is 1e, 20 is 14 and 10
    // is 0a. The first and last pixels together show that the cut stays within the cell.
    EXPECT_EQ(frame.rgba.front(), 0xff1e140au);
    EXPECT_EQ(frame.rgba.back(), 0xff1e140au);
    portrait_pixels(0, 15, &frame);
    const PaletteEntry& c = game_palette_entries[15];
    EXPECT_EQ(frame.rgba[100], 0xff000000u | (c.blue << 16) | (c.green << 8) | c.red);
    game_palette_entries[120 + 46] = saved;
    std::fill(std::begin(leader_portrait_sprites), std::end(leader_portrait_sprites), Sprite{});
    // The frame still holds the pixels of the call before. Without a loaded sprite it must come
    // back empty, not with the old picture.
    portrait_pixels(0, 15, &frame);
    EXPECT_TRUE(frame.rgba.empty());
}

using ReplacementPool = ArmyEditor;

TEST_F(ReplacementPool, FourSlotsFilledFirstFree)
{
    const int brigade = small_army(0, "Gray");
    int spares[5];
    for (int i = 0; i < 5; ++i) {
        spares[i] = add_leader(0, ("Spare " + std::to_string(i)).c_str());
    }
    // pool_free_rows lists the leaders of the side in gOrgSide. The army's own five leaders all
    // hold posts, so just the five spares are free.
    gOrgSide = 0;
    EXPECT_EQ(pool_free_rows(brigade).size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(add_leader_to_pool(spares[i], brigade));
    }
    EXPECT_FALSE(add_leader_to_pool(spares[4], brigade));
    EXPECT_EQ(last_box(), "Error: Maximum numbers of leaders already in pool.");
    EXPECT_EQ(pool_rows(brigade).size(), 4u);
    // A gap left by a removal is the next one filled.
    EXPECT_TRUE(remove_leader_from_pool(spares[1], brigade));
    // A removal blanks its slot and does not close the gap, so the other entries keep their
    // places.
    EXPECT_EQ(gOrgTable[brigade].pool_ids[1], NO_NOTHING);
    EXPECT_EQ(pool_rows(brigade).size(), 3u);
    EXPECT_TRUE(add_leader_to_pool(spares[4], brigade));
    // The slots hold leader ids, not table rows, so the row has to be turned into its id for the
    // comparison.
    EXPECT_EQ(gOrgTable[brigade].pool_ids[1], gLeaderTable[spares[4]].id);
    EXPECT_FALSE(remove_leader_from_pool(spares[1], brigade));
    EXPECT_EQ(last_box(), "Error: Selected Leader not found in pool.");
}

TEST_F(ReplacementPool, ALeaderInAPoolIsFreeNowhere)
{
    const int brigade = small_army(0, "Gray");
    const int other = org_by_name("Gray Division");
    const int spare = add_leader(0, "Pool Man");
    const int cavalry = add_leader(0, "Horse Man", 1);
    gOrgSide = 0;
    // In a list of leaders the row's org field holds the leader's table index, as it does in the
    // leader list of the brigade form.
    auto listed = [](const std::vector<OrgListRow>& rows, int leader) {
        for (const OrgListRow& r : rows) {
            if (r.org == leader) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(listed(pool_free_rows(other), spare));
    EXPECT_FALSE(listed(pool_free_rows(other), cavalry));  // another branch
    ASSERT_TRUE(add_leader_to_pool(spare, brigade));
    // The free list of each organisation is searched, the pool's own brigade included, since a
    // leader may wait in one pool at a time.
    for (int i = 0; i < gNumOrgs; ++i) {
        EXPECT_FALSE(listed(pool_free_rows(i), spare)) << gOrgTable[i].name;
    }
    // Side 1 has no leaders here, so the list is empty even for a side-0 brigade: gOrgSide
    // decides, not the organisation's side.
    gOrgSide = 1;
    EXPECT_TRUE(pool_free_rows(brigade).empty());
    gOrgSide = 0;
    ASSERT_TRUE(remove_leader_from_pool(spare, brigade));
    EXPECT_TRUE(listed(pool_free_rows(other), spare));
}

}  // namespace
