// After a vok campaign battle: the units' results stored into their
// organisations, the side reports of the leaders' fates written, and the
// rating rolls of every leader and organisation, each change noted in the
// delta tables (data/campaign_deltas.h).
#pragma once

#include <string>

#include "data/vok/vok_records.h"

// Each unit's battle points and men go into its organisation, which is marked
// in battle; leaders marked to leave are taken out of command, record and
// pools; in a regiment-scale battle each brigade sums up its regiments.
void store_units_in_orgs();
void store_unit_in_org(int unit);
void average_brigade_from_regiments(int brigade);

// Rolls the leaders' health and writes both sides' reports ("<campaign base>0.txt"
// and "...1.txt" in the campaign folder): health list, promotions, returns
// from hospital, temporary commands, deaths and retirements, hospital stays.
// The delta tables start from zero. Every step runs even when a report file
// cannot be written; false then, with the file named.
bool write_post_battle_reports(std::string* error);

// A leader's condition in the health list, from his health, whether he is out
// of action and the sign of his health change; null when he gets no line.
const char* leader_condition(int health, int out_of_action, int health_change);

// The health roll of one leader: may send him to hospital and his
// organisation to the commander search.
void roll_leader_health(int leader);
// One rank up when his rank is below the limit his branch sets for his side
// and level after a battle, with nine rating raises; 1 when promoted.
int cap_leader_rank(int leader);
// A leader back from hospital takes his post of record again; the stand-in
// goes back to his own post or to the pool. A chain of stand-ins is followed
// at most as far as there are leaders.
void restore_leader_to_org(int leader);

// The rating rolls: battle points into the parents, then every commander and
// every organisation.
void roll_post_battle_changes();
void roll_org_changes(int org, int count);
void roll_leader_changes(int leader, int count);
int count_corps_brigades_on_map(int corps);
int count_division_brigades_on_map(int division);
int count_division_regiments_on_map(int division);
