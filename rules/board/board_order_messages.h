// The board engine's unit orders as game messages: the handlers that carry
// out a move, a change of formation, a dig in, a rest and the end of a
// side's part on every machine alike, the test of such an order between
// machines, the bounds that the incoming check holds an order to, and the
// save and load that the game-control request asks of a machine.
//
// A handler makes the message's unit the selected unit, so that what the
// order does after it (the next unit chosen, the area recomputed) is the same
// on every machine. The board has no attack, rally, attachment or exit by
// message yet: those letters have no handler here and are refused.
#pragma once

#include <cstddef>
#include <string>

#include "rules/game_message.h"

void handle_board_move_message(const MovePayload& p);
void handle_board_formation_message(const FormationPayload& p);
void handle_board_dig_in_message(const DigInPayload& p);
void handle_board_rest_message(const RestPayload& p);
// The end of a side's part: the change of part, when that side is the one to
// move during a part.
void handle_board_end_turn_message(const EndTurnPayload& p);

// The rules' tests of a board order in the state in play, for a sender who
// plays sender_side: a part is played, the unit is on the board, alive, of the
// side to move and played by the sender; a move's hex is on the board, not
// the unit's own, within its reach and open to it; the formation, dig-in and
// rest refusals of the unit orders. False with the reason in "why".
bool board_order_allowed(const GameMessage& message, int sender_side, char* why, std::size_t why_size);

// The units of the board battle in play and whether a hex is on its board.
int board_unit_count();
bool board_hex_on_map(int hexnum);

// The saved game of a board battle under a base name in the saved games'
// folder (the folder of a game between machines when two play): written from
// the battle in play, or loaded into play. False with the fault.
bool save_board_game_by_name(const char* name, std::string* error);
bool load_board_game_by_name(const char* name, std::string* error);
