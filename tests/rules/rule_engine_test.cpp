// The rule engine records: what the vok engine brings, and the choice of the
// engine in play by a battle's start.
#include "rules/rule_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "data/board/board_records.h"
#include "data/game_state.h"
#include "rules/board/board_saves.h"
#include "rules/message_layer.h"

namespace {

class RuleEngineChoice : public testing::Test {
protected:
    void TearDown() override
    {
        choose_rule_engine(ENGINE_NONE);
        gMessageHandlers = default_message_handlers();
    }
};

// The message layer carries the serving engine's orders, and its own game
// controls, chat and names, which no engine record holds.
TEST_F(RuleEngineChoice, TheMessageLayerCarriesTheServingEnginesOrders)
{
    const GameMessageHandlers& orders = serving_rule_engine().orders;
    const GameMessageHandlers h = default_message_handlers();
    const struct {
        const char* what;
        const void* engine;
        const void* layer;
    } cases[] = {
        {"move", reinterpret_cast<const void*>(orders.move), reinterpret_cast<const void*>(h.move)},
        {"formation", reinterpret_cast<const void*>(orders.formation), reinterpret_cast<const void*>(h.formation)},
        {"combat", reinterpret_cast<const void*>(orders.combat), reinterpret_cast<const void*>(h.combat)},
        {"dig in", reinterpret_cast<const void*>(orders.dig_in), reinterpret_cast<const void*>(h.dig_in)},
        {"rest", reinterpret_cast<const void*>(orders.rest), reinterpret_cast<const void*>(h.rest)},
        {"reform", reinterpret_cast<const void*>(orders.reform), reinterpret_cast<const void*>(h.reform)},
        {"morale boost", reinterpret_cast<const void*>(orders.morale_boost),
         reinterpret_cast<const void*>(h.morale_boost)},
        {"attach", reinterpret_cast<const void*>(orders.attach), reinterpret_cast<const void*>(h.attach)},
        {"end of part", reinterpret_cast<const void*>(orders.end_turn), reinterpret_cast<const void*>(h.end_turn)},
        {"exit", reinterpret_cast<const void*>(orders.unit_exit), reinterpret_cast<const void*>(h.unit_exit)},
        {"order check", reinterpret_cast<const void*>(orders.order_allowed),
         reinterpret_cast<const void*>(h.order_allowed)},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.engine, nullptr) << c.what;
        EXPECT_EQ(c.engine, c.layer) << c.what;
    }
    EXPECT_EQ(orders.game_control, nullptr);
    EXPECT_EQ(orders.chat, nullptr);
    EXPECT_EQ(orders.rename, nullptr);
    EXPECT_NE(h.game_control, nullptr);
    EXPECT_NE(h.chat, nullptr);
    EXPECT_NE(h.rename, nullptr);
    EXPECT_NE(serving_rule_engine().read_campaign, nullptr);
}

// Before any battle's start no engine is in play: no engine's view parts
// show, and the vok engine serves the rules. A battle's start chooses its
// engine; a board battle's choice is forgotten at the title, where the vok
// engine serves again, and the vok engine's flag stays as it was saved.
TEST_F(RuleEngineChoice, TheEngineInPlayIsTheOneABattleChose)
{
    gVokEngine = 0;
    EXPECT_EQ(engine_in_play(), nullptr);
    EXPECT_EQ(rule_engine_in_play_id(), ENGINE_NONE);
    EXPECT_EQ(serving_rule_engine().id, ENGINE_VOK);
    EXPECT_FALSE(engine_view().half_zoom);

    choose_rule_engine(ENGINE_VOK);
    EXPECT_EQ(gVokEngine, 1);
    ASSERT_NE(engine_in_play(), nullptr);
    EXPECT_EQ(engine_in_play(), &serving_rule_engine());
    EXPECT_EQ(&engine_view(), &engine_in_play()->view);
    EXPECT_EQ(rule_engine_in_play_id(), ENGINE_VOK);

    choose_rule_engine(ENGINE_BOARD);
    EXPECT_EQ(gVokEngine, 0);
    ASSERT_NE(engine_in_play(), nullptr);
    EXPECT_EQ(engine_in_play()->id, ENGINE_BOARD);
    EXPECT_EQ(&serving_rule_engine(), engine_in_play());
    EXPECT_EQ(gMessageHandlers.move, engine_in_play()->orders.move) << "the board's orders are carried";
    EXPECT_NE(gMessageHandlers.move, nullptr);
    EXPECT_EQ(gMessageHandlers.combat, nullptr) << "the board has no attack message yet";
    EXPECT_NE(gMessageHandlers.game_control, nullptr) << "the layer's own controls serve every engine";

    forget_battle_engine_choice();
    EXPECT_EQ(rule_engine_in_play_id(), ENGINE_NONE);
    EXPECT_EQ(serving_rule_engine().id, ENGINE_VOK);
    EXPECT_EQ(gMessageHandlers.move, serving_rule_engine().orders.move);

    // A refused load puts back what was in play before it, none too.
    choose_rule_engine(ENGINE_VOK);
    choose_rule_engine(ENGINE_NONE);
    EXPECT_EQ(engine_in_play(), nullptr);
    EXPECT_EQ(gVokEngine, 0);

    choose_rule_engine(ENGINE_VOK);
    forget_battle_engine_choice();
    EXPECT_EQ(rule_engine_in_play_id(), ENGINE_VOK);
}

// A message of the board's orders that the engine serving has no handler for
// is dropped, never called.
TEST_F(RuleEngineChoice, AMessageWithoutAHandlerIsDropped)
{
    choose_rule_engine(ENGINE_BOARD);
    GameMessage m = blank_game_message('A', 0);
    m.set_recipients(TO_ALL_MACHINES);
    send_game_message(m);
    EXPECT_EQ(process_game_messages(), 0);
    EXPECT_TRUE(game_message_queue_empty());
}

// Choosing the engine that already serves keeps the table in force, so that
// a test's stand-in handler outlives a battle's start.
TEST_F(RuleEngineChoice, ChoosingTheServingEngineKeepsTheTableInForce)
{
    static int moves = 0;
    gMessageHandlers.move = [](const MovePayload&) { ++moves; };
    choose_rule_engine(ENGINE_VOK);
    gMessageHandlers.move(MovePayload{});
    EXPECT_EQ(moves, 1);
}

// The check of a message from the other machine holds its unit and hexes to
// the battle of the engine in play: the board's units and cells in a board
// battle, whatever the vok tables hold.
TEST_F(RuleEngineChoice, TheIncomingCheckHoldsOrdersToTheBattleInPlay)
{
    std::string error;
    ASSERT_TRUE(load_board_game_file(IRONVALE_BOARD_DEMO, false, false, &error)) << error;
    ASSERT_EQ(gBoardBattle.NumOfUnitsOnBoard, 22);
    const auto move = [](int unit, int hex) {
        GameMessage m = blank_game_message('M', unit);
        m.bytes[2] = GAME_MESSAGE_MARK;
        m.set_recipients(TO_OTHER_MACHINES);
        encode_payload(MovePayload{unit, hex, MOVE_PLAIN, 0, -1}, m);
        return m;
    };
    const struct {
        int unit;
        int hex;
        bool taken;
    } cases[] = {
        {5, 1113, true},   {21, 4949, true}, {22, 1113, false},  // past the board's units
        {5, 5010, false},                                        // past the board's columns
        {5, 1150, false},                                        // past its rows
        {-1, 1113, false},
    };
    for (const auto& c : cases) {
        char why[160] = "";
        EXPECT_EQ(check_incoming_message(move(c.unit, c.hex), why, sizeof why), c.taken)
            << c.unit << " to " << c.hex << ": " << why;
    }
    // The vok engine's battle holds no units here: the same order is refused.
    choose_rule_engine(ENGINE_VOK);
    char why[160] = "";
    EXPECT_FALSE(check_incoming_message(move(5, 1113), why, sizeof why));
}

}  // namespace
