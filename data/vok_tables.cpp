// The vok army tables and the linking pass.
#include "data/vok_tables.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "data/rule_tables.h"
#include "platform/digest.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "platform/support.h"

// Holds the unit, organisation and leader tables in fixed arrays with their counts and capacities,
// and ties them together by turning ids into row indexes. An allocate function empties a table and
// sets its capacity, the rows and the count are then filled in by the caller, and link_table_ids
// runs once the three tables and the rule tables are loaded. The linking passes share the tables
// and build on one another, so their order matters. The digest functions read the rows below each
// count, and reset_vok_tables returns everything to empty.
UnitData gUnitDataTable[VOK_MAX_UNITS];
int gNumUnits = 0;
int gUnitTableCapacity = 0;

OrgData gOrgTable[VOK_MAX_ORGS];
int gNumOrgs = 0;
int gOrgTableCapacity = 0;

LeaderData gLeaderTable[VOK_MAX_LEADERS + VOK_SPARE_LEADERS];
int gNumLeaders = 0;
int gLeaderTableCapacity = 0;

BattleStats gBattleStats;

GAME_STATE(gNumUnits);
SCRATCH_STATE(gUnitTableCapacity);
GAME_STATE(gNumOrgs);
SCRATCH_STATE(gOrgTableCapacity);
GAME_STATE(gNumLeaders);
SCRATCH_STATE(gLeaderTableCapacity);
GAME_STATE(gBattleStats);

void allocate_unit_table(int file_rows, bool editor)
{
    // The bound is strict, so a file may hold at most VOK_MAX_UNITS - 1 rows.
    VOK_ASSERT(file_rows < VOK_MAX_UNITS);
    std::memset(gUnitDataTable, 0, sizeof gUnitDataTable);
    // The count stays 0 here although the capacity is set; whoever fills the rows must raise it,
    // since linking and digests stop at the count.
    gNumUnits = 0;
    gUnitTableCapacity = editor ? VOK_MAX_UNITS : file_rows;
}

void allocate_org_table(int file_rows, bool full_limit)
{
    VOK_ASSERT(file_rows <= VOK_MAX_ORGS);
    std::memset(gOrgTable, 0, sizeof gOrgTable);
    gNumOrgs = 0;
    gOrgTableCapacity = full_limit ? VOK_MAX_ORGS : file_rows;
}

void allocate_leader_table(int file_rows, bool full_limit)
{
    VOK_ASSERT(file_rows < VOK_MAX_LEADERS);
    std::memset(gLeaderTable, 0, sizeof gLeaderTable);
    gNumLeaders = 0;
    // A file of 30 rows gets 30 + VOK_SPARE_LEADERS places. The strict check above keeps that sum
    // inside the array, which has VOK_SPARE_LEADERS rows beyond the limit.
    gLeaderTableCapacity = full_limit ? VOK_MAX_LEADERS : file_rows + VOK_SPARE_LEADERS;
}

namespace {

// Index of the first row with the id, or -1.
template <class Row>
int first_match(const Row* rows, int count, int id)
{
    // With ids 7, 9, 7 a search for 7 gives row 0 here and row 2 from last_match; which of the two
    // a field uses decides the winner among duplicates.
    for (int i = 0; i < count; ++i) {
        if (rows[i].id == id) {
            return i;
        }
    }
    return -1;
}

// Index of the last row with the id, or -1.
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

// An id that matches nothing leaves the index as it was.
void set_if_found(int& addr, int found)
{
    if (found >= 0) {
        addr = found;
    }
}

// The rule tables are vectors, so this overload passes their data and size on to the array search.
template <class Row>
int first_match(const std::vector<Row>& rows, int id)
{
    return first_match(rows.data(), static_cast<int>(rows.size()), id);
}

// Resolves a leader named by organisation i: marks him in use and his
// organisation as i.
void link_org_leader(int& addr, int leader_id, int org_index)
{
    const int found = last_match(gLeaderTable, gNumLeaders, leader_id);
    if (found < 0) {
        return;
    }
    addr = found;
    LeaderData& leader = gLeaderTable[found];
    leader.in_use = 1;
    leader.org_addr = org_index;
    // The id is written along with the index because the leader pass of link_table_ids looks the
    // organisation up again from org_id.
    leader.org_id = gOrgTable[org_index].id;
}

}  // namespace

int link_table_ids()
{
    // The later passes only ever set in_use to 1, so it has to be cleared first or a leader no
    // longer named would stay in use. Clearing org_addr likewise leaves NO_NOTHING where no
    // organisation is found.
    for (int i = 0; i < gNumLeaders; ++i) {
        gLeaderTable[i].in_use = 0;
        gLeaderTable[i].org_addr = NO_NOTHING;
    }
    for (int j = 0; j < gNumOrgs; ++j) {
        gOrgTable[j].unit_addr = NO_NOTHING;
    }

    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& unit = gUnitDataTable[i];
        // The scan does not stop at a match. If rows 2 and 5 both carry the unit's org_id, both
        // get this unit in unit_addr and the unit ends with org_addr 5. When several units name
        // one organisation, the last unit stays in its unit_addr.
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
        service_sound();
    }

    for (int i = 0; i < gNumOrgs; ++i) {
        OrgData& org = gOrgTable[i];
        set_if_found(org.unittype_addr, first_match(gUnitTypeTable, org.unittype_id));
        set_if_found(org.weapon_addr, first_match(gWeaponTable, org.weapon_id));
        // The current leader, the permanent leader and the pool are linked in this order, and
        // organisations in table order, so a leader named more than once keeps the org_id of the
        // last one to name him.
        link_org_leader(org.leader_addr, org.leader_id, i);
        link_org_leader(org.perm_leader_addr, org.perm_leader_id, i);
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            link_org_leader(org.pool_addrs[p], org.pool_ids[p], i);
        }
        set_if_found(org.corps_addr, last_match(gOrgTable, gNumOrgs, org.corps_id));
        set_if_found(org.division_addr, last_match(gOrgTable, gNumOrgs, org.division_id));
        set_if_found(org.brigade_addr, last_match(gOrgTable, gNumOrgs, org.brigade_id));
        service_sound();
    }

    for (int i = 0; i < gNumLeaders; ++i) {
        LeaderData& leader = gLeaderTable[i];
        leader.commands_attached = 0;
        // This replaces the index set by link_org_leader with the first row of that id. If
        // organisation rows 2 and 5 share id 40 and row 5 names the leader, org_addr goes from 5
        // to 2.
        set_if_found(leader.org_addr, first_match(gOrgTable, gNumOrgs, leader.org_id));
        set_if_found(leader.branch_addr, first_match(gBranchTable, leader.branch_id));
        set_if_found(leader.rank_addr, first_match(gRankTable, leader.rank_id));
        service_sound();
    }

    // Runs last because it needs attached_addr from the unit pass and leader_addr from the
    // organisation pass, and because the leader pass has just cleared commands_attached.
    for (int i = 0; i < gNumUnits; ++i) {
        const int org = gUnitDataTable[i].attached_addr;
        if (org < 0 || org >= gNumOrgs) {
            continue;
        }
        const int leader = gOrgTable[org].leader_addr;
        if (leader >= 0 && leader < gNumLeaders) {
            gLeaderTable[leader].commands_attached = 1;
        }
    }
    return 0;
}

namespace {

// Called by visit_fields for each field of a record, with the treatment chosen at compile time: an
// int is added directly, a char array as text with its full extent, and other arrays element by
// element as ints.
struct FieldDigest {
    Digest& digest;
    template <class T>
    void operator()(int /*column*/, const char* /*name*/, const T& field) const
    {
        if constexpr (std::is_same_v<T, int>) {
            digest.add_int(field);
        } else if constexpr (std::is_same_v<std::remove_extent_t<T>, char>) {
            digest.add_text(field, std::extent_v<T>);
        } else {
            for (const auto& element : field) {
                digest.add_int(element);
            }
        }
    }
};

template <class Row>
void digest_rows(Digest& digest, const Row* rows, int count)
{
    // The count goes in ahead of the rows, so an empty table still adds a value.
    digest.add_int(count);
    for (int i = 0; i < count; ++i) {
        visit_fields(rows[i], FieldDigest{digest});
    }
}

// The rows in use of each table; what lies beyond the count is not the game's.
void digest_unit_rows(Digest& digest, const void* /*address*/ = nullptr, std::size_t /*size*/ = 0)
{
    digest_rows(digest, gUnitDataTable, gNumUnits);
}

void digest_org_rows(Digest& digest, const void* /*address*/ = nullptr, std::size_t /*size*/ = 0)
{
    digest_rows(digest, gOrgTable, gNumOrgs);
}

void digest_leader_rows(Digest& digest, const void* /*address*/ = nullptr, std::size_t /*size*/ = 0)
{
    digest_rows(digest, gLeaderTable, gNumLeaders);
}

}  // namespace

GAME_STATE_DIGESTED(gUnitDataTable, digest_unit_rows);
GAME_STATE_DIGESTED(gOrgTable, digest_org_rows);
GAME_STATE_DIGESTED(gLeaderTable, digest_leader_rows);

std::uint64_t digest_vok_tables()
{
    Digest digest;
    digest_unit_rows(digest);
    digest_org_rows(digest);
    digest_leader_rows(digest);
    const BattleStats& s = gBattleStats;
    // The statistics are listed by hand, so a new BattleStats field enters this digest only when
    // it is added here.
    for (const int* pair : {s.men_killed, s.men_wounded, s.ldrs_killed, s.ldrs_wounded, s.men_deserted,
                            s.men_surrendered, s.supply_captured, s.weapons_captured, s.victory_pts, s.pts_from_VPs}) {
        digest.add_int(pair[0]);
        digest.add_int(pair[1]);
    }
    return digest.value();
}

void reset_vok_tables()
{
    std::memset(gUnitDataTable, 0, sizeof gUnitDataTable);
    std::memset(gOrgTable, 0, sizeof gOrgTable);
    std::memset(gLeaderTable, 0, sizeof gLeaderTable);
    gNumUnits = gNumOrgs = gNumLeaders = 0;
    gUnitTableCapacity = gOrgTableCapacity = gLeaderTableCapacity = 0;
    gBattleStats = BattleStats{};
}
