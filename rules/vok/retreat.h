// Units off and onto the map during a vok combat, the move up into the battle
// hex, and the retreats and flights after a combat.
#pragma once

#include "rules/game_message.h"

// Takes the unit off the map (hex, column and row -1); its old hex recounts.
void VOK_take_unit_off_map(int unit);
// Puts the unit into the hex; that hex recounts.
void VOK_place_unit_in_hex(int unit, int hex);
// A melee attacker pays the step into the attacked hex; its hex does not change.
void VOK_move_unit_up_into_battle_hex(int attacker, int attacked_hex, int own_hex);

// Combat clip keys the retreat code queues (through the view).
enum RetreatClipKey : int {
    CLIP_FELL_BACK = 2,
    CLIP_FLED = 3,
    CLIP_TOOK_THE_SURRENDER = 7,
    CLIP_SURRENDERED = 8,
};

// A defender whose result is a retreat or a rout falls back one hex away from
// the attacker; with nowhere to go it surrenders (attacker adjacent) or
// deserts, and leaves the battle (state UNIT_LEAVING, removed when the combat
// is over). Every caller passes the two flags as 0 and 1. Returns 0.
int VOK_check_morale_after_melee(int unit_num_in_question, int flag_a, int flag_b);

// A defender gives up its ground: its attacked-from marks cleared, two
// supply points left behind (all below three), the enemy's capture unless
// the fire was friendly, and the notice.
void VOK_give_up_ground(int unit);

// The step of a retreat into its hex: a free fleeing move, through hexes of
// the unit's own side.
void move_unit_to_retreat_hex(int unit, int hex);

// The flight of a routed unit toward its senior commander or its side's
// supply train. -1: it reached the end of its flight and left the battle; 0:
// it found no way out and left the battle; 1: it fled (or, in a combat,
// stayed where it was). A unit that leaves in a combat stays in the table,
// off the map with state UNIT_LEAVING, for the combat's end to remove; outside
// a combat it is removed at once when it reached its goal.
int VOK_move_unit_away_from_enemy(int unit, int attacker_flag);

// The attacker of the slot back into its hex after the combat, or into a free
// hex next to the attacked hex, and its retreat or flight. With no hex at all
// it routs where it stands. Returns what the flight returns, else 0.
int VOK_place_attacker_after_combat(int slot);

// The end of turn's routed units of the side: each recovers a little, rallies
// by itself or flees; those that left the battle are removed.
void VOK_flee_routed_units(int side);

// The retreat of a unit whose morale forbids a forward move, which the move
// check offers: toward its senior commander, else its supply train, as far
// as its points go, sent as a move message that carries the retreat mode.
void VOK_retreat_toward_corps(int unit);

// The part of a retreat toward the corps that the move message carries: a
// move whose approach flag names a retreat sets the unit's retreat_mode to
// it. The move handler runs this on every machine before the move.
void VOK_take_retreat_mode_from_move(const MovePayload& move);

// 1 when the unit flees toward its retreat_hex (mode 2) and that hex is the
// hex at the column and row or one of its neighbours.
int VOK_flight_goal_reached(int column, int row, int unit);
// 1 when the commander's unit stands on the map and one of its neighbours was
// reached by the last search.
int VOK_corps_neighbour_reachable(int corps_num);
// The cheapest hex of the last search next to the commander's unit where the
// unit may stand; NO_NOTHING when none.
int VOK_best_hex_next_to_corps(int corps_num, int unit);
// The cheapest supply source of the side by the last search (or its first
// neighbour where the unit may stand); NO_NOTHING when the map has none.
int VOK_nearest_supply_source(int side, int unit);
