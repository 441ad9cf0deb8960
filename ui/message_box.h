// The program's own modal message box: questions and notices drawn in the
// game's palette and fonts (a frame of panel tiles, lines of text, a row of
// drawn buttons chosen by the box type), with its own loop that keeps the
// idle step and the music going, keys, dragging and an optional time-out;
// and the no-wait message, a box of a few lines that stays up while the
// program works.
#pragma once

#include <string>
#include <vector>

#include "platform/bitmap_font.h"
#include "platform/window.h"
#include "ui/box_buttons.h"

inline constexpr int MAX_STRINGS = 40;  // a box shows at most 39 lines
inline constexpr int MAX_LINE_CHARS = 2048;
inline constexpr int MAX_MSGBOX_BUTTONS = 3;
inline constexpr int MSGBOX_BUTTON_HEIGHT = 22;
// The largest box, a tile of 32 pixels inside the 640 x 480 screen on every
// side: longer lines wrap, and the lines beyond its height give way to the
// shortened sign.
inline constexpr int MSGBOX_MOST_WIDTH = 576;
inline constexpr int MSGBOX_MOST_HEIGHT = 416;
// Boxes opened over one another; a box beyond these is refused.
inline constexpr int MAX_STACKED_MSGBOXES = 4;
inline constexpr int MAX_NOWAIT_LINES = 7;

// A button's flags are the looks of ui/box_buttons.h: BUTTON_UP, BUTTON_PRESSED, BUTTON_FOCUSED.

// The choice sets beyond the question box's own.
inline constexpr int BOX_TYPE_ARTILLERY_OR_COMBAT_SHORT = 10092;  // "Artillery" / "Combat"
inline constexpr int BOX_TYPE_HOTSEAT_OR_MODEM = 10093;           // "Hotseat" / "Modem" / "Back"
inline constexpr int CHOICE_HOTSEAT = 2348;
inline constexpr int CHOICE_MODEM = 2349;

struct ButtonInfo {
    int id;
    int flags;
    int xt, yt;  // the caption's offset in the button
    int x, y, w, h;
    const char* txt;
};

// The box on top, 0 when none is up.
extern WindowHandle hwndMyMsgBox;
// 1 when the last box closed by its time-out.
extern int message_box_timed_out;
// Set by the serial link while the other machine waits on an answer: a second
// box then closes the first and shows as a warning.
extern int remote_request_active;

// Without a time-out (-1).
int MyMsgBox(WindowHandle parent, const char* text, const char* caption, int box_type);
// The button id chosen; Cancel (2) when the program was asked to quit while
// the box was up (the quit is posted again). The caption is not shown.
int MyMsgBoxEx(WindowHandle parent, const char* text, const char* caption, int box_type, int timeout_ms);
// Returns the font registered before.
const BitmapFont* register_message_box_font(const BitmapFont* font);
// What the box draws with, from the game's screen sprites: a frame of panel
// tiles over a box (corners x1, y1, x2, y2 of a 640-pitch buffer), a button
// of the given looks from x1 to x2 with its top at y, and the sound effect row
// played when a button is chosen. Without them the box draws no frame and no
// button faces and plays nothing.
struct MessageBoxArt {
    void (*frame)(std::uint8_t* buffer, int x1, int y1, int x2, int y2) = nullptr;
    void (*button)(std::uint8_t* buffer, int looks, int x1, int y, int x2) = nullptr;
    int click_sound = -1;
};
void register_message_box_art(const MessageBoxArt& art);

// The box's layout for a text, as it would be shown.
struct MsgBoxLayout {
    int width, height;
    int line_count;
    int button_count;
    int focus;  // index of the focused button, -1 none
    ButtonInfo buttons[MAX_MSGBOX_BUTTONS];
    char lines[MAX_STRINGS - 1][MAX_LINE_CHARS];
};
// Splits the text and lays the box out; false for a type of no button set
// (the box then gets an OK button).
bool layout_message_box(const char* text, int box_type, const BitmapFont* font, MsgBoxLayout* layout);
// Draws the box into a 640-pitch buffer at (x, y).
void paint_message_box(const MsgBoxLayout& layout, const BitmapFont* font, std::uint8_t* buffer, int x, int y);

// The no-wait message: up to seven centred lines in a box centred on the
// frame; it replaces one already up. Returns its window.
WindowHandle open_nowait_box(int ignored, int count, const char* const* lines);
void close_nowait_box();
WindowHandle nowait_box_window();

// The texts of the boxes opened since the start (the last 64), for the tests.
const std::vector<std::string>& message_boxes_shown();

// Reads the box's answer for the question box (installed at start-up).
int program_message_box(const char* caption, const char* text, int box_type, int timeout_ms);
