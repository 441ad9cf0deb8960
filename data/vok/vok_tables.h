// The vok engine's three army tables, their capacities, the battle statistics
// and the linking pass that resolves ids into indexes.
#pragma once

#include <cstdint>

#include "data/vok/vok_records.h"

// Each table holds its count of records, within a capacity set by the load
// that filled it (the file's rows; the full limit in the editor).
extern UnitData gUnitDataTable[VOK_MAX_UNITS];
extern int gNumUnits;
extern int gUnitTableCapacity;

extern OrgData gOrgTable[VOK_MAX_ORGS];
extern int gNumOrgs;
extern int gOrgTableCapacity;

// A file of just under the limit still gets its room for substitute leaders.
extern LeaderData gLeaderTable[VOK_MAX_LEADERS + VOK_SPARE_LEADERS];
extern int gNumLeaders;
extern int gLeaderTableCapacity;

// Statistics of the running battle, one value per side.
struct BattleStats {
    int men_killed[2];
    int men_wounded[2];
    int ldrs_killed[2];
    int ldrs_wounded[2];
    int men_deserted[2];
    int men_surrendered[2];
    int supply_captured[2];
    int weapons_captured[2];
    int victory_pts[2];
    int pts_from_VPs[2];
};
extern BattleStats gBattleStats;

// Empties a table and gives it room for the rows of a file. "editor" gives the
// full limit instead. A file of the limit or more rows is an assertion failure.
void allocate_unit_table(int file_rows, bool editor);
void allocate_org_table(int file_rows, bool full_limit);
void allocate_leader_table(int file_rows, bool full_limit);

// The organisation at a table index, or null for an index outside the table.
const OrgData* org_row(int index);

// The linking pass over the global tables: fills every *_addr field from its
// id, marks the leaders in use and the commanders of attached units. Returns 0.
int link_table_ids();

// A digest of every field of the three tables and the battle statistics.
std::uint64_t digest_vok_tables();

// Empties the tables and the statistics (tests, and before a load).
void reset_vok_tables();
