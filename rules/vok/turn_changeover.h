// The vok turn changeover: the end of a side's part (late arrivals, the rest
// of the units that did nothing, the decay of morale modifiers, the points of
// held hexes), the change of part and turn, the end of the battle, who moves
// now, the screen of the new part, and the start of that part (arrivals, the
// per-turn reset, command ranges, the computer's set-up, the first unit).
// Every machine of a game runs it from the same end-of-turn message.
#pragma once

#include "data/game_state.h"

// The resupply level carried by the last end-of-turn message (SupplyLevel).
extern int gEndTurnResupplyAmount;
// Set by the briefing when it starts a battle; cleared at the first change of part.
extern int gFirstTurnAfterBriefing;

// The whole changeover. The end-of-turn message passes -1, the unit removal
// 0; with gLoading set only the bookkeeping of the change runs.
void VOK_end_side_turn(int finish);
// The end of the side's part: its arrivals that are due, then the end-of-turn
// resupply, whose rest messages every machine carries out before going on.
void VOK_finish_side_part(int finish);
// Sends a quiet rest for every unit of the side to move in good order that
// stands on the map and did nothing this part (from one machine only); the
// level used.
int VOK_end_of_turn_resupply(int finish);
// The start of the side's part: arrivals, the per-turn reset and the command
// ranges (not while loading), then the computer's set-up.
void VOK_start_side_part(int side, int finish);

// Puts the side's units due by the turn on the map, each in its hex or the
// first free neighbour, and reports who came and who was blocked; 1.
int VOK_place_arriving_reinforcements(int side, int turn, int finish);
// 1 when a unit of the side has an arrival turn that is not 0 and not after the turn.
int VOK_arrivals_due(int side, int turn);
// One line of the arrival report into dbfr.
void VOK_format_arrival_line(int unit, int blocked);

// 1 when the battle is over (and ends it): a side has no unit left, or the
// last turn's second part has ended.
int VOK_check_end_of_battle();
void VOK_end_battle();
// With own set, 1 when no unit of the side is left (every unit killed); with
// own 0, the same for every other side. 1 too when there are no units.
int VOK_side_eliminated(int side, int own);
// 1 when exactly one of the previous and the current time of day is night.
int VOK_light_changed();
// Every unit's movement allowance back, its per-turn marks cleared.
void VOK_reset_units_for_new_turn(int finish);

// The first unit of the side that can be given orders (on the map and in the
// battle), -1 when there is none.
int VOK_first_unit_to_order(int side);

void reset_turn_changeover();
