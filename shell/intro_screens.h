// What comes between the start-up and the title screen: the intro clip, the
// credits (six full-screen pictures, each for six seconds, ended early by a
// key or a click with a fade to black), and the picture sequence screen that
// shows a fixed list of pictures one per key or click.
#pragma once

#include "platform/window.h"

inline constexpr int CREDIT_SECONDS = 6;
inline constexpr int CREDIT_PICTURES = 6;  // "credit0.lbm" to "credit5.lbm"
inline constexpr int CREDIT_TIMER = 1;
inline constexpr int CREDIT_FADE_MS_PER_STEP = 25;

// Seconds left before the next credits picture.
extern int credit_countdown;
// The number of the next credits picture, 1 to 6; never reset, so the
// credits show once a run.
extern int next_credit_number;
// 1 once the credits have begun to end.
extern int credits_ending;
// The picture sequence shown (0 the end pictures, 1 the introduction) and the
// presses it has taken.
extern int picture_sequence;
extern int picture_index;

// The arrow cursor, the intro clip unless the command line skips it, and then,
// when asked for and not skipped, the credits (screen state 980).
void start_intro(int open_credits);

// The credits window ("GameIntroClass").
LParam GameIntroWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// Loads the next credits picture; 1 when none is left.
int show_next_credit_picture();

// The picture sequence screen (state 996), in the generic window's table.
LParam PictureSequenceWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// Picture number index of the sequences' list into the background with its colours.
void show_sequence_picture(int index);
// The menu bar off, the sequence's first picture, the keyboard to the picture window.
void begin_picture_sequence();

void reset_intro_screens();
