// The unit-action messages of the vok engine: their handlers, which every
// machine runs on the same message.
#pragma once

#include "rules/game_message.h"

void handle_move_message(const MovePayload& p);
void handle_formation_message(const FormationPayload& p);
void handle_combat_message(const CombatPayload& p);
void handle_dig_in_message(const DigInPayload& p);
void handle_rest_message(const RestPayload& p);
void handle_reform_message(const ReformPayload& p);
void handle_morale_boost_message(const MoraleBoostPayload& p);
void handle_attach_message(const AttachPayload& p);
void handle_unit_exit_message(const ExitPayload& p);
