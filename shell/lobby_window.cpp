// The online service's start from the title and the gathering-place window's runner.
#include "shell/lobby_window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/question_box.h"
#include "net/lobby_client.h"
#include "net/service_session.h"
#include "net/session.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"
#include "shell/frame_window.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "ui/lobby_panel.h"

namespace {

// Starts an online service game from the title and keeps the gathering-place panel filled. While
// g_open is set, the panel uses g_model and calls fill_lobby_panel, which turns the lobby client's
// view into text and rows. start_online_service_game hands show_lobby_window to the session as its
// hook, shows the panel and runs InitializeVORN. Failures that return to the title go through
// leave_service, while a started game sets up the player slots and sends the battle choice.
LobbyPanelModel g_model;
bool g_open = false;
// The model keeps pointers to these two buffers, so they must outlive each call of
// fill_lobby_panel; locals would leave the pointers dangling.
char g_player_line[96];
char g_detail_line[LOBBY_REFUSAL_MAX + 64];
LobbyView g_view;

void fill_lobby_panel(LobbyPanelModel* m)
{
    // Cleared before the cancel is passed on, so one request cancels the wait once and not again
    // on the next fill.
    if (m->cancelled) {
        m->cancelled = 0;
        VORNCancelWait();
    }
    lobby_client_view(&g_view);
    m->shown = VORNSessionOpen() && !lobby_window().minimised ? 1 : 0;
    (void)std::snprintf(g_player_line, sizeof g_player_line, "%s: %s", g_view.name, lobby_state_text(g_view.state));
    m->player_line = g_player_line;
    // Emptied first, so a state with neither a partner nor a reason does not keep the text of the
    // previous fill.
    g_detail_line[0] = '\0';
    if (g_view.state == LobbyClientState::Playing) {
        (void)std::snprintf(g_detail_line, sizeof g_detail_line, "Partner: %s (%s)", g_view.partner,
                            g_view.player == 0 ? "this player hosts" : "this player joins");
    } else if (g_view.why[0]) {
        (void)std::snprintf(g_detail_line, sizeof g_detail_line, "%s", g_view.why);
    }
    m->detail_line = g_detail_line;
    m->waiting_total = g_view.waiting_total;
    // Caps the rows copied below at LOBBY_PANEL_LINES; waiting_total still carries the lobby's own
    // total.
    m->waiting_count = g_view.waiting_count < LOBBY_PANEL_LINES ? g_view.waiting_count : LOBBY_PANEL_LINES;
    for (int i = 0; i < m->waiting_count; ++i) {
        m->waiting[i] = g_view.waiting[i];
    }
    m->cancel_enabled = VORNWaiting();
}

// The session ends and this machine plays alone again.
void leave_service()
{
    (void)CVornSession::Close();
    close_network_link();
    show_lobby_window(0);
}

// The program's own path and folder.
void program_path(std::string* folder, std::string* path)
{
    // With an error code passed in, a link that cannot be read throws nothing; the fixed program
    // name and gGameFolder are used instead.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    *path = error ? std::string("ironvale") : self.string();
    *folder = error ? std::string(gGameFolder) : self.parent_path().string();
}

}  // namespace

void take_lobby_settings()
{
    const char* address = find_main_setting(LOBBY_ADDRESS_KEY);
    const char* port = find_main_setting(LOBBY_PORT_KEY);
    set_lobby_address(address, port ? std::atoi(port) : LOBBY_DEFAULT_PORT);
    const char* name = find_main_setting(LOBBY_NAME_KEY);
    // An empty name in the settings counts as a missing one, and both fall back to the login name.
    if (name == nullptr || name[0] == '\0') {
        name = std::getenv("USER");
    }
    set_lobby_player_name(name);
}

void show_lobby_window(int up)
{
    // g_open makes repeated requests harmless: a second show neither clears the model nor opens
    // another panel, and a second hide does nothing.
    if (up && !g_open) {
        g_open = true;
        g_model = LobbyPanelModel{};
        show_lobby_panel(&g_model, fill_lobby_panel);
    } else if (!up && g_open) {
        g_open = false;
        close_lobby_panel();
    }
}

int lobby_window_up()
{
    return g_open ? 1 : 0;
}

void start_online_service_game()
{
    std::string folder;
    std::string path;
    program_path(&folder, &path);
    // Set before InitializeVORN, so the session can already show or hide the panel during the
    // start.
    set_gathering_place_shown_hook(show_lobby_window);
    // Up for the wait of the start; the session minimises it once a game starts.
    show_lobby_window(1);
    const int result = InitializeVORN(TopLevelWindow, folder.c_str(), path.c_str(), SERVICE_PRODUCT_CODE);
    if (result == SERVICE_UPDATE_FAILED) {
        // Told, and the run ends with a status that says it did not go well.
        (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Failure", "%s",
                                     SERVICE_UPDATE_FAILED_TEXT);
        leave_service();
        exit_program_with_status(EXIT_SERVICE_UPDATE_FAILED);
        return;
    }
    if (result != SERVICE_GAME_STARTED) {
        // SERVICE_FAILED is the expected failure and is not logged; other unexpected results leave
        // their number in the log.
        if (result != SERVICE_FAILED) {
            tarni_log(TRACE_WARNING, "InitializeVORN - got %d", result);
        }
        // The lobby's own word on a connection it refused or lost.
        LobbyView view;
        lobby_client_view(&view);
        if ((view.state == LobbyClientState::Refused || view.state == LobbyClientState::Lost) && view.why[0]) {
            (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error", "%s: %s",
                                         lobby_state_text(view.state), view.why);
        }
        leave_service();
        return;
    }
    // A started result alone is not enough: if the connection is gone by now, the session is
    // closed without a box.
    if (!VORNIsConnected()) {
        leave_service();
        return;
    }
    VORNShowGatheringPlace(1);
    // The session type, player slots and leave handler are in place before the battle choice
    // message goes out.
    gSessionType = SESSION_SERVICE;
    take_service_player_slots();
    register_service_player_left_handler();
    send_game_message(make_game_control_message(GC_BATTLE_CHOICE, 0, 0, 0, 0));
}

void reset_lobby_window()
{
    // The panel is closed before the model it points to is cleared.
    show_lobby_window(0);
    g_model = LobbyPanelModel{};
}

RESET_ENTRY(reset_lobby_window);
