// The vok army tables and the linking pass.
#include "data/vok/vok_tables.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "data/id_index.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "platform/digest.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "platform/support.h"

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
    VOK_ASSERT(file_rows < VOK_MAX_UNITS);
    std::memset(gUnitDataTable, 0, sizeof gUnitDataTable);
    gNumUnits = 0;
    gUnitTableCapacity = editor ? VOK_MAX_UNITS : file_rows;
}

const OrgData* org_row(int index)
{
    return index >= 0 && index < gNumOrgs && index < VOK_MAX_ORGS ? &gOrgTable[index] : nullptr;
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
    gLeaderTableCapacity = full_limit ? VOK_MAX_LEADERS : file_rows + VOK_SPARE_LEADERS;
}

namespace {

// An id that matches nothing leaves the index as it was.
void set_if_found(int& addr, int found)
{
    if (found >= 0) {
        addr = found;
    }
}

// Resolves a leader named by organisation i: marks him in use and his
// organisation as i. Of leaders with one id, the last is the one named.
void link_org_leader(const IdIndex& leaders, int& addr, int leader_id, int org_index)
{
    const int found = leaders.last(leader_id);
    if (found < 0) {
        return;
    }
    addr = found;
    LeaderData& leader = gLeaderTable[found];
    leader.in_use = 1;
    leader.org_addr = org_index;
    leader.org_id = gOrgTable[org_index].id;
}

}  // namespace

int link_table_ids()
{
    for (int i = 0; i < gNumLeaders; ++i) {
        gLeaderTable[i].in_use = 0;
        gLeaderTable[i].org_addr = NO_NOTHING;
    }
    for (int j = 0; j < gNumOrgs; ++j) {
        gOrgTable[j].unit_addr = NO_NOTHING;
    }
    // No pass changes an id, so each table is indexed once. Which duplicate
    // wins is fixed per field: the rule tables and a leader's organisation
    // take the first row with the id, the rest the last.
    const IdIndex orgs(gOrgTable, gNumOrgs);
    const IdIndex leaders(gLeaderTable, gNumLeaders);
    const IdIndex unit_types(gUnitTypeTable);
    const IdIndex weapons(gWeaponTable);
    const IdIndex branches(gBranchTable);
    const IdIndex ranks(gRankTable);

    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& unit = gUnitDataTable[i];
        // Every organisation of the unit's ids is the unit's; the unit takes the last.
        for (const auto& [id, j] : orgs.matches(unit.org_id)) {
            unit.org_addr = j;
            gOrgTable[j].unit_addr = i;
        }
        for (const auto& [id, j] : orgs.matches(unit.attached_id)) {
            unit.attached_addr = j;
            gOrgTable[j].unit_addr = i;
        }
        set_if_found(unit.unittype_addr, unit_types.first(unit.unittype_id));
        set_if_found(unit.weapon_addr, weapons.first(unit.weapon_id));
        const int leader = leaders.last(unit.leader_id);
        if (leader >= 0) {
            unit.leader_addr = leader;
            gLeaderTable[leader].in_use = 1;
        }
        service_sound();
    }

    for (int i = 0; i < gNumOrgs; ++i) {
        OrgData& org = gOrgTable[i];
        set_if_found(org.unittype_addr, unit_types.first(org.unittype_id));
        set_if_found(org.weapon_addr, weapons.first(org.weapon_id));
        link_org_leader(leaders, org.leader_addr, org.leader_id, i);
        link_org_leader(leaders, org.perm_leader_addr, org.perm_leader_id, i);
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            link_org_leader(leaders, org.pool_addrs[p], org.pool_ids[p], i);
        }
        set_if_found(org.corps_addr, orgs.last(org.corps_id));
        set_if_found(org.division_addr, orgs.last(org.division_id));
        set_if_found(org.brigade_addr, orgs.last(org.brigade_id));
        service_sound();
    }

    for (int i = 0; i < gNumLeaders; ++i) {
        LeaderData& leader = gLeaderTable[i];
        leader.commands_attached = 0;
        set_if_found(leader.org_addr, orgs.first(leader.org_id));
        set_if_found(leader.branch_addr, branches.first(leader.branch_id));
        set_if_found(leader.rank_addr, ranks.first(leader.rank_id));
        service_sound();
    }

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
    // The tables of a battle set up afresh, and the terrain tables with them
    // as likely as not: nothing worked out from those is kept.
    note_terrain_tables_changed();
}
