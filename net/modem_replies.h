// The serial link's queue of question answers that came from the other
// machine before this one asked for them: at most four, oldest first, each
// taken by the question it answers.
#pragma once

inline constexpr int MAX_NUM_OF_WAITING_REPLIES = 4;

struct MessageReply {
    int in_use;
    int message_id;
    int answer;
};
extern MessageReply MessageReplies[MAX_NUM_OF_WAITING_REPLIES];
extern int num_message_replies_waiting;

// Puts an answer behind the others: its slot, or -1 when all four are in use
// ("Unable to find slot in modem message queue" is traced; the caller keeps it).
int queue_message_reply(int message_id, int answer);
// 1 while an answer waits.
int message_reply_waiting();
// Takes the oldest answer when it answers this question: 1 with it in *answer;
// 0 when none waits; -1, the answer left in place, when the oldest answers
// another question (the two machines asked out of turn).
int take_message_reply(int expected_message_id, int* answer);
void clear_message_replies();
