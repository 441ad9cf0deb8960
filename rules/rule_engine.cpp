// The records of the rule engines and the choice of the one in play.
#include "rules/rule_engine.h"

#include "data/game_state.h"
#include "data/vok/vok_campaign.h"
#include "rules/control_messages.h"
#include "rules/order_checks.h"
#include "rules/vok/unit_actions.h"

namespace {

// Constant-initialised, so that the message layer's table and the parts put in
// from above may be read and written while the program's globals are set up.
constinit RuleEngine g_vok_engine = {
    ENGINE_VOK,
    "vok",
    {
        handle_move_message,
        handle_formation_message,
        handle_combat_message,
        handle_dig_in_message,
        handle_rest_message,
        handle_reform_message,
        handle_morale_boost_message,
        handle_attach_message,
        handle_end_turn_message,
        handle_unit_exit_message,
        nullptr,
        nullptr,
        nullptr,
        order_allowed_in_play,
    },
    read_campaign_file,
    true,
    true,
    {},
    {},
};

// The view's parts while no engine with a record is in play.
constinit EngineViewParts g_no_engine_view = {};

RuleEngine* record_of(int id)
{
    return id == ENGINE_VOK ? &g_vok_engine : nullptr;
}

}  // namespace

void choose_rule_engine(int id)
{
    const RuleEngine* serving = &serving_rule_engine();
    gVokEngine = id == ENGINE_VOK ? 1 : 0;
    // The message layer carries the orders of the engine now serving.
    if (&serving_rule_engine() != serving) {
        gMessageHandlers = default_message_handlers();
    }
}

int rule_engine_in_play_id()
{
    return gVokEngine ? ENGINE_VOK : ENGINE_BOARD;
}

const RuleEngine* engine_in_play()
{
    return record_of(rule_engine_in_play_id());
}

const RuleEngine& serving_rule_engine()
{
    const RuleEngine* engine = engine_in_play();
    return engine ? *engine : g_vok_engine;
}

const EngineViewParts& engine_view()
{
    const RuleEngine* engine = engine_in_play();
    return engine ? engine->view : g_no_engine_view;
}

bool register_engine_view(int id, const EngineViewParts& parts)
{
    if (id == ENGINE_BOARD) {
        g_no_engine_view = parts;
        return true;
    }
    RuleEngine* engine = record_of(id);
    if (!engine) {
        return false;
    }
    engine->view = parts;
    return true;
}

bool register_engine_computer(int id, const EngineComputerEntry& entry)
{
    RuleEngine* engine = record_of(id);
    if (!engine) {
        return false;
    }
    engine->computer = entry;
    return true;
}
