// The main loop.
#include "shell/main_loop.h"

#include "net/modem_chat.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "platform/window.h"
#include "shell/accelerators.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"

// Runs the program's message loop until the quit message. A turn without a message does an idle
// step and a short wait; otherwise the message goes to the modeless dialog, an accelerator or
// normal dispatch. Each path back to the top first sends the pending edge scroll.
int main_loop_turns = 0;
int main_loop_idle_steps = 0;
SCRATCH_STATE(main_loop_turns);
SCRATCH_STATE(main_loop_idle_steps);

namespace {

void send_pending_scroll()
{
    if (pending_scroll_dir) {
        send_edge_scroll_key(pending_scroll_dir);
    }
}

}  // namespace

int run_main_loop()
{
    for (;;) {
        ++main_loop_turns;
        // Cleared every turn, so a direction set during one turn sends one scroll key and does not
        // repeat by itself.
        pending_scroll_dir = 0;
        WindowMessage m;
        if (!peek_window_message(&m, 1)) {
            ++main_loop_idle_steps;
            idle_step(IDLE_NORMAL);
            send_pending_scroll();
            wait_for_window_message(IDLE_WAIT_MS);
            continue;
        }
        if (m.message == MSG_QUIT) {
            return static_cast<int>(m.wparam);
        }
        service_sound();
        // Messages for the modeless dialog skip the accelerators, so its typing triggers no
        // commands. The idle step runs here too, so a stream of dialog messages does not hold it
        // up.
        if (hModeless && is_descendant_window(m.window, hModeless)) {
            translate_window_message(m);
            dispatch_window_message(m);
            idle_step(IDLE_NORMAL);
            send_pending_scroll();
            continue;
        }
        // The chat line, and the serial game's Chat Mode dialog, keep the keys they are typed with.
        if (!chat_mode && !modem_chat_running && translate_accelerator(TopLevelWindow, m)) {
            send_pending_scroll();
            continue;
        }
        translate_window_message(m);
        dispatch_window_message(m);
        send_pending_scroll();
    }
}
