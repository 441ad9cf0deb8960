// The choice of a hex beside another for an approach or a retreat, the cuts
// of a planned path to what a unit can pay for and stand in, and the computer
// player's count of enemies near a hex.
#pragma once

// The hex next to P toward Q (form not 0: the approach of a close attack) or
// away from Q (form 0: a retreat) where the unit may stand, or -1. A hex held
// by one unit of the unit's own side is passed through. depth bounds the
// chain of retreats through friendly hexes; below 0 gives -1.
int VOK_find_hex_near(int unit, int hex_p, int hex_q, int form, int depth);
// VOK_find_hex_near with depth 10.
int VOK_get_approach_hex(int unit, int hex_p, int hex_q, int form);

// The last hex of the path (path[0] the start) that the unit's movement
// points pay for and where it may stand; the unit's own hex when none. With
// fleeing the steps cost the fleeing cost and the stacking test is that of a
// flight.
int trim_path_to_move_points(int unit, const int* path, int count, int fleeing);
// The computer player's cut: ordinary costs, and the walk ends after a step
// whose second movement value exceeds the points left; path[0] when no step
// is paid for.
int trim_ai_path_to_move_points(int unit, const int* path, int count);
// The computer player's cut that stops before the first hex with enemies
// within the radius.
int trim_ai_path_short_of_enemies(int unit, const int* path, int count, int radius);

// The number of units not of the unit's side within the radius (in hexes) of
// the hex.
int count_enemy_units_in_radius(int unit, int hex, int radius);
