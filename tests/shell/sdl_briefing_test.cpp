// The objectives report in the real window under a virtual display: opened
// from the battle by its menu command, read back and written as a PNG, its
// description scrolled by the down button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/screen_states.h"
#include "platform/display.h"
#include "platform/sdl/display_sdl.h"
#include "platform/window.h"
#include "png_file.h"
#include "sdl_battle_run.h"
#include "shell/briefing_layout.h"
#include "shell/briefing_screen.h"
#include "view/generic_screen.h"

namespace {

struct Seen {
    int step = 0;
    int phase = 0;
    int first_line_after_down = -1;
    std::vector<std::uint32_t> report;
};
Seen g_seen;

std::vector<std::uint32_t> read_window()
{
    mark_whole_display_changed();
    flush_display();
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (!read_sdl_window_pixels(&pixels, &width, &height) || width != 640 || height != 480) {
        pixels.clear();
    }
    return pixels;
}

void press(WindowHandle w, const BriefingButton& b)
{
    const LParam at = make_point_param(b.x + b.width / 2, b.y + b.height / 2);
    post_window_message(w, MSG_LEFT_DOWN, 0, at);
    post_window_message(w, MSG_LEFT_UP, 0, at);
}

void drive(WindowHandle, int id, std::uint32_t)
{
    if (g_seen.step == 0 && answer_open_box()) {
        return;
    }
    switch (g_seen.step++) {
    case 0:
        send_window_message(get_main_window(), MSG_COMMAND, 40097, 0);
        break;
    case 1:
        g_seen.phase = CurrentPhase;
        g_seen.report = read_window();
        press(generic_screen_window(), BRIEFING_SCROLL_DOWN);
        break;
    case 2:
        g_seen.first_line_after_down = briefing_first_line;
        break;
    default:
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

bool is_parchment(std::uint32_t p)
{
    const std::uint32_t r = (p >> 16) & 0xFF;
    const std::uint32_t g = (p >> 8) & 0xFF;
    const std::uint32_t b = p & 0xFF;
    return r > 150 && r >= g && g > b;
}

TEST(BriefingInTheWindow, TheObjectivesReportShowsTheBattlesOrdersAndScrolls)
{
    g_seen = {};
    EXPECT_EQ(run_demo_battle_in_window(drive, 200), 0);
    EXPECT_EQ(g_seen.phase, PHASE_OBJECTIVES_REPORT);
    ASSERT_EQ(g_seen.report.size(), 640u * 480u);
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/sdl-objectives-report.png", g_seen.report, 640,
                               480, &error))
        << error;
    // The orders' parchment down the left, the commanders' panel on the right.
    int parchment = 0;
    for (int y = 40; y < 400; y += 8) {
        parchment += is_parchment(g_seen.report[static_cast<std::size_t>(y) * 640 + 60]) ? 1 : 0;
    }
    EXPECT_GT(parchment, 40);
    EXPECT_TRUE(is_parchment(g_seen.report[static_cast<std::size_t>(400) * 640 + 445]));
    // Ashford's orders are longer than the box: the down button scrolls them.
    EXPECT_EQ(g_seen.first_line_after_down, 1);
}

}  // namespace
