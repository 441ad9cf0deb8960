// What the shell gives the lower layers' hooks at start-up: its own and the host's.
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "net/email_link.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "shell/battle_list_screen.h"
#include "shell/briefing_screen.h"
#include "shell/chat_window.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "shell/option_bytes.h"
#include "shell/phase_change.h"
#include "shell/scenario_list.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "shell/title_screen.h"
#include "shell/window_title.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "ui/message_box.h"
#include "ui/system_menu.h"
#include "view/vok/vok_map_view.h"

// Points host_hooks and shell_hooks at the shell's functions and at small lambdas, which is how
// lower layers call up into the shell. It calls the helpers that install the system menu, chat and
// battle list hooks along the way, and hands over the e-mail name chooser last. Most lambdas
// capture nothing and read globals such as CurrentPhase, TopLevelWindow and the option bytes when
// they are called, so they follow the current state. Those that need the frame test its handle
// first, which lets the hooks be filled before a window exists.
void install_shell_hooks()
{
    host_hooks.exit_program = exit_program;
    install_system_menu();
    host_hooks.idle_step = idle_step;
    // The && binds tighter than the ?:, so this gives 1 only when the game type is an AI one and
    // AutoPlay is on as well.
    host_hooks.computer_side_moving = [] { return is_ai_game_type() && AutoPlay ? 1 : 0; };
    host_hooks.find_pics_file = [](const char* name) { return locate_data_file(name, FOLDER_PICS); };
    // The program's own box takes the questions once start-up has given it
    // its font (init_ui); until then the system box stands in.
    host_hooks.notice = [](const char* caption, const char* text) {
        // The text goes in as an argument of "%s", so a percent sign inside it is shown as it is
        // and not read as a format.
        return request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, caption, "%s", text);
    };
    shell_hooks.update_main_window_title = [] { update_main_window_title(); };
    // Three answers: -1 when there is no frame window, otherwise what is_window_enabled reports
    // for it. A caller must not treat -1 as plain true.
    shell_hooks.top_level_window_state = [] {
        return is_window(TopLevelWindow) ? is_window_enabled(TopLevelWindow) : -1;
    };
    // Does nothing without a frame, as before it is created or once shut-down has cleared the
    // handle.
    shell_hooks.enable_top_level_window = [](bool enable) {
        if (is_window(TopLevelWindow)) {
            enable_window(TopLevelWindow, enable ? 1 : 0);
        }
    };
    shell_hooks.update_edge_scroll = update_edge_scroll;
    // The tick is passed on only while a window holds the mouse capture; with no capture it is
    // dropped.
    shell_hooks.control_repeat_tick = [] {
        if (get_capture()) {
            ui_send_repeat_tick();
        }
    };
    shell_hooks.read_main_setting = read_main_setting;
    shell_hooks.option_bytes_loaded = clamp_option_bytes;
    // The screens, the menu bar and the frame's commands.
    host_hooks.draw_overlay = draw_imgui_overlay;
    host_hooks.pointer_left_picture = hide_game_cursor;
    host_hooks.menu_open = menu_bar_menu_open;
    host_hooks.menu_locked = menu_bar_locked;
    // Appends to the caller's text, one "name value" line per fact, and leaves what is already
    // there. The phase line always comes; the others depend on the mode and the screen.
    host_hooks.describe_for_probe = [](std::string* lines) {
        *lines += "phase " + std::to_string(CurrentPhase) + "\n";
        // The editor's map, so that a map drawn, saved and loaded can be compared.
        if (gEditMode) {
            *lines += "map_digest " + std::to_string(digest_map()) + "\n";
        }
        // The unit figures are added only on screens that carry SCREEN_ORDERS, so a reader must
        // accept their absence elsewhere.
        if (screen_has(CurrentPhase, SCREEN_ORDERS)) {
            *lines += "own_units_in_view " + std::to_string(VOK_own_units_in_view()) + "\n";
            *lines += "own_move_points " + std::to_string(VOK_own_move_points()) + "\n";
            int x = 0;
            int y = 0;
            if (VOK_reachable_point(&x, &y)) {
                *lines += "reach_point " + std::to_string(x) + " " + std::to_string(y) + "\n";
            }
        }
    };
    shell_hooks.change_phase = change_phase_from_rules;
    shell_hooks.cleanup_phase = cleanup_phase;
    shell_hooks.setup_phase_windows = setup_phase_windows;
    // Returns 1 with the box filled in, or 0 for an unknown window id. On 0 the four outputs are
    // not written, so the caller has to test the result before using them.
    shell_hooks.find_ui_window_box = [](int window_id, int* x, int* y, int* width, int* height) {
        const int i = find_ui_window(window_id);
        if (i < 0) {
            return 0;
        }
        *x = UiWindow[i].x;
        *y = UiWindow[i].y;
        *width = UiWindow[i].w;
        *height = UiWindow[i].h;
        return 1;
    };
    shell_hooks.start_part_timer = start_part_timer;
    // Hidden while the frame locks the input (the computer's part), shown again after.
    shell_hooks.show_game_cursor = [](int show) {
        if (show) {
            show_game_cursor();
        } else {
            hide_game_cursor();
        }
    };
    shell_hooks.hide_menu_bar = [] { set_menu_bar(1, MENU_BAR_HIDE); };
    shell_hooks.send_menu_command = [](int command) {
        // The command takes the same MSG_COMMAND route through the frame's window procedure, and
        // is dropped when there is no frame.
        if (is_window(TopLevelWindow)) {
            send_window_message(TopLevelWindow, MSG_COMMAND, static_cast<WParam>(command), 0);
        }
    };
    // Side 1 reads entry 1 and every other value reads entry 0, so an odd side number cannot index
    // outside these two.
    shell_hooks.end_of_turn_resupply = [](int side) { return eot_resupply[side == 1 ? 1 : 0] ? 1 : 0; };
    shell_hooks.map_display_option = [](int option) -> int {
        // The order here is the meaning of the option number: 0 grid, 1 move area, 2 auto centre.
        // The array is built on each call, so it holds the current settings.
        const std::uint8_t values[] = {ShowGrid, ShowMoveArea, AutoCenter};
        // The range tests stand before the index, so -1 or 3 gives 0 without reading the array.
        return option >= 0 && option < 3 && values[option] ? 1 : 0;
    };
    shell_hooks.placing_mode = [] { return gPlacingMode; };
    shell_hooks.move_speed = [] { return static_cast<int>(MoveSpeed); };
    shell_hooks.move_animation_step = [] { return static_cast<int>(anim_step); };
    shell_hooks.show_battle_briefing = [] {
        // The briefing and its Start find the next campaign battle in the
        // list, which holds the battle in play alone (as for the first).
        ScenarioList.assign(1, CurrentScenario);
        // Index 0 is the single entry just assigned. Both are set before the phase changes, so the
        // briefing finds them in place.
        chosen_scenario = 0;
        change_phase(PHASE_BRIEFING);
    };
    install_chat_hooks();
    shell_hooks.write_main_setting = write_main_setting;
    shell_hooks.return_to_game = return_to_game;
    install_battle_list_hooks();
    shell_hooks.start_briefed_game = start_briefed_game;
    shell_hooks.can_scroll_briefing_up = can_scroll_briefing_up;
    shell_hooks.can_scroll_briefing_down = can_scroll_briefing_down;
    set_email_name_chooser(ask_email_save_name);
}
