// The computer player's entry points that the main loop calls, and the state
// the movement rules read from it.
#pragma once

// Fills in what the game asks of the computer player.
void install_ai_hooks();

// One step of the computer player from the idle loop: 0 when it has nothing to
// do (the side to move is played here), else 1.
int VOK_ai_idle_step();

// The movement points the computer player fixed for the unit it moves next,
// -1 when none; the move takes them once.
extern int ai_pending_move_points;
// 1 while the computer's end-of-turn order runs the turn changeover.
extern int ai_ending_turn;
