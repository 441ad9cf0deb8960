// The editor's operations on the army records: the duplicate-name rule, the
// copy of an organisation into the unit that stands for it, the placing
// record, the new ids within each side's range, the sharing of a brigade among
// its regiments, the moves under another parent and the removal of a leader.
#pragma once

#include <string>

#include "data/vok/vok_records.h"
#include "data/vok/vok_tables.h"

// Each side's ids: organisations and leaders above the side's base (side 0
// from 40000, side 1 from 80000) up to its last id; units 1000..1999 and
// 2000..2999.
inline constexpr int ORG_ID_BASE[2] = {40000, 80000};
inline constexpr int ORG_ID_LAST[2] = {79999, 99998};
inline constexpr int UNIT_ID_BASE[2] = {1000, 2000};
inline constexpr int UNIT_IDS_PER_SIDE = 1000;

// Indexes of the three army tables that name a record.
inline bool valid_org_index(int org)
{
    return org >= 0 && org < gNumOrgs;
}
inline bool valid_leader_index(int leader)
{
    return leader >= 0 && leader < gNumLeaders;
}
inline bool valid_unit_index(int unit)
{
    return unit >= 0 && unit < gNumUnits;
}

// The longest name an organisation keeps (the field's terminator and one
// spare byte aside).
inline constexpr int ORG_NAME_CHARS = 38;

// 1 when the name is blank, or clashes with another record (another id) of
// the side: two corps of one display name; the same name for a corps or a
// regiment anywhere, for a division under the same corps, for a brigade under
// the same corps and division.
int org_name_in_use(const OrgData& record);

// 1 when the organisation is one whose leader attaches to a unit rather than
// standing on the map itself: a division at brigade scale, a brigade at
// regiment scale.
bool org_is_leader_level(const OrgData& org);

// Copies the organisation into its unit on the map (when it has one and is
// not of the leader level) and recomputes the strength classes.
void update_unit_of_org(const OrgData& org);
// The same copy before a save, except that the organisation takes the unit's
// arrival turn; org is a table index.
void update_unit_from_org_record(int org);

// A new id for an organisation of the record's side: false when the side's
// range is used up (the record keeps its id).
bool assign_new_org_id(OrgData& record);
// A new unit id: the first of the side's thousand that no unit has; false
// when all are taken.
bool assign_new_unit_id(UnitData& unit);
// Fills gPlacingUnit from the organisation at index org; false when no unit
// id is left (gPlacingUnit untouched).
bool build_unit_from_org_record(const OrgData& org, int index);

// Shares the brigade (a table index of a level-2 record) out among its
// regiments and copies each regiment into its unit.
void update_brigade_regiments(int brigade);

// Rebuilds every organisation's display name from its parents and copies it
// into its unit's second name.
void rebuild_org_display_names();

// The number of divisions of a corps, brigades of a division, regiments of a
// brigade (table indexes).
int count_corps_divisions(int corps);
int count_division_brigades(int division);
int count_brigade_regiments(int brigade);

// The refusal of Delete for an organisation that still has organisations
// below it, empty when it may be deleted.
std::string delete_refusal(int org);

// Puts organisation a (division, brigade or regiment) under target b, one
// level above it, its own organisations following. False with the refusal
// text when the name would clash in the target, nothing changed.
bool move_org_to_parent(int a, int b, std::string* refusal);

// Removes a leader who commands nothing; false with the refusal text for a
// leader in use or an index outside the table.
bool delete_leader(int leader, std::string* refusal);

// A leader id of the side is left to give.
bool leader_id_left(int side);

// The text with every blank removed is empty.
bool blank_text(const char* text);
