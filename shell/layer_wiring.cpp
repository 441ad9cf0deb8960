// What each layer's hooks are given at start-up.
#include "shell/layer_wiring.h"

#include "ai/computer_player.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/game_state.h"
#include "data/scenario_files.h"
#include "data/vok_support.h"
#include "platform/hooks.h"
#include "view/map_view.h"
#include "rules/hooks.h"
#include "rules/vok/command_range.h"
#include "rules/vok/turn_changeover.h"
#include "shell/window_title.h"

void wire_layers()
{
    platform_data_hooks.find_pics_file = [](const char* name) { return locate_data_file(name, FOLDER_PICS); };
    platform_shell_hooks.computer_side_moving = [] { return is_ai_game_type() && AutoPlay ? 1 : 0; };
    data_view_hooks.set_view_origin = set_view_origin;
    data_shell_hooks.update_main_window_title = [] { update_main_window_title(); };
    data_rules_hooks.update_command_range_flags = update_command_range_flags;
    data_rules_hooks.VOK_end_side_turn = VOK_end_side_turn;
    data_editor_hooks.read_map_description = read_map_description;
    rules_ai_hooks.take_pending_move_points = [] {
        const int points = ai_pending_move_points;
        ai_pending_move_points = -1;
        return points;
    };
    rules_ai_hooks.ending_turn = [] { return ai_ending_turn; };
}
