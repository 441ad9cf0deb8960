// The waits, window placement, the clearing of the
// screen and the flushing of pending input.
#include "platform/support_helpers.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/palette.h"
#include "platform/sound_pump.h"
#include "platform/surface.h"

namespace {

constexpr int kMaxFlushedMessages = 51;

PixelRect placement_area(WindowHandle over)
{
    if (is_window(over)) {
        return get_window_desktop_box(over);
    }
    int width = 0;
    int height = 0;
    get_desktop_size(&width, &height);
    return {0, 0, width, height};
}

// Moves a window to a desktop position, kept inside the desktop: its left
// and top edges win over its right and bottom ones when it is larger.
void place_on_desktop(WindowHandle window, int x, int y)
{
    const PixelRect box = get_window_desktop_box(window);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int desktop_width = 0;
    int desktop_height = 0;
    get_desktop_size(&desktop_width, &desktop_height);
    x = std::max(std::min(x, desktop_width - width), 0);
    y = std::max(std::min(y, desktop_height - height), 0);
    int parent_x = 0;
    int parent_y = 0;
    map_window_point(get_parent(window), NO_WINDOW, &parent_x, &parent_y);
    move_window(window, x - parent_x, y - parent_y, width, height, 1);
}

void flush_messages(unsigned first, unsigned last)
{
    WindowMessage m;
    for (int i = 0; i < kMaxFlushedMessages && peek_window_message_range(&m, first, last, 1); ++i) {
    }
}

}  // namespace

void busy_wait_ms(int ms)
{
    flush_display();
    if (ms <= 0) {
        return;
    }
    const std::uint32_t start = get_tick_count();
    // The sound is pumped each time the tick count reaches a multiple of 50.
    std::uint32_t next_pump = (start + 49) / 50 * 50;
    for (;;) {
        const std::uint32_t now = get_tick_count();
        if (now - start >= static_cast<std::uint32_t>(ms)) {
            break;
        }
        if (static_cast<std::int32_t>(now - next_pump) >= 0) {
            next_pump = (now / 50 + 1) * 50;
            if (modem_call_depth == 0) {
                service_sound();
            }
        }
        if (is_manual_clock()) {
            advance_manual_clock(1);
        } else {
            // The wait only watches the clock; giving the processor away for
            // a millisecond at a time changes nothing the game sees.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void pause_ms(int ms)
{
    busy_wait_ms(ms);
}

void center_window(WindowHandle window, WindowHandle over)
{
    if (!is_window(window)) {
        return;
    }
    const PixelRect area = placement_area(over);
    const PixelRect box = get_window_desktop_box(window);
    const int x = area.left + ((area.right - area.left) - (box.right - box.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (box.bottom - box.top)) / 2;
    place_on_desktop(window, x, y);
}

void place_window_at_corner(WindowHandle window, WindowHandle over, int mode, int a, int b, int c, int d)
{
    if (!is_window(window)) {
        return;
    }
    const PixelRect area = placement_area(over);
    const PixelRect box = get_window_desktop_box(window);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int x = box.left;
    int y = box.top;
    switch (mode) {
    case 0:
        if ((a != -1 && c != -1) || (b != -1 && d != -1)) {
            center_window(window, over);
            return;
        }
        x = a == -1 ? area.right - width : area.left;
        y = b == -1 ? area.bottom - height : area.top;
        break;
    case 1:
        x = area.left;
        y = area.top;
        break;
    case 2:
        x = area.right - width;
        y = area.top;
        break;
    case 3:
        x = area.left;
        y = area.bottom - height;
        break;
    case 4:
        x = area.right - width;
        y = area.bottom - height;
        break;
    default:
        break;
    }
    place_on_desktop(window, x, y);
}

void clear_screen(WindowHandle window)
{
    set_palette_range(working_palette, FIRST_PICTURE_COLOR, PICTURE_COLOR_COUNT);
    if (is_window(window)) {
        realize_palette(get_window_dc(window));
    }
    if (screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
}

void blit_window_from_back_buffer(WindowHandle child)
{
    if (!is_window(child)) {
        return;
    }
    int x = 0;
    int y = 0;
    map_window_point(child, get_top_level_window(child), &x, &y);
    const PixelRect box = get_client_box(child);
    show_screen_box(x, y, box.right, box.bottom);
    validate_window(child);
}

void flush_keyboard_messages()
{
    flush_messages(MSG_FIRST_KEY, MSG_LAST_KEY);
}

void flush_mouse_messages()
{
    flush_messages(MSG_FIRST_MOUSE, MSG_LAST_MOUSE);
}

void swap_ints(int* a, int* b)
{
    const int t = *a;
    *a = *b;
    *b = t;
}
