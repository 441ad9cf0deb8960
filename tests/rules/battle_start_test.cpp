// The start of a loaded battle: the turn changeover's bookkeeping turns the
// loaded tables into turn 1 of the first player.
#include "rules/battle_start.h"

#include <gtest/gtest.h>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

// Checks both outcomes of loading a battle: a good load arrives at turn 1 of the first player with
// the title updated, and a refused one leaves the running battle's turn and player alone.
class BattleStart : public StartedDemoBattle {};

TEST_F(BattleStart, ChangeoverBringsTheBattleToTurnOneOfTheFirstPlayer)
{
    // Being static, the counter can be used by a lambda that captures nothing; it is zeroed below
    // because it outlives a repeated run.
    static int title_updates;
    title_updates = 0;
    shell_hooks.update_main_window_title = [] { ++title_updates; };
    load_demo();
    EXPECT_GE(title_updates, 1);
    EXPECT_EQ(currentturn, 1);
    EXPECT_EQ(currentpart, 0);
    EXPECT_EQ(CurrentPlayer, CurrentScenario.first_player);
    EXPECT_EQ(currenttime, CurrentScenario.first.time);
    EXPECT_EQ(gLoading, 0);
    EXPECT_EQ(gOrigVictoryPoints[0], CurrentScenario.VP[0]);
    EXPECT_EQ(gOrigVictoryPoints[1], CurrentScenario.VP[1]);
}

TEST_F(BattleStart, RefusedLoadStartsNothing)
{
    // A battle is started first, so the refused load has a real turn and player it could wrongly
    // change.
    load_demo();
    const int turn = currentturn;
    const int player = CurrentPlayer;
    std::string error;
    EXPECT_FALSE(load_and_start_battle("nothing.nsc", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(currentturn, turn);
    EXPECT_EQ(CurrentPlayer, player);
}

}  // namespace
