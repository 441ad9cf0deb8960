// The next campaign battle's army: merges by id, vacant commands, the leader
// pools, the brigade split and the values copied to the units.
#include "rules/vok/campaign_army.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "data/battle_state.h"
#include "data/hooks.h"
#include "data/id_index.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/text_table.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "data/wait_message.h"
#include "platform/random.h"
#include "platform/support.h"
#include "rules/vok/leader_replacement.h"

std::vector<OrgData> gNewOrgTable;
std::vector<LeaderData> gNewLeaderTable;
// Both counts are set from the table's size after a read and zeroed wherever this code clears the
// table, so a change to one must be matched in the other.
int gNumNewOrgs = 0;
int gNumNewLeaders = 0;

namespace {

// The spread of the brigade split, by the brigade's side.
constexpr int kRatingSpread[2] = {10, 5};
// Used for quality and experience alike. A brigade with quality 50 gives its first regiment 46 to
// 54 on side 0 and 48 to 52 on side 1.
constexpr int kQualitySpread[2] = {4, 2};
// Counted in rows of the weapon table, not in rating points.
constexpr int kWeaponSpread[2] = {2, 1};
// A fraction of the average regiment's men. With 2000 men in 4 regiments the average is 500, so
// the spread is 250 on side 0 and 125 on side 1.
constexpr double kMenFactor[2] = {0.5, 0.25};
constexpr int kSingleRegimentMorale = 99;

// The file a new table was read from, for the faults found after the read.
ArmyFile<OrgData> gNewOrgFile;
ArmyFile<LeaderData> gNewLeaderFile;

// The row at gNumOrgs itself fails this test. A row still being appended therefore has to be
// filled through put_in_pool, since put_leader_in_org_pool would ignore it.
bool valid_org(int org)
{
    return org >= 0 && org < gNumOrgs;
}

bool valid_leader(int leader)
{
    return leader >= 0 && leader < gNumLeaders;
}

// A 0 counts as empty as well as NO_NOTHING, so an id of 0 cannot stand for a leader in a pool.
bool empty_slot(int id)
{
    return id == NO_NOTHING || id == 0;
}

// Any value other than 1 becomes 0, which keeps the index inside the two-element spread tables
// even for a running row, whose side is not checked here.
int side_index(int side)
{
    return side == 1 ? 1 : 0;
}

int clamp_rating(int value)
{
    return std::clamp(value, 1, 99);
}

// The running organisation with the id, or NO_NOTHING.
int find_org_by_id(int id)
{
    // The scan runs up to the current count, so a row appended earlier in the same merge is found
    // too. An id that occurs twice in the file is appended once and then treated as a running
    // organisation.
    for (int i = 0; i < gNumOrgs; ++i) {
        if (gOrgTable[i].id == id) {
            return i;
        }
    }
    return NO_NOTHING;
}

// Rows put into a new table by hand have no line.
template <class Record>
std::string row_fault(const ArmyFile<Record>& file, std::size_t row, int column, const std::string& what)
{
    return table_fault(file.name, row < file.lines.size() ? file.lines[row] : 0, column, what);
}

// The distinct ids of the rows that no running record has: what a merge appends.
template <class Record>
int count_appended(const std::vector<Record>& rows, const Record* running, int count)
{
    const IdIndex in_play(running, count);
    // A set is used because a repeated id takes one row. If the file lists 7, 7 and 9 and none of
    // them is running, the count is 2.
    std::set<int> appended;
    for (const Record& r : rows) {
        if (!in_play.has(r.id)) {
            appended.insert(r.id);
        }
    }
    return static_cast<int>(appended.size());
}

// The values the rules index by must lie in their ranges.
bool check_new_orgs(std::string* error)
{
    // Stops at the first bad row, so the fault names the earliest one in the file.
    for (std::size_t i = 0; i < gNewOrgTable.size(); ++i) {
        const OrgData& o = gNewOrgTable[i];
        if (o.org_level < CORPS || o.org_level > REGIMENT) {
            *error = row_fault(gNewOrgFile, i, 20, "organisation level " + std::to_string(o.org_level) + " is not 0..3");
            return false;
        }
        if (o.side != 0 && o.side != 1) {
            *error = row_fault(gNewOrgFile, i, 12, "side " + std::to_string(o.side) + " is not 0 or 1");
            return false;
        }
    }
    return true;
}

bool check_new_leaders(std::string* error)
{
    for (std::size_t i = 0; i < gNewLeaderTable.size(); ++i) {
        const int side = gNewLeaderTable[i].side;
        if (side != 0 && side != 1) {
            *error = row_fault(gNewLeaderFile, i, 3, "side " + std::to_string(side) + " is not 0 or 1");
            return false;
        }
    }
    return true;
}

// After both merges every unit's ids must name an organisation or leader of
// the running or the new tables, or a row of the rule tables.
bool check_new_units(const ArmyFile<UnitData>& units, std::string* error)
{
    // A battle without units could not be played: the army in play stays.
    if (units.rows.empty()) {
        *error = units.name + ": the unit file holds no units";
        return false;
    }
    // The unit file is checked before the merges, so an id may be in either the running or the new
    // table. Neither merge drops an id: a replaced row is overwritten by one with the same id.
    const IdIndex orgs(gOrgTable, gNumOrgs);
    const IdIndex new_orgs(gNewOrgTable);
    const IdIndex leaders(gLeaderTable, gNumLeaders);
    const IdIndex new_leaders(gNewLeaderTable);
    return check_unit_links(
        units, [&](int id) { return orgs.has(id) || new_orgs.has(id); },
        [&](int id) { return leaders.has(id) || new_leaders.has(id); }, error);
}

bool room_for(int appended, int count, int capacity, const std::string& file, const char* what, std::string* error)
{
    // An exact fit passes. With 198 rows used of 200, two new rows are accepted and three are a
    // fault.
    if (count + appended > capacity) {
        *error = file + ": " + std::to_string(appended) + " new " + what + " do not fit the " +
                 std::to_string(capacity - count) + " free rows of the table";
        return false;
    }
    return true;
}

// The host path of a member of the next battle, or empty with the fault.
std::string battle_member(const char* base, const char* extension, std::string* error)
{
    // A null base is read as an empty name. The empty string returned on failure is what
    // load_battle_army_files tests to stop its chain of reads.
    const std::string name = std::string(base ? base : "") + extension;
    const char* path = locate_data_file(name.c_str(), FOLDER_SCENARIO);
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(FOLDER_SCENARIO) + name;
        return "";
    }
    return path;
}

// The commander of an appended or found organisation (the running row at
// "org"), from the new row's leader.
void merge_commander(int org, int leader_id, bool appended)
{
    OrgData& o = gOrgTable[org];
    int index = 0;
    // The organisations are merged before the leaders, so a leader unknown here may be one the
    // leader file is about to add. His id is entered as it stands, without a fitness test.
    if (!find_leader_by_id(leader_id, &index)) {
        o.leader_id = o.perm_leader_id = leader_id;
        return;
    }
    // An unfit leader leaves both the command and the record empty, which lets
    // assign_missing_org_leaders find the vacancy later.
    if (!is_leader_fit(gLeaderTable[index])) {
        o.leader_id = o.perm_leader_id = NO_NOTHING;
        return;
    }
    int commands = 0;
    // An appended organisation takes its commander from whatever post he holds. A found one takes
    // him only when no organisation names him or he sits in another's pool; if this organisation
    // already names him, nothing changes. He is detached from the old post first so that two rows
    // do not name him.
    const int post = find_org_of_leader(leader_id, &commands);
    if (appended || (post != org && (post == NO_NOTHING || commands == 0))) {
        detach_leader_from_org(leader_id, post);
        o.leader_id = o.perm_leader_id = leader_id;
    }
}

void put_in_pool(OrgData& o, int leader_id)
{
    // The id goes into the first empty slot. With a full pool nothing is stored and the caller is
    // not told; pool_has_free_slot answers that beforehand.
    for (int& slot : o.pool_ids) {
        if (empty_slot(slot)) {
            slot = leader_id;
            return;
        }
    }
}

bool pool_holds(const OrgData& o, int leader_id)
{
    return std::find(std::begin(o.pool_ids), std::end(o.pool_ids), leader_id) != std::end(o.pool_ids);
}

// The cells the brigade's weapon gives a regiment: a row near the brigade's
// of the same unit type, else the brigade's own.
void spread_weapon(const OrgData& b, OrgData& r, int side)
{
    // Position 0 and sum 0 make each regiment's draw independent of the others. A brigade weapon
    // in row 12 gives rows 10 to 14 on side 0 and 11 to 13 on side 1.
    const int w = spread_rating(b.weapon_addr, 0, kWeaponSpread[side], 0);
    // The range tests must come before the table access, because the drawn row can lie past either
    // end. Row 0 is refused as well.
    if (w < 1 || w >= gNumWeapons || gWeaponTable[static_cast<std::size_t>(w)].unittype_id != b.unittype_id) {
        r.weapon_id = b.weapon_id;
        r.weapon_addr = b.weapon_addr;
    } else {
        r.weapon_id = gWeaponTable[static_cast<std::size_t>(w)].id;
        r.weapon_addr = w;
    }
}

}  // namespace

// ---- reading ----

bool read_new_org_file(const char* path, std::string* error)
{
    // Reading into a local keeps the previous table whole when the file is faulty.
    ArmyFile<OrgData> file;
    if (!read_org_file(&file, path, error)) {
        return false;
    }
    // The rows are copied before the record is moved, because the move may leave the local's rows
    // empty. The moved record keeps the file name and line numbers that row_fault reports.
    gNewOrgTable = file.rows;
    gNumNewOrgs = static_cast<int>(gNewOrgTable.size());
    gNewOrgFile = std::move(file);
    return true;
}

bool read_new_ldr_file(const char* path, std::string* error)
{
    ArmyFile<LeaderData> file;
    if (!read_ldr_file(&file, path, error)) {
        return false;
    }
    gNewLeaderTable = file.rows;
    gNumNewLeaders = static_cast<int>(gNewLeaderTable.size());
    gNewLeaderFile = std::move(file);
    return true;
}

// ---- leaders and pools ----

int find_leader_by_id(int id, int* index)
{
    for (int i = 0; i < gNumLeaders; ++i) {
        if (gLeaderTable[i].id == id) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

int find_org_of_leader(int leader_id, int* commands)
{
    // The first row that names the leader decides, even if a later row names him too. Within a
    // row, command and record are tested before the pool.
    for (int j = 0; j < gNumOrgs; ++j) {
        const OrgData& o = gOrgTable[j];
        if (o.leader_id == leader_id || o.perm_leader_id == leader_id) {
            *commands = 1;
            return j;
        }
        if (pool_holds(o, leader_id)) {
            *commands = 0;
            return j;
        }
    }
    *commands = 0;
    return NO_NOTHING;
}

int is_leader_fit(const LeaderData& leader)
{
    return leader.out_of_action == 0 && leader.curr_health > 0 ? 1 : 0;
}

void put_leader_in_org_pool(int leader_id, int org)
{
    if (valid_org(org)) {
        put_in_pool(gOrgTable[org], leader_id);
    }
}

int pool_has_free_slot(int org)
{
    if (!valid_org(org)) {
        return 0;
    }
    const int* pool = gOrgTable[org].pool_ids;
    return std::any_of(pool, pool + MAX_LEADERS_IN_POOL, empty_slot) ? 1 : 0;
}

void take_leader_from_org_pool(int leader_id, int org)
{
    VOK_ASSERT(valid_org(org));
    // Tested again after the assertion so that the function returns, and does not index outside
    // the table, where the assertion does not stop the program.
    if (!valid_org(org)) {
        return;
    }
    OrgData& o = gOrgTable[org];
    int i = 0;
    while (i < MAX_LEADERS_IN_POOL && o.pool_ids[i] != leader_id) {
        ++i;
    }
    // The caller must know that the leader is in this pool; detach_leader_from_org looks with
    // pool_holds first for that reason.
    VOK_ASSERT(i < MAX_LEADERS_IN_POOL);
    if (i < MAX_LEADERS_IN_POOL) {
        o.pool_ids[i] = NO_NOTHING;
        // The slot's id and address are cleared together, so the address does not outlast the
        // leader it pointed to.
        o.pool_addrs[i] = NO_NOTHING;
    }
}

void detach_leader_from_org(int leader_id, int org)
{
    if (!valid_org(org)) {
        return;
    }
    OrgData& o = gOrgTable[org];
    // The three tests are independent because one leader can be both commander and leader of
    // record, and each mention has to go.
    if (o.leader_id == leader_id) {
        o.leader_id = NO_NOTHING;
    }
    if (o.perm_leader_id == leader_id) {
        o.perm_leader_id = NO_NOTHING;
    }
    if (pool_holds(o, leader_id)) {
        take_leader_from_org_pool(leader_id, org);
    }
}

void assign_leader_to_org(int org, int leader)
{
    if (!valid_org(org) || !valid_leader(leader)) {
        return;
    }
    OrgData& o = gOrgTable[org];
    o.leader_id = gLeaderTable[leader].id;
    gLeaderTable[leader].org_id = o.id;
    // A leader of record already present is kept, so a replacement takes the command without
    // displacing him from the record.
    if (o.perm_leader_id == NO_NOTHING) {
        o.perm_leader_id = o.leader_id;
    }
    // Both rows' ids have changed, so the addresses derived from them are worked out again before
    // the next search uses them.
    link_table_ids();
}

int find_leader_for_org(int org)
{
    if (!valid_org(org)) {
        return 0;
    }
    int l = VOK_best_staff_leader_of_org(org);
    if (l != NO_NOTHING) {
        // He leaves the pool before he takes the command, so he is not listed in both places.
        VOK_remove_leader_from_staff(l);
        assign_leader_to_org(org, l);
        return 1;
    }
    l = VOK_find_subordinate_commander(org);
    if (l != NO_NOTHING) {
        // The search offers commanders of the level below only, so filling
        // his old post first goes down the chain and ends.
        const int old_post = VOK_org_commanded_by(l);
        // A larger org_level is a lower level. Each nested call must start strictly further down
        // the chain than the one before, and this test is what guarantees that the recursion ends.
        if (old_post != org && valid_org(old_post) && gOrgTable[old_post].org_level > gOrgTable[org].org_level) {
            find_leader_for_org(old_post);
        }
        assign_leader_to_org(org, l);
        return 1;
    }
    // Pools of sibling organisations are tried before those of the whole level. Either way he
    // comes from a pool, so he is removed from it as in the first case.
    l = VOK_find_leader_from_sibling_org(org);
    if (l == NO_NOTHING) {
        l = VOK_find_leader_from_same_level_org(org);
    }
    if (l != NO_NOTHING) {
        VOK_remove_leader_from_staff(l);
        assign_leader_to_org(org, l);
        return 1;
    }
    // The last resort needs no removal from a pool: the leader is either unassigned or newly
    // created.
    l = VOK_find_unassigned_leader(org);
    if (l == NO_NOTHING) {
        l = VOK_create_substitute_leader(org);
    }
    if (l == NO_NOTHING) {
        return 0;
    }
    assign_leader_to_org(org, l);
    return 1;
}

void assign_missing_org_leaders()
{
    for (int j = 0; j < gNumOrgs; ++j) {
        // The vacancy is judged by leader_id alone; an organisation with a leader of record but no
        // commander still gets one.
        if (gOrgTable[j].leader_id == NO_NOTHING) {
            find_leader_for_org(j);
        }
    }
}

// ---- the merges ----

bool merge_new_orgs(std::string* error)
{
    // All checks that can fail come before the loop, so a false result means that no row was
    // changed. They are repeated here because the merge can also be called without
    // load_battle_army_files.
    if (!check_new_orgs(error) ||
        !room_for(count_appended(gNewOrgTable, gOrgTable, gNumOrgs), gNumOrgs,
                  std::min(gOrgTableCapacity, VOK_MAX_ORGS), gNewOrgFile.name, "organisations", error)) {
        return false;
    }
    for (const OrgData& n : gNewOrgTable) {
        int org = find_org_by_id(n.id);
        const bool appended = org == NO_NOTHING;
        if (appended) {
            // The new row is written one past the counted rows. Until the count is raised at the
            // end of the pass, find_org_of_leader does not see it, so the leaders it names are not
            // mistaken for leaders already posted.
            org = gNumOrgs;
            gOrgTable[org] = n;
            // The pool is filled below, from the new row's, as for a found one.
            std::fill(std::begin(gOrgTable[org].pool_ids), std::end(gOrgTable[org].pool_ids), NO_NOTHING);
        } else if (gOrgTable[org].unittype_id != n.unittype_id) {
            // The copy brings the new row's pool with it, so the pool loop below skips those ids
            // as already held.
            gOrgTable[org] = n;
        } else {
            OrgData& o = gOrgTable[org];
            o.organization = n.organization;
            o.health = n.health;
            o.men_start = n.men_start;
            o.men = n.men;
            o.arrival_turn = n.arrival_turn;
            o.corps_id = n.corps_id;
            o.division_id = n.division_id;
            o.brigade_id = n.brigade_id;
            // The human side keeps the weapon it has in play; the other side takes the one in the
            // battle's file.
            if (o.side != humanside) {
                o.weapon_id = n.weapon_id;
            }
        }
        // Runs before the pool is filled, so that a running leader given this command in a found
        // row is then seen as posted and is not added to its pool as well.
        merge_commander(org, n.leader_id, appended);
        for (const int p : n.pool_ids) {
            if (empty_slot(p) || pool_holds(gOrgTable[org], p)) {
                continue;
            }
            int index = 0;
            int commands = 0;
            // A leader missing from the running table joins at once, since the leader merge comes
            // later. A known one must be fit and named by no organisation.
            if (!find_leader_by_id(p, &index) ||
                (is_leader_fit(gLeaderTable[index]) && find_org_of_leader(p, &commands) == NO_NOTHING)) {
                // An appended row is not counted yet.
                put_in_pool(gOrgTable[org], p);
            }
        }
        if (appended) {
            ++gNumOrgs;
        }
    }
    return true;
}

bool merge_new_leaders(std::string* error)
{
    const int capacity = std::min(gLeaderTableCapacity, VOK_MAX_LEADERS + VOK_SPARE_LEADERS);
    // As with the organisations, nothing is changed until both the rows and the room have passed.
    if (!check_new_leaders(error) ||
        !room_for(count_appended(gNewLeaderTable, gLeaderTable, gNumLeaders), gNumLeaders, capacity,
                  gNewLeaderFile.name, "leaders", error)) {
        return false;
    }
    for (const LeaderData& n : gNewLeaderTable) {
        int index = 0;
        // A new id is appended and the count raised at once, so a second row with the same id
        // finds the first and replaces it only if that one carries pool_drop.
        if (!find_leader_by_id(n.id, &index)) {
            gLeaderTable[gNumLeaders++] = n;
        } else if (gLeaderTable[index].pool_drop) {
            // Substitutes and leaders marked to leave give way to the file's.
            gLeaderTable[index] = n;
        }
    }
    return true;
}

// ---- the brigade split ----

int spread_rating(int base, int position, int spread, int running_sum)
{
    // Also keeps the remainders below from dividing by zero, which a very small brigade could
    // cause when its spread of men rounds to 0.
    if (spread <= 0) {
        return base;
    }
    if (running_sum == 0 || position == 0) {
        // For base 50 and spread 10 the remainder is 0 to 20, giving 40 to 60. A zero sum takes
        // this path too, whatever the position.
        return base + rules_random() % (2 * spread + 1) - spread;
    }
    const int mean = round_nearest(static_cast<double>(running_sum) / position);
    // The pull keeps the regiments' average near the brigade's value. With base 50, spread 10 and
    // an earlier mean of 53 the result is 41 to 50; with a mean of 50 or less it is 50 to 59. The
    // full spread is not reached here, since the remainder stops at spread - 1.
    return mean > base ? base - rules_random() % spread : base + rules_random() % spread;
}

void split_brigade_regiments(int brigade)
{
    VOK_ASSERT(valid_org(brigade) && gOrgTable[brigade].org_level == BRIGADE);
    if (!valid_org(brigade) || gOrgTable[brigade].org_level != BRIGADE) {
        return;
    }
    const OrgData& b = gOrgTable[brigade];
    // The regiments the linking pass put under the brigade; a row that names
    // the brigade but is no regiment is no part of the split.
    std::vector<int> regiments;
    for (int j = 0; j < gNumOrgs; ++j) {
        // Relies on brigade_addr, so the tables must have been linked after the last change to the
        // organisations.
        if (j != brigade && gOrgTable[j].org_level == REGIMENT && gOrgTable[j].brigade_addr == brigade) {
            regiments.push_back(j);
        }
    }
    const int n = static_cast<int>(regiments.size());
    // A brigade without men of its own (a battle fought by regiments lists
    // them there) leaves its regiments as they are.
    if (n <= 0 || b.men_start <= 0) {
        return;
    }
    // A single regiment takes the brigade's values unchanged, with no random draw. This is also
    // the one case in which the split sets morale.
    if (n == 1) {
        OrgData& r = gOrgTable[regiments[0]];
        r.organization = b.organization;
        r.health = b.health;
        r.quality = b.quality;
        r.experience = b.experience;
        r.supply = b.supply;
        r.men_start = b.men_start;
        r.men = b.men;
        r.unittype_id = b.unittype_id;
        r.unittype_addr = b.unittype_addr;
        r.weapon_id = b.weapon_id;
        r.weapon_addr = b.weapon_addr;
        r.morale = kSingleRegimentMorale;
        return;
    }
    const int side = side_index(b.side);
    // For 1000 men in 3 regiments on side 0 the share is 333 and the spread 167, half of 333.33
    // rounded.
    const int share = round_nearest(static_cast<double>(b.men_start) / n);
    const int men_spread = round_nearest(static_cast<double>(b.men_start) / n * kMenFactor[side]);
    int organization_sum = 0, health_sum = 0, quality_sum = 0, experience_sum = 0, men_sum = 0;
    for (int k = 0; k < n; ++k) {
        OrgData& r = gOrgTable[regiments[static_cast<std::size_t>(k)]];
        r.unittype_id = b.unittype_id;
        r.unittype_addr = b.unittype_addr;
        // The sum takes the value before clamping, while the regiment stores the clamped one. With
        // base 95 and spread 10, a draw of 103 is stored as 99 but counts as 103, so the next
        // regiment is pulled down from the true mean.
        const auto spread = [&](int value, int c, int& sum) {
            const int v = spread_rating(value, k, c, sum);
            sum += v;
            return clamp_rating(v);
        };
        r.organization = spread(b.organization, kRatingSpread[side], organization_sum);
        r.health = spread(b.health, kRatingSpread[side], health_sum);
        r.quality = spread(b.quality, kQualitySpread[side], quality_sum);
        r.experience = spread(b.experience, kQualitySpread[side], experience_sum);
        spread_weapon(b, r, side);
        r.supply = b.supply;
        const WeaponData* weapon = weapon_row(r.weapon_addr);
        // Must follow spread_weapon, because the limit belongs to the regiment's own weapon and
        // that may differ from the brigade's.
        if (weapon && r.supply > weapon->full_supply) {
            r.supply = weapon->full_supply;
        }
        // The last regiment takes what is left, so the shares add up to the brigade's men: of 1000
        // men in three regiments, 400 and 300 leave 300. The sum is kept before the floor of 1
        // below is applied.
        const int men_start = k == n - 1 ? b.men_start - men_sum : spread_rating(share, k, men_spread, men_sum);
        men_sum += men_start;
        r.men_start = std::max(men_start, 1);
        // Keeps the brigade's proportion of men still present. A brigade with 800 of its 1000 men
        // gives a regiment that started with 400 a strength of 320.
        r.men = b.men_start > 0
                    ? round_nearest(static_cast<double>(b.men) / b.men_start * r.men_start)
                    : 0;
        // A regiment keeps at least one man even when the brigade's present strength is 0 or its
        // part rounds to 0.
        r.men = std::max(r.men, 1);
    }
}

void split_all_brigades()
{
    for (int j = 0; j < gNumOrgs; ++j) {
        if (gOrgTable[j].org_level == BRIGADE) {
            split_brigade_regiments(j);
        }
    }
}

void copy_org_values_to_units()
{
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        // A unit without a valid organisation keeps the values from its file.
        if (!valid_org(u.org_addr)) {
            continue;
        }
        const OrgData& o = gOrgTable[u.org_addr];
        u.weapon_id = o.weapon_id;
        u.weapon_addr = o.weapon_addr;
        // The leader is copied by id alone, unlike the weapon, so the tables must be linked again
        // afterwards.
        u.leader_id = o.leader_id;
        u.organization = o.organization;
        u.health = o.health;
        u.quality = o.quality;
        u.experience = o.experience;
        if (const WeaponData* weapon = weapon_row(o.weapon_addr)) {
            // Supply comes from the weapon and not from the organisation, so the supply set in the
            // split does not reach the unit. Without a weapon row the unit's supply stays as it
            // was.
            u.supply = weapon->full_supply;
        }
    }
}

void reset_campaign_army()
{
    gNewOrgTable.clear();
    gNewLeaderTable.clear();
    gNumNewOrgs = gNumNewLeaders = 0;
    gNewOrgFile = {};
    gNewLeaderFile = {};
}

// ---- the load ----

bool load_battle_army_files(const char* base, std::string* error)
{
    static const char* const kWait[] = {"Please Wait", "Loading and Initializing Data",
                                        "This process could take several minutes.  Please be patient."};
    nowait_message(0, 3, kWait);
    // Every file is read and checked before anything in play changes.
    std::string org_path, ldr_path, udt_path, scf_path;
    ArmyFile<UnitData> units;
    // The description is read into a copy, so a fault leaves the current scenario untouched.
    ScenarioInfo info = CurrentScenario;
    std::string full_text;
    // The chain stops at the first failure, which leaves that fault in the error text. Its order
    // matters: the unit check looks ids up in the new organisation and leader tables, so both must
    // have been read.
    const bool read = !(org_path = battle_member(base, ".org", error)).empty() &&
                      !(ldr_path = battle_member(base, ".ldr", error)).empty() &&
                      !(udt_path = battle_member(base, ".udt", error)).empty() &&
                      !(scf_path = battle_member(base, ".scf", error)).empty() &&
                      read_new_org_file(org_path.c_str(), error) && read_new_ldr_file(ldr_path.c_str(), error) &&
                      read_udt_file(&units, udt_path.c_str(), error) && check_new_orgs(error) && check_new_leaders(error) &&
                      check_new_units(units, error) &&
                      read_scenario_description(&info, &full_text, scf_path.c_str(), error);
    // The leaders' room is counted before the organisations merge, so that a
    // merge that cannot finish never starts.
    const int leader_capacity = std::min(VOK_MAX_LEADERS, static_cast<int>(std::size(gLeaderTable)));
    // Counted against the full limits, not the present capacities, because those are raised to the
    // same limits just before the merges.
    const bool fits = read &&
                      room_for(count_appended(gNewOrgTable, gOrgTable, gNumOrgs), gNumOrgs, VOK_MAX_ORGS,
                               gNewOrgFile.name, "organisations", error) &&
                      room_for(count_appended(gNewLeaderTable, gLeaderTable, gNumLeaders), gNumLeaders,
                               leader_capacity, gNewLeaderFile.name, "leaders", error);
    if (!fits) {
        // The new tables may be partly filled by now and are emptied; the running tables have not
        // been touched.
        reset_campaign_army();
        close_nowait_message();
        return false;
    }
    // A campaign's tables have their full room.
    gOrgTableCapacity = VOK_MAX_ORGS;
    // Must be set before the merges, which limit themselves to the current capacities.
    gLeaderTableCapacity = VOK_MAX_LEADERS;
    bool merged = merge_new_orgs(error);
    gNewOrgTable.clear();
    gNumNewOrgs = 0;
    // Runs second because the organisation merge judges fitness by the running leaders and takes
    // unknown ids on the promise that this step adds them.
    merged = merged && merge_new_leaders(error);
    VOK_ASSERT(merged);  // both were checked above
    gNewLeaderTable.clear();
    gNumNewLeaders = 0;

    // The old units are dropped before linking, so the commander search works on the merged
    // organisations without units of the last battle.
    gNumUnits = 0;
    link_table_ids();
    assign_missing_org_leaders();
    for (auto& column : gWorld) {
        for (WorldHex& h : column) {
            // The old units are gone and the new ones stand on no hex yet, so counts left here
            // would refer to units that do not exist.
            h.num_units = 0;
        }
    }
    allocate_unit_table(static_cast<int>(units.rows.size()), false);
    std::copy(units.rows.begin(), units.rows.end(), gUnitDataTable);
    gNumUnits = static_cast<int>(units.rows.size());
    (void)std::snprintf(gUnitFileHeader, sizeof gUnitFileHeader, "%s", units.header.c_str());
    // Gives the new units their organisation addresses, without which copy_org_values_to_units
    // would skip them or read the wrong row.
    link_table_ids();
    // The split has to precede the copy, or the units would receive the regiments' values from
    // before it.
    split_all_brigades();
    copy_org_values_to_units();
    link_table_ids();

    CurrentScenario = info;
    gScenarioFullText = full_text;
    close_nowait_message();
    // Called last, when the armies, units and scenario description are all in place for the
    // briefing.
    shell_hooks.show_battle_briefing();
    return true;
}
