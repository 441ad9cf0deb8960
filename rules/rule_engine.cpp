// The records of the rule engines and the choice of the one in play.
#include "rules/rule_engine.h"

#include "data/game_state.h"
#include "data/map.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "rules/board/board_order_messages.h"
#include "rules/control_messages.h"
#include "rules/order_checks.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/unit_actions.h"

namespace {

// 1 once a battle's start or load chose its engine, 0 before any battle and
// back at the title: the saved flag's 0 names the board engine only while
// it is 1. The handler table follows it, so it is this machine's and never
// saved; both machines of a game choose alike.
int gBattleEngineChosen = 0;
LOCAL_STATE(gBattleEngineChosen);

int vok_unit_count()
{
    return gNumUnits;
}

bool vok_hex_on_map(int hex)
{
    return map_hex_in_play(hex) != nullptr;
}

bool vok_save_game(const char* name, std::string* error)
{
    return save_game_files(name, error);
}

bool vok_load_game(const char* name, std::string* error)
{
    return load_game_files(name, error) == LOAD_GAME_DONE;
}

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
    vok_unit_count,
    vok_hex_on_map,
    vok_save_game,
    vok_load_game,
    read_campaign_file,
    true,
    true,
    {},
    {},
};

// The board engine's orders by message are its moves, its unit's own orders
// and the end of a side's part; its attack, rally, attachment and exit have
// no handler yet (their messages are refused). The board campaign's reader is
// still to come: the description reader of the lists serves meanwhile.
constinit RuleEngine g_board_engine = {
    ENGINE_BOARD,
    "board",
    {
        handle_board_move_message,
        handle_board_formation_message,
        nullptr,
        handle_board_dig_in_message,
        handle_board_rest_message,
        nullptr,
        nullptr,
        nullptr,
        handle_board_end_turn_message,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        board_order_allowed,
    },
    board_unit_count,
    board_hex_on_map,
    save_board_game_by_name,
    load_board_game_by_name,
    read_campaign_file,
    false,
    false,
    {},
    {},
};

// The view's parts while no engine is in play.
constinit EngineViewParts g_no_engine_view = {};

RuleEngine* record_of(int id)
{
    switch (id) {
    case ENGINE_VOK:
        return &g_vok_engine;
    case ENGINE_BOARD:
        return &g_board_engine;
    default:
        return nullptr;
    }
}

// The message layer carries the orders of the engine now serving.
void follow_serving_engine(const RuleEngine* before)
{
    if (&serving_rule_engine() != before) {
        gMessageHandlers = default_message_handlers();
    }
}

}  // namespace

void choose_rule_engine(int id)
{
    const RuleEngine* serving = &serving_rule_engine();
    gVokEngine = id == ENGINE_VOK ? 1 : 0;
    gBattleEngineChosen = record_of(id) != nullptr ? 1 : 0;
    follow_serving_engine(serving);
}

void forget_battle_engine_choice()
{
    const RuleEngine* serving = &serving_rule_engine();
    gBattleEngineChosen = 0;
    follow_serving_engine(serving);
}

int rule_engine_in_play_id()
{
    if (gVokEngine) {
        return ENGINE_VOK;
    }
    return gBattleEngineChosen ? ENGINE_BOARD : ENGINE_NONE;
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
    if (id == ENGINE_NONE) {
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
