// Runs the program in the real window for the SDL tests.
#include "sdl_battle_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/game_state.h"
#include "data/screen_states.h"
#include "game_folder.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/sdl/display_sdl.h"
#include "png_file.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "ui/message_box.h"

// Runs the whole program inside the test process and gives back its exit code once it ends. The
// three public run functions differ just in the start battle and the title screen flag, and share
// one setup. While the program runs, control comes back to the test through the timer routine,
// which can answer boxes and read the window; the pictures it kept are written out afterwards.
int run_demo_battle_in_window(TimerCallback drive, std::uint32_t interval_ms)
{
    return run_program_in_window(drive, interval_ms, "ashford.nsc");
}

namespace {

int run_in_window(TimerCallback drive, std::uint32_t interval_ms, const char* start_battle, bool title_screen)
{
    TestGameFolder game;
    use_real_clock();
    ShellRunOptions options;
    options.title_screen = title_screen;
    options.sdl.window_width = 640;
    options.sdl.window_height = 480;
    options.sdl.software_renderer = 1;
    options.start_battle = start_battle;
    // The timer has to be set before the program starts: run_ironvale returns when the run is
    // over, so nothing after it could drive the window.
    set_window_timer(NO_WINDOW, 0, interval_ms, drive);
    // argv takes pointers to writable characters, which string literals are not, hence the arrays.
    static char program[] = "ironvale";
    static char skip_intro[] = "-i";
    char* argv[] = {program, skip_intro};
    const int code = run_ironvale(2, argv, options);
    // Several runs can follow one another in one test process, so each gives the lock back before
    // the next begins.
    release_single_instance_lock();
    return code;
}

}  // namespace

int run_program_in_window(TimerCallback drive, std::uint32_t interval_ms, const char* start_battle)
{
    return run_in_window(drive, interval_ms, start_battle, false);
}

int run_title_in_window(TimerCallback drive, std::uint32_t interval_ms)
{
    return run_in_window(drive, interval_ms, nullptr, true);
}

bool answer_open_box()
{
    if (hwndMyMsgBox == NO_WINDOW && CurrentPhase != PHASE_RESUPPLY) {
        return false;
    }
    // The keys are queued, not handled here, so the box is still up on return; a driver should
    // leave its tick and ask again on the next one.
    queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
    queue_key_input(0, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
    return true;
}

std::vector<std::uint32_t> read_window_picture()
{
    mark_whole_display_changed();
    flush_display();
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    // A failed read and a wrong size both end as an empty vector, so callers need to check the
    // size alone.
    if (!read_sdl_window_pixels(&pixels, &width, &height) || width != 640 || height != 480) {
        pixels.clear();
    }
    return pixels;
}

void expect_window_pictures(const char* const* names, const std::vector<std::uint32_t>* pictures, int count)
{
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    for (int i = 0; i < count; ++i) {
        // ASSERT_EQ leaves this function, not the calling test: after a picture of the wrong size
        // the later ones are not written, while the test itself goes on.
        ASSERT_EQ(pictures[i].size(), 640u * 480u) << names[i];
        std::string error;
        EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/" + names[i] + ".png", pictures[i], 640, 480,
                                   &error))
            << error;
    }
}
