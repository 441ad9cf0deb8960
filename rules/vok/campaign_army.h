// The armies of a vok campaign carried into its next battle: the battle's
// organisation and leader files merged into the running tables by id, vacant
// commands filled along the chain of command, the battle's units read, its
// brigades split into their regiments and each organisation's values copied
// into its unit; and the leader-pool operations the campaign uses.
//
// The merges and the commander search live beside the rules' leader
// replacement, whose searches they share.
#pragma once

#include <string>
#include <vector>

#include "data/vok/vok_records.h"

// The next battle's organisations and leaders, read from its files; emptied
// once merged.
extern std::vector<OrgData> gNewOrgTable;
extern std::vector<LeaderData> gNewLeaderTable;
extern int gNumNewOrgs;
extern int gNumNewLeaders;

// Brings the next battle (base: its scenario's name without extension, in the
// scenario folder) into play: organisations merged, then leaders, vacancies
// filled, the units read (on no hex until the battle's map is loaded), the
// brigades split, the values copied to the units, the battle's description
// read into the current scenario; then the shell goes on to the briefing.
// On a missing or damaged file, or tables that would overflow, false with the
// fault (file, line, column) and the game in play as it was.
bool load_battle_army_files(const char* base, std::string* error);

// Read a battle's organisation or leader file (host path) into the new table;
// false with the fault, the new table unchanged.
bool read_new_org_file(const char* path, std::string* error);
bool read_new_ldr_file(const char* path, std::string* error);

// Merge the new tables into the running ones, by id, in file order. A
// running organisation of the same unit type takes the battle's strength,
// arrival and parents (and, off the human side, its weapon) and keeps its
// name, ratings, leaders and points; one of another type is replaced whole;
// a new one is appended. Its commander comes from the new row unless he is
// out of action (the command is then vacant) or commands elsewhere; pool
// leaders join when free. A running leader is replaced only when marked to
// leave; a new one is appended. Before anything changes, the rows the merge
// would append are counted against the table's room: false with the fault
// and nothing merged when they do not fit, or for a row out of range.
bool merge_new_orgs(std::string* error);
bool merge_new_leaders(std::string* error);

// Every organisation without a commander, in table order, gets one.
void assign_missing_org_leaders();
// The commander search for an organisation: its best pool leader, a
// subordinate commander (whose post is filled first), a pool leader of a
// sibling or of any organisation of its level, an unassigned leader, a new
// substitute. 1 when one was assigned, 0 when the command stays vacant.
int find_leader_for_org(int org);
// Puts the leader in command; he becomes its leader of record too when it had
// none. The tables are linked again.
void assign_leader_to_org(int org, int leader);

// 1 with the leader's index when a leader has the id, else 0.
int find_leader_by_id(int id, int* index);
// The first organisation naming the leader: as commander or leader of record
// (commands 1) or in its pool (commands 0); NO_NOTHING (commands 0) for none.
int find_org_of_leader(int leader_id, int* commands);
// 1 when the leader is in action and alive.
int is_leader_fit(const LeaderData& leader);

// The pool of an organisation (slots NO_NOTHING when empty).
void put_leader_in_org_pool(int leader_id, int org);
int pool_has_free_slot(int org);
void take_leader_from_org_pool(int leader_id, int org);
// Takes the leader out of the organisation's command, record and pool;
// nothing for NO_NOTHING.
void detach_leader_from_org(int leader_id, int org);

// Splits every brigade's values among its regiments; a brigade without men
// at the start keeps out of it.
void split_all_brigades();
void split_brigade_regiments(int brigade);
// A value near base for the regiment at this position: within base - spread
// .. base + spread for the first, else pulled back towards base from the mean
// of the earlier regiments' values (running_sum over position of them).
int spread_rating(int base, int position, int spread, int running_sum);

// Every unit takes its organisation's weapon, leader and ratings, and the
// weapon's full supply.
void copy_org_values_to_units();

// Empties the new tables (tests).
void reset_campaign_army();
