// The thin caption bar: its parts, hit test, boxes, system menu and painting.
#include "platform/mini_caption.h"

#include <algorithm>
#include <cstring>

#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/surface.h"

namespace {

// The bar's state is kept in properties of the window, so each window carries its own and the
// functions here need nothing but the handle.
constexpr const char* kSize = "ibSize";
// 1 from the opening of the system menu until a press on its box or the pointer's move elsewhere
// clears it. While it is set, the box is painted inverted and a press on it closes instead of
// opening.
constexpr const char* kFlag = "ibFlag";
constexpr const char* kState = "ibState";  // 0 normal, 1 minimised, 2 maximised
// The box being tracked: 1 minimise, 2 maximise, drawn pressed; 10 more while the pointer is off it.
constexpr const char* kPressed = "ibPress";
constexpr int kTrackedOff = 10;

// Colours of the bar, from the fixed system colours of the palette.
constexpr int kActiveBar = 4;       // dark blue
constexpr int kInactiveBar = 248;   // grey
constexpr int kActiveText = 255;    // white
constexpr int kInactiveText = 7;    // light grey
constexpr int kFrame = 0;           // black
constexpr int kBoxFace = 7;         // light grey (192, 192, 192)
constexpr int kBoxShadow = 248;     // dark grey (128, 128, 128)
constexpr int kBoxLight = 255;
constexpr int kArrow = 0;

MiniCaptionMenuHandler g_menu = nullptr;
// One off-screen surface serves the bars of all windows: each paint draws on it afresh and copies
// the result out. A null g_pixels means that it has yet to be created. Only the menu handler is
// registered as machine state, so restoring an image leaves the surface alone.
DeviceContext g_surface;
std::uint8_t* g_pixels = nullptr;
LOCAL_STATE(g_menu);

void reset_mini_caption()
{
    g_menu = nullptr;
    g_surface = DeviceContext{};
    g_pixels = nullptr;
}
RESET_ENTRY(reset_mini_caption);

unsigned bar_style(WindowHandle window)
{
    // Zero means that the window has no bar, and its messages then go straight to the default
    // procedure.
    return get_window_style(window) & (MINI_CAPTION_TOP | MINI_CAPTION_LEFT);
}

int prop(WindowHandle window, const char* name)
{
    return static_cast<int>(get_window_property(window, name));
}

bool holds(const PixelRect& r, int x, int y)
{
    // The right and bottom edges lie outside, so neighbouring squares never both claim a point. An
    // all-zero rectangle holds no point, which is why a box the window lacks needs no separate
    // test.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void fill(std::uint8_t* p, const PixelRect& r, int colour)
{
    if (r.right > r.left && r.bottom > r.top) {
        // The rectangles here exclude their right and bottom edges while the corners passed on are
        // the last pixels inside, hence the - 1. An empty rectangle would turn into reversed
        // corners, so it is dropped first.
        fill_box(p, r.left, r.top, r.right - 1, r.bottom - 1, colour, nullptr);
    }
}

// The tallest program font whose height fits the bar.
const BitmapFont* title_font(int size)
{
    const BitmapFont* fonts[] = {small_font, font2, font3, font4, button_font, sheet2_font1, sheet2_font2};
    const BitmapFont* best = nullptr;
    for (const BitmapFont* f : fonts) {
        // A bar of 20 takes fonts up to 17 high; of two equally high, the earlier in the list
        // stays. If none fits, small_font is used whatever its height.
        if (f && get_font_height(f) <= size - 3 && (!best || get_font_height(f) > get_font_height(best))) {
            best = f;
        }
    }
    return best ? best : small_font;
}

// A minimise or maximise box: raised or pressed, with its arrows.
void paint_box(std::uint8_t* p, PixelRect r, int kind, bool pressed, bool maximised, int size)
{
    // A box the window lacks has a zero-width rectangle and is not drawn.
    if (r.right <= r.left) {
        return;
    }
    // A box larger than half the system caption shrinks round its centre.
    const int limit = SYSTEM_CAPTION_HEIGHT / 2;
    if (r.right - r.left > limit) {
        // The same cut comes off all four sides, and an odd excess leaves one pixel over: a box of
        // 21 against a limit of 10 loses 5 on each side and ends up 11 wide.
        const int cut = (r.right - r.left - limit) / 2;
        r = PixelRect{r.left + cut, r.top + cut, r.right - cut, r.bottom - cut};
    }
    fill(p, r, kBoxFace);
    const int thick = pressed ? (size >= 20 ? 2 : 1) : (size > 20 ? 2 : 1);
    // Swapping the light and the dark edges is what makes the box look sunk when pressed.
    const int lt = pressed ? kBoxShadow : kBoxLight;
    const int rb = pressed ? kBoxLight : kBoxShadow;
    fill(p, PixelRect{r.left, r.top, r.right, r.top + 1}, lt);
    fill(p, PixelRect{r.left, r.top, r.left + 1, r.bottom}, lt);
    fill(p, PixelRect{r.left, r.bottom - thick, r.right, r.bottom}, rb);
    fill(p, PixelRect{r.right - thick, r.top, r.right, r.bottom}, rb);
    // A pressed box also moves its arrows right and down, by 2 pixels in a bar of 20 or more and
    // by 1 in a smaller one.
    const int shift = pressed ? (size >= 20 ? 4 : 2) / 2 : 0;
    const int cx = (r.left + r.right) / 2 + shift;
    const int h = std::max(1, (r.bottom - r.top) / 2 - 1);
    auto arrow = [&](int top, bool up) {
        for (int i = 0; i < h; ++i) {
            // Each row reaches half pixels to either side of the centre column. With h = 4 an
            // upward arrow has rows 1, 3, 5 and 7 wide, and a downward one the same in reverse.
            const int half = up ? i : h - 1 - i;
            fill(p, PixelRect{cx - half, top + i, cx + half + 1, top + i + 1}, kArrow);
        }
    };
    const int cy = (r.top + r.bottom) / 2 + shift;
    if (kind == 1) {
        arrow(cy - h / 2, false);
    } else if (maximised) {
        // The upper arrow ends on row cy - 1 and the lower one starts on cy + 1, so the centre row
        // stays clear between them.
        arrow(cy - h, true);
        arrow(cy + 1, false);
    } else {
        arrow(cy - h / 2, true);
    }
}

}  // namespace

void set_mini_caption_menu_handler(MiniCaptionMenuHandler handler)
{
    g_menu = handler;
}

// Works the parts out from the window's present style and box, in coordinates from the window's
// own corner. Without a bar or a live window it returns 0 and leaves *parts untouched, so a caller
// must test the result or pass a zeroed struct.
int mini_caption_parts(WindowHandle window, MiniCaptionParts* parts)
{
    const unsigned style = bar_style(window);
    if (!style || !is_window(window)) {
        return 0;
    }
    const unsigned all = get_window_style(window);
    const PixelRect box = get_window_box(window);
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    // Without a positive size property the default size applies.
    const int size = prop(window, kSize) > 0 ? prop(window, kSize) : MINI_CAPTION_SIZE;
    MiniCaptionParts p{};
    p.size = size;
    // If both bar styles are set, the left bar wins.
    p.left_bar = (style & MINI_CAPTION_LEFT) ? 1 : 0;
    // Squares along the bar: the first at its start, the last at its far end.
    auto square = [&](int index_from_end, bool from_start) {
        if (p.left_bar) {
            const int top = from_start ? 0 : h - (index_from_end + 1) * size;
            return PixelRect{0, top, size, top + size};
        }
        // Places count back from the far end: in a bar 200 long with squares of 20, index 0 starts
        // at 180 and index 1 at 160. With from_start the index is ignored.
        const int left = from_start ? 0 : w - (index_from_end + 1) * size;
        return PixelRect{left, 0, left + size, size};
    };
    p.bar = p.left_bar ? PixelRect{0, 0, size, h} : PixelRect{0, 0, w, size};
    if (all & MINI_CAPTION_SYSMENU) {
        p.sysmenu = square(0, true);
        // One pixel less each way leaves the bar's frame line visible past the box, and a strip of
        // the bar between the box and the title.
        p.sysmenu.right -= 1;
        p.sysmenu.bottom -= 1;
    }
    const bool has_max = (all & MINI_CAPTION_MAXBOX) != 0;
    if (has_max) {
        p.maxbox = square(0, false);
    }
    if (all & MINI_CAPTION_MINBOX) {
        // The minimise box moves to the end of the bar when there is no maximise box.
        p.minbox = square(has_max ? 1 : 0, false);
    }
    *parts = p;
    return 1;
}

PixelRect mini_caption_client_box(WindowHandle window)
{
    const PixelRect box = get_window_box(window);
    PixelRect client{0, 0, box.right - box.left, box.bottom - box.top};
    MiniCaptionParts p;
    // p is filled only if the first call succeeds, and the body reads it only then. A minimised
    // window gives up no space to the bar.
    if (mini_caption_parts(window, &p) && !mini_caption_minimized(window)) {
        (p.left_bar ? client.left : client.top) += p.size;
    }
    return client;
}

int mini_caption_maximized(WindowHandle window)
{
    return prop(window, kState) == 2 ? 1 : 0;
}

int mini_caption_minimized(WindowHandle window)
{
    return prop(window, kState) == 1 ? 1 : 0;
}

// Composes the whole bar off screen and copies it to the window in one step. Background and title
// are drawn lying flat for both kinds of bar; the boxes come after the turn of a left bar, so that
// their arrows stay upright.
void paint_mini_caption(WindowHandle window, int active)
{
    MiniCaptionParts p;
    if (!mini_caption_parts(window, &p)) {
        return;
    }
    // If the surface cannot be created, nothing is painted and the next paint tries again.
    if (!g_pixels) {
        g_surface = create_wing_surface_quiet(SCREEN_PITCH, SCREEN_ROWS, &g_pixels);
        if (!g_pixels) {
            return;
        }
    }
    std::uint8_t* px = g_pixels;
    // A bar longer than a surface row is cut to it, or its fills would run on into the next row.
    const int length = std::min(p.left_bar ? p.bar.bottom : p.bar.right, SCREEN_PITCH);
    // The bar is drawn across the top of the surface; a left bar is then
    // turned upright, reading upwards, into the rows below it.
    fill(px, PixelRect{0, 0, length, p.size}, active ? kActiveBar : kInactiveBar);
    fill(px, PixelRect{0, p.size - 1, length, p.size}, kFrame);
    auto start_of = [&](const PixelRect& r) { return p.left_bar ? r.top : r.left; };
    const int free_start = p.sysmenu.right > p.sysmenu.left ? p.size : 0;
    int free_end = length;
    for (const PixelRect* r : {&p.minbox, &p.maxbox}) {
        // A missing box must be skipped: its start of 0 would leave the title no room.
        if (r->right > r->left) {
            free_end = std::min(free_end, start_of(*r));
        }
    }
    if (const char* title = get_window_text(window); title && *title && free_end > free_start) {
        const BitmapFont* font = title_font(p.size);
        // A left bar reads upwards, so positions along it are mirrored for the flat drawing. With
        // length 200 and free space from 20 to 160, the title gets 40 to 180.
        const int lo = p.left_bar ? length - free_end : free_start;
        const int hi = p.left_bar ? length - free_start : free_end;
        // Centres the title: 100 pixels of text between 40 and 180 start at 60. A title too wide
        // starts at lo instead, so its beginning shows and the clip cuts its end.
        const int x = std::max(lo, lo + (hi - lo - GetStringWidth(title, font)) / 2);
        // The clip's edges are inclusive; size - 2 keeps the text off the frame line in the bar's
        // last row.
        const ClipBox clip{lo, 0, hi - 1, p.size - 2};
        DrawStringOneColour(active ? kActiveText : kInactiveText, title, font, px, x,
                            std::max(0, (p.size - 1 - get_font_height(font)) / 2), &clip, 0);
    }
    int offset = 0;
    int rows = p.size;
    if (p.left_bar) {
        offset = p.size;
        // The upright copy begins below the flat bar, so its height is limited to the rows the
        // surface has left.
        rows = std::min(length, SCREEN_ROWS - p.size);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < p.size; ++x) {
                // The flat bar's right end becomes the top and its frame line the right edge.
                // Source rows lie above offset and written rows from offset on, so no pixel is
                // overwritten before it is read.
                px[(offset + y) * SCREEN_PITCH + x] = px[x * SCREEN_PITCH + (length - 1 - y)];
            }
        }
    }
    auto placed = [&](const PixelRect& r) { return PixelRect{r.left, r.top + offset, r.right, r.bottom + offset}; };
    if (p.sysmenu.right > p.sysmenu.left) {
        const PixelRect r = placed(p.sysmenu);
        const bool open = prop(window, kFlag) != 0;
        fill(px, r, open ? kFrame : kBoxFace);
        if (p.size > 4) {
            const int mid = r.top + p.size / 2 - 1;
            const PixelRect bar{r.left + 3, mid, r.right - 1, mid + 3};
            // The order of the three fills matters, as each covers part of the one before. What
            // remains is an outline on the left and top, a shadow on the right and bottom, and the
            // face between them.
            fill(px, PixelRect{bar.left - 1, bar.top - 1, bar.right - 1, bar.bottom - 1}, open ? kBoxLight : kFrame);
            fill(px, bar, kBoxShadow);
            fill(px, PixelRect{bar.left, bar.top, bar.right - 1, bar.bottom - 1}, open ? kFrame : kBoxLight);
        }
    }
    // While the pointer is off the tracked box the value is 11 or 12, which matches neither box,
    // so both are drawn raised.
    const int pressed = prop(window, kPressed);
    paint_box(px, placed(p.minbox), 1, pressed == 1, false, p.size);
    paint_box(px, placed(p.maxbox), 2, pressed == 2, mini_caption_maximized(window) != 0, p.size);
    const DeviceContext dc = get_window_dc(window);
    if (p.left_bar) {
        wing_bit_blt(dc, 0, 0, p.size, rows, g_surface, 0, offset);
    } else {
        wing_bit_blt(dc, 0, 0, length, p.size, g_surface, 0, 0);
    }
}

LParam MiniCaptionDefWindowProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (!bar_style(window)) {
        return default_window_procedure(window, message, wparam, lparam);
    }
    // Parts are worked out anew for each message, so they follow a change of size. Starting from
    // zero matters because the result is not tested: if the call fails, the hit tests find
    // nothing.
    MiniCaptionParts p{};
    mini_caption_parts(window, &p);
    const bool minimised = mini_caption_minimized(window) != 0;
    switch (message) {
    case MSG_CREATE:
        set_window_property(window, kSize, MINI_CAPTION_SIZE);
        set_window_property(window, kFlag, 0);
        return default_window_procedure(window, message, wparam, lparam);
    case MSG_DESTROY:
        remove_window_property(window, kSize);
        remove_window_property(window, kFlag);
        remove_window_property(window, kState);
        remove_window_property(window, kPressed);
        return default_window_procedure(window, message, wparam, lparam);
    case MSG_HIT_TEST: {
        // The default procedure decides first; only its answer for the client area is divided into
        // boxes and bar.
        const LParam hit = default_window_procedure(window, message, wparam, lparam);
        if (hit != HIT_CLIENT || minimised) {
            return hit;
        }
        int x = point_param_x(lparam);
        int y = point_param_y(lparam);
        // The point comes in screen coordinates, while the parts are measured from the window's
        // corner.
        map_window_point(NO_WINDOW, window, &x, &y);
        // The boxes answer as the client, so that their presses reach the window; the rest of the bar drags it.
        if (holds(p.sysmenu, x, y)) {
            return HIT_CLIENT;
        }
        // Reached only with the pointer off the system menu box, so the next press there opens the
        // menu again. Over the box the flag is kept, and a press while it is set closes.
        set_window_property(window, kFlag, 0);
        if (holds(p.minbox, x, y) || holds(p.maxbox, x, y)) {
            return HIT_CLIENT;
        }
        return holds(p.bar, x, y) ? HIT_CAPTION : HIT_CLIENT;
    }
    case MSG_PAINT:
    case MSG_ACTIVATE: {
        // The default handling comes first so that the bar is painted on top of its result.
        const LParam result = default_window_procedure(window, message, wparam, lparam);
        if (!minimised) {
            // An activation message says itself whether the window is becoming active; a paint has
            // to ask.
            paint_mini_caption(window, message == MSG_ACTIVATE ? static_cast<int>(wparam) != 0
                                                               : get_active_window() == window);
        }
        return result;
    }
    case MSG_LEFT_DOWN: {
        const int x = point_param_x(lparam);
        const int y = point_param_y(lparam);
        if (!minimised && holds(p.sysmenu, x, y)) {
            if (prop(window, kFlag) == 0) {
                MiniCaptionMenu items{};
                const bool maximised = mini_caption_maximized(window) != 0;
                items.size = 0;  // the tool windows have no sizing frame
                items.move = !maximised && !minimised;
                items.minimize = (get_window_style(window) & MINI_CAPTION_MINBOX) != 0;
                items.maximize = (get_window_style(window) & MINI_CAPTION_MAXBOX) != 0 || minimised;
                items.restore = maximised;
                items.close = 1;
                // Set and painted before the handler is called, so that the box is already
                // inverted while the menu is up.
                set_window_property(window, kFlag, 1);
                paint_mini_caption(window, 1);
                const int chosen = g_menu ? g_menu(window, items, p.left_bar ? -1 : 0, p.left_bar ? 0 : -1) : -1;
                // A missing handler counts as -1, a menu dismissed. A result of 0 sends no command
                // but leaves the flag set, so the next press on the box merely clears it.
                set_window_property(window, kFlag, chosen >= 0 ? 1 : 0);
                paint_mini_caption(window, 1);
                if (chosen > 0) {
                    send_window_message(window, MSG_SYSTEM_COMMAND, static_cast<WParam>(chosen), 0);
                }
            } else {
                set_window_property(window, kFlag, 0);
                paint_mini_caption(window, 1);
            }
            return 0;
        }
        const int box = holds(p.minbox, x, y) ? 1 : holds(p.maxbox, x, y) ? 2 : 0;
        if (!minimised && box) {
            set_window_property(window, kPressed, box);
            // With the capture, moves and the release still arrive here after the pointer leaves
            // the window, so the tracking is sure to end.
            set_capture(window);
            paint_mini_caption(window, 1);
            return 0;
        }
        return default_window_procedure(window, message, wparam, lparam);
    }
    case MSG_MOUSE_MOVE:
    case MSG_LEFT_UP: {
        // The remainder gives the box whether the pointer is on it or off it: 2 and 12 both yield
        // 2. Zero means that no box is being tracked.
        const int box = prop(window, kPressed) % kTrackedOff;
        if (!box) {
            return default_window_procedure(window, message, wparam, lparam);
        }
        const PixelRect& r = box == 1 ? p.minbox : p.maxbox;
        const bool inside = holds(r, point_param_x(lparam), point_param_y(lparam));
        if (message == MSG_MOUSE_MOVE) {
            // Tracking: pressed while the pointer is over the box.
            set_window_property(window, kPressed, inside ? box : box + kTrackedOff);
            paint_mini_caption(window, 1);
            return 0;
        }
        // Tracking ends and the box is painted raised before any command goes out, so the
        // command's handler finds no press pending.
        set_window_property(window, kPressed, 0);
        release_capture();
        paint_mini_caption(window, 1);
        // Letting go away from the box cancels the press.
        if (inside) {
            unsigned command = SYSTEM_MAXIMIZE;
            if (box == 1) {
                command = SYSTEM_MINIMIZE;
            } else if (mini_caption_maximized(window)) {
                command = SYSTEM_RESTORE;
            }
            send_window_message(window, MSG_SYSTEM_COMMAND, command, 0);
        }
        return 0;
    }
    case MSG_LEFT_DOUBLE:
        if (holds(p.sysmenu, point_param_x(lparam), point_param_y(lparam))) {
            send_window_message(window, MSG_CLOSE, 0, 0);
            return 0;
        }
        return default_window_procedure(window, message, wparam, lparam);
    case MSG_SYSTEM_COMMAND:
        // The boxes' commands change the window's state; closing goes on as by default.
        if (wparam == SYSTEM_MINIMIZE) {
            set_window_property(window, kState, 1);
            return 0;
        }
        if (wparam == SYSTEM_MAXIMIZE) {
            set_window_property(window, kState, 2);
            // The bar has to be repainted because the maximise box shows two arrows in the
            // maximised state and one otherwise.
            invalidate_window(window, nullptr, 1);
            return 0;
        }
        if (wparam == SYSTEM_RESTORE) {
            set_window_property(window, kState, 0);
            invalidate_window(window, nullptr, 1);
            return 0;
        }
        if (wparam == SYSTEM_MOVE && !mini_caption_maximized(window) && !minimised) {
            // The window follows the pointer until the next click.
            begin_window_drag(window);
            return 0;
        }
        return default_window_procedure(window, message, wparam, lparam);
    case MSG_KEY_DOWN:
        if (wparam == KEY_SPACE && is_key_down(KEY_ALT) && (get_window_style(window) & MINI_CAPTION_SYSMENU)) {
            // With the flag cleared, the press simulated below opens the menu rather than closing
            // it. Aiming at the centre of the box sends the keyboard down the same path as the
            // mouse.
            set_window_property(window, kFlag, 0);
            const int x = (p.sysmenu.left + p.sysmenu.right) / 2;
            const int y = (p.sysmenu.top + p.sysmenu.bottom) / 2;
            return MiniCaptionDefWindowProc(window, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(x, y));
        }
        return default_window_procedure(window, message, wparam, lparam);
    case MSG_COMMAND:
        if (wparam > 0xEFFF) {
            // Ids from 0xF000 up are passed on as system commands. They are posted rather than
            // sent, so they are handled after this message has returned.
            post_window_message(window, MSG_SYSTEM_COMMAND, wparam, lparam);
            return 0;
        }
        return default_window_procedure(window, message, wparam, lparam);
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}
