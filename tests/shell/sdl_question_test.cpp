// A question raised in play on the battle screen of the demo battle, in the
// real window under a virtual display: the program's own box shows over the
// battle screen, is read back from the window (build/screens/battle-question.png)
// and answered from the keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/question_box.h"
#include "platform/display.h"
#include "platform/sdl/display_sdl.h"
#include "platform/window.h"
#include "png_file.h"
#include "sdl_battle_run.h"
#include "shell/phase_change.h"
#include "ui/message_box.h"

namespace {

std::vector<std::uint32_t> g_pixels;
int g_width = 0;
int g_height = 0;
int g_phase = 0;
int g_answer = -1;
int g_step = 0;
PixelRect g_box{};

constexpr const char* kQuestion =
    "Our fusillade might spook a few birds,\nSir, but we might better save our shells\nfor an enemy as can shoot "
    "back!\n Are you sure you want to attack there?";

// The timer runs on inside the box's own loop: its next turn reads the window and answers.
void drive(WindowHandle, int id, std::uint32_t)
{
    // The turn's notice comes first: Enter answers it before the question is raised.
    if (g_step == 0 && hwndMyMsgBox != NO_WINDOW) {
        queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        queue_key_input(0, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        return;
    }
    switch (g_step++) {
    case 0:
        g_phase = CurrentPhase;
        g_answer = request_message_choice(119, ASK_THIS_MACHINE_AND_TELL, BOX_TYPE_YES_NO, "", "%s", kQuestion);
        break;
    case 1:
        g_box = get_window_desktop_box(hwndMyMsgBox);
        mark_whole_display_changed();
        flush_display();
        read_sdl_window_pixels(&g_pixels, &g_width, &g_height);
        queue_key_input(1, KEY_TAB, key_scan_code(KEY_TAB), 1);
        queue_key_input(0, KEY_TAB, key_scan_code(KEY_TAB), 1);
        queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        queue_key_input(0, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        break;
    default:
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

TEST(BattleScreenInItsWindow, AQuestionShowsInTheProgramsOwnBox)
{
    EXPECT_EQ(run_demo_battle_in_window(drive, 400), 0);

    EXPECT_TRUE(is_battle_screen_phase(g_phase)) << g_phase;
    EXPECT_EQ(g_answer, 7);  // Tab went from Yes to No
    ASSERT_EQ(g_width, 640);
    ASSERT_EQ(g_height, 480);
    ASSERT_FALSE(rect_is_empty(g_box));
    ASSERT_FALSE(message_boxes_shown().empty());
    EXPECT_EQ(message_boxes_shown().back(), kQuestion);
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/battle-question.png", g_pixels, g_width,
                               g_height, &error))
        << error;
    // The box stands centred on the frame.
    EXPECT_LE(std::abs((g_box.left + g_box.right) / 2 - 320), 1);
}

}  // namespace
