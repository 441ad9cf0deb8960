// The title screen in the real window under a virtual display, and
// "Select a Session" over it from the Multiplayer button; each read back and
// written as a PNG for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/screen_states.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"
#include "png_file.h"
#include "sdl_battle_run.h"
#include "shell/frame_window.h"

namespace {

struct Seen {
    int step = 0;
    int title_phase = 0;
    int after_cancel_phase = 0;
    std::vector<std::uint32_t> title;
    std::vector<std::uint32_t> dialog;
};
Seen g_seen;

// The Multiplayer button's area (the title's second row, first button).
constexpr int kMultiplayerX = 185;
constexpr int kMultiplayerY = 401;

void drive(WindowHandle, int id, std::uint32_t)
{
    switch (g_seen.step++) {
    case 1:
        g_seen.title_phase = CurrentPhase;
        g_seen.title = read_window_picture();
        break;
    case 2:
        // The dialog runs its own loop inside the click, and this timer goes on.
        queue_mouse_input(MSG_MOUSE_MOVE, kMultiplayerX, kMultiplayerY);
        queue_mouse_input(MSG_LEFT_DOWN, kMultiplayerX, kMultiplayerY);
        queue_mouse_input(MSG_LEFT_UP, kMultiplayerX, kMultiplayerY);
        break;
    case 5:
        g_seen.dialog = read_window_picture();
        break;
    case 6:
        imgui_key(KEY_ESCAPE, true);
        break;
    case 7:
        imgui_key(KEY_ESCAPE, false);
        break;
    case 9:
        g_seen.after_cancel_phase = CurrentPhase;
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

TEST(TitleScreenInItsWindow, TheTitleAndSelectASessionOverIt)
{
    EXPECT_EQ(run_title_in_window(drive, 150), 0);
    EXPECT_EQ(g_seen.title_phase, PHASE_TITLE_MENU);
    EXPECT_EQ(g_seen.after_cancel_phase, PHASE_TITLE_MENU) << "a cancelled session choice leaves the title";
    ASSERT_EQ(g_seen.title.size(), 640u * 480u);
    ASSERT_EQ(g_seen.dialog.size(), 640u * 480u);
    EXPECT_NE(g_seen.title, g_seen.dialog) << "the dialog shows over the title";
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/title-screen-window.png", g_seen.title, 640,
                               480, &error))
        << error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/select-session-dialog.png", g_seen.dialog, 640,
                               480, &error))
        << error;
}

}  // namespace
