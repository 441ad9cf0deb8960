// Command range and the effective ratings of the leader a unit fights with:
// ratings shrink with the leader's health and, above the Beginner level, are
// pulled toward those of nearby commanders.
#pragma once

#include "data/vok/vok_records.h"

// Recomputes every unit's senior_in_range and commander_in_range.
void update_command_range_flags();

// The commander's unit, or NO_NOTHING.
int get_senior_commander_unit(int unit);
int get_direct_commander_unit(int unit);
// The commander organisation's id as the unit's organisation stores it.
int get_senior_commander_org_id(int unit);
int get_direct_commander_org_id(int unit);

// Each returns a record of its own, valid until that routine runs again.
const LeaderData& get_effective_leader(int unit);
const LeaderData& get_effective_leader_for_unit_box(int unit);
const LeaderData& get_leader_for_unit_box(int unit);

// Scales a record's influence, organisation and loyalty by its health.
void scale_leader_by_health(LeaderData& leader);
