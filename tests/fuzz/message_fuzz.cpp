// The incoming-message fuzz target: a peer's messages on the loaded demo
// battle, with the property that every move or exit carried out was one the
// peer's player could give: a unit of the side to move, which the peer
// plays, to a hex within its reach or off the map from an exit hex.
#include <cstring>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "rules/battle_start.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/rest_and_supply.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/peer_feed.h"
#include "tests/harness/demo_battle_play.h"

namespace {

// The battle as loaded, put back before every input.
MachineStateImage g_battle;

// This machine plays side 1; the peer plays side 0, which moves first.
constexpr int kPeerSide = 0;

GameMessageHandlers g_rules;

// The unit an order names is in the table and of the side to move, which the
// peer plays: the property of every unit order carried out from the peer.
void check_order_of_peer_side(char letter, int unit)
{
    if (unit < 0 || unit >= gNumUnits) {
        fuzz_failure(std::string("an order '") + letter + "' of unit " + std::to_string(unit) +
                     ", which the table does not hold, was carried out");
    }
    const int side = gUnitDataTable[unit].side;
    if (side != CurrentPlayer || side != kPeerSide) {
        fuzz_failure(std::string("an order '") + letter + "' of unit " + std::to_string(unit) + " of side " +
                     std::to_string(side) + " was carried out from the peer of side " + std::to_string(kPeerSide) +
                     " with side " + std::to_string(CurrentPlayer) + " to move");
    }
}

// The move handler with the property around it: the reach is worked out
// before the handler runs, from the points the unit has then, and the hex it
// ends on must lie within it.
void checked_move(const MovePayload& p)
{
    check_order_of_peer_side('M', p.unit);
    const UnitData& u = gUnitDataTable[p.unit];
    const int from = u.hex;
    const int points = u.move_points;
    static MoveCostCell reach[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
    VOK_find_reachable_hexes(p.unit, 0, -1, 0, 0);
    std::memcpy(reach, gMoveCostGrid, sizeof reach);
    g_rules.move(p);
    const int to = gUnitDataTable[p.unit].hex;
    if (to == from) {
        return;
    }
    if (map_hex_in_play(to) == nullptr || reach[to / 100][to % 100].cost == NO_NOTHING) {
        fuzz_failure("unit " + std::to_string(p.unit) + " moved from hex " + std::to_string(from) + " to hex " +
                     std::to_string(to) + ", beyond its reach of " + std::to_string(points) + " points");
    }
}

void checked_exit(const ExitPayload& p)
{
    check_order_of_peer_side('E', p.unit);
    const UnitData& u = gUnitDataTable[p.unit];
    const WorldHex* h = world_hex(u.hex);
    if (h == nullptr || h->victory_points[kPeerSide] == 0 || h->supply_source[kPeerSide] == 0) {
        fuzz_failure("unit " + std::to_string(p.unit) + " left the map from hex " + std::to_string(u.hex) +
                     ", no exit hex of its side");
    }
    g_rules.unit_exit(p);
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
    LocalSide = 1 - kPeerSide;
    humanside = 1 - kPeerSide;
    link_hooks.net_receive_message = receive_peer_feed;
    g_rules = default_message_handlers();
    gMessageHandlers.move = checked_move;
    gMessageHandlers.unit_exit = checked_exit;
    g_battle = capture_machine_state();
}

void fuzz_message_input(const std::uint8_t* data, std::size_t size)
{
    restore_machine_state(g_battle);
    carry_out_peer_input(data, size);
}

// The peer's player's opening part: each unit's first order as the demo's
// scripted player gives it, then the end of the part.
std::vector<std::string> message_seeds()
{
    restore_machine_state(g_battle);
    std::string feed;
    for (int unit = 0; unit < gNumUnits; ++unit) {
        GameMessage order{};
        if (peek_next_order(unit, &order)) {
            feed += peer_message_bytes(order);
        }
    }
    feed += peer_message_bytes(make_end_turn_message(kPeerSide, SUPPLY_FULL));
    restore_machine_state(g_battle);
    return {feed};
}
