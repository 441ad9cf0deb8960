// The demo battle played in the real 640 x 480 window with a software
// renderer, driven by a timer routine of the test; the run's exit code.
#pragma once

#include <cstdint>

#include "platform/window.h"

int run_demo_battle_in_window(TimerCallback drive, std::uint32_t interval_ms);
