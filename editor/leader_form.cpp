// The Create/Edit Leader dialog's fields and store, and the replacement pool.
#include "editor/leader_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "editor/org_records.h"
#include "platform/machine_state.h"
#include "platform/system_box.h"
#include "platform/types.h"
#include "rules/vok/leader_replacement.h"

// Moves a leader between gLeaderTable and the text fields of a dialog form, and edits the
// replacement pools held in gOrgTable. init_leader_form fills the form from the globals set
// beforehand, the side, portrait and unit name helpers adjust it, and store_leader_from_dialog
// checks it and writes the record. Records refer to each other by id and by table index, so each
// successful store or pool change ends with link_table_ids.
int gLeaderCreateMode = 1;
// The gLeaderTable index of the leader being edited; a successful create sets it to the new
// record.
int gEditLeader = NO_NOTHING;
// The branch row a new leader's form starts on; a value outside gBranchTable falls back to the
// first row.
int gLeaderDialogBranch = 0;
LOCAL_STATE(gLeaderCreateMode);
LOCAL_STATE(gEditLeader);
LOCAL_STATE(gLeaderDialogBranch);

const char* const LEADER_REFUSED_TEXT =
    "The information for this leader is not correct.  The leader must conform to the following specifications:\nHas "
    "a rank\nHas a Branch\nHas a unique name\nInfluence, Loyalty, Organization, and Health are all in the range 1-99.";

namespace {

// The highest portrait number of each side. Numbers start at 0, so side 0 has 0..45 and side 1 has
// 0..46.
constexpr int kLastPortrait[2] = {45, 46};

template <std::size_t N>
void set_text(char (&field)[N], const char* text)
{
    (void)std::snprintf(field, N, "%s", text);
}

void sort_rows(std::vector<OrgListRow>& rows)
{
    // The stable sort leaves leaders with equal names in table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const OrgListRow& a, const OrgListRow& b) { return a.text < b.text; });
}

}  // namespace

int last_leader_portrait(int side)
{
    return kLastPortrait[side == 1 ? 1 : 0];
}

int step_leader_portrait(int portrait, int side, int step)
{
    const int last = last_leader_portrait(side);
    // Only the sign of step counts, and 0 goes forward. The number wraps at both ends: for side 0,
    // forward from 45 gives 0 and back from 0 gives 45.
    const int next = portrait + (step < 0 ? -1 : 1);
    if (next > last) {
        return 0;
    }
    if (next < 0) {
        return last;
    }
    return next;
}

bool init_leader_form(LeaderForm* f)
{
    *f = LeaderForm{};
    f->create = gLeaderCreateMode;
    f->side = gOrgSide == 1 ? 1 : 0;
    const int branches = static_cast<int>(gBranchTable.size());
    const int ranks = static_cast<int>(gRankTable.size());
    if (f->create) {
        // A shorter rank table gives its last row, and an empty one gives -1, which the store
        // refuses.
        f->rank_row = ranks > NEW_LEADER_RANK_ROW ? NEW_LEADER_RANK_ROW : ranks - 1;
        f->branch_row =
            gLeaderDialogBranch >= 0 && gLeaderDialogBranch < branches ? gLeaderDialogBranch : (branches > 0 ? 0 : -1);
        return true;
    }
    if (!valid_leader_index(gEditLeader)) {
        return false;
    }
    const LeaderData& l = gLeaderTable[gEditLeader];
    f->side = l.side == 1 ? 1 : 0;
    f->id = l.id;
    // A branch index outside the table becomes -1, so the leader cannot be stored until a branch
    // is chosen.
    f->branch_row = l.branch_addr >= 0 && l.branch_addr < branches ? l.branch_addr : -1;
    for (int r = 0; r < ranks; ++r) {
        // The rank row is found by id, not taken from the stored rank_addr.
        if (gRankTable[static_cast<std::size_t>(r)].id == l.rank_id) {
            f->rank_row = r;
        }
    }
    set_text(f->name, l.name);
    const int values[LEADER_RATING_COUNT] = {l.influence, l.organization, l.loyalty, l.health};
    for (int i = 0; i < LEADER_RATING_COUNT; ++i) {
        (void)std::snprintf(f->ratings[i], sizeof f->ratings[i], "%d", values[i]);
    }
    f->portrait = l.portrait;
    // Comes last because the unit name is built from the form's name and branch.
    rebuild_leader_unit_name(f);
    return true;
}

void leader_side_chosen(LeaderForm* f, int side)
{
    f->side = side == 1 ? 1 : 0;
    // gOrgSide is shared state that also decides which leaders pool_free_rows lists, so it follows
    // the choice only when the form asks for it.
    if (f->writes_org_side) {
        gOrgSide = f->side;
    }
    // The sides have different portrait counts: 46 is valid for side 1 but not for side 0, so
    // switching to side 0 resets it to 0.
    if (f->portrait > last_leader_portrait(f->side)) {
        f->portrait = 0;
    }
}

void rebuild_leader_unit_name(LeaderForm* f)
{
    // Without a valid branch the unit name stays as it was.
    if (f->branch_row < 0 || f->branch_row >= static_cast<int>(gBranchTable.size())) {
        return;
    }
    int level = gOrgLevel;
    // A leader who already holds an organisation is titled by that organisation's level; a new or
    // unassigned one by gOrgLevel.
    if (!f->create && valid_leader_index(gEditLeader) && gLeaderTable[gEditLeader].in_use &&
        valid_org_index(gLeaderTable[gEditLeader].org_addr)) {
        level = gOrgTable[gLeaderTable[gEditLeader].org_addr].org_level;
    }
    set_text(f->unit_name, make_leader_title_name(f->name, f->branch_row, level));
}

int store_leader_from_dialog(const LeaderForm& f)
{
    if (!f.create && !valid_leader_index(gEditLeader)) {
        return 0;
    }
    // All checks work on a copy, so a refusal leaves the table untouched. Starting from the
    // existing record keeps the fields the form does not carry, such as his organisation.
    LeaderData l = f.create ? LeaderData{} : gLeaderTable[gEditLeader];
    l.side = f.side == 1 ? 1 : 0;
    if (f.branch_row < 0 || f.branch_row >= static_cast<int>(gBranchTable.size()) || f.rank_row < 0 ||
        f.rank_row >= static_cast<int>(gRankTable.size())) {
        return 0;
    }
    l.branch_id = gBranchTable[static_cast<std::size_t>(f.branch_row)].id;
    l.branch_addr = f.branch_row;
    l.rank_id = gRankTable[static_cast<std::size_t>(f.rank_row)].id;
    l.rank_addr = f.rank_row;
    // The whole field is zeroed first, so no bytes of a longer old name remain behind the new
    // one's terminator.
    std::memset(l.name, 0, sizeof l.name);
    set_text(l.name, f.name);
    if (blank_text(l.name)) {
        return 0;
    }
    std::memset(l.unit_name, 0, sizeof l.unit_name);
    set_text(l.unit_name, f.unit_name);
    // The order must match the values array in init_leader_form, since both index the form's
    // ratings by position.
    int* ratings[LEADER_RATING_COUNT] = {&l.influence, &l.organization, &l.loyalty, &l.health};
    for (int i = 0; i < LEADER_RATING_COUNT; ++i) {
        *ratings[i] = std::atoi(f.ratings[i]);
        // An empty or non-numeric text reads as 0 and is refused by the same range check; "0" and
        // "100" fail, "1" and "99" pass.
        if (*ratings[i] < 1 || *ratings[i] > 99) {
            return 0;
        }
    }
    l.curr_health = l.health;
    // The limit depends on the side, so l.side has to be set before this.
    l.portrait = std::clamp(f.portrait, 0, last_leader_portrait(l.side));
    l.known_to_enemy = l.out_of_action = l.hit = 0;
    if (f.create) {
        l.id = NO_NOTHING;
    }
    if (leader_name_in_use(l)) {
        (void)show_system_box("error", "There is a leader with the same name already.", SystemBoxButtons::Ok);
        return 0;
    }
    if (f.create) {
        // Table space and a spare id are both checked before an id is assigned or the count
        // raised, so a refused leader uses up neither.
        if (gNumLeaders >= std::min(gLeaderTableCapacity, VOK_MAX_LEADERS)) {
            (void)show_system_box("error", "The leader table is full.", SystemBoxButtons::Ok);
            return 0;
        }
        if (!leader_id_left(l.side)) {
            (void)show_system_box("error", "No leader id of this side is left.", SystemBoxButtons::Ok);
            return 0;
        }
        assign_new_leader_id(l);
        l.in_use = 0;
        l.commands_attached = 0;
        l.org_id = NO_NOTHING;
        l.org_addr = NO_NOTHING;
        // The new record's index is the old count. With gEditLeader pointing there, the write
        // below serves both creating and editing.
        gEditLeader = gNumLeaders;
        ++gNumLeaders;
    }
    gLeaderTable[gEditLeader] = l;
    link_table_ids();
    return 1;
}

std::vector<OrgListRow> pool_free_rows(int org)
{
    std::vector<OrgListRow> rows;
    if (!valid_org_index(org)) {
        return rows;
    }
    // An organisation without a valid unit type has no branch to match, so the list comes back
    // empty.
    const UnitTypeData* type = unit_type_row(gOrgTable[org].unittype_addr);
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& l = gLeaderTable[i];
        if (type && l.branch_id == type->branch_id && l.side == gOrgSide && !l.in_use) {
            rows.push_back({l.name, i});
        }
    }
    sort_rows(rows);
    return rows;
}

std::vector<OrgListRow> pool_rows(int org)
{
    std::vector<OrgListRow> rows;
    if (!valid_org_index(org)) {
        return rows;
    }
    for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
        const int leader = gOrgTable[org].pool_addrs[p];
        // Removal leaves gaps, so every slot is looked at and empty ones are skipped. Rows keep
        // slot order and are not sorted.
        if (gOrgTable[org].pool_ids[p] != NO_NOTHING && valid_leader_index(leader)) {
            rows.push_back({gLeaderTable[leader].name, leader});
        }
    }
    return rows;
}

bool add_leader_to_pool(int leader, int org)
{
    if (!valid_leader_index(leader) || !valid_org_index(org)) {
        return false;
    }
    OrgData& o = gOrgTable[org];
    for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
        if (o.pool_ids[p] == NO_NOTHING) {
            // Only the id is written here; the index that pool_rows reads from pool_addrs is left
            // to link_table_ids.
            o.pool_ids[p] = gLeaderTable[leader].id;
            link_table_ids();
            return true;
        }
    }
    (void)show_system_box("Error", "Maximum numbers of leaders already in pool.", SystemBoxButtons::Ok);
    return false;
}

bool remove_leader_from_pool(int leader, int org)
{
    if (!valid_leader_index(leader) || !valid_org_index(org)) {
        return false;
    }
    OrgData& o = gOrgTable[org];
    for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
        if (o.pool_ids[p] == gLeaderTable[leader].id) {
            // The slot is emptied in place and the others do not move; add_leader_to_pool fills
            // the first empty slot it meets.
            o.pool_ids[p] = NO_NOTHING;
            o.pool_addrs[p] = NO_NOTHING;
            link_table_ids();
            return true;
        }
    }
    (void)show_system_box("Error", "Selected Leader not found in pool.", SystemBoxButtons::Ok);
    return false;
}

void reset_leader_form()
{
    gLeaderCreateMode = 1;
    gEditLeader = NO_NOTHING;
    gLeaderDialogBranch = 0;
}
