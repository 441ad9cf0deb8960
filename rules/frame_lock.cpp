// The frame window's lock between parts.
#include "rules/frame_lock.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/trace_log.h"

namespace {

constexpr int kTraceWindow = 9999;

}  // namespace

// Compares with exactly 0, as frame_enabled does with 1; for any other state both are false and
// lock_input_for_who_moves leaves the window alone.
bool frame_disabled()
{
    return shell_hooks.top_level_window_state() == 0;
}

bool frame_enabled()
{
    return shell_hooks.top_level_window_state() == 1;
}

void enable_frame(const char* trace)
{
    shell_hooks.show_game_cursor(1);
    if (trace) {
        tarni_log(kTraceWindow, "%s", trace);
    }
    shell_hooks.enable_top_level_window(true);
}

bool lock_input_for_who_moves(void (*decide_who_moves)())
{
    // Cleared before the callback, so that a value left from the previous part cannot lock the
    // window.
    AutoPlay = 0;
    if (frame_disabled()) {
        enable_frame("#35       EnableWindow(TopLevelWindow, TRUE)");
    }
    decide_who_moves();
    // The state is read again after the callback; a window not enabled by then is left as it is
    // and the result is false.
    if (AutoPlay && frame_enabled()) {
        shell_hooks.show_game_cursor(0);
        shell_hooks.enable_top_level_window(false);
        return true;
    }
    return false;
}
