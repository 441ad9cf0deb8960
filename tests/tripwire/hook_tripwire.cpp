// The hook tripwire: the game state's digest before and after the outermost
// presentation hook's call, compared.
#include "tests/tripwire/hook_tripwire.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "data/hooks.h"
#include "platform/reset_registry.h"
#include "platform/machine_state.h"

namespace {

int g_depth = 0;
std::uint64_t g_before = 0;

void before_hook(const char*)
{
    if (g_depth++ == 0) {
        g_before = game_state_digest();
    }
}

void after_hook(const char* hook)
{
    if (--g_depth == 0 && game_state_digest() != g_before) {
        ADD_FAILURE() << "The presentation hook " << hook << " changed the game's state";
    }
}

}  // namespace

void arm_hook_tripwire()
{
    g_depth = 0;
    presentation_hook_watch = {before_hook, after_hook};
}

// Every test starts with the tripwire armed.
RESET_ENTRY(arm_hook_tripwire);
