// The question box: every question the game puts during play goes through
// here, which decides who answers it (the player at this machine, the player
// at the other machine of a serial-modem game, or the computer player) and
// returns the answer as a button id.
#pragma once

// Who is asked.
enum QuestionMode : int {
    ASK_THIS_MACHINE = 0,
    ASK_THIS_MACHINE_AND_TELL = 1,  // the answer is also sent to the other machine
    ASK_SIDE_NOT_TO_MOVE = 2,
    ASK_SIDE_TO_MOVE = 3,
};

// Button sets of the program's message box.
enum BoxType : int {
    BOX_TYPE_OK = 0,
    BOX_TYPE_YES_NO_CANCEL = 3,
    BOX_TYPE_YES_NO = 4,
    BOX_TYPE_YES_NO_ALT = 9999,
    BOX_TYPE_ARTILLERY_OR_COMBAT = 10090,  // "Just Artillery" / "Just Combat"
    BOX_TYPE_ARTILLERY_OR_BOTH = 10091,    // "Just Artillery" / "Both Units"
};

// The answers of the special button sets.
inline constexpr int CHOICE_JUST_ARTILLERY = 2345;
inline constexpr int CHOICE_JUST_COMBAT = 2346;
inline constexpr int CHOICE_BOTH_UNITS = 2347;

// The one question that expires: its box closes by itself after 30 seconds.
inline constexpr int QUESTION_TIME_RAN_OUT = 120;
inline constexpr int QUESTION_TIMEOUT_MS = 30000;
// The general kind, for notices and plain questions.
inline constexpr int QUESTION_GENERAL = 102;

int request_message_choice(int message_id, int mode, int box_type, const char* caption, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
