// The table of user-visible texts, filled from the program's string table at
// start-up; code refers to a text by its slot.
#pragma once

inline constexpr int MAX_MESSAGE_STRINGS = 4096;

// One text per slot; an unused slot holds the empty text, never null.
extern const char* MessageStrings[MAX_MESSAGE_STRINGS];

// Fills the slots that the error reports read with their built-in English
// texts, for the time before the program's string table is read.
void load_message_strings();

// The text of a slot; the empty text for an unknown or empty slot.
const char* message_string(int id);

// Slots read by the error reports and the guarded file routines (the texts of
// string ids 340, 344, 345 and 358).
enum MessageStringId : int {
    STR_UNANTICIPATED_SITUATION = 341,
    STR_ASSERTION_FAILED = 345,
    STR_ABNORMAL_TERMINATION = 346,
    STR_UNABLE_TO_WRITE = 359,
};
