// The window layer: window classes and their procedures, windows placed in
// the 640 x 480 frame, messages sent (at once) and posted (queued), polling
// without waiting, timers, enable, focus and capture, the system cursor, and
// modal loops that keep the idle step running. The display backend feeds it
// the player's input; tests feed it by hand.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pixel_rect.h"

// A window; 0 is none. A destroyed window's handle never names another window.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle NO_WINDOW = 0;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using WindowProcedure = LParam (*)(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// A timer's own routine; a timer that has one runs it instead of sending the timer message.
using TimerCallback = void (*)(WindowHandle window, int timer_id, std::uint32_t tick);

inline constexpr int MAX_WINDOWS = 96;
inline constexpr int MAX_WINDOW_CLASSES = 32;
inline constexpr int MAX_QUEUED_MESSAGES = 512;
inline constexpr int MAX_TIMERS = 32;
inline constexpr int MAX_WINDOW_PROPERTIES = 4;
inline constexpr int WINDOW_CLASS_NAME_LEN = 40;
inline constexpr int WINDOW_PROPERTY_NAME_LEN = 16;
inline constexpr int WINDOW_TITLE_LEN = 128;
// Two left or right presses this close in time and place make a double click.
inline constexpr std::uint32_t DOUBLE_CLICK_MS = 500;
inline constexpr int DOUBLE_CLICK_DISTANCE = 4;

enum WindowMessageId : unsigned {
    MSG_NONE = 0,
    MSG_CREATE = 1,    // lparam: the creation parameter; answer -1 refuses the window
    MSG_DESTROY = 2,   // the window is going; its children follow
    MSG_MOVED = 3,     // lparam: the new position (point parameter)
    MSG_SIZED = 4,     // lparam: the new width and height (point parameter)
    MSG_ACTIVATE = 5,  // wparam 1 activated, 0 deactivated
    MSG_SET_FOCUS = 6,
    MSG_KILL_FOCUS = 7,
    MSG_ENABLE = 8,  // wparam 1 enabled, 0 disabled
    MSG_SHOW = 9,    // wparam 1 shown, 0 hidden
    MSG_PAINT = 10,  // the window has an invalid area; begin_paint and end_paint answer it
    MSG_ERASE_BACKGROUND = 11,
    MSG_CLOSE = 12,           // the default answer destroys the window
    MSG_QUIT = 13,            // wparam: the exit code; never dispatched
    MSG_ACTIVATE_APP = 14,    // wparam 1 when the program gains the player, 0 when it loses him
    MSG_HIT_TEST = 15,        // lparam: the point in desktop coordinates; answer a HitCode
    MSG_SET_CURSOR = 16,      // lparam: the HitCode; the default sets the class cursor
    MSG_COMMAND = 17,         // wparam: a command id
    MSG_SYSTEM_COMMAND = 18,  // wparam: a SystemCommand
    MSG_TIMER = 19,           // wparam: the timer id
    MSG_FIRST_KEY = 0x100,
    MSG_KEY_DOWN = 0x100,  // wparam: KeyCode, lparam: key data
    MSG_KEY_UP = 0x101,
    MSG_CHAR = 0x102,  // wparam: the character (Latin-1)
    MSG_LAST_KEY = 0x1FF,
    MSG_FIRST_MOUSE = 0x200,
    MSG_MOUSE_MOVE = 0x200,  // wparam: MouseHeld bits, lparam: client point parameter
    MSG_LEFT_DOWN = 0x201,
    MSG_LEFT_UP = 0x202,
    MSG_LEFT_DOUBLE = 0x203,
    MSG_RIGHT_DOWN = 0x204,
    MSG_RIGHT_UP = 0x205,
    MSG_RIGHT_DOUBLE = 0x206,
    MSG_LAST_MOUSE = 0x2FF,
    MSG_USER = 0x400,
    // The program's private messages; the map view's own are in view/map_view.h.
    MSG_PANEL_PART = 0x502,               // refresh one part of a unit panel, 0xffff turns its page
    MSG_REPAINT = 0x503,                  // repaint a small window or a screen (1283)
    MSG_CLIP_LOOP_END = 0x504,            // a video clip's loop ended (1284)
    MSG_REPEAT_TICK = 0x505,              // repeat tick of a held control (1285)
    MSG_CONTROL_ENTER = 0x506,            // the mouse enters a control (1286)
    MSG_CONTROL_LEAVE = 0x507,            // the mouse leaves a control (1287)
    MSG_CONTROL_PRESSED = 0x508,          // a control was pressed: wparam command id, lparam the control (1288)
};

enum HitCode : int {
    HIT_NOWHERE = 0,
    HIT_CLIENT = 1,
    HIT_CAPTION = 2,
    HIT_BORDER = 3,
};

enum SystemCommand : unsigned {
    SYSTEM_CLOSE = 1,
    SYSTEM_MINIMIZE = 2,
    SYSTEM_RESTORE = 3,
};

// Held buttons and keys, in the wparam of mouse messages.
enum MouseHeld : unsigned {
    MOUSE_LEFT_HELD = 1,
    MOUSE_RIGHT_HELD = 2,
    MOUSE_SHIFT_HELD = 4,
    MOUSE_CONTROL_HELD = 8,
};

// Key codes of the key messages. Letters and digits are their upper-case characters.
enum KeyCode : int {
    KEY_BACKSPACE = 0x08,
    KEY_TAB = 0x09,
    KEY_RETURN = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CONTROL = 0x11,
    KEY_ALT = 0x12,
    KEY_PAUSE = 0x13,
    KEY_ESCAPE = 0x1B,
    KEY_SPACE = 0x20,
    KEY_PAGE_UP = 0x21,
    KEY_PAGE_DOWN = 0x22,
    KEY_END = 0x23,
    KEY_HOME = 0x24,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_INSERT = 0x2D,
    KEY_DELETE = 0x2E,
    KEY_F1 = 0x70,  // F2 to F12 follow
    KEY_F12 = 0x7B,
    KEY_COUNT = 256,
};

// Key data, the lparam of key messages: repeat count in bits 0-15, the
// keyboard's scan code in bits 16-23, bit 30 set when the key was already
// down, bit 31 set on release.
LParam make_key_data(int scan_code, int repeat, int released);
int key_data_scan_code(LParam key_data);
// The keyboard scan code of a key (the keypad's for the navigation keys), 0 for none.
int key_scan_code(int key);

// Points travel in one long parameter: x in the low 16 bits, y in the next, both signed.
LParam make_point_param(int x, int y);
int point_param_x(LParam param);
int point_param_y(LParam param);

// Window styles.
enum WindowStyle : unsigned {
    WINDOW_CHILD = 1,  // placed in its parent's client area and moving with it
    WINDOW_POPUP = 2,  // a top-level window placed on the desktop
    WINDOW_VISIBLE = 4,
    WINDOW_DISABLED = 8,
    // A top-level window that keeps its own pixels, shown over the frame as
    // a display layer: what the windows below draw never reaches it.
    WINDOW_LAYERED = 16,
};
// Class styles.
enum WindowClassStyle : unsigned {
    CLASS_DOUBLE_CLICKS = 1,
};
// The system cursor: the program's windows draw their own, or the arrow shows.
enum SystemCursor : int {
    CURSOR_NONE = 0,
    CURSOR_ARROW = 1,
};

struct WindowMessage {
    WindowHandle window = NO_WINDOW;
    unsigned message = MSG_NONE;
    WParam wparam = 0;
    LParam lparam = 0;
    std::uint32_t time = 0;
};

struct PaintRecord {
    PixelRect invalid;  // the area to repaint, in client coordinates
    int erase = 0;      // 1 when the background still needed erasing
};

// Classes.
int register_window_class(const char* name, WindowProcedure procedure, unsigned class_style, int cursor);
int unregister_window_class(const char* name);
int is_window_class_registered(const char* name);

// Windows. Positions are in the parent's client coordinates (child windows)
// or on the desktop (top-level windows); a window has no border of its own,
// so its client area is its whole box.
WindowHandle create_window(const char* class_name, const char* title, unsigned style, int x, int y, int width,
                           int height, WindowHandle parent, int id, LParam create_param);
int destroy_window(WindowHandle window);
int is_window(WindowHandle window);
LParam default_window_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// The window whose close box and activation the display reports: the frame.
void set_main_window(WindowHandle window);
WindowHandle get_main_window();

// Messages.
LParam send_window_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// Queues a message; window 0 posts to the program itself. 0 when the queue is full.
int post_window_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
void post_quit_message(int exit_code);
// Takes (remove 1) or looks at the next message without waiting: posted and
// input messages in their order, then a paint, then a due timer. 0 when none.
int peek_window_message(WindowMessage* out, int remove);
// The same, for messages numbered first to last only.
int peek_window_message_range(WindowMessage* out, unsigned first, unsigned last, int remove);
// Waits, up to the time given, until input arrives or a timer falls due;
// returns at once while a message or a paint is waiting.
void wait_for_window_message(std::uint32_t timeout_ms);
// Adds the character message of a key that types one (Return, Backspace, Tab, Escape).
void translate_window_message(const WindowMessage& message);
LParam dispatch_window_message(const WindowMessage& message);
int queued_message_count();

// Placement.
int move_window(WindowHandle window, int x, int y, int width, int height, int repaint);
// The window's box in its parent's coordinates (or on the desktop).
PixelRect get_window_box(WindowHandle window);
// The window's box on the desktop.
PixelRect get_window_desktop_box(WindowHandle window);
PixelRect get_client_box(WindowHandle window);
// Maps a point from one window's client coordinates to another's (0: the desktop).
void map_window_point(WindowHandle from, WindowHandle to, int* x, int* y);
// The visible, topmost window under a desktop point (the deepest child), 0 for none.
WindowHandle window_from_point(int x, int y);
int show_window(WindowHandle window, int show);
int is_window_visible(WindowHandle window);
WindowHandle get_parent(WindowHandle window);
// The style the window was created with, as changed since (0 for no window).
unsigned get_window_style(WindowHandle window);
WindowHandle get_top_level_window(WindowHandle window);
int is_descendant_window(WindowHandle window, WindowHandle ancestor);
int get_window_id(WindowHandle window);
void bring_window_to_top(WindowHandle window);

// The class names of the shown windows, top-level windows and their
// children, lowest first, parted by spaces (for the real-window tests' probe).
std::string shown_window_classes();

// The display layer a window draws into (that of its top-level window when
// that one is layered) and the window's place in it; 0 when it draws on the frame.
int window_display_layer(WindowHandle window, int* x_in_layer, int* y_in_layer);

// Texts, data and named properties of a window.
void set_window_text(WindowHandle window, const char* text);
const char* get_window_text(WindowHandle window);
void set_window_user_data(WindowHandle window, LParam value);
LParam get_window_user_data(WindowHandle window);
int set_window_property(WindowHandle window, const char* name, LParam value);
LParam get_window_property(WindowHandle window, const char* name);
LParam remove_window_property(WindowHandle window, const char* name);

// Painting. A null box means the whole client area.
void invalidate_window(WindowHandle window, const PixelRect* box, int erase);
void validate_window(WindowHandle window);
void begin_paint(WindowHandle window, PaintRecord* paint);
void end_paint(WindowHandle window, const PaintRecord& paint);
// Sends the paint message at once when the window has an invalid area.
void update_window(WindowHandle window);

// Enable, activation, focus, capture.
// Returns 1 when the window was disabled before.
int enable_window(WindowHandle window, int enable);
// 1 when the window and every window it lies in are enabled.
int is_window_enabled(WindowHandle window);
WindowHandle set_active_window(WindowHandle window);
WindowHandle get_active_window();
void set_foreground_window(WindowHandle window);
WindowHandle set_focus(WindowHandle window);
WindowHandle get_focus();
WindowHandle set_capture(WindowHandle window);
void release_capture();
WindowHandle get_capture();

// Timers, keyed by window and id, run from the main loop and every modal
// loop on the tick count of platform/clock.h. Setting an existing timer
// again restarts it with the new interval. A timer with a callback on window
// 0 gets an id of its own when id is 0. Returns the id, 0 when the table is full.
int set_window_timer(WindowHandle window, int id, std::uint32_t interval_ms, TimerCallback callback);
int kill_window_timer(WindowHandle window, int id);

// The system cursor and the pointer.
// Adds 1 (show) or -1 to the show count and returns it; the cursor shows while it is 0 or more.
int show_system_cursor(int show);
// The shape over the program's windows; returns the previous one.
int set_system_cursor(int shape);
int get_system_cursor();
int system_cursor_visible();
void get_cursor_position(int* x, int* y);
void set_cursor_position(int x, int y);
// The window under the pointer, 0 while the pointer is off the program's display.
WindowHandle window_under_cursor();
int is_key_down(int key);
unsigned mouse_held_flags();

// The desktop: the screen the windows are placed on.
void get_desktop_size(int* width, int* height);
void set_desktop_size(int width, int height);

// Input as the display backend (or a test) reports it, in desktop coordinates.
// kind is one of the mouse messages.
void queue_mouse_input(unsigned kind, int x, int y);
void queue_cursor_left_display();
void queue_key_input(int down, int key, int scan_code, int repeat);
void queue_char_input(int character);
void queue_app_activation(int active);
// The player asked to close the program (the window's close box).
void queue_close_request();

// A modal loop: waits, without blocking, until it is finished, running the
// idle step (platform/hooks.h) whenever no message is waiting. Paints and
// timer callbacks always run; messages for the loop's window and its
// children are dispatched; what happens to the others the filter says.
enum ModalFilter : int {
    MODAL_DISPATCH_ALL = 0,
    MODAL_DROP_OTHER_INPUT = 1,     // key and mouse messages for other windows are dropped
    MODAL_DROP_OTHER_MESSAGES = 2,  // every message for another window is dropped, the idle step runs instead
};
struct ModalLoop {
    WindowHandle window = NO_WINDOW;
    int filter = MODAL_DISPATCH_ALL;
    int idle_mode = 0;  // handed to the idle step
    // Non-zero ends the loop; without it the loop ends when its window is gone.
    int (*finished)(void* context) = nullptr;
    void* context = nullptr;
    // Runs once when this many milliseconds have passed (0: never).
    std::uint32_t timeout_ms = 0;
    void (*timed_out)(void* context) = nullptr;
    // After an idle step with nothing waiting, wait this long for input or a
    // timer (0: go round at once), so a loop that waits long does not spin.
    std::uint32_t idle_wait_ms = 0;
    // 1: the keys go to the loop's window wherever the focus stands (a box
    // that waits for its answer takes every key typed meanwhile).
    int keys_to_window = 0;
};
enum ModalResult : int {
    MODAL_FINISHED = 0,
    MODAL_QUIT = 1,  // the quit message came; it is posted again so that every loop ends
};
int run_modal_loop(const ModalLoop& loop);
// 1 while a modal loop runs that drops input meant for other windows: what
// the player gives elsewhere (the menu bar) would be lost.
int modal_loop_drops_input();

// Back to no windows, no classes, an empty queue and no timers (tests).
void reset_window_layer();
