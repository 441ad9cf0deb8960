// The rule engine record: what the vok engine brings, and the choice of the
// engine in play by the saved flag.
#include "rules/rule_engine.h"

#include <gtest/gtest.h>

#include "data/game_state.h"
#include "rules/message_layer.h"

namespace {

class RuleEngineChoice : public testing::Test {
protected:
    void TearDown() override
    {
        gVokEngine = 0;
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

// Before any battle's start the flag names the board engine, which has no
// record yet: no engine's view parts show, and the vok engine serves the
// rules; a battle's start chooses the vok engine, a refused load puts the
// engine before it back.
TEST_F(RuleEngineChoice, TheSavedFlagNamesTheEngineInPlay)
{
    gVokEngine = 0;
    EXPECT_EQ(engine_in_play(), nullptr);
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
    EXPECT_EQ(engine_in_play(), nullptr);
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

}  // namespace
