// Battle events, history events and the decay of the morale modifier.
#include "rules/vok/morale_modifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "platform/trace_log.h"
#include "rules/combat_log.h"
#include "tests/harness/formula_log_folder.h"

namespace {

// One side at regiment scale: two regiments of brigade A, one of brigade B in
// the same division, one regiment of another corps, one regiment off the map,
// and an enemy regiment.
class MoraleEvents : public testing::Test {
protected:
    enum { A1, A2, B1, OTHER_CORPS, ARRIVING, ENEMY };

    void SetUp() override
    {
        CurrentScenario.level = 3;
        allocate_unit_table(8, false);
        allocate_org_table(8, false);
        allocate_leader_table(4, false);
        struct Org {
            int side, corps, division, brigade;
        } orgs[] = {{0, 1, 10, 100}, {0, 1, 10, 100}, {0, 1, 10, 200},
                    {0, 2, 20, 300}, {0, 1, 10, 100}, {1, 5, 50, 500}};
        for (int i = 0; i < 6; ++i) {
            OrgData& o = gOrgTable[gNumOrgs++];
            o.side = orgs[i].side;
            o.corps_id = orgs[i].corps;
            o.division_id = orgs[i].division;
            o.brigade_id = orgs[i].brigade;
            o.org_level = REGIMENT;
            UnitData& u = gUnitDataTable[gNumUnits++];
            u.side = orgs[i].side;
            u.org_addr = i;
            u.arrival_turn = i == ARRIVING ? 3 : 0;
        }
        LeaderData& l = gLeaderTable[gNumLeaders++];
        l.loyalty = 55;
        l.curr_health = 0;
    }
    static int m(int unit) { return gUnitDataTable[unit].morale_modifier; }
};

TEST_F(MoraleEvents, AnOwnLeaderKilledIsFeltThroughTheEchelons)
{
    VOK_morale_event_effect(A1, NO_NOTHING, 0, ME_OWN_LEADER_HIT);
    EXPECT_EQ(m(A1), -22 - 4 - 4);  // round_nearest(22.0), brigade and division
    EXPECT_EQ(m(A2), -8);           // brigade 4 + division 4
    EXPECT_EQ(m(B1), -4);           // division
    EXPECT_EQ(m(OTHER_CORPS), 0);   // the army gets nothing at this level
    EXPECT_EQ(m(ARRIVING), 0);      // not on the map
    EXPECT_EQ(m(ENEMY), 0);         // the other side is never touched

    gLeaderTable[0].curr_health = 40;  // wounded: round_nearest(11.0) on the unit, 6 on its brigade
    VOK_morale_event_effect(B1, NO_NOTHING, 0, ME_OWN_LEADER_HIT);
    EXPECT_EQ(m(B1), -4 - 11 - 6);
    EXPECT_EQ(m(A1), -30);
}

TEST_F(MoraleEvents, AmountsByEventAndLevel)
{
    struct Case {
        int event, org_level, unit_change, same_brigade_change;
    } cases[] = {
        {ME_UNIT_BROKE, REGIMENT, -4 - 3 - 3, -4 - 3 - 3},  // r 2: brigade 4, division 3, army 3
        {ME_UNIT_BROKE, BRIGADE, -4 - 3 - 3, -4 - 3 - 3},   // r 1 gives the same
        {ME_UNIT_BROKE, DIVISION, -10 - 8, -10 - 8},        // r 0: grandparent 10, army 8
        {ME_TOOK_HEX, REGIMENT, 2 + 2 + 2 + 1, 2 + 2 + 1},
        {ME_OWN_LEADER_KILLED, CORPS, 0, 0},  // r -1 has no entry
        {13, REGIMENT, 0, 0},
        {20, REGIMENT, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        gOrgTable[A1].org_level = c.org_level;
        VOK_morale_event_effect(A1, NO_NOTHING, 0, c.event);
        EXPECT_EQ(m(A1), c.unit_change) << "event " << c.event << " level " << c.org_level;
        EXPECT_EQ(m(A2), c.same_brigade_change) << "event " << c.event << " level " << c.org_level;
    }
}

TEST_F(MoraleEvents, NightChangesRestAndMarchAndTheModifierIsClamped)
{
    TimePeriod day{};
    TimePeriod night{};
    night.night = 1;
    gTurnTimes = {day, night};
    gNumTurnTimes = 2;
    currenttime = 1;
    VOK_morale_event_effect(A1, NO_NOTHING, 0, ME_RESTED);
    EXPECT_EQ(m(A1), 8);
    VOK_morale_event_effect(A2, NO_NOTHING, 0, ME_MOVED);
    EXPECT_EQ(m(A2), -16);
    currenttime = 0;
    VOK_morale_event_effect(B1, NO_NOTHING, 0, ME_MOVED);
    EXPECT_EQ(m(B1), 0);

    gUnitDataTable[A1].morale_modifier = 98;
    VOK_morale_event_effect(A1, NO_NOTHING, 0, ME_OVERSUPPLIED);
    EXPECT_EQ(m(A1), 100);
    gUnitDataTable[A2].morale_modifier = -97;
    VOK_morale_event_effect(A2, NO_NOTHING, 0, ME_FRIENDLY_FIRE);
    EXPECT_EQ(m(A2), -100);
}

// A change of the unit alone (a rest) still clamps every modifier of its side
// on the map that lies beyond the limit, and leaves the rest as they were.
TEST_F(MoraleEvents, AUnitsOwnChangeClampsItsSideLikeASpreadDoes)
{
    const struct {
        int unit, brigade, division, corps, army;
    } spreads[] = {{4, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {-3, 0, 0, 0, 0}, {4, 1, 0, 0, 0}, {0, 0, 0, 0, 2}};
    for (const auto& c : spreads) {
        SetUp();
        const int start[] = {150, -130, 7, -200, 400, 300};  // A1, A2, B1, OTHER_CORPS, ARRIVING, ENEMY
        for (int i = 0; i < 6; ++i) {
            gUnitDataTable[i].morale_modifier = start[i];
        }
        VOK_spread_morale_change(B1, c.unit, c.brigade, c.division, c.corps, c.army);
        const auto clamp = [](int v) { return std::max(-MORALE_MODIFIER_LIMIT, std::min(MORALE_MODIFIER_LIMIT, v)); };
        const int same_brigade = c.brigade + c.division + c.corps + c.army;
        EXPECT_EQ(m(A1), clamp(150 + c.division + c.corps + c.army)) << c.unit;
        EXPECT_EQ(m(A2), clamp(-130 + c.division + c.corps + c.army)) << c.unit;
        EXPECT_EQ(m(B1), clamp(7 + c.unit + same_brigade)) << c.unit;
        EXPECT_EQ(m(OTHER_CORPS), clamp(-200 + c.army)) << c.unit;
        EXPECT_EQ(m(ARRIVING), 400) << c.unit;  // off the map: untouched
        EXPECT_EQ(m(ENEMY), 300) << c.unit;     // the other side: untouched
    }
}

TEST_F(MoraleEvents, DecayMovesTowardZeroBySteps)
{
    const struct {
        int before, after;
    } cases[] = {{50, 42}, {10, 6}, {1, 0}, {-30, -22}, {25, 21}, {26, 18}, {0, 0}, {100, 84}, {-76, -60}};
    for (const auto& c : cases) {
        gUnitDataTable[A1].morale_modifier = c.before;
        EXPECT_EQ(VOK_decay_morale_modifier(A1), c.after) << c.before;
    }
}

TEST_F(MoraleEvents, HistoryEventsAndTheirLogLines)
{
    const FormulaLogFolder log;
    CurrentPlayer = 1;
    EXPECT_EQ(VOK_f_history_modifier(A1, HM_WIN_SKIRMISH), 0);  // side 0 is not in play
    EXPECT_STREQ(combat_log_slot(1), "VOK_f_history_modifier\n");
    EXPECT_STREQ(combat_log_slot(3), "VOK_f_history_modifier  (1) rv=0\n");  // no line for a zero change

    gUnitDataTable[A1].leader_addr = 0;
    EXPECT_EQ(VOK_f_history_modifier(A1, HM_LEADER_DEATH_ENEMY), -5);
    EXPECT_STREQ(combat_log_slot(6), "  Info : ");  // one level in, inside the formula
    EXPECT_STREQ(combat_log_slot(7), "Applying History Modifier (unitnum=0) HM_LEADER_DEATH_ENEMY\n");
    EXPECT_EQ(VOK_f_history_modifier(ENEMY, HM_WIN_SKIRMISH), 1);
    EXPECT_EQ(VOK_f_history_modifier(A1, HM_LOST_SKIRMISH), -2);
    EXPECT_EQ(VOK_f_history_modifier(A1, HM_I_STAND_FAST), 5);
    EXPECT_EQ(VOK_f_history_modifier(A1, 99), 0);
}

}  // namespace
