// Capture and restore of a machine's registered globals.
#include "platform/machine_state.h"

#include <gtest/gtest.h>

#include "platform/random.h"
#include "platform/sound_pump.h"

namespace {

// Puts two registered globals at known values, captures them, overwrites them and restores the
// image, then restores the initial state; every expected value differs from the one before it, so
// neither restore can pass by doing nothing.
TEST(MachineState, RestoreBringsBackEveryRegisteredGlobal)
{
    modem_call_depth = 1;
    seed_rules_random(77);
    const MachineStateImage image = capture_machine_state();

    modem_call_depth = 0;
    seed_rules_random(5);
    restore_machine_state(image);
    EXPECT_EQ(modem_call_depth, 1);
    EXPECT_EQ(get_rules_random_seed(), 77u);

    restore_initial_machine_state();
    EXPECT_EQ(modem_call_depth, 0);
    EXPECT_EQ(get_rules_random_seed(), 1u);
}

}  // namespace
