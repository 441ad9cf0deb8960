// The frame window's lock between parts: input is taken only while the side
// to move is played by the player here. The lock is this machine's; no game
// state depends on it.
#pragma once

bool frame_disabled();
bool frame_enabled();
// Enables the frame window with the game cursor shown; the trace line (null
// for none) goes to the window trace.
void enable_frame(const char* trace);
// Who moves now (decide_who_moves sets AutoPlay), with the frame window
// locked while it is not the player here; true when the window is to stay
// locked through the rebuild of the screen.
bool lock_input_for_who_moves(void (*decide_who_moves)());
