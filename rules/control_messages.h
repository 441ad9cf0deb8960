// The game-control, chat and end-of-turn messages, which keep two machines in
// step outside the unit actions.
#pragma once

#include "rules/game_message.h"

void handle_game_control_message(const GameControlPayload& p);
void handle_end_turn_message(const EndTurnPayload& p);
void handle_chat_message(const ChatPayload& p);
