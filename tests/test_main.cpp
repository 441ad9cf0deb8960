// The entry point of every test program: each test starts from the program's
// start-up state, with the headless system box and a clock set by hand. The
// modules linked into the program put their own state back through their
// reset entries, so a program of one layer's tests links that layer alone.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"

namespace {

// The program's state at start-up, with the test doubles in place.
void start_fresh()
{
    restore_initial_machine_state();
    run_reset_entries();
    use_headless_system_box();
    clear_system_box_script();
    load_message_strings();
    set_revision_text("2.01a");
    set_manual_clock(1000, 867974400000);  // 1997-07-04 00:00:00 UTC
    set_trace_log_files("logs\\tarni.log", "logs\\ai.log");
}

class StartEveryTestFresh : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { start_fresh(); }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    testing::UnitTest::GetInstance()->listeners().Append(new StartEveryTestFresh);
    // A death test's child process forwards no test events: it starts fresh here.
    start_fresh();
    return RUN_ALL_TESTS();
}
