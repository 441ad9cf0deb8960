// Handlers of the game-control, chat and end-of-turn messages. The screens,
// the turn change and the chat window that they drive belong to later layers;
// until those stand the handlers take the message and change nothing.
#include "rules/control_messages.h"

void handle_game_control_message(const GameControlPayload&) {}
void handle_end_turn_message(const EndTurnPayload&) {}
void handle_chat_message(const ChatPayload&) {}
