// The start-up wiring: each layer's install function fills the hooks it answers.
#include "shell/layer_wiring.h"

#include <gtest/gtest.h>

#include "ai/computer_player.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/hooks.h"
#include "shell/window_title.h"
#include "view/map_view.h"

namespace {

TEST(LayerWiring, EachLayerAnswersItsOwnHooks)
{
    wire_layers();

    // The host's copy of the warnings to the computer's log follows the kind of game.
    const struct {
        int game_type, auto_play, moving;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {3, 1, 0}, {11, 1, 1}};
    for (const auto& c : cases) {
        GameType = c.game_type;
        AutoPlay = c.auto_play;
        EXPECT_EQ(host_hooks.computer_side_moving(), c.moving) << c.game_type << " " << c.auto_play;
    }

    // The view's origin and the shell's title.
    battle_view_hooks.set_view_origin(4, 2);
    EXPECT_EQ(map_origin_x, 4);
    EXPECT_EQ(map_origin_y, 2);
    gMainWindowTitle[0] = '\0';
    shell_hooks.update_main_window_title();
    EXPECT_STREQ(gMainWindowTitle, "Ironvale");
}

}  // namespace
