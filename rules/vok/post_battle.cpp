// The results of a campaign battle carried into its armies: storing the
// units, the side reports, the health and rank of leaders, the rating rolls.
#include "rules/vok/post_battle.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/campaign_deltas.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/support.h"
#include "rules/vok/campaign_army.h"
#include "rules/vok/leader_replacement.h"

namespace {

// Carries a finished battle into the campaign tables and writes a text report for either side. The
// steps share gOrgTable, gLeaderTable and the delta tables. Units' results are stored into
// organisations first, because the rating rolls turn those battle points into numbers of trials.
// The reports come before the rating rolls, since they start the delta tables from zero and the
// rolls then add to them. The report step also changes the campaign: it rolls health, promotes,
// replaces and restores commanders, so its order of passes matters.
constexpr int kRegimentScale = 3;
constexpr int kFullHealth = 99;
// A leader whose health is 60 or less after his roll goes to hospital.
constexpr int kHospitalHealth = 60;
// Health 1 to 19 means retirement; write_temporary_commands starts at a literal 20, which has to
// move along with this limit.
constexpr int kRetiredHealth = 19;
// The trials are half the battle points, so this cap is reached at 40 points.
constexpr int kMaxRollCount = 20;
constexpr int kShortBattleTurns = 30;
constexpr int kPromotionRaises = 9;
constexpr int kNumWarYears = 5;
// The quality of the men who fill the ranks, by side and war year.
constexpr int kReplacementQuality[2][kNumWarYears] = {{60, 53, 46, 39, 32}, {55, 53, 51, 49, 47}};

bool valid_org(int org)
{
    return org >= 0 && org < gNumOrgs;
}

bool valid_leader(int leader)
{
    return leader >= 0 && leader < gNumLeaders;
}

// The organisation an index and id name together, or NO_NOTHING.
int linked_org(int addr, int id)
{
    // The range test has to come before the table read, and a row that holds another id counts as
    // no link.
    return id != NO_NOTHING && valid_org(addr) && gOrgTable[addr].id == id ? addr : NO_NOTHING;
}

int commander_of(int org)
{
    return VOK_linked_leader(gOrgTable[org].leader_addr, gOrgTable[org].leader_id);
}

int leader_of_record(int org)
{
    return VOK_linked_leader(gOrgTable[org].perm_leader_addr, gOrgTable[org].perm_leader_id);
}

// Goes by the stored index alone and does not compare org_id.
int org_of(int leader)
{
    const int org = gLeaderTable[leader].org_addr;
    return valid_org(org) ? org : NO_NOTHING;
}

bool has_unit(int org)
{
    return gOrgTable[org].unit_addr >= 0 && gOrgTable[org].unit_addr < gNumUnits;
}

bool regiment_scale()
{
    return CurrentScenario.level == kRegimentScale;
}

const char* rank_name(int leader)
{
    const int rank = gLeaderTable[leader].rank_addr;
    return rank >= 0 && rank < gNumRanks ? gRankTable[static_cast<std::size_t>(rank)].name : "";
}

// How a report names an organisation: a brigade by its name, others "the ...".
std::string org_text(int org)
{
    const OrgData& o = gOrgTable[org];
    return o.org_level == BRIGADE ? std::string(o.name) : "the " + std::string(o.name);
}

int battle_length()
{
    return turns_between_dates(CurrentScenario.first, CurrentScenario.last);
}

// A rating change held to the limits of the battle's length, then cut so the
// rating stays within 1..99.
int limit_change(int change, int rating)
{
    const bool short_battle = battle_length() < kShortBattleTurns;
    change = std::clamp(change, short_battle ? -2 : -3, short_battle ? 3 : 5);
    // Returns the change that really fits, not the one asked for: in a long battle a change of 8
    // is first cut to 5, and on a rating of 97 it comes back as 2.
    return std::clamp(rating + change, 1, 99) - rating;
}

int roll()
{
    return rules_random() % 100;
}

// The sum of "count" trials against a rating: a roll of 0 takes 1, of 1
// takes 2, and a roll above the rating adds 1.
int roll_sum(int rating, int count)
{
    // A high rating grows more slowly: at 70 the rolls 71 to 99 add 1, at 99 no roll does and the
    // sum can only fall.
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const int r = roll();
        if (r == 0) {
            sum -= 1;
        } else if (r == 1) {
            sum -= 2;
        }
        // Not part of the chain above, so with a rating of 0 a roll of 1 counts as -2 + 1 = -1.
        if (rating < r) {
            sum += 1;
        }
    }
    return sum;
}

// Both sides' report files, each part's header written before a file's first
// line of that part.
class SideReports {
public:
    // The values index kHeaders and headed_, so the order here must match the order of the header
    // texts.
    enum Part { HEALTH, PROMOTIONS, REPLACEMENTS, NUM_PARTS };

    SideReports()
    {
        std::string base = campaign_name;
        // Cuts at the first dot, so "war.cam" gives war0.txt and war1.txt; without a dot find
        // returns npos and the whole name is kept.
        base = base.substr(0, base.find('.'));
        for (int side = 0; side < 2; ++side) {
            const std::string name = base + std::to_string(side) + ".txt";
            const char* path = make_data_file_path(name.c_str(), FOLDER_CAMPAIGN);
            files_[side] = path ? std::fopen(path, "w") : nullptr;
            // Set before fail() is called, which reads it; with no path the name is put together
            // from the folder so that the error can still name the file.
            names_[side] = path ? path : data_folder_name(FOLDER_CAMPAIGN) + name;
            if (!files_[side]) {
                fail(side);
            }
        }
    }
    // The object owns its two open files, and a copy would close them a second time.
    SideReports(const SideReports&) = delete;
    SideReports& operator=(const SideReports&) = delete;
    // Does nothing after an explicit close(), which leaves both pointers null.
    ~SideReports() { close(); }

    // The attribute counts the hidden this pointer as argument 1, which makes the format number 4
    // and the first value number 5.
    void line(int side, Part part, const char* format, ...) __attribute__((format(printf, 4, 5)))
    {
        // A line for another side, or for a file that did not open, is dropped; the constructor
        // has already noted the failed file.
        if ((side != 0 && side != 1) || !files_[side]) {
            return;
        }
        static const char* const kHeaders[NUM_PARTS] = {
            "Name\tHealth\tCondition\n\n",
            "\n\n\n\tPromotions\n\nName\tUnit\tPromoted To\n\n",
            "\n\n\tReplacements\n\n",
        };
        // A part without lines gets no header. Callers finish one part before starting the next,
        // because a late line would land under the newest header.
        if (!headed_[side][part]) {
            headed_[side][part] = true;
            (void)std::fputs(kHeaders[part], files_[side]);
        }
        va_list args;
        va_start(args, format);
        (void)std::vfprintf(files_[side], format, args);
        va_end(args);
    }

    // Closes both files; the names of those that could not be written.
    std::string close()
    {
        for (int side = 0; side < 2; ++side) {
            if (files_[side]) {
                // The error flag is read first because the stream is gone after fclose. The fclose
                // call stands first in the test below so that it runs even when an error is
                // already known.
                const bool bad = std::ferror(files_[side]) != 0;
                if (std::fclose(files_[side]) != 0 || bad) {
                    fail(side);
                }
                files_[side] = nullptr;
            }
        }
        return failed_;
    }

private:
    void fail(int side)
    {
        failed_ += (failed_.empty() ? "" : ", ") + names_[side];
    }

    std::FILE* files_[2] = {nullptr, nullptr};
    std::string names_[2];
    bool headed_[2][NUM_PARTS] = {};
    std::string failed_;
};

void write_leader_report_line(SideReports& reports, int leader)
{
    const LeaderData& l = gLeaderTable[leader];
    // The health change is the one roll_leader_health stored, so the rolls have to be done before
    // this; a null condition means no line.
    const char* condition = leader_condition(l.curr_health, l.out_of_action, gLeaderDeltaTable[leader].health);
    if (condition) {
        reports.line(l.side, SideReports::HEALTH, "%s\t%d\t%s\n", l.name, l.curr_health, condition);
    }
}

// Whether the organisation's leader of record took part in the battle.
bool took_part(int org)
{
    const OrgData& o = gOrgTable[org];
    const int record = leader_of_record(org);
    const bool attached = record != NO_NOTHING && gLeaderTable[record].commands_attached != 0;
    if (regiment_scale()) {
        return has_unit(org) || attached;
    }
    // At the larger scales a regiment is judged by its brigade's unit, and its leader's attached
    // commands do not count.
    if (o.org_level == REGIMENT) {
        return valid_org(o.brigade_addr) && has_unit(o.brigade_addr);
    }
    return has_unit(org) || attached;
}

void write_promotions(SideReports& reports)
{
    for (int j = 0; j < gNumOrgs; ++j) {
        if (!took_part(j)) {
            continue;
        }
        const int l = leader_of_record(j);
        if (l == NO_NOTHING || gLeaderTable[l].curr_health <= 0 || gLeaderTable[l].out_of_action) {
            continue;
        }
        // Regiment leaders outside a regiment-scale battle are promoted too, but without a line in
        // the report.
        const bool quiet = !regiment_scale() && gOrgTable[j].org_level == REGIMENT;
        // cap_leader_rank does the promotion itself, so it must stay the first operand or the
        // quiet leaders would miss theirs. The rank printed below is already the new one.
        if (cap_leader_rank(l) && !quiet) {
            reports.line(gLeaderTable[l].side, SideReports::PROMOTIONS, "%s\t%s\t%s\n", gLeaderTable[l].name,
                         gOrgTable[j].name, rank_name(l));
        }
    }
}

void write_returns(SideReports& reports)
{
    for (int i = 0; i < gNumLeaders; ++i) {
        LeaderData& l = gLeaderTable[i];
        const int org = org_of(i);
        // Passes only a leader out of action whose health is back above 98 and whose post is held
        // by another or by nobody.
        if (l.curr_health <= 98 || !l.out_of_action || org == NO_NOTHING || commander_of(org) == i) {
            continue;
        }
        const int stand_in = commander_of(org);
        if (stand_in != NO_NOTHING) {
            reports.line(l.side, SideReports::REPLACEMENTS,
                         "%s %s has fully recovered and will return to active duty.  The temporary commander of "
                         "%s, %s %s, will return to his former post.\n\n",
                         rank_name(i), l.name, org_text(org).c_str(), rank_name(stand_in),
                         gLeaderTable[stand_in].name);
        }
        restore_leader_to_org(i);
        l.out_of_action = 0;
    }
}

void write_temporary_commands(SideReports& reports)
{
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& l = gLeaderTable[i];
        const int org = org_of(i);
        // Health below 20 is left to write_fates. The hit mark is still needed here, which is one
        // reason why it is cleared only after the last pass.
        if (!l.out_of_action || !l.hit || l.curr_health < 20 || l.curr_health > 98 || org == NO_NOTHING) {
            continue;
        }
        const int stand_in = commander_of(org);
        if (stand_in != NO_NOTHING) {
            reports.line(l.side, SideReports::REPLACEMENTS,
                         "%s %s has temporarily assumed command of %s due to the hospitalization of %s %s.\n\n",
                         rank_name(stand_in), gLeaderTable[stand_in].name, org_text(org).c_str(), rank_name(i),
                         l.name);
        }
    }
}

// The successor lines after a leader left his organisation, and the
// organisation renamed after its new commander when it bore the old one's name.
void write_successor(SideReports& reports, int leader, int org)
{
    // Needs the replacement to be made already, as the commander found here is taken for the
    // successor.
    const int s = commander_of(org);
    if (s == NO_NOTHING) {
        return;
    }
    const LeaderData& l = gLeaderTable[leader];
    const LeaderData& successor = gLeaderTable[s];
    reports.line(l.side, SideReports::REPLACEMENTS, "His unit is now led by %s %s.\n", rank_name(s), successor.name);
    OrgData& o = gOrgTable[org];
    // Both branch indexes are checked because each is passed on to build a title.
    const bool titled = l.branch_addr >= 0 && l.branch_addr < gNumBranches && successor.branch_addr >= 0 &&
                        successor.branch_addr < gNumBranches;
    // Only an organisation whose name equals the title built from the old leader is renamed; one
    // with a name of its own keeps it.
    if (titled && std::strcmp(o.name, make_leader_title_name(l.name, l.branch_addr, o.org_level)) == 0) {
        char old_name[VOK_NAME_LEN];
        // The old name is copied because the next statement overwrites it and the report line
        // needs both.
        std::memcpy(old_name, o.name, sizeof old_name);
        (void)std::snprintf(o.name, sizeof o.name, "%s",
                            make_leader_title_name(successor.name, successor.branch_addr, o.org_level));
        reports.line(l.side, SideReports::REPLACEMENTS,
                     "%s %s has been transferred to take command of %s, which will now be known as %s.\n\n",
                     rank_name(s), successor.name, old_name, o.name);
    }
    o.leader_addr = o.perm_leader_addr = s;
    o.leader_id = o.perm_leader_id = successor.id;
}

void write_fates(SideReports& reports)
{
    for (int i = 0; i < gNumLeaders; ++i) {
        LeaderData& l = gLeaderTable[i];
        const int org = org_of(i);
        // A leader of no organisation has no fate to report.
        if (org == NO_NOTHING) {
            continue;
        }
        // Kept apart because the retirement branch sets the health to 0 while it is handled.
        const int h = l.curr_health;
        const std::string text = org_text(org);
        if (h <= 0 && l.hit) {
            l.out_of_action = 0;
            reports.line(l.side, SideReports::REPLACEMENTS,
                         "\n%s %s of %s suffered a mortal wound while courageously leading his troops in battle.\n",
                         rank_name(i), l.name, text.c_str());
            // The battle replaces a fallen commander; one it did not is replaced here.
            if (commander_of(org) == i) {
                find_leader_for_org(org);
            }
        } else if (h <= 0 && l.out_of_action) {
            l.out_of_action = 0;
            reports.line(l.side, SideReports::REPLACEMENTS,
                         "\n%s %s of %s, after a valiant struggle, perished in a field hospital, having finally "
                         "succumbed to the horrible wounds he received in combat.\n",
                         rank_name(i), l.name, text.c_str());
            find_leader_for_org(org);
        } else if (h >= 1 && h <= kRetiredHealth) {
            l.out_of_action = 0;
            // Retirement is stored as health 0, so later health rolls pass him by, and once hit is
            // cleared he drops out of the health list.
            l.curr_health = 0;
            reports.line(l.side, SideReports::REPLACEMENTS,
                         "\n%s %s of %s, fortunate to have survived the amputation of his leg, has retired from "
                         "active service.\n",
                         rank_name(i), l.name, text.c_str());
            if (commander_of(org) == i) {
                find_leader_for_org(org);
            }
        } else {
            continue;
        }
        write_successor(reports, i, org);
    }
}

void write_hospital_stays(SideReports& reports)
{
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& l = gLeaderTable[i];
        const int org = org_of(i);
        // The mark is set only when a leader enters hospital in this round of rolls, so patients
        // from earlier battles are not announced again.
        if (!gLeaderDeltaTable[i].hospitalised || org == NO_NOTHING) {
            continue;
        }
        const std::string text = org_text(org);
        reports.line(l.side, SideReports::REPLACEMENTS,
                     "\n%s %s of %s had to be hospitalized due to the severity of the wounds that he suffered in "
                     "combat.\n",
                     rank_name(i), l.name, text.c_str());
        const int stand_in = commander_of(org);
        if (stand_in != NO_NOTHING) {
            reports.line(l.side, SideReports::REPLACEMENTS, "While recovering, %s will be temporarily led by %s %s.\n\n",
                         text.c_str(), rank_name(stand_in), gLeaderTable[stand_in].name);
        }
    }
}

// Puts a returning leader where his org_id points. A leader who is not of record there joins the
// pool, or loses his assignment if it is full. A leader of record takes the command back, and the
// man he displaces is sent home the same way. If B stands in for A, and C for B, then C is settled
// first, then B, then A.
void restore_leader(int leader, int depth)
{
    LeaderData& l = gLeaderTable[leader];
    int org = NO_NOTHING;
    // Searches by id rather than using org_addr; the first match counts.
    for (int j = 0; j < gNumOrgs; ++j) {
        if (gOrgTable[j].id == l.org_id) {
            org = j;
            break;
        }
    }
    // Leaves the leader in the table but without an organisation and not in use.
    const auto unassign = [](LeaderData& leader_row) {
        leader_row.org_id = leader_row.org_addr = NO_NOTHING;
        leader_row.in_use = 0;
    };
    if (org == NO_NOTHING) {
        unassign(l);
        return;
    }
    OrgData& o = gOrgTable[org];
    if (o.perm_leader_id != l.id) {
        if (pool_has_free_slot(org)) {
            put_leader_in_org_pool(l.id, org);
        } else {
            unassign(l);
        }
        return;
    }
    const int t = commander_of(org);
    if (t == NO_NOTHING) {
        o.leader_id = l.id;
        o.leader_addr = leader;
        return;
    }
    // Looks for the post where the present commander is himself leader of record.
    int post = NO_NOTHING;
    for (int j = 0; j < gNumOrgs; ++j) {
        if (gOrgTable[j].perm_leader_id == gLeaderTable[t].id) {
            post = j;
            break;
        }
    }
    if (post == NO_NOTHING) {
        // A stand-in without a post of his own joins the staff, and the
        // leader who came back takes his command again.
        if (t != leader) {
            if (pool_has_free_slot(org)) {
                put_leader_in_org_pool(gLeaderTable[t].id, org);
            } else {
                unassign(gLeaderTable[t]);
            }
            o.leader_id = l.id;
            o.leader_addr = leader;
        }
        return;
    }
    gLeaderTable[t].org_id = gOrgTable[post].id;
    gLeaderTable[t].org_addr = post;
    if (t != leader) {
        // The stand-in goes back to his own post, whose stand-in goes back to
        // his, and so on; a damaged file could make that a circle.
        if (depth < gNumLeaders) {
            // At the depth limit the chain is no longer followed, but the leader at this level
            // still gets his command below.
            restore_leader(t, depth + 1);
        }
        o.leader_id = l.id;
        o.leader_addr = leader;
    }
}

// An organisation counts when it is linked to a valid unit row and passes the test given.
template <class Match>
int count_on_map(Match match)
{
    int count = 0;
    for (int j = 0; j < gNumOrgs; ++j) {
        if (has_unit(j) && match(gOrgTable[j])) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// ---- storing the battle ----

void store_unit_in_org(int unit)
{
    if (unit < 0 || unit >= gNumUnits || !valid_org(gUnitDataTable[unit].org_addr)) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    OrgData& o = gOrgTable[u.org_addr];
    // The values are overwritten, not added, so if two units name one organisation the later one
    // stands.
    o.battle_points = u.battle_points;
    o.in_battle = 1;
    o.men = u.men;
}

void average_brigade_from_regiments(int brigade)
{
    VOK_ASSERT(valid_org(brigade) && gOrgTable[brigade].org_level == BRIGADE);
    // Tested again so that a wrong index returns here should control pass the assertion.
    if (!valid_org(brigade) || gOrgTable[brigade].org_level != BRIGADE) {
        return;
    }
    OrgData& b = gOrgTable[brigade];
    int count = 0, men_start = 0, men = 0, points = 0, in_battle = 0;
    for (int j = 0; j < gNumOrgs; ++j) {
        const OrgData& r = gOrgTable[j];
        // Regiments are matched by the brigade's id, not by its table index.
        if (r.org_level == REGIMENT && r.brigade_id == b.id) {
            ++count;
            men_start += r.men_start;
            men += r.men;
            points += r.battle_points;
            in_battle |= r.in_battle;
        }
    }
    // Without regiments the brigade keeps its own figures, and the division by count is avoided.
    if (count > 0) {
        b.men_start = men_start;
        b.men = men;
        // Men are summed but points averaged: regiments with 10, 12 and 15 points give 37 / 3, so
        // 12.
        b.battle_points = round_nearest(static_cast<double>(points) / count);
        b.in_battle = in_battle ? 1 : 0;
    }
}

void store_units_in_orgs()
{
    // The units go first, because the brigade sums at the end read the men and points stored here.
    for (int i = 0; i < gNumUnits; ++i) {
        store_unit_in_org(i);
    }
    const auto leaving = [](int addr, int id) {
        const int l = VOK_linked_leader(addr, id);
        return l != NO_NOTHING && gLeaderTable[l].pool_drop != 0;
    };
    for (int j = 0; j < gNumOrgs; ++j) {
        OrgData& o = gOrgTable[j];
        if (leaving(o.leader_addr, o.leader_id)) {
            // Only the id is cleared, here and for the record and the pool; the stored index keeps
            // its old value, so a reader must check the id as well.
            o.leader_id = NO_NOTHING;
        }
        if (leaving(o.perm_leader_addr, o.perm_leader_id)) {
            o.perm_leader_id = NO_NOTHING;
        }
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            if (leaving(o.pool_addrs[p], o.pool_ids[p])) {
                o.pool_ids[p] = NO_NOTHING;
            }
        }
    }
    if (regiment_scale()) {
        for (int j = 0; j < gNumOrgs; ++j) {
            if (gOrgTable[j].org_level == BRIGADE) {
                average_brigade_from_regiments(j);
            }
        }
    }
}

// ---- the reports ----

const char* leader_condition(int health, int out_of_action, int health_change)
{
    // The tests run from low to high and each relies on those before it. A change of 0 counts as
    // stable or improving: out of action at health 60, a change of -5 reads "Serious and
    // Deteriorating", 0 reads "Serious but Improving".
    if (health <= 0) {
        return out_of_action ? "Died in Hospital" : "Died in Combat";
    }
    if (health <= kRetiredHealth) {
        return "Retired From Active Duty";
    }
    if (health <= 49) {
        return health_change < 0 ? "Critical and Deteriorating" : "Critical, but Stable";
    }
    // From health 50 up only a leader who is out of action gets a line.
    if (!out_of_action) {
        return nullptr;
    }
    if (health <= 74) {
        return health_change < 0 ? "Serious and Deteriorating" : "Serious but Improving";
    }
    if (health <= 98) {
        return "Granted Furlough";
    }
    return health == kFullHealth ? "Fully Recovered" : nullptr;
}

void roll_leader_health(int leader)
{
    if (!valid_leader(leader)) {
        return;
    }
    LeaderData& l = gLeaderTable[leader];
    // The change runs from -25 to 74, so recovery is likelier than decline.
    int d = roll() - 25;
    // Trims the change itself, so that the delta table gets what was applied: health 70 with a
    // change of 65 gains 29 and stops at 99, and below, health 10 with -25 loses 10 and stops at
    // 0.
    if (l.curr_health + d >= 100) {
        d = kFullHealth - l.curr_health;
    }
    if (l.curr_health + d < 0) {
        d = -l.curr_health;
    }
    l.curr_health += d;
    gLeaderDeltaTable[leader].health = d;
    if (l.curr_health <= kHospitalHealth) {
        l.hit = 1;
        // Only a new patient starts a search for a commander. Rising above the hospital limit does
        // not end a stay; write_returns ends it at full health.
        if (!l.out_of_action) {
            l.out_of_action = 1;
            gLeaderDeltaTable[leader].hospitalised = 1;
            const int org = org_of(leader);
            if (org != NO_NOTHING) {
                find_leader_for_org(org);
            }
        }
    }
}

int cap_leader_rank(int leader)
{
    if (!valid_leader(leader)) {
        return 0;
    }
    LeaderData& l = gLeaderTable[leader];
    const int org = org_of(leader);
    // The level is held to CORPS..REGIMENT because it indexes the limits below together with the
    // side.
    if (l.branch_addr < 0 || l.branch_addr >= gNumBranches || (l.side != 0 && l.side != 1) || org == NO_NOTHING ||
        gOrgTable[org].org_level < CORPS || gOrgTable[org].org_level > REGIMENT) {
        return 0;
    }
    const int limit =
        gBranchTable[static_cast<std::size_t>(l.branch_addr)].limit_rank_addr[l.side][gOrgTable[org].org_level];
    // A smaller rank_addr is a higher rank. With rank 6 and limit 4 one call gives 5, a single
    // step; a leader at the limit or above it is left alone.
    if (l.rank_addr <= limit || l.rank_addr - 1 < 0 || l.rank_addr - 1 >= gNumRanks) {
        return 0;
    }
    --l.rank_addr;
    // The id must follow the index, or the two would name different ranks.
    l.rank_id = gRankTable[static_cast<std::size_t>(l.rank_addr)].id;
    LeaderDelta& delta = gLeaderDeltaTable[leader];
    for (int i = 0; i < kPromotionRaises; ++i) {
        const int r = rules_random() % 3;
        int& rating = r == 0 ? l.influence : r == 1 ? l.organization : l.loyalty;
        int& change = r == 0 ? delta.influence : r == 1 ? delta.organization : delta.loyalty;
        // A raise that falls on a rating of 99 is lost, not passed to another, so fewer than nine
        // may be applied.
        if (rating < 99) {
            ++rating;
            ++change;
        }
    }
    return 1;
}

void restore_leader_to_org(int leader)
{
    if (valid_leader(leader)) {
        restore_leader(leader, 0);
    }
}

bool write_post_battle_reports(std::string* error)
{
    // Must come before the health rolls and promotions, which write into these tables.
    alloc_delta_tables();
    SideReports reports;
    // Health is rolled for all leaders before any report line, because a roll can change who
    // commands an organisation that a later line names. The dead and those at full health are not
    // rolled.
    for (int i = 0; i < gNumLeaders; ++i) {
        if (gLeaderTable[i].curr_health > 0 && gLeaderTable[i].curr_health != kFullHealth) {
            roll_leader_health(i);
        }
    }
    for (int i = 0; i < gNumLeaders; ++i) {
        // A dead leader is listed only while his hit mark stands, so earlier deaths do not appear
        // again.
        if (gLeaderTable[i].curr_health > 0 || gLeaderTable[i].hit) {
            write_leader_report_line(reports, i);
        }
    }
    // The passes follow the order of the report parts and build on each other: promotions settle
    // the ranks that later lines print, and fates may rename organisations before the hospital
    // lines name them.
    write_promotions(reports);
    write_returns(reports);
    write_temporary_commands(reports);
    write_fates(reports);
    write_hospital_stays(reports);
    for (int i = 0; i < gNumLeaders; ++i) {
        // Cleared only now, since the health list, the temporary commands and the fates all read
        // it.
        gLeaderTable[i].hit = 0;
    }
    // Runs after the passes above have changed commanders, posts and ranks.
    link_table_ids();
    // Closed by hand because a write error may show only when the file is closed, and the
    // destructor could not report it.
    const std::string failed = reports.close();
    // The campaign changes stand even on failure, so calling again would roll the leaders' health
    // a second time. The error pointer must not be null.
    if (!failed.empty()) {
        *error = "Unable to write the battle report: " + failed;
        return false;
    }
    return true;
}

// ---- the rating rolls ----

int count_corps_brigades_on_map(int corps)
{
    return count_on_map([&](const OrgData& o) { return o.org_level == BRIGADE && o.corps_addr == corps; });
}

int count_division_brigades_on_map(int division)
{
    return count_on_map([&](const OrgData& o) { return o.org_level == BRIGADE && o.division_addr == division; });
}

int count_division_regiments_on_map(int division)
{
    return count_on_map([&](const OrgData& o) { return o.org_level == REGIMENT && o.division_addr == division; });
}

void roll_leader_changes(int leader, int count)
{
    if (!valid_leader(leader)) {
        return;
    }
    LeaderData& l = gLeaderTable[leader];
    LeaderDelta& delta = gLeaderDeltaTable[leader];
    const std::pair<int*, int*> ratings[] = {
        {&l.organization, &delta.organization}, {&l.loyalty, &delta.loyalty}, {&l.influence, &delta.influence}};
    for (const auto& [rating, change] : ratings) {
        // Half the sum is the wish, limit_change the bound: a sum of 12 asks for 6 and gives at
        // most 5, or 3 in a short battle.
        const int c = limit_change(round_nearest(roll_sum(*rating, count) * 0.5), *rating);
        *rating += c;
        *change += c;
    }
}

void roll_org_changes(int org, int count)
{
    if (!valid_org(org)) {
        return;
    }
    OrgData& o = gOrgTable[org];
    OrgDelta& delta = gOrgDeltaTable[org];
    const bool had_men = o.men_start > 0;
    // The loss in percent: 300 men left of 400 gives 100 - 75 = 25. Without starting men it is 0,
    // which also avoids dividing by zero.
    const int loss = had_men ? 100 - round_nearest(static_cast<double>(o.men) / o.men_start * 100) : 0;
    // The trials are made against organization, but the result goes to experience.
    int e = round_nearest(roll_sum(o.organization, count) * 0.5);
    if (loss > 20) {
        --e;
    }
    // Adds to the test above, so a loss over 40 percent costs 2 in all, before the limits are
    // applied.
    if (loss > 40) {
        --e;
    }
    e = limit_change(e, o.experience);
    o.experience += e;
    delta.experience += e;

    // The year serves as an index into the replacement table, so values outside 0..4 take the
    // nearest end.
    const int year = std::clamp(CurrentScenario.last.year, 0, kNumWarYears - 1);
    const int replacement = kReplacementQuality[o.side == 1 ? 1 : 0][year];
    // The mean quality once the gaps are filled: 300 men of quality 62 and 100 replacements of 46
    // give 23200 / 400 = 58, a change of -4.
    const int kept = had_men ? round_nearest((static_cast<double>(o.men) * o.quality +
                                              static_cast<double>(replacement) * (o.men_start - o.men)) /
                                             o.men_start)
                             : o.quality;
    int g = kept - o.quality;
    // Hard fighting at small loss raises quality: with 20 trials a loss of 3 percent is under both
    // 10 and 4 and adds 2, a loss of 6 adds only 1.
    if (round_nearest(count * 0.5) > loss) {
        ++g;
    }
    if (round_nearest(count * 0.2) > loss) {
        ++g;
    }
    // Quality is held only to 1..99, not to the battle-length limits, so heavy replacement can
    // lower it by more than experience can fall.
    g = std::clamp(o.quality + g, 1, 99) - o.quality;
    o.quality += g;
    delta.quality += g;
}

void roll_post_battle_changes()
{
    const bool regiments = regiment_scale();
    // Adds to the parents' stored points, so it must run once per battle; a second call would
    // count the same points again.
    for (int j = 0; j < gNumOrgs; ++j) {
        const OrgData& o = gOrgTable[j];
        if (!regiments && o.org_level == BRIGADE) {
            // A brigade adds to its division and its corps directly. Divisions pass nothing on, so
            // no points reach the corps twice.
            for (const int parent : {linked_org(o.division_addr, o.division_id), linked_org(o.corps_addr, o.corps_id)}) {
                if (parent != NO_NOTHING) {
                    gOrgTable[parent].battle_points += o.battle_points;
                }
            }
        } else if (regiments && o.org_level == REGIMENT) {
            const int division = linked_org(o.division_addr, o.division_id);
            if (division != NO_NOTHING) {
                gOrgTable[division].battle_points += o.battle_points;
            }
        }
    }
    for (int i = 0; i < gNumLeaders; ++i) {
        const int org = org_of(i);
        if (org == NO_NOTHING || gOrgTable[org].leader_id != gLeaderTable[i].id) {
            continue;
        }
        const OrgData& o = gOrgTable[org];
        // A parent's points are a sum over its brigades or regiments, so they are divided by their
        // number: 120 points over 8 brigades make 15, and 15 / 2 gives 7 trials.
        int divisor = 1;
        if (!regiments && o.org_level == DIVISION && gLeaderTable[i].commands_attached) {
            divisor = count_division_brigades_on_map(org);
        } else if (!regiments && o.org_level == CORPS && has_unit(org)) {
            divisor = count_corps_brigades_on_map(org);
        } else if (regiments && o.org_level == DIVISION && has_unit(org)) {
            divisor = count_division_regiments_on_map(org);
        }
        // With no subordinate unit to average over, the leader is passed by and his ratings stay.
        if (divisor == 0) {
            continue;
        }
        const int points = round_nearest(static_cast<double>(o.battle_points) / divisor);
        roll_leader_changes(i, std::min(points / 2, kMaxRollCount));
    }
    // Organisations roll on their undivided points, so a parent reaches the cap sooner than its
    // commander does.
    for (int j = 0; j < gNumOrgs; ++j) {
        roll_org_changes(j, std::min(gOrgTable[j].battle_points / 2, kMaxRollCount));
    }
}
