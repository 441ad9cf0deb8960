// What the shell gives the lower layers' hooks at start-up.
#include "data/hooks.h"
#include "platform/hooks.h"
#include "rules/hooks.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/option_bytes.h"
#include "shell/settings_file.h"
#include "shell/startup.h"

void install_shell_hooks()
{
    platform_shell_hooks.exit_program = exit_program;
    platform_shell_hooks.idle_step = idle_step;
    platform_shell_hooks.top_level_window_state = [] {
        return is_window(TopLevelWindow) ? is_window_enabled(TopLevelWindow) : -1;
    };
    platform_shell_hooks.enable_top_level_window = [](bool enable) {
        if (is_window(TopLevelWindow)) {
            enable_window(TopLevelWindow, enable ? 1 : 0);
        }
    };
    rules_shell_hooks.update_edge_scroll = update_edge_scroll;
    rules_shell_hooks.control_repeat_tick = [] {
        if (const WindowHandle held = get_capture()) {
            send_window_message(held, MSG_REPEAT_TICK, 0, 0);
        }
    };
    rules_shell_hooks.read_main_setting = read_main_setting;
    data_shell_hooks.option_bytes_loaded = clamp_option_bytes;
}
