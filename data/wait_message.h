// The wait messages of the game: the modal notice put to the player at this
// machine through the question box, and the no-wait message that stays up
// while the program works (shown by the battle view).
#pragma once

// A notice of at most six pieces, the format and its values, as question
// kind 102 with an OK box and no caption; returns the answer.
int wait_message(int count, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Up to seven centred lines that stay up until closed; a second replaces the first.
void nowait_message(int ignored, int count, const char* const* lines);
void close_nowait_message();
