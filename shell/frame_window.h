// The frame window "Ironvale": the one top-level window of a running game,
// its close box and activation, the Exit command, and until the screens
// stand the picture it shows (the game's name and version line).
#pragma once

#include "platform/window.h"

inline constexpr const char* FRAME_CLASS_NAME = "Ironvale";
inline constexpr int CMD_EXIT = 40001;
// The Exit command's question.
inline constexpr int QUESTION_EXIT_GAME = 99;

extern WindowHandle TopLevelWindow;

// Registers the frame class and creates the frame over the whole picture;
// 0 when the class cannot be registered.
int create_frame_window();
LParam FrameWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// Draws the frame's picture: the game's name and the version line.
void draw_frame_picture();

void reset_frame_window();
