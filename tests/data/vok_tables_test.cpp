// The army tables: capacities and the linking pass.
#include "data/vok_tables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/rule_tables.h"
#include "map_tables.h"
#include "platform/system_box.h"

namespace {

// Checks on small hand-made tables how link_table_ids resolves ids into row indexes, and how the
// army tables are sized and digested. The helpers append rows to the global tables and raise their
// counts, so tables must be allocated first and a row's index is the order in which it was added.
// The linking tests then call the pass once and read the indexes back from the tables.
UnitData& add_unit(int id, int org_id, int attached_id = NO_NOTHING)
{
    UnitData& u = gUnitDataTable[gNumUnits++];
    u.id = id;
    u.org_id = org_id;
    u.attached_id = attached_id;
    u.leader_id = NO_NOTHING;
    return u;
}

using map_tables::add_org;

// There is no capacity check here, so the caller must stay within the allocated rows.
LeaderData& add_leader(int id, int org_id)
{
    LeaderData& l = gLeaderTable[gNumLeaders++];
    l.id = id;
    l.org_id = org_id;
    return l;
}

template <class Row>
Row row_with_id(int id)
{
    Row row{};
    row.id = id;
    return row;
}

// Allocates all three tables anew before each test, so that expected indexes can be counted from
// 0.
class LinkingPass : public testing::Test {
protected:
    void SetUp() override
    {
        allocate_unit_table(10, false);
        allocate_org_table(10, false);
        allocate_leader_table(10, false);
    }
};

TEST_F(LinkingPass, UnmatchedIdsLeaveTheIndexAsLoaded)
{
    add_org(100);
    add_unit(1, 555);  // no such organisation
    link_table_ids();
    // No match was made: 0 is what the row held before the pass, which leaves it alone. The
    // organisation's unit_addr, by contrast, ends as none.
    EXPECT_EQ(gUnitDataTable[0].org_addr, 0);
    EXPECT_EQ(gOrgTable[0].unit_addr, NO_NOTHING);
}

TEST_F(LinkingPass, UnitIsFoundByItsOwnAndItsAttachedOrganisation)
{
    add_org(100, 900);
    add_org(200, 901);
    add_leader(900, 100);
    add_leader(901, 200);
    add_unit(1, 100, 200);
    link_table_ids();

    const UnitData& u = gUnitDataTable[0];
    EXPECT_EQ(u.org_addr, 0);
    EXPECT_EQ(u.attached_addr, 1);
    // Both organisations point to the same unit, one as its own and one through the attachment.
    EXPECT_EQ(gOrgTable[0].unit_addr, 0);
    EXPECT_EQ(gOrgTable[1].unit_addr, 0);
    // The commander of the organisation the unit is attached to, and only he.
    EXPECT_EQ(gLeaderTable[1].commands_attached, 1);
    EXPECT_EQ(gLeaderTable[0].commands_attached, 0);
}

TEST_F(LinkingPass, LeadersTakeTheOrganisationThatNamesThem)
{
    OrgData& a = add_org(100);
    add_org(200);
    a.pool_ids[2] = 902;
    add_leader(902, 200);  // in A's pool, his file says B
    add_leader(903, 200);  // named by no organisation
    add_leader(904, 777);  // named by none, his organisation does not exist
    link_table_ids();

    EXPECT_EQ(gOrgTable[0].pool_addrs[2], 0);
    // Being in the pool of organisation 100 overrides the 200 in the leader's row, and the id is
    // rewritten along with the index.
    EXPECT_EQ(gLeaderTable[0].org_id, 100);
    EXPECT_EQ(gLeaderTable[0].org_addr, 0);
    EXPECT_EQ(gLeaderTable[0].in_use, 1);
    EXPECT_EQ(gLeaderTable[1].org_id, 200);
    // A leader whom no organisation names keeps his own org_id, which is resolved to row 1, but he
    // does not count as in use.
    EXPECT_EQ(gLeaderTable[1].org_addr, 1);
    EXPECT_EQ(gLeaderTable[1].in_use, 0);
    EXPECT_EQ(gLeaderTable[2].org_addr, NO_NOTHING);
}

TEST_F(LinkingPass, DuplicateIdsResolveToFirstOrLastMatchByField)
{
    // The doubled ids sit in neighbouring rows, so each expected index shows whether the first or
    // the last match was taken.
    gUnitTypeTable = {row_with_id<UnitTypeData>(5), row_with_id<UnitTypeData>(7), row_with_id<UnitTypeData>(7)};
    gRankTable = {row_with_id<RankRow>(3), row_with_id<RankRow>(3)};
    add_org(100);
    add_org(300);
    add_org(300);  // a second organisation with id 300
    gOrgTable[0].division_id = 300;
    add_leader(900, 300);
    add_leader(900, 300);  // a second leader with id 900
    gLeaderTable[0].rank_id = 3;
    UnitData& u = add_unit(1, 100);
    u.unittype_id = 7;
    u.leader_id = 900;
    link_table_ids();

    EXPECT_EQ(u.unittype_addr, 1);             // first match
    EXPECT_EQ(u.leader_addr, 1);               // last match
    EXPECT_EQ(gOrgTable[0].division_addr, 2);  // last match
    EXPECT_EQ(gLeaderTable[0].org_addr, 1);    // first match
    EXPECT_EQ(gLeaderTable[0].rank_addr, 0);   // first match
}

TEST(VokTables, CapacitiesFollowTheFileAndTheEditor)
{
    allocate_unit_table(12, false);
    EXPECT_EQ(gUnitTableCapacity, 12);
    allocate_unit_table(12, true);
    EXPECT_EQ(gUnitTableCapacity, VOK_MAX_UNITS);
    // The largest leader count that raises no assertion; the spare rows come on top of it.
    allocate_leader_table(VOK_MAX_LEADERS - 1, false);
    EXPECT_EQ(gLeaderTableCapacity, VOK_MAX_LEADERS - 1 + VOK_SPARE_LEADERS);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST(VokTables, FullFilesAreAssertionFailures)
{
    // Exactly the maximum is already too many, as the condition is a strict less-than. Each turn
    // clears the record of boxes, so one box is expected per allocation.
    for (const auto allocate :
         {+[] { allocate_unit_table(VOK_MAX_UNITS, false); }, +[] { allocate_leader_table(VOK_MAX_LEADERS, false); }}) {
        clear_system_box_script();
        script_system_box_answer(BOX_IGNORE);
        allocate();
        ASSERT_EQ(shown_system_boxes().size(), 1u);
        EXPECT_NE(shown_system_boxes()[0].text.find("Assertion Failed: file_rows < VOK_MAX_"), std::string::npos);
    }
}

TEST(VokTables, DigestSeesEveryKindOfField)
{
    allocate_unit_table(2, false);
    add_unit(1, 100);
    const auto base = digest_vok_tables();
    gUnitDataTable[0].attacked_from[5] = 1;
    // The digest is taken again after a change, so that the next check depends on the next field
    // alone.
    const auto marked = digest_vok_tables();
    EXPECT_NE(marked, base);
    std::strcpy(gUnitDataTable[0].name, "1st Virginia");
    EXPECT_NE(digest_vok_tables(), marked);
    // Bytes after a name's terminator are not part of the state.
    const auto named = digest_vok_tables();
    // Index 30 lies beyond the terminator at index 12, so the digest must stop at the end of the
    // text.
    gUnitDataTable[0].name[30] = 'z';
    EXPECT_EQ(digest_vok_tables(), named);
    gBattleStats.pts_from_VPs[1] = 4;
    EXPECT_NE(digest_vok_tables(), named);
}

}  // namespace
