// The chat: its input line, the received lines, the chat window and the
// drawing shared with the battle list.
#include "shell/chat_window.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/mini_caption.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sprite.h"
#include "platform/surface.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "shell/chat_layout.h"
#include "shell/idle_step.h"
#include "shell/phase_change.h"
#include "ui/game_cursor.h"
#include "ui/interface_inks.h"
#include "view/generic_screen.h"

namespace {

// Keeps one line being typed and a small ring of received lines, and draws them either in the
// chat's own window or in the battle list's panel. Keys reach ChatKeyChar and ChatPrintableChar,
// which edit the line at the cursor, send it as a game message and ask for a repaint; received
// lines enter through the add_chat_line hook. Painting composes background and text on a private
// surface and then copies it to the window. chat_mode ties these together: showing sets it, hiding
// clears it, and the key hook takes keys just while it is set.
constexpr int kLineBytes = CHAT_INPUT_MAX + 1;
constexpr int kPaper = 238;  // parchment, where the sheet is missing
constexpr const char* kSideNames[2] = {"Conf.", "Union"};
constexpr int kHotSeat = 1;
constexpr int kEmail = 2;

// The bytes behind the text are kept at zero: clearing wipes the whole buffer, and the deletions
// move the terminator along. Typing at the end can therefore write one character without adding a
// terminator.
char g_input[kLineBytes] = {};
// Stays between 0 and the length of g_input; the length itself is the place behind the last
// character.
int g_cursor = 0;
char g_lines[CHAT_RING_LINES][kLineBytes] = {};
// -1 marks a slot without a line. A longer ring needs more initial values here, since a slot left
// at 0 would be shown as an empty line from "Conf.".
int g_line_sides[CHAT_RING_LINES] = {-1, -1, -1};
int g_newest = 0;
LOCAL_STATE(g_input);
LOCAL_STATE(g_cursor);
LOCAL_STATE(g_lines);
LOCAL_STATE(g_line_sides);
LOCAL_STATE(g_newest);

// The remembered places of the window: the battle list's and the others'.
struct Place {
    // 0 until PlaceChatWindow has worked out a first position; after that the stored place is used
    // again.
    int known;
    int x;
    int y;
};
Place g_list_place{};
Place g_other_place{};
LOCAL_STATE(g_list_place);
LOCAL_STATE(g_other_place);

DeviceContext g_surface{};
std::uint8_t* g_pixels = nullptr;  // 640-pitch, CHAT_HEIGHT rows
std::uint8_t* g_sheet = nullptr;    // the background's sheet

int length()
{
    return static_cast<int>(std::strlen(g_input));
}

void clear_input()
{
    std::memset(g_input, 0, sizeof g_input);
    g_cursor = 0;
}

void send_line()
{
    send_game_message(make_chat_message(g_input));
    clear_input();
}

const BitmapFont* chat_font()
{
    return button_font ? button_font : small_font;
}

// x and y are places in the buffer, while origin_x is the chat's left edge there and shifts the
// clip with it. That lets the same drawing serve the chat's own surface at 0 and a panel
// elsewhere.
void draw_text(std::uint8_t* buffer, const char* text, int x, int y, int top, int bottom, int origin_x)
{
    const BitmapFont* font = chat_font();
    if (!font || !text[0]) {
        return;
    }
    const ClipBox clip{origin_x + CHAT_TEXT_LEFT, top, origin_x + CHAT_TEXT_RIGHT, bottom};
    DrawStringOneColour(INTERFACE_INK, text, font, buffer, x, y, &clip, 0);
}

// Builds the surface on first use; g_pixels doubles as the mark that this is done. A missing sheet
// is not a failure: it is not looked for again until a reset, and painting uses the plain paper
// colour.
bool surface_ready()
{
    if (g_pixels) {
        return true;
    }
    g_surface = create_wing_surface_quiet(SCREEN_PITCH, CHAT_HEIGHT, &g_pixels);
    if (!g_pixels) {
        return false;
    }
    const char* path = host_hooks.find_pics_file(CHAT_SHEET_NAME);
    // The cell's rows are 393 to 479 of the sheet, so the first 393 + 87 = 480 rows are asked for.
    g_sheet = path ? load_lbm_partial(path, CHAT_CELL_Y + CHAT_HEIGHT, nullptr) : nullptr;
    return true;
}

void PaintChatWindow()
{
    if (!surface_ready()) {
        return;
    }
    for (int r = 0; r < CHAT_HEIGHT; ++r) {
        // The surface and the sheet both have rows SCREEN_PITCH bytes apart although the chat is
        // just 430 wide, so rows are copied one at a time: surface row 0 from sheet row 393.
        std::uint8_t* row = g_pixels + static_cast<std::ptrdiff_t>(r) * SCREEN_PITCH;
        if (g_sheet) {
            std::memcpy(row, g_sheet + static_cast<std::ptrdiff_t>(CHAT_CELL_Y + r) * SCREEN_PITCH + CHAT_CELL_X,
                        CHAT_WIDTH);
        } else {
            std::memset(row, kPaper, CHAT_WIDTH);
        }
    }
    DrawChatLines(g_pixels, 0, 0);
}

void show_surface(WindowHandle window)
{
    if (g_pixels && is_window(window)) {
        // The chat lies under the window's caption bar.
        const PixelRect client = mini_caption_client_box(window);
        wing_bit_blt(get_window_dc(window), client.left, client.top, CHAT_WIDTH, CHAT_HEIGHT, g_surface, 0, 0);
    }
}

void PlaceChatWindow(int* x, int* y)
{
    const bool list = CurrentPhase == PHASE_BATTLE_LIST;
    Place& place = list ? g_list_place : g_other_place;
    if (!place.known) {
        place.known = 1;
        if (list) {
            // With a 640-pixel pitch this is (640 - 430) / 2 = 105, which centres the chat.
            place.x = (SCREEN_PITCH - CHAT_WIDTH) / 2;
            place.y = SCREEN_ROWS - 52 - CHAT_HEIGHT;
        } else {
            // The top right corner of the map window.
            const int map = find_ui_window(UI_MAP);
            // The chat's right edge meets the map's: a map at x 100 and 500 wide puts the chat at
            // 170. Without a map window the screen's right edge is used.
            place.x = map >= 0 ? UiWindow[map].x + UiWindow[map].w - CHAT_WIDTH : SCREEN_PITCH - CHAT_WIDTH;
            place.y = map >= 0 ? UiWindow[map].y : 0;
        }
    }
    *x = place.x;
    *y = place.y;
}

}  // namespace

// Chat needs a running net game with more than one machine; hot seat and e-mail sessions have
// nobody at the other end to read a line at once.
int chat_available()
{
    return gNumMachines > 1 && net_game == 1 && gSessionType != kHotSeat && gSessionType != kEmail ? 1 : 0;
}

void ChatKeyChar(int key)
{
    const int n = length();
    switch (key) {
    case KEY_BACKSPACE:
        if (g_cursor > 0) {
            // The extra byte in the count is the terminator: "abcd" with the cursor at 1 moves
            // "bcd" and its zero one place left, giving "bcd".
            std::memmove(g_input + g_cursor - 1, g_input + g_cursor, static_cast<std::size_t>(n - g_cursor) + 1);
            --g_cursor;
        }
        break;
    case KEY_RETURN:
        send_line();
        break;
    case KEY_HOME:
        g_cursor = 0;
        break;
    case KEY_END:
        g_cursor = n;
        break;
    case KEY_LEFT:
        g_cursor = g_cursor > 0 ? g_cursor - 1 : 0;
        break;
    case KEY_RIGHT:
        g_cursor = g_cursor < n ? g_cursor + 1 : n;
        break;
    case KEY_DELETE:
        if (g_cursor < n) {
            std::memmove(g_input + g_cursor, g_input + g_cursor + 1, static_cast<std::size_t>(n - g_cursor));
        }
        break;
    case KEY_ESCAPE:
        clear_input();
        // Escape returns without the repaint below, as the window has just been hidden and the
        // input emptied.
        HideChatWindow();
        return;
    default:
        return;
    }
    InvalidateChat();
}

void ChatPrintableChar(int character)
{
    const int c = character & 0xFF;
    // The mask keeps the value in the range the ctype functions accept. Control characters such as
    // Return or Escape fail the test, so their character messages do nothing after the key message
    // has acted.
    if (c >= 128 || !(std::isalnum(c) || std::ispunct(c) || c == ' ')) {
        return;
    }
    if (g_cursor < CHAT_INPUT_MAX) {
        // Typing replaces the character at the cursor and does not push the rest along: "abc" with
        // the cursor at 1 and an "x" typed becomes "axc".
        g_input[g_cursor++] = static_cast<char>(c);
    }
    // A full line is sent by itself and the input starts again empty, so the next character has
    // room.
    if (g_cursor >= CHAT_INPUT_MAX) {
        send_line();
    }
    InvalidateChat();
}

void AddChatLine(const char* text, int side)
{
    // The ring index moves on before writing, so the new line takes the oldest one's slot and
    // g_newest names the line just written.
    g_newest = (g_newest + 1) % CHAT_RING_LINES;
    g_line_sides[g_newest] = side;
    (void)std::snprintf(g_lines[g_newest], sizeof g_lines[g_newest], "%s", text ? text : "");
    InvalidateChat();
}

void ShowChatWindow()
{
    if (chat_available() && hwndChat && is_window(hwndChat) && !is_window_visible(hwndChat)) {
        show_window(hwndChat, 1);
        chat_mode = 1;
        (void)set_focus(hwndChat);  // the chat takes the keyboard while it shows
    }
}

void HideChatWindow()
{
    // The mode is cleared even if there is no window to hide, so that the key hook stops taking
    // keys in either case.
    chat_mode = 0;
    if (hwndChat && is_window(hwndChat) && is_window_visible(hwndChat)) {
        show_window(hwndChat, 0);
    }
}

void ClearChatLines()
{
    for (int i = 0; i < CHAT_RING_LINES; ++i) {
        g_line_sides[i] = -1;
        g_lines[i][0] = '\0';
    }
}

void InvalidateChat()
{
    // The battle list draws the lines into its own panel.
    if (CurrentPhase == PHASE_BATTLE_LIST && generic_screen_window() != NO_WINDOW) {
        invalidate_window(generic_screen_window(), nullptr, 0);
    } else if (hwndChat && is_window(hwndChat)) {
        invalidate_window(hwndChat, nullptr, 0);
    } else if (hwndMain && is_window(hwndMain)) {
        invalidate_window(hwndMain, nullptr, 0);
    }
}

void DrawChatLines(std::uint8_t* buffer, int x, int y)
{
    // The input line, the cursor's place marked with a dot.
    char shown[kLineBytes + 1];
    (void)std::snprintf(shown, sizeof shown, "%s", g_input);
    // The dot stands in place of the character under the cursor: "abc" shows as "a.c" at 1 and as
    // "abc." at 3. In the second case the string grows by one, which is why shown has an extra
    // byte.
    if (g_cursor >= 0 && g_cursor < kLineBytes) {
        if (g_cursor >= length()) {
            shown[g_cursor] = '.';
            shown[g_cursor + 1] = '\0';
        } else {
            shown[g_cursor] = '.';
        }
    }
    draw_text(buffer, shown, x + CHAT_TEXT_LEFT, y + CHAT_INPUT_TOP, y + CHAT_INPUT_TOP, y + CHAT_INPUT_BOTTOM, x);
    for (int row = 0; row < CHAT_RING_LINES; ++row) {
        char line[kLineBytes + 16];
        chat_line_shown(row, line, sizeof line);
        const int top = y + CHAT_LINE_TOPS[row];
        draw_text(buffer, line, x + CHAT_TEXT_LEFT, top, top, top + CHAT_LINE_HEIGHT - 1, x);
    }
}

const char* chat_line_shown(int row, char* out, int size)
{
    // Rows run from oldest to newest: with three slots and g_newest at 1, rows 0, 1 and 2 read
    // slots 2, 0 and 1.
    const int slot = (g_newest + 1 + row) % CHAT_RING_LINES;
    const int side = g_line_sides[slot];
    if (side == 0 || side == 1) {
        (void)std::snprintf(out, static_cast<std::size_t>(size), "%s: %s", kSideNames[side], g_lines[slot]);
    } else {
        (void)std::snprintf(out, static_cast<std::size_t>(size), "%s", side == -1 ? "" : g_lines[slot]);
    }
    return out;
}

const char* chat_input_line()
{
    return g_input;
}

int chat_cursor()
{
    return g_cursor;
}

LParam ChatWindowProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE: {
        (void)surface_ready();
        int x = 0;
        int y = 0;
        PlaceChatWindow(&x, &y);
        move_window(window, x, y, CHAT_WIDTH, CHAT_HEIGHT + MINI_CAPTION_SIZE, 0);
        return 0;
    }
    case MSG_PAINT: {
        PaintRecord paint;
        begin_paint(window, &paint);
        PaintChatWindow();
        show_surface(window);
        end_paint(window, paint);
        paint_mini_caption(window, get_active_window() == window ? 1 : 0);
        return 0;
    }
    case MSG_CLOSE:
        HideChatWindow();
        return 0;
    case MSG_SYSTEM_COMMAND:
        if (wparam == SYSTEM_CLOSE) {
            HideChatWindow();
            return 0;
        }
        break;
    case MSG_SET_CURSOR:
        hide_game_cursor();
        break;
    case MSG_MOVED:
        if (CurrentPhase != PHASE_BATTLE_LIST) {
            // Just moves outside the battle list are remembered; the list's own place keeps its
            // first value until a reset.
            g_other_place = {1, point_param_x(lparam), point_param_y(lparam)};
        }
        break;
    case MSG_KEY_DOWN:
        switch (wparam) {
        case KEY_RETURN:
        case KEY_ESCAPE:
        case KEY_END:
        case KEY_HOME:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_DELETE:
            ChatKeyChar(static_cast<int>(wparam));
            break;
        default:
            break;
        }
        return 0;
    case MSG_ERASE_BACKGROUND:
        return 1;
    case MSG_CHAR:
        // Backspace is handled as a character and is absent from the key list above, so one press
        // deletes one character, not two.
        if (wparam == KEY_BACKSPACE) {
            ChatKeyChar(KEY_BACKSPACE);
        } else {
            ChatPrintableChar(static_cast<int>(wparam));
        }
        return 0;
    default:
        break;
    }
    return MiniCaptionDefWindowProc(window, message, wparam, lparam);
}

void install_chat_hooks()
{
    shell_hooks.add_chat_line = [](const char* text, int side) {
        // ShowChatWindow does nothing where chat is not available, but the line is still stored
        // and can be drawn later.
        if (!chat_mode) {
            ShowChatWindow();
        }
        AddChatLine(text, side);
    };
    shell_hooks.chat_key = [](unsigned message, unsigned key) {
        if (!chat_mode || hwndChat == NO_WINDOW || !is_window(hwndChat)) {
            // False tells the caller that the chat did not take the key.
            return false;
        }
        (void)ChatWindowProc(hwndChat, message, key, 0);
        return true;
    };
}

void reset_chat_window()
{
    clear_input();
    ClearChatLines();
    g_newest = 0;
    g_list_place = {};
    g_other_place = {};
    if (g_pixels) {
        free_wing_surface(g_surface);
        g_surface = DeviceContext{};
        // Must become null with the freed surface, because surface_ready takes a non-null pointer
        // as proof that the surface exists.
        g_pixels = nullptr;
    }
    if (g_sheet) {
        free_lbm_partial(g_sheet);
        g_sheet = nullptr;
    }
}

RESET_ENTRY(reset_chat_window);
