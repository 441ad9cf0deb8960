// The army tables: capacities and the linking pass.
#include "data/vok/vok_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/rule_tables.h"
#include "platform/system_box.h"
#include "tests/data/map_tables.h"

namespace {

// Checks how link_table_ids turns the ids in the unit, organisation and leader tables into row
// indexes, and how the tables are sized and digested. The helpers append rows to global tables and
// raise their counts, so a row's index is the order in which it was added after allocation.
// Hand-made cases pin down missing, duplicate and conflicting ids. For random tables the slow scan
// in namespace scanning is the reference: both passes start from the same rows and must end with
// the same digest_vok_tables value.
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

// Takes the next free row without checking the capacity, so a table large enough must have been
// allocated first. The reference stays good until the table is allocated again.
LeaderData& add_leader(int id, int org_id)
{
    LeaderData& l = gLeaderTable[gNumLeaders++];
    l.id = id;
    l.org_id = org_id;
    return l;
}

// Builds a rule table row whose other fields are value-initialised, so that the id alone decides a
// match.
template <class Row>
Row row_with_id(int id)
{
    Row row{};
    row.id = id;
    return row;
}

class LinkingPass : public testing::Test {
protected:
    // Fresh tables for each test make the first row added row 0. A test may add at most ten rows
    // to each.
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
    // This 0 is the value the row started with, not a match with organisation 0. The
    // organisation's unit_addr differs: the pass clears it first, so it ends as none.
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
    // The single unit is entered in both organisations, as the unit of the one it belongs to and
    // of the one it is attached to.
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
    // The pool entry wins over the leader's own row: his org_id is rewritten from 200 to 100 and
    // his index follows it.
    EXPECT_EQ(gLeaderTable[0].org_id, 100);
    EXPECT_EQ(gLeaderTable[0].org_addr, 0);
    EXPECT_EQ(gLeaderTable[0].in_use, 1);
    EXPECT_EQ(gLeaderTable[1].org_id, 200);
    // With no organisation naming him, his own org_id is still resolved, but he is not marked as
    // in use.
    EXPECT_EQ(gLeaderTable[1].org_addr, 1);
    EXPECT_EQ(gLeaderTable[1].in_use, 0);
    // Unlike a unit's org_addr, a leader's is cleared before linking, so an unknown id ends as
    // none.
    EXPECT_EQ(gLeaderTable[2].org_addr, NO_NOTHING);
}

TEST_F(LinkingPass, DuplicateIdsResolveToFirstOrLastMatchByField)
{
    // Id 7 is in rows 1 and 2, so the index tells which end of the table the search favours. The
    // ids below are doubled for the same reason.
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

// The linking pass as it was first written, scanning whole tables for every
// id: the reference the indexed pass must match.
namespace scanning {

// Returns the lowest row with the id, or -1 if there is none or the table is empty. An id of
// NO_NOTHING gets no special treatment and matches a row that carries it.
template <class Row>
int first_match(const Row* rows, int count, int id)
{
    for (int i = 0; i < count; ++i) {
        if (rows[i].id == id) {
            return i;
        }
    }
    return -1;
}

template <class Row>
int first_match(const std::vector<Row>& rows, int id)
{
    return first_match(rows.data(), static_cast<int>(rows.size()), id);
}

// Searches from the end, so that the highest of several rows with the same id wins.
template <class Row>
int last_match(const Row* rows, int count, int id)
{
    for (int i = count - 1; i >= 0; --i) {
        if (rows[i].id == id) {
            return i;
        }
    }
    return -1;
}

// Keeps the old index when nothing was found. The -1 of a failed search must not reach the table,
// since unmatched ids are meant to keep their loaded index.
void set_if_found(int& addr, int found)
{
    if (found >= 0) {
        addr = found;
    }
}

// Links both ways: the organisation gets the leader's row, and the leader takes over that
// organisation's index and id. If several organisations name the same leader, the one linked last
// keeps him.
void link_org_leader(int& addr, int leader_id, int org_index)
{
    const int found = last_match(gLeaderTable, gNumLeaders, leader_id);
    if (found < 0) {
        return;
    }
    addr = found;
    gLeaderTable[found].in_use = 1;
    gLeaderTable[found].org_addr = org_index;
    gLeaderTable[found].org_id = gOrgTable[org_index].id;
}

// The order of the loops matters. Clearing comes first, organisations then rewrite their leaders'
// org_id, leaders are resolved from that id, and commands_attached is set last because it needs
// the finished attached_addr and leader_addr.
void link_table_ids()
{
    for (int i = 0; i < gNumLeaders; ++i) {
        gLeaderTable[i].in_use = 0;
        gLeaderTable[i].org_addr = NO_NOTHING;
    }
    for (int j = 0; j < gNumOrgs; ++j) {
        gOrgTable[j].unit_addr = NO_NOTHING;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& unit = gUnitDataTable[i];
        // The scan does not stop at a match. With duplicate organisation ids the unit ends up with
        // the last one, while every matching organisation records the unit. A later unit replaces
        // an earlier one there.
        for (int j = 0; j < gNumOrgs; ++j) {
            OrgData& org = gOrgTable[j];
            if (org.id == unit.org_id) {
                unit.org_addr = j;
                org.unit_addr = i;
            }
            if (org.id == unit.attached_id) {
                unit.attached_addr = j;
                org.unit_addr = i;
            }
        }
        set_if_found(unit.unittype_addr, first_match(gUnitTypeTable, unit.unittype_id));
        set_if_found(unit.weapon_addr, first_match(gWeaponTable, unit.weapon_id));
        const int leader = last_match(gLeaderTable, gNumLeaders, unit.leader_id);
        if (leader >= 0) {
            unit.leader_addr = leader;
            gLeaderTable[leader].in_use = 1;
        }
    }
    for (int i = 0; i < gNumOrgs; ++i) {
        OrgData& org = gOrgTable[i];
        set_if_found(org.unittype_addr, first_match(gUnitTypeTable, org.unittype_id));
        set_if_found(org.weapon_addr, first_match(gWeaponTable, org.weapon_id));
        // The three kinds of link run in this order, so a leader named by several of them ends up
        // in the organisation handled last, whatever the kind.
        link_org_leader(org.leader_addr, org.leader_id, i);
        link_org_leader(org.perm_leader_addr, org.perm_leader_id, i);
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            link_org_leader(org.pool_addrs[p], org.pool_ids[p], i);
        }
        set_if_found(org.corps_addr, last_match(gOrgTable, gNumOrgs, org.corps_id));
        set_if_found(org.division_addr, last_match(gOrgTable, gNumOrgs, org.division_id));
        set_if_found(org.brigade_addr, last_match(gOrgTable, gNumOrgs, org.brigade_id));
    }
    for (int i = 0; i < gNumLeaders; ++i) {
        LeaderData& leader = gLeaderTable[i];
        leader.commands_attached = 0;
        // This can move a leader off the row that named him. If rows 1 and 2 share an id and row 2
        // names him, he was given 2 above and gets 1 here, the first match.
        set_if_found(leader.org_addr, first_match(gOrgTable, gNumOrgs, leader.org_id));
        set_if_found(leader.branch_addr, first_match(gBranchTable, leader.branch_id));
        set_if_found(leader.rank_addr, first_match(gRankTable, leader.rank_id));
    }
    for (int i = 0; i < gNumUnits; ++i) {
        const int org = gUnitDataTable[i].attached_addr;
        // Unmatched ids keep whatever index was loaded, so both indexes may lie outside the tables
        // and are checked before use.
        if (org >= 0 && org < gNumOrgs && gOrgTable[org].leader_addr >= 0 && gOrgTable[org].leader_addr < gNumLeaders) {
            gLeaderTable[gOrgTable[org].leader_addr].commands_attached = 1;
        }
    }
}

}  // namespace scanning

// Tables of random ids drawn from few values, so that many ids repeat, many
// match nothing and some are none, linked by both passes from the same state.
TEST_F(LinkingPass, IndexedPassGivesTheScanningPassesTables)
{
    std::uint32_t seed = 7;
    // Gives 1 to values, or 0, or NO_NOTHING, each about equally often; draw(4) has six outcomes.
    // The shift drops the low bits, which repeat with short periods in a generator of this kind.
    // The fixed seed makes each run use the same tables.
    const auto draw = [&](int values) {
        seed = seed * 1664525u + 1013904223u;
        const int v = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(values + 2));
        return v == values ? NO_NOTHING : v == values + 1 ? 0 : v + 1;
    };
    int changed = 0;
    for (int round = 0; round < 60; ++round) {
        // The sizes run 1, 7, 13 and so on up to 49, then start again, so one-row tables are
        // covered too.
        const int n = 1 + round % 9 * 6;
        gUnitTypeTable.clear();
        gWeaponTable.clear();
        gBranchTable.clear();
        gRankTable.clear();
        for (int i = 0; i < n / 3 + 1; ++i) {
            gUnitTypeTable.push_back(row_with_id<UnitTypeData>(draw(n / 3 + 1)));
            gWeaponTable.push_back(row_with_id<WeaponData>(draw(n / 3 + 1)));
            gBranchTable.push_back(row_with_id<BranchRow>(draw(4)));
            gRankTable.push_back(row_with_id<RankRow>(draw(4)));
        }
        allocate_unit_table(n, false);
        allocate_org_table(n, false);
        allocate_leader_table(n, false);
        for (int i = 0; i < n; ++i) {
            OrgData& o = add_org(draw(n));
            o.unittype_id = draw(n / 3 + 1);
            o.weapon_id = draw(n / 3 + 1);
            o.leader_id = draw(n);
            o.perm_leader_id = draw(n);
            for (int& pool : o.pool_ids) {
                pool = draw(n);
            }
            o.corps_id = draw(n);
            o.division_id = draw(n);
            o.brigade_id = draw(n);
            // Random starting indexes show whether an unmatched field is really left alone. From
            // zeroed fields, a pass that wrote 0 by mistake would go unnoticed.
            o.unittype_addr = o.weapon_addr = o.leader_addr = o.corps_addr = draw(n);
            LeaderData& l = add_leader(draw(n), draw(n));
            l.branch_id = draw(4);
            l.rank_id = draw(4);
            l.branch_addr = l.rank_addr = draw(3);
            UnitData& u = add_unit(i + 1, draw(n), draw(n));
            u.unittype_id = draw(n / 3 + 1);
            u.weapon_id = draw(n / 3 + 1);
            u.leader_id = draw(n);
            u.org_addr = u.attached_addr = u.leader_addr = draw(n);
        }
        // Linking changes the rows in place, so the starting state is saved to give the second
        // pass the same input as the first.
        std::vector<UnitData> start_units(gUnitDataTable, gUnitDataTable + gNumUnits);
        std::vector<OrgData> start_orgs(gOrgTable, gOrgTable + gNumOrgs);
        std::vector<LeaderData> start_leaders(gLeaderTable, gLeaderTable + gNumLeaders);
        scanning::link_table_ids();
        const std::uint64_t expected = digest_vok_tables();
        std::copy(start_units.begin(), start_units.end(), gUnitDataTable);
        std::copy(start_orgs.begin(), start_orgs.end(), gOrgTable);
        std::copy(start_leaders.begin(), start_leaders.end(), gLeaderTable);
        // At this point the tables hold the restored starting state, so a difference means that
        // the reference pass altered something.
        changed += digest_vok_tables() != expected ? 1 : 0;
        // The unqualified name is the pass under test, not the one in scanning.
        link_table_ids();
        ASSERT_EQ(digest_vok_tables(), expected) << "round " << round << " of " << n << " rows";
    }
    // The cases are worth comparing: the pass changes the tables in nearly every one.
    EXPECT_GT(changed, 50);
    // The random rule rows are global and would otherwise be seen by later tests.
    reset_rule_tables();
}

TEST(VokTables, CapacitiesFollowTheFileAndTheEditor)
{
    allocate_unit_table(12, false);
    EXPECT_EQ(gUnitTableCapacity, 12);
    allocate_unit_table(12, true);
    EXPECT_EQ(gUnitTableCapacity, VOK_MAX_UNITS);
    // One row below the maximum is the largest file accepted without an assertion. Leaders get
    // spare rows on top of the file's, units do not.
    allocate_leader_table(VOK_MAX_LEADERS - 1, false);
    EXPECT_EQ(gLeaderTableCapacity, VOK_MAX_LEADERS - 1 + VOK_SPARE_LEADERS);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST(VokTables, FullFilesAreAssertionFailures)
{
    // The plus turns each lambda into a function pointer, giving the list a single element type.
    // The limit is strict, so a file of exactly the maximum fails.
    for (const auto allocate :
         {+[] { allocate_unit_table(VOK_MAX_UNITS, false); }, +[] { allocate_leader_table(VOK_MAX_LEADERS, false); }}) {
        // Without clearing, the box from the first allocation would still be counted in the second
        // turn.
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
    // Each change is compared with the digest taken just before it, so each check covers one
    // field: an array element, a name, and last the battle statistics outside the unit table.
    gUnitDataTable[0].attacked_from[5] = 1;
    const auto marked = digest_vok_tables();
    EXPECT_NE(marked, base);
    std::strcpy(gUnitDataTable[0].name, "1st Virginia");
    EXPECT_NE(digest_vok_tables(), marked);
    // Bytes after a name's terminator are not part of the state.
    const auto named = digest_vok_tables();
    // The name has 12 characters and its terminator is at index 12, so index 30 is past the end of
    // the text.
    gUnitDataTable[0].name[30] = 'z';
    EXPECT_EQ(digest_vok_tables(), named);
    gBattleStats.pts_from_VPs[1] = 4;
    EXPECT_NE(digest_vok_tables(), named);
}

}  // namespace
