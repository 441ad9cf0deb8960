// The tick count and wall clock, real or set by hand.
#include "platform/clock.h"

#include <chrono>

namespace {

bool g_manual = false;
std::uint32_t g_manual_tick = 0;
std::int64_t g_manual_wall = 0;

// A steady clock, so setting the system time does not make ticks jump.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

}  // namespace

std::uint32_t get_tick_count()
{
    if (g_manual) {
        return g_manual_tick;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start);
    // The cast keeps the low 32 bits, which gives the wrap to 0 after 4294967295.
    return static_cast<std::uint32_t>(ms.count());
}

std::int64_t get_wall_time_ms()
{
    if (g_manual) {
        return g_manual_wall;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void set_manual_clock(std::uint32_t tick, std::int64_t wall_ms)
{
    g_manual = true;
    g_manual_tick = tick;
    g_manual_wall = wall_ms;
}

// Moves both clocks by the same amount; the tick wraps while the 64-bit wall time runs on. The
// real clocks are unaffected.
void advance_manual_clock(std::uint32_t ms)
{
    g_manual_tick += ms;
    g_manual_wall += ms;
}

void use_real_clock()
{
    g_manual = false;
}

bool is_manual_clock()
{
    return g_manual;
}
