// The board loss and recovery formulas: the Beginner tables of rally, flight
// and retreat, the class tables with their time factors, the hot lead at the
// higher levels, and the movement draws with the computer's lighter table.
#include "rules/board/board_losses.h"

#include <gtest/gtest.h>

#include "platform/random.h"
#include "tests/rules/board/board_formula_fixture.h"

namespace {

// These tests drive the formulas that turn a unit's ratings, class and situation into organisation
// and health points lost or regained. Each test places units with the fixture, sets the shared
// state the formulas read (level, turn kind, unit flags, leader ratings, terrain) and compares
// whole results, whose sign tells a loss from a recovery. Expected values are written out as
// numbers, except for the movement losses, which come from random draws. Those are predicted by
// replaying the same seed through the same table, so the generator must be seeded again right
// before each call under test.
class BoardLosses : public BoardFormulaTest {};

TEST_F(BoardLosses, BeginnerRallyFlightAndRetreatReadTheTables)
{
    // The same unit serves both halves of the test, so the flag set further down is the only
    // difference between -5 and -3.
    const int u = add_unit(0, 1, 2, 2);
    EXPECT_EQ(f_unit_flee_rally_org(u), -5);
    EXPECT_EQ(f_unit_flee_rally_health(u), -5);
    EXPECT_EQ(f_unit_retreat_org(u), 5);
    EXPECT_EQ(f_unit_retreat_health(u), 5);
    unit(u).unit_flags |= UF_IN_FLIGHT_STEP;
    EXPECT_EQ(f_unit_flee_rally_org(u), -3);
    EXPECT_EQ(f_unit_flee_rally_health(u), -3);
    EXPECT_TRUE(logged("f_unit_flee_rally_org (1) rv=-3"));
}

TEST_F(BoardLosses, AboveBeginnerTheRatingsDecideAndAZeroSumGivesNothing)
{
    const int u = add_unit(0, 1, 2, 2);
    // From here the tables give way to a quotient of a fixed number by the summed ratings. The
    // result is cut toward zero, so 11.57 becomes 11, or -11 where the points are regained.
    play_level = 2;
    // 270 / (150 + 100 + 50 + 50) x 15 = 11.57; 308 / 400 x 15 = 11.55.
    EXPECT_EQ(f_unit_flee_rally_org(u), -11);
    EXPECT_EQ(f_unit_flee_rally_health(u), -11);
    EXPECT_EQ(f_unit_retreat_org(u), 11);
    BoardUnit& r = unit(u);
    // With the leader's organisation cleared as well, the divisor is zero, and the formula must
    // answer 0 instead of dividing.
    r.experience = r.quality = r.organization = 0;
    r.morale = 0;
    gBoardBattle.leader_db_info[0].organisation = 0;
    EXPECT_EQ(f_unit_retreat_org(u), 0) << "no division by a zero sum";
    EXPECT_EQ(f_unit_retreat_health(u), 0);
    // Ratings far below a fighting unit's would give more than 99.
    r.experience = 1;
    gBoardBattle.leader_db_info[0].organisation = 0;
    EXPECT_EQ(f_unit_retreat_org(u), 99);
}

TEST_F(BoardLosses, ClassTablesWithTheirTimeFactors)
{
    const int infantry = add_unit(0, 0, 2, 2);
    const int battery = add_unit(UNIT_TYPE_ARTILLERY, 1, 2, 3);
    // The routine is a plain function pointer, so only lambdas without captures fit beside the
    // named functions. A positive loss takes points away and a negative one gives them back.
    struct Case {
        const char* what;
        int (*routine)(int);
        int unit, kind, dug_in, loss;
    };
    // The second argument picks the role, 0 for the attacker and 1 for the defender. Binding it
    // here gives the firing routines the one-argument form the table needs.
    const auto attacker_org = [](int u) { return f_update_org_for_firing(u, 0); };
    const auto defender_org = [](int u) { return f_update_org_for_firing(u, 1); };
    const auto defender_health = [](int u) { return f_update_health_for_firing(u, 1); };
    // Time factors apply after the table lookup and the fraction is dropped: a night rest turns 3
    // into 4.5 and then 4. Firing at dawn likewise lifts 5 to 7, while firing at night stays at
    // the daytime 5.
    const Case cases[] = {
        // Class 0 rests -8: entry 8 of the organisation table is 3.
        {"rest by day", f_unit_rested_this_turn_org, infantry, TIME_DAY, 0, -3},
        {"rest at night", f_unit_rested_this_turn_org, infantry, TIME_NIGHT, 0, -4},
        {"health rest at night", f_unit_rested_this_turn_health, infantry, TIME_NIGHT, 0, -3},
        {"dug in, class 0: a zero entry", f_unit_rested_this_turn_org, infantry, TIME_DAY, 1, 0},
        {"dug in battery", f_unit_rested_this_turn_org, battery, TIME_DAY, 1, -4},
        {"attacker fires: entry 2 of the organisation table is 0", attacker_org, infantry, TIME_DAY, 0, 0},
        {"defender fires", defender_org, infantry, TIME_DAY, 0, 5},
        {"defender fires at dawn", defender_org, infantry, TIME_DAWN, 0, 7},
        {"defender fires at dusk", defender_health, infantry, TIME_DUSK, 0, 7},
        {"defender fires at night", defender_org, infantry, TIME_NIGHT, 0, 5},
        {"infantry changes formation", f_unit_org_changed_formation, infantry, TIME_DAY, 0, 2},
        {"battery unlimbers: recovers", f_unit_org_changed_formation, battery, TIME_DAY, 0, -1},
    };
    for (const Case& c : cases) {
        // The routines take the time of day from this turn entry, so it has to be set before each
        // call.
        turn_time_table[0].kind = c.kind;
        // The whole flag word is overwritten, so a dug-in row cannot affect the next row on the
        // same unit.
        unit(c.unit).unit_flags = c.dug_in ? UF_DUG_IN : 0;
        EXPECT_EQ(c.routine(c.unit), c.loss) << c.what;
    }
    // This line was logged by the night rest row inside the loop: -3 x 1.5 = -4.5, cut to -4.
    EXPECT_TRUE(logged("altering org by 1.5 for night rest = -4"));
    play_level = 2;
    BoardUnit& b = unit(battery);
    // Low ratings make a small divisor and so a visible result; both quotients are cut toward
    // zero, 3.86 to 3 and 2.57 to 2.
    b.experience = b.quality = 10;
    b.morale = 10;
    gBoardBattle.leader_db_info[0].organisation = 10;
    // 270 / 70 = 3.86 and 308 / 120 = 2.57, both regained.
    EXPECT_EQ(f_unit_org_changed_formation(battery), -3);
    EXPECT_EQ(f_unit_health_changed_formation(battery), -2);
    // The class tables have no entry for this type, and the lookup must fall back to 0 rather than
    // read beyond them.
    unit(infantry).unit_type = 9;
    EXPECT_EQ(f_unit_rested_this_turn_org(infantry), 0) << "a unit type no table holds";
}

TEST_F(BoardLosses, HotLeadByLevelAndTimeOfDay)
{
    const int u = add_unit(0, 1, 2, 2);
    unit(u).health = 80;
    // At Beginner the last argument is scaled to a table offset: 0.02 gives 6 and 0.1 gives 30, a
    // factor of 300. Offsets are then held within 1 to 12, which is what the first two checks
    // reach from either end.
    EXPECT_EQ(f_update_health_from_hot_lead(u, 0, 0.1), 5) << "Beginner: offset 30 held to 12";
    EXPECT_EQ(f_update_health_from_hot_lead(u, 0, 0.001), 0) << "Beginner: offset 0 raised to 1";
    EXPECT_EQ(f_update_org_from_hot_lead(u, 0, 0.02), 2) << "offset 6";
    play_level = 1;
    EXPECT_EQ(f_update_health_from_hot_lead(u, 0, 0.1), 24);
    turn_time_table[0].kind = TIME_DAWN;
    // Dawn multiplies the daytime 24 by 1.5. The limit of 99 still holds with that factor in
    // force, as the 0.9 check shows.
    EXPECT_EQ(f_update_health_from_hot_lead(u, 0, 0.1), 36);
    EXPECT_TRUE(logged("altering health by 1.5 for eve/morn hot lead = 36"));
    EXPECT_EQ(f_update_health_from_hot_lead(u, 0, 0.9), 99) << "at most 99";
    // Back to day before the organisation check, so that its 9 is the bare quotient without a time
    // factor.
    turn_time_table[0].kind = TIME_DAY;
    // 270 / 350 x 12 = 9.26.
    EXPECT_EQ(f_update_org_from_hot_lead(u, 0, 0.5), 9);
}

// The draws of a move: v draws from the table, v the organisation table's entry.
int expected_draws(const int* table, int v, std::uint32_t seed)
{
    // Seeding here makes the sum repeatable, but the draws move the shared generator on. A caller
    // must seed again before running the real formula.
    set_random_seed(seed);
    int sum = 0;
    for (int i = 0; i < v; ++i) {
        // Scales a draw from 0 to 32767 onto the twelve table entries: 16384 gives 6 and 32767
        // gives 11. This must stay the same mapping the formula uses, or the replay picks other
        // entries.
        sum += table[get_random_number() * 12 / 32768];
    }
    return sum;
}

TEST_F(BoardLosses, MovesCostDrawsAndTheComputerDrawsLighterOnlyForItsSide)
{
    const int u = add_unit(0, 1, 2, 2);
    terrain(TV_ORG_COST, 12);
    constexpr std::uint32_t kSeed = 99;
    set_random_seed(kSeed);
    EXPECT_EQ(f_move_affect_on_org(u), 0) << "Beginner: a move costs nothing";

    play_level = 1;
    // A terrain cost of 12 leads to the organisation table's entry 5, hence five draws. Both
    // tables are replayed from one seed, so they differ by their entries alone.
    const int normal = expected_draws(kMoveDrawTable, 5, kSeed);
    const int light = expected_draws(kAiMoveDrawTable, 5, kSeed);
    ASSERT_NE(normal, light) << "the seed must tell the tables apart";
    struct Case {
        const char* what;
        int game_type, player, auto_play, light_flag, expected;
    };
    // The lighter table needs both the switch and a game type that gives this side to the
    // computer. AutoPlay is varied within both game types to show that it does not decide the
    // matter.
    const Case cases[] = {
        {"a human side", GAME_TYPE_HOT_SEAT, 0, 0, 1, normal},
        {"a human side played at the other machine", GAME_TYPE_HOT_SEAT, 0, 1, 1, normal},
        {"the computer's side", GAME_TYPE_COMPUTER_SIDE_0, 0, 1, 1, light},
        {"the computer's side, seen from a machine that plays it", GAME_TYPE_COMPUTER_SIDE_0, 0, 0, 1, light},
        {"the computer's side, lighter losses switched off", GAME_TYPE_COMPUTER_SIDE_0, 0, 1, 0, normal},
    };
    for (const Case& c : cases) {
        GameType = c.game_type;
        CurrentPlayer = c.player;
        AutoPlay = c.auto_play;
        g_ai_light_move_losses = c.light_flag;
        // Every call uses up draws, so each row starts from the seed again to be comparable with
        // the replayed sums.
        set_random_seed(kSeed);
        EXPECT_EQ(f_move_affect_on_org(u), c.expected) << c.what;
    }
    AutoPlay = 0;
    EXPECT_EQ(play_level, 1) << "the level is put back";

    unit(u).unit_flags |= UF_IN_FLIGHT_STEP;
    GameType = GAME_TYPE_HOT_SEAT;
    // The flight step takes 3 off the terrain's 12, and entry 9 of the table asks for three draws
    // instead of five.
    const int regained = expected_draws(kMoveDrawTable, 3, kSeed);
    // A sum of zero would look the same with either sign and could not show that the points are
    // regained.
    ASSERT_GT(regained, 0);
    set_random_seed(kSeed);
    EXPECT_EQ(f_move_affect_on_org(u), -regained) << "in the flight step a move restores (offset 9)";
    // The flag is cleared so that the zero results come from the terrain alone and not from the
    // flight step.
    unit(u).unit_flags = 0;
    terrain(TV_ORG_COST, 0);
    EXPECT_EQ(f_move_affect_on_org(u), 0) << "a terrain without cost by day";
    EXPECT_EQ(f_move_affect_on_health(u), 0);
}

}  // namespace
