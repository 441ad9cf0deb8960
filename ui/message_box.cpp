// The program's message box: layout, painting, its loop, keys, dragging,
// time-out, boxes over boxes, and the no-wait message.
#include "ui/message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "ui/game_cursor.h"
#include "ui/interface_inks.h"

// Runs modal message boxes and one no-wait message, both drawn into a single shared pixel surface
// and copied to their windows. MyMsgBoxEx lays out the text and buttons, pushes the box on a
// stack, creates its window and runs a modal loop; box_procedure finds the box by its window and
// turns keys and clicks into a result, which ends the loop. The font must be registered before a
// message box can open, while the frame, the button art and the click sound are optional. The
// no-wait message has no loop or buttons and stays until it is closed or replaced.
WindowHandle hwndMyMsgBox = NO_WINDOW;
// Cleared whenever MyMsgBoxEx starts and set by box_timed_out, so read it before another box
// opens.
int message_box_timed_out = 0;
// While set, a new message does not stack on an open box: the open one is answered with Return and
// the new text goes to warning_message.
int remote_request_active = 0;
LOCAL_STATE(hwndMyMsgBox);
LOCAL_STATE(message_box_timed_out);
LOCAL_STATE(remote_request_active);

namespace {

constexpr const char* kClassName = "MyMsgBoxWindowClass";
constexpr const char* kNowaitClassName = "NoWaitMessageClass";
constexpr int kLineStep = 5;  // added to the font's height per line
constexpr int kPanel = 32;    // the frame's tiles, and the step the box's size rounds up by
constexpr int kButtonStep = 20;
// The box's loop waits this long for input between idle steps.
constexpr std::uint32_t kIdleWaitMs = 5;
// Where the first line starts: clear of the panel frame's wooden edge.
constexpr int kTextInset = 13;


// The buttons are listed from right to left as they appear in the box; focus is the index of the
// button that Return answers at first.
struct ButtonSet {
    int type;
    int count;
    int focus;
    struct {
        int id;
        const char* caption;
    } buttons[MAX_MSGBOX_BUTTONS];
};
// The first entry also serves for unknown types, so it must stay a plain set with a button.
constexpr ButtonSet kButtonSets[] = {
    {BOX_TYPE_OK, 1, 0, {{BOX_OK, "OK"}}},
    {BOX_TYPE_YES_NO_CANCEL, 3, 0, {{BOX_YES, "Yes"}, {BOX_NO, "No"}, {BOX_CANCEL, "Cancel"}}},
    {BOX_TYPE_YES_NO, 2, 0, {{BOX_YES, "Yes"}, {BOX_NO, "No"}}},
    {BOX_TYPE_YES_NO_ALT, 2, 1, {{BOX_YES, "Yes"}, {BOX_NO, "No"}}},
    {BOX_TYPE_ARTILLERY_OR_COMBAT, 2, 0, {{CHOICE_JUST_ARTILLERY, "Just Artillery"}, {CHOICE_JUST_COMBAT, "Just Combat"}}},
    {BOX_TYPE_ARTILLERY_OR_BOTH, 2, 0, {{CHOICE_JUST_ARTILLERY, "Just Artillery"}, {CHOICE_BOTH_UNITS, "Both Units"}}},
    {BOX_TYPE_ARTILLERY_OR_COMBAT_SHORT, 2, 0, {{CHOICE_JUST_ARTILLERY, "Artillery"}, {CHOICE_JUST_COMBAT, "Combat"}}},
    {BOX_TYPE_HOTSEAT_OR_MODEM, 3, 0, {{CHOICE_HOTSEAT, "Hotseat"}, {CHOICE_MODEM, "Modem"}, {BOX_CANCEL, "Back"}}},
};

// One box up: its layout, its result and what it covers.
struct OpenBox {
    MsgBoxLayout layout;
    // Stays -1 until a button is chosen, so no button id may be -1.
    int result = -1;
    // Stored at MSG_CREATE and cleared at MSG_DESTROY; box_of finds the box only in between.
    WindowHandle window = NO_WINDOW;
    // The window that was active before the box opened; it may be gone by the time the box closes,
    // so check it before use.
    WindowHandle earlier_active = NO_WINDOW;
};

const BitmapFont* g_font = nullptr;
// Set once from above, kept across resets.
MessageBoxArt g_art;

void draw_frame(std::uint8_t* buffer, int x1, int y1, int x2, int y2)
{
    if (g_art.frame) {
        g_art.frame(buffer, x1, y1, x2, y2);
    }
}

// One drawing surface for every box, kept for the run: each box is drawn whole just before it is shown.
DeviceContext g_surface;
std::uint8_t* g_pixels = nullptr;

// Creates the surface at the first call and gives null if there are no pixels. Message boxes and
// the no-wait message overwrite each other here, so paint the whole picture and copy it out in one
// go.
std::uint8_t* box_pixels()
{
    if (!g_pixels) {
        g_surface = create_wing_surface_quiet(SCREEN_PITCH, SCREEN_ROWS, &g_pixels);
    }
    return g_pixels;
}
// Set just around the create_window call in MyMsgBoxEx, to tell box_procedure that the creation
// parameter really is an OpenBox.
int g_from_wrapper = 0;
// The boxes up, the first opened first; the last is the one on top.
OpenBox* g_boxes[MAX_STACKED_MSGBOXES] = {};
int g_box_count = 0;
WindowHandle g_nowait = NO_WINDOW;
// The texts of the latest message boxes, oldest first, at most kShownKept of them.
std::vector<std::string> g_shown;
constexpr std::size_t kShownKept = 64;
// NOLINTNEXTLINE(bugprone-sizeof-expression): the pointer itself is the state kept
LOCAL_STATE(g_font);
LOCAL_STATE(g_nowait);

// The surface is freed while its handle is still held, then everything is set back to its starting
// value. The slots of g_boxes keep their old pointers; the count of 0 is what makes them unused.
void reset_message_box()
{
    if (g_pixels) {
        free_wing_surface(g_surface);
    }
    g_surface = DeviceContext{};
    g_pixels = nullptr;
    g_font = nullptr;
    g_from_wrapper = 0;
    g_box_count = 0;
    hwndMyMsgBox = NO_WINDOW;
    message_box_timed_out = 0;
    remote_request_active = 0;
    g_nowait = NO_WINDOW;
    g_shown.clear();
}
RESET_ENTRY(reset_message_box);

// For example, 91 with step 32 gives 91 + 32 - 27 = 96, and 64 gives 96 too.
int round_up(int value, int step)
{
    // Always adds: a value already on a step gains a whole step.
    return value + step - value % step;
}

// The buttons' captions are in the button font, or in the text's font before the fonts are cut.
const BitmapFont* caption_font(const BitmapFont* text_font)
{
    return button_font ? button_font : text_font;
}

// Gives null for a window whose MSG_CREATE has not yet stored it and for one already destroyed, so
// the message cases must test the result.
OpenBox* box_of(WindowHandle window)
{
    for (int i = 0; i < g_box_count; ++i) {
        if (g_boxes[i]->window == window) {
            return g_boxes[i];
        }
    }
    return nullptr;
}

WindowHandle top_level()
{
    return get_main_window();
}

// Paints the box into the shared surface and copies it straight to the window, without waiting for
// a paint message.
void show_box(OpenBox* box)
{
    if (!box_pixels() || !is_window(box->window)) {
        return;
    }
    paint_message_box(box->layout, g_font, g_pixels, 0, 0);
    wing_bit_blt(get_window_dc(box->window), 0, 0, box->layout.width, box->layout.height, g_surface, 0, 0);
}

// Rewrites the flags of every button, which also releases a pressed one, and redraws. The focus
// must be stored in the layout as well, since the key handling reads it from there and not from
// the flags.
void set_focus_button(OpenBox* box, int focus)
{
    MsgBoxLayout& l = box->layout;
    for (int i = 0; i < l.button_count; ++i) {
        l.buttons[i].flags = BUTTON_UP | (i == focus ? BUTTON_FOCUSED : 0);
    }
    l.focus = focus;
    show_box(box);
}

// Records the answer, shows the button pressed for 250 ms and released for 40 ms, then enables the
// main window and destroys the box. The destruction comes last because MSG_DESTROY clears
// box->window, which the redraws need.
void choose_button(OpenBox* box, int index, bool by_key)
{
    MsgBoxLayout& l = box->layout;
    box->result = l.buttons[index].id;
    // A negative sound number means no click sound.
    if (g_art.click_sound >= 0) {
        play_sound_effect(g_art.click_sound, 1);
    }
    for (int i = 0; i < l.button_count; ++i) {
        l.buttons[i].flags = (l.buttons[i].flags & BUTTON_FOCUSED) |
                             (i == index ? BUTTON_PRESSED : BUTTON_UP);
    }
    show_box(box);
    pause_ms(250);
    for (int i = 0; i < l.button_count; ++i) {
        l.buttons[i].flags = (l.buttons[i].flags & BUTTON_FOCUSED) | BUTTON_UP;
    }
    show_box(box);
    pause_ms(40);
    if (is_window(top_level())) {
        tarni_log(9999, by_key ? "#40       EnableWindow(TopLevelWindow, TRUE)" : "#41       EnableWindow(TopLevelWindow, TRUE)");
        enable_window(top_level(), 1);
    }
    if (by_key) {
        // The earlier window may have been closed meanwhile; the main window then takes its place.
        set_active_window(is_window(box->earlier_active) ? box->earlier_active : top_level());
    }
    destroy_window(box->window);
}

// Takes client coordinates; the right and bottom edges are outside, so a button at x 198 with
// width 80 covers 198 to 277. Gives -1 between and around the buttons.
int button_at(const OpenBox* box, int x, int y)
{
    const MsgBoxLayout& l = box->layout;
    for (int i = 0; i < l.button_count; ++i) {
        const ButtonInfo& b = l.buttons[i];
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) {
            return i;
        }
    }
    return -1;
}

// Until MSG_CREATE links the window to its box, box is null, and messages that arrive before that
// get default or empty handling.
LParam box_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    OpenBox* box = box_of(window);
    switch (message) {
    case MSG_CREATE: {
        // Without the wrapper the creation parameter need not be an OpenBox, so this must return
        // before the cast.
        if (!g_from_wrapper) {
            warning_message("This function must be called from its wrapper");
            return -1;
        }
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the creation parameter carries the box
        box = reinterpret_cast<OpenBox*>(lparam);
        box->window = window;
        // Read before the box itself is made active in MyMsgBoxEx; later it would name the box.
        box->earlier_active = get_active_window();
        center_window(window, top_level());
        if (is_window(top_level())) {
            tarni_log(9999, "#42       EnableWindow(TopLevelWindow, FALSE)");
            // Keeps input away from the main window while the box is up; choose_button or
            // MSG_DESTROY enables it again.
            enable_window(top_level(), 0);
        }
        return 0;
    }
    case MSG_PAINT: {
        PaintRecord paint;
        begin_paint(window, &paint);
        // The begin and end of painting stay paired even when nothing is drawn.
        if (box && !gShuttingDown) {
            show_box(box);
        }
        end_paint(window, paint);
        return 0;
    }
    // Reports the background as erased, since show_box covers the whole window anyway.
    case MSG_ERASE_BACKGROUND: return 1;
    case MSG_HIT_TEST: {
        if (!box) {
            return default_window_procedure(window, message, wparam, lparam);
        }
        int x = point_param_x(lparam);
        int y = point_param_y(lparam);
        // The hit test comes in screen coordinates, while button_at wants those of the window.
        map_window_point(NO_WINDOW, window, &x, &y);
        // Off the buttons, a press drags the box from anywhere.
        if ((mouse_held_flags() & MOUSE_LEFT_HELD) && button_at(box, x, y) < 0) {
            return HIT_CAPTION;
        }
        return HIT_CLIENT;
    }
    case MSG_KEY_DOWN: {
        if (!box) {
            return 0;
        }
        const int n = box->layout.button_count;
        const int focus = box->layout.focus;
        const bool shift = is_key_down(KEY_SHIFT) != 0;
        // Tab and Right go to the next lower index because index 0 is the rightmost button. With
        // three buttons, index 2 at the left goes to 1, then 0, then wraps to 2.
        if (n > 0 && ((wparam == KEY_TAB && !shift) || wparam == KEY_RIGHT)) {
            set_focus_button(box, focus <= 0 ? n - 1 : focus - 1);
        } else if (n > 0 && ((wparam == KEY_TAB && shift) || wparam == KEY_LEFT)) {
            // The opposite way: one index up is one button to the left, and from the last, or from
            // no focus, it goes to 0.
            set_focus_button(box, focus < 0 || focus >= n - 1 ? 0 : focus + 1);
        } else if ((wparam == KEY_RETURN || wparam == KEY_SPACE) && focus >= 0 && focus < n) {
            choose_button(box, focus, true);
        }
        return 0;
    }
    case MSG_LEFT_DOWN: {
        if (box) {
            // A button answers as soon as the mouse goes down on it, not at the release.
            const int index = button_at(box, point_param_x(lparam), point_param_y(lparam));
            if (index >= 0) {
                choose_button(box, index, false);
            }
        }
        return 0;
    }
    // Swallowed, so that the box cannot be closed or changed from outside its buttons.
    case MSG_SYSTEM_COMMAND:
    case MSG_CLOSE: return 0;
    case MSG_DESTROY: {
        if (box) {
            // Covers a box destroyed without a button, as after a quit. MyMsgBoxEx lowers the
            // count only after the destruction, so 1 means this is the last box; with others
            // below, the main window is left as it is.
            if (is_window(top_level()) && !is_window_enabled(top_level()) && g_box_count <= 1) {
                tarni_log(9999, "#43      EnableWindow(TopLevelWindow, TRUE)");
                enable_window(top_level(), 1);
            }
            // What the box covered must be drawn again.
            invalidate_window(is_window(box->earlier_active) ? box->earlier_active : top_level(), nullptr, 1);
            box->window = NO_WINDOW;
        }
        return 0;
    }
    default: return default_window_procedure(window, message, wparam, lparam);
    }
}

// A window that has vanished ends the loop too; MyMsgBoxEx then finds the result still -1 and
// answers Cancel.
int box_finished(void* context)
{
    const auto* box = static_cast<const OpenBox*>(context);
    return box->result != -1 || !is_window(box->window);
}

// Answers as if Return had been pressed, so the focused button decides: the first one in most
// sets, but "No" in BOX_TYPE_YES_NO_ALT. The flag lets the caller tell this from a real key.
void box_timed_out(void* context)
{
    auto* box = static_cast<OpenBox*>(context);
    message_box_timed_out = 1;
    send_window_message(box->window, MSG_KEY_DOWN, KEY_RETURN, make_key_data(key_scan_code(KEY_RETURN), 1, 0));
}

void ensure_class()
{
    if (!is_window_class_registered(kClassName)) {
        register_window_class(kClassName, box_procedure, 0, CURSOR_NONE);
    }
}

}  // namespace

// The frame and button callbacks may be null; each is tested before it is called.
void register_message_box_art(const MessageBoxArt& art)
{
    g_art = art;
}

// Gives back the font used before, so that a caller can put it back afterwards.
const BitmapFont* register_message_box_font(const BitmapFont* font)
{
    const BitmapFont* previous = g_font;
    g_font = font;
    return previous;
}

// Fills the layout from the text lines down to the buttons, and needs a font to measure with.
// Gives false for an unknown type, but the layout is then still complete, with a single OK button.
bool layout_message_box(const char* text, int box_type, const BitmapFont* font, MsgBoxLayout* l)
{
    // Lines end at a line feed or a carriage return, a pair of the two making
    // one break; a line wider than the box may grow is wrapped, and the lines
    // beyond the box's most give way to the shortened sign.
    // The box's size rounds up by at least a pixel, and the buttons' row takes 42.
    const int most_width = MSGBOX_MOST_WIDTH - 2 * kTextInset - 1;
    // The pixel of rounding, the 15 of margin and the 42 of the button row are taken off first and
    // must match the height worked out below. At least one line is kept however tall the font.
    const int most_lines =
        std::clamp((MSGBOX_MOST_HEIGHT - 1 - 15 - 42) / (get_font_height(font) + kLineStep), 1, MAX_STRINGS - 1);
    // Every break (a line feed, a carriage return, or a pair of the two) is one line feed.
    std::string lines_text;
    for (const char* p = text ? text : ""; *p; ++p) {
        const bool brk = *p == '\n' || *p == '\r';
        lines_text += brk ? '\n' : *p;
        // Only two different characters make a pair: a return and a line feed give one break,
        // while two line feeds give two and keep the blank line between them.
        if (brk && (p[1] == '\n' || p[1] == '\r') && p[1] != *p) {
            ++p;
        }
    }
    l->line_count = 0;
    // The index is not checked here; it relies on fit_lines giving at most most_lines entries,
    // which is below MAX_STRINGS.
    for (const std::string& line : fit_lines(lines_text.c_str(), font, most_width, most_lines)) {
        (void)std::snprintf(l->lines[l->line_count++], MAX_LINE_CHARS, "%s", line.c_str());
    }
    const int font_height = get_font_height(font);
    // Measured as the box draws its lines, unkerned.
    int widest = 0;
    for (int i = 0; i < l->line_count; ++i) {
        widest = std::max(widest, fitted_text_width(l->lines[i], font));
    }
    // The text stands as far from the right edge as from the left.
    int width = widest + 2 * kTextInset;
    // With a font 12 high, two lines give 2 * 17 + 15 = 49; the button row makes it 91, and the
    // rounding 96.
    int height = l->line_count * (font_height + kLineStep) + 15;

    const ButtonSet* set = nullptr;
    for (const ButtonSet& s : kButtonSets) {
        if (s.type == box_type) {
            set = &s;
        }
    }
    const bool known = set != nullptr;
    if (!set) {
        set = &kButtonSets[0];  // an unknown type still gets a button that answers it
    }
    const BitmapFont* cf = caption_font(font);
    l->button_count = set->count;
    l->focus = set->focus;
    int widest_caption = 0;
    for (int i = 0; i < set->count; ++i) {
        widest_caption = std::max(widest_caption, GetStringWidth(set->buttons[i].caption, cf));
    }
    // All buttons share the width of the widest caption. One under 46 gives 60, which round_up
    // turns into 80; one of 66 gives 80, which becomes 100.
    int button_width = widest_caption < 46 || set->count == 0 ? 60 : widest_caption + 14;
    button_width = round_up(button_width, kButtonStep);
    // Each button takes 10 pixels of gap, plus 10 at the end: three of 80 need 280, which the
    // rounding makes 288.
    width = std::max(width, (button_width + 10) * set->count + 10);
    height += 42;
    l->width = round_up(width, kPanel);
    l->height = round_up(height, kPanel);
    for (int i = 0; i < set->count; ++i) {
        ButtonInfo& b = l->buttons[i];
        b.id = set->buttons[i].id;
        b.txt = set->buttons[i].caption;
        b.flags = BUTTON_UP | (i == set->focus ? BUTTON_FOCUSED : 0);
        b.w = button_width;
        b.h = MSGBOX_BUTTON_HEIGHT;
        // Counted from the rounded size, so the row keeps its distance from the bottom edge
        // whatever the rounding added.
        b.y = l->height - 32;
        // Placed from the right edge leftwards: in a box 288 wide, three buttons of 80 stand at
        // 198, 108 and 18.
        b.x = l->width - (i + 1) * (button_width + 10);
        // The caption's offset is relative to its button, which lets the painting shift it when
        // pressed.
        b.xt = b.w / 2 - GetStringWidth(b.txt, cf) / 2;
        b.yt = b.h / 2 - get_font_height(cf) / 2;
        VOK_ASSERT(b.yt > 0);
        VOK_ASSERT(b.xt > 0);
        VOK_ASSERT(b.y > 0);
        VOK_ASSERT(b.x > 0);
        VOK_ASSERT((b.x + b.w) < l->width);
    }
    return known;
}

// Draws at any offset of the buffer, since the layout's positions are relative to the box. The
// caller must pass the font the layout was measured with, or lines and buttons no longer fit.
void paint_message_box(const MsgBoxLayout& l, const BitmapFont* font, std::uint8_t* buffer, int x, int y)
{
    draw_frame(buffer, x, y, x + l.width, y + l.height);
    // The clip box includes its last column and row, hence the 1 taken off.
    const ClipBox inside{x, y, x + l.width - 1, y + l.height - 1};
    const int step = get_font_height(font) + kLineStep;
    for (int i = 0; i < l.line_count; ++i) {
        DrawStringOneColour(INTERFACE_INK, l.lines[i], font, buffer, x + kTextInset, y + kTextInset + i * step, &inside,
                            0);
    }
    const BitmapFont* cf = caption_font(font);
    for (int i = 0; i < l.button_count; ++i) {
        const ButtonInfo& b = l.buttons[i];
        if (g_art.button) {
            g_art.button(buffer, b.flags, x + b.x, y + b.y, x + b.x + b.w);
        }
        // A pressed button's caption moves one pixel right and down.
        const int shift = (b.flags & BUTTON_PRESSED) ? 1 : 0;
        DrawStringOneColour(INTERFACE_INK, b.txt, cf, buffer, x + b.x + b.xt + shift, y + b.y + b.yt + shift, &inside,
                            0);
    }
}

// The time-out of -1 means that the box waits for an answer without limit.
int MyMsgBox(WindowHandle parent, const char* text, const char* caption, int box_type)
{
    return MyMsgBoxEx(parent, text, caption, box_type, -1);
}

// Blocks until the box is answered and gives the id of the chosen button. BOX_CANCEL also stands
// for a quit, a window that was not created or was lost, and a full stack, even when the box has
// no Cancel button.
int MyMsgBoxEx(WindowHandle parent, const char* text, const char* caption, int box_type, int timeout_ms)
{
    (void)caption;
    message_box_timed_out = 0;
    // Must come before the logging and the copy into g_shown, which need a real string.
    if (!text) {
        text = "";
    }
    if (g_box_count > 0) {
        tarni_log(4566, "Trying to put up a message box with one already up\nMessage is (%s)", text);
        if (remote_request_active) {
            OpenBox* open = g_boxes[g_box_count - 1];
            send_window_message(open->window, MSG_KEY_DOWN, KEY_RETURN, make_key_data(key_scan_code(KEY_RETURN), 1, 0));
            return warning_message("%s", text);
        }
        // A box over a box stacks on it; beyond the stack's depth it is refused, the first left as it is.
        if (g_box_count >= MAX_STACKED_MSGBOXES) {
            return BOX_CANCEL;
        }
    }
    if (!g_font) {
        warning_message("MUST FIRST REGISTER A FONT");
        return warning_message("%s", text);
    }
    // The oldest text goes before the new one is added, so the list stays within its limit.
    if (g_shown.size() == kShownKept) {
        g_shown.erase(g_shown.begin());
    }
    g_shown.emplace_back(text);
    // The stack and the window procedure hold plain pointers to this object, so it must live until
    // the window is destroyed and the count is lowered.
    auto box = std::make_unique<OpenBox>();
    if (!layout_message_box(text, box_type, g_font, &box->layout)) {
        warning_message("Unknown message type of (%d)", box_type);
    }

    // Saved per box: closing a stacked box returns to INPUT_MESSAGE_BOX for the one below, and
    // closing the first returns to the mode in force before it.
    const int saved_mode = input_mode;
    input_mode = INPUT_MESSAGE_BOX;
    refresh_mouse_cursor();
    ensure_class();
    // Pushed before the window exists, so that box_of can find it as soon as MSG_CREATE has stored
    // the window.
    g_boxes[g_box_count++] = box.get();
    g_from_wrapper = 1;
    const WindowHandle window =
        create_window(kClassName, caption ? caption : "", WINDOW_POPUP | WINDOW_LAYERED, 100, 100, box->layout.width,
                      box->layout.height, parent, 0, reinterpret_cast<LParam>(box.get()));
    g_from_wrapper = 0;
    VOK_ASSERT(window != NO_WINDOW);
    int result = BOX_CANCEL;
    if (window != NO_WINDOW) {
        hwndMyMsgBox = window;
        hide_game_cursor();
        show_window(window, 1);
        update_window(window);
        set_foreground_window(window);
        set_active_window(window);
        set_focus(window);
        show_box(box.get());

        ModalLoop loop;
        loop.window = window;
        loop.filter = MODAL_DROP_OTHER_MESSAGES;
        loop.idle_mode = 0;
        loop.idle_wait_ms = kIdleWaitMs;
        loop.keys_to_window = 1;
        loop.finished = box_finished;
        loop.context = box.get();
        // Without a positive time-out the loop gets no time-out callback at all.
        if (timeout_ms > 0) {
            loop.timeout_ms = static_cast<std::uint32_t>(timeout_ms);
            loop.timed_out = box_timed_out;
        }
        const int how = run_modal_loop(loop);
        // A chosen button has already destroyed the window; this is for a loop that ended
        // otherwise, such as by a quit.
        if (is_window(window)) {
            destroy_window(window);
        }
        // A quit while the box was up answers Cancel; the quit is posted again for the main loop.
        result = how == MODAL_QUIT || box->result == -1 ? BOX_CANCEL : box->result;
    }
    // Lowered only after the destruction, since MSG_DESTROY uses the count and finds the box
    // through the stack.
    --g_box_count;
    // The box below, if there is one, becomes the current one again.
    hwndMyMsgBox = g_box_count > 0 ? g_boxes[g_box_count - 1]->window : NO_WINDOW;
    show_game_cursor();
    input_mode = saved_mode;
    refresh_mouse_cursor();
    return result;
}

// Refers to the live list, which the next message box changes; copy what must be kept.
const std::vector<std::string>& message_boxes_shown()
{
    return g_shown;
}

// Takes the caption before the text, the other way round from MyMsgBoxEx. The window that has the
// focus becomes the parent, and a time-out of 0 or less means none.
int program_message_box(const char* caption, const char* text, int box_type, int timeout_ms)
{
    WindowHandle owner = get_focus();
    return MyMsgBoxEx(owner, text, caption, box_type, timeout_ms > 0 ? timeout_ms : -1);
}

namespace {

// Keeps the copied lines and the size, so that each paint message can draw the message again after
// the caller's strings are gone.
struct NowaitBox {
    char lines[MAX_NOWAIT_LINES][256];
    int count = 0;
    int width = 0, height = 0;
};
NowaitBox g_nowait_box;

// Draws everything again each time, because a message box may have used the shared surface since.
// It falls back on small_font, so the message can show before a font is registered.
void paint_nowait()
{
    NowaitBox& b = g_nowait_box;
    std::uint8_t* pixels = box_pixels();
    if (!pixels || !is_window(g_nowait)) {
        return;
    }
    draw_frame(pixels, 0, 0, b.width, b.height);
    const BitmapFont* font = g_font ? g_font : small_font;
    const int step = get_font_height(font) + kLineStep;
    const ClipBox inside{0, 0, b.width - 1, b.height - 1};
    for (int i = 0; i < b.count; ++i) {
        const int w = GetStringWidth(b.lines[i], font);
        // Each line is centred by itself: one 100 wide in a box of 192 starts at 46.
        DrawStringOneColour(INTERFACE_INK, b.lines[i], font, pixels, (b.width - w) / 2, 12 + i * step, &inside, 0);
    }
    wing_bit_blt(get_window_dc(g_nowait), 0, 0, b.width, b.height, g_surface, 0, 0);
}

// Handles no keys or clicks of its own; the message goes away through close_nowait_box.
LParam nowait_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_PAINT: {
        PaintRecord paint;
        begin_paint(window, &paint);
        paint_nowait();
        end_paint(window, paint);
        return 0;
    }
    case MSG_ERASE_BACKGROUND: return 1;
    case MSG_DESTROY:
        invalidate_window(top_level(), nullptr, 1);
        return 0;
    default: return default_window_procedure(window, message, wparam, lparam);
    }
}

}  // namespace

// Shows the lines and returns at once with the window, leaving the main window enabled. There is
// one such message at a time, so a new one replaces the old.
WindowHandle open_nowait_box(int /*ignored*/, int count, const char* const* lines)
{
    trace_function_entry("nowait_message, File=%s, Line=%d", __FILE__, __LINE__);
    // The old window goes before its lines and size in g_nowait_box are overwritten.
    close_nowait_box();
    NowaitBox& b = g_nowait_box;
    // Lines beyond MAX_NOWAIT_LINES are dropped, and a negative count gives an empty box.
    b.count = std::clamp(count, 0, MAX_NOWAIT_LINES);
    const BitmapFont* font = g_font ? g_font : small_font;
    int widest = 0;
    for (int i = 0; i < b.count; ++i) {
        (void)std::snprintf(b.lines[i], sizeof b.lines[i], "%s", lines[i] ? lines[i] : "");
        // Measures the copy, which is cut at 255 characters, so the width fits what is drawn.
        widest = std::max(widest, GetStringWidth(b.lines[i], font));
    }
    // Whole panel tiles, ten pixels or more below the last line.
    b.width = std::min(round_up(std::max(widest + 40, 160), kPanel), SCREEN_PITCH);
    // Three lines of a font 12 high give 12 + 51 + 10 = 73, rounded up to 96.
    b.height = round_up(12 + b.count * (get_font_height(font) + kLineStep) + 10, kPanel);
    if (!is_window_class_registered(kNowaitClassName)) {
        register_window_class(kNowaitClassName, nowait_procedure, 0, CURSOR_NONE);
    }
    g_nowait =
        create_window(kNowaitClassName, "", WINDOW_POPUP | WINDOW_LAYERED, 0, 0, b.width, b.height, top_level(), 0, 0);
    center_window(g_nowait, top_level());
    show_window(g_nowait, 1);
    // Painted directly, so the text is there before the caller goes on, without a paint message
    // being handled.
    paint_nowait();
    return g_nowait;
}

// May be called with no message open; the handle is cleared either way.
void close_nowait_box()
{
    if (is_window(g_nowait)) {
        destroy_window(g_nowait);
    }
    g_nowait = NO_WINDOW;
}

WindowHandle nowait_box_window()
{
    return g_nowait;
}
