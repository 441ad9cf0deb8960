// The message bar: the one-line strip that says what the area under the
// mouse does (its help ids, their texts and the rules that decide whether a
// help applies now) and shows the computer player's progress texts.
#pragma once

#include "platform/window.h"

// The help id of a repaint: the bar is drawn empty.
inline constexpr int HELP_EMPTY_BAR = -3;
// The longest text the bar holds.
inline constexpr int MESSAGE_BAR_TEXT_LEN = 178;
// The help of the turn display's time-of-day picture: the battle's turn of
// its last, the date and the time of day of its calendar, which the window's
// title shows too but a full screen hides.
inline constexpr int HELP_TURN_AND_TIME = 1050;
// The text of a help id the table does not know.
inline constexpr const char* MISSING_HELP_TEXT = "Need a message";
// The help of the strength under a unit panel's unit-type picture (its
// number and its bars), panel 1's and panel 2's: a text of the bar's own, as
// the string table has none for it.
inline constexpr int HELP_PANEL_STRENGTH_1 = 1042;
inline constexpr int HELP_PANEL_STRENGTH_2 = 1043;
inline constexpr const char* PANEL_STRENGTH_HELP_TEXT = "Unit's Effective Strength";
// Where the text starts inside the bar.
inline constexpr int MESSAGE_BAR_TEXT_X = 20;
inline constexpr int MESSAGE_BAR_TEXT_Y = 6;

LParam MessageBarWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// The bar window while one lives, else NO_WINDOW.
WindowHandle message_bar_window();

// The message-string slot of a help id's text, -1 for an id the table lacks.
int message_bar_help_slot(int help_id);
// The help that applies now for a help id shown over an area of the window
// (the area's own window, which tells the unit panels apart): the id itself,
// the id that replaces it, or -1 for no help. HELP_EMPTY_BAR stays itself.
int resolve_message_bar_help(WindowHandle area_window, int help_id);
// The text of a resolved help id: the table's, the map's help for the hex
// under the mouse for the map's id, the battle's turn, date and time for
// HELP_TURN_AND_TIME, MISSING_HELP_TEXT for an unknown id.
const char* message_bar_help_text(WindowHandle area_window, int help_id);

// Shows the help of an id given by an area of area_window; -3 repaints the empty bar.
void update_message_bar_help(WindowHandle area_window, int help_id);
// The bar's picture and the text (clipped to the bar) into the back buffer.
void draw_message_bar_text(WindowHandle window, const char* text);
// The empty bar, drawn and shown.
void clear_message_bar(WindowHandle window);
// A message-string slot's text in the bar, shown at once (the computer
// player's progress and the enemy's moves).
void show_message_bar_text(int slot);
// The text drawn last into the bar ("" for the empty bar).
const char* message_bar_shown_text();

// Screens of other layers that take part in the rules: the weapon purchase
// screen may clear the help of a disabled control (returns the id or -1).
extern int (*weapon_screen_help_filter)(int help_id);

void reset_message_bar();
