// May the player here save, load or end the game now: the checks the menu
// commands and the load screen ask before they act, the same for both rule
// engines. A refusal is shown to this machine's player and 0 returned.
#pragma once

// Between two machines the side to move saves, and the host at any time;
// never during the computer's turn; only while a side gives its orders.
int can_save_game_now();
// Between two machines only the host loads; never during the computer's turn.
int can_load_game_now();
// Between two machines only the host ends a game early.
int can_end_game_now();
