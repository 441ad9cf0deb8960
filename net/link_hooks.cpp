// The link's part of the start-up wiring.
#include "net/link_hooks.h"

#include "data/hooks.h"
#include "net/answer_exchange.h"
#include "net/email_link.h"
#include "net/link_switch.h"
#include "net/modem_link.h"
#include "net/peer_link.h"
#include "net/service_session.h"
#include "net/session.h"

// Empties the hook table, then has the link modules install themselves and sets four entries
// directly; the emptying must come first, since install_link_switch already writes into the same
// table.
void install_link_hooks()
{
    link_hooks = {};
    install_link_switch();
    install_email_link();
    link_hooks.email_save_name_ready = ensure_email_save_name;
    link_hooks.email_turn_handed_over = [] { (void)finish_email_turn(); };
    link_hooks.battle_choice_started = [] { gEmailReadPaused = 0; };
    install_answer_exchange();
    install_peer_link();
    install_service_link();
    install_modem_link();
    link_hooks.close_network_link = close_network_link;
}
