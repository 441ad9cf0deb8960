// The board battle's incoming-message fuzz target: a peer's messages on the
// demo board battle, with the property that every board order carried out
// was one the peer's player could give: a unit on the board of the side to
// move, which the peer plays, a move that ends on the path it had to the
// hex it was sent to, and an end of part of the peer's side while it moves.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/board/board_game_file.h"
#include "data/board/board_tables.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "platform/machine_state.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_order_messages.h"
#include "rules/board/board_saves.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/peer_feed.h"

namespace {

const std::string kDemoTables = std::string(IRONVALE_SOURCE_DIR) + "/tools/board_battles/pellslanding";

// The battle as loaded, put back before every input.
MachineStateImage g_battle;

// This machine plays side 1; the peer plays side 0, which moves first.
constexpr int kPeerSide = 0;

GameMessageHandlers g_rules;

void check_order_of_peer_side(char letter, int unit)
{
    const BoardBattle& b = gBoardBattle;
    if (unit < 0 || unit >= b.NumOfUnitsOnBoard) {
        fuzz_failure(std::string("a board order '") + letter + "' of unit " + std::to_string(unit) +
                     ", which the board does not hold, was carried out");
    }
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    const int side = b.s_unit_data[unit].player;
    if (side != CurrentPlayer || side != kPeerSide || b.s_unit_data[unit].move_allowance < 0) {
        fuzz_failure(std::string("a board order '") + letter + "' of unit " + std::to_string(unit) + " of side " +
                     std::to_string(side) + " was carried out from the peer of side " + std::to_string(kPeerSide));
    }
}

void checked_move(const MovePayload& p)
{
    check_order_of_peer_side('M', p.unit);
    BoardBattle& b = gBoardBattle;
    const BoardUnit& u = b.s_unit_data[p.unit];
    const int from = u.arrx * 100 + u.arry;
    int path[BOARD_MOVE_PATH_LEN];
    int count = 0;
    get_move_path(b, p.unit, p.hex, &count, path);
    g_rules.move(p);
    const int to = u.arrx * 100 + u.arry;
    if (to != from && std::find(path, path + count, to) == path + count) {
        fuzz_failure("board unit " + std::to_string(p.unit) + " moved from hex " + std::to_string(from) + " to hex " +
                     std::to_string(to) + ", off its path to hex " + std::to_string(p.hex));
    }
}

void checked_formation(const FormationPayload& p)
{
    check_order_of_peer_side('F', p.unit);
    g_rules.formation(p);
}

void checked_dig_in(const DigInPayload& p)
{
    check_order_of_peer_side('D', p.unit);
    g_rules.dig_in(p);
}

void checked_rest(const RestPayload& p)
{
    check_order_of_peer_side('R', p.unit);
    g_rules.rest(p);
}

void checked_end_turn(const EndTurnPayload& p)
{
    if (p.side != CurrentPlayer || p.side != kPeerSide) {
        fuzz_failure("the end of side " + std::to_string(p.side) + "'s part was carried out while side " +
                     std::to_string(CurrentPlayer) + " moves, from the peer of side " + std::to_string(kPeerSide));
    }
    g_rules.end_turn(p);
}

void init_board_message_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    std::string error;
    if (!load_rule_tables(&error)) {
        fuzz_failure("the rule tables did not load: " + error);
    }
    // The demo board battle, written as its scenario file and loaded into play.
    auto board = std::make_unique<BoardBattle>();
    if (!read_board_tables(kDemoTables, board.get(), &error)) {
        fuzz_failure("the demo board battle's tables did not read: " + error);
    }
    std::vector<std::uint8_t> bytes;
    build_board_game_file(*board, nullptr, &bytes);
    const std::string path = fuzz_input_file("pellslanding.dat", bytes.data(), bytes.size());
    gNumMachines = 2;
    net_game = 1;
    if (!load_board_game_file(path.c_str(), false, false, &error)) {
        fuzz_failure("the demo board battle did not load: " + error);
    }
    GameType = 6;
    LocalSide = 1 - kPeerSide;
    humanside = 1 - kPeerSide;
    AutoPlay = 1;
    link_hooks.net_receive_message = receive_peer_feed;
    g_rules = default_message_handlers();
    gMessageHandlers.move = checked_move;
    gMessageHandlers.formation = checked_formation;
    gMessageHandlers.dig_in = checked_dig_in;
    gMessageHandlers.rest = checked_rest;
    gMessageHandlers.end_turn = checked_end_turn;
    g_battle = capture_machine_state();
}

void fuzz_board_message_input(const std::uint8_t* data, std::size_t size)
{
    restore_machine_state(g_battle);
    carry_out_peer_input(data, size);
}

// The peer's opening orders: each unit of its side on the board moves to a
// cell of its area, changes formation, rests and digs in, with orders for the
// side not to move and hexes off the board among them.
std::vector<std::string> board_message_seeds()
{
    restore_machine_state(g_battle);
    std::string moves;
    std::string own_orders;
    BoardBattle& b = gBoardBattle;
    for (int unit = 0; unit < b.NumOfUnitsOnBoard; ++unit) {
        const BoardUnit& u = b.s_unit_data[unit];
        if (u.player != kPeerSide || u.arrival_turn != -1) {
            continue;
        }
        calculate_movement_area(b, unit, 0);
        for (int x = b.settings.x_hex - 1; x >= 0; --x) {
            for (int y = b.settings.y_hex - 1; y >= 0; --y) {
                if (b.world_map[x][y].mark == 0 && x * 100 + y != u.arrx * 100 + u.arry &&
                    can_unit_move_into_hex(b, unit, x * 100 + y) == ENTRY_OK) {
                    moves += peer_message_bytes(make_move_message(unit, x * 100 + y, MOVE_PLAIN, 1));
                    x = y = -1;
                }
            }
        }
        own_orders += peer_message_bytes(make_formation_message(unit, 1));
        own_orders += peer_message_bytes(make_rest_message(unit, 1044, 0, 1));
        own_orders += peer_message_bytes(make_dig_in_message(unit, 1044, 0, 1));
    }
    const std::string refused = peer_message_bytes(make_move_message(12, 1113, MOVE_PLAIN, 1)) +
                                peer_message_bytes(make_move_message(0, 5510, MOVE_PLAIN, 1)) +
                                peer_message_bytes(make_move_message(0, 101, MOVE_APPROACH, 1));
    // The peer's part ended, then orders and ends of part that are no longer its.
    const std::string end_of_part = peer_message_bytes(make_end_turn_message(kPeerSide, 1044));
    const std::string past_its_part =
        end_of_part + moves + end_of_part + peer_message_bytes(make_end_turn_message(1 - kPeerSide, 1041));
    restore_machine_state(g_battle);
    return {moves, own_orders, refused + moves, moves + past_its_part};
}

}  // namespace

const FuzzTarget& board_message_fuzz_target()
{
    static const FuzzTarget target = {"board_messages", init_board_message_fuzzing, fuzz_board_message_input,
                                      board_message_seeds};
    return target;
}
