// Button bar 1: looks, repaint and presses of the dig-in, rest and formation buttons.
#include "view/button_bar1.h"

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/movement.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "view/bar_buttons.h"
#include "view/map_painting.h"
#include "view/screen_sprites.h"

// Turns the bar's window messages into pictures of the selected unit's buttons and into orders for
// that unit. A repaint asks button_bar1_looks for the sprite numbers, using the phase, CurrentUnit
// and the bar's position, then draws into the back buffer and shows only the bar's rectangle. A
// left click is resolved to an area, and that area's press function asks the rules, plays the
// animation and sends a game message. Menu commands join the same path: they leave their area in
// pending_button_id and send the bar a left click, which takes that area instead of the pointer's.
int pending_button_id = 0;
LOCAL_STATE(pending_button_id);

namespace {

// Set at MSG_CREATE and cleared at MSG_DESTROY. Code outside the window procedure also tests it
// with is_window before sending to it.
WindowHandle g_bar = NO_WINDOW;
LOCAL_STATE(g_bar);
ResupplyChooser g_resupply_chooser = nullptr;
LOCAL_STATE(g_resupply_chooser);

// Screen parts: the bar's backdrop at side 0's end and at side 1's end.
constexpr int kBackdropSide0 = 49;
constexpr int kBackdropSide1 = 55;
// In-game buttons: enabled, pressed and disabled pictures.
struct ButtonPictures {
    // Row numbers in in_game_button_sprites; draw_button leaves out a row that was not bound.
    int enabled;
    int pressed;
    int disabled;
};
constexpr ButtonPictures kDigIn{6, 12, 42};
// Takes the place of kDigIn when the unit is an engineer; both belong to the same area and the
// same spot in the bar.
constexpr ButtonPictures kEngineers{39, 40, 41};
constexpr ButtonPictures kRest{7, 13, 43};
constexpr ButtonPictures kFormation{8, 14, 44};
// The buttons' places in the bar.
constexpr int kButtonX[3] = {3, 40, 77};
constexpr int kButtonY = 2;
// How long a pressed button shows before the order goes.
constexpr int kPressMs = 120;

// Gates the button pictures and the clicks, whereas bar_state decides whether the window procedure
// handles a message itself at all.
bool battle_part(int state)
{
    return screen_has(state, SCREEN_ORDERS);
}

bool bar_state(int state)
{
    return screen_has(state, SCREEN_BATTLE_CONTROLS);
}

// The range test comes first, so unit_class is never asked about the -1 of an empty selection.
bool engineer_unit(int unit)
{
    return unit >= 0 && unit < gNumUnits && unit_class(unit) == ENGINEER_UNIT_CLASS;
}

// The returned reference stays valid because the picture sets are namespace constants. Any area
// other than dig-in and rest yields the formation pictures.
const ButtonPictures& pictures_of(int area, int unit)
{
    switch (area) {
    case AREA_DIG_IN_BUTTON: return engineer_unit(unit) ? kEngineers : kDigIn;
    case AREA_REST_BUTTON: return kRest;
    default: return kFormation;
    }
}

// The side whose layout the screen shows: its bar stands at its own end.
int shown_layout_side(WindowHandle window)
{
    int x = 0;
    int y = 0;
    // Converts the bar's corner to main window coordinates; 320 halves a 640-pixel screen. A bar
    // at x = 10 gives side 0, one at x = 500 gives side 1.
    map_window_point(window, get_main_window(), &x, &y);
    return x < 320 ? 0 : 1;
}

// A picture of a set that was cut; a set short of its rows (a damaged or
// missing sheet) leaves the place undrawn.
void draw_part(WindowHandle window, int sprite, int x, int y)
{
    if (sprite >= 0 && sprite < screen_part_count) {
        draw_sprite_at_window(window, sprite, screen_part_sprites, x, y);
    }
}

void draw_button(WindowHandle window, int sprite, int x, int y)
{
    // The -1 that button_bar1_looks leaves for a button without a picture is dropped here, so the
    // backdrop stays bare at that place.
    if (sprite >= 0 && sprite < in_game_button_count) {
        draw_sprite_at_window(window, sprite, in_game_button_sprites, x, y);
    }
}

// The bar's own rectangle goes to the screen, and nothing of its neighbours.
void show_bar_area(WindowHandle window)
{
    int x = 0;
    int y = 0;
    map_window_point(window, get_main_window(), &x, &y);
    const PixelRect box = get_client_box(window);
    // Source and target are the same coordinates, since the back buffer is laid out like the
    // screen.
    blit_back_buffer_area_to_screen(x, y, box.right - box.left, box.bottom - box.top, x, y);
}

void repaint(WindowHandle window)
{
    const ButtonBar1Looks looks = button_bar1_looks(CurrentPhase, CurrentUnit, shown_layout_side(window));
    // The backdrop must go first: it wipes the previous pictures, and the buttons are drawn over
    // it.
    draw_part(window, looks.backdrop, 0, 0);
    for (int i = 0; i < 3; ++i) {
        draw_button(window, looks.buttons[i], kButtonX[i], kButtonY);
    }
    show_bar_area(window);
    invalidate_window(window, nullptr, 0);
}

// The pressed picture, a moment, then the enabled one again.
void animate_button(WindowHandle window, int area, int unit)
{
    // Works only for the three consecutive button areas: 854 - 853 = 1 picks x = 40, the rest
    // button's place.
    const int i = area - AREA_DIG_IN_BUTTON;
    const ButtonPictures& p = pictures_of(area, unit);
    draw_button(window, p.pressed, kButtonX[i], kButtonY);
    show_bar_area(window);
    // Blocks the caller for the whole pause, so the order is sent only after the button has come
    // up again.
    busy_wait_ms(kPressMs);
    draw_button(window, p.enabled, kButtonX[i], kButtonY);
    show_bar_area(window);
}

// No supply for a unit that holds more than it can use; else the player's choice.
int supply_choice(int unit, int code)
{
    // With a full_supply of 4, a unit holding 6 gets SUPPLY_NONE without a question, while one
    // holding 5 still asks.
    if (gUnitDataTable[unit].supply >= unit_weapon(unit).full_supply + 2) {
        return SUPPLY_NONE;
    }
    return g_resupply_chooser ? g_resupply_chooser(unit, code) : SUPPLY_FULL;
}

void press_dig_in(WindowHandle window, int unit)
{
    (void)tarni_log(TRACE_GENERAL, "%s", "PM UI_DIG_IN_BUTTON");
    // Tested before the placing mode, so the editor's branch applies even while a unit is being
    // placed.
    if (gEditMode) {
        // The editor sets the flag of its scenario; nothing is sent.
        if (VOK_can_unit_dig_in(unit)) {
            gUnitDataTable[unit].dug_in = 1;
        }
        refresh_map_window(1);
        return;
    }
    if (gPlacingMode) {
        return;
    }
    // Engineers get their own test and message: no supply question is asked, and the third
    // argument is 1 instead of 0.
    if (engineer_unit(unit)) {
        if (VOK_can_engineers_work(unit)) {
            animate_button(window, AREA_DIG_IN_BUTTON, unit);
            send_game_message(make_dig_in_message(unit, 0, 1, 1));
        }
    } else if (VOK_can_unit_dig_in(unit)) {
        animate_button(window, AREA_DIG_IN_BUTTON, unit);
        // The press is shown before supply_choice runs, because the chooser's answer is needed to
        // build the message.
        send_game_message(make_dig_in_message(unit, supply_choice(unit, 64), 0, 1));
    }
}

void press_rest(WindowHandle window, int unit)
{
    (void)tarni_log(TRACE_GENERAL, "%s", "PM UI_REST_BUTTON");
    // The editor never gets here; left_click filters it out for this button.
    if (gPlacingMode || !VOK_can_unit_rest(unit)) {
        return;
    }
    animate_button(window, AREA_REST_BUTTON, unit);
    send_game_message(make_rest_message(unit, supply_choice(unit, 128), 0, 1));
}

void press_formation(WindowHandle window, int unit)
{
    (void)tarni_log(TRACE_GENERAL, "%s", "PM UI_FORMATION_BUTTON");
    // In the editor the rules change the formation without its cost.
    if (gPlacingMode || !VOK_check_formation_change(unit)) {
        return;
    }
    animate_button(window, AREA_FORMATION_BUTTON, unit);
    send_game_message(make_formation_message(unit, 0));
}

void left_click(WindowHandle window, LParam lparam)
{
    // Taken and cleared before any test, so a menu press refused below cannot redirect the
    // player's next real click.
    const int pending = pending_button_id;
    pending_button_id = 0;
    if (!battle_part(CurrentPhase) || !check_player_can_act(1)) {
        return;
    }
    int index = -1;
    int area = get_mouse_click_area(point_param_x(lparam), point_param_y(lparam), window, &index);
    // A menu press arrives with the point (0, 0), so the area found from the pointer has no
    // meaning and is replaced.
    if (pending != 0) {
        area = pending;
    }
    const int unit = CurrentUnit;
    if (unit < 0 || unit >= gNumUnits) {
        return;
    }
    switch (area) {
    case AREA_DIG_IN_BUTTON: press_dig_in(window, unit); break;
    case AREA_REST_BUTTON:
        if (!gEditMode) {
            press_rest(window, unit);
        }
        break;
    case AREA_FORMATION_BUTTON: press_formation(window, unit); break;
    default: break;
    }
}

}  // namespace

void set_resupply_chooser(ResupplyChooser chooser)
{
    g_resupply_chooser = chooser;
}

// Decides only how a button looks. The presses ask the VOK_can_ tests and
// VOK_check_formation_change themselves, so a change to the enabling rules may concern both
// places.
int button_bar1_enabled(int area, int unit)
{
    if (unit < 0 || unit >= gNumUnits || gPlacingMode) {
        return 0;
    }
    switch (area) {
    case AREA_DIG_IN_BUTTON:
        return engineer_unit(unit) ? VOK_is_engineer_work_allowed(unit) : VOK_is_dig_in_allowed(unit);
    case AREA_REST_BUTTON: return VOK_is_rest_allowed(unit);
    case AREA_FORMATION_BUTTON: return VOK_formation_change_allowed(unit);
    default: return 0;
    }
}

ButtonBar1Looks button_bar1_looks(int state, int unit, int side_layout)
{
    // Starts with every button at -1, so outside the order states, or without a valid unit, only
    // the backdrop is drawn.
    ButtonBar1Looks looks{side_layout == 0 ? kBackdropSide0 : kBackdropSide1, {-1, -1, -1}};
    if (!battle_part(state) || unit < 0 || unit >= gNumUnits) {
        return looks;
    }
    const int areas[3] = {AREA_DIG_IN_BUTTON, AREA_REST_BUTTON, AREA_FORMATION_BUTTON};
    for (int i = 0; i < 3; ++i) {
        const ButtonPictures& p = pictures_of(areas[i], unit);
        looks.buttons[i] = button_bar1_enabled(areas[i], unit) ? p.enabled : p.disabled;
    }
    return looks;
}

LParam ButtonBar1WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // Creation and destruction are handled before the state test, so g_bar follows the window in
    // every phase. The repaint sent at creation passes that test itself and paints nothing outside
    // the battle screens.
    switch (message) {
    case MSG_CREATE:
        g_bar = window;
        send_window_message(window, MSG_REPAINT, 0, 0);
        return 0;
    case MSG_DESTROY:
        // The comparison keeps the destruction of an older window from clearing the handle of a
        // newer one.
        if (g_bar == window) {
            g_bar = NO_WINDOW;
        }
        return 0;
    default: break;
    }
    // Outside the battle screens the bar has nothing to do with the message.
    if (!bar_state(CurrentPhase)) {
        return default_window_procedure(window, message, wparam, lparam);
    }
    switch (message) {
    // Answering 1 reports the background as erased, so the system does not clear what the repaint
    // has drawn.
    case MSG_ERASE_BACKGROUND: return 1;
    case MSG_MOUSE_MOVE:
    case MSG_HIT_TEST: return handle_cursor_mouse_message(window, message, wparam, lparam);
    case MSG_REPAINT: repaint(window); return 0;
    case MSG_LEFT_DOWN: left_click(window, lparam); return 0;
    default: return default_window_procedure(window, message, wparam, lparam);
    }
}

WindowHandle button_bar1_window()
{
    return g_bar;
}

void repaint_button_bar1()
{
    if (g_bar != NO_WINDOW && is_window(g_bar)) {
        send_window_message(g_bar, MSG_REPAINT, 0, 0);
    }
}

void repaint_all_small_windows()
{
    repaint_small_windows();
    repaint_button_bar1();
}

void press_button_bar1_button(int command)
{
    // Without a bar the command is dropped before pending_button_id is set; otherwise it would
    // wait and take over a later click.
    if (command < 40087 || command > 40089 || g_bar == NO_WINDOW || !is_window(g_bar)) {
        return;
    }
    // Command 40088 gives 853 + 1 = 854, the rest button. The areas and the menu commands must
    // therefore keep the same order.
    pending_button_id = AREA_DIG_IN_BUTTON + (command - 40087);
    send_window_message(g_bar, MSG_LEFT_DOWN, 0, 0);
}
