// Host, join and close of a game between two players.
#include "net/session.h"

#include "data/game_state.h"
#include "data/question_box.h"
#include "net/email_link.h"
#include "net/link_switch.h"
#include "rules/message_layer.h"

namespace {

void enter_two_machine_game(int guest)
{
    GameType = GAME_TYPE_UNDECIDED;
    net_game = 1;
    gNumMachines = 2;
    net_guest = guest;
    reset_peer_refusal_notice();
}

}  // namespace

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
    case SESSION_SERVICE:
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error", "%s",
                               "Network games are not available yet.");
        close_network_link();
        return -1;
    default:
        return 0;
    }
}

int join_network_game(int kind)
{
    if (kind == SESSION_NETWORK || kind == SESSION_NETWORK_MODEM || kind == SESSION_SERVICE) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error", "%s",
                               "Network games are not available yet.");
        return -1;
    }
    gSessionType = kind;
    enter_two_machine_game(1);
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
}
