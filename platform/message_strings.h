// The table of user-visible texts, filled from the program's string table at
// start-up; code refers to a text by its slot.
#pragma once

inline constexpr int MAX_MESSAGE_STRINGS = 4096;

// One text per slot; an unused slot holds the empty text, never null.
extern const char* MessageStrings[MAX_MESSAGE_STRINGS];

// Fills the table from the built-in English string table.
void load_message_strings();

// The text of a slot; the empty text for an unknown or empty slot.
const char* message_string(int id);

// String ids read by the error reports and the guarded file routines.
enum MessageStringId : int {
    STR_UNANTICIPATED_SITUATION = 340,
    STR_ASSERTION_FAILED = 344,
    STR_ABNORMAL_TERMINATION = 345,
    STR_UNABLE_TO_WRITE = 358,
};
