// The vok combat report: its after-combat values, whether this machine shows
// it, and the wait of its screen.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The report closes by itself after this long.
inline constexpr std::uint32_t COMBAT_REPORT_TIMEOUT_MS = 10000;
// The report's wait between its idle steps while no input comes.
inline constexpr std::uint32_t COMBAT_REPORT_IDLE_WAIT_MS = 10;

// A unit's weight in the report's strength columns: its fire power rating
// x 0.05 at regiment scale, else x 0.01, rounded.
int VOK_combat_report_strength(int unit);

// Adds to gCombatReport what the attack in gAttack left: the strength of each
// valid defender and attacker to its side's strength after the combat, and
// the effective strength of those lost to the battle (state 5) to its side's
// casualties; and names the units that fought: the valid defenders in the
// report's defender slots (-1 for an empty or stale one), the attacker kept
// while it is valid. Game state: every machine runs it alike.
void VOK_fill_combat_report_after_values();

// Whether the player at this machine sees the report, by ShowCombatReport and
// AutoPlay (1 while the side to move, the attacker, is not played here).
bool VOK_combat_report_wanted();

// After an attack's scoring: fills the after-combat values, then, when this
// machine shows the report, runs its screen (the battle view's) with the
// frame window enabled and the selected hexes kept, and refreshes the map.
// Returns when the report has closed.
void VOK_run_combat_report();

// The report screen's wait, for its window: gives the window the keyboard
// focus and runs a modal loop that dispatches the window's own messages and
// the paints, drops every other message, keeps the idle step running without
// carrying out game messages (waiting for input on the clock between its
// steps), and ends when VOK_end_combat_report is called
// or COMBAT_REPORT_TIMEOUT_MS have passed. Nothing when the window does not
// exist. Returns MODAL_FINISHED, or MODAL_QUIT when the program is ending.
int VOK_wait_for_combat_report(WindowHandle window);

// The report's OK: ends the wait.
void VOK_end_combat_report();
