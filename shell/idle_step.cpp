// The idle step and the edge scrolling.
#include "shell/idle_step.h"

#include "ai/computer_player.h"
#include "data/game_state.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/imgui_layer.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "rules/message_layer.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "ui/message_box.h"

int pending_scroll_dir = 0;
int app_active = 1;
WindowHandle hwndMain = NO_WINDOW;
WindowHandle hModeless = NO_WINDOW;
int chat_mode = 0;
int program_box_up = 0;
std::uint32_t last_scroll_tick = 0;
std::uint32_t last_repeat_tick = 0;

SCRATCH_STATE(pending_scroll_dir);
LOCAL_STATE(app_active);
LOCAL_STATE(hwndMain);
LOCAL_STATE(hModeless);
LOCAL_STATE(chat_mode);
LOCAL_STATE(program_box_up);
SCRATCH_STATE(last_scroll_tick);
SCRATCH_STATE(last_repeat_tick);

namespace {

bool on_battle_screen()
{
    return screen_has(CurrentPhase, SCREEN_BATTLE_CONTROLS);
}

}  // namespace

int edge_scroll_direction(int x, int y, int w, int h)
{
    const int b = EDGE_BAND;
    const int c = EDGE_CORNER;
    if (y < b) {
        return x <= c ? 8 : (x >= w - c ? 2 : 1);
    }
    if (y >= h - b) {
        return x <= c ? 6 : (x >= w - c ? 4 : 5);
    }
    if (x < b) {
        return y <= c ? 8 : (y >= h - c ? 6 : 7);
    }
    if (x >= w - b) {
        return y <= c ? 2 : (y >= h - c ? 4 : 3);
    }
    return 0;
}

void update_edge_scroll()
{
    pending_scroll_dir = 0;
    const WindowHandle frame = get_main_window();
    if (!frame || !app_active || !on_battle_screen() || !is_window(hwndMain)) {
        return;
    }
    // The menu bar and the dialogs drawn over the picture hold the pointer:
    // no map lies under them, whatever picture row the pointer was last seen on.
    if (imgui_wants_mouse()) {
        return;
    }
    // Only the map scrolls: the pointer is on it or on the frame's border
    // beside it, not on the panels and bars that stand at the window's edges.
    const WindowHandle under = window_under_cursor();
    if (under != hwndMain && under != frame) {
        return;
    }
    int x = 0;
    int y = 0;
    get_cursor_position(&x, &y);
    map_window_point(NO_WINDOW, hwndMain, &x, &y);
    const PixelRect map = get_client_box(hwndMain);
    const int width = map.right - map.left;
    const int height = map.bottom - map.top;
    // The border above the map is the window's top edge only while no menu
    // bar stands above the picture: under the bar the picture sees the
    // pointer stopped on its first row, where it stays once the bar took it.
    const int top = display_picture_offset() > 0 ? 0 : -EDGE_BAND;
    if (x < -EDGE_BAND || y < top || x >= width + EDGE_BAND || y >= height + EDGE_BAND) {
        return;
    }
    pending_scroll_dir = edge_scroll_direction(x, y, width, height);
}

void send_edge_scroll_key(int direction)
{
    static constexpr int kKeys[9] = {0, KEY_UP, KEY_PAGE_UP, KEY_RIGHT, KEY_PAGE_DOWN,
                                     KEY_DOWN, KEY_END, KEY_LEFT, KEY_HOME};
    if (direction < 1 || direction > 8 || !is_window(hwndMain)) {
        return;
    }
    const std::uint32_t now = get_tick_count();
    if (now - last_scroll_tick < EDGE_SCROLL_INTERVAL_MS) {
        return;
    }
    last_scroll_tick = now;
    send_window_message(hwndMain, MSG_KEY_DOWN, static_cast<WParam>(kKeys[direction]), 0);
}

void idle_step(int mode)
{
    service_sound();
    // The serial link keeps its line on a thread of its own; what it brought
    // is taken with the game messages below.
    update_edge_scroll();
    const std::uint32_t now = get_tick_count();
    if (const WindowHandle held = get_capture(); held && now - last_repeat_tick >= REPEAT_TICK_INTERVAL_MS) {
        last_repeat_tick = now;
        ui_send_repeat_tick();
    }
    if (program_box_up || hwndMyMsgBox != NO_WINDOW) {
        return;
    }
    ai_idle_step();
    if (mode != IDLE_IN_COMBAT_REPORT) {
        process_game_messages();
    }
    draw_pending_game_cursor();
}

void reset_idle_step()
{
    pending_scroll_dir = 0;
    app_active = 1;
    hwndMain = hModeless = NO_WINDOW;
    chat_mode = program_box_up = 0;
    last_scroll_tick = last_repeat_tick = 0;
}
