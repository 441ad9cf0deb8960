// The turn display of the battle screen: the time-of-day picture of the side
// to move and the Undo, Zoom and End Turn controls (the vok engine's).
#pragma once

#include "platform/window.h"

// Click areas of the strip.
inline constexpr int AREA_END_TURN = 871;
inline constexpr int AREA_ZOOM = 895;
inline constexpr int AREA_UNDO = 896;
// The menu commands the controls send.
inline constexpr int COMMAND_END_TURN = 40086;
inline constexpr int COMMAND_ZOOM = 40132;
inline constexpr int COMMAND_UNDO = 40131;
// Places of the elements inside the strip.
inline constexpr int TIME_OF_DAY_X = 3;
inline constexpr int UNDO_X = 36;
inline constexpr int ZOOM_X = 73;
inline constexpr int END_TURN_X = 143;
inline constexpr int TURN_DISPLAY_Y = 2;

LParam TurnDisplayWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// The strip's messages in the battle states.
LParam turn_display_handle_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// The strip into the screen buffer.
void paint_turn_display(WindowHandle window);
// The picture of the side's time of day for a light class of the turn-time
// table (2 dawn, 0 day, 3 dusk, 1 night): side x 4 + 0..3; -1 for a class
// outside them (the table is read from a file).
int time_of_day_icon(int side, int light_class);
