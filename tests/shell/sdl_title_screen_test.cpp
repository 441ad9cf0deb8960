// The title screen in the real window under a virtual display, and
// "Select a Session" over it from the Multiplayer button, with the local
// network and a session found, and the waiting boxes of the host and the
// guest; each read back and written as a PNG for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/screen_states.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"
#include "png_file.h"
#include "sdl_battle_run.h"
#include "shell/frame_window.h"
#include "ui/session_panels.h"
#include "view/session_dialogs.h"

namespace {

struct Seen {
    int step = 0;
    int title_phase = 0;
    int after_cancel_phase = 0;
    std::vector<std::uint32_t> title;
    std::vector<std::uint32_t> dialog;
};
Seen g_seen;

// The Multiplayer button's area (the title's second row, first button).
constexpr int kMultiplayerX = 185;
constexpr int kMultiplayerY = 401;

void drive(WindowHandle, int id, std::uint32_t)
{
    switch (g_seen.step++) {
    case 1:
        g_seen.title_phase = CurrentPhase;
        g_seen.title = read_window_picture();
        break;
    case 2:
        // The dialog runs its own loop inside the click, and this timer goes on.
        queue_mouse_input(MSG_MOUSE_MOVE, kMultiplayerX, kMultiplayerY);
        queue_mouse_input(MSG_LEFT_DOWN, kMultiplayerX, kMultiplayerY);
        queue_mouse_input(MSG_LEFT_UP, kMultiplayerX, kMultiplayerY);
        break;
    case 5:
        g_seen.dialog = read_window_picture();
        break;
    case 6:
        imgui_key(KEY_ESCAPE, true);
        break;
    case 7:
        imgui_key(KEY_ESCAPE, false);
        break;
    case 9:
        g_seen.after_cancel_phase = CurrentPhase;
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

TEST(TitleScreenInItsWindow, TheTitleAndSelectASessionOverIt)
{
    EXPECT_EQ(run_title_in_window(drive, 150), 0);
    EXPECT_EQ(g_seen.title_phase, PHASE_TITLE_MENU);
    EXPECT_EQ(g_seen.after_cancel_phase, PHASE_TITLE_MENU) << "a cancelled session choice leaves the title";
    ASSERT_EQ(g_seen.title.size(), 640u * 480u);
    ASSERT_EQ(g_seen.dialog.size(), 640u * 480u);
    EXPECT_NE(g_seen.title, g_seen.dialog) << "the dialog shows over the title";
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(
        write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/title-screen-window.png", g_seen.title, 640, 480, &error))
        << error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/select-session-dialog.png", g_seen.dialog, 640,
                               480, &error))
        << error;
}

}  // namespace

namespace {

// Two games the local network announced, as the finding lists them.
int two_found_sessions(FoundSessionEntry* out, int max)
{
    const FoundSessionEntry found[] = {{"Sunday at Ashford", "127.0.0.1:47624"},
                                       {"Evening skirmish", "10.0.0.7:47624"}};
    const int n = max < 2 ? max : 2;
    for (int i = 0; i < n; ++i) {
        out[i] = found[i];
    }
    return n;
}

const char* const kLocalNetwork[] = {"Local network (TCP/IP)"};

struct SessionPictures {
    int step = 0;
    SelectSessionDialog dialog;
    const char* join_label = "";
    int join_enabled = 0;
    int answer = 0;
    char address[SESSION_ADDRESS_MAX + 1] = {};
    int host_waited = -1;
    int guest_waited = -1;
    int joined = 0;
    std::vector<std::uint32_t> pictures[3];
};
SessionPictures* g_pictures = nullptr;

// Over the title screen: "Select a Session" with the local network chosen
// and a session it found selected, stepped as its own loop steps it; then the
// host's waiting box and the guest's joining box, each in its own loop inside
// this timer's step while the timer goes on.
void drive_session_pictures(WindowHandle, int id, std::uint32_t)
{
    SessionPictures& p = *g_pictures;
    SelectSessionDialog& d = p.dialog;
    switch (p.step++) {
    case 1: {
        SessionDirectory directory;
        directory.provider_count = 1;
        directory.provider_names = kLocalNetwork;
        directory.start_finding = [](int) { return 0; };
        directory.found_sessions = two_found_sessions;
        set_session_directory(directory);
        open_select_session(&d, get_tick_count());
        show_select_session_panel(&d.model);
        break;
    }
    case 2:
        d.model.entry = NUM_SESSION_ENTRIES;  // the list's choice of the local network
        (void)step_select_session(&d, get_tick_count());
        break;
    case 3:
        d.model.session = 0;  // a click on the first session found
        (void)step_select_session(&d, get_tick_count());
        p.join_label = d.model.second_label;
        p.join_enabled = d.model.second_enabled;
        break;
    case 5:
        p.pictures[0] = read_window_picture();
        break;
    case 6:
        d.model.answer = SESSION_PANEL_SECOND;  // Join
        (void)step_select_session(&d, get_tick_count());
        close_select_session_panel();
        p.answer = finish_select_session(&d, nullptr, p.address, sizeof p.address);
        break;
    case 7:
        p.host_waited = run_waiting_box([] { return g_pictures->joined; });
        p.joined = 0;
        p.guest_waited = run_waiting_box([] { return g_pictures->joined; }, JOINING_TEXT);
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    case 11:
        p.pictures[1] = read_window_picture();
        break;
    case 12:
        p.joined = 2;  // the guest joined
        break;
    case 16:
        p.pictures[2] = read_window_picture();
        break;
    case 17:
        p.joined = 2;  // the host let the guest in
        break;
    default:
        break;
    }
}

TEST(TitleScreenInItsWindow, TheLocalNetworkWithAFoundSessionAndTheWaitingBoxesOfBothMachines)
{
    SessionPictures pictures;
    g_pictures = &pictures;
    EXPECT_EQ(run_title_in_window(drive_session_pictures, 150), 0);
    g_pictures = nullptr;
    EXPECT_STREQ(pictures.join_label, "Join");
    EXPECT_EQ(pictures.join_enabled, 1) << "a session selected enables Join";
    EXPECT_EQ(pictures.answer, SESSION_PANEL_SECOND);
    EXPECT_STREQ(pictures.address, "127.0.0.1:47624");
    EXPECT_EQ(pictures.host_waited, 0);
    EXPECT_EQ(pictures.guest_waited, 0);
    const char* const names[] = {"select-session-local-network", "host-waiting-box", "guest-joining-box"};
    expect_window_pictures(names, pictures.pictures, 3);
    EXPECT_NE(pictures.pictures[1], pictures.pictures[2]) << "the two boxes say different things";
}

}  // namespace
