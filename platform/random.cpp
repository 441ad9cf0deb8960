// The three generators of one formula.
#include "platform/random.h"

#include "platform/machine_state.h"

namespace {

std::uint32_t g_own_seed = 0;
std::uint32_t g_rules_seed = 1;
std::uint32_t g_presentation_seed = 1;

LOCAL_STATE(g_own_seed);
SCRATCH_STATE(g_rules_seed);
LOCAL_STATE(g_presentation_seed);

// Advances the caller's seed in place. Seed 1 becomes 2745024, whose bits from 16 up give 41.
int next_value(std::uint32_t& seed)
{
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFFu);
}

}  // namespace

void set_random_seed(std::uint32_t seed)
{
    g_own_seed = seed;
}

int get_random_number()
{
    return next_value(g_own_seed);
}

// Handing this value back to set_random_seed resumes the sequence at the same point.
std::uint32_t get_random_seed()
{
    return g_own_seed;
}

void seed_rules_random(std::uint32_t seed)
{
    g_rules_seed = seed;
}

int rules_random()
{
    return next_value(g_rules_seed);
}

std::uint32_t get_rules_random_seed()
{
    return g_rules_seed;
}

void seed_presentation_random(std::uint32_t seed)
{
    g_presentation_seed = seed;
}

int presentation_random()
{
    return next_value(g_presentation_seed);
}

// The order matters: the draw moves the rules seed one step on, while the presentation seed stays
// at the time itself.
void seed_random_generators_at_startup(std::uint32_t seconds_now)
{
    seed_rules_random(seconds_now);
    const int r = rules_random();
    // The largest draw, 32767, gives 29999, and the product still fits an int.
    set_random_seed(static_cast<std::uint32_t>(r * 30000 / 32768));
    seed_presentation_random(seconds_now);
}
