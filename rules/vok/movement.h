// Moving vok units along their paths: the zone of control, the hex unit
// lists, the fatigue of a step, the move itself and the change of formation.
#pragma once

// Hex unit lists. Add appends (a unit of class 2 goes first when the hex held
// one already); remove closes the list up, and with renumber lowers the unit
// numbers above the removed unit by one (after a deletion).
void VOK_add_unit_to_hex_list(int unit, int x, int y);
int VOK_find_unit_in_hex_list(int unit, int x, int y);
void VOK_remove_unit_from_hex_list(int unit, int place, int x, int y, int renumber);

// A step from hex a into its neighbour b with enemies next to both.
bool VOK_is_zone_of_control_step(int side, int hex_a, int hex_b);

// 1 when the unit may step into the hex now: its move cost there is above 0
// and it may stand there beside the units already in it. 0 for hex -1.
int can_unit_enter_hex(int unit, int hex);
// The same test, for the map's click on a hex of the unit's own side.
int VOK_stacking_check_with_message(int unit, int hex);

// The movement points the computer fixed for the move being carried out,
// which the move's message brought (-1 for none): set by the move's handler
// around the move, the same on every machine.
extern int gPendingMoveBudget;
// Outside a serial game gives the unit that budget, once (none is left after).
void VOK_apply_pending_move_points(int unit);

// The organisation and health a step costs at the rules level, with the
// step's fatigue count; the result stays at least 1.
void VOK_move_fatigue_organization(int unit, int count);
void VOK_move_fatigue_health(int unit, int count);

// One step: the unit's position, hex lists and spotting. 1 when the step
// asks the move to stop here (it showed an enemy that hidden units kept out
// of sight), else 0.
int VOK_move_unit_to_hex(int fleeing, int unit, int from, int to);

// The reach of a move: whether the unit's cheapest path to the hex can be
// paid step by step from the points it has now, over the costs in force.
enum MoveReach : int { MOVE_REACHABLE = 0, MOVE_UNIT_ROUTED = 1, MOVE_NO_PATH = 2, MOVE_BEYOND_POINTS = 3 };
// The test alone, without a question, notice or sound (a hex off the map
// has no path).
int VOK_move_reach(int unit, int hex);

// The check of the map's move click before it sends a move: 1 when the unit
// can get there now; with ask, refusals are explained. *moved becomes 1 once
// the steps are checked.
int VOK_can_unit_move_to_hex(int unit, int hex, int attack, int fleeing, int free, int* moved, int ask);

// Moves the unit along its cheapest path to the hex. 1 when every step was
// made and points are left, or when the unit leaves the map; else 0. *moved
// becomes 1 once it starts.
int VOK_move_unit_along_path(int unit, int hex, int attacking, int fleeing, int free, int* moved);

// Changes the unit between its two formations, paying the ground's cost.
// 1 when changed (or for a one-formation type), 0 when refused.
int VOK_change_formation(int unit, int redraw);
// The same test without messages.
int VOK_formation_change_allowed(int unit);
// The same test with the refusal notices, for the player's order.
int VOK_check_formation_change(int unit);
