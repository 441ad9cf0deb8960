// The whole program on the headless host: start-up in its order, the main
// loop driven by scripted input, the quit key and the close box, the exit
// status of each way out, the refusal of a second copy, and start-ups that
// stop without touching the flags file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "data/campaign_index.h"
#include "game_folder.h"
#include "net/modem_chat.h"
#include "platform/display.h"
#include "platform/system_box.h"
#include "platform/window.h"
#include "platform/work_buffers.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/single_instance.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "ui/message_box.h"

namespace {

const std::vector<std::string> kFullStartup = {
    "read_ini_settings", "load_message_table", "VOK_init_game_modules", "parse_command_line",
    "create_logs_folder", "single_instance",    "init_program_state",    "open_display",
    "splash",            "create_frame_window", "main_loop",             "shutdown",
};

std::vector<std::string> steps_run()
{
    return {startup_steps, startup_steps + startup_step_count};
}

// A 31-byte flags file of the player's own.
const std::string kPlayersFlags = std::string("\x01\x00\x05\x06\x00\x00\x00\x00\x02\x01\x01\x00\x01\x00\x00\x01"
                                              "\x00\x01\x02\x01\x01\x00\x03\x01\x00\x01\x00\x00\x00\x01\x00",
                                              31);

void close_from_timer(WindowHandle, int id, std::uint32_t)
{
    kill_window_timer(NO_WINDOW, id);
    queue_close_request();
}

// A script of input, one line a timer tick: the keys pressed (positive) and
// released (negative) at that tick, as the player's keyboard gives them.
std::vector<std::vector<int>> g_script;
std::size_t g_script_line = 0;

void play_script_line(WindowHandle, int id, std::uint32_t)
{
    if (g_script_line >= g_script.size()) {
        kill_window_timer(NO_WINDOW, id);
        return;
    }
    for (int key : g_script[g_script_line++]) {
        queue_key_input(key > 0, key > 0 ? key : -key, 0, 0);
    }
}

class Program : public testing::Test {
protected:
    void TearDown() override { release_single_instance_lock(); }

    int run(std::vector<std::string> arguments = {})
    {
        std::vector<char*> argv;
        static char program[] = "ironvale";
        argv.push_back(program);
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        ShellRunOptions options;
        options.sdl_display = false;
        return run_ironvale(static_cast<int>(argv.size()), argv.data(), options);
    }
    // Closes the window after a while of idle steps.
    static void close_later(std::uint32_t ms) { set_window_timer(NO_WINDOW, 0, ms, close_from_timer); }

    TestGameFolder game;
};

TEST_F(Program, StartsInOrderRunsItsLoopAndEndsFromTheCloseBox)
{
    queue_mouse_input(MSG_MOUSE_MOVE, 320, 240);
    queue_mouse_input(MSG_LEFT_DOWN, 320, 240);
    queue_mouse_input(MSG_LEFT_UP, 320, 240);
    queue_key_input(1, 'G', 0, 0);
    queue_key_input(0, 'G', 0, 0);
    close_later(200);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(steps_run(), kFullStartup);
    // The loop waits for input between idle steps instead of spinning.
    EXPECT_GT(main_loop_idle_steps, 5);
    EXPECT_LE(main_loop_idle_steps, static_cast<int>(200 / IDLE_WAIT_MS) + 5);
    EXPECT_GT(display_frames_presented(), 0);
    EXPECT_STREQ(version_line, "Version 1.01");
    EXPECT_TRUE(shown_system_boxes().empty());
    EXPECT_TRUE(std::filesystem::is_directory(game.path() / "logs"));
    // The shut-down wrote the options, all 31 bytes, and let everything go.
    EXPECT_EQ(game.read("flags.cfg").size(), 31u);
    EXPECT_EQ(get_main_window(), NO_WINDOW);
    EXPECT_EQ(acquire_single_instance_lock(game.path().string()), 1);
}

TEST_F(Program, TheLogSwitchWritesTheTraceLogIntoTheGameFolder)
{
    close_later(50);
    EXPECT_EQ(run({"-f"}), 0);
    const std::string log = game.read("logs/tarni.log");
    EXPECT_NE(log.find("Here is the start of the game"), std::string::npos) << log;
    EXPECT_NE(log.find("AND Here is the end of the game"), std::string::npos) << log;
    EXPECT_FALSE(game.exists("logs/combat.log"));
}

TEST_F(Program, TheQuitKeyAsksAndEndsOnYesOnly)
{
    game.write("flags.cfg", kPlayersFlags);
    // The question shows in the program's own box: Tab and Enter answer No, then Enter answers Yes.
    g_script = {{KEY_CONTROL, 'X'}, {-'X', -KEY_CONTROL}, {KEY_TAB}, {-KEY_TAB}, {KEY_RETURN}, {-KEY_RETURN},
                {'X'},           {-'X'},             {KEY_CONTROL, 'X'}, {-'X', -KEY_CONTROL}, {KEY_RETURN}};
    g_script_line = 0;
    set_window_timer(NO_WINDOW, 0, 50, play_script_line);
    EXPECT_EQ(run({"-i", "-s"}), 0);
    EXPECT_EQ(g_script_line, 11u);
    EXPECT_TRUE(shown_system_boxes().empty());
    ASSERT_EQ(message_boxes_shown().size(), 2u);
    for (const std::string& text : message_boxes_shown()) {
        EXPECT_EQ(text, "Do you wish to abort the game in progress?");
    }
    EXPECT_EQ(steps_run().back(), "shutdown");
    EXPECT_EQ(game.read("flags.cfg"), kPlayersFlags);
}

// While the serial game's Chat Mode dialog is up, the keys typed into it are
// no commands: Ctrl-X does not ask to quit.
TEST_F(Program, TheSerialChatDialogKeepsTheKeysTypedIntoIt)
{
    game.write("flags.cfg", kPlayersFlags);
    modem_chat_running = 1;
    // Tab and Enter would answer No to the quit question, were it asked.
    g_script = {{KEY_CONTROL, 'X'}, {-'X', -KEY_CONTROL}, {KEY_TAB}, {-KEY_TAB}, {KEY_RETURN}, {-KEY_RETURN}};
    g_script_line = 0;
    set_window_timer(NO_WINDOW, 0, 50, play_script_line);
    close_later(500);
    EXPECT_EQ(run({"-i", "-s"}), 0);
    EXPECT_EQ(g_script_line, 6u);
    EXPECT_TRUE(message_boxes_shown().empty());
    modem_chat_running = 0;
}

// The serial link starts with the program: "modem.cfg" is made with the
// defaults in the game's folder, and its logs are written only with the
// trace logs on: the packet log with -f, the click log instead with -l.
TEST_F(Program, TheSerialLinkStartsWithItsSettingsAndItsLogsOnlyWhenSwitchedOn)
{
    struct Case {
        std::vector<std::string> arguments;
        bool modem_log;
        bool mouse_log;
    };
    const Case cases[] = {{{}, false, false}, {{"-f"}, true, false}, {{"-l"}, false, true}};
    for (const Case& c : cases) {
        std::filesystem::remove(game.path() / "logs" / "modem.log");
        std::filesystem::remove(game.path() / "mouse.clk");
        close_later(50);
        EXPECT_EQ(run(c.arguments), 0);
        release_single_instance_lock();
        EXPECT_EQ(game.read("modem.cfg").size(), 256u);
        EXPECT_EQ(game.exists("logs/modem.log"), c.modem_log) << c.arguments.size();
        EXPECT_EQ(game.exists("mouse.clk"), c.mouse_log) << c.arguments.size();
        if (c.modem_log) {
            EXPECT_EQ(game.read("logs/modem.log"), "START OF NEW GAME MODEM\n");
        }
    }
}

// What the run held when the shut-down began, seen from inside the loop.
struct HeldAtExit {
    bool buffers = false;
    bool frame = false;
    int quits = 0;
} g_held;

void exit_twice_from_timer(WindowHandle, int id, std::uint32_t)
{
    kill_window_timer(NO_WINDOW, id);
    exit_program();
    exit_program();  // the close box after Exit: nothing more
    g_held.buffers = work_buffer1 != nullptr;
    g_held.frame = is_window(TopLevelWindow) != 0;
    WindowMessage m;
    while (peek_window_message_range(&m, MSG_QUIT, MSG_QUIT, 1)) {
        ++g_held.quits;
    }
    for (int i = 0; i < g_held.quits; ++i) {
        post_quit_message(0);
    }
}

TEST_F(Program, TheShutDownEndsTheLoopOnceAndFreesWhatItHeldAfterwards)
{
    g_held = {};
    set_window_timer(NO_WINDOW, 0, 100, exit_twice_from_timer);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(g_held.buffers);
    EXPECT_TRUE(g_held.frame);
    EXPECT_EQ(g_held.quits, 1);
    EXPECT_EQ(work_buffer1, nullptr);
    EXPECT_EQ(TopLevelWindow, NO_WINDOW);
    EXPECT_EQ(steps_run().back(), "shutdown");
}

TEST_F(Program, ASecondCopyIsRefusedBeforeAnyWindow)
{
    // The first copy holds the lock.
    const int first = open((game.path() / "ironvale.lck").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
    game.write("flags.cfg", kPlayersFlags);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].caption, "Error");
    EXPECT_EQ(shown_system_boxes()[0].text, "Only one copy of this program can be run at a time.\n");
    EXPECT_EQ(steps_run().back(), "single_instance");
    EXPECT_EQ(display_frames_presented(), 0);
    EXPECT_EQ(get_main_window(), NO_WINDOW);
    EXPECT_EQ(game.read("flags.cfg"), kPlayersFlags);
    close(first);
}

TEST_F(Program, TheHelpSwitchEndsWithStatusOneBeforeAnyWindow)
{
    EXPECT_EQ(run({"-i", "/?"}), HELP_EXIT_STATUS);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].text.rfind("Version 1.01\r\n", 0), 0u);
    EXPECT_EQ(steps_run().back(), "parse_command_line");
    EXPECT_EQ(display_frames_presented(), 0);
    EXPECT_FALSE(game.exists("flags.cfg"));
}

TEST_F(Program, ADamagedStringTableStopsStartUpAndLeavesTheFlagsFile)
{
    game.write("flags.cfg", kPlayersFlags);
    game.write("resources/strings.txt", "strings\n1\tonly one text\n");
    EXPECT_EQ(run(), EXIT_STARTUP_FAULT);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].caption, "Error");
    EXPECT_EQ(shown_system_boxes()[0].text,
              (game.path() / "resources/strings.txt").string() + ": string id 2 (slot 1) has no text");
    EXPECT_EQ(steps_run().back(), "load_message_table");
    EXPECT_EQ(game.read("flags.cfg"), kPlayersFlags);
}

TEST_F(Program, AStartUpThatStopsAfterReadingTheFlagsFileLeavesItByteForByte)
{
    game.write("flags.cfg", kPlayersFlags);
    // A damaged accelerator table, read after the options.
    game.write("resources/accelerators.txt", "keys\n40001\tCtrl\tF99\n");
    EXPECT_EQ(run(), EXIT_STARTUP_FAULT);
    EXPECT_EQ(shown_system_boxes().at(0).text,
              (game.path() / "resources/accelerators.txt").string() + ", line 2, column 2: \"F99\" is no key");
    EXPECT_EQ(game.read("flags.cfg"), kPlayersFlags);

    // The frame's class cannot be had: the start-up stops with 0, as it does
    // for a display the game cannot use.
    game.write("resources/accelerators.txt", "keys\n40001\tCtrl\tX\n");
    startup_step_count = 0;
    release_single_instance_lock();
    register_window_class("Ironvale", default_window_procedure, 0, CURSOR_NONE);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(steps_run().back(), "create_frame_window");
    EXPECT_EQ(game.read("flags.cfg"), kPlayersFlags);
}

TEST_F(Program, AMissingRuleTableIsNamed)
{
    std::filesystem::remove_all(game.path() / "spread");
    std::filesystem::create_directory(game.path() / "spread");
    EXPECT_EQ(run(), EXIT_STARTUP_FAULT);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("File not found"), std::string::npos)
        << shown_system_boxes()[0].text;
    EXPECT_EQ(steps_run().back(), "VOK_init_game_modules");
}

// The campaign index is read at start-up from the game path; a damaged one is
// named in a warning and the game starts without it.
TEST_F(Program, TheCampaignIndexIsReadAtStart)
{
    game.write("data.dat", "[Campaign]\nIdOfBattle=ford\n[Battle]\nIdOfBattle=ford\nDataFile=ford.dat\n");
    close_later(50);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(gCampaignIndex.NumOfBattles, 1);
    EXPECT_TRUE(shown_system_boxes().empty());
    reset_campaign_index();
}

TEST_F(Program, ADamagedCampaignIndexOnlyWarns)
{
    game.write("data.dat", "[Battle]\n");
    close_later(50);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("data.dat, line 1"), std::string::npos) << shown_system_boxes()[0].text;
    EXPECT_EQ(gCampaignIndex.NumOfBattles, 0);
    EXPECT_EQ(steps_run(), kFullStartup);
}

}  // namespace
