// The frame window "Ironvale": the one top-level window of a running game,
// its close box and activation, its timers (the game messages, the title,
// the turn limit), the map's keys, the menu commands, and before the first
// screen the picture it shows (the game's name and version line).
#pragma once

#include "platform/window.h"

inline constexpr const char* FRAME_CLASS_NAME = "Ironvale";
inline constexpr int CMD_EXIT = 40001;
// The Exit command's question.
inline constexpr int QUESTION_EXIT_GAME = 99;

extern WindowHandle TopLevelWindow;
// 1 while the music waits because the program lost the player.
extern int music_paused;
// Counts the game-message timer's ticks for the colour cycling of the battle screen.
extern int palette_cycle_tick;

// Registers the frame class and creates the frame over the whole picture;
// 0 when the class cannot be registered.
int create_frame_window();
LParam FrameWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// Draws the frame's picture: the game's name and the version line.
void draw_frame_picture();

void reset_frame_window();
