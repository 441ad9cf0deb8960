// The chat window over the battle screen of the demo battle in the real
// window under a virtual display: received lines from both sides and a line
// being typed, read back from the window (build/screens/battle-chat.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/display.h"
#include "platform/imgui_layer.h"
#include "platform/mini_caption.h"
#include "platform/sdl/display_sdl.h"
#include "platform/window.h"
#include "png_file.h"
#include "rules/message_layer.h"
#include "sdl_battle_run.h"
#include "shell/chat_window.h"
#include "shell/idle_step.h"
#include "shell/phase_change.h"
#include "ui/message_box.h"
#include "view/session_dialogs.h"

namespace {

// Two tests drive the running battle from a timer routine that does one numbered step per tick.
// Each step leaves what it saw in these globals, since the routine takes no test data, and the
// test checks them after the run has returned. The chat test feeds in lines and keys, then reads
// the state and the picture on later ticks, so that queued input and painting get their turn in
// between. The dialog test instead blocks in its first step, and further ticks arriving inside the
// dialogs' own loops carry it on. Both share the window size.
std::vector<std::uint32_t> g_pixels;
int g_width = 0;
int g_height = 0;
int g_step = 0;
PixelRect g_box{};
int g_shown = 0;
std::string g_typed;
// Stays -1 if the run ends before the step that reads it, so the check cannot pass by accident.
int g_cursor = -1;

void drive(WindowHandle, int id, std::uint32_t)
{
    // A tick spent answering a box does not advance the step, so step 0 waits until no box is up.
    if (g_step == 0 && answer_open_box()) {
        return;
    }
    switch (g_step++) {
    case 0:
        // A game between two machines over a live link.
        gNumMachines = 2;
        net_game = 1;
        gSessionType = 3;
        AddChatLine("Good morning, General. Shall we begin?", 1);
        AddChatLine("At your service, Sir.", 0);
        shell_hooks.add_chat_line("Your left flank looks thin today.", 1);
        for (const char c : std::string("Come and see for yourself")) {
            ChatPrintableChar(c);
        }
        // Keys reach the chat through its window.
        queue_key_input(1, KEY_LEFT, key_scan_code(KEY_LEFT), 1);
        queue_key_input(0, KEY_LEFT, key_scan_code(KEY_LEFT), 1);
        break;
    // The Left key queued in step 0 is handled after that tick returns, so its effect on the
    // cursor is read one tick later.
    case 1:
        g_shown = hwndChat && is_window_visible(hwndChat) ? 1 : 0;
        g_typed = chat_input_line();
        g_cursor = chat_cursor();
        g_box = get_window_desktop_box(hwndChat);
        // Asks for a repaint now, leaving the time until the next tick for the chat to be drawn
        // before the picture is read.
        invalidate_window(hwndChat, nullptr, 0);
        break;
    case 2:
        mark_whole_display_changed();
        flush_display();
        read_sdl_window_pixels(&g_pixels, &g_width, &g_height);
        break;
    default:
        // These globals outlive the run, so the two-machine game is undone before closing;
        // otherwise the next test in this process would start in it.
        gNumMachines = 1;
        net_game = 0;
        gSessionType = 0;
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

TEST(BattleScreenInItsWindow, TheChatWindowShowsTheReceivedLinesAndTheLineBeingTyped)
{
    EXPECT_EQ(run_demo_battle_in_window(drive, 300), 0);
    EXPECT_EQ(g_shown, 1) << "a received line shows the chat";
    EXPECT_EQ(g_typed, "Come and see for yourself");
    // The typed line has 25 characters, which leaves the cursor at 25, and one Left takes it to
    // 24; a key that went elsewhere would leave 25.
    EXPECT_EQ(g_cursor, 24) << "the chat takes the keyboard";
    ASSERT_EQ(g_width, 640);
    ASSERT_EQ(g_height, 480);
    EXPECT_EQ(g_box.right - g_box.left, 430);
    EXPECT_EQ(g_box.bottom - g_box.top, 87 + MINI_CAPTION_SIZE) << "the chat's picture under its caption bar";
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/battle-chat.png", g_pixels, g_width, g_height,
                               &error))
        << error;
}

}  // namespace

namespace {

// The dialogs of hosting a game over the battle screen: each runs its own
// loop inside the timer's step, and the timer goes on driving it.
int g_dialog_step = 0;
// Both results start at -1, so a dialog that never returned is told apart from the 0 the test
// expects.
int g_named = -1;
int g_waited = -1;
// The waiting box asks for this count through the function passed to it; step 10 raises it from 1
// to 2 while the box is up.
int g_joined_players = 1;
char g_game_name[40] = {};
std::vector<std::uint32_t> g_name_pixels;
std::vector<std::uint32_t> g_wait_pixels;

void read_window(std::vector<std::uint32_t>* pixels)
{
    mark_whole_display_changed();
    flush_display();
    read_sdl_window_pixels(pixels, &g_width, &g_height);
}

void drive_dialogs(WindowHandle, int id, std::uint32_t)
{
    if (g_dialog_step == 0 && answer_open_box()) {
        return;
    }
    // The step is counted up before its body runs. This matters for step 0, which is still inside
    // a dialog when the next ticks come: they must find 1, 2 and so on, or they would open the
    // dialog again.
    switch (g_dialog_step++) {
    case 0:
        // Steps 1 to 6 are meant to fall within this call: the name is typed in step 2, the
        // picture taken in step 4 and Enter pressed in step 5.
        g_named = run_name_game_dialog(g_game_name, sizeof g_game_name);
        g_waited = run_waiting_box([] { return g_joined_players; });
        // Reached once both dialogs have returned, so the timer that drives them is not stopped
        // while one still waits for it.
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    case 2:
        for (const char c : std::string("Sunday at Ashford")) {
            imgui_typed_char(static_cast<unsigned char>(c));
        }
        break;
    case 4:
        read_window(&g_name_pixels);
        break;
    // Press and release are put in separate ticks, so the dialog can draw a frame with the key
    // down between them.
    case 5:
        imgui_key(KEY_RETURN, true);
        break;
    case 6:
        imgui_key(KEY_RETURN, false);
        break;
    case 9:
        read_window(&g_wait_pixels);
        break;
    case 10:
        g_joined_players = 2;
        break;
    // Steps without a case, such as 1, 3, 7 and 8, just let time pass for a dialog to open or
    // redraw.
    default:
        break;
    }
}

TEST(BattleScreenInItsWindow, TheNameGameDialogAndTheWaitingBoxShowOverTheBattleScreen)
{
    EXPECT_EQ(run_demo_battle_in_window(drive_dialogs, 150), 0);
    EXPECT_EQ(g_named, 0);
    EXPECT_STREQ(g_game_name, "Sunday at Ashford");
    EXPECT_EQ(g_waited, 0);
    // The sizes are checked first because the PNG calls below state 640 x 480 themselves and an
    // unread picture is empty.
    ASSERT_EQ(g_name_pixels.size(), 640u * 480u);
    ASSERT_EQ(g_wait_pixels.size(), 640u * 480u);
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/name-game-dialog.png", g_name_pixels, 640, 480,
                               &error))
        << error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/waiting-box.png", g_wait_pixels, 640, 480,
                               &error))
        << error;
}

}  // namespace
