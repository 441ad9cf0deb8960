// A save stopped at one of its steps as a kill stops it: the file sets' step
// hook throws at that step, so nothing after it runs and nothing is cleaned
// up, and the test goes on in the same process to see what the next read
// makes of the folder.
#pragma once

#include "platform/file_set.h"

struct SaveKilled {};

namespace killed_save_detail {
inline int g_steps = 0;
inline int g_kill_at = 0;
inline void count_step(const char*)
{
    if (++g_steps == g_kill_at) {
        throw SaveKilled{};
    }
}
}  // namespace killed_save_detail

// Runs the save, killed at the given step (from 1; 0 never). The steps the
// save took when it ran to its end, -1 when it was killed, -2 when it failed.
template <class Save>
int run_save_killed_at(int kill_at, Save save)
{
    using namespace killed_save_detail;
    g_steps = 0;
    g_kill_at = kill_at;
    gFileSetStepHook = count_step;
    int result = -2;
    try {
        result = save() ? g_steps : -2;
    } catch (const SaveKilled&) {
        result = -1;
    }
    gFileSetStepHook = nullptr;
    return result;
}
