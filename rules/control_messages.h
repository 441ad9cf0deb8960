// The game-control, chat and end-of-turn messages, which keep two machines in
// step outside the unit actions.
#pragma once

#include "rules/game_message.h"

// The end of the side's part, for every machine, with the resupply level
// chosen for the units that did nothing (a SupplyLevel).
GameMessage make_end_turn_message(int side, int amount);

void handle_game_control_message(const GameControlPayload& p);
// Runs the turn changeover, when the side to move sent it during a part.
void handle_end_turn_message(const EndTurnPayload& p);
void handle_chat_message(const ChatPayload& p);
