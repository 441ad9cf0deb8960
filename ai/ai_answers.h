// The computer player's answers to the questions and notices put to a side
// it plays: a fixed rule per message id, three of them by a draw of its own
// generator, which only the machine where the side is played draws from (an
// answer that the game needs alike on every machine travels in the message
// of the action it decides).
#pragma once

#include <cstdint>

// The message id of the last notice 113, 114 or 117, -1 after any other.
extern int ai_last_notice_id;

// The answer (a button id) to the question with the message id and its text.
int get_ai_message_box_choice(int message_id, const char* text);

// The computer player's own generator: the game's formula with its own seed.
void seed_ai_random(std::uint32_t seed);
int ai_random();
