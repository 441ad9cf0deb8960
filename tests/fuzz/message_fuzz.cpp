// The incoming-message fuzz target: a peer's messages on the loaded demo battle.
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/game_state.h"
#include "platform/machine_state.h"
#include "data/hooks.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/harness/demo_battle_play.h"

namespace {

// The battle as loaded, put back before every input.
MachineStateImage g_battle;

// What the link has left to hand over.
const std::uint8_t* g_feed = nullptr;
std::size_t g_feed_left = 0;

void receive_from_feed(GameMessage& out, int& slot)
{
    out = GameMessage{};
    slot = 1;
    const std::size_t n = g_feed_left < sizeof out.bytes ? g_feed_left : sizeof out.bytes;
    std::memcpy(out.bytes, g_feed, n);
    g_feed += n;
    g_feed_left -= n;
}

}  // namespace

void init_message_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    std::string error;
    if (!load_rule_tables(&error)) {
        fuzz_failure("the rule tables did not load: " + error);
    }
    wire_view_for_play();
    if (!load_and_start_battle("ashford.nsc", &error)) {
        fuzz_failure("the demo battle did not load: " + error);
    }
    ready_loaded_battle_for_play();
    gNumMachines = 2;
    LocalSide = 0;
    humanside = 0;
    link_hooks.net_receive_message = receive_from_feed;
    g_battle = capture_machine_state();
}

void fuzz_message_input(const std::uint8_t* data, std::size_t size)
{
    restore_machine_state(g_battle);
    g_feed = data;
    g_feed_left = size;
    while (g_feed_left > 0) {
        process_game_messages();
    }
    process_game_messages();
}
