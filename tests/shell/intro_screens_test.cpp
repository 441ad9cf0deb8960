// The intro and the credits on the virtual clock: six pictures of six seconds
// each and then the title, a key, a character or a click fading to the title
// at once with a second press ignored, the close command ending the program,
// the switches that skip the clip or the credits; the picture sequence's
// pages, its end and its new start at each opening; and pictures of two
// credits pages (build/screens/credits-0.png, credits-5.png).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "game_folder.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "platform/video.h"
#include "platform/window.h"
#include "platform/work_buffers.h"
#include "png_file.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/intro_screens.h"
#include "shell/layer_wiring.h"
#include "shell/phase_change.h"
#include "shell/settings_file.h"
#include "ui/game_cursor.h"

namespace {

namespace fs = std::filesystem;

class IntroScreens : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(game.make_game_folder(&error)) << error;
        wire_layers();
        alloc_work_buffers();
        ASSERT_EQ(create_frame_window(), 1);
        show_window(TopLevelWindow, 1);
    }
    void TearDown() override { free_work_buffers(); }
    // Dispatches what is waiting, as the main loop does.
    static bool pump_for_quit()
    {
        bool quit = false;
        WindowMessage m;
        while (peek_window_message(&m, 1)) {
            if (m.message == MSG_QUIT) {
                quit = true;
                continue;
            }
            translate_window_message(m);
            dispatch_window_message(m);
        }
        return quit;
    }
    static void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            advance_manual_clock(1000);
            (void)pump_for_quit();
        }
    }
    static std::vector<std::uint8_t> background()
    {
        return {background_buffer, background_buffer + SCREEN_BYTES};
    }
    static void write_picture(const std::string& name)
    {
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(SCREEN_PITCH) * SCREEN_ROWS);
        convert_picture_box(screen_buffer, SCREEN_PITCH, display_colors(), PixelRect{0, 0, SCREEN_PITCH, SCREEN_ROWS},
                            argb.data(), SCREEN_PITCH);
        fs::create_directories(IRONVALE_SCREENS_DIR);
        std::string error;
        EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/" + name + ".png", argb, SCREEN_PITCH,
                                   SCREEN_ROWS, &error))
            << error;
    }
    TestGameFolder game;
};

TEST_F(IntroScreens, SixPicturesOfSixSecondsAndThenTheTitle)
{
    ASSERT_EQ(change_phase(PHASE_CREDITS), 1);
    ASSERT_TRUE(is_window(hwndIntro));
    std::vector<std::vector<std::uint8_t>> pages = {background()};
    for (int page = 1; page < CREDIT_PICTURES; ++page) {
        seconds(CREDIT_SECONDS - 1);
        EXPECT_EQ(background(), pages.back()) << "page " << page << " came early";
        seconds(1);
        EXPECT_EQ(next_credit_number, page + 1);
        EXPECT_NE(background(), pages.back()) << "page " << page;
        pages.push_back(background());
    }
    seconds(CREDIT_SECONDS - 1);
    EXPECT_EQ(CurrentPhase, PHASE_CREDITS);
    seconds(1);
    EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
    EXPECT_FALSE(is_window(hwndIntro));
}

TEST_F(IntroScreens, AKeyTypedAtTheKeyboardEndsTheCredits)
{
    reset_intro_screens();
    ASSERT_EQ(change_phase(PHASE_CREDITS), 1);
    EXPECT_EQ(get_focus(), hwndIntro) << "the credits take the keyboard";
    queue_key_input(1, 'A', 30, 0);
    (void)pump_for_quit();
    EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
}

TEST_F(IntroScreens, AKeyACharacterOrAClickFadesToTheTitleOnceOnly)
{
    const struct {
        const char* what;
        unsigned message;
    } presses[] = {{"key", MSG_KEY_DOWN}, {"character", MSG_CHAR}, {"click", MSG_LEFT_DOWN}};
    for (const auto& p : presses) {
        reset_intro_screens();
        ASSERT_EQ(change_phase(PHASE_CREDITS), 1) << p.what;
        seconds(2);
        const WindowHandle credits = hwndIntro;
        // Two presses waiting: the first fades and opens the title, the second does nothing more.
        ASSERT_TRUE(post_window_message(credits, p.message, 'A', 0));
        ASSERT_TRUE(post_window_message(credits, p.message, 'B', 0));
        const std::uint32_t before = get_tick_count();
        (void)pump_for_quit();
        const std::uint32_t fade = get_tick_count() - before;
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU) << p.what;
        EXPECT_FALSE(is_window(credits)) << p.what;
        EXPECT_EQ(credits_ending, 1);
        // One fade of 64 steps, not two.
        EXPECT_GE(fade, 64u * CREDIT_FADE_MS_PER_STEP) << p.what;
        EXPECT_LT(fade, 2u * 64u * CREDIT_FADE_MS_PER_STEP) << p.what;
        send_window_message(credits, p.message, 'C', 0);
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
    }
}

TEST_F(IntroScreens, TheCloseCommandEndsTheProgramWithoutTheTitle)
{
    ASSERT_EQ(change_phase(PHASE_CREDITS), 1);
    const WindowHandle credits = hwndIntro;
    EXPECT_EQ(send_window_message(credits, MSG_SYSTEM_COMMAND, SYSTEM_CLOSE, 0), 0);
    EXPECT_FALSE(is_window(credits));
    EXPECT_TRUE(pump_for_quit());
    seconds(CREDIT_PICTURES * CREDIT_SECONDS);
    EXPECT_EQ(CurrentPhase, PHASE_CREDITS);
}

TEST_F(IntroScreens, TheSwitchesSkipTheClipOrTheCredits)
{
    const struct {
        const char* switch_;
        int open_credits;
        int clips;
        int state;
    } cases[] = {
        {nullptr, 1, 1, PHASE_CREDITS},
        {"-v", 1, 0, PHASE_CREDITS},  // no clip, the credits all the same
        {"-i", 1, 0, PHASE_START_UP},  // neither: the title comes first
        {nullptr, 0, 1, PHASE_START_UP},  // a battle started at once follows the clip alone
    };
    for (const auto& c : cases) {
        reset_video();
        parse_command_line(c.switch_ ? c.switch_ : "");
        CurrentPhase = PHASE_START_UP;
        start_intro(c.open_credits);
        EXPECT_EQ(static_cast<int>(played_video_clips().size()), c.clips) << (c.switch_ ? c.switch_ : "none");
        EXPECT_EQ(CurrentPhase, c.state) << (c.switch_ ? c.switch_ : "none") << " " << c.open_credits;
        if (CurrentPhase != PHASE_START_UP) {
            (void)change_phase(PHASE_TITLE_MENU);
        }
    }
}

TEST_F(IntroScreens, PicturesOfTheFirstAndTheLastCreditsPage)
{
    ASSERT_EQ(change_phase(PHASE_CREDITS), 1);
    update_window(hwndIntro);
    write_picture("credits-0");
    seconds(CREDIT_SECONDS * (CREDIT_PICTURES - 1));
    ASSERT_EQ(next_credit_number, CREDIT_PICTURES);
    update_window(hwndIntro);
    write_picture("credits-5");
}

TEST_F(IntroScreens, ThePictureSequenceShowsItsPagesAndStartsAgainEachTime)
{
    picture_sequence = 0;
    ASSERT_EQ(change_phase(PHASE_PICTURE_SEQUENCE), 1);
    const std::vector<std::uint8_t> first = background();
    EXPECT_EQ(picture_index, 0);
    EXPECT_FALSE(pump_for_quit());
    write_picture("picture-sequence-end1");
    // A key brings its press and its character: one picture on, not the end.
    queue_key_input(1, 'A', 0, 1);
    queue_char_input('a');
    queue_key_input(0, 'A', 0, 1);
    EXPECT_FALSE(pump_for_quit());
    EXPECT_EQ(picture_index, 1);
    EXPECT_NE(background(), first);
    EXPECT_FALSE(pump_for_quit());
    write_picture("picture-sequence-end2");
    // Opened again from elsewhere: the first picture, not the second.
    ASSERT_EQ(change_phase(PHASE_TITLE_MENU), 1);
    ASSERT_EQ(change_phase(PHASE_PICTURE_SEQUENCE), 1);
    EXPECT_EQ(picture_index, 0);
    EXPECT_EQ(background(), first);
    // The end pictures end the program after the last.
    queue_mouse_input(MSG_LEFT_DOWN, 300, 200);
    queue_mouse_input(MSG_LEFT_UP, 300, 200);
    EXPECT_FALSE(pump_for_quit());
    queue_mouse_input(MSG_RIGHT_DOWN, 300, 200);
    queue_mouse_input(MSG_RIGHT_UP, 300, 200);
    EXPECT_TRUE(pump_for_quit());
}

TEST_F(IntroScreens, TheIntroductionsPictureLeadsToTheBriefing)
{
    picture_sequence = 1;
    ASSERT_EQ(change_phase(PHASE_PICTURE_SEQUENCE), 1);
    EXPECT_EQ(input_mode, INPUT_FULL_SCREEN);
    queue_key_input(1, KEY_SPACE, key_scan_code(KEY_SPACE), 1);
    EXPECT_FALSE(pump_for_quit());
    EXPECT_EQ(CurrentPhase, PHASE_BRIEFING);
    EXPECT_EQ(input_mode, INPUT_NORMAL);
}

}  // namespace
