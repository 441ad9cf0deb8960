// Leader replacement along the chain of command, the wounded-leader prompt,
// and new leaders' ids and names.
#include "rules/vok/leader_replacement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/types.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"

int gNextLeaderId[2] = {40000, 80000};

GAME_STATE(gNextLeaderId);

namespace {

constexpr int QUESTION_LEADER_REPLACEMENT = 103;
// A leader at or below this health is unfit to lead an order.
constexpr int UNFIT_HEALTH = 60;
// A subordinate commander is promoted only in full health.
constexpr int PROMOTION_HEALTH = 98;

bool valid_org(int org)
{
    return org >= 0 && org < gNumOrgs;
}

bool valid_leader(int leader)
{
    return leader >= 0 && leader < gNumLeaders;
}

// The leader an index and id name together, or NO_NOTHING: an id that the
// linking pass did not find leaves its index as it was.
int linked_leader(int addr, int id)
{
    return id != NO_NOTHING && valid_leader(addr) && gLeaderTable[addr].id == id ? addr : NO_NOTHING;
}

// The branch table index of the organisation's unit type, or -1.
int org_branch(int org)
{
    const UnitTypeData* type = unit_type_row(gOrgTable[org].unittype_addr);
    if (!type || type->branch_addr < 0 || type->branch_addr >= gNumBranches) {
        return -1;
    }
    return type->branch_addr;
}

bool valid_post(int side, int level)
{
    return (side == 0 || side == 1) && level >= CORPS && level <= REGIMENT;
}

// Ranks run most senior first: a fitting rank lies between the highest
// allowed (the lower index) and the lowest allowed.
bool leader_fits(int leader, int branch, int side, int level)
{
    if (branch < 0 || branch >= gNumBranches || !valid_post(side, level)) {
        return false;
    }
    const BranchRow& b = gBranchTable[static_cast<std::size_t>(branch)];
    const int rank = gLeaderTable[leader].rank_addr;
    return rank >= 0 && rank < gNumRanks && rank >= b.highest_rank_addr[side][level] &&
           rank <= b.lowest_rank_addr[side][level];
}

// The pool leader of the lowest rank id among those the test accepts (the first on a tie).
template <class Accept>
int best_pool_leader(int org, Accept accept)
{
    const OrgData& o = gOrgTable[org];
    int best = NO_NOTHING;
    for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
        const int l = linked_leader(o.pool_addrs[p], o.pool_ids[p]);
        if (l != NO_NOTHING && accept(l) &&
            (best == NO_NOTHING || gLeaderTable[l].rank_id < gLeaderTable[best].rank_id)) {
            best = l;
        }
    }
    return best;
}

// The id an organisation of the level below names its parent by.
int parent_id(const OrgData& o, int parent_level)
{
    switch (parent_level) {
    case CORPS:
        return o.corps_id;
    case DIVISION:
        return o.division_id;
    case BRIGADE:
        return o.brigade_id;
    default:
        return NO_NOTHING;
    }
}

bool has_unit(const OrgData& o)
{
    return o.unit_addr >= 0 && o.unit_addr < gNumUnits;
}

// The first organisation that the test accepts, of the level, side and branch
// of org, with a unit, that offers a pool leader fitting org.
template <class Accept>
int first_fitting_pool_leader(int org, Accept accept)
{
    const OrgData& o = gOrgTable[org];
    const int branch = org_branch(org);
    if (branch < 0) {
        return NO_NOTHING;
    }
    for (int j = 0; j < gNumOrgs; ++j) {
        const OrgData& other = gOrgTable[j];
        if (j == org || other.org_level != o.org_level || other.side != o.side || !has_unit(other) ||
            org_branch(j) != branch || !accept(other)) {
            continue;
        }
        const int l = VOK_best_fitting_pool_leader(j, branch);
        if (l != NO_NOTHING) {
            return l;
        }
    }
    return NO_NOTHING;
}

// The organisation's own unit that its commander leads, or NO_NOTHING.
int own_unit_of(int org)
{
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.org_addr == org && u.leader_id == gOrgTable[org].leader_id) {
            return i;
        }
    }
    return NO_NOTHING;
}

// The organisation the leader commands. The linking pass ties a leader to the
// last organisation naming him, which for a leader promoted before is the post
// he holds on record, not the one he commands.
int org_commanded_by(int leader)
{
    for (int j = 0; j < gNumOrgs; ++j) {
        if (gOrgTable[j].leader_id == gLeaderTable[leader].id) {
            return j;
        }
    }
    return gLeaderTable[leader].org_addr;
}

}  // namespace

int VOK_linked_leader(int addr, int id)
{
    return linked_leader(addr, id);
}

int VOK_org_commanded_by(int leader)
{
    return valid_leader(leader) ? org_commanded_by(leader) : NO_NOTHING;
}

int VOK_best_staff_leader_of_org(int org)
{
    if (!valid_org(org)) {
        return NO_NOTHING;
    }
    return best_pool_leader(org, [](int) { return true; });
}

int VOK_best_fitting_pool_leader(int org, int branch)
{
    if (!valid_org(org)) {
        return NO_NOTHING;
    }
    const OrgData& o = gOrgTable[org];
    return best_pool_leader(org, [&](int l) { return leader_fits(l, branch, o.side, o.org_level); });
}

int VOK_find_subordinate_commander(int org)
{
    if (!valid_org(org)) {
        return NO_NOTHING;
    }
    const OrgData& o = gOrgTable[org];
    const int branch = org_branch(org);
    if (o.org_level < CORPS || o.org_level >= REGIMENT || branch < 0) {
        return NO_NOTHING;
    }
    int best = NO_NOTHING;
    for (int j = 0; j < gNumOrgs; ++j) {
        const OrgData& sub = gOrgTable[j];
        if (sub.org_level != o.org_level + 1 || parent_id(sub, o.org_level) != o.id || org_branch(j) != branch) {
            continue;
        }
        const int l = linked_leader(sub.leader_addr, sub.leader_id);
        if (l == NO_NOTHING || gLeaderTable[l].org_addr == org || gLeaderTable[l].curr_health <= PROMOTION_HEALTH) {
            continue;
        }
        if (best == NO_NOTHING || gLeaderTable[l].rank_id < gLeaderTable[best].rank_id) {
            best = l;
        }
    }
    return best;
}

int VOK_find_leader_from_sibling_org(int org)
{
    if (!valid_org(org) || gOrgTable[org].org_level <= CORPS || gOrgTable[org].org_level > REGIMENT) {
        return NO_NOTHING;
    }
    const OrgData& o = gOrgTable[org];
    const int parent_level = o.org_level - 1;
    const int parent = parent_id(o, parent_level);
    return first_fitting_pool_leader(org,
                                     [&](const OrgData& other) { return parent_id(other, parent_level) == parent; });
}

int VOK_find_leader_from_same_level_org(int org)
{
    if (!valid_org(org)) {
        return NO_NOTHING;
    }
    return first_fitting_pool_leader(org, [](const OrgData&) { return true; });
}

int VOK_find_unassigned_leader(int org)
{
    if (!valid_org(org)) {
        return NO_NOTHING;
    }
    const OrgData& o = gOrgTable[org];
    const int branch = org_branch(org);
    if (branch < 0) {
        return NO_NOTHING;
    }
    const int branch_id = gBranchTable[static_cast<std::size_t>(branch)].id;
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& l = gLeaderTable[i];
        if (l.in_use == 0 && l.side == o.side && l.curr_health > 0 && l.out_of_action == 0 &&
            l.branch_id == branch_id && l.rank_id < NO_NOTHING && leader_fits(i, branch, o.side, o.org_level)) {
            return i;
        }
    }
    return NO_NOTHING;
}

int leader_name_in_use(const LeaderData& leader)
{
    bool blank = true;
    for (int i = 0; i < VOK_NAME_LEN && leader.name[i] != '\0'; ++i) {
        if (leader.name[i] != ' ') {
            blank = false;
            break;
        }
    }
    if (blank) {
        return 1;
    }
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& other = gLeaderTable[i];
        if (other.id != leader.id && other.side == leader.side &&
            std::strncmp(other.name, leader.name, VOK_NAME_LEN) == 0) {
            return 1;
        }
    }
    return 0;
}

void raise_next_leader_ids_to_table()
{
    for (int i = 0; i < gNumLeaders; ++i) {
        const int side = gLeaderTable[i].side;
        if ((side == 0 || side == 1) && gLeaderTable[i].id > gNextLeaderId[side]) {
            gNextLeaderId[side] = gLeaderTable[i].id;
        }
    }
}

void assign_new_leader_id(LeaderData& leader)
{
    const int side = leader.side == 1 ? 1 : 0;
    // Ids already in the table are never given again, whatever loaded them.
    raise_next_leader_ids_to_table();
    leader.id = ++gNextLeaderId[side];
}

int VOK_create_substitute_leader(int org)
{
    if (!valid_org(org)) {
        return NO_NOTHING;
    }
    const OrgData& o = gOrgTable[org];
    const int branch = org_branch(org);
    const int capacity = std::min(gLeaderTableCapacity, VOK_MAX_LEADERS + VOK_SPARE_LEADERS);
    if (branch < 0 || !valid_post(o.side, o.org_level) || gNumLeaders >= capacity) {
        return NO_NOTHING;
    }
    const BranchRow& b = gBranchTable[static_cast<std::size_t>(branch)];
    LeaderData l{};
    l.side = o.side;
    l.branch_id = b.id;
    l.rank_id = b.highest_rank_id[o.side][o.org_level];
    l.influence = l.organization = l.loyalty = 50;
    l.health = l.curr_health = 99;
    l.portrait = rules_random() % 20;
    l.pool_drop = 1;
    (void)std::snprintf(l.unit_name, sizeof l.unit_name, "%s", b.name);

    const char* title = b.title[o.org_level];
    int i = 0;
    for (; i < NO_NOTHING; ++i) {
        // The title is shortened, if need be, so that the number always fits.
        char suffix[24];
        const int suffix_len = std::snprintf(suffix, sizeof suffix, " Leader #%d", i);
        const int room = VOK_NAME_LEN - 1 - suffix_len;
        (void)std::snprintf(l.name, sizeof l.name, "%.*s%s", room, title, suffix);
        if (!leader_name_in_use(l)) {
            break;
        }
    }
    VOK_ASSERT(i < NO_NOTHING);
    if (i >= NO_NOTHING) {
        return NO_NOTHING;
    }
    assign_new_leader_id(l);
    const int index = gNumLeaders++;
    gLeaderTable[index] = l;
    link_table_ids();
    return index;
}

void VOK_install_leader(int org, int unit, int leader)
{
    VOK_ASSERT(valid_org(org));
    VOK_ASSERT(valid_leader(leader));
    if (!valid_org(org) || !valid_leader(leader)) {
        return;
    }
    gOrgTable[org].leader_id = gLeaderTable[leader].id;
    gLeaderTable[leader].org_id = gOrgTable[org].id;
    if (is_formula_unit(unit)) {
        gUnitDataTable[unit].leader_id = gLeaderTable[leader].id;
    }
    link_table_ids();
}

void VOK_remove_leader_from_staff(int leader)
{
    if (!valid_leader(leader) || !valid_org(gLeaderTable[leader].org_addr)) {
        return;
    }
    OrgData& o = gOrgTable[gLeaderTable[leader].org_addr];
    for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
        if (o.pool_ids[p] == gLeaderTable[leader].id) {
            // The index goes too: the linking pass keeps the index of an id it cannot find.
            o.pool_ids[p] = NO_NOTHING;
            o.pool_addrs[p] = NO_NOTHING;
        }
    }
}

int VOK_replace_leader_of_org(int org, int unit)
{
    if (is_formula_unit(unit)) {
        org = gUnitDataTable[unit].org_addr;
    }
    if (!valid_org(org)) {
        return 0;
    }
    // Without a unit named, the organisation's own unit follows its new
    // commander all the same, so that no unit is left led by a leader who has
    // moved up or out.
    if (!is_formula_unit(unit)) {
        unit = own_unit_of(org);
    }
    int l = VOK_best_staff_leader_of_org(org);
    if (l != NO_NOTHING) {
        VOK_remove_leader_from_staff(l);
        VOK_install_leader(org, unit, l);
        return 1;
    }
    l = VOK_find_subordinate_commander(org);
    if (l != NO_NOTHING) {
        // His old post is filled first.
        if (VOK_replace_leader_of_org(org_commanded_by(l), -1)) {
            VOK_install_leader(org, unit, l);
            return 1;
        }
    }
    l = VOK_find_leader_from_sibling_org(org);
    if (l == NO_NOTHING) {
        l = VOK_find_leader_from_same_level_org(org);
    }
    if (l != NO_NOTHING) {
        VOK_remove_leader_from_staff(l);
        VOK_install_leader(org, unit, l);
        return 1;
    }
    l = VOK_find_unassigned_leader(org);
    if (l == NO_NOTHING) {
        l = VOK_create_substitute_leader(org);
    }
    if (l == NO_NOTHING) {
        return 0;
    }
    VOK_install_leader(org, unit, l);
    return 1;
}

namespace {

// The wounded commander that the question is about is the one the unit fights
// with: the commander of the organisation it is attached to, when it is, else
// its own. His post is the one filled, so that the question does not come back.
void replace_fighting_commander(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    if (u.attached_id != NO_NOTHING && valid_org(u.attached_addr)) {
        (void)VOK_replace_leader_of_org(u.attached_addr, NO_NOTHING);
    } else {
        (void)VOK_replace_leader_of_org(-1, unit);
    }
}

}  // namespace

int VOK_check_leader_levels(int unit)
{
    tarni_log(TRACE_FUNCTION_ENTRY, "check_leader_levels  (1)");
    VOK_ASSERT(is_formula_unit(unit));
    int rv = 0;
    if (is_formula_unit(unit)) {
        const int answer = VOK_ask_leader_replacement(unit);
        if (answer == 1) {
            replace_fighting_commander(unit);
        }
        rv = answer >= 0 ? 1 : 0;
    }
    tarni_log(TRACE_GENERAL, "check_leader_levels  (1)  rv=%d", rv);
    return rv;
}

int VOK_ask_leader_replacement(int unit)
{
    if (!is_formula_unit(unit) || get_effective_leader(unit).curr_health > UNFIT_HEALTH) {
        return 0;
    }
    return request_message_choice(QUESTION_LEADER_REPLACEMENT, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "NOTICE", "%s",
                                  "Sir, you are too wounded to move anywhere\nbut the hospital. Can I call up "
                                  "your replacement,\n to git the boys movin' again?") == BOX_YES
               ? 1
               : -1;
}

void VOK_replace_wounded_leader(int unit)
{
    if (is_formula_unit(unit) && get_effective_leader(unit).curr_health <= UNFIT_HEALTH) {
        replace_fighting_commander(unit);
    }
}
