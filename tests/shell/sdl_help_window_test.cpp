// The help over the battle screen of the demo battle in the real window under
// a virtual display: F1's contents, and Shift-F1's search with words typed,
// read back from the window (build/screens/help-contents.png, help-search.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/imgui_layer.h"
#include "platform/window.h"
#include "sdl_battle_run.h"

namespace {

int g_step = 0;
std::vector<std::uint32_t> g_pictures[2];

void press(int key, int step, int at)
{
    if (step == at) {
        imgui_key(key, true);
    } else if (step == at + 1) {
        imgui_key(key, false);
    }
}

// Each help window runs its own loop inside the timer's step; the timer goes
// on driving it. Escape closes it.
void drive(WindowHandle, int id, std::uint32_t)
{
    if (g_step == 0 && answer_open_box()) {
        return;
    }
    const int step = g_step++;
    if (step == 0) {
        send_window_message(get_main_window(), MSG_COMMAND, 40077, 0);
        send_window_message(get_main_window(), MSG_COMMAND, 40084, 0);
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        return;
    }
    if (step == 4) {
        g_pictures[0] = read_window_picture();
    }
    press(KEY_ESCAPE, step, 5);
    if (step == 9) {
        for (const char c : std::string("night light")) {
            imgui_typed_char(static_cast<unsigned char>(c));
        }
    }
    if (step == 13) {
        g_pictures[1] = read_window_picture();
    }
    press(KEY_ESCAPE, step, 14);
}

TEST(BattleScreenInItsWindow, TheHelpShowsItsContentsAndWhatASearchFinds)
{
    EXPECT_EQ(run_demo_battle_in_window(drive, 150), 0);
    const char* names[] = {"help-contents", "help-search"};
    expect_window_pictures(names, g_pictures, 2);
}

}  // namespace
