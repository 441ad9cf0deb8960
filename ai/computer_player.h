// The computer player's entry points: whether it plays the side to move at
// this machine, its reset for a new game, the set-up at the start of its
// part and its step from the idle loop, and the hooks it fills for the game.
#pragma once

#include "ai/order_executor.h"  // the pending points and the end-of-turn flag the rules read through the hooks

// The side the computer plays at this machine in a game of two machines
// (a seat of this machine, like LocalSide), -1 for none. On one machine the
// kind of game says which sides it plays.
extern int ai_side_here;
// The part (turn x 2 + part) for which the order list was built, -1 none.
extern int ai_list_part;

// Fills in what the game asks of the computer player.
void install_ai_hooks();

// 1 while the computer plays the side to move at this machine: on one
// machine when the kind of game gives it that side; between two machines
// only on the machine where that side is played, when it is ai_side_here;
// never in a serial-modem game, and only while a part is being played.
int computer_moves_here();

// The current part as ai_list_part counts it.
int current_part_key();

// Forgets every order and group (a battle starts, a game is loaded).
void init_ai_for_new_game();
// The computer's thinking at the start of its part: its order list.
void setup_ai_turn();
// One step from the idle loop: 0 when the computer does not play now, else 1.
// The list of a part is built at the first step of the part when the turn's
// start did not build it (between two machines, after a load).
int ai_idle_step();
// The trace of the end of a computer side's part.
void log_end_of_ai_turn();

// Headless games (the tests' battles, the strength table), where the computer
// plays both sides at one machine and no one sits at a box: every question a
// box would put, to either side, is answered as the computer of the side
// asked answers it.
void install_headless_answers();
