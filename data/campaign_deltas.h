// The changes one campaign battle made to each leader and organisation, which
// the campaign screens show between battles, and their file in a saved game.
#pragma once

#include <string>

#include "data/vok/vok_records.h"

// One row per leader, indexed like gLeaderTable.
struct LeaderDelta {
    int health;
    int influence;
    int organization;
    int loyalty;
    int hospitalised;  // 1 when the health roll sent him to hospital
};
// One row per organisation, indexed like gOrgTable.
struct OrgDelta {
    int experience;
    int quality;
    int dismissed;  // 1 once its commander was dismissed on this visit of the weapon screen
};
static_assert(sizeof(LeaderDelta) == 20 && sizeof(OrgDelta) == 12);

// Leader rows also cover the room kept for substitute leaders.
inline constexpr int LEADER_DELTA_ROWS = VOK_MAX_LEADERS + VOK_SPARE_LEADERS;
inline constexpr int ORG_DELTA_ROWS = VOK_MAX_ORGS;

extern LeaderDelta gLeaderDeltaTable[LEADER_DELTA_ROWS];
extern OrgDelta gOrgDeltaTable[ORG_DELTA_ROWS];

// Both tables back to zero: a battle loaded for play, a saved game loaded, the
// start of the post-battle reports.
void alloc_delta_tables();

// Both tables as a saved game keeps them.
struct DeltaTables {
    LeaderDelta leaders[LEADER_DELTA_ROWS];
    OrgDelta orgs[ORG_DELTA_ROWS];
};
void copy_delta_tables_in_play(DeltaTables* tables);
void install_delta_tables(const DeltaTables& tables);

// The file (host path): a heading, then one row for each row of a table that
// is not all zero: "1", the leader's index and his five values, or "2", the
// organisation's index and its three values, tab-separated.
bool write_delta_file(const DeltaTables& tables, const char* path, std::string* error);
// Reads such a file over zeroed tables. An index must lie below the number of
// leaders or organisations of the game being read. False with the fault (file,
// line, column), the tables unchanged.
bool read_delta_file(DeltaTables* tables, int num_leaders, int num_orgs, const char* path, std::string* error);

// Marks the organisations that take part in the battle in play (their units,
// or a regiment's brigade), after clearing every mark and both delta tables.
void mark_battle_orgs();
