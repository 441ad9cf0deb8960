// The battle list in the real window under a virtual display: opened from the
// battle, a flag and a battle chosen with the mouse, read back and written as
// a PNG; then Back to the title screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/screen_states.h"
#include "platform/bitmap_font.h"
#include "platform/window.h"
#include "png_file.h"
#include "sdl_battle_run.h"
#include "shell/battle_list_screen.h"
#include "shell/list_screen_cells.h"
#include "shell/phase_change.h"
#include "shell/scenario_list.h"
#include "view/generic_screen.h"

namespace {

struct Seen {
    int step = 0;
    int list_phase = 0;
    int side = -1;
    int selected = -1;
    int after_back_phase = 0;
    std::vector<std::uint32_t> list;
};
Seen g_seen;

// A press and release on the list screen's window, at its own coordinates.
void click(int x, int y)
{
    post_window_message(generic_screen_window(), MSG_LEFT_DOWN, 0, make_point_param(x, y));
    post_window_message(generic_screen_window(), MSG_LEFT_UP, 0, make_point_param(x, y));
}

void drive(WindowHandle, int id, std::uint32_t)
{
    if (answer_open_box()) {
        return;
    }
    switch (g_seen.step++) {
    case 0:
        // The way a player comes: from the title screen.
        change_phase(PHASE_TITLE_MENU);
        change_phase(PHASE_BATTLE_LIST);
        break;
    case 1:
        click(515, 56);  // the flag of side 1
        break;
    case 2: {
        const int row = get_font_height(button_font) + 2;
        click(LIST_SECOND_X + 20, LIST_Y + row / 2);  // the first alternate battle
        break;
    }
    case 3:
        g_seen.list_phase = CurrentPhase;
        g_seen.side = chosen_side;
        g_seen.selected = selected_scenario();
        g_seen.list = read_window_picture();
        click(53, 416);  // Back
        break;
    case 4:
        g_seen.after_back_phase = CurrentPhase;
        break;
    default:
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

TEST(ListScreensInTheWindow, TheBattleListTakesAFlagAndABattleAndBackGoesToTheTitle)
{
    g_seen = {};
    EXPECT_EQ(run_demo_battle_in_window(drive, 200), 0);
    EXPECT_EQ(g_seen.list_phase, PHASE_BATTLE_LIST);
    EXPECT_EQ(g_seen.side, 1);
    EXPECT_GE(g_seen.selected, 0);
    EXPECT_EQ(g_seen.after_back_phase, PHASE_TITLE_MENU);
    ASSERT_EQ(g_seen.list.size(), 640u * 480u);
    // The description's parchment where the backdrop is dark wood: the
    // screen fills the window from its top, with no menu bar over it.
    const std::uint32_t paper = g_seen.list[static_cast<std::size_t>(273) * 640 + 520];
    EXPECT_GT((paper >> 16) & 0xFF, 150u) << std::hex << paper;
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(
        write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/sdl-battle-list.png", g_seen.list, 640, 480, &error))
        << error;
}

}  // namespace
