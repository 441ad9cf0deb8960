// The shared test entry point: every test starts from the program's start-up
// state, with the headless system box and a clock set by hand.
#include <gtest/gtest.h>

#include "data/battle_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "net/loopback_link.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_locator.h"
#include "platform/guarded_file.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/palette.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/window.h"
#include "platform/work_buffers.h"
#include "rules/combat_log.h"
#include "tests/tripwire/hook_tripwire.h"
#include "view/map_view.h"

namespace {

// The program's state at start-up, with the test doubles in place.
void start_fresh()
{
    restore_initial_machine_state();
    reset_platform_hooks();
    reset_game_hooks();
    reset_game_hooks();
    reset_loopback_link();
    use_headless_system_box();
    clear_system_box_script();
    load_message_strings();
    set_revision_text("2.01a");
    set_manual_clock(1000, 867974400000);  // 1997-07-04 00:00:00 UTC
    set_trace_log_files("logs\\tarni.log", "logs\\ai.log");
    reset_rule_tables();
    reset_battle_state();
    init_open_file_table();
    reset_file_locator();
    set_combat_log_file("logs\\combat.log");
    reset_window_layer();
    reset_display();
    reset_surfaces();
    reset_palette();
    reset_map_view();
    reset_work_buffers();
    arm_hook_tripwire();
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
