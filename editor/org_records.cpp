// The editor's operations on the army records.
#include "editor/org_records.h"

#include <cstdio>
#include <cstring>

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/types.h"
#include "rules/vok/campaign_army.h"
#include "rules/vok/leader_replacement.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

// Keeps the army records in step while the editor changes them: it hands out ids, checks names,
// copies an organisation's values into its unit, and moves or deletes records. Records refer to
// each other by id and also by table index, the _addr fields. After parent ids change or rows
// shift, link_table_ids must run before those indices are used again. Display names and regiment
// strengths are then rebuilt from the linked records. A new unit is prepared in gPlacingUnit and
// does not enter the unit table here.
constexpr int kBrigadeScale = 2;
constexpr int kRegimentScale = 3;
// Units of this class stand in their second formation from the start.
constexpr int kFixedFormationClass = 9;

// The index is written in both cases: the row found, or NO_NOTHING together with a null result.
const UnitTypeData* unit_type_by_id(int id, int* index)
{
    for (std::size_t i = 0; i < gUnitTypeTable.size(); ++i) {
        if (gUnitTypeTable[i].id == id) {
            *index = static_cast<int>(i);
            return &gUnitTypeTable[i];
        }
    }
    *index = NO_NOTHING;
    return nullptr;
}

int weapon_index_by_id(int id)
{
    for (std::size_t i = 0; i < gWeaponTable.size(); ++i) {
        if (gWeaponTable[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return NO_NOTHING;
}

void copy_name(char (&to)[VOK_NAME_LEN], const char* from)
{
    (void)std::snprintf(to, sizeof to, "%s", from);
}

// The organisation's values that its unit carries.
void copy_org_into_unit(const OrgData& o, UnitData& u)
{
    // The arrival turn is left out because the two update functions carry it in opposite
    // directions.
    u.org_id = o.id;
    copy_name(u.name, o.name);
    copy_name(u.name2, o.display_name);
    u.unittype_id = o.unittype_id;
    u.weapon_id = o.weapon_id;
    u.leader_id = o.leader_id;
    u.organization = o.organization;
    u.health = o.health;
    u.morale = o.morale;
    u.quality = o.quality;
    u.experience = o.experience;
    u.supply = o.supply;
    u.side = o.side;
    u.men_start = o.men_start;
    u.men = o.men;
    int type_index = NO_NOTHING;
    // With an unknown type id the unit keeps its move points and formation.
    if (const UnitTypeData* type = unit_type_by_id(o.unittype_id, &type_index)) {
        u.move_points = type->movement;
        // Other classes keep the formation they have.
        if (type->unit_class == kFixedFormationClass) {
            u.formation = 1;
        }
    }
}

bool names_equal(const char* a, const char* b)
{
    return std::strncmp(a, b, VOK_NAME_LEN) == 0;
}

int count_below(int org, int level, int OrgData::*parent)
{
    if (!valid_org_index(org)) {
        return 0;
    }
    int n = 0;
    for (int i = 0; i < gNumOrgs; ++i) {
        // Matches by index, so the table must be linked. The level test is needed because lower
        // levels name the same ancestors: a corps' count of divisions must not take in its
        // brigades.
        if (gOrgTable[i].org_level == level && gOrgTable[i].*parent == org) {
            ++n;
        }
    }
    return n;
}

}  // namespace

// Empty text counts as blank; a tab does not, since only spaces are passed over.
bool blank_text(const char* text)
{
    for (; *text; ++text) {
        if (*text != ' ') {
            return false;
        }
    }
    return true;
}

int org_name_in_use(const OrgData& r)
{
    // A blank name is reported as in use, so callers refuse it the same way as a clash.
    if (blank_text(r.name)) {
        return 1;
    }
    for (int i = 0; i < gNumOrgs; ++i) {
        const OrgData& o = gOrgTable[i];
        // Skipping the same id lets an edited copy be tested while its own row is still in the
        // table.
        if (o.id == r.id || o.side != r.side) {
            continue;
        }
        // Corps must differ in display name as well as in name.
        if (r.org_level == CORPS && o.org_level == CORPS && names_equal(r.display_name, o.display_name)) {
            return 1;
        }
        if (!names_equal(r.name, o.name)) {
            continue;
        }
        // The level of r sets how far its name must be unique: the whole side for a corps or
        // regiment, the corps for a division, the division for a brigade. Two divisions may each
        // have a "1st Brigade". The level of o is not compared, so a regiment also clashes with a
        // division of its name.
        switch (r.org_level) {
        case CORPS:
        case REGIMENT:
            return 1;
        case DIVISION:
            if (o.corps_id == r.corps_id) {
                return 1;
            }
            break;
        case BRIGADE:
            if (o.corps_id == r.corps_id && o.division_id == r.division_id) {
                return 1;
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

namespace {

// The unit on the map that stands for the organisation itself (not one its
// leader is attached to), null for none.
UnitData* unit_standing_for(const OrgData& o)
{
    return valid_unit_index(o.unit_addr) && !org_is_leader_level(o) ? &gUnitDataTable[o.unit_addr] : nullptr;
}

}  // namespace

bool org_is_leader_level(const OrgData& org)
{
    return (CurrentScenario.level == kBrigadeScale && org.org_level == DIVISION) ||
           (CurrentScenario.level == kRegimentScale && org.org_level == BRIGADE);
}

void update_unit_of_org(const OrgData& o)
{
    if (UnitData* u = unit_standing_for(o)) {
        copy_org_into_unit(o, *u);
        // Here the organisation's arrival turn goes to the unit.
        u->arrival_turn = o.arrival_turn;
        compute_unit_strength_classes();
    }
}

void update_unit_from_org_record(int org)
{
    if (!valid_org_index(org)) {
        return;
    }
    OrgData& o = gOrgTable[org];
    if (UnitData* u = unit_standing_for(o)) {
        copy_org_into_unit(o, *u);
        // The other direction: the unit's arrival turn is kept and written back to the
        // organisation.
        o.arrival_turn = u->arrival_turn;
        compute_unit_strength_classes();
    }
}

bool assign_new_org_id(OrgData& record)
{
    const int side = record.side == 1 ? 1 : 0;
    // The counter holds the last id given, so the first id of an unused range is its base plus 1.
    if (gNextOrgId[side] < ORG_ID_BASE[side]) {
        gNextOrgId[side] = ORG_ID_BASE[side];
    }
    // An id of the table is never given twice, whatever loaded it.
    for (int i = 0; i < gNumOrgs; ++i) {
        const OrgData& o = gOrgTable[i];
        // With the counter at 57 and a table id of 60 on that side, the next id is 61. Ids past
        // the side's last are ignored, so a stray one cannot use up the range.
        if (o.side == side && o.id > gNextOrgId[side] && o.id <= ORG_ID_LAST[side]) {
            gNextOrgId[side] = o.id;
        }
    }
    // On refusal the record keeps the id it came with.
    if (gNextOrgId[side] >= ORG_ID_LAST[side]) {
        return false;
    }
    record.id = ++gNextOrgId[side];
    return true;
}

bool assign_new_unit_id(UnitData& unit)
{
    const int base = UNIT_ID_BASE[unit.side == 1 ? 1 : 0];
    // Takes the lowest free id, so unlike organisation ids those of removed units are given again.
    // Ids are checked against the units of both sides.
    for (int id = base; id < base + UNIT_IDS_PER_SIDE; ++id) {
        bool taken = false;
        for (int i = 0; i < gNumUnits && !taken; ++i) {
            taken = gUnitDataTable[i].id == id;
        }
        if (!taken) {
            unit.id = id;
            return true;
        }
    }
    return false;
}

bool build_unit_from_org_record(const OrgData& o, int index)
{
    UnitData u{};
    // Set before the id is asked for, since the side chooses the id range.
    u.side = o.side;
    if (!assign_new_unit_id(u)) {
        return false;
    }
    copy_org_into_unit(o, u);
    u.org_addr = index;
    int type_index = NO_NOTHING;
    (void)unit_type_by_id(o.unittype_id, &type_index);
    // Stays NO_NOTHING when the type id is not in the table.
    u.unittype_addr = type_index;
    u.weapon_addr = weapon_index_by_id(o.weapon_id);
    u.leader_addr = o.leader_addr;
    u.arrival_turn = o.arrival_turn;
    u.hex = NO_NOTHING;
    u.arrx = -1;
    u.arry = -1;
    u.attached_id = NO_NOTHING;
    u.attached_addr = NO_NOTHING;
    // Written last, so a failure to find an id leaves any earlier pending unit untouched.
    gPlacingUnit = u;
    return true;
}

void update_brigade_regiments(int brigade)
{
    if (!valid_org_index(brigade) || gOrgTable[brigade].org_level != BRIGADE) {
        return;
    }
    // The split comes first because the loop copies the regiments' values into their units.
    split_brigade_regiments(brigade);
    const int id = gOrgTable[brigade].id;
    for (int i = 0; i < gNumOrgs; ++i) {
        if (i != brigade && gOrgTable[i].brigade_id == id) {
            update_unit_of_org(gOrgTable[i]);
        }
    }
}

void rebuild_org_display_names()
{
    char chain[ORG_CHAIN_NAME_LEN];
    for (int i = 0; i < gNumOrgs; ++i) {
        OrgData& o = gOrgTable[i];
        make_org_chain_name(chain, o.corps_addr, o.division_addr, o.brigade_addr, o.org_level);
        // Cut before the copy so that a long chain fits the display name.
        chain[ORG_NAME_CHARS] = '\0';
        // Clears the whole field, leaving no tail of a longer old name behind the new one.
        std::memset(o.display_name, 0, sizeof o.display_name);
        std::memcpy(o.display_name, chain, std::strlen(chain));
        if (o.unit_addr >= 0 && o.unit_addr < gNumUnits) {
            copy_name(gUnitDataTable[o.unit_addr].name2, o.display_name);
        }
    }
}

int count_corps_divisions(int corps)
{
    return count_below(corps, DIVISION, &OrgData::corps_addr);
}

int count_division_brigades(int division)
{
    return count_below(division, BRIGADE, &OrgData::division_addr);
}

int count_brigade_regiments(int brigade)
{
    return count_below(brigade, REGIMENT, &OrgData::brigade_addr);
}

// An empty string means no objection, and is also the answer for an index outside the table, so it
// does not prove that the organisation exists. Only the next level down is counted.
std::string delete_refusal(int org)
{
    if (!valid_org_index(org)) {
        return {};
    }
    switch (gOrgTable[org].org_level) {
    case CORPS:
        return count_corps_divisions(org) > 0 ? "That Corps has Divisions assigned to it.  Delete them first." : "";
    case DIVISION:
        return count_division_brigades(org) > 0 ? "That Division has Brigades assigned to it.  Delete them first." : "";
    case BRIGADE:
        return count_brigade_regiments(org) > 0 ? "That Brigade has Regiments assigned to it.  Delete them first." : "";
    default:
        return {};
    }
}

bool move_org_to_parent(int a, int b, std::string* refusal)
{
    // The target must be exactly one level above: a regiment can join a brigade but not a
    // division. This refusal sets no text, unlike the name clash.
    if (!valid_org_index(a) || !valid_org_index(b) || gOrgTable[a].org_level < DIVISION ||
        gOrgTable[b].org_level != gOrgTable[a].org_level - 1) {
        return false;
    }
    const OrgData& target = gOrgTable[b];
    // The new parents are tried on a copy, so a name clash leaves the table unchanged.
    OrgData copy = gOrgTable[a];
    // Kept now, because linking will replace the index with that of the new brigade.
    const int old_brigade = copy.brigade_addr;
    switch (copy.org_level) {
    case DIVISION:
        copy.corps_id = target.id;
        break;
    case BRIGADE:
        copy.corps_id = target.corps_id;
        copy.division_id = target.id;
        break;
    default:
        copy.corps_id = target.corps_id;
        copy.division_id = target.division_id;
        copy.brigade_id = target.id;
        break;
    }
    if (org_name_in_use(copy)) {
        *refusal = "There is already a unit of that name in the target organization.";
        return false;
    }
    const int id = copy.id;
    for (int i = 0; i < gNumOrgs; ++i) {
        OrgData& o = gOrgTable[i];
        if (i == a) {
            continue;
        }
        // Lower levels carry the ids of all their ancestors. When division 12 goes from corps 3 to
        // corps 5, every row with division_id 12 gets corps_id 5; a moved brigade passes on both
        // its corps and its division.
        if (copy.org_level == DIVISION && o.division_id == id) {
            o.corps_id = copy.corps_id;
        } else if (copy.org_level == BRIGADE && o.brigade_id == id) {
            o.corps_id = copy.corps_id;
            o.division_id = copy.division_id;
        }
    }
    OrgData& moved = gOrgTable[a];
    moved.corps_id = copy.corps_id;
    moved.division_id = copy.division_id;
    moved.brigade_id = copy.brigade_id;
    // The order matters: display names are built from the indices that linking renews, and
    // moved.brigade_addr below must already mean the new brigade.
    link_table_ids();
    rebuild_org_display_names();
    // Both brigades are split again, since one has lost a regiment and the other gained it.
    if (moved.org_level == REGIMENT) {
        update_brigade_regiments(old_brigade);
        update_brigade_regiments(moved.brigade_addr);
    }
    VOK_log_int("org ID num", id);
    return true;
}

bool delete_leader(int leader, std::string* refusal)
{
    if (leader < 0 || leader >= gNumLeaders) {
        return false;
    }
    if (gLeaderTable[leader].in_use) {
        *refusal = "That leader is assigned.  Unassign him before deletion.";
        return false;
    }
    // With 5 leaders, deleting row 2 moves rows 3 and 4 down and clears row 4; deleting the last
    // row moves nothing.
    std::memmove(&gLeaderTable[leader], &gLeaderTable[leader + 1],
                 sizeof(LeaderData) * static_cast<std::size_t>(gNumLeaders - leader - 1));
    --gNumLeaders;
    gLeaderTable[gNumLeaders] = LeaderData{};
    // Leaders after the deleted one have moved down a row, so stored indices must be renewed from
    // the ids. An index the caller kept past that row is out of date too.
    link_table_ids();
    return true;
}

bool leader_id_left(int side)
{
    const int s = side == 1 ? 1 : 0;
    // The counters are raised to the table's ids before the test, which itself gives out no id.
    // Leaders use the organisations' upper limit but have counters of their own.
    raise_next_leader_ids_to_table();
    return gNextLeaderId[s] < ORG_ID_LAST[s];
}
