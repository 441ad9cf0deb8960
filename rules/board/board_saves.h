// The board engine's game files in play: writing the battle in play as a
// scenario or a saved game, loading one into play, and the game-state
// defaults. A load reads the whole file into staging first: the battle in
// play, the selection and the screen change only when it has read whole and
// passed every check; a refused file leaves everything as it was and the
// fault (file, section, field) is given back, never a box of its own.
#pragma once

#include <string>

#include "data/board/board_state_block.h"

// The block's own values of the battle in play (the totals, the reserved
// words, the view and the campaign position), as set by the last load and
// kept up by the board rules.
extern BoardSavedState gBoardState;

// The kinds of a two-machine board game in a saved game's GameType: the
// leading machine plays side 0 (4) or side 1 (5).
inline constexpr int BOARD_GAME_TYPE_LEADER_SIDE_0 = 4;
inline constexpr int BOARD_GAME_TYPE_LEADER_SIDE_1 = 5;

// Writes the battle in play (host path), as a saved game with the state block.
// A saved game with a computer side past turn 1 is refused: its groups are not
// written yet.
bool write_board_game_file(const char* path, bool as_saved_game, std::string* error);
// The board campaign's save.
bool save_board_game(const char* path, std::string* error);

// Loads a scenario or a saved game (host path) into play and chooses the
// board engine. A two-machine load of a file that is not a two-machine save
// is refused; LocalSide and AutoPlay are this machine's, worked out from the
// file's kind, the machine's role and the screen state saved.
bool load_board_game_file(const char* path, bool is_saved_game, bool campaign, std::string* error);
// The saved game's load; the menu bar stays as it is on this machine.
bool load_board_saved_game(const char* path, std::string* error);

// The side this machine plays and whether the side to move is not its own,
// after a two-machine load: by the kind, the role and the part saved.
// False for a kind that is no two-machine kind.
bool board_two_machine_sides(int game_type, bool leading_machine, int saved_phase, int* local_side, int* auto_play);

// This machine's side and AutoPlay at one machine, by the kind of game and
// the side to move: the computer's sides are not the player's.
void board_one_machine_sides(int game_type, int current_player, int* local_side, int* auto_play);

// The defaults of a new board game: no selection, no units or areas, turn 1
// at time 7, the totals cleared, side 0 to move.
void reset_game_state();
