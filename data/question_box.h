// The question box: every question the game puts during play goes through
// here, which decides who answers it (the player at this machine, the player
// at the other machine of a serial-modem game, or the computer player) and
// returns the answer as a button id.
#pragma once

#include "ui/box_buttons.h"

// Who is asked.
enum QuestionMode : int {
    ASK_THIS_MACHINE = 0,
    ASK_THIS_MACHINE_AND_TELL = 1,  // the answer is also sent to the other machine
    ASK_SIDE_NOT_TO_MOVE = 2,
    ASK_SIDE_TO_MOVE = 3,
};

// The one question that expires: its box closes by itself after 30 seconds.
inline constexpr int QUESTION_TIME_RAN_OUT = 120;
inline constexpr int QUESTION_TIMEOUT_MS = 30000;
// The general kind, for notices and plain questions.
inline constexpr int QUESTION_GENERAL = 102;

int request_message_choice(int message_id, int mode, int box_type, const char* caption, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
