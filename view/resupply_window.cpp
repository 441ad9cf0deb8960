// The resupply window: its lines and choice, its keys and clicks, its
// drawing, its procedure and its run.
#include "view/resupply_window.h"

#include <cstdio>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_tables.h"
#include "data/wait_message.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/rest_and_supply.h"
#include "ui/game_cursor.h"
#include "ui/interface_inks.h"
#include "ui/mouse_areas.h"
#include "view/generic_screen.h"
#include "view/map_painting.h"
#include "view/screen_sprites.h"

// Lets the player choose how much supply one unit, or with unit -1 the whole side, receives, and
// hands the chosen level back to the caller. One shared state record carries everything: the
// preparation step fills in the texts, the default choice and the best level open, the presses
// change the choice, and the drawing only reads it. The run must prepare the record before it
// changes the screen state, since the window paints from it. A modal loop then waits until OK sets
// the done flag, and the result is checked again before it is returned. Nothing here spends supply
// points.
ResupplyWindowState gResupplyWindow;
LOCAL_STATE(gResupplyWindow);

namespace {

constexpr int kHeaderX = 16;
constexpr int kHeaderY[4] = {10, 20, 30, 40};
constexpr int kLevelX = 47;
constexpr int kLevelY[5] = {58, 76, 94, 112, 130};  // over supply first
constexpr int kMarkerX = 19;

// The level's line forms: with a text (the cost or the limit), and with the lack.
const char* const kTextForms[5] = {"Over Supply - %s", "Full Supply - %s", "Half Supply - %s", "Qrtr Supply - %s",
                                   "No Supply   - %s"};
const char* const kLackForms[5] = {"Over Supply - %d lack of supply", "Full Supply - %d lack of supply",
                                   "Half Supply - %d lack of supply", "Qrtr Supply - %d lack of supply",
                                   "No Supply - %d lack of supply"};
const char* const kEnemyLimit = "Limited by Enemy";
const char* const kFullRequired = "Full Supply required";

// Holds the whole picture at screen pitch, because both the window's background and the choice
// marker are cut from it. Its bytes count only while g_picture_loaded is 1.
std::uint8_t g_picture[SCREEN_BYTES];
int g_picture_loaded = 0;
SCRATCH_STATE(g_picture);
SCRATCH_STATE(g_picture_loaded);

// Turns a level into an index of the five-entry tables and arrays, so the level must lie between
// SUPPLY_OVER and SUPPLY_NONE. The levels run from the most supply to none, so a smaller number
// means more supply.
int index_of(int level)
{
    return level - SUPPLY_OVER;
}

bool valid_unit(int unit)
{
    return unit >= 0 && unit < gNumUnits;
}

// A single unit takes supply only in good order, on the map, before it has
// acted, and while it is short of its weapon's full supply + 2.
bool unit_takes_supply(int unit)
{
    // This test has to come first, as the unit number indexes the unit table just below.
    if (!valid_unit(unit)) {
        return false;
    }
    const UnitData& u = gUnitDataTable[unit];
    // Full move points stand for "has not acted". With a full supply of 8, a unit holding 9 still
    // qualifies and one holding 10 does not.
    return u.state == UNIT_GOOD_ORDER && u.arrival_turn == 0 && u.move_points == unit_type(unit).movement &&
           u.supply < unit_weapon(unit).full_supply + 2;
}

int side_points()
{
    return CurrentScenario.supply[CurrentPlayer == 1 ? 1 : 0];
}

// Runs each time the window is created. Only a missing picture brings the warning, but after any
// failed load the flag is 0 and the window is drawn as a plain filled box without a marker.
void load_picture()
{
    const char* path = host_hooks.find_pics_file(RESUPPLY_PICTURE);
    const int result = path ? load_lbm(path, g_picture, nullptr) : PICTURE_MISSING;
    g_picture_loaded = result == PICTURE_LOADED ? 1 : 0;
    if (result == PICTURE_MISSING) {
        (void)warning_message("The resupply window's picture \"pics\\%s\" cannot be read.", RESUPPLY_PICTURE);
    }
}

// Copies a rectangle of the loaded picture into a screen buffer. The clipping covers the
// destination only, and the source pixel is read before that test, so the source rectangle must
// lie wholly inside the picture. With transparent set, pixels of colour 0 leave the buffer as it
// was.
void copy_cell(std::uint8_t* buffer, int x, int y, int sx, int sy, int width, int height, bool transparent)
{
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int dx = x + c;
            const int dy = y + r;
            const std::uint8_t p =
                g_picture[static_cast<std::size_t>(sy + r) * SCREEN_PITCH + static_cast<std::size_t>(sx + c)];
            if (dx >= 0 && dx < SCREEN_PITCH && dy >= 0 && dy < SCREEN_ROWS && (!transparent || p != 0)) {
                buffer[dy * SCREEN_PITCH + dx] = p;
            }
        }
    }
}

// The lines in dark ink: the small font's light glyphs would not read on the parchment.
void draw_line(std::uint8_t* buffer, const char* text, int x, int y, const ClipBox& box)
{
    if (small_font && text[0]) {
        (void)DrawStringOneColour(INTERFACE_INK, text, small_font, buffer, x, y, &box, 0);
    }
}

// Draws into the shared screen buffer at the window's own place on the screen, then copies that
// part to the window. The early return validates as well, since a window left invalid would keep
// receiving paint messages.
void paint(WindowHandle window)
{
    if (gShuttingDown || !screen_buffer) {
        validate_window(window);
        return;
    }
    const PixelRect box = get_window_box(window);
    draw_resupply_window(screen_buffer, box.left, box.top);
    (void)wing_bit_blt(get_window_dc(window), 0, 0, RESUPPLY_WIDTH, RESUPPLY_HEIGHT, screen_dc, box.left, box.top);
    validate_window(window);
    if (gResupplyWindow.first_paint) {
        // The pointer goes over OK, the likely answer.
        gResupplyWindow.first_paint = 0;
        set_cursor_position(box.left + 230, box.top + 150);
    }
}

void enable_map_window(int enable)
{
    if (map_window_handle != NO_WINDOW && is_window(map_window_handle)) {
        (void)tarni_log(9999,
                        enable ? "#30       EnableWindow(hwndMain, TRUE)" : "#31       EnableWindow(hwndMain, FALSE)");
        (void)enable_window(map_window_handle, enable);
    }
}

// The map window is enabled before this one is destroyed; otherwise the system could find no
// enabled window of the program to activate and pass the focus elsewhere. The main window is
// fetched first and tested afterwards, in case it is gone.
void close_window(WindowHandle window)
{
    enable_map_window(1);
    const WindowHandle top = get_main_window();
    destroy_window(window);
    if (is_window(top)) {
        set_active_window(top);
    }
    shell_hooks.update_main_window_title();
}

// After a press: the wait ends on OK, else the window shows the new choice.
void after_press(WindowHandle window)
{
    if (gResupplyWindow.done) {
        play_sound_effect(SFX_MOVEMENT, 1);
        close_window(window);
    } else {
        invalidate_window(window, nullptr, 0);
        paint(window);
    }
}

// The modal loop's end test. It reads the shared flag and not the window, which after_press has
// already destroyed by then.
int window_done(void*)
{
    return gResupplyWindow.done;
}

}  // namespace

// Fills the record for one unit, or for all units when unit is negative, and returns 1 if some
// level with a cost can be paid for. On 0 the choice is SUPPLY_NONE and the window should not
// open; a single unit's player has then been told why, while for all units it returns silently.
int prepare_resupply_choice(int unit)
{
    ResupplyWindowState& w = gResupplyWindow;
    w.unit = unit;
    w.choice = -1;
    w.best = -1;
    w.first_paint = 1;
    // Must be cleared on each run, or the OK of the previous run would end the new wait at once.
    w.done = 0;
    // Enemy limits apply to a single unit only; for all units the count stays 0.
    w.enemies = unit >= 0 ? count_adjacent_enemy_hexes(unit) : 0;
    if (unit >= 0 && w.enemies > 2) {
        (void)wait_message(1, "%s",
                           "No supply can get past the enemy.\nThe unit has rested,\nbut will have to pull back\nif we "
                           "want to resupply them, Sir.");
    }
    w.points = side_points();
    (void)std::snprintf(w.header[0], RESUPPLY_LINE_LEN, "Supply Points Available = %d", w.points);
    w.header[1][0] = 0;
    (void)std::snprintf(w.header[2], RESUPPLY_LINE_LEN, "%s",
                        unit < 0 ? "Enter amount to resupply all units that" : "Enter amount to resupply:");
    (void)std::snprintf(w.header[3], RESUPPLY_LINE_LEN, "%s", unit < 0 ? "did not move this turn" : "");
    // All five costs are worked out before the loop, because the rule for over supply compares two
    // of them.
    int cost[5] = {};
    for (int level = SUPPLY_OVER; level <= SUPPLY_NONE; ++level) {
        cost[index_of(level)] = VOK_resupply_cost(unit, level);
    }
    // Over supply is open to a single unit only once it holds at least its full supply. For all
    // units it is closed when it would cost the same as full supply, that is, when it adds
    // nothing.
    const bool full_required = unit >= 0 ? gUnitDataTable[unit].supply < unit_weapon(unit).full_supply
                                         : cost[index_of(SUPPLY_OVER)] == cost[index_of(SUPPLY_FULL)];
    // The order of the lines decides the default: the last level chosen.
    for (const int level : {SUPPLY_OVER, SUPPLY_NONE, SUPPLY_QUARTER, SUPPLY_HALF, SUPPLY_FULL}) {
        // Two adjacent enemy hexes close over and full supply, three also close half and quarter,
        // and no supply is never closed by them.
        const int i = index_of(level);
        const int k = cost[i];
        const char* limit = nullptr;
        if (level == SUPPLY_OVER) {
            limit = w.enemies >= 2 ? kEnemyLimit : full_required ? kFullRequired : nullptr;
        } else if (level == SUPPLY_FULL) {
            limit = w.enemies >= 2 ? kEnemyLimit : nullptr;
        } else if (level != SUPPLY_NONE) {
            limit = w.enemies >= 3 ? kEnemyLimit : nullptr;
        }
        if (limit) {
            (void)std::snprintf(w.lines[i], RESUPPLY_LINE_LEN, kTextForms[i], limit);
        } else if (w.points < k) {
            (void)std::snprintf(w.lines[i], RESUPPLY_LINE_LEN, kLackForms[i], k);
        } else {
            char amount[16];
            (void)std::snprintf(amount, sizeof amount, "%d", k);
            (void)std::snprintf(w.lines[i], RESUPPLY_LINE_LEN, kTextForms[i], amount);
            // A level that costs nothing is listed but is neither the default nor the best. With
            // 100 points and costs of 95 over, 80 full, 50 half and 25 quarter, the choice moves
            // from over through quarter and half to full, while best stays at over. With 60 points
            // the choice and the best are both half.
            if (k != 0) {
                w.choice = level;
                if (w.best < 0 || level < w.best) {
                    w.best = level;
                }
            }
        }
    }
    if (w.choice >= 0) {
        return 1;
    }
    // With three or more enemy hexes the player has already had a message at the top, so neither
    // branch adds a second one.
    if (unit >= 0 && w.enemies == 2) {
        (void)wait_message(1, "%s",
                           "Only a trickle of supply can get through, Sir.\nIt's not enough to make a "
                           "difference.\nThe unit has rested.");
    } else if (unit >= 0 && w.enemies < 2) {
        (void)wait_message(1, "%s", "We don't have a enough supply to help out this unit, Sir\nThe unit has rested.");
    }
    w.choice = SUPPLY_NONE;
    return 0;
}

// Takes OK or a supply level as the area id and returns 1 if it was accepted. A refused press
// leaves the record unchanged.
int press_resupply_area(int id)
{
    ResupplyWindowState& w = gResupplyWindow;
    if (id == RESUPPLY_OK) {
        w.done = 1;
        return 1;
    }
    if (id < SUPPLY_OVER || id > SUPPLY_NONE) {
        return 0;
    }
    // Levels above the best one are refused, and with no best level only SUPPLY_NONE passes. With
    // best at half, full is refused while quarter is taken; costs are not compared again here.
    if (id != SUPPLY_NONE && (w.best < 0 || id < w.best)) {
        return 0;
    }
    w.choice = id;
    return 1;
}

// Down and Tab go towards less supply, Up and Shift+Tab towards more, with no wrapping at either
// end. The steps pass through press_resupply_area, so Up stops at the best level.
void press_resupply_key(int key, int shift)
{
    const int choice = gResupplyWindow.choice;
    if ((key == KEY_DOWN || (key == KEY_TAB && !shift)) && choice >= SUPPLY_OVER && choice < SUPPLY_NONE) {
        (void)press_resupply_area(choice + 1);
    } else if ((key == KEY_UP || (key == KEY_TAB && shift)) && choice > SUPPLY_OVER && choice <= SUPPLY_NONE) {
        (void)press_resupply_area(choice - 1);
    } else if (key == KEY_RETURN || key == KEY_SPACE) {
        (void)press_resupply_area(RESUPPLY_OK);
    }
}

void draw_resupply_window(std::uint8_t* buffer, int x, int y)
{
    if (!buffer) {
        return;
    }
    // The clip edges are inclusive, hence the - 1; texts too long for the window are cut at its
    // border.
    const ClipBox box{x, y, x + RESUPPLY_WIDTH - 1, y + RESUPPLY_HEIGHT - 1};
    if (g_picture_loaded) {
        copy_cell(buffer, x, y, 0, 0, RESUPPLY_WIDTH, RESUPPLY_HEIGHT, false);
    } else {
        fill_box(buffer, box.left, box.top, box.right, box.bottom, 0, &full_screen_clip);
    }
    const ResupplyWindowState& w = gResupplyWindow;
    for (int i = 0; i < 4; ++i) {
        draw_line(buffer, w.header[i], x + kHeaderX, y + kHeaderY[i], box);
    }
    for (int i = 0; i < 5; ++i) {
        draw_line(buffer, w.lines[i], x + kLevelX, y + kLevelY[i], box);
    }
    // The marker comes from the same picture, so without it the choice is not marked. It stands
    // level with the chosen line, drawn last to lie over the background.
    if (g_picture_loaded && w.choice >= SUPPLY_OVER && w.choice <= SUPPLY_NONE) {
        copy_cell(buffer, x + kMarkerX, y + kLevelY[index_of(w.choice)], RESUPPLY_MARKER_X, RESUPPLY_MARKER_Y,
                  RESUPPLY_MARKER_SIZE, RESUPPLY_MARKER_SIZE, true);
    }
}

LParam VOKResupplyWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        // Keeps the map from taking input while the choice is open; close_window undoes it.
        enable_map_window(0);
        load_picture();
        return 0;
    case MSG_PAINT:
    case MSG_REPAINT:
        paint(window);
        return 0;
    case MSG_KEY_DOWN:
        press_resupply_key(static_cast<int>(wparam), is_key_down(KEY_SHIFT));
        after_press(window);
        return 0;
    case MSG_LEFT_DOWN: {
        int index = -1;
        const int id = get_mouse_click_area(point_param_x(lparam), point_param_y(lparam), window, &index);
        // The level areas use the supply levels themselves as ids, so the click's id passes
        // straight on; a click elsewhere or on a refused level causes no repaint.
        if (press_resupply_area(id)) {
            after_press(window);
        }
        return 0;
    }
    default:
        // The background is never erased; the pointer goes to the game cursor.
        return full_screen_default(window, message, wparam, lparam);
    }
}

// Opens the window and waits for the choice when argument is -1; any other argument only returns
// the last choice. A unit that cannot take supply gets SUPPLY_NONE without a window.
int VOK_run_resupply_window(int unit, int /*action*/, int argument)
{
    ResupplyWindowState& w = gResupplyWindow;
    if (argument != -1) {
        return w.choice;
    }
    if (unit != -1 && !unit_takes_supply(unit)) {
        w.choice = SUPPLY_NONE;
        return SUPPLY_NONE;
    }
    const int side = CurrentPlayer;
    if (!prepare_resupply_choice(unit)) {
        return SUPPLY_NONE;
    }
    // The state and the map overlay are noted before the change of screen, so that both can be put
    // back afterwards.
    const int old_state = CurrentPhase;
    const int overlay = get_map_overlay_command();
    change_screen_state(PHASE_RESUPPLY);
    int result = SUPPLY_NONE;
    const WindowHandle window = generic_screen_window();
    if (CurrentPhase == PHASE_RESUPPLY && window != NO_WINDOW) {
        set_focus(window);
        hide_game_cursor();
        ModalLoop loop;
        loop.window = window;
        loop.filter = MODAL_DROP_OTHER_MESSAGES;
        loop.finished = window_done;
        loop.idle_wait_ms = 15;
        // A quit while the player chooses gives no supply; the loop posts the
        // quit again so that the program ends.
        result = run_modal_loop(loop) == MODAL_QUIT ? SUPPLY_NONE : w.choice;
        // After OK the window has already been closed by after_press; it is still there when the
        // loop ended for another reason, such as a quit.
        if (is_window(window)) {
            close_window(window);
        }
        show_game_cursor();
    }
    // Back to the screen it came from, also when the change made no window.
    if (CurrentPhase != old_state && old_state != PHASE_RESUPPLY && old_state != PHASE_START_UP) {
        change_screen_state(old_state);
    }
    set_map_overlay_command(overlay);
    (void)refresh_map_window(1);
    // The game went on while the window waited: the choice holds only for
    // the same side, a unit that still takes supply, and a cost still paid for.
    if (result != SUPPLY_NONE && (CurrentPlayer != side || (unit != -1 && !unit_takes_supply(unit)) ||
                                  VOK_resupply_cost(unit, result) > side_points())) {
        // For example, a level costing 40 is dropped if the side has only 30 points left by now.
        result = SUPPLY_NONE;
    }
    // Stores the checked result, so a later call with another argument returns the same level as
    // this one.
    w.choice = result;
    return result;
}

// The picture's bytes may stay, since with the flag at 0 they are not drawn until the next window
// loads them again.
void reset_resupply_window()
{
    gResupplyWindow = ResupplyWindowState{};
    g_picture_loaded = 0;
}
RESET_ENTRY(reset_resupply_window);
