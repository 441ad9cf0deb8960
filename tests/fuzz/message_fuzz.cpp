// The incoming-message fuzz target: a peer's messages on the loaded demo battle.
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok_tables.h"
#include "platform/game_state.h"
#include "platform/machine_state.h"
#include "rules/hooks.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/turn_changeover.h"
#include "rules/vok/formula_support.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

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
    std::string error;
    if (!load_rule_tables(&error)) {
        fuzz_failure("the rule tables did not load: " + error);
    }
    // The rules wired as start-up wires them; this machine sees its own side.
    data_rules_hooks.update_command_range_flags = update_command_range_flags;
    data_rules_hooks.VOK_end_side_turn = VOK_end_side_turn;
    rules_action_view_hooks.VOK_is_unit_visible = [](int u) {
        return gUnitDataTable[u].side == LocalSide || gUnitDataTable[u].spotted ? 1 : 0;
    };
    if (!load_scenario_files("ashford.nsc", &error)) {
        fuzz_failure("the demo battle did not load: " + error);
    }
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
    }
    GameType = 6;
    play_level = 2;
    FOW = 1;
    LOS = 1;
    gNumMachines = 2;
    LocalSide = 0;
    humanside = 0;
    rules_net_hooks.net_receive_message = receive_from_feed;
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
