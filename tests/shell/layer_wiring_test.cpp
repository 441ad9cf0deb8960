// The start-up wiring: each layer's install function fills the hooks it answers.
#include "shell/layer_wiring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/computer_player.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/hooks.h"
#include "platform/sound.h"
#include "platform/sound_recorder.h"
#include "platform/system_box.h"
#include "shell/window_title.h"
#include "ui/game_cursor.h"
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
    // The changeover hides the game cursor while the computer moves and shows it after.
    show_game_cursor();
    shell_hooks.show_game_cursor(0);
    EXPECT_EQ(game_cursor_shown(), 0);
    shell_hooks.show_game_cursor(1);
    EXPECT_EQ(game_cursor_shown(), 1);
}

// The no-sound notice of the start-up goes through the game's question box: its
// general kind, asked at this machine, OK, under "WARNING"; before start-up has
// given the program's box its font the system box stands in with the same
// caption and OK.
TEST(LayerWiring, TheNoSoundNoticeGoesThroughTheQuestionBox)
{
    wire_layers();
    EXPECT_EQ(host_hooks.program_message_box, nullptr) << "the program's box waits for its font";
    static std::vector<std::string> asked;
    asked.clear();
    host_hooks.scripted_answer = [](int message_id, const char* caption, const char* text) {
        asked.push_back(std::to_string(message_id) + " " + caption + ": " + text);
        return static_cast<int>(BOX_OK);
    };
    recorder_fail_next_open(true);
    init_sound();
    EXPECT_EQ(asked, std::vector<std::string>{"102 WARNING: Unable to install wave driver."});

    host_hooks.scripted_answer = nullptr;
    reset_sound();
    recorder_fail_next_open(true);
    init_sound();
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].caption, "WARNING");
    EXPECT_EQ(shown_system_boxes()[0].buttons, SystemBoxButtons::Ok);
}

}  // namespace
