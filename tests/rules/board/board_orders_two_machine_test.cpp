// The board battle's unit orders played as game messages on two machines of
// the demo board battle: moves, changes of formation, digging in and rests
// keep the two digests equal after every message; orders the rules refuse
// (a unit of the side not to move, an unknown or eliminated unit, a hex off
// the board or out of reach) are refused alike on both, never carried out;
// the game-control request saves and loads a board game on both machines, and
// a save in the middle of the orders loads on a fresh machine with the digest
// it was saved with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/board/board_cells.h"
#include "data/board/board_geometry.h"
#include "data/game_state.h"
#include "data/question_box.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/system_box.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_order_messages.h"
#include "rules/board/board_saves.h"
#include "rules/board/board_turn_play.h"
#include "rules/board/board_unit_list.h"
#include "rules/board/board_unit_orders.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/order_checks.h"
#include "rules/rule_engine.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/board/scratch_game_path.h"

namespace {

std::vector<std::string> g_boxes;

// The orders as the player's buttons send them.
const GameMessage& rest_order(int unit)
{
    static GameMessage m;
    m = make_rest_message(unit, 1044, 0, 1);
    return m;
}

const GameMessage& dig_in_order(int unit)
{
    static GameMessage m;
    m = make_dig_in_message(unit, 1044, 0, 1);
    return m;
}

const GameMessage& formation_order(int unit)
{
    static GameMessage m;
    m = make_formation_message(unit, 1);
    return m;
}

class BoardOrdersTwoMachines : public testing::Test {
protected:
    void SetUp() override
    {
        (void)games_.saved_games_folder(2);
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) {
            g_boxes.push_back(std::string(caption) + "|" + text);
            return static_cast<int>(BOX_OK);
        };
        gNumMachines = 2;
        std::string error;
        ASSERT_TRUE(load_board_game_file(IRONVALE_BOARD_DEMO, false, false, &error)) << error;
        ASSERT_EQ(rule_engine_in_play_id(), ENGINE_BOARD);
        GameType = 6;
        CurrentPlayer = 0;
        BattlePhase = PHASE_FIRST_PART;
        FOW = 1;
    }
    void TearDown() override { host_hooks.scripted_answer = nullptr; }

    ScratchGamePath games_;

    // The farthest cell of the unit's area that it may stand in: what its
    // player would click on for a long move.
    static int far_hex_in_reach(int unit)
    {
        BoardBattle& b = gBoardBattle;
        calculate_movement_area(b, unit, 0);
        const BoardUnit& u = b.s_unit_data[unit];
        int best = -1;
        int best_distance = 0;
        for (int x = 0; x < b.settings.x_hex; ++x) {
            for (int y = 0; y < b.settings.y_hex; ++y) {
                const int hex = x * 100 + y;
                const int distance = board_hex_distance(u.arrx, u.arry, x, y);
                if (b.world_map[x][y].mark == 0 && distance > best_distance &&
                    can_unit_move_into_hex(b, unit, hex) == ENTRY_OK) {
                    best = hex;
                    best_distance = distance;
                }
            }
        }
        return best;
    }

    // The first unit of the side (from the given one on) that passes the
    // order's test at the machine: what a player may give it.
    static int unit_that_may(TwoMachineGame& game, int side, const GameMessage& (*order)(int unit), int from = 0)
    {
        int found = -1;
        game.peek(0, [&] {
            for (int unit = from; unit < gBoardBattle.NumOfUnitsOnBoard && found < 0; ++unit) {
                char why[160];
                if (gBoardBattle.s_unit_data[unit].player == side &&
                    board_order_allowed(order(unit), SENDER_PLAYS_BOTH, why, sizeof why)) {
                    found = unit;
                }
            }
        });
        return found;
    }

    struct Move {
        int unit = -1;
        int from = -1;
        int to = -1;
    };
    // The first unit of the side from the given one on that may move to the
    // farthest cell of its area, at the machine that plays the side.
    static Move move_a_player_may_give(TwoMachineGame& game, int side, int first)
    {
        Move move;
        game.peek(side, [&] {
            for (int unit = first; unit < gBoardBattle.NumOfUnitsOnBoard && move.unit < 0; ++unit) {
                const BoardUnit& u = gBoardBattle.s_unit_data[unit];
                const int to = u.player == side ? far_hex_in_reach(unit) : -1;
                char why[160];
                if (to >= 0 && board_order_allowed(make_move_message(unit, to, MOVE_PLAIN, 1), side, why, sizeof why)) {
                    move = {unit, u.arrx * 100 + u.arry, to};
                }
            }
        });
        return move;
    }

    // The host's first two orders: a long move, and a change of formation of
    // a unit after the mover.
    struct Opening {
        Move move;
        int former = -1;
    };
    static Opening opening_orders(TwoMachineGame& game)
    {
        Opening o;
        o.move = move_a_player_may_give(game, 0, 0);
        if (o.move.unit >= 0) {
            o.former = unit_that_may(game, 0, formation_order, o.move.unit + 1);
        }
        return o;
    }

    // A fresh machine, the guest of a new game of two, loads the saved game
    // with the digest it was saved with.
    static void load_on_a_fresh_guest(const std::string& path, std::uint64_t digest)
    {
        restore_initial_machine_state();
        gNumMachines = 2;
        net_game = 1;
        net_guest = 1;
        GameType = 6;
        std::string error;
        ASSERT_TRUE(load_board_saved_game(path.c_str(), &error)) << error;
        EXPECT_EQ(game_state_digest(), digest);
    }

    static int refused_on(TwoMachineGame& game, int machine)
    {
        int refused = 0;
        game.on(machine, [&] { refused = gRefusedOrders + gDroppedIncomingMessages; });
        return refused;
    }
};

TEST_F(BoardOrdersTwoMachines, ScriptedOrdersKeepBothMachinesAlike)
{
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();

    // Each order to a unit of its own.
    // Plain names, not structured bindings, which the lambdas below may not capture.
    const Opening opening = opening_orders(game);
    const auto& move = opening.move;
    const int former = opening.former;
    ASSERT_GE(former, 0);
    const int rester = unit_that_may(game, 0, rest_order, former + 1);
    ASSERT_GE(rester, 0);
    const int digger = unit_that_may(game, 0, dig_in_order, rester + 1);
    ASSERT_GE(digger, 0);
    int rester_points = 0;
    game.on(0, [&] { rester_points = gBoardBattle.s_unit_data[rester].move_points; });
    int formation_before = 0;
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    game.on(0, [&] { formation_before = gBoardBattle.s_unit_data[former].formation; });

    EXPECT_EQ(game.play({
                  {0, make_move_message(move.unit, move.to, MOVE_PLAIN, 1)},
                  {0, make_formation_message(former, 1)},
                  {0, make_rest_message(rester, 1044, 0, 1)},
                  {0, make_dig_in_message(digger, 1044, 0, 1)},
              }),
              -1)
        << game.differences();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [&] {
            const BoardBattle& b = gBoardBattle;
            // With the fog of war on, a sighting on the way may stop the move short.
            const int at = b.s_unit_data[move.unit].arrx * 100 + b.s_unit_data[move.unit].arry;
            EXPECT_NE(at, move.from) << "machine " << m;
            EXPECT_GE(find_unit_in_map_cell(b, move.unit, at / 100, at % 100), 0) << "machine " << m;
            EXPECT_EQ(b.s_unit_data[former].formation, 1 - formation_before) << "machine " << m;
            EXPECT_NE(b.s_unit_data[rester].unit_flags & UF_RESTING, 0) << "machine " << m;
            EXPECT_NE(b.s_unit_data[digger].unit_flags & UF_DUG_IN, 0) << "machine " << m;
            EXPECT_LT(b.s_unit_data[rester].move_points, rester_points) << "machine " << m;
            EXPECT_LT(find_unit_in_moveable_list(b, rester), 0) << "machine " << m << ": the rester is done";
            EXPECT_EQ(gRefusedOrders + gDroppedIncomingMessages, 0) << "machine " << m;
        });
    }

    // The host ends its part: the guest's side orders on both machines, and
    // the host's orders are refused.
    EXPECT_EQ(game.play({{0, make_end_turn_message(0, SUPPLY_NONE)}}), -1) << game.differences();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(CurrentPlayer, 1) << "machine " << m;
            EXPECT_EQ(BattlePhase, PHASE_SECOND_PART) << "machine " << m;
            EXPECT_EQ(AutoPlay, m == 1 ? 0 : 1) << "machine " << m << " plays side 1 only at the guest";
        });
    }
    const Move guest = move_a_player_may_give(game, 1, 0);
    ASSERT_GE(guest.unit, 0);
    EXPECT_EQ(game.play({
                  {1, make_move_message(guest.unit, guest.to, MOVE_PLAIN, 1)},
                  {0, make_formation_message(former, 1)},
              }),
              -1)
        << game.differences();
    game.on(0, [&] {
        EXPECT_NE(gBoardBattle.s_unit_data[guest.unit].arrx * 100 + gBoardBattle.s_unit_data[guest.unit].arry,
                  guest.from);
        EXPECT_EQ(gBoardBattle.s_unit_data[former].formation, 1 - formation_before) << "the host's order was refused";
    });
    EXPECT_EQ(refused_on(game, 0), 1);
    EXPECT_EQ(refused_on(game, 1), 1);
}

// The demo board battle from its first part to its end on two machines, each
// part ended by the end of part that the machine of the side to move sends,
// with a move of that side in every part: the digests stay equal after every
// message, an end of part for the side not to move changes nothing on
// either, the battle ends on both after side 1's last part, and a save made
// in its middle loads on a fresh machine with the digest it was saved with.
TEST_F(BoardOrdersTwoMachines, ABattleGoesFromPartToPartToItsEndOnBoth)
{
    start_side_turn(gBoardBattle, 0);
    const int last_turn = gBoardBattle.settings.last_turn;
    ASSERT_GT(last_turn, 2);
    ASSERT_LT(last_turn, 60);
    std::uint64_t saved_digest = 0;
    std::string saved_path;
    {
        TwoMachineGame game;
        game.seat_each_side_at_its_machine();
        int moves = 0;
        for (int part = 0; part < 2 * last_turn + 2; ++part) {
            int side = -1;
            int phase = 0;
            int turn = 0;
            game.on(0, [&] {
                side = CurrentPlayer;
                phase = BattlePhase;
                turn = currentturn;
            });
            if (phase == PHASE_BATTLE_RESULT) {
                break;
            }
            ASSERT_EQ(part / 2 + 1, turn) << "part " << part;
            ASSERT_EQ(part % 2, side) << "part " << part;
            const Move move = move_a_player_may_give(game, side, 0);
            if (move.unit >= 0) {
                ++moves;
                ASSERT_EQ(game.play({{side, make_move_message(move.unit, move.to, MOVE_PLAIN, 1)}}), -1)
                    << "part " << part << ": " << game.differences();
            }
            if (part == 3) {
                // The side not to move ends a part: dropped alike on both.
                const std::uint64_t before = game.digest(0);
                ASSERT_EQ(game.play({{1 - side, make_end_turn_message(1 - side, SUPPLY_NONE)}}), -1)
                    << game.differences();
                EXPECT_EQ(game.digest(0), before);
                EXPECT_EQ(game.digest(1), before);
                ASSERT_EQ(g_boxes.size(), 1u) << "the player is told of the refused order";
                EXPECT_EQ(g_boxes[0].substr(0, 14), "Order refused|");
                g_boxes.clear();
                // Saved at the guest by the host's request.
                ASSERT_EQ(game.play({{0, make_save_game_message("turns.sav")}}), -1) << game.differences();
                saved_path = (games_.saved_games_folder(2) / "turns.sav").string();
                ASSERT_TRUE(std::filesystem::exists(saved_path));
                saved_digest = game.digest(1);
            }
            ASSERT_EQ(game.play({{side, make_end_turn_message(side, SUPPLY_NONE)}}), -1)
                << "part " << part << ": " << game.differences();
            for (int m = 0; m < 2; ++m) {
                game.on(m, [m] {
                    if (BattlePhase != PHASE_BATTLE_RESULT) {
                        EXPECT_EQ(AutoPlay, CurrentPlayer == m ? 0 : 1) << "machine " << m;
                    }
                });
            }
        }
        EXPECT_GT(moves, last_turn) << "most parts had a move";
        for (int m = 0; m < 2; ++m) {
            game.on(m, [m, last_turn] {
                EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT) << "machine " << m;
                EXPECT_EQ(currentturn, last_turn) << "machine " << m;
                EXPECT_EQ(AutoPlay, 0) << "machine " << m;
            });
        }
        EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
        // The reserves came on in their turns, each told where its side is played.
        EXPECT_FALSE(g_boxes.empty());
        for (const std::string& box : g_boxes) {
            EXPECT_EQ(box.substr(0, 15), "Reinforcements|") << box;
        }
    }

    load_on_a_fresh_guest(saved_path, saved_digest);
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(currentturn, 2);
}

// Orders the board's rules refuse, each sent by the guest, whose side moves:
// refused alike on both machines (at the link or when it came up), nothing of
// the battle changed, no assertion.
TEST_F(BoardOrdersTwoMachines, OrdersTheBoardRefusesAreRefusedAlikeOnBoth)
{
    TwoMachineGame game;
    for (int m = 0; m < 2; ++m) {
        game.on(m, [] {
            CurrentPlayer = 1;
            BattlePhase = PHASE_SECOND_PART;
            // An eliminated unit of the guest's side.
            gBoardBattle.s_unit_data[11].move_allowance = -1;
        });
    }
    game.seat_each_side_at_its_machine();
    const BoardUnit guest_unit = gBoardBattle.s_unit_data[10];
    const int own_hex = guest_unit.arrx * 100 + guest_unit.arry;
    const struct {
        const char* what;
        GameMessage message;
        const char* reason;  // what the rules' test says
    } cases[] = {
        {"a unit of the side not to move", make_move_message(0, 1113, MOVE_PLAIN, 1), "not of the side to move"},
        {"a unit the battle does not hold", make_formation_message(400, 1), "is not in the battle"},
        {"an eliminated unit", make_formation_message(11, 1), "is eliminated"},
        {"a reinforcement still to arrive", make_move_message(19, 3030, MOVE_PLAIN, 1), "is not on the board"},
        {"a hex off the board", make_move_message(10, 5510, MOVE_PLAIN, 1), "is no hex to move"},
        {"a hex out of reach", make_move_message(10, 101, MOVE_PLAIN, 1), "beyond the reach"},
        {"the unit's own hex", make_move_message(10, own_hex, MOVE_PLAIN, 1), "is no hex to move"},
        {"an approach to no enemy", make_move_message(10, own_hex + 1, MOVE_APPROACH, 1), "holds no enemy"},
        {"an engineers' work", make_dig_in_message(10, 1044, 1, 1), "no engineers' work"},
        {"an attack, which the board carries no message of yet",
         [] {
             GameMessage m = blank_game_message('A', 10);
             m.set_recipients(TO_ALL_MACHINES);
             encode_payload(CombatPayload{10, 1113, ATTACK_FIRE, {}, 0}, m);
             return m;
         }(),
         "carries no order 'A'"},
    };
    for (const auto& c : cases) {
        game.peek(1, [&] {
            char why[160] = "";
            EXPECT_FALSE(board_order_allowed(c.message, 1, why, sizeof why)) << c.what;
            EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.what << ": " << why;
        });
    }
    const std::uint64_t before = game.digest(0);
    int refused = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(game.play({{1, c.message}}), -1) << c.what << ": " << game.differences();
        ++refused;
        EXPECT_EQ(refused_on(game, 0), refused) << c.what;
        EXPECT_EQ(refused_on(game, 1), refused) << c.what;
    }
    EXPECT_EQ(game.digest(0), before) << "nothing of the battle changed";
    EXPECT_EQ(game.digest(1), before);
}

// The host asks the guest to save in the middle of the orders; the saved
// game loads on a fresh machine with the digest it was saved with, and the
// host's load of it later brings both machines back to it.
TEST_F(BoardOrdersTwoMachines, AGameSavedInTheMiddleLoadsOnAFreshMachineAndOnBoth)
{
    std::uint64_t saved_digest = 0;
    std::string saved_path;
    {
        TwoMachineGame game;
        game.seat_each_side_at_its_machine();
        const auto [move, former] = opening_orders(game);
        ASSERT_GE(former, 0);
        ASSERT_EQ(game.play({
                      {0, make_move_message(move.unit, move.to, MOVE_PLAIN, 1)},
                      {0, make_formation_message(former, 1)},
                      {0, make_save_game_message("mid.sav")},
                  }),
                  -1)
            << game.differences();
        saved_path = (games_.saved_games_folder(2) / "mid.sav").string();
        ASSERT_TRUE(std::filesystem::exists(saved_path)) << "the guest saved the game";
        saved_digest = game.digest(1);
        EXPECT_EQ(game.digest(0), saved_digest);

        // Played on, then loaded again by the host's request on both.
        const Move later = move_a_player_may_give(game, 0, former + 1);
        ASSERT_GE(later.unit, 0);
        ASSERT_EQ(game.play({{0, make_move_message(later.unit, later.to, MOVE_PLAIN, 1)}}), -1) << game.differences();
        ASSERT_NE(game.digest(0), saved_digest);
        std::string error;
        game.on(0, [&] { ASSERT_TRUE(load_board_game_by_name("mid.sav", &error)) << error; });
        game.send(0, make_load_saved_game_message("mid.sav"));
        for (int m = 0; m < 2; ++m) {
            game.on(m, [m] {
                EXPECT_EQ(rule_engine_in_play_id(), ENGINE_BOARD) << m;
                EXPECT_EQ(LocalSide, m) << "each machine plays its own side after the load";
                EXPECT_EQ(AutoPlay, m == 0 ? 0 : 1) << m;
            });
        }
        EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
        EXPECT_EQ(game.digest(1), saved_digest) << game.differences();
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }

    load_on_a_fresh_guest(saved_path, saved_digest);
    EXPECT_EQ(LocalSide, 1);
}

}  // namespace
