// The turn display: its painting, its controls and its window procedure.
#include "view/turn_display.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "rules/message_layer.h"
#include "ui/mouse_areas.h"
#include "view/bar_buttons.h"

namespace {

// The strip's backdrops in the screen-part set: side 0's layout, side 1's.
constexpr int kBackdropSide0 = 52;
constexpr int kBackdropSide1 = 53;

// In a game over the serial link the other machine's side is refused here.
bool remote_side_moves()
{
    return modem_game && CurrentPlayer != LocalSide;
}

int current_light_class()
{
    if (currenttime < 0 || currenttime >= static_cast<int>(gTurnTimes.size())) {
        return -1;
    }
    return gTurnTimes[static_cast<std::size_t>(currenttime)].night;
}

void click(WindowHandle window, LParam lparam)
{
    if (!screen_has(CurrentPhase, SCREEN_ORDERS)) {
        return;
    }
    int index = -1;
    const int area = get_mouse_click_area(point_param_x(lparam), point_param_y(lparam), window, &index);
    switch (area) {
    case AREA_END_TURN:
        if (gEditMode || gPlacingMode) {
            return;
        }
        if (remote_side_moves()) {
            play_sound_effect(SFX_REFUSED, 1);
            return;
        }
        // The menu's End Turn: the same player check and the same message.
        if (!check_player_can_act(1)) {
            return;
        }
        animate_bar_button(window, BAR_END_TURN_PRESSED, BAR_END_TURN_UP, END_TURN_X, TURN_DISPLAY_Y);
        shell_hooks.send_menu_command(COMMAND_END_TURN);
        return;
    case AREA_ZOOM:
        if (remote_side_moves()) {
            return;
        }
        animate_bar_button(window, BAR_ZOOM_PRESSED, BAR_ZOOM_UP, ZOOM_X, TURN_DISPLAY_Y);
        shell_hooks.send_menu_command(COMMAND_ZOOM);
        return;
    case AREA_UNDO:
        if (!held_message_pending || remote_side_moves()) {
            play_sound_effect(SFX_REFUSED, 1);
            return;
        }
        animate_bar_button(window, BAR_UNDO_PRESSED, BAR_UNDO_ACTIVE, UNDO_X, TURN_DISPLAY_Y);
        shell_hooks.send_menu_command(COMMAND_UNDO);
        return;
    default:
        return;
    }
}

}  // namespace

int time_of_day_icon(int side, int light_class)
{
    int k = -1;
    switch (light_class) {
    case 2:
        k = 0;
        break;
    case 0:
        k = 1;
        break;
    case 3:
        k = 2;
        break;
    case 1:
        k = 3;
        break;
    default:
        return -1;
    }
    return (side ? 1 : 0) * 4 + k;
}

void paint_turn_display(WindowHandle window)
{
    draw_bar_backdrop(window, kBackdropSide0, kBackdropSide1);
    const int icon = time_of_day_icon(CurrentPlayer, current_light_class());
    if (icon >= 0) {
        draw_bar_face(window, BAR_TIME_OF_DAY + icon, TIME_OF_DAY_X, TURN_DISPLAY_Y);
    }
    draw_bar_face(window, held_message_pending ? BAR_UNDO_ACTIVE : BAR_UNDO_INACTIVE, UNDO_X, TURN_DISPLAY_Y);
    draw_bar_face(window, BAR_ZOOM_UP, ZOOM_X, TURN_DISPLAY_Y);
    draw_bar_face(window, BAR_END_TURN_UP, END_TURN_X, TURN_DISPLAY_Y);
}

LParam turn_display_handle_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    return handle_bar_message(window, message, wparam, lparam, paint_turn_display, click);
}

LParam TurnDisplayWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message == MSG_DESTROY) {
        leave_small_windows(window);
    }
    if (in_bar_states()) {
        return turn_display_handle_message(window, message, wparam, lparam);
    }
    // A message outside the battle states is not a fault of the program: the
    // strip may outlive its screen by a message or two.
    return default_window_procedure(window, message, wparam, lparam);
}
