// The program in the real 640 x 480 window with a software renderer, driven
// by a timer routine of the test; the run's exit code. The first opens on the
// demo battle, the second on the scenario given (null: on no battle).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

int run_demo_battle_in_window(TimerCallback drive, std::uint32_t interval_ms);
int run_program_in_window(TimerCallback drive, std::uint32_t interval_ms, const char* start_battle);
// The program as a player starts it: on the title screen.
int run_title_in_window(TimerCallback drive, std::uint32_t interval_ms);

// Answers the program's own box or the resupply window when one is up (the
// turn's notice comes first): queues Enter and gives true; false while none is up.
bool answer_open_box();

// The whole window as it shows now, read back: 640 x 480 pixels, or none
// when it could not be read at that size.
std::vector<std::uint32_t> read_window_picture();
// Writes each 640 x 480 picture read back as screens/<name>.png of the build
// folder; a picture missing or not written fails the test.
void expect_window_pictures(const char* const* names, const std::vector<std::uint32_t>* pictures, int count);
