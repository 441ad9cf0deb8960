// The view's part of the start-up wiring: the battle view's hooks that the
// view answers so far (the map view's origin, the map window's redraws and
// scrolls, the hex pictures, centring, the visibility of units and the
// selection); the panels and screens fill theirs as they arrive.
#include "view/view_hooks.h"

#include "data/hooks.h"
#include "data/game_state.h"
#include "platform/surface.h"
#include "view/combat_report_window.h"
#include "view/file_dialog.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/message_box.h"
#include "view/move_animation.h"
#include "view/ranged_fire.h"
#include "view/sound_view.h"
#include "view/unit_panels.h"
#include "view/unit_selection.h"
#include "view/vok_map_view.h"
#include "view/vok_overview.h"
#include "view/vok_unit_sprites.h"

void install_view_hooks()
{
    battle_view_hooks.set_view_origin = set_view_origin;
    battle_view_hooks.VOK_load_hex_sprite_pages = VOK_load_hex_sprite_pages;
    battle_view_hooks.VOK_center_view_on_hex = VOK_center_view_on_hex;
    battle_view_hooks.refresh_map_window = [](int arg) { refresh_map_window(arg); };
    battle_view_hooks.scroll_map_view = scroll_map_view;
    battle_view_hooks.refresh_overview_window = refresh_overview_window;
    battle_view_hooks.redraw_hex = [](int hex) {
        int x = 0;
        int y = 0;
        VOK_redraw_hex(hex, &x, &y, screen_buffer);
    };
    battle_view_hooks.VOK_is_unit_visible = VOK_is_unit_visible;
    battle_view_hooks.select_current_unit = [] { select_unit(-1, CurrentUnit, 0); };
    battle_view_hooks.select_unit_and_refresh = select_unit_and_refresh;
    install_sound_view_hooks();
    battle_view_hooks.nowait_message = [](int ignored, int count, const char* const* lines) {
        (void)open_nowait_box(ignored, count, lines);
    };
    battle_view_hooks.close_nowait_message = [] { close_nowait_box(); };
    set_file_chooser(imgui_file_chooser);
    battle_view_hooks.run_combat_report_screen = run_combat_report_screen;
    battle_view_hooks.compute_unit_strength_classes = compute_unit_strength_classes;
    battle_view_hooks.animate_unit_move = animate_unit_move;
    battle_view_hooks.follow_step = follow_step;
    battle_view_hooks.show_ranged_fire = show_ranged_fire;
    battle_view_hooks.show_wait_message_line = show_wait_message_line;
    battle_view_hooks.repaint_unit_panels = repaint_unit_panels;
    install_overview_hooks();
}
