// The clocks the game reads: the millisecond tick count that stamps game
// messages and times waits, and the wall clock of the log time stamps. Tests
// set both by hand.
#pragma once

#include <cstdint>

// Milliseconds since the program started (wraps after 49 days, as a tick count does).
std::uint32_t get_tick_count();

// Milliseconds since 1970-01-01 UTC.
std::int64_t get_wall_time_ms();

// From now on both clocks read the given values and move only when told to.
void set_manual_clock(std::uint32_t tick, std::int64_t wall_ms);
void advance_manual_clock(std::uint32_t ms);
// Back to the real clocks.
void use_real_clock();
// True while the clocks are set by hand.
bool is_manual_clock();
