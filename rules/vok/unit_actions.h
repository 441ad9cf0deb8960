// The unit-action messages of the vok engine: their handlers, which every
// machine runs on the same message, the builders of the move and formation
// messages, and the undo of a held action.
#pragma once

#include "rules/game_message.h"

// Builders of the move and the formation change (the other types' are with
// the unit orders). With all_machines 0 the message is for this machine only:
// held, and undoable until the next send.
// replace_leader 1: the player agreed to replace the unit's wounded commander
// before the move (VOK_ask_leader_replacement). budget: the movement points
// the computer fixed for the move, -1 for none.
GameMessage make_move_message(int unit, int hex, int approach, int all_machines, int replace_leader = 0,
                              int budget = -1);
GameMessage make_formation_message(int unit, int all_machines);

// A move of a unit that stands in no hex's list (yet to arrive, or taken off
// the map) is dropped.
void handle_move_message(const MovePayload& p);
void handle_formation_message(const FormationPayload& p);
void handle_combat_message(const CombatPayload& p);
void handle_dig_in_message(const DigInPayload& p);
void handle_rest_message(const RestPayload& p);
void handle_reform_message(const ReformPayload& p);
void handle_morale_boost_message(const MoraleBoostPayload& p);
void handle_attach_message(const AttachPayload& p);
void handle_unit_exit_message(const ExitPayload& p);

// Kept when a message is held, for its undo: the rules generator's seed, the
// unit lists of the unit's hex and every unit's spotted flag.
void keep_undo_state(int unit);
// The undo command: the held action is taken back here and never sent. The
// unit's record, its place in the hex lists, the spotted flags and the rules
// generator are put back as they were when it was held, and the unit is
// selected again. 0 when nothing is held (the caller plays the refusal).
int undo_held_message();
