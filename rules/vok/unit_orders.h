// The unit orders of the vok engine besides moves and formation changes: the
// builders of their game messages (digging in, resting, rallying, morale
// boosts, moving an attachment, leaving the map, attacks and the no-action
// message), what their handlers carry out on every machine, and the closing
// step that every unit action ends with.
#pragma once

#include "rules/game_message.h"

// Builders. Each fills a fresh message of its type with the unit of bytes 4-7
// and the payload; all_machines non-zero sends it to every machine, 0 to this
// machine only (held there until the next message, and open to undo until
// then). The send stamps it.
GameMessage make_dig_in_message(int unit, int amount, int engineer, int all_machines);
GameMessage make_rest_message(int unit, int amount, int quiet, int all_machines);
GameMessage make_reform_message(int unit, int steps, int all_machines);
GameMessage make_morale_boost_message(int unit, int steps, int all_machines);
GameMessage make_attach_message(int losing_unit, int gaining_unit, int org_index, int all_machines);
GameMessage make_unit_exit_message(int unit, int all_machines);
// Attacks and the no-action message always go to every machine. The fire
// values are taken by their own index; the message lays them out in its order.
GameMessage make_combat_message(int unit, int hex, int kind, const int fire_values[5], int boost_steps);
GameMessage make_no_action_message();

// What the handlers carry out (the handlers mark the action as running
// around these).
void VOK_carry_out_dig_in(const DigInPayload& p);
void VOK_carry_out_rest(const RestPayload& p);
void VOK_carry_out_reform(const ReformPayload& p);
void VOK_carry_out_morale_boost(const MoraleBoostPayload& p);
void VOK_carry_out_attach(const AttachPayload& p);
void VOK_carry_out_unit_exit(const ExitPayload& p);
// Carries out an attack message on this machine: a charge pays its boost
// steps, the driver of the kind runs (a close attack only while the target is
// still adjacent), then the attacker acts again or is done.
void VOK_carry_out_attack(const CombatPayload& p);

// 1 when the handlers can carry out an order of the unit (an index of the
// table) toward the hex (on the map in play; NO_NOTHING for none); else the
// order is logged and 0 returned. Nothing a message names reaches an
// assertion of the rules.
int VOK_order_can_be_carried_out(int unit, int hex);

// Makes the unit the current one and, when the player at this machine may
// see it, centres the view on it.
void VOK_make_unit_current(int unit);

// 1 when the unit's movement points still pay for something: a formation
// change or an attack from its hex, or a step into a neighbour.
int VOK_unit_has_moves_left(int unit);
// The closing step of a unit action: a unit whose points pay for nothing more
// has spent them and is done; the next unit is selected when the player at
// this machine moves and asked for it.
void VOK_close_unit_action(int unit);
// The closing step without its test: the unit has spent its points and is done.
void VOK_finish_unit_action(int unit);
