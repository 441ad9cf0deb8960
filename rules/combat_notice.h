// The notices of a combat, for both rule engines: every machine of a game
// carries out the same combat, and each shows a notice only where the side
// it is meant for is played.
#pragma once

// A notice for the side the question-box mode names (ASK_SIDE_TO_MOVE or
// ASK_SIDE_NOT_TO_MOVE; ASK_THIS_MACHINE_AND_TELL is shown at every machine),
// put through the question box so that a side the computer plays answers it.
void combat_notice(int mode, const char* caption, const char* text);
