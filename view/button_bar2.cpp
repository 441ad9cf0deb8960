// Button bar 2: its painting, its clicks and its window procedure.
#include "view/button_bar2.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "ui/mouse_areas.h"
#include "view/bar_buttons.h"

namespace {

// The bar's backdrops in the screen-part set: side 0's layout, side 1's.
constexpr int kBackdropSide0 = 50;
constexpr int kBackdropSide1 = 56;

void click(WindowHandle window, LParam lparam)
{
    if (!check_player_can_act(1)) {
        return;
    }
    int index = -1;
    const int area = get_mouse_click_area(point_param_x(lparam), point_param_y(lparam), window, &index);
    if (area == AREA_MENU_BAR_BUTTON) {
        animate_bar_button(window, BAR_MENU_PRESSED, BAR_MENU_UP, MENU_BUTTON_X, BAR2_BUTTON_Y);
        shell_hooks.send_menu_command(COMMAND_TOGGLE_MENU_BAR);
    } else if (area == AREA_TENT_BUTTON && !gEditMode) {
        // The tent's command keeps the menu bar's state for the way back.
        animate_bar_button(window, BAR_TENT_PRESSED, BAR_TENT_UP, TENT_BUTTON_X, BAR2_BUTTON_Y);
        shell_hooks.send_menu_command(COMMAND_COMMAND_TENT);
    }
}

}  // namespace

void paint_button_bar2(WindowHandle window)
{
    draw_bar_backdrop(window, kBackdropSide0, kBackdropSide1);
    draw_bar_face(window, BAR_TENT_UP, TENT_BUTTON_X, BAR2_BUTTON_Y);
    draw_bar_face(window, BAR_MENU_UP, MENU_BUTTON_X, BAR2_BUTTON_Y);
}

LParam ButtonBar2WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message == MSG_DESTROY) {
        leave_small_windows(window);
    }
    if (!in_bar_states()) {
        return default_window_procedure(window, message, wparam, lparam);
    }
    return handle_bar_message(window, message, wparam, lparam, paint_button_bar2, click);
}
