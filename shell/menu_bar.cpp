// The menu bar's switch, the relayout it causes and the menu state.
#include "shell/menu_bar.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "platform/display.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/window.h"
#include "rules/message_layer.h"
#include "shell/accelerators.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/main_screen.h"
#include "shell/option_bytes.h"
#include "shell/phase_change.h"
#include "ui/game_cursor.h"
#include "ui/menu_bar_panel.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"

int menu_height_offset = 0;
int layout_menu_offset = 0;
LOCAL_STATE(menu_height_offset);
LOCAL_STATE(layout_menu_offset);

namespace {

// The id of the menu that the panel draws now, 0 while detached.
int g_attached_id = 0;
LOCAL_STATE(g_attached_id);

MenuBarModel* attached_model()
{
    if (g_attached_id == GAME_MENU_ID) {
        return &GameMenu;
    }
    return g_attached_id == EDITOR_MENU_ID ? &EditorMenu : nullptr;
}

// A chosen item reaches the frame as a command after the frame drawn,
// never inside the drawing.
void post_command(int command)
{
    if (is_window(TopLevelWindow)) {
        post_window_message(TopLevelWindow, MSG_COMMAND, static_cast<WParam>(command), 0);
    }
}

// While a menu is open the system's arrow serves, and the game's own cursor
// is taken off the picture until the menu closes.
void menu_opened()
{
    hide_game_cursor();
    set_system_cursor(CURSOR_ARROW);
    update_menu_state();
}

void menu_closed()
{
    show_game_cursor();
}

void attach(MenuBarModel* menu)
{
    g_attached_id = menu->id;
    MenuBarCallbacks callbacks;
    callbacks.command = post_command;
    callbacks.opened = menu_opened;
    callbacks.closed = menu_closed;
    // The program's own Alt keys come before the menus' mnemonics.
    callbacks.mnemonic_allowed = [](int letter) { return accelerator_for_key(ACCEL_ALT, letter) == 0; };
    // A locked frame or a box of the program's own takes no menu command: it would be lost.
    callbacks.locked = [] {
        return (is_window(TopLevelWindow) && !is_window_enabled(TopLevelWindow)) || modal_loop_drops_input() != 0;
    };
    show_menu_bar_panel(menu, callbacks);
}

void detach()
{
    g_attached_id = 0;
    hide_menu_bar_panel();
}

void recompute_offset()
{
    menu_height_offset = gMenuShown ? -menu_bar_height() : 0;
    // The bar stands above the picture, as a window's menu stands above its client area.
    set_display_picture_offset(-menu_height_offset);
}

// The battle screen's entry of the type moved down by d and its window placed there.
void move_entry(int type, int dy, int dh)
{
    const int i = find_ui_window(type);
    if (i < 0) {
        return;
    }
    UiWindowEntry& e = UiWindow[i];
    e.y += dy;
    e.h += dh;
    if (e.hWnd && is_window(e.hWnd)) {
        move_window(e.hWnd, e.x, e.y, e.w, e.h, 0);
    }
}

}  // namespace

MenuBarModel* attached_menu()
{
    return gEditMode ? &EditorMenu : &GameMenu;
}

void set_menu_bar(int redraw, int request)
{
    if (request == MENU_BAR_RECOMPUTE) {
        recompute_offset();
        return;
    }
    if (request == MENU_BAR_TOGGLE) {
        gMenuShown = gMenuShown ? 0 : 1;
    } else if (request == MENU_BAR_SHOW) {
        gMenuShown = 1;
    } else {
        gMenuShown = 0;
    }
    if (gMenuShown) {
        attach(attached_menu());
    } else {
        detach();
    }
    recompute_offset();
    if (redraw == 1) {
        redraw_main_screen(1);
    }
    update_menu_state();
    if (menu_restore_pending && gMenuShown) {
        menu_restore_pending = 0;
    }
}

int is_menu_bar_on()
{
    return gMenuShown;
}

void relayout_for_menu()
{
    // The height the windows gain (the bar went) or lose (it came) since
    // their places were last set; a second call for the same bar moves nothing.
    const int d = menu_height_offset - layout_menu_offset;
    layout_menu_offset = menu_height_offset;
    if (d == 0) {
        return;
    }
    const int i = find_ui_window(UI_MAP);
    if (i >= 0 && UiWindow[i].hWnd) {
        move_entry(UI_MAP, 0, d);
    }
    for (const int type : {UI_UNIT_PANEL_1, UI_UNIT_PANEL_2, UI_BUTTON_BAR_1, UI_BUTTON_BAR_2, UI_MESSAGE_BAR,
                           UI_TURN_DISPLAY}) {
        move_entry(type, d, 0);
    }
    load_clip_areas();
}

void update_menu_state()
{
    if (!gMenuShown) {
        return;
    }
    MenuBarModel* m = attached_model();
    if (!m) {
        (void)warning_message("Menu does not exist yet");
        return;
    }
    grey_menu_item(m, 40099, net_game ? 0 : 1);
    grey_menu_item(m, 40153, campaigngame ? 0 : 1);
    for (const int id : {40001, 40007, 40029, 40030, 40031, 40072, 40067, 40068, 40069, 40083}) {
        grey_menu_item(m, id, modem_game);
    }
    for (int level = 0; level < 3; ++level) {
        check_menu_item(m, 40029 + level, play_level == level);
    }
    check_menu_item(m, 40102, eot_resupply[0]);
    check_menu_item(m, 40103, eot_resupply[1]);
    check_menu_item(m, 40098, ShowCombatReport != 0);
    check_menu_item(m, 40054, ShowMoveArea);
    check_menu_item(m, 40008, ShowGrid);
    check_menu_item(m, 40037, MusicOn);
    const int no_sound = command_line_no_sound || command_line_no_music || command_line_no_speech;
    for (const int id : {40037, 40036, 40073, 40074, 40075}) {
        grey_menu_item(m, id, no_sound);
    }
    const int limits[4] = {5, 10, 15, 0};
    for (int i = 0; i < 4; ++i) {
        check_menu_item(m, 40144 + i, time_limit == limits[i]);
    }
    check_menu_item(m, 40148, auto_resolution);
    if (command_line_no_videos) {
        grey_menu_item(m, 40035, 1);
    } else {
        check_menu_item(m, 40035, VideoOn);
    }
    check_menu_item(m, 40073, MusicKind == 1);
    check_menu_item(m, 40075, MusicKind == 0);
    check_menu_item(m, 40074, MusicKind == 2);
    check_menu_item(m, 40036, SoundFxOn);
    check_menu_item(m, 40072, FOW == 0);
    check_menu_item(m, 40104, AutoCenter);
    check_menu_item(m, 40021, overview_shown);
    // The map's highlight modes and hex information overlays keep their own checks.
    for (int id = 40154; id <= 40178; ++id) {
        const int checked = overlay_menu_check(id);
        if (checked >= 0) {
            check_menu_item(m, id, checked);
        }
    }
    switch (LOS) {
    case 0:
        check_menu_item(m, 40067, 1);
        break;
    case 1:
    case 2:
    case 99:
        check_menu_item(m, 40067, 0);
        check_menu_item(m, LOS == 1 ? 40083 : (LOS == 2 ? 40068 : 40069), 1);
        break;
    default:
        break;
    }
}

void reset_menu_bar()
{
    detach();
    gMenuShown = 0;
    menu_height_offset = 0;
    layout_menu_offset = 0;
}
RESET_ENTRY(reset_menu_bar);
