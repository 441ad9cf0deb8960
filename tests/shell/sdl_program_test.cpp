// The whole program with the SDL window under a virtual display: it opens its
// window, shows its picture (read back from the window and written as a PNG
// for people to look at), and ends from the window's close box with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/display_sdl.h"
#include "platform/window.h"
#include "png_file.h"
#include "sdl_battle_run.h"

namespace {

std::vector<std::uint32_t> g_pixels;
int g_width = 0;
int g_height = 0;

void look_and_close(WindowHandle, int id, std::uint32_t)
{
    kill_window_timer(NO_WINDOW, id);
    read_sdl_window_pixels(&g_pixels, &g_width, &g_height);
    queue_close_request();
}

TEST(ProgramInItsWindow, ShowsItsPictureAndEndsFromTheCloseBox)
{
    EXPECT_EQ(run_program_in_window(look_and_close, 500, nullptr), 0);
    EXPECT_FALSE(sdl_display_is_open());

    ASSERT_EQ(g_width, 640);
    ASSERT_EQ(g_height, 480);
    // The frame's background with the game's name and version drawn on it.
    EXPECT_EQ(g_pixels[0], 0xFF342418u);
    std::set<std::uint32_t> colours(g_pixels.begin(), g_pixels.end());
    EXPECT_TRUE(colours.count(0xFFE8D6AAu)) << "no text drawn";
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/startup-frame.png", g_pixels, g_width,
                               g_height, &error))
        << error;
}

}  // namespace
