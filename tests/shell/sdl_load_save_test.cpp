// The load and save screen over the battle screen of the demo battle in the
// real window under a virtual display: Save As opens it with the game's own
// overview, a name typed and Enter save the game, and Load lists that save;
// read back from the window (build/screens/sdl-save-screen.png, sdl-load-screen.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window.h"
#include "sdl_battle_run.h"
#include "shell/load_save_screen.h"

namespace {

int g_step = 0;
std::vector<std::uint32_t> g_pictures[2];
std::vector<std::string> g_listed;

void type(const char* text)
{
    for (const char* c = text; *c; ++c) {
        queue_char_input(*c);
    }
}

void key(int k)
{
    queue_key_input(1, k, key_scan_code(k), 1);
    queue_key_input(0, k, key_scan_code(k), 1);
}

// Each screen runs its own loop inside the timer's step; the timer goes on driving it.
void drive(WindowHandle, int id, std::uint32_t)
{
    if (g_step == 0 && answer_open_box()) {
        return;
    }
    switch (g_step++) {
    case 0:
        // The program's game folder is the working folder; its saves go here.
        std::filesystem::create_directory("savegame");
        send_window_message(get_main_window(), MSG_COMMAND, 40143, 0);
        send_window_message(get_main_window(), MSG_COMMAND, 40006, 0);
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    case 2:
        type("sdltest");
        break;
    case 4:
        g_pictures[0] = read_window_picture();
        key(KEY_RETURN);
        break;
    case 7:
        // The list's first row: the save just made.
        queue_mouse_input(MSG_MOUSE_MOVE, 150, 184);
        queue_mouse_input(MSG_LEFT_DOWN, 150, 184);
        queue_mouse_input(MSG_LEFT_UP, 150, 184);
        break;
    case 9:
        for (const SaveEntry& e : load_save_entries()) {
            g_listed.push_back(e.name);
        }
        g_pictures[1] = read_window_picture();
        key(KEY_ESCAPE);
        break;
    default:
        break;
    }
}

TEST(BattleScreenInItsWindow, TheSaveAndLoadScreensShowOverTheBattleScreen)
{
    EXPECT_EQ(run_demo_battle_in_window(drive, 150), 0);
    EXPECT_NE(std::find(g_listed.begin(), g_listed.end(), "sdltest"), g_listed.end());
    const char* names[] = {"sdl-save-screen", "sdl-load-screen"};
    expect_window_pictures(names, g_pictures, 2);
}

}  // namespace
