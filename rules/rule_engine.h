// The rule engine record: what one engine brings to every floor (its order
// handlers, its campaign reader, the view's parts of its battle screen and its
// computer player's entry), and the choice of the engine in play, which a
// battle's start makes and a load restores. The saved flag gVokEngine names
// the vok engine; the board engine is in play once a board battle's start or
// load chose it, which a return to the title forgets. Nothing outside this
// module tests the flag.
#pragma once

#include <cstdint>
#include <string>

#include "data/vok/vok_campaign.h"
#include "platform/window.h"
#include "rules/message_layer.h"

// The engines, by the saved flag's value; ENGINE_NONE while no battle's
// engine was chosen (the flag 0 before any battle's start).
enum RuleEngineId : int {
    ENGINE_NONE = -1,
    ENGINE_BOARD = 0,
    ENGINE_VOK = 1,
};

// The view's parts of an engine's battle screen, put in by the view. A part
// left null is one the engine does not have: nothing is drawn or done.
struct EngineViewParts {
    // The map has a half-size zoom.
    bool half_zoom = false;
    // The map's size in hexes, and the part of it the painter draws.
    void (*map_size)(int* columns, int* rows) = nullptr;
    void (*drawn_map_size)(int* columns, int* rows) = nullptr;
    // A hex's place in the whole map's picture, before the scroll.
    void (*hex_map_position)(int column, int row, int* x, int* y) = nullptr;
    // The map's painter: a hex's terrain, the edges beyond the map in the
    // editor, the units with the selection's marks, the place names.
    void (*draw_hex_terrain)(int column, int row, int* x, int* y, std::uint8_t* buffer) = nullptr;
    void (*draw_editor_map_edges)(int c0, int r0, int c1, int r1, std::uint8_t* buffer) = nullptr;
    void (*draw_units_and_marks)(std::uint8_t* buffer) = nullptr;
    void (*draw_place_names)(std::uint8_t* buffer) = nullptr;
    // The map's click handlers (shift: the click's modifier); 1 when handled.
    int (*left_click)(int shift) = nullptr;
    int (*right_click)(int shift) = nullptr;
    // The unit box of a side in the unit panel at (x, y).
    void (*paint_unit_box)(int side, int x, int y) = nullptr;
    // The units' names may be changed from the unit panels.
    bool renames_units = false;
    // The overview is titled with the map's description (else "Map").
    bool overview_map_title = false;
    // The battle screen has the chat window.
    bool chat_window = false;
    // The combat report's window procedure; null: the default handling.
    WindowProcedure combat_report = nullptr;
};

// The computer player's entry, put in by the computer player.
struct EngineComputerEntry {
    // The orders of the side the computer plays, drawn up for a part.
    void (*setup_turn)() = nullptr;
    // One step of carrying them out; 1 while it has more to do.
    int (*idle_step)() = nullptr;
};

struct RuleEngine {
    int id;  // RuleEngineId, the saved flag's value
    const char* name;
    // The handlers of the unit orders and the end of a part, and the rules'
    // test of an order from another machine; the game controls, chat and
    // names are the message layer's own and left null here.
    GameMessageHandlers orders;
    // The bounds that the check of an incoming message holds an order to:
    // the units of the battle's table and the hexes of its map.
    int (*unit_count)();
    bool (*hex_on_map)(int hex);
    // The save and the load that the game-control request asks of every
    // machine of a game, under a saved game's base name in the saved games'
    // folder; false with the fault.
    bool (*save_game)(const char* name, std::string* error);
    bool (*load_game)(const char* name, std::string* error);
    // The campaign description reader.
    bool (*read_campaign)(CampaignInfo* record, const char* name, std::string* error);
    // The battle's date and time come from the engine's calendar.
    bool calendar_dates;
    // The engine has the scenario editor and the map's sight tools.
    bool map_tools;
    EngineViewParts view;
    EngineComputerEntry computer;
};

// Chooses the engine of a battle about to start (or of a saved game being
// loaded) and sets the saved flag; ENGINE_NONE (or an id without a record)
// leaves none in play.
void choose_rule_engine(int id);
// Back at the title or the battle choice no battle is in play: a board
// battle's choice is forgotten (the vok engine's flag stays, as it was saved).
void forget_battle_engine_choice();
// The id of the engine in play, to restore after a refused load; ENGINE_NONE
// while none is.
int rule_engine_in_play_id();
// The engine in play, null while no battle's engine was chosen.
const RuleEngine* engine_in_play();
// The engine whose rules, campaign reader and computer player serve: the one
// in play, else the vok engine, which every way into a battle chooses
// (tables put in place without a battle's start, and the lists before one,
// are served by it).
const RuleEngine& serving_rule_engine();
// The view's parts of the engine in play; the parts of none (nothing drawn,
// the board map's source) while none is.
const EngineViewParts& engine_view();

// Put in from above, before the program starts: the view's parts of an engine
// (ENGINE_NONE: the parts shown while no engine is in play), and the computer
// player's entry. False for an id without a record.
bool register_engine_view(int id, const EngineViewParts& parts);
bool register_engine_computer(int id, const EngineComputerEntry& entry);
