// The bottom bars' button sheet, backdrops, faces and pressed-button animation.
#include "view/bar_buttons.h"

#include <vector>

#include "data/game_state.h"
#include "data/screen_states.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "view/generic_screen.h"
#include "view/screen_sprites.h"

// Loads the bottom bars' button pictures, draws backdrops and faces into the back buffer and
// copies a bar's area from there to its window. Drawing alone does not reach the window, so
// show_bar_window has to follow it. The bars share handle_bar_message, which loads the sheet on
// creation, enters the window in a small list for joint repaints and leaves painting and clicks to
// the two functions passed in.
Sprite bar_button_sprites[NUM_BAR_BUTTON_SPRITES];
int bar_button_count = 0;
SCRATCH_STATE(bar_button_sprites);
SCRATCH_STATE(bar_button_count);

namespace {

// How long a pressed face stays before the button comes up again.
constexpr int kPressMs = 90;

constexpr int kMaxSmallWindows = 4;
WindowHandle g_small_windows[kMaxSmallWindows] = {};
LOCAL_STATE(g_small_windows);

std::vector<std::uint8_t> g_sheet;
int g_tried = 0;
SCRATCH_STATE(g_tried);

// The bar's top-left corner in the back buffer.
void bar_origin(WindowHandle window, int* x, int* y)
{
    *x = 0;
    *y = 0;
    map_window_point(window, get_main_window(), x, y);
}

void put(WindowHandle window, int sprite, const Sprite* set, int count, int x, int y)
{
    // Before the sheet is loaded, or after it failed, the count is 0, so each index is refused
    // here and nothing is drawn.
    if (!screen_buffer || window == NO_WINDOW || !is_window(window) || sprite < 0 || sprite >= count ||
        !set[sprite].pixels) {
        return;
    }
    int ox = 0;
    int oy = 0;
    bar_origin(window, &ox, &oy);
    const PixelRect client = get_client_box(window);
    // Nothing a bar draws reaches past the bar.
    const ClipBox box{ox, oy, ox + client.right - 1, oy + client.bottom - 1};
    // The box names the last column and row inside the bar, hence the - 1: a bar 100 wide at ox 40
    // is clipped to columns 40 to 139.
    PutSprite(sprite, set, screen_buffer, ox + x, oy + y, &box, __FILE__, __LINE__);
}

}  // namespace

int load_bar_button_sprites()
{
    if (g_tried) {
        return bar_button_count;
    }
    // Set before the attempt, so a failed load is neither repeated nor warned about again until a
    // reset.
    g_tried = 1;
    g_sheet.assign(SCREEN_BYTES, 0);
    const char* path = host_hooks.find_pics_file(BAR_BUTTON_SHEET);
    if (!path || load_lbm(path, g_sheet.data(), nullptr) != PICTURE_LOADED) {
        (void)warning_message("The bars' button picture \"pics\\%s\" cannot be read.", BAR_BUTTON_SHEET);
        bar_button_count = 0;
        return 0;
    }
    // Slots fill from 0 in the order of the cells, which must stay that of BarButtonSprite: eight
    // time-of-day pictures, then the faces, so BAR_UNDO_INACTIVE (8) is the first cell of the
    // second run.
    bar_button_count = 0;
    for (const SpriteCell& c : bar_cells::bar_buttons) {
        (void)add_sprite_slot(bar_button_sprites, &bar_button_count, c.x, c.y, c.width, c.height, c.transparent,
                              NUM_BAR_BUTTON_SPRITES);
    }
    (void)bind_sprite_table(bar_button_count, bar_button_sprites, g_sheet.data());
    return bar_button_count;
}

bool in_bar_states()
{
    return screen_has(CurrentPhase, SCREEN_BATTLE_CONTROLS);
}

int bar_layout_side()
{
    // Any player other than 1 gets the layout of side 0.
    return CurrentPlayer == 1 ? 1 : 0;
}

void draw_bar_backdrop(WindowHandle window, int side0_sprite, int side1_sprite)
{
    // Backdrops come from the screen parts' set, not from the button sheet, and start at the bar's
    // own corner.
    put(window, bar_layout_side() == 0 ? side0_sprite : side1_sprite, screen_part_sprites, screen_part_count, 0, 0);
}

void draw_bar_face(WindowHandle window, int sprite, int x, int y)
{
    put(window, sprite, bar_button_sprites, bar_button_count, x, y);
}

void show_bar_window(WindowHandle window)
{
    if (screen_buffer && window != NO_WINDOW && is_window(window)) {
        blit_window_from_back_buffer(window);
    }
}

void animate_bar_button(WindowHandle window, int pressed_sprite, int up_sprite, int x, int y)
{
    draw_bar_face(window, pressed_sprite, x, y);
    // The pressed face must be shown before the wait, or the player would not see it. The call
    // blocks for the whole 90 ms.
    show_bar_window(window);
    busy_wait_ms(kPressMs);
    draw_bar_face(window, up_sprite, x, y);
    show_bar_window(window);
}

void join_small_windows(WindowHandle window)
{
    // The whole list is searched before a place is taken, so a window that joins twice does not
    // fill two places.
    for (WindowHandle& w : g_small_windows) {
        if (w == window) {
            return;
        }
    }
    for (WindowHandle& w : g_small_windows) {
        // A place whose window no longer exists is taken over too, so a window that never left
        // does not block it. With four live windows the newcomer is not entered.
        if (w == NO_WINDOW || !is_window(w)) {
            w = window;
            return;
        }
    }
}

void leave_small_windows(WindowHandle window)
{
    for (WindowHandle& w : g_small_windows) {
        if (w == window) {
            w = NO_WINDOW;
        }
    }
}

void repaint_small_windows()
{
    for (const WindowHandle w : g_small_windows) {
        if (w != NO_WINDOW && is_window(w)) {
            send_window_message(w, MSG_REPAINT, 0, 0);
        }
    }
}

LParam handle_bar_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam,
                          void (*paint)(WindowHandle window), void (*click)(WindowHandle window, LParam lparam))
{
    switch (message) {
    case MSG_CREATE:
        (void)load_bar_button_sprites();
        // The sprites are loaded before the first repaint, which needs them. Joining makes the
        // window part of later calls to repaint_small_windows.
        join_small_windows(window);
        send_window_message(window, MSG_REPAINT, 0, 0);
        return 0;
    case MSG_PAINT:
    case MSG_REPAINT:
        paint(window);
        show_bar_window(window);
        return 0;
    case MSG_LEFT_DOWN:
        click(window, lparam);
        return 0;
    default:
        // The background is never erased; the pointer goes to the game cursor.
        return full_screen_default(window, message, wparam, lparam);
    }
}

void reset_bar_buttons()
{
    for (WindowHandle& w : g_small_windows) {
        w = NO_WINDOW;
    }
    // The count drops to 0 along with the sheet, so put refuses the old faces; clearing g_tried
    // lets the next load read the file again.
    bar_button_count = 0;
    g_tried = 0;
    g_sheet.clear();
}
RESET_ENTRY(reset_bar_buttons);
