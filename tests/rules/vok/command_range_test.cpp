// Command ranges, hex distances and the effective ratings of leaders.
#include "rules/vok/command_range.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/map_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "rules/vok/line_of_sight.h"

namespace {

// Checks how far apart two hexes are, which headquarters command a unit at the current scale, and
// how distance, health and play level turn a leader's ratings into effective ones. The fixture
// builds one small chain of command by table index. The tests then move its headquarters, set the
// range flags or change the leaders, and read the result back through the rule functions. Range
// flags come from an explicit update in one test and are set by hand in the tests of the pull, so
// distance and rating arithmetic are checked apart.
TEST(HexDistance, CountsStepsOnEvenAndOddMaps)
{
    // An even and an odd width must give the same distances, so the result may not depend on the
    // parity of the map's size.
    for (const int width : {20, 21}) {
        gMapDesc.xsize = width;
        gMapDesc.ysize = 20;
        // A hex number is column x 100 + row, and an even column touches the same row and the next
        // one in its neighbours. From 405 to 809, four column steps gain two rows and two more
        // rows remain: 6. From 0 to 1919, nineteen columns gain ten rows and nine remain: 28.
        const struct {
            int a, b, distance;
        } cases[] = {
            {405, 405, 0}, {405, 404, 1}, {405, 505, 1}, {405, 506, 1}, {405, 305, 1}, {405, 306, 1},
            {405, 406, 1}, {405, 408, 3}, {405, 805, 4}, {405, 807, 4}, {405, 809, 6}, {0, 1919, 28},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(get_hex_distance(c.a, c.b), c.distance) << c.a << " to " << c.b << " on width " << width;
            // Swapping the ends starts from the other hex's column parity, so this catches a row
            // shift applied the wrong way.
            EXPECT_EQ(get_hex_distance(c.b, c.a), c.distance) << c.b << " to " << c.a;
        }
    }
}

// A regiment at regiment scale: its division is the senior commander, its
// brigade the direct one, each with a headquarters unit of its own.
class CommandRange : public testing::Test {
protected:
    // These are table indices, not ids: organisation ids are 10 + index, leader ids 900 + index
    // and unit ids index + 1.
    enum { REGIMENT_UNIT = 0, DIVISION_UNIT = 1, BRIGADE_UNIT = 2 };
    enum { CORPS_ORG = 0, DIVISION_ORG = 1, BRIGADE_ORG = 2, REGIMENT_ORG = 3 };
    enum { OWN_LEADER = 0, DIVISION_LEADER = 1, BRIGADE_LEADER = 2 };

    void SetUp() override
    {
        gMapDesc.xsize = gMapDesc.ysize = 40;
        CurrentScenario.level = 3;
        allocate_unit_table(4, false);
        allocate_org_table(4, false);
        allocate_leader_table(4, false);
        for (int i = 0; i < 4; ++i) {
            map_tables::add_org(10 + i).org_level = i;
        }
        gOrgTable[REGIMENT_ORG].division_id = 11;
        gOrgTable[REGIMENT_ORG].brigade_id = 12;
        gOrgTable[DIVISION_ORG].leader_id = 901;
        gOrgTable[BRIGADE_ORG].leader_id = 902;
        for (int i = 0; i < 3; ++i) {
            // The slot is taken from the running count, so the enum indices hold only while the
            // count starts at zero here.
            LeaderData& l = gLeaderTable[gNumLeaders++];
            l.id = 900 + i;
            l.influence = l.organization = l.loyalty = 40;
            // At full health the ratings are not scaled down, which keeps the later pull
            // arithmetic in whole numbers.
            l.curr_health = 100;
        }
        gLeaderTable[DIVISION_LEADER].influence = gLeaderTable[DIVISION_LEADER].loyalty = 80;
        gLeaderTable[DIVISION_LEADER].organization = 80;
        gLeaderTable[BRIGADE_LEADER].influence = gLeaderTable[BRIGADE_LEADER].loyalty = 60;
        gLeaderTable[BRIGADE_LEADER].organization = 60;
        const int org_ids[3] = {13, 11, 12};
        for (int i = 0; i < 3; ++i) {
            UnitData& u = gUnitDataTable[gNumUnits++];
            u.id = i + 1;
            u.org_id = org_ids[i];
            u.attached_id = NO_NOTHING;
            u.leader_id = 900 + i;
            u.hex = 1010;
        }
        // The headquarters units carry their commands as attachments.
        gUnitDataTable[DIVISION_UNIT].attached_id = 11;
        gUnitDataTable[BRIGADE_UNIT].attached_id = 12;
        gUnitDataTable[DIVISION_UNIT].leader_id = 901;
        gUnitDataTable[BRIGADE_UNIT].leader_id = 902;
        // Linking comes after every id is set; a test that changes an attachment later must set
        // the matching addr field itself.
        link_table_ids();
    }

    UnitData& unit(int i) { return gUnitDataTable[i]; }
};

TEST_F(CommandRange, FlagsByDistanceToTheCommanders)
{
    ASSERT_EQ(get_senior_commander_unit(REGIMENT_UNIT), DIVISION_UNIT);
    ASSERT_EQ(get_direct_commander_unit(REGIMENT_UNIT), BRIGADE_UNIT);
    EXPECT_EQ(get_senior_commander_org_id(REGIMENT_UNIT), 11);
    EXPECT_EQ(get_direct_commander_org_id(REGIMENT_UNIT), 12);
    const struct {
        // The regiment stands on 1010, so the last digit is the distance. The senior flag has two
        // grades, 1 near and 2 farther out up to 8 hexes, while the direct commander's flag is
        // already 0 at 4.
        int senior_hex, direct_hex, senior_in_range, commander_in_range;
    } cases[] = {
        {1013, 1013, 1, 1},  // 3 hexes
        {1018, 1014, 2, 0},  // 8 and 4 hexes
        {1019, 1010, 0, 1},  // 9 hexes
        {-1, -1, 0, 0},      // commanders not on the map
    };
    for (const auto& c : cases) {
        unit(DIVISION_UNIT).hex = c.senior_hex;
        unit(BRIGADE_UNIT).hex = c.direct_hex;
        update_command_range_flags();
        EXPECT_EQ(unit(REGIMENT_UNIT).senior_in_range, c.senior_in_range) << c.senior_hex;
        EXPECT_EQ(unit(REGIMENT_UNIT).commander_in_range, c.commander_in_range) << c.direct_hex;
    }
    // At brigade scale the corps and the division command.
    CurrentScenario.level = 2;
    EXPECT_EQ(get_direct_commander_unit(REGIMENT_UNIT), DIVISION_UNIT);
    EXPECT_EQ(get_senior_commander_unit(REGIMENT_UNIT), NO_NOTHING);  // it names no corps
}

TEST_F(CommandRange, HealthScalingAndClampingAtTheBeginnerLevel)
{
    // Both commanders are in range with higher ratings, yet the expected values hold no pull from
    // them at this level.
    unit(REGIMENT_UNIT).senior_in_range = 1;
    unit(REGIMENT_UNIT).commander_in_range = 1;
    LeaderData& own = gLeaderTable[OWN_LEADER];
    const struct {
        // The values fit rating x (100 + health) / 200, rounded and kept within 1 to 99: 60 at
        // health 50 gives 45, and 60 at 99 gives 59.7, so 60.
        int rating, health, effective;
    } cases[] = {{60, 0, 30}, {60, 50, 45}, {60, 99, 60}, {60, 100, 60}, {120, 100, 99}, {0, 100, 1}};
    for (const auto& c : cases) {
        own.influence = own.organization = own.loyalty = c.rating;
        own.curr_health = c.health;
        const LeaderData& e = get_effective_leader(REGIMENT_UNIT);
        EXPECT_EQ(e.influence, c.effective) << c.rating << " at health " << c.health;
        EXPECT_EQ(e.organization, c.effective);
        EXPECT_EQ(e.loyalty, c.effective);
    }
}

TEST_F(CommandRange, PullTowardNearbyCommandersAboveBeginner)
{
    play_level = 1;
    unit(REGIMENT_UNIT).senior_in_range = 1;
    unit(REGIMENT_UNIT).commander_in_range = 0;
    // The division's unit not in formation 1: only organisation is pulled by half.
    const LeaderData& a = get_effective_leader(REGIMENT_UNIT);
    // Half the gap to the division's 80 is added: 40 + (80 - 40) / 2 = 60.
    EXPECT_EQ(a.organization, 60);
    EXPECT_EQ(a.loyalty, 40);
    unit(DIVISION_UNIT).formation = 1;
    const LeaderData& b = get_effective_leader(REGIMENT_UNIT);
    EXPECT_EQ(b.loyalty, 60);
    EXPECT_EQ(b.influence, 60);
    // Within 4 to 8 hexes by a quarter, then half-way to the brigade's 60.
    unit(REGIMENT_UNIT).senior_in_range = 2;
    unit(REGIMENT_UNIT).commander_in_range = 1;
    const LeaderData& c = get_effective_leader(REGIMENT_UNIT);
    // The senior pull must come first: 40 + 40 / 4 = 50, then 5 more makes 55. The other order
    // would start from 50 and end above 57.
    EXPECT_EQ(c.organization, 40 + 10 + (60 - 50) / 2);
    // An attached unit takes no pull from its direct commander.
    unit(REGIMENT_UNIT).attached_id = 10;
    unit(REGIMENT_UNIT).attached_addr = CORPS_ORG;
    // An attached unit is led by the leader of the organisation it is attached to, so the corps
    // gets the 40-rated leader to keep the starting value unchanged.
    gOrgTable[CORPS_ORG].leader_addr = OWN_LEADER;
    const LeaderData& d = get_effective_leader(REGIMENT_UNIT);
    EXPECT_EQ(d.organization, 50);
}

TEST_F(CommandRange, UnitBoxShowsAnEnemyAttachedCommanderOnlyWhenKnown)
{
    unit(REGIMENT_UNIT).attached_id = 12;
    unit(REGIMENT_UNIT).attached_addr = BRIGADE_ORG;
    // The unit belongs to the side that is not CurrentPlayer, which makes the known_to_enemy flag
    // count.
    unit(REGIMENT_UNIT).side = 1;
    CurrentPlayer = 0;
    // While the brigade's leader is unknown, the box falls back to the unit's own leader, 900.
    EXPECT_EQ(get_leader_for_unit_box(REGIMENT_UNIT).id, 900);
    gLeaderTable[BRIGADE_LEADER].known_to_enemy = 1;
    EXPECT_EQ(get_leader_for_unit_box(REGIMENT_UNIT).id, 902);
    EXPECT_EQ(get_effective_leader_for_unit_box(REGIMENT_UNIT).id, 902);
    EXPECT_EQ(get_effective_leader(REGIMENT_UNIT).id, 902);  // the rules always use him
}

}  // namespace
