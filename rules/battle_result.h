// The grade of a finished battle (the battle result level 1 to 5, seen from
// side 0) and the one-time booking of its result: the early-end bonus on the
// weapon cost captured, the armies' left-over supply and the campaign totals.
#pragma once

// The levels, seen from side 0.
inline constexpr int RESULT_MAJOR_VICTORY_0 = 1;
inline constexpr int RESULT_MINOR_VICTORY_0 = 2;
inline constexpr int RESULT_DRAW = 3;
inline constexpr int RESULT_MINOR_VICTORY_1 = 4;
inline constexpr int RESULT_MAJOR_VICTORY_1 = 5;

// The level last graded; 0 before a battle has ended. The campaign's battle
// list takes it.
extern int battle_result_level;
// 1 once the battle's result has been booked; a battle start clears it.
extern int battle_result_counted;

// The side that earns the early-end step: when the battle ended early, the
// side that still holds units while the other holds none; -1 otherwise
// (a battle ended early with both armies in the field earns no one a step).
int early_end_side(int ended_early, int first_has_units, int second_has_units);

// The level from the two sides' victory points (each below 1 counted as 1):
// ratio first / second above 4 is 1, above 2 is 2, from 0.5 to 2 is 3, from
// 0.25 below 0.5 is 4, below 0.25 is 5; then the early-end side (-1 none)
// moves it one step its way, within 1 to 5.
int battle_result_grade(int first_victory_points, int second_victory_points, int early_side);

// Grades the ended battle and books its result once: the early-end side's
// weapon cost captured x 1.25 and the other's x 0.75 (rounded, halves away
// from zero), each side's army supply added to it, and in a campaign the
// battle's killed, wounded and victory points added to the campaign totals.
// Every later call returns the level booked, changing nothing. The end of
// the battle books it, from its game message on every machine alike, before
// the save that the end offers; a battle started has none booked, and a
// battle loaded has what its save held.
int compute_battle_result();

void reset_battle_result();
