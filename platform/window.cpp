// The window layer: class and window tables, the message queue with the input
// that is resolved to a window when it is taken, paints, timers, focus and
// capture, the system cursor and the modal loop.
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"

namespace {

// Keeps window classes, windows, timers and waiting messages in fixed global tables and carries
// input from the host to the window procedures. Input functions push entries onto a ring; a peek
// pumps the display, takes entries in order, finds the window for each, and makes up a paint or
// timer message when the queue yields nothing. Dispatching calls the procedure of the window's
// class, which may itself create, move or destroy windows, so entries are often looked up again
// after a send. Stored handles carry a generation and stop resolving once their window is gone.
// The modal loop repeats peek and dispatch until its end condition holds, and a class has to be
// registered before a window of it can be made.
struct WindowClassEntry {
    int in_use;
    char name[WINDOW_CLASS_NAME_LEN];
    WindowProcedure procedure;
    unsigned style;
    int cursor;
};

struct WindowProperty {
    int in_use;
    char name[WINDOW_PROPERTY_NAME_LEN];
    LParam value;
};

// One slot of the window table. A child's position is relative to its parent, a top-level window's
// to the desktop. Destroying clears the slot except for its generation.
struct WindowEntry {
    int in_use;
    // Raised each time the slot is filled and packed into the handle, so a handle to an earlier
    // window in this slot no longer matches.
    std::uint32_t generation;
    int class_index;
    // The parent of a child window, the owner of a top-level one.
    WindowHandle parent;
    unsigned style;
    int x, y, width, height;
    int id;
    char title[WINDOW_TITLE_LEN];
    LParam user_data;
    WindowProperty properties[MAX_WINDOW_PROPERTIES];
    // The area waiting for repaint, in the window's own coordinates; while it is empty no paint
    // message is made for the window.
    PixelRect invalid;
    int erase_pending;
    // Set as destroy_window begins, so a second call from the window's own MSG_DESTROY handler
    // returns at once.
    int destroying;
    // Stacking: of two overlapping siblings the higher stamp lies on top.
    std::uint32_t z;
    // The display layer of a shown layered top-level window, 0 for none.
    int layer;
};

// Input waits in the queue unresolved: its window is found when it is taken,
// so a capture or focus set by an earlier message already counts.
enum RawKind : int {
    RAW_NONE = 0,
    RAW_MOUSE,
    RAW_KEY,
    RAW_CHAR,
    RAW_ACTIVATE_APP,
    RAW_CLOSE,
};

// x and y hold the desktop point of a mouse input. It becomes a client point only when the entry
// is taken, since the target window is not known before.
struct QueueEntry {
    WindowMessage message;
    int raw;
    int x, y;
};

// last is the tick at which the timer was set or last taken; it is due once now - last reaches
// interval.
struct TimerEntry {
    int in_use;
    WindowHandle window;
    int id;
    std::uint32_t interval;
    std::uint32_t last;
    TimerCallback callback;
};

WindowClassEntry g_classes[MAX_WINDOW_CLASSES];
WindowEntry g_windows[MAX_WINDOWS];
// The last stacking stamp given out; creating or raising a window takes the next one.
std::uint32_t g_next_z = 0;

QueueEntry g_queue[MAX_QUEUED_MESSAGES];
int g_queue_head = 0;
int g_queue_count = 0;

TimerEntry g_timers[MAX_TIMERS];
int g_next_thread_timer_id = 0x1000;

WindowHandle g_main = NO_WINDOW;
WindowHandle g_focus = NO_WINDOW;
WindowHandle g_active = NO_WINDOW;
WindowHandle g_capture = NO_WINDOW;

// Dragging a top-level window by its caption.
WindowHandle g_drag = NO_WINDOW;
// The pointer's place at the previous step of the drag, so each move shifts the window by the
// difference since then.
int g_drag_x = 0;
int g_drag_y = 0;

// The last press, for double clicks.
WindowHandle g_press_window = NO_WINDOW;
unsigned g_press_kind = 0;
std::uint32_t g_press_time = 0;
int g_press_x = 0;
int g_press_y = 0;

int g_cursor_x = 0;
int g_cursor_y = 0;
int g_cursor_on_display = 0;
// A show adds one and a hide takes one, and the cursor can appear from 0 upward, so two hides need
// two shows.
int g_cursor_show_count = 0;
int g_cursor_shape = CURSOR_ARROW;
// What the display was last told, so that it hears about changes only.
int g_cursor_shown_last = 1;
// Follows input as it arrives, not as it is handled, so it can run ahead of the key messages still
// waiting.
std::uint8_t g_keys_down[KEY_COUNT];
unsigned g_buttons = 0;

int g_desktop_width = DISPLAY_WIDTH;
int g_desktop_height = DISPLAY_HEIGHT;

// Splits a handle into the slot index plus one in the low 8 bits and the generation above them:
// 0x503 is slot 2 in generation 5. Handle 0 gives index -1 and so null. The pointer refers to a
// table slot, which a later send may clear or refill.
WindowEntry* lookup(WindowHandle handle)
{
    const int index = static_cast<int>(handle & 0xFF) - 1;
    if (index < 0 || index >= MAX_WINDOWS) {
        return nullptr;
    }
    WindowEntry& w = g_windows[index];
    if (!w.in_use || w.generation != (handle >> 8)) {
        return nullptr;
    }
    return &w;
}

// The reverse of lookup. Storing index + 1 keeps the low byte above 0, so slot 0 in generation 1
// becomes 0x101.
WindowHandle handle_of(const WindowEntry& w)
{
    const auto index = static_cast<std::uint32_t>(&w - g_windows);
    return (w.generation << 8) | (index + 1);
}

bool is_child(const WindowEntry& w)
{
    return (w.style & WINDOW_CHILD) != 0;
}

int find_class(const char* name)
{
    if (!name) {
        return -1;
    }
    for (int i = 0; i < MAX_WINDOW_CLASSES; ++i) {
        if (g_classes[i].in_use && std::strcmp(g_classes[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// The window's top-left corner on the desktop.
void desktop_origin(const WindowEntry& w, int* x, int* y)
{
    int ox = w.x;
    int oy = w.y;
    const WindowEntry* p = &w;
    // Child positions add up along the parents until a top-level window ends the walk: a child at
    // 10,20 in a window at 100,50 starts at 110,70.
    while (is_child(*p)) {
        p = lookup(p->parent);
        if (!p) {
            break;
        }
        ox += p->x;
        oy += p->y;
    }
    *x = ox;
    *y = oy;
}

PixelRect desktop_box(const WindowEntry& w)
{
    int x = 0;
    int y = 0;
    desktop_origin(w, &x, &y);
    return {x, y, x + w.width, y + w.height};
}

// A child needs the visible flag on itself and on each parent up to its top-level window; the
// owner of a top-level window has no say. A child whose parent no longer resolves counts as
// hidden.
bool visible(const WindowEntry& w)
{
    const WindowEntry* p = &w;
    while (p) {
        if (!(p->style & WINDOW_VISIBLE)) {
            return false;
        }
        if (!is_child(*p)) {
            return true;
        }
        p = lookup(p->parent);
    }
    return false;
}

// Gives a shown layered top-level window its display layer at its box and
// stacking, and takes it from one that is hidden or going.
void sync_layer(WindowEntry& w)
{
    // Children get no layer of their own and are placed within that of their top-level window.
    // Testing destroying lets destroy_window give up the layer by just calling this.
    const bool wants =
        w.in_use && !w.destroying && !is_child(w) && (w.style & WINDOW_LAYERED) && (w.style & WINDOW_VISIBLE);
    if (!wants) {
        if (w.layer) {
            close_display_layer(w.layer);
            w.layer = 0;
        }
        return;
    }
    const PixelRect box = desktop_box(w);
    if (w.layer) {
        place_display_layer(w.layer, box, w.z);
    } else {
        // A result of 0 leaves the window without a layer, and the next sync tries again.
        w.layer = open_display_layer(box, w.z);
    }
}

// Follows the parents as visible does, so disabling a dialog also shuts out its controls without
// touching their own flags.
bool enabled(const WindowEntry& w)
{
    const WindowEntry* p = &w;
    while (p) {
        if (p->style & WINDOW_DISABLED) {
            return false;
        }
        if (!is_child(*p)) {
            return true;
        }
        p = lookup(p->parent);
    }
    return false;
}

// After a window left an area of the desktop: the windows it uncovered
// repaint that area.
void expose_desktop_area(const PixelRect& area, const WindowEntry& gone)
{
    if (is_child(gone)) {
        // For a child only the parent is marked, with the area moved into the parent's
        // coordinates.
        if (WindowEntry* parent = lookup(gone.parent)) {
            int px = 0;
            int py = 0;
            desktop_origin(*parent, &px, &py);
            const PixelRect box = rect_offset(area, -px, -py);
            invalidate_window(handle_of(*parent), &box, 1);
        }
        return;
    }
    // Windows are marked whether they lie above or below the one that left. For an area from
    // 100,100 to 200,200, a window whose corner is at 150,150 repaints at most its own 0,0 to
    // 50,50.
    for (WindowEntry& w : g_windows) {
        if (!w.in_use || &w == &gone || is_child(w) || !visible(w)) {
            continue;
        }
        const PixelRect own = desktop_box(w);
        const PixelRect common = rect_intersection(own, area);
        if (!rect_is_empty(common)) {
            const PixelRect box = rect_offset(common, -own.left, -own.top);
            invalidate_window(handle_of(w), &box, 1);
        }
    }
}

// The topmost visible, enabled child of a window under a desktop point.
WindowEntry* child_at(const WindowEntry& parent, int x, int y)
{
    const WindowHandle ph = handle_of(parent);
    WindowEntry* best = nullptr;
    for (WindowEntry& w : g_windows) {
        if (!w.in_use || !is_child(w) || w.parent != ph || !(w.style & WINDOW_VISIBLE) || (w.style & WINDOW_DISABLED)) {
            continue;
        }
        // Looks at direct children only; window_from_point repeats the search level by level.
        if (rect_holds_point(desktop_box(w), x, y) && (!best || w.z > best->z)) {
            best = &w;
        }
    }
    return best;
}

// Queue storage: a ring in which entries can also be taken from the middle.
QueueEntry& queue_at(int i)
{
    // i counts from the oldest waiting entry, not from the start of the array.
    return g_queue[(g_queue_head + i) % MAX_QUEUED_MESSAGES];
}

void queue_remove_at(int i)
{
    // Moves the later entries forward one place, so their order is kept; i must be below
    // g_queue_count.
    for (int k = i; k < g_queue_count - 1; ++k) {
        queue_at(k) = queue_at(k + 1);
    }
    --g_queue_count;
}

int queue_push(const QueueEntry& e, bool front)
{
    // When the ring is full the new entry is refused and those already waiting stay.
    if (g_queue_count >= MAX_QUEUED_MESSAGES) {
        return 0;
    }
    if (front) {
        // The capacity is added before the modulus so that stepping back from index 0 lands on the
        // last index instead of -1.
        g_queue_head = (g_queue_head + MAX_QUEUED_MESSAGES - 1) % MAX_QUEUED_MESSAGES;
        g_queue[g_queue_head] = e;
    } else {
        queue_at(g_queue_count) = e;
    }
    ++g_queue_count;
    return 1;
}

// The number a peek's range is tested against before the entry is resolved. A press that will turn
// into a double click is therefore still filtered as a press.
unsigned entry_number(const QueueEntry& e)
{
    switch (e.raw) {
    case RAW_ACTIVATE_APP:
        return MSG_ACTIVATE_APP;
    case RAW_CLOSE:
        return MSG_SYSTEM_COMMAND;
    default:
        return e.message.message;
    }
}

unsigned held_flags()
{
    unsigned flags = g_buttons;
    if (g_keys_down[KEY_SHIFT]) {
        flags |= MOUSE_SHIFT_HELD;
    }
    if (g_keys_down[KEY_CONTROL]) {
        flags |= MOUSE_CONTROL_HELD;
    }
    return flags;
}

// Called after a change of the show count or the shape, since either can alter what is visible.
void update_system_cursor()
{
    const int shown = system_cursor_visible();
    if (shown != g_cursor_shown_last) {
        g_cursor_shown_last = shown;
        display_show_cursor(shown);
    }
}

// The window of a running modal loop that takes every key, wherever the focus went.
WindowHandle g_key_grab = NO_WINDOW;

// Tries the modal loop's window, then the focus, then the active window. Each is looked up first,
// so the handle of a destroyed window falls through to the next choice.
WindowHandle keyboard_target()
{
    if (lookup(g_key_grab)) {
        return g_key_grab;
    }
    if (lookup(g_focus)) {
        return g_focus;
    }
    if (lookup(g_active)) {
        return g_active;
    }
    return NO_WINDOW;
}

// Turns a mouse input into the message its window gets; false when it is
// consumed here (dragging, off every window, a disabled window, outside the
// client area).
bool resolve_mouse(const QueueEntry& e, WindowMessage* out, bool apply)
{
    // With apply false the entry stays in the queue, so nothing is sent and no state changes here;
    // the hit test, activation and double-click steps wait until it is really taken. A preview can
    // therefore differ from the message delivered later.
    const unsigned kind = e.message.message;
    const int x = e.x;
    const int y = e.y;
    // While a drag runs it consumes mouse input ahead of any capture, until the left button is
    // released.
    if (WindowEntry* drag = lookup(g_drag)) {
        if (!apply) {
            return false;
        }
        if (kind == MSG_MOUSE_MOVE) {
            move_window(g_drag, drag->x + x - g_drag_x, drag->y + y - g_drag_y, drag->width, drag->height, 0);
            g_drag_x = x;
            g_drag_y = y;
        } else if (kind == MSG_LEFT_UP) {
            g_drag = NO_WINDOW;
        }
        return false;
    }
    WindowHandle target = NO_WINDOW;
    // A capture gets the input even outside its window, and skips the hit test, the cursor message
    // and the activation below.
    if (lookup(g_capture)) {
        target = g_capture;
    } else {
        target = window_from_point(x, y);
        WindowEntry* w = lookup(target);
        if (!w || !enabled(*w)) {
            return false;
        }
        if (apply) {
            const LParam hit = send_window_message(target, MSG_HIT_TEST, 0, make_point_param(x, y));
            send_window_message(target, MSG_SET_CURSOR, target, hit);
            if (hit != HIT_CLIENT) {
                // A press on a caption starts the drag on the top-level window, even if the window
                // that answered is a child of it.
                if (hit == HIT_CAPTION && kind == MSG_LEFT_DOWN) {
                    g_drag = get_top_level_window(target);
                    g_drag_x = x;
                    g_drag_y = y;
                }
                return false;
            }
            // The window is activated before its press is delivered, and the press still goes on
            // to it.
            if (kind == MSG_LEFT_DOWN || kind == MSG_RIGHT_DOWN) {
                const WindowHandle top = get_top_level_window(target);
                if (top != g_active) {
                    set_active_window(top);
                }
            }
        }
        // The messages sent above run window code, which may have destroyed the target.
        if (!lookup(target)) {
            return false;
        }
    }
    WindowEntry* w = lookup(target);
    unsigned message = kind;
    if (apply && (kind == MSG_LEFT_DOWN || kind == MSG_RIGHT_DOWN)) {
        const bool doubles = w->class_index >= 0 && (g_classes[w->class_index].style & CLASS_DOUBLE_CLICKS);
        const std::uint32_t now = e.message.time;
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. Window, button and distance must match as well.
        if (doubles && g_press_window == target && g_press_kind == kind && now - g_press_time <= DOUBLE_CLICK_MS &&
            std::abs(x - g_press_x) <= DOUBLE_CLICK_DISTANCE && std::abs(y - g_press_y) <= DOUBLE_CLICK_DISTANCE) {
            message = kind == MSG_LEFT_DOWN ? MSG_LEFT_DOUBLE : MSG_RIGHT_DOUBLE;
            // Forgetting the press makes a quick third one start a new pair instead of a second
            // double click.
            g_press_window = NO_WINDOW;
        } else {
            g_press_window = target;
            g_press_kind = kind;
            g_press_time = now;
            g_press_x = x;
            g_press_y = y;
        }
    }
    const PixelRect box = desktop_box(*w);
    *out = e.message;
    out->window = target;
    out->message = message;
    // Relative to the target's corner, so under a capture the values can be negative;
    // point_param_x and point_param_y bring the sign back.
    out->lparam = make_point_param(x - box.left, y - box.top);
    return true;
}

// Fills out and returns true when the entry yields a message. False with apply set means the entry
// is used up, because the peek has already removed it.
bool resolve(const QueueEntry& e, WindowMessage* out, bool apply)
{
    switch (e.raw) {
    case RAW_NONE:
        *out = e.message;
        return true;
    case RAW_MOUSE:
        return resolve_mouse(e, out, apply);
    case RAW_KEY:
    case RAW_CHAR: {
        const WindowHandle target = keyboard_target();
        WindowEntry* w = lookup(target);
        // Keys for a disabled target are dropped, not offered to another window.
        if (!w || !enabled(*w)) {
            return false;
        }
        *out = e.message;
        out->window = target;
        return true;
    }
    case RAW_ACTIVATE_APP:
        if (apply) {
            // Every top-level window hears it at once.
            for (WindowEntry& w : g_windows) {
                if (w.in_use && !is_child(w)) {
                    send_window_message(handle_of(w), MSG_ACTIVATE_APP, e.message.wparam, 0);
                }
            }
        }
        // The windows hear of the activation inside the peek itself, so the caller gets no message
        // for it.
        return false;
    case RAW_CLOSE:
        if (!lookup(g_main)) {
            // No frame to ask: the program ends.
            *out = {NO_WINDOW, MSG_QUIT, 0, 0, e.message.time};
            return true;
        }
        *out = {g_main, MSG_SYSTEM_COMMAND, SYSTEM_CLOSE, 0, e.message.time};
        return true;
    default:
        return false;
    }
}

// A visible window with an area to repaint, a parent before its children.
WindowEntry* window_needing_paint()
{
    for (WindowEntry& w : g_windows) {
        if (!w.in_use || rect_is_empty(w.invalid) || !visible(w)) {
            continue;
        }
        WindowEntry* pick = &w;
        // The walk goes on to the top and keeps the outermost window with an area, so a dialog
        // paints before its button even if the button's slot comes first. Painted the other way
        // round, the dialog could cover the button.
        for (WindowEntry* p = is_child(*pick) ? lookup(pick->parent) : nullptr; p;
             p = is_child(*p) ? lookup(p->parent) : nullptr) {
            if (!rect_is_empty(p->invalid)) {
                pick = p;
            }
        }
        return pick;
    }
    return nullptr;
}

// The due timer that has waited longest past its time.
TimerEntry* due_timer(std::uint32_t now)
{
    TimerEntry* best = nullptr;
    std::uint32_t best_late = 0;
    for (TimerEntry& t : g_timers) {
        if (!t.in_use) {
            continue;
        }
        // Unsigned, so the time passed is still right after the tick counter wraps.
        const std::uint32_t elapsed = now - t.last;
        if (elapsed < t.interval) {
            continue;
        }
        const std::uint32_t late = elapsed - t.interval;
        // Lateness decides, not the place in the table: a timer 30 ms late goes before one 5 ms
        // late. This keeps a timer with a short interval from crowding out the others.
        if (!best || late > best_late) {
            best = &t;
            best_late = late;
        }
    }
    return best;
}

TimerEntry* find_timer(WindowHandle window, int id)
{
    for (TimerEntry& t : g_timers) {
        if (t.in_use && t.window == window && t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

bool in_range(unsigned number, unsigned first, unsigned last)
{
    return number >= first && number <= last;
}

bool is_input_message(unsigned number)
{
    return in_range(number, MSG_FIRST_KEY, MSG_LAST_KEY) || in_range(number, MSG_FIRST_MOUSE, MSG_LAST_MOUSE);
}

}  // namespace

// Bit 0 is a repeat count of 1, bits 16 to 23 the scan code, bit 30 says the key was already down
// and bit 31 marks a release. Scan code 0x1C gives 0x001C0001 on its first press and 0xC01C0001 on
// release.
LParam make_key_data(int scan_code, int repeat, int released)
{
    std::uint32_t data = 1u | (static_cast<std::uint32_t>(scan_code & 0xFF) << 16);
    if (repeat || released) {
        data |= 1u << 30;
    }
    if (released) {
        data |= 1u << 31;
    }
    return static_cast<LParam>(data);
}

int key_data_scan_code(LParam key_data)
{
    return static_cast<int>((static_cast<std::uint32_t>(key_data) >> 16) & 0xFF);
}

int key_scan_code(int key)
{
    // The keyboard's own numbering: letters and digits by their place on the keys.
    static const char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
    // Runs parallel to kLetters, so the order of both must stay in step: Q at index 0 is 0x10, A
    // at index 10 is 0x1E and Z at index 19 is 0x2C.
    static const int kLetterScans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                                       0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    if (key >= 'A' && key <= 'Z') {
        // The range test above guarantees that strchr finds the letter.
        return kLetterScans[std::strchr(kLetters, key) - kLetters];
    }
    if (key >= '1' && key <= '9') {
        // The digits 1 to 9 are consecutive, so '5' gives 0x02 + 4 = 0x06; '0' follows the 9 and
        // has its own case.
        return 0x02 + (key - '1');
    }
    if (key >= KEY_F1 && key <= KEY_F1 + 9) {
        // Covers F1 to F10, whose codes are consecutive; F11 and F12 lie apart and are handled in
        // the switch.
        return 0x3B + (key - KEY_F1);
    }
    switch (key) {
    case '0':
        return 0x0B;
    case KEY_ESCAPE:
        return 0x01;
    case KEY_BACKSPACE:
        return 0x0E;
    case KEY_TAB:
        return 0x0F;
    case KEY_RETURN:
        return 0x1C;
    case KEY_CONTROL:
        return 0x1D;
    case KEY_SHIFT:
        return 0x2A;
    case KEY_ALT:
        return 0x38;
    case KEY_SPACE:
        return 0x39;
    case KEY_HOME:
        return 0x47;
    case KEY_UP:
        return 0x48;
    case KEY_PAGE_UP:
        return 0x49;
    case KEY_LEFT:
        return 0x4B;
    case KEY_RIGHT:
        return 0x4D;
    case KEY_END:
        return 0x4F;
    case KEY_DOWN:
        return 0x50;
    case KEY_PAGE_DOWN:
        return 0x51;
    case KEY_INSERT:
        return 0x52;
    case KEY_DELETE:
        return 0x53;
    case KEY_F1 + 10:
        return 0x57;
    case KEY_F12:
        return 0x58;
    default:
        return 0;
    }
}

// Packs y above x, 16 bits each: -5,10 becomes 0x000AFFFB. Values outside -32768 to 32767 lose
// their upper bits.
LParam make_point_param(int x, int y)
{
    const std::uint32_t packed =
        (static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF);
    return static_cast<LParam>(packed);
}

int point_param_x(LParam param)
{
    // Going through a signed 16-bit type restores negative values: 0xFFFB becomes -5.
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(param) & 0xFFFF);
}

int point_param_y(LParam param)
{
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(param) >> 16) & 0xFFFF);
}

int register_window_class(const char* name, WindowProcedure procedure, unsigned class_style, int cursor)
{
    // A name that is too long is refused, not cut, because find_class compares the whole name. A
    // second registration of the same name fails too.
    if (!name || !*name || !procedure || std::strlen(name) >= WINDOW_CLASS_NAME_LEN || find_class(name) >= 0) {
        return 0;
    }
    for (WindowClassEntry& c : g_classes) {
        if (!c.in_use) {
            c.in_use = 1;
            (void)std::snprintf(c.name, sizeof c.name, "%s", name);
            c.procedure = procedure;
            c.style = class_style;
            c.cursor = cursor;
            return 1;
        }
    }
    return 0;
}

int unregister_window_class(const char* name)
{
    const int index = find_class(name);
    if (index < 0) {
        return 0;
    }
    // A class with a living window has to stay, since messages reach the procedure through the
    // window's class index.
    for (const WindowEntry& w : g_windows) {
        if (w.in_use && w.class_index == index) {
            return 0;
        }
    }
    g_classes[index] = {};
    return 1;
}

int is_window_class_registered(const char* name)
{
    return find_class(name) >= 0 ? 1 : 0;
}

WindowHandle create_window(const char* class_name, const char* title, unsigned style, int x, int y, int width,
                           int height, WindowHandle parent, int id, LParam create_param)
{
    const int class_index = find_class(class_name);
    // A child cannot exist without a living parent, while a top-level window whose owner does not
    // resolve is made without an owner.
    if (class_index < 0 || ((style & WINDOW_CHILD) && !lookup(parent))) {
        return NO_WINDOW;
    }
    WindowEntry* slot = nullptr;
    for (WindowEntry& w : g_windows) {
        if (!w.in_use) {
            slot = &w;
            break;
        }
    }
    if (!slot) {
        return NO_WINDOW;
    }
    // The handle has 24 bits for the generation. After 0xFFFFFF it returns to 1, skipping 0, so no
    // handle is a bare slot number.
    const std::uint32_t generation = (slot->generation + 1) & 0xFFFFFF;
    *slot = {};
    slot->in_use = 1;
    slot->generation = generation == 0 ? 1 : generation;
    slot->class_index = class_index;
    slot->parent = lookup(parent) ? parent : NO_WINDOW;
    // The child style wins when both it and the popup style are given.
    slot->style = (style & WINDOW_CHILD) ? style & ~WINDOW_POPUP : style;
    slot->x = x;
    slot->y = y;
    slot->width = width > 0 ? width : 0;
    slot->height = height > 0 ? height : 0;
    slot->id = id;
    (void)std::snprintf(slot->title, sizeof slot->title, "%s", title ? title : "");
    slot->z = ++g_next_z;
    const WindowHandle handle = handle_of(*slot);
    // A window made shown has its layer before it first draws.
    sync_layer(*slot);
    // The window is already in the table, so its procedure can use the handle while creating. An
    // answer of -1 refuses the window, which then still gets MSG_DESTROY through destroy_window.
    if (send_window_message(handle, MSG_CREATE, 0, create_param) == -1) {
        destroy_window(handle);
        return NO_WINDOW;
    }
    // The create handler may have destroyed the window, so the slot pointer is not relied on any
    // more.
    WindowEntry* made = lookup(handle);
    if (!made) {
        return NO_WINDOW;
    }
    sync_layer(*made);
    if (style & WINDOW_VISIBLE) {
        invalidate_window(handle, nullptr, 1);
    }
    return handle;
}

int destroy_window(WindowHandle window)
{
    WindowEntry* w = lookup(window);
    if (!w || w->destroying) {
        return 0;
    }
    // Set before any message goes out, so nested calls for this window stop at the test above; the
    // sync then closes its layer.
    w->destroying = 1;
    sync_layer(*w);
    // Visibility and place are taken while the window still has its parents and its box; after the
    // slot is cleared neither could be worked out.
    const bool was_visible = visible(*w);
    const PixelRect area = desktop_box(*w);
    // Goes out before the children are destroyed, so the handler can still reach them and read
    // their contents.
    send_window_message(window, MSG_DESTROY, 0, 0);
    // Its children and the windows it owns go with it.
    for (WindowEntry& other : g_windows) {
        // parent holds the owner for a top-level window, so one test finds both children and owned
        // windows.
        if (other.in_use && other.parent == window) {
            destroy_window(handle_of(other));
        }
    }
    // A timer left behind would keep coming due for a window that no longer exists.
    for (TimerEntry& t : g_timers) {
        if (t.in_use && t.window == window) {
            t = {};
        }
    }
    if (g_capture == window) {
        g_capture = NO_WINDOW;
    }
    if (g_focus == window) {
        g_focus = NO_WINDOW;
    }
    if (g_drag == window) {
        g_drag = NO_WINDOW;
    }
    if (g_main == window) {
        g_main = NO_WINDOW;
    }
    const WindowHandle owner = is_child(*w) ? NO_WINDOW : w->parent;
    if (was_visible) {
        expose_desktop_area(area, *w);
    }
    // The generation outlives the clearing. Otherwise the slot would start again at 1, and an old
    // handle could match a new window.
    const std::uint32_t generation = w->generation;
    *w = {};
    w->generation = generation;
    // Done when the window no longer resolves, so set_active_window sends it no deactivation and
    // just activates the owner.
    if (g_active == window) {
        g_active = NO_WINDOW;
        if (lookup(owner)) {
            set_active_window(owner);
        }
    }
    return 1;
}

int is_window(WindowHandle window)
{
    return lookup(window) ? 1 : 0;
}

LParam default_window_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_PAINT: {
        PaintRecord paint;
        // Taking the area clears it even though nothing is drawn. Left in place, it would make the
        // peek offer the same paint again and again, and timers would not get their turn.
        begin_paint(window, &paint);
        end_paint(window, paint);
        return 0;
    }
    case MSG_ERASE_BACKGROUND:
        return 0;
    case MSG_CLOSE:
        destroy_window(window);
        return 0;
    case MSG_SYSTEM_COMMAND:
        // Closing goes from the system command to MSG_CLOSE and from there to destruction, so a
        // window procedure can step in at either stage.
        if (wparam == SYSTEM_CLOSE) {
            send_window_message(window, MSG_CLOSE, 0, 0);
        }
        return 0;
    case MSG_HIT_TEST: {
        const WindowEntry* w = lookup(window);
        // The point is in desktop coordinates here, unlike that of the mouse messages. A window
        // that wants to be dragged must answer HIT_CAPTION itself.
        return w && rect_holds_point(desktop_box(*w), point_param_x(lparam), point_param_y(lparam)) ? HIT_CLIENT
                                                                                                    : HIT_NOWHERE;
    }
    case MSG_SET_CURSOR: {
        const WindowEntry* w = lookup(window);
        if (!w) {
            return 0;
        }
        // Off the client area, and over a class that has it, the arrow shows.
        if (lparam != HIT_CLIENT || g_classes[w->class_index].cursor == CURSOR_ARROW) {
            set_system_cursor(CURSOR_ARROW);
        }
        return 0;
    }
    case MSG_ACTIVATE:
        // A focus already on the window or inside it stays where it is, so a control does not lose
        // it when its dialog is activated.
        if (wparam && !is_descendant_window(g_focus, window)) {
            set_focus(window);
        }
        return 0;
    default:
        return 0;
    }
}

void set_main_window(WindowHandle window)
{
    // A handle that does not resolve clears the main window, after which a close request from the
    // host turns into MSG_QUIT.
    g_main = lookup(window) ? window : NO_WINDOW;
    if (g_main) {
        display_set_title(get_window_text(g_main));
    }
}

WindowHandle get_main_window()
{
    return lookup(g_main) ? g_main : NO_WINDOW;
}

// Calls the procedure directly, past the queue, and returns when it has finished. A window that is
// gone gives 0, which cannot be told from a procedure's own 0.
LParam send_window_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    const WindowEntry* w = lookup(window);
    if (!w) {
        return 0;
    }
    return g_classes[w->class_index].procedure(window, message, wparam, lparam);
}

int post_window_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // NO_WINDOW is allowed for messages meant for the loop itself. The window is tested only now;
    // if it is destroyed while the message waits, the send at dispatch finds nothing.
    if (window != NO_WINDOW && !lookup(window)) {
        return 0;
    }
    return queue_push({{window, message, wparam, lparam, get_tick_count()}, RAW_NONE, 0, 0}, false);
}

void post_quit_message(int exit_code)
{
    // Takes its place at the end of the queue, so messages already waiting are handled before the
    // program hears of the quit.
    queue_push({{NO_WINDOW, MSG_QUIT, static_cast<WParam>(exit_code), 0, get_tick_count()}, RAW_NONE, 0, 0}, false);
}

int peek_window_message(WindowMessage* out, int remove)
{
    return peek_window_message_range(out, 0, ~0u, remove);
}

int peek_window_message_range(WindowMessage* out, unsigned first, unsigned last, int remove)
{
    // Each peek draws in host input and flushes the display, so a loop that keeps peeking also
    // keeps the screen and the input going.
    display_pump_input();
    flush_display();
    for (int i = 0; i < g_queue_count;) {
        // Taken as a copy, since the slot can be overwritten once the entry is removed or window
        // code adds to the queue.
        const QueueEntry e = queue_at(i);
        if (!in_range(entry_number(e), first, last)) {
            ++i;
            continue;
        }
        if (!remove) {
            if (resolve(e, out, false)) {
                return 1;
            }
            ++i;
            continue;
        }
        // Removed before resolving, so a handler that peeks in turn does not meet the same entry.
        // i stays put because the next entry has moved into its place.
        queue_remove_at(i);
        if (resolve(e, out, true)) {
            return 1;
        }
    }
    // Paints come when the queue yields nothing in the range, and timers only when no paint is
    // offered. Taking the message does not end the paint; the window's area has to be cleared by
    // begin_paint or validate_window.
    if (in_range(MSG_PAINT, first, last)) {
        if (WindowEntry* w = window_needing_paint()) {
            *out = {handle_of(*w), MSG_PAINT, 0, 0, get_tick_count()};
            return 1;
        }
    }
    if (in_range(MSG_TIMER, first, last)) {
        const std::uint32_t now = get_tick_count();
        if (TimerEntry* t = due_timer(now)) {
            // The table index plus one, so that 0 can mean no callback: a callback timer in slot 3
            // travels as 4, and dispatch_window_message takes the one off again.
            const LParam slot = t->callback ? static_cast<LParam>(t - g_timers) + 1 : 0;
            *out = {t->window, MSG_TIMER, static_cast<WParam>(t->id), slot, now};
            if (remove) {
                // Counted from now and not from the due time, so missed rounds are not made up: a
                // 100 ms timer first taken after 350 ms fires once and is next due at 450.
                t->last = now;
            }
            return 1;
        }
    }
    return 0;
}

void wait_for_window_message(std::uint32_t timeout_ms)
{
    display_pump_input();
    if (g_queue_count > 0 || window_needing_paint()) {
        return;
    }
    const std::uint32_t now = get_tick_count();
    std::uint32_t wait = timeout_ms;
    for (const TimerEntry& t : g_timers) {
        if (t.in_use) {
            const std::uint32_t elapsed = now - t.last;
            // The wait shrinks to the next due timer: with a timeout of 50, an interval of 100 and
            // 80 already passed, it is 20 ms. An overdue timer makes it 0.
            wait = std::min(wait, elapsed >= t.interval ? 0u : t.interval - elapsed);
        }
    }
    if (wait > 0) {
        flush_display();
        display_wait_input(wait);
    }
}

void translate_window_message(const WindowMessage& message)
{
    if (message.message != MSG_KEY_DOWN) {
        return;
    }
    const WParam key = message.wparam;
    // These four keys get their character here; other characters come in through queue_char_input.
    if (key == KEY_RETURN || key == KEY_BACKSPACE || key == KEY_TAB || key == KEY_ESCAPE) {
        // Goes to the front so that the character directly follows its key press, ahead of other
        // waiting input. It carries the window of the key, so a later change of focus does not
        // redirect it.
        queue_push({{message.window, MSG_CHAR, key, message.lparam, message.time}, RAW_NONE, 0, 0}, true);
    }
}

LParam dispatch_window_message(const WindowMessage& message)
{
    if (message.message == MSG_TIMER && message.lparam > 0 && message.lparam <= MAX_TIMERS) {
        const TimerEntry& t = g_timers[message.lparam - 1];
        // Between taking and handling, the timer may have been killed or its slot given to
        // another, so window and id must still match before the callback runs.
        if (t.in_use && t.callback && t.window == message.window && t.id == static_cast<int>(message.wparam)) {
            t.callback(message.window, t.id, message.time);
        }
        return 0;
    }
    if (message.message == MSG_QUIT) {
        return 0;
    }
    return send_window_message(message.window, message.message, message.wparam, message.lparam);
}

int queued_message_count()
{
    return g_queue_count;
}

// Works in the window's own coordinate frame, and negative sizes become 0. An unchanged box
// returns 1 without sending anything.
int move_window(WindowHandle window, int x, int y, int width, int height, int repaint)
{
    WindowEntry* w = lookup(window);
    if (!w) {
        return 0;
    }
    width = width > 0 ? width : 0;
    height = height > 0 ? height : 0;
    const bool moved = x != w->x || y != w->y;
    const bool sized = width != w->width || height != w->height;
    if (!moved && !sized) {
        return 1;
    }
    const bool was_visible = visible(*w);
    // The old place has to be kept before the fields change, as it is the area that others may
    // have to repaint.
    const PixelRect old_area = desktop_box(*w);
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    if (w->layer) {
        sync_layer(*w);
        // A new size starts the layer afresh: the window draws it again.
        if (sized) {
            invalidate_window(window, nullptr, 1);
        }
    }
    if (was_visible && repaint) {
        expose_desktop_area(old_area, *w);
        invalidate_window(window, nullptr, 1);
    }
    if (moved) {
        // Both messages go out when the entry already holds the new box, so a handler that asks
        // for it gets the new values. The size is packed like a point, width in the low half.
        send_window_message(window, MSG_MOVED, 0, make_point_param(x, y));
    }
    if (sized) {
        send_window_message(window, MSG_SIZED, 0, make_point_param(width, height));
    }
    return 1;
}

// Relative to the parent for a child; get_window_desktop_box gives the place on the desktop.
PixelRect get_window_box(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w ? PixelRect{w->x, w->y, w->x + w->width, w->y + w->height} : PixelRect{};
}

PixelRect get_window_desktop_box(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w ? desktop_box(*w) : PixelRect{};
}

PixelRect get_client_box(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w ? PixelRect{0, 0, w->width, w->height} : PixelRect{};
}

// Goes by way of the desktop, and a handle that does not resolve stands for the desktop itself:
// 5,5 in a window at 100,50 maps to 105,55 there.
void map_window_point(WindowHandle from, WindowHandle to, int* x, int* y)
{
    int fx = 0;
    int fy = 0;
    int tx = 0;
    int ty = 0;
    if (const WindowEntry* w = lookup(from)) {
        desktop_origin(*w, &fx, &fy);
    }
    if (const WindowEntry* w = lookup(to)) {
        desktop_origin(*w, &tx, &ty);
    }
    *x += fx - tx;
    *y += fy - ty;
}

WindowHandle window_from_point(int x, int y)
{
    WindowEntry* top = nullptr;
    for (WindowEntry& w : g_windows) {
        // A disabled top-level window is still found and so blocks those beneath it; resolve_mouse
        // then drops the input. Disabled children are passed over by child_at, which leaves the
        // parent as the target.
        if (w.in_use && !is_child(w) && (w.style & WINDOW_VISIBLE) && rect_holds_point(desktop_box(w), x, y) &&
            (!top || w.z > top->z)) {
            top = &w;
        }
    }
    if (!top) {
        return NO_WINDOW;
    }
    WindowEntry* deepest = top;
    while (WindowEntry* child = child_at(*deepest, x, y)) {
        deepest = child;
    }
    return handle_of(*deepest);
}

// Returns the window's own earlier flag, whatever the state of its parents. If nothing changes, no
// message is sent.
int show_window(WindowHandle window, int show)
{
    WindowEntry* w = lookup(window);
    if (!w) {
        return 0;
    }
    const int was = (w->style & WINDOW_VISIBLE) ? 1 : 0;
    if (was == (show ? 1 : 0)) {
        return was;
    }
    if (show) {
        w->style |= WINDOW_VISIBLE;
        sync_layer(*w);
        send_window_message(window, MSG_SHOW, 1, 0);
        // The handler of MSG_SHOW may have destroyed the window.
        if (lookup(window)) {
            invalidate_window(window, nullptr, 1);
        }
        return was;
    }
    // Has to be asked before the flag is cleared, after which the answer would be false.
    const bool was_visible = visible(*w);
    const PixelRect area = desktop_box(*w);
    w->style &= ~WINDOW_VISIBLE;
    sync_layer(*w);
    send_window_message(window, MSG_SHOW, 0, 0);
    // The focus is dropped without MSG_KILL_FOCUS; outside a modal loop's key grab, keys then go
    // to the active window.
    if (is_descendant_window(g_focus, window)) {
        g_focus = NO_WINDOW;
    }
    if (was_visible && lookup(window)) {
        expose_desktop_area(area, *w);
    }
    return was;
}

int is_window_visible(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w && visible(*w) ? 1 : 0;
}

unsigned get_window_style(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w ? w->style : 0;
}

WindowHandle get_parent(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    // Gives only a real parent; for a top-level window the stored handle is its owner, which is
    // not returned.
    return w && is_child(*w) ? w->parent : NO_WINDOW;
}

WindowHandle get_top_level_window(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    while (w && is_child(*w)) {
        const WindowEntry* p = lookup(w->parent);
        if (!p) {
            break;
        }
        w = p;
    }
    return w ? handle_of(*w) : NO_WINDOW;
}

// A window counts as its own descendant. The walk ends at the top-level window, so an owned dialog
// is not a descendant of its owner.
int is_descendant_window(WindowHandle window, WindowHandle ancestor)
{
    const WindowEntry* w = lookup(window);
    while (w) {
        if (handle_of(*w) == ancestor) {
            return 1;
        }
        if (!is_child(*w)) {
            return 0;
        }
        w = lookup(w->parent);
    }
    return 0;
}

int get_window_id(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w ? w->id : 0;
}

void bring_window_to_top(WindowHandle window)
{
    WindowEntry* w = lookup(window);
    if (!w) {
        return;
    }
    // The window takes its stamp before those it owns take theirs: after a last stamp of 20 it
    // gets 21 and its dialog 22.
    w->z = ++g_next_z;
    if (!is_child(*w)) {
        sync_layer(*w);
        // The windows it owns stay above it.
        for (WindowEntry& owned : g_windows) {
            if (owned.in_use && !is_child(owned) && owned.parent == window) {
                bring_window_to_top(handle_of(owned));
            }
        }
    }
}

std::string shown_window_classes()
{
    const WindowEntry* order[MAX_WINDOWS];
    int count = 0;
    for (const WindowEntry& w : g_windows) {
        if (w.in_use && visible(w)) {
            order[count++] = &w;
        }
    }
    // Ordered from the lowest stamp to the highest over the whole table, so children are mixed in
    // with top-level windows, and a class with two shown windows is named twice.
    std::sort(order, order + count, [](const WindowEntry* a, const WindowEntry* b) { return a->z < b->z; });
    std::string names;
    for (int i = 0; i < count; ++i) {
        names += (i ? " " : "") + std::string(g_classes[order[i]->class_index].name);
    }
    return names;
}

int window_display_layer(WindowHandle window, int* x_in_layer, int* y_in_layer)
{
    const WindowEntry* w = lookup(window);
    const WindowEntry* top = w;
    while (top && is_child(*top)) {
        top = lookup(top->parent);
    }
    // The two outputs are left unset when 0 is returned.
    if (!w || !top || !top->layer) {
        return 0;
    }
    int x = 0;
    int y = 0;
    desktop_origin(*w, &x, &y);
    *x_in_layer = x - top->x;
    *y_in_layer = y - top->y;
    return top->layer;
}

void set_window_text(WindowHandle window, const char* text)
{
    WindowEntry* w = lookup(window);
    if (!w) {
        return;
    }
    (void)std::snprintf(w->title, sizeof w->title, "%s", text ? text : "");
    if (window == g_main) {
        display_set_title(w->title);
    }
}

// Points into the window table, so the text changes with the title and does not outlive the
// window. A dead window gives an empty string, not null.
const char* get_window_text(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w ? w->title : "";
}

void set_window_user_data(WindowHandle window, LParam value)
{
    if (WindowEntry* w = lookup(window)) {
        w->user_data = value;
    }
}

LParam get_window_user_data(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w ? w->user_data : 0;
}

int set_window_property(WindowHandle window, const char* name, LParam value)
{
    WindowEntry* w = lookup(window);
    // A name that is too long is refused because a shortened copy would not be found again under
    // the full name.
    if (!w || !name || std::strlen(name) >= WINDOW_PROPERTY_NAME_LEN) {
        return 0;
    }
    WindowProperty* free_slot = nullptr;
    for (WindowProperty& p : w->properties) {
        if (p.in_use && std::strcmp(p.name, name) == 0) {
            p.value = value;
            return 1;
        }
        // The first free slot is only remembered while the search goes on, since the name may
        // stand further along and must not be stored twice.
        if (!p.in_use && !free_slot) {
            free_slot = &p;
        }
    }
    if (!free_slot) {
        return 0;
    }
    free_slot->in_use = 1;
    (void)std::snprintf(free_slot->name, sizeof free_slot->name, "%s", name);
    free_slot->value = value;
    return 1;
}

// A missing property and one with the value 0 look the same to the caller.
LParam get_window_property(WindowHandle window, const char* name)
{
    const WindowEntry* w = lookup(window);
    if (!w || !name) {
        return 0;
    }
    for (const WindowProperty& p : w->properties) {
        if (p.in_use && std::strcmp(p.name, name) == 0) {
            return p.value;
        }
    }
    return 0;
}

LParam remove_window_property(WindowHandle window, const char* name)
{
    WindowEntry* w = lookup(window);
    if (!w || !name) {
        return 0;
    }
    for (WindowProperty& p : w->properties) {
        if (p.in_use && std::strcmp(p.name, name) == 0) {
            const LParam value = p.value;
            p = {};
            return value;
        }
    }
    return 0;
}

void invalidate_window(WindowHandle window, const PixelRect* box, int erase)
{
    WindowEntry* w = lookup(window);
    if (!w) {
        return;
    }
    const PixelRect client{0, 0, w->width, w->height};
    // box is in the window's own coordinates, and null means the whole window. Parts outside the
    // window are cut off, so an area entirely outside asks for no paint.
    const PixelRect area = box ? rect_intersection(*box, client) : client;
    if (rect_is_empty(area)) {
        return;
    }
    // Several requests merge into one rectangle instead of a list, so one paint answers them
    // together.
    w->invalid = rect_union(w->invalid, area);
    // A request without erase does not take back an earlier one that asked for it.
    if (erase) {
        w->erase_pending = 1;
    }
}

void validate_window(WindowHandle window)
{
    if (WindowEntry* w = lookup(window)) {
        w->invalid = {};
        w->erase_pending = 0;
    }
}

void begin_paint(WindowHandle window, PaintRecord* paint)
{
    *paint = {};
    WindowEntry* w = lookup(window);
    if (!w) {
        return;
    }
    // The area is copied and cleared before anything is drawn, so an invalidation made during
    // painting stands as a new request instead of being lost.
    paint->invalid = w->invalid;
    paint->erase = w->erase_pending;
    w->invalid = {};
    w->erase_pending = 0;
    if (paint->erase) {
        send_window_message(window, MSG_ERASE_BACKGROUND, 0, 0);
    }
}

void end_paint(WindowHandle, const PaintRecord&) {}

void update_window(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    if (w && !rect_is_empty(w->invalid) && visible(*w)) {
        // Sent directly, so the window repaints before the caller goes on, without waiting behind
        // queued messages.
        send_window_message(window, MSG_PAINT, 0, 0);
    }
}

// Returns whether the window was disabled before, going by its own flag and not by its parents.
int enable_window(WindowHandle window, int enable)
{
    WindowEntry* w = lookup(window);
    if (!w) {
        return 0;
    }
    const int was_disabled = (w->style & WINDOW_DISABLED) ? 1 : 0;
    if (was_disabled == (enable ? 0 : 1)) {
        return was_disabled;
    }
    if (enable) {
        w->style &= ~WINDOW_DISABLED;
    } else {
        w->style |= WINDOW_DISABLED;
        if (is_descendant_window(g_focus, window)) {
            g_focus = NO_WINDOW;
        }
        // The capture must go as well, since resolve_mouse does not ask whether a capturing window
        // is enabled.
        if (is_descendant_window(g_capture, window)) {
            g_capture = NO_WINDOW;
        }
    }
    send_window_message(window, MSG_ENABLE, enable ? 1 : 0, 0);
    return was_disabled;
}

int is_window_enabled(WindowHandle window)
{
    const WindowEntry* w = lookup(window);
    return w && enabled(*w) ? 1 : 0;
}

WindowHandle set_active_window(WindowHandle window)
{
    const WindowHandle previous = lookup(g_active) ? g_active : NO_WINDOW;
    const WindowHandle top = get_top_level_window(window);
    // A child stands for its top-level window, so moving between controls of one window sends
    // nothing.
    if (top == previous) {
        return previous;
    }
    // Changed before the messages go out, so a handler that sets the focus finds the new window
    // already active and does not start a second activation.
    g_active = top;
    if (previous) {
        send_window_message(previous, MSG_ACTIVATE, 0, 0);
    }
    if (top) {
        send_window_message(top, MSG_ACTIVATE, 1, 0);
    }
    return previous;
}

WindowHandle get_active_window()
{
    return lookup(g_active) ? g_active : NO_WINDOW;
}

void set_foreground_window(WindowHandle window)
{
    const WindowHandle top = get_top_level_window(window);
    if (!top) {
        return;
    }
    bring_window_to_top(top);
    set_active_window(top);
}

WindowHandle set_focus(WindowHandle window)
{
    const WindowHandle previous = lookup(g_focus) ? g_focus : NO_WINDOW;
    // NO_WINDOW takes the focus away, while a handle that no longer resolves leaves it unchanged.
    if (window != NO_WINDOW && !lookup(window)) {
        return previous;
    }
    if (window == previous) {
        return previous;
    }
    g_focus = window;
    if (previous) {
        send_window_message(previous, MSG_KILL_FOCUS, window, 0);
    }
    // The handler of MSG_KILL_FOCUS may have moved the focus on; the window then gets no
    // MSG_SET_FOCUS.
    if (window && g_focus == window) {
        const WindowHandle top = get_top_level_window(window);
        // g_focus is already set here, so the default handling of MSG_ACTIVATE sees the focus
        // inside the window and leaves it alone.
        if (top != g_active) {
            set_active_window(top);
        }
        send_window_message(window, MSG_SET_FOCUS, previous, 0);
    }
    return previous;
}

WindowHandle get_focus()
{
    return lookup(g_focus) ? g_focus : NO_WINDOW;
}

WindowHandle set_capture(WindowHandle window)
{
    const WindowHandle previous = lookup(g_capture) ? g_capture : NO_WINDOW;
    // A handle that does not resolve ends the capture. The window that loses it gets no message.
    g_capture = lookup(window) ? window : NO_WINDOW;
    return previous;
}

void release_capture()
{
    g_capture = NO_WINDOW;
}

WindowHandle get_capture()
{
    return lookup(g_capture) ? g_capture : NO_WINDOW;
}

int set_window_timer(WindowHandle window, int id, std::uint32_t interval_ms, TimerCallback callback)
{
    if (window != NO_WINDOW && !lookup(window)) {
        return 0;
    }
    // Only a timer without a window can ask for an id by passing 0.
    if (window == NO_WINDOW && id == 0) {
        id = g_next_thread_timer_id++;
    }
    // The same window and id reuse the slot, so setting a timer again restarts it with the new
    // interval and callback. With no free slot a new timer fails with 0.
    TimerEntry* t = find_timer(window, id);
    if (!t) {
        for (TimerEntry& free_slot : g_timers) {
            if (!free_slot.in_use) {
                t = &free_slot;
                break;
            }
        }
    }
    if (!t) {
        return 0;
    }
    *t = {1, window, id, interval_ms, get_tick_count(), callback};
    return id;
}

int kill_window_timer(WindowHandle window, int id)
{
    TimerEntry* t = find_timer(window, id);
    if (!t) {
        return 0;
    }
    *t = {};
    // A timer message already taken but not yet handled finds no timer.
    return 1;
}

int show_system_cursor(int show)
{
    g_cursor_show_count += show ? 1 : -1;
    update_system_cursor();
    return g_cursor_show_count;
}

int set_system_cursor(int shape)
{
    const int previous = g_cursor_shape;
    // A shape other than the arrow is stored as CURSOR_NONE, so it hides the system cursor.
    g_cursor_shape = shape == CURSOR_ARROW ? CURSOR_ARROW : CURSOR_NONE;
    update_system_cursor();
    return previous;
}

int get_system_cursor()
{
    return g_cursor_shape;
}

int system_cursor_visible()
{
    return g_cursor_show_count >= 0 && g_cursor_shape == CURSOR_ARROW ? 1 : 0;
}

void get_cursor_position(int* x, int* y)
{
    *x = g_cursor_x;
    *y = g_cursor_y;
}

void set_cursor_position(int x, int y)
{
    display_move_cursor(x, y);
    // Queues a move as if the mouse had made it, so the windows react to the new place.
    queue_mouse_input(MSG_MOUSE_MOVE, x, y);
}

WindowHandle window_under_cursor()
{
    return g_cursor_on_display ? window_from_point(g_cursor_x, g_cursor_y) : NO_WINDOW;
}

int is_key_down(int key)
{
    return key >= 0 && key < KEY_COUNT && g_keys_down[key] ? 1 : 0;
}

unsigned mouse_held_flags()
{
    return held_flags();
}

void get_desktop_size(int* width, int* height)
{
    *width = g_desktop_width;
    *height = g_desktop_height;
}

void set_desktop_size(int width, int height)
{
    g_desktop_width = width;
    g_desktop_height = height;
}

void queue_mouse_input(unsigned kind, int x, int y)
{
    // Position and buttons change when the input arrives, so get_cursor_position can be ahead of
    // the mouse messages still waiting.
    g_cursor_x = x;
    g_cursor_y = y;
    g_cursor_on_display = 1;
    switch (kind) {
    case MSG_LEFT_DOWN:
        g_buttons |= MOUSE_LEFT_HELD;
        break;
    case MSG_LEFT_UP:
        g_buttons &= ~MOUSE_LEFT_HELD;
        break;
    case MSG_RIGHT_DOWN:
        g_buttons |= MOUSE_RIGHT_HELD;
        break;
    case MSG_RIGHT_UP:
        g_buttons &= ~MOUSE_RIGHT_HELD;
        break;
    default:
        break;
    }
    // Moves follow each other faster than anyone handles them: a waiting
    // move takes the newer position.
    if (kind == MSG_MOUSE_MOVE && g_queue_count > 0) {
        QueueEntry& last = queue_at(g_queue_count - 1);
        // Only the newest entry may be merged, and only with the same buttons and modifier keys
        // held; a click in between keeps its place among the moves.
        if (last.raw == RAW_MOUSE && last.message.message == MSG_MOUSE_MOVE && last.message.wparam == held_flags()) {
            last.x = x;
            last.y = y;
            last.message.time = get_tick_count();
            return;
        }
    }
    queue_push({{NO_WINDOW, kind, held_flags(), 0, get_tick_count()}, RAW_MOUSE, x, y}, false);
}

void queue_cursor_left_display()
{
    // The hook runs once per leaving, since a further call finds the flag already cleared.
    if (g_cursor_on_display) {
        host_hooks.pointer_left_picture();
    }
    g_cursor_on_display = 0;
}

void queue_key_input(int down, int key, int scan_code, int repeat)
{
    if (key < 0 || key >= KEY_COUNT) {
        return;
    }
    // Recorded even if the queue is full and the message is lost, so the held state still follows
    // the keyboard.
    g_keys_down[key] = down ? 1 : 0;
    const LParam data = make_key_data(scan_code, repeat, down ? 0 : 1);
    queue_push({{NO_WINDOW, down ? MSG_KEY_DOWN : MSG_KEY_UP, static_cast<WParam>(key), data, get_tick_count()},
                RAW_KEY,
                0,
                0},
               false);
}

void queue_char_input(int character)
{
    if (character <= 0 || character > 255) {
        return;
    }
    queue_push({{NO_WINDOW, MSG_CHAR, static_cast<WParam>(character), 0, get_tick_count()}, RAW_CHAR, 0, 0}, false);
}

void queue_app_activation(int active)
{
    queue_push({{NO_WINDOW, MSG_ACTIVATE_APP, static_cast<WParam>(active ? 1 : 0), 0, get_tick_count()},
                RAW_ACTIVATE_APP,
                0,
                0},
               false);
}

void queue_close_request()
{
    queue_push({{NO_WINDOW, MSG_SYSTEM_COMMAND, SYSTEM_CLOSE, 0, get_tick_count()}, RAW_CLOSE, 0, 0}, false);
}

namespace {
// A count and not a flag, because modal loops nest and an inner one must not clear the state of
// the outer.
int g_dropping_loops = 0;
}  // namespace

int modal_loop_drops_input()
{
    return g_dropping_loops > 0 ? 1 : 0;
}

// Runs messages until the loop's condition holds, or until MSG_QUIT arrives. The two local objects
// undo their global changes on either way out.
int run_modal_loop(const ModalLoop& loop)
{
    // Counted while it runs, whichever way it ends.
    struct Counted {
        bool on;
        explicit Counted(bool drops) : on(drops) { g_dropping_loops += on ? 1 : 0; }
        ~Counted() { g_dropping_loops -= on ? 1 : 0; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    } counted(loop.filter != MODAL_DISPATCH_ALL);
    // A box's loop takes the keys for its window while it runs, the loop it stands over after.
    struct KeyGrab {
        // The grab of the loop beneath, put back when this one ends. A loop without its own grab
        // leaves that one in force.
        WindowHandle kept;
        explicit KeyGrab(WindowHandle window) : kept(g_key_grab)
        {
            if (window != NO_WINDOW) {
                g_key_grab = window;
            }
        }
        ~KeyGrab() { g_key_grab = kept; }
        KeyGrab(const KeyGrab&) = delete;
        KeyGrab& operator=(const KeyGrab&) = delete;
    } grab(loop.keys_to_window ? loop.window : NO_WINDOW);
    const std::uint32_t start = get_tick_count();
    bool timeout_ran = false;
    // Without a finished function the loop lasts as long as its window exists.
    auto finished = [&] { return loop.finished ? loop.finished(loop.context) != 0 : !is_window(loop.window); };
    auto check_timeout = [&] {
        // Runs at most once per loop. It is looked at between messages, so a slow handler delays
        // it, and it does not end the loop by itself.
        if (loop.timeout_ms && !timeout_ran && get_tick_count() - start >= loop.timeout_ms) {
            timeout_ran = true;
            if (loop.timed_out) {
                loop.timed_out(loop.context);
            }
        }
    };
    while (!finished()) {
        WindowMessage m;
        if (!peek_window_message(&m, 1)) {
            host_hooks.idle_step(loop.idle_mode);
            check_timeout();
            // Asked again because the idle step or the timeout may have ended the loop, and
            // waiting would then only delay the return.
            if (loop.idle_wait_ms && !finished()) {
                wait_for_window_message(loop.idle_wait_ms);
            }
            continue;
        }
        if (m.message == MSG_QUIT) {
            // Posted again so that the loop outside this one also sees the quit and ends.
            post_quit_message(static_cast<int>(m.wparam));
            return MODAL_QUIT;
        }
        service_sound();
        const bool own = loop.window != NO_WINDOW && is_descendant_window(m.window, loop.window);
        // These pass whatever the filter. A dropped paint would leave its area standing and come
        // straight back, holding up the timers.
        const bool always = m.message == MSG_PAINT || m.message == MSG_ERASE_BACKGROUND ||
                            (m.message == MSG_TIMER && m.window == NO_WINDOW);
        const bool dropped = loop.filter == MODAL_DROP_OTHER_MESSAGES ||
                             (loop.filter == MODAL_DROP_OTHER_INPUT && is_input_message(m.message));
        if (own || always || !dropped) {
            translate_window_message(m);
            dispatch_window_message(m);
        } else {
            // A dropped message still gives the idle work a turn, so a stream of unwanted input
            // does not starve it.
            host_hooks.idle_step(loop.idle_mode);
        }
        check_timeout();
    }
    return MODAL_FINISHED;
}

void reset_window_layer()
{
    for (WindowClassEntry& c : g_classes) {
        c = {};
    }
    for (WindowEntry& w : g_windows) {
        // The layer has to be closed while its number is still known, as the clearing below wipes
        // it.
        if (w.layer) {
            close_display_layer(w.layer);
        }
        // Kept as in destroy_window, so a handle from before the reset does not match a window
        // made after it.
        const std::uint32_t generation = w.generation;
        w = {};
        w.generation = generation;
    }
    g_next_z = 0;
    g_queue_head = 0;
    g_queue_count = 0;
    for (TimerEntry& t : g_timers) {
        t = {};
    }
    g_next_thread_timer_id = 0x1000;
    g_dropping_loops = 0;
    g_key_grab = NO_WINDOW;
    g_main = g_focus = g_active = g_capture = g_drag = NO_WINDOW;
    g_press_window = NO_WINDOW;
    g_press_kind = 0;
    g_cursor_x = g_cursor_y = 0;
    g_cursor_on_display = 0;
    g_cursor_show_count = 0;
    g_cursor_shape = CURSOR_ARROW;
    g_cursor_shown_last = 1;
    std::memset(g_keys_down, 0, sizeof g_keys_down);
    g_buttons = 0;
    g_desktop_width = DISPLAY_WIDTH;
    g_desktop_height = DISPLAY_HEIGHT;
}

RESET_ENTRY(reset_window_layer);
