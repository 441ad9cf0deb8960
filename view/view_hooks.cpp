// The view's part of the start-up wiring: the battle view's hooks that the
// view answers (the map view and its window, the hex and unit pictures, the
// move and fire animations, the selection and the units to move, the unit
// panels, the combat report, the sounds and the wait boxes).

#include "view/view_hooks.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/machine_state.h"
#include "platform/surface.h"
#include "ui/file_dialog.h"
#include "ui/game_cursor.h"
#include "ui/message_box.h"
#include "view/button_bar1.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/message_bar.h"
#include "view/move_animation.h"
#include "view/ranged_fire.h"
#include "view/resupply_window.h"
#include "view/screen_sprites.h"
#include "view/sound_view.h"
#include "view/terrain_modifier_sprites.h"
#include "view/unit_panels.h"
#include "view/unit_selection.h"
#include "view/units_to_move.h"
#include "view/vok/combat_report_window.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_overview.h"
#include "view/vok/vok_unit_box.h"
#include "view/vok/vok_unit_sprites.h"
#include "view/weapon_purchase.h"

int light_art_reloads = 0;
SCRATCH_STATE(light_art_reloads);

void reload_light_art()
{
    ++light_art_reloads;
    // The unit box cuts its terrain portraits of the new light at its next paint.
    VOK_load_overview_tiles();
    // The pages of the other light go, and the sprites of the tiles in use
    // are cut again from the pages of this one.
    VOK_free_hex_sprite_pages();
    VOK_free_tile_sprites();
    VOK_load_hex_sprite_pages(1);
    load_terrain_modifier_sprites();
    VOK_load_misc_map_sprites();
}

// The pictures a battle about to start draws beside its tile pages, for the
// light of its first time of day: the overview's tiles, the panels' terrain
// portraits, the terrain modifiers and the map's markers.
void load_battle_pictures()
{
    VOK_load_overview_tiles();
    refresh_terrain_portraits();
    load_terrain_modifier_sprites();
    VOK_load_misc_map_sprites();
}

void install_view_hooks()
{
    battle_view_hooks.reload_light_art = reload_light_art;
    battle_view_hooks.load_battle_pictures = load_battle_pictures;
    battle_view_hooks.load_all_screen_sprites = load_all_screen_sprites;
    battle_view_hooks.set_view_origin = set_view_origin;
    battle_view_hooks.VOK_load_hex_sprite_pages = VOK_load_hex_sprite_pages;
    battle_view_hooks.VOK_center_view_on_hex = VOK_center_view_on_hex;
    battle_view_hooks.center_view_on_army = VOK_center_view_on_army;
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
    battle_view_hooks.show_battle_smoke = show_battle_smoke;
    // A scroll or a redraw painted over the cursor: it is drawn again on top.
    battle_view_hooks.refresh_mouse_cursor = refresh_mouse_cursor;
    battle_view_hooks.show_wait_message_line = show_wait_message_line;
    battle_view_hooks.repaint_unit_panels = repaint_unit_panels;
    battle_view_hooks.build_units_to_move_list = build_units_to_move_list;
    battle_view_hooks.get_next_unit_to_move = get_next_unit_to_move;
    battle_view_hooks.mark_unit_done = mark_unit_done_in_move_list;
    battle_view_hooks.skip_unit = skip_unit_after_action;
    // The slide redrew the hexes under the pointer: the cursor goes back on top.
    battle_view_hooks.after_move = refresh_mouse_cursor;
    battle_view_hooks.clear_pending_move = mark_moved_unit_done;
    // A left click on the selected unit's own hex turns its side's panel page.
    turn_unit_panel_page = toggle_unit_panel_page;
    install_overview_hooks();
    battle_view_hooks.show_message_bar_text = show_message_bar_text;
    battle_view_hooks.repaint_small_windows = repaint_all_small_windows;
    install_weapon_purchase_hooks();
    // The message bar hides the weapon screen's help of its disabled controls.
    weapon_screen_help_filter = filter_weapon_screen_help;
    // A dig in or rest of a unit short of supply asks its level in the resupply window.
    set_resupply_chooser([](int unit, int code) { return VOK_run_resupply_window(unit, code, -1); });
}
