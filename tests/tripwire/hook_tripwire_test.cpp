// The hook tripwire: a battle-view or shell hook that changes the game's
// state fails the test; one that only shows passes, and so do the defaults.
#include "tests/tripwire/hook_tripwire.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"

namespace {

int g_shown = 0;  // not registered: what a screen keeps for itself

TEST(HookTripwire, AHookThatChangesTheGameFailsTheTest)
{
    battle_view_hooks.refresh_map_window = [](int) { ++currentturn; };
    EXPECT_NONFATAL_FAILURE(battle_view_hooks.refresh_map_window(1),
                            "The presentation hook refresh_map_window changed the game's state");
    shell_hooks.update_main_window_title = [] { GameType = 3; };
    EXPECT_NONFATAL_FAILURE(shell_hooks.update_main_window_title(),
                            "The presentation hook update_main_window_title changed the game's state");
    // A query answered with a change is caught as well.
    battle_view_hooks.VOK_is_unit_visible = [](int) {
        ++CurrentPlayer;
        return 1;
    };
    EXPECT_NONFATAL_FAILURE(battle_view_hooks.VOK_is_unit_visible(0), "VOK_is_unit_visible");
}

// The rules play their sounds through the battle view's hook, so the
// tripwire sees them: a refusal's sound that changed the game is caught.
TEST(HookTripwire, TheRulesSoundsGoThroughTheWatchedHook)
{
    static int played = -1;
    battle_view_hooks.play_sound_effect = [](int row, int) { played = row; };
    AutoPlay = 1;
    modem_game = 1;
    EXPECT_EQ(check_player_can_act(1), 0);
    EXPECT_GE(played, 0);
    battle_view_hooks.play_sound_effect = [](int, int) { ++currentturn; };
    EXPECT_NONFATAL_FAILURE((void)check_player_can_act(1),
                            "The presentation hook play_sound_effect changed the game's state");
    // Pauses are watched alike.
    battle_view_hooks.pause = [](int) { ++currentpart; };
    EXPECT_NONFATAL_FAILURE(battle_view_hooks.pause(10), "The presentation hook pause changed the game's state");
}

TEST(HookTripwire, HooksThatOnlyShowPass)
{
    battle_view_hooks.refresh_map_window = [](int flag) { g_shown += flag; };
    battle_view_hooks.refresh_map_window(2);
    EXPECT_EQ(g_shown, 2);
    // A change undone before the call returns leaves the state as it was.
    battle_view_hooks.redraw_hex = [](int) {
        const int turn = currentturn;
        currentturn = 99;
        currentturn = turn;
    };
    battle_view_hooks.redraw_hex(101);
    // The defaults do nothing and are not watched.
    shell_hooks.change_phase(928, 929);
}

TEST(HookTripwire, ANestedCallIsJudgedWithTheOutermost)
{
    shell_hooks.change_phase = [](int, int new_state) {
        battle_view_hooks.refresh_map_window(new_state);
    };
    battle_view_hooks.refresh_map_window = [](int) { ++currentpart; };
    EXPECT_NONFATAL_FAILURE(shell_hooks.change_phase(928, 929), "change_phase");
}

TEST(HookTripwire, ThisMachinesStateIsTheScreensToChange)
{
    // The selection and the screen shown belong to this machine: a hook may set them.
    battle_view_hooks.select_unit_and_refresh = [](int, int unit) {
        CurrentUnit = unit;
        CurrentHex = 7;
    };
    battle_view_hooks.select_unit_and_refresh(-1, 3);
    EXPECT_EQ(CurrentUnit, 3);
}

}  // namespace
