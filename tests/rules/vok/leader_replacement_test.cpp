// A new commander along the chain of command, substitute leaders, leader ids
// and names, and the wounded-leader prompt.
#include "rules/vok/leader_replacement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "data/map_tables.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/system_box.h"
#include "tests/rules/question_recorder.h"

namespace {

// Ranks 1 General .. 8 Captain, most senior first. An infantry post allows:
// corps 3, division 3..4, brigade 4..5, regiment 5..8. A cavalry branch beside it.
class LeaderReplacement : public testing::Test {
protected:
    // A smaller number is a more senior rank, so a post's "highest" limit is the smaller id and
    // its "lowest" the larger. A brigade's 4..5 admits kBrigadier and kColonel but not kLtColonel.
    static constexpr int kCaptain = 8, kMajor = 7, kLtColonel = 6, kColonel = 5, kBrigadier = 4, kMajorGeneral = 3;

    // Runs before each test and is also called by hand inside loops over cases, so it has to
    // rebuild everything from nothing. The order matters: ranks before branches, unit types and
    // weapon before the units that use them, tables allocated before org() writes into them, and
    // the linking pass last.
    void SetUp() override
    {
        // Cases of a table start afresh too.
        restore_initial_machine_state();
        reset_rule_tables();
        install_question_recorder();
        // Rows go in by rising id, so rank r sits at index r - 1. add_branch relies on that when
        // it derives the rank addresses.
        for (int r = 1; r <= 8; ++r) {
            RankRow row{};
            row.id = r;
            gRankTable.push_back(row);
        }
        gNumRanks = 8;
        add_branch(1, "Infantry", {"Corps", "Division", "Brigade", "Regiment"});
        add_branch(2, "Cavalry", {"Cavalry Corps", "Cavalry Division", "Cavalry Brigade", "Cavalry Regiment"});
        infantry_ = map_tables::add_unit_type(1, {1});
        cavalry_ = map_tables::add_unit_type(2, {5});
        // branch_addr is the index in gBranchTable and follows the order of the two add_branch
        // calls above: id 1 at index 0, id 2 at index 1.
        gUnitTypeTable[static_cast<std::size_t>(infantry_)].branch_id = 1;
        gUnitTypeTable[static_cast<std::size_t>(infantry_)].branch_addr = 0;
        gUnitTypeTable[static_cast<std::size_t>(cavalry_)].branch_id = 2;
        gUnitTypeTable[static_cast<std::size_t>(cavalry_)].branch_addr = 1;
        weapon_ = map_tables::add_weapon(1, 1);
        allocate_unit_table(40, false);
        allocate_org_table(40, false);
        allocate_leader_table(40, false);

        // The tree is corps 100 over divisions 110 and 120, brigades 111 and 112 under 110,
        // brigade 121 under 120, and regiments 1111 and 1112 under 111. Corps 200 stands alone.
        // brig2_ has neither regiments nor pool leaders, so tests that vacate it get past the
        // promotion step without further setup.
        corps_ = org(100, CORPS, NO_NOTHING, NO_NOTHING, NO_NOTHING, kMajorGeneral);
        div1_ = org(110, DIVISION, 100, NO_NOTHING, NO_NOTHING, kMajorGeneral);
        div2_ = org(120, DIVISION, 100, NO_NOTHING, NO_NOTHING, kMajorGeneral);
        brig1_ = org(111, BRIGADE, 100, 110, NO_NOTHING, kBrigadier);
        brig2_ = org(112, BRIGADE, 100, 110, NO_NOTHING, kBrigadier);
        brig3_ = org(121, BRIGADE, 100, 120, NO_NOTHING, kBrigadier);
        reg1_ = org(1111, REGIMENT, 100, 110, 111, kLtColonel);
        reg2_ = org(1112, REGIMENT, 100, 110, 111, kColonel);
        corps2_ = org(200, CORPS, NO_NOTHING, NO_NOTHING, NO_NOTHING, kMajorGeneral);
        // org() fills in ids; the indexes that unit_of and leader_of_org read come from this pass.
        // A test that adds organisations or leaders afterwards has to link again before it uses
        // them.
        link_table_ids();
    }

    static void add_branch(int id, const char* name, std::initializer_list<const char*> titles)
    {
        BranchRow b{};
        b.id = id;
        (void)std::snprintf(b.name, sizeof b.name, "%s", name);
        int level = 0;
        for (const char* t : titles) {
            (void)std::snprintf(b.title[level], sizeof b.title[level], "%s", t);
            ++level;
        }
        // One row per level from corps to regiment, the same for both sides and both branches. The
        // address stored with each id is id - 1, so a regiment's 5..8 becomes indexes 4..7.
        const int posts[4][2] = {{3, 3}, {3, 4}, {4, 5}, {5, 8}};  // highest, lowest
        for (int side = 0; side < 2; ++side) {
            for (int l = 0; l < 4; ++l) {
                b.highest_rank_id[side][l] = posts[l][0];
                b.highest_rank_addr[side][l] = posts[l][0] - 1;
                b.lowest_rank_id[side][l] = posts[l][1];
                b.lowest_rank_addr[side][l] = posts[l][1] - 1;
            }
        }
        gBranchTable.push_back(b);
        gNumBranches = static_cast<int>(gBranchTable.size());
    }

    // A leader belonging to no organisation; his index.
    static int leader(int id, int rank, int side = 0, int branch_id = 1, int health = 99)
    {
        // The count goes up only on return, so this is the first unused slot and the returned
        // value is its index, not the leader's id. The table is not relinked here.
        LeaderData& l = gLeaderTable[gNumLeaders];
        l = LeaderData{};
        l.id = id;
        (void)std::snprintf(l.name, sizeof l.name, "Leader %d", id);
        l.side = side;
        l.branch_id = branch_id;
        l.rank_id = rank;
        l.health = l.curr_health = health;
        l.org_id = NO_NOTHING;
        return gNumLeaders++;
    }

    // An organisation with its own unit and its commander of that rank (the
    // leader of record too), and an empty pool; its index.
    int org(int id, int level, int corps, int division, int brigade, int rank, int side = 0, bool cavalry = false)
    {
        OrgData& o = gOrgTable[gNumOrgs];
        o = OrgData{};
        o.id = id;
        o.org_level = level;
        o.side = side;
        o.corps_id = corps;
        o.division_id = division;
        o.brigade_id = brigade;
        o.unittype_id = cavalry ? 2 : 1;
        // The commander's id is ten times the organisation's, 1120 for brigade 112. The largest
        // organisation id used here, 3000, gives 30000, which stays below the 40001 where
        // substitute ids begin.
        const int commander = leader(id * 10, rank, side, cavalry ? 2 : 1);
        // Both fields start equal. A replacement changes leader_id and leaves perm_leader_id
        // alone, so the two differ afterwards.
        o.leader_id = o.perm_leader_id = gLeaderTable[commander].id;
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            o.pool_ids[p] = o.pool_addrs[p] = NO_NOTHING;
        }
        // The unit shares the organisation's id. Its column is -1 because these tests build no
        // map.
        UnitData& u = map_tables::add_unit(id, side, cavalry ? cavalry_ : infantry_, weapon_, -1, 0);
        u.org_id = id;
        u.leader_id = o.leader_id;
        u.men = u.men_start = 500;
        return gNumOrgs++;
    }

    // Puts the leader in the first empty slot and relinks, so the pool addresses and the leader's
    // in-use state are current on return. FAIL() needs a function returning void and leaves only
    // this helper, so the calling test would carry on.
    static void pool(int org, int leader_index)
    {
        OrgData& o = gOrgTable[org];
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            if (o.pool_ids[p] == NO_NOTHING) {
                o.pool_ids[p] = gLeaderTable[leader_index].id;
                link_table_ids();
                return;
            }
        }
        FAIL() << "pool full";
    }

    static int unit_of(int org) { return gOrgTable[org].unit_addr; }
    // This gives a leader id, while leader() and the VOK_find functions give table indexes. Use
    // id_of or gLeaderTable to go from an index to an id before comparing.
    static int commander(int org) { return gOrgTable[org].leader_id; }
    static int id_of(int leader_index) { return gLeaderTable[leader_index].id; }
    // Goes through leader_addr, so it needs linked tables. The reference lets a test change the
    // health of whoever commands at that moment; after a replacement the same call reaches the new
    // commander.
    static LeaderData& leader_of_org(int org) { return gLeaderTable[gOrgTable[org].leader_addr]; }

    // Every id names the record its index points at; every unit is led by its
    // organisation's commander; no two leaders share an id, and none commands
    // two organisations.
    static void expect_links_consistent()
    {
        std::set<int> ids;
        for (int i = 0; i < gNumLeaders; ++i) {
            EXPECT_TRUE(ids.insert(gLeaderTable[i].id).second) << "leader id " << gLeaderTable[i].id << " twice";
        }
        for (int j = 0; j < gNumOrgs; ++j) {
            const OrgData& o = gOrgTable[j];
            // An assertion, not an expectation, because the lines below index the leader table
            // with this value.
            ASSERT_TRUE(o.leader_addr >= 0 && o.leader_addr < gNumLeaders) << o.id;
            EXPECT_EQ(gLeaderTable[o.leader_addr].id, o.leader_id) << o.id;
            // The linking pass ties a leader to the last organisation naming
            // him, which for a promoted one can be the post he still holds on record.
            const int tied = gLeaderTable[o.leader_addr].org_addr;
            // For example, when the commander of reg2_ (index 7) is promoted to brig1_ (index 3),
            // his org_addr may still be 7. That passes, since organisation 7 keeps him as
            // perm_leader_id.
            EXPECT_TRUE(tied == j || (tied >= 0 && tied < gNumOrgs && gOrgTable[tied].perm_leader_id == o.leader_id))
                << o.id;
            EXPECT_EQ(gLeaderTable[o.leader_addr].in_use, 1) << o.id;
            for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
                if (o.pool_ids[p] == NO_NOTHING) {
                    EXPECT_EQ(o.pool_addrs[p], NO_NOTHING) << o.id;
                } else {
                    EXPECT_EQ(gLeaderTable[o.pool_addrs[p]].id, o.pool_ids[p]) << o.id;
                }
            }
        }
        // Catches a promotion that gives a leader his new post without filling the one he left.
        std::set<int> commanders;
        for (int j = 0; j < gNumOrgs; ++j) {
            EXPECT_TRUE(commanders.insert(gOrgTable[j].leader_id).second)
                << "leader " << gOrgTable[j].leader_id << " commands two organisations";
        }
        // Compares each unit with its own organisation's commander. A unit attached elsewhere may
        // be led by another, and the test that attaches one does not call this check.
        for (int i = 0; i < gNumUnits; ++i) {
            const UnitData& u = gUnitDataTable[i];
            EXPECT_EQ(gLeaderTable[u.leader_addr].id, u.leader_id) << u.id;
            EXPECT_EQ(gOrgTable[u.org_addr].leader_id, u.leader_id) << "unit " << u.id << " led by another";
        }
    }

    int infantry_ = 0, cavalry_ = 0, weapon_ = 0;
    int corps_ = 0, div1_ = 0, div2_ = 0, brig1_ = 0, brig2_ = 0, brig3_ = 0, reg1_ = 0, reg2_ = 0, corps2_ = 0;
};

// Captain (8) and major (7) both fall outside a brigade's 4..5, yet one of them is taken: the rank
// limits do not apply to an organisation's own pool.
TEST_F(LeaderReplacement, OwnPoolFirstWhateverTheRank)
{
    const int captain = leader(501, kCaptain);
    const int major = leader(502, kMajor);
    pool(brig2_, captain);
    pool(brig2_, major);
    const int fallen = commander(brig2_);

    // The first argument is an organisation index and the second a unit index. With -1 for the
    // organisation it is found through the unit; other tests pass the organisation and -1 for the
    // unit.
    EXPECT_EQ(VOK_replace_leader_of_org(-1, unit_of(brig2_)), 1);
    EXPECT_EQ(commander(brig2_), 502);  // the lower rank id of the two
    EXPECT_EQ(gUnitDataTable[unit_of(brig2_)].leader_id, 502);
    EXPECT_EQ(gOrgTable[brig2_].perm_leader_id, fallen);  // the leader of record stays
    // The captain keeps slot 0, and slot 1, which the major held, is emptied.
    EXPECT_EQ(gOrgTable[brig2_].pool_ids[0], 501);
    EXPECT_EQ(gOrgTable[brig2_].pool_ids[1], NO_NOTHING);
    expect_links_consistent();
}

// With both at 99, rank 5 beats rank 6. With the colonel at 98 the lieutenant colonel goes up,
// although 6 is outside a brigade's 4..5, so the limits do not bind a promotion. With both at 98
// nobody qualifies and a substitute is made.
TEST_F(LeaderReplacement, PromotesASubordinateInFullHealthAndFillsHisPost)
{
    const struct {
        int health1, health2;  // of the two infantry regiments' commanders (ranks 6 and 5)
        int promoted_from;     // -1: nobody
    } cases[] = {
        {99, 99, reg2_},  // the lower rank id
        {99, 98, reg1_},  // above 98 only
        {98, 98, -1},
    };
    for (const auto& c : cases) {
        SetUp();
        // The most senior regimental commander of the brigade is of another branch.
        org(1113, REGIMENT, 100, 110, 111, kBrigadier, 0, true);
        link_table_ids();
        leader_of_org(reg1_).curr_health = c.health1;
        leader_of_org(reg2_).curr_health = c.health2;
        const int promoted = c.promoted_from >= 0 ? commander(c.promoted_from) : NO_NOTHING;
        // Counted after the cavalry regiment is added, so a rise of one can only be the
        // substitute.
        const int before = gNumLeaders;

        EXPECT_EQ(VOK_replace_leader_of_org(-1, unit_of(brig1_)), 1);
        if (c.promoted_from < 0) {
            EXPECT_EQ(std::string(leader_of_org(brig1_).name), "Brigade Leader #0");
            EXPECT_EQ(gNumLeaders, before + 1);
        } else {
            EXPECT_EQ(commander(brig1_), promoted);
            // His regiment has a new commander in turn, and its unit follows him.
            EXPECT_NE(commander(c.promoted_from), promoted);
            // The vacated regiment goes through its own replacement. It has no pool, nobody below
            // it and no free leader to draw on, so it ends with a substitute.
            EXPECT_EQ(std::string(leader_of_org(c.promoted_from).name), "Regiment Leader #0");
        }
        expect_links_consistent();
    }
}

// The first call moves the colonel from reg2_ to brig1_. Health 90 then rules out the commander of
// brig2_, leaving the colonel as the candidate for the division. Two organisations name him by
// now, brig1_ as commander and reg2_ on record, and the post to refill is brig1_.
TEST_F(LeaderReplacement, APromotedLeaderPromotedAgainLeavesThePostHeCommands)
{
    VOK_replace_leader_of_org(-1, unit_of(brig1_));
    const int colonel = commander(brig1_);
    ASSERT_EQ(gOrgTable[reg2_].perm_leader_id, colonel);  // his regiment's leader of record still
    leader_of_org(brig2_).curr_health = 90;

    VOK_replace_leader_of_org(-1, unit_of(div1_));
    EXPECT_EQ(commander(div1_), colonel);
    EXPECT_NE(commander(brig1_), colonel);
    expect_links_consistent();
}

// A brigade takes ranks 4..5, so the captain (8) does not fit and the colonels (5) do. In the
// first case 602 and 603 have equal rank, and the pool within the same division wins. In the
// second the sibling offers only the captain, so the search widens to the other division.
TEST_F(LeaderReplacement, PoolsOfSiblingsThenOfTheWholeLevel)
{
    const struct {
        const char* what;
        bool fit_in_sibling, unfit_in_sibling, fit_elsewhere;
        int from;  // 1 the sibling brigade, 3 the brigade of the other division
    } cases[] = {
        {"a fitting sibling pool leader", true, true, true, 1},
        {"an unfitting one is passed over", false, true, true, 3},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.unfit_in_sibling) {
            pool(brig1_, leader(601, kCaptain));
        }
        if (c.fit_in_sibling) {
            pool(brig1_, leader(602, kColonel));
        }
        if (c.fit_elsewhere) {
            pool(brig3_, leader(603, kColonel));
        }
        EXPECT_EQ(VOK_replace_leader_of_org(-1, unit_of(brig2_)), 1) << c.what;
        EXPECT_EQ(commander(brig2_), c.from == 1 ? 602 : 603) << c.what;
        const OrgData& source = gOrgTable[c.from == 1 ? brig1_ : brig3_];
        for (const int id : source.pool_ids) {
            EXPECT_NE(id, commander(brig2_)) << c.what << ": he left the pool he came from";
        }
        expect_links_consistent();
    }
}

TEST_F(LeaderReplacement, ACorpsHasNoSiblings)
{
    const int general = leader(701, kMajorGeneral);
    pool(corps2_, general);
    // The other corps has a fitting leader in its pool, but that counts only in the search of the
    // whole level. The division checked last does have a sibling, whose pool is empty.
    EXPECT_EQ(VOK_find_leader_from_sibling_org(corps_), NO_NOTHING);
    EXPECT_EQ(VOK_find_leader_from_same_level_org(corps_), general);
    EXPECT_EQ(VOK_find_leader_from_sibling_org(div1_), NO_NOTHING);
}

// Leaders 801 to 807 each fail on one point, so dropping any single check would return the wrong
// one. Both 808 and 809 qualify, and the colonel is returned although the brigadier is more
// senior: unlike in a pool, the lower rank id does not decide here.
TEST_F(LeaderReplacement, UnassignedLeaderMustBeFreeAliveAndFit)
{
    gLeaderTable[leader(801, kColonel)].out_of_action = 1;
    leader(802, kColonel, 0, 1, 0);       // fallen
    leader(803, kColonel, 1);             // the other side
    leader(804, kColonel, 0, 2);          // cavalry
    leader(805, kCaptain);                // too junior for a brigade
    leader(806, kMajorGeneral);           // too senior
    pool(brig3_, leader(807, kColonel));  // on a staff: in use
    const int free_colonel = leader(808, kColonel);
    leader(809, kBrigadier);
    // Leaders 808 and 809 were added after pool() last linked the tables.
    link_table_ids();
    EXPECT_EQ(VOK_find_unassigned_leader(brig2_), free_colonel);
}

TEST_F(LeaderReplacement, SubstituteLeadersTakeTheNextNumberAndId)
{
    // Also the index at which the substitute will be appended.
    const int before = gNumLeaders;
    EXPECT_EQ(VOK_replace_leader_of_org(-1, unit_of(brig2_)), 1);
    ASSERT_EQ(gNumLeaders, before + 1);
    const LeaderData& s = gLeaderTable[before];
    EXPECT_EQ(commander(brig2_), s.id);
    EXPECT_EQ(s.id, 40001);
    EXPECT_STREQ(s.name, "Brigade Leader #0");
    EXPECT_STREQ(s.unit_name, "Infantry");
    EXPECT_EQ(s.rank_id, kBrigadier);  // the highest a brigade allows
    EXPECT_EQ(s.branch_id, 1);
    EXPECT_EQ(s.side, 0);
    // Only the total of the three is fixed, and the portrait only has to lie in 0..19; the single
    // values are free to differ.
    EXPECT_EQ(s.influence + s.organization + s.loyalty, 150);
    EXPECT_EQ(s.health, 99);
    EXPECT_EQ(s.curr_health, 99);
    EXPECT_EQ(s.pool_drop, 1);
    EXPECT_GE(s.portrait, 0);
    EXPECT_LT(s.portrait, 20);

    // The name number and the id both move on by one: #0 with 40001, then #1 with 40002. Side 1
    // starts its own series at #0 and 80001.
    EXPECT_EQ(VOK_replace_leader_of_org(brig3_, -1), 1);
    EXPECT_STREQ(leader_of_org(brig3_).name, "Brigade Leader #1");
    EXPECT_EQ(commander(brig3_), 40002);

    // The other side's names are its own, and so are its ids.
    const int union_brigade = org(3000, BRIGADE, NO_NOTHING, NO_NOTHING, NO_NOTHING, kBrigadier, 1);
    link_table_ids();
    EXPECT_EQ(VOK_replace_leader_of_org(union_brigade, -1), 1);
    EXPECT_STREQ(leader_of_org(union_brigade).name, "Brigade Leader #0");
    EXPECT_EQ(commander(union_brigade), 80001);
    expect_links_consistent();
}

// Lowering the capacity to the current count leaves no free slot. brig2_ has no other source, so
// the replacement returns 0 and the old commander must stay in place. The next SetUp allocates the
// table anew.
TEST_F(LeaderReplacement, AFullLeaderTableMakesNoSubstitute)
{
    gLeaderTableCapacity = gNumLeaders;
    const int fallen = commander(brig2_);
    EXPECT_EQ(VOK_create_substitute_leader(brig2_), NO_NOTHING);
    EXPECT_EQ(VOK_replace_leader_of_org(brig2_, unit_of(brig2_)), 0);
    EXPECT_EQ(commander(brig2_), fallen);
    EXPECT_EQ(gNumLeaders, gLeaderTableCapacity);
}

TEST_F(LeaderReplacement, NamesAndIds)
{
    const int a = leader(901, kColonel);
    std::strcpy(gLeaderTable[a].name, "John Smith");
    // The probe never enters the table, so its own name and the ids it is given cannot affect
    // later results.
    LeaderData probe{};
    const struct {
        const char* name;
        int side, id;
        int in_use;
    } cases[] = {
        {"John Smith", 0, 0, 1},    // another leader of the side has it
        {"John Smith", 0, 901, 0},  // his own record
        {"John Smith", 1, 0, 0},    // the other side's names do not count
        {"   ", 0, 0, 1},           // blank
        {"", 0, 0, 1},
        {"John Smyth", 0, 0, 0},
    };
    for (const auto& c : cases) {
        (void)std::snprintf(probe.name, sizeof probe.name, "%s", c.name);
        probe.side = c.side;
        // An id equal to that of the record holding the name marks it as the same leader, hence
        // 901 is no clash while 0 is.
        probe.id = c.id;
        EXPECT_EQ(leader_name_in_use(probe), c.in_use) << "'" << c.name << "' side " << c.side;
    }

    // Ids of the side's leaders already in the table are never given again.
    probe.side = 0;
    // The side's existing ids, such as 901 and 1120, do not raise the start of 40001. Once 40007
    // is in the table the next is 40008: one past the highest, with the gap from 40001 to 40006
    // left unfilled.
    assign_new_leader_id(probe);
    EXPECT_EQ(probe.id, 40001);
    leader(40007, kColonel);
    assign_new_leader_id(probe);
    EXPECT_EQ(probe.id, 40008);
    probe.side = 1;
    assign_new_leader_id(probe);
    EXPECT_EQ(probe.id, 80001);
}

// The limit is a current health of 60: at 61 the check returns 1 without asking, at 60 it asks.
// Answering no returns 0 and keeps the commander; yes brings in the pool leader and returns 1.
TEST_F(LeaderReplacement, WoundedLeaderPrompt)
{
    const int staff = leader(950, kColonel);
    pool(brig2_, staff);
    const int u = unit_of(brig2_);
    const int fallen = commander(brig2_);

    leader_of_org(brig2_).curr_health = 61;
    EXPECT_EQ(VOK_check_leader_levels(u), 1);
    EXPECT_TRUE(g_asked.empty());

    leader_of_org(brig2_).curr_health = 60;
    g_answer = BOX_NO;
    EXPECT_EQ(VOK_check_leader_levels(u), 0);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].message_id, 103);
    EXPECT_EQ(g_asked[0].caption, "NOTICE");
    EXPECT_EQ(g_asked[0].text, "Sir, you are too wounded to move anywhere\nbut the hospital. Can I call up your "
                               "replacement,\n to git the boys movin' again?");
    EXPECT_EQ(commander(brig2_), fallen);

    g_answer = BOX_YES;
    EXPECT_EQ(VOK_check_leader_levels(u), 1);
    EXPECT_EQ(commander(brig2_), 950);
    EXPECT_EQ(gUnitDataTable[u].leader_id, 950);
}

// A unit led by the wounded commander of the organisation it is attached to:
// he is the one asked about and the one replaced, in the question's check and
// in the move's replacement alike, so the question is not put again.
TEST_F(LeaderReplacement, TheWoundedCommanderReplacedIsTheOneTheUnitIsLedBy)
{
    for (const bool by_message : {false, true}) {
        SCOPED_TRACE(by_message ? "the move's replacement" : "the question's check");
        SetUp();
        const int staff = leader(960, kColonel);
        pool(div1_, staff);
        const int u = unit_of(brig2_);
        // Attached to div1_, the unit is led by that division's commander, so his health of 40
        // raises the question and the division's pool supplies the successor. Its colonel is
        // outside a division's 3..4 but comes from its own pool, where rank does not matter.
        gUnitDataTable[u].attached_id = gOrgTable[div1_].id;
        link_table_ids();
        const int own = commander(brig2_);
        leader_of_org(div1_).curr_health = 40;
        g_answer = BOX_YES;
        g_asked.clear();
        if (by_message) {
            // On this path asking and replacing are separate calls: the first returns 1 for yes,
            // the second replaces without another question. VOK_check_leader_levels does both, and
            // either way exactly one question is recorded.
            ASSERT_EQ(VOK_ask_leader_replacement(u), 1);
            VOK_replace_wounded_leader(u);
        } else {
            EXPECT_EQ(VOK_check_leader_levels(u), 1);
        }
        EXPECT_EQ(commander(div1_), 960);
        EXPECT_EQ(commander(brig2_), own) << "the unit's own commander is fit and stays";
        EXPECT_EQ(g_asked.size(), 1u);
        // The new commander has health 99, above the limit of 60, so this returns 0 and the count
        // of questions stays at one.
        EXPECT_EQ(VOK_ask_leader_replacement(u), 0) << "the next order is not asked again";
        EXPECT_EQ(g_asked.size(), 1u);
    }
}

}  // namespace
