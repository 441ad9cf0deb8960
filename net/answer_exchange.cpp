// The answers to questions asked inside a message, over the link in force.
#include "net/answer_exchange.h"

#include "data/hooks.h"
#include "net/link_switch.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"

// Gives two machines the same answer to a question raised while a message is carried out. The
// machine that has an answer sends it, and the other pulls the link until the matching one turns
// up. With fewer than two machines, or a session type not listed, the exchange kind is 0.
int link_answer_exchange_kind()
{
    if (gNumMachines < 2) {
        return 0;
    }
    switch (gSessionType) {
    case SESSION_EMAIL:
        return 2;
    case SESSION_NETWORK:
    case SESSION_NETWORK_MODEM:
    case SESSION_SERVICE:
        return 1;
    default:
        return 0;
    }
}

int exchange_question_answer(int message_id, int local_answer, int)
{
    if (local_answer != -1) {
        send_game_message(make_question_answer_message(message_id, local_answer));
        return local_answer;
    }
    int answer = 0;
    for (;;) {
        // Pulling comes before looking, so an answer that has already arrived is returned without
        // a wait.
        pull_incoming_messages();
        if (take_remote_answer(message_id, &answer)) {
            return answer;
        }
        // This No is only returned here, not sent to the other machine.
        if (!link_hooks.wait_for_message()) {
            tarni_log(TRACE_WARNING, "No answer came for question %d: it is answered No", message_id);
            return BOX_NO;
        }
    }
}

void install_answer_exchange()
{
    link_hooks.answer_exchange_kind = link_answer_exchange_kind;
    link_hooks.get_modem_message_box_choice = exchange_question_answer;
}
