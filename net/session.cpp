// Host, join and close of a game between two players.
#include "net/session.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "data/game_state.h"
#include "data/question_box.h"
#include "net/email_link.h"
#include "net/link_switch.h"
#include "net/modem_link.h"
#include "net/peer_link.h"
#include "platform/clock.h"
#include "platform/reset_registry.h"
#include "rules/message_layer.h"

namespace {

SessionDialogs g_dialogs;
int g_host_port = PEER_DEFAULT_PORT;
std::string g_join_address;

void enter_two_machine_game(int guest)
{
    GameType = GAME_TYPE_UNDECIDED;
    net_game = 1;
    gNumMachines = 2;
    net_guest = guest;
    reset_peer_refusal_notice();
}

void tell(const char* text)
{
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error", "%s", text);
}

int name_game(char* name, int size)
{
    if (g_dialogs.name_game) {
        return g_dialogs.name_game(name, size);
    }
    (void)std::snprintf(name, static_cast<std::size_t>(size), "%s", "Ironvale");
    return 0;
}

// Without a waiting box: the link is pulled until it is decided, for at most
// half a minute.
int wait_for(int (*progress)(), const char* text)
{
    if (g_dialogs.wait) {
        return g_dialogs.wait(progress, text);
    }
    for (int i = 0; i < 3000; ++i) {
        pull_incoming_messages();
        const int p = progress();
        if (p > 1) {
            return 0;
        }
        if (p < 0) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// The joiner's progress as the waiting box reads it.
int join_progress()
{
    const int state = peer_join_state();
    return state > 0 ? 2 : state < 0 ? -1 : 1;
}

// The host's progress: the other player in, or the session gone (a player
// who joined and left at once ends it) - then the box closes too.
int host_progress()
{
    const int players = peer_players_present();
    return players > 1 ? 2 : players < 1 ? -1 : 1;
}

int host_peer_session()
{
    char name[PEER_SESSION_NAME_MAX + 1] = {};
    if (name_game(name, sizeof name) != 0) {
        close_network_link();
        return -1;
    }
    if (peer_host_session(name, g_host_port) != 0) {
        tell(peer_last_error());
        close_network_link();
        return -1;
    }
    gPlayerIds[0] = static_cast<int>(peer_local_player_id());
    if (wait_for(host_progress, WAIT_FOR_PLAYER_TEXT) != 0 || peer_players_present() < 2) {
        close_network_link();
        return -1;
    }
    return 0;
}

int join_peer_session()
{
    if (peer_begin_join(g_join_address.c_str()) != 0) {
        tell(peer_last_error());
        close_network_link();
        return -1;
    }
    if (wait_for(join_progress, JOINING_TEXT) != 0 || peer_join_state() != 1) {
        if (peer_join_state() < 0) {
            tell(peer_last_error());
        }
        close_network_link();
        return -1;
    }
    // The joiner sends to the host by its id, not to "all".
    gPlayerIds[0] = static_cast<int>(peer_local_player_id());
    gPlayerIds[1] = static_cast<int>(peer_other_player_id());
    return 0;
}

// The call over the serial line, with the waiting box up until it is made;
// the box's Cancel hangs up.
int open_serial_game(int answers)
{
    begin_modem_game(answers);
    const int waited = wait_for(modem_game_progress, answers ? WAIT_FOR_CALL_TEXT : DIALLING_TEXT);
    if (finish_modem_game(waited != 0 && modem_game_progress() != 2 ? 1 : 0) != 0) {
        close_network_link();
        return -1;
    }
    return 0;
}

}  // namespace

void set_session_dialogs(const SessionDialogs& dialogs)
{
    g_dialogs = dialogs;
}

void set_host_port(int port)
{
    g_host_port = port >= 0 && port < 65536 ? port : PEER_DEFAULT_PORT;
}

void set_session_to_join(const char* address)
{
    g_join_address = address ? address : "";
}

int host_network_game(int kind)
{
    gSessionType = kind;
    enter_two_machine_game(0);
    gEmailSaveName[0] = '\0';
    switch (kind) {
    case SESSION_EMAIL:
        return open_email_file_for_writing();
    case SESSION_NETWORK:
    case SESSION_NETWORK_MODEM:
        return host_peer_session();
    case SESSION_SERIAL:
        return open_serial_game(1);
    default:
        // Hot seat and the online service open nothing more here: the
        // service's start is the title's.
        return 0;
    }
}

int join_network_game(int kind)
{
    if (kind == SESSION_SERVICE) {
        tell("Network games are not available yet.");
        return -1;
    }
    // The joining machine of a game hosted over the modem is an ordinary network machine.
    gSessionType = kind == SESSION_NETWORK_MODEM ? SESSION_NETWORK : kind;
    enter_two_machine_game(1);
    if (gSessionType == SESSION_NETWORK) {
        return join_peer_session();
    }
    if (gSessionType == SESSION_SERIAL) {
        return open_serial_game(0);
    }
    return 0;
}

void close_network_link()
{
    net_close_transport();
    net_guest = 0;
    GameType = GAME_TYPE_UNDECIDED;
    net_game = 0;
    gNumMachines = 1;
    // No kind of link is left: a later game at this machine is a game of one machine.
    gSessionType = SESSION_NONE;
    close_email_file();
    for (int& id : gPlayerIds) {
        id = 0;
    }
}

void reset_session()
{
    g_dialogs = SessionDialogs{};
    g_host_port = PEER_DEFAULT_PORT;
    g_join_address.clear();
}

RESET_ENTRY(reset_session);
