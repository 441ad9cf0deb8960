// The main loop: takes the window messages, runs the idle step while none
// waits and then waits a little for the next input or timer instead of
// spinning, and ends with the quit message.
#pragma once

#include <cstdint>

// How long the loop waits for input after an idle step that found nothing waiting.
inline constexpr std::uint32_t IDLE_WAIT_MS = 10;

// Runs until the quit message; returns its exit code.
int run_main_loop();
// Loop turns and idle steps since start-up, for the tests.
extern int main_loop_turns;
extern int main_loop_idle_steps;
