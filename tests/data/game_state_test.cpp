// The game-wide state's tests of who may act.
#include "data/game_state.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerCanAct, RefusedOnlyWhileTheSideToMoveIsNotPlayedHere)
{
    const struct {
        int auto_play, modem, current, local, strict, result;
        const char* what;
    } cases[] = {
        {0, 0, 1, 0, 1, 1, "nobody else moves"},
        {1, 0, 0, 0, 0, 1, "hot seat, not strict: whatever AutoPlay says"},
        {1, 0, 1, 0, 1, 0, "strict and the other side moves"},
        {1, 0, 0, 0, 1, 1, "strict and our own side moves"},
        {1, 1, 0, 0, 0, 0, "a modem game refuses whatever the argument"},
        {1, 1, 0, 0, 1, 0, ""},
        {0, 1, 1, 0, 1, 1, "a modem game while this machine moves"},
    };
    for (const auto& c : cases) {
        AutoPlay = c.auto_play;
        modem_game = c.modem;
        CurrentPlayer = c.current;
        LocalSide = c.local;
        EXPECT_EQ(check_player_can_act(c.strict), c.result) << c.what;
    }
}

}  // namespace
