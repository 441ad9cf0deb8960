// The Options, Game Speed and About dialogs over the battle screen of the
// demo battle in the real window under a virtual display, read back from the
// window (build/screens/options-dialog.png, game-speed-dialog.png, about-box.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/imgui_layer.h"
#include "platform/window.h"
#include "sdl_battle_run.h"

namespace {

int g_step = 0;
std::vector<std::uint32_t> g_pictures[3];

// Each dialog runs its own loop inside the timer's step; the timer goes on
// driving it. Enter confirms a dialog, Escape cancels the Game Speed dialog.
void drive(WindowHandle, int id, std::uint32_t)
{
    if (g_step == 0 && answer_open_box()) {
        return;
    }
    switch (g_step++) {
    case 0:
        send_window_message(get_main_window(), MSG_COMMAND, 40149, 0);
        send_window_message(get_main_window(), MSG_COMMAND, 40110, 0);
        send_window_message(get_main_window(), MSG_COMMAND, 40053, 0);
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    case 3:
        g_pictures[0] = read_window_picture();
        break;
    case 4:
        imgui_key(KEY_RETURN, true);
        break;
    case 5:
        imgui_key(KEY_RETURN, false);
        break;
    case 8:
        g_pictures[1] = read_window_picture();
        break;
    case 9:
        imgui_key(KEY_ESCAPE, true);
        break;
    case 10:
        imgui_key(KEY_ESCAPE, false);
        break;
    case 13:
        g_pictures[2] = read_window_picture();
        break;
    case 14:
        imgui_key(KEY_RETURN, true);
        break;
    case 15:
        imgui_key(KEY_RETURN, false);
        break;
    default:
        break;
    }
}

TEST(BattleScreenInItsWindow, TheOptionsGameSpeedAndAboutDialogsShowOverTheBattleScreen)
{
    EXPECT_EQ(run_demo_battle_in_window(drive, 150), 0);
    const char* names[] = {"options-dialog", "game-speed-dialog", "about-box"};
    expect_window_pictures(names, g_pictures, 3);
}

}  // namespace
