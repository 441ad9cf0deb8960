// The answer to a question put while a message is carried out, exchanged over
// every link kind between two machines: the machine that shows the box sends
// its answer on, the other waits for it, so both carry the message out alike.
#pragma once

// The exchange kind of the link in force (see LinkHooks::answer_exchange_kind).
int link_answer_exchange_kind();

// Sends the local answer and returns it; with local_answer -1 waits for the
// other machine's answer, pulling the link. When no answer can come (the
// link closed, or a file without it) the question is answered No.
int exchange_question_answer(int message_id, int local_answer, int reverse);

// Installs both into the link hooks.
void install_answer_exchange();
