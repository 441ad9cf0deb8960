// The dialogs of hosting a game between machines: "Name Game", which asks the
// game's name, and the waiting box, which waits for the other player to join.
#pragma once

// Asks the game's name (at most 32 characters) into name_out. OK with an
// empty field tells the player and stays up. 0 with the name, -1 cancelled.
int run_name_game_dialog(char* name_out, int size);

// Waits, pulling the incoming messages every 200 ms, until the session counts
// more than one player. 0 when the other player joined, -1 cancelled.
int run_waiting_box(int (*players_in_session)());
