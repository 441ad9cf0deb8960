// Start-up wiring: every layer above the game fills its own hooks.
#include "shell/layer_wiring.h"

#include <cstdio>

#include "ai/computer_player.h"
#include "data/vok/vok_support.h"
#include "editor/editor_hooks.h"
#include "editor/scenario_setup.h"
#include "net/link_hooks.h"
#include "net/peer_link.h"
#include "net/session.h"
#include "rules/combat_log.h"
#include "shell/scenario_list.h"
#include "shell/shell_screens.h"
#include "shell/sound_wiring.h"
#include "shell/startup.h"
#include "view/modem_dialogs.h"
#include "view/session_dialogs.h"
#include "view/view_hooks.h"

namespace {

// The network providers of "Select a Session": the local network over TCP/IP
// (the modem's provider comes with the serial link).
constexpr const char* kProviders[] = {"Local network (TCP/IP)"};

int copy_found_sessions(FoundSessionEntry* out, int max)
{
    PeerSession found[MAX_LISTED_SESSIONS];
    const int n = peer_found_sessions(found, max < MAX_LISTED_SESSIONS ? max : MAX_LISTED_SESSIONS);
    for (int i = 0; i < n; ++i) {
        (void)std::snprintf(out[i].name, sizeof out[i].name, "%s", found[i].name);
        (void)std::snprintf(out[i].address, sizeof out[i].address, "%s", found[i].address);
    }
    return n;
}

// The session dialogs of the view drive the network link's hosting, finding and joining.
void install_session_dialogs()
{
    SessionDialogs dialogs;
    dialogs.name_game = run_name_game_dialog;
    dialogs.wait = run_waiting_box;
    set_session_dialogs(dialogs);
    SessionDirectory directory;
    directory.provider_count = 1;
    directory.provider_names = kProviders;
    directory.start_finding = [](int) { return peer_start_finding(); };
    directory.found_sessions = copy_found_sessions;
    directory.release = peer_close_session;
    set_session_directory(directory);
}

}  // namespace

void wire_layers()
{
    install_shell_hooks();
    install_view_hooks();
    install_ai_hooks();
    install_link_hooks();
    install_session_dialogs();
    install_modem_chat_dialog();
    install_editor_hooks();
    set_scenario_file_lister([] { return list_data_folder_files(FOLDER_SCENARIO, ".scf"); });
    install_combat_log();
    install_sound_hooks();
    install_shell_screens();
}
