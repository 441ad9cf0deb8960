// The queue of the other machine's question answers.
#include "net/modem_replies.h"

#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"

// Answers sit packed at the front of a fixed array, so the count is also the next free slot and
// index 0 is the oldest.
MessageReply MessageReplies[MAX_NUM_OF_WAITING_REPLIES] = {};
int num_message_replies_waiting = 0;
LOCAL_STATE(MessageReplies);
LOCAL_STATE(num_message_replies_waiting);

int queue_message_reply(int message_id, int answer)
{
    if (num_message_replies_waiting >= MAX_NUM_OF_WAITING_REPLIES) {
        tarni_log(TRACE_WARNING, "Unable to find slot in modem message queue");
        return -1;
    }
    const int slot = num_message_replies_waiting++;
    // The leading 1 sets in_use, which take_message_reply checks before it trusts the front entry.
    MessageReplies[slot] = MessageReply{1, message_id, answer};
    return slot;
}

int message_reply_waiting()
{
    return num_message_replies_waiting > 0 ? 1 : 0;
}

int take_message_reply(int expected_message_id, int* answer)
{
    if (num_message_replies_waiting == 0 || MessageReplies[0].in_use == 0) {
        return 0;
    }
    // A mismatch removes nothing, so the same answer blocks those behind it until its own question
    // is asked or the queue is cleared.
    if (MessageReplies[0].message_id != expected_message_id) {
        tarni_log(TRACE_WARNING, "The other machine answered question %d where %d was asked",
                  MessageReplies[0].message_id, expected_message_id);
        return -1;
    }
    *answer = MessageReplies[0].answer;
    // With three waiting, slots 1 and 2 move to 0 and 1 and slot 2 is blanked, so a slot number
    // returned earlier no longer holds.
    for (int i = 1; i < num_message_replies_waiting; ++i) {
        MessageReplies[i - 1] = MessageReplies[i];
    }
    --num_message_replies_waiting;
    MessageReplies[num_message_replies_waiting] = MessageReply{};
    return 1;
}

void clear_message_replies()
{
    for (MessageReply& r : MessageReplies) {
        r = MessageReply{};
    }
    num_message_replies_waiting = 0;
}

RESET_ENTRY(clear_message_replies);
