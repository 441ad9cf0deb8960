// The question box and its choice of who answers.
#include "data/question_box.h"

#include <cstdarg>
#include <cstdio>

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/hooks.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/types.h"

namespace {

// The system box stands in for the program's box until that one is drawn.
int show_box(int message_id, const char* caption, const char* text, int box_type, int timeout_ms)
{
    if (host_hooks.scripted_answer) {
        return host_hooks.scripted_answer(message_id, caption, text);
    }
    if (host_hooks.program_message_box) {
        return host_hooks.program_message_box(caption, text, box_type, timeout_ms);
    }
    SystemBoxButtons buttons = SystemBoxButtons::Ok;
    if (box_type == BOX_TYPE_YES_NO_CANCEL) {
        buttons = SystemBoxButtons::YesNoCancel;
    } else if (box_type == BOX_TYPE_YES_NO || box_type == BOX_TYPE_YES_NO_ALT) {
        buttons = SystemBoxButtons::YesNo;
    }
    return show_system_box(caption, text, buttons);
}

void trace_question(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace_question(const char* format, ...)
{
    char line[TXT_LEN];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    tarni_log(TRACE_QUESTION, "%s", line);
    if (is_ai_game_type() && AutoPlay) {
        write_ai_log(TRACE_QUESTION, "%s", line);
    }
}

}  // namespace

int request_message_choice(int message_id, int mode, int box_type, const char* caption, const char* format, ...)
{
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (caption == nullptr) {
        caption = "";
    }

    const bool computer_side = is_ai_game_type() != 0;
    const bool computer_moving = is_ai_turn() != 0;
    // The serial link, and every other link between two machines, carry the
    // answer from the machine that shows the box to the one that waits.
    const int exchange = modem_game != 0 ? 1 : link_hooks.answer_exchange_kind();
    const bool modem = exchange != 0;
    // A replayed file's answers were given where the turn was played live.
    const bool live_here = AutoPlay == 0;
    bool box_here = false;
    bool need_ai_response_to_mesg = false;
    if (computer_side && computer_moving) {
        need_ai_response_to_mesg = mode == ASK_THIS_MACHINE || mode == ASK_SIDE_TO_MOVE;
        box_here = mode == ASK_THIS_MACHINE_AND_TELL || mode == ASK_SIDE_NOT_TO_MOVE;
    } else if (computer_side) {
        need_ai_response_to_mesg = mode == ASK_SIDE_NOT_TO_MOVE;
        box_here = !need_ai_response_to_mesg;
    } else if (!modem && ai_hooks.answers_here(mode)) {
        need_ai_response_to_mesg = true;
    } else if (modem && mode == ASK_SIDE_NOT_TO_MOVE) {
        box_here = exchange == 2 ? live_here : LocalSide != CurrentPlayer;
    } else if (modem && mode == ASK_SIDE_TO_MOVE) {
        box_here = exchange == 2 ? live_here : LocalSide == CurrentPlayer;
    } else {
        // Not a modem game, or a question for this machine: the box shows here.
        box_here = true;
    }

    trace_question("message_id=%d, Modem=(%d), smg=%d, need_ai_response_to_mesg=%d, is_ai_game_type()=%d, "
                   "is_ai_turn()=%d, Hdr (%s)  Msg (%s)",
                   message_id, mode, box_here ? 1 : 0, need_ai_response_to_mesg ? 1 : 0, is_ai_game_type(), is_ai_turn(),
                   caption, text);

    int answer = 1;
    const int reverse = mode == ASK_SIDE_NOT_TO_MOVE ? 1 : 0;
    if (box_here) {
        bool enabled_here = false;
        if (shell_hooks.top_level_window_state() == 0) {
            tarni_log(9999, "#54      EnableWindow(TopLevelWindow, TRUE)");
            shell_hooks.enable_top_level_window(true);
            enabled_here = true;
        }
        const int timeout = message_id == QUESTION_TIME_RAN_OUT ? QUESTION_TIMEOUT_MS : 0;
        answer = show_box(message_id, caption, text, box_type, timeout);
        // Only the serial link tells the answers of the questions every machine asks itself.
        if (mode != ASK_THIS_MACHINE && (modem_game || mode != ASK_THIS_MACHINE_AND_TELL)) {
            answer = link_hooks.get_modem_message_box_choice(message_id, answer, reverse);
        }
        if (enabled_here && shell_hooks.top_level_window_state() == 1) {
            tarni_log(9999, "#55      EnableWindow(TopLevelWindow, FALSE)");
            shell_hooks.enable_top_level_window(false);
        }
    } else if (modem) {
        answer = link_hooks.get_modem_message_box_choice(message_id, -1, reverse);
    } else if (computer_side || need_ai_response_to_mesg) {
        VOK_ASSERT(need_ai_response_to_mesg);
        answer = ai_hooks.get_ai_message_box_choice(message_id, text);
    }

    trace_question("Choice Made for real msg was (%d)", answer);
    return answer;
}
