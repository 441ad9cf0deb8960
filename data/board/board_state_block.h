// The saved-game state block of a board game file: everything about a battle
// in progress that the scenario sections do not hold (the kind of game, the
// computer player's block, the options, selection and view, the movable
// units, turn and date, the campaign position, the per-cell state words and
// the battle totals), as one record the file reader fills and the writer
// writes, with its checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/board/board_records.h"

inline constexpr int BOARD_OPTION_BYTES = 31;
inline constexpr int BOARD_FOLDER_TEXT_LEN = 1024;
inline constexpr int BOARD_DATE_TEXT_LEN = 31;
inline constexpr int BOARD_TOTALS_PER_SIDE = 8;
// The battle totals of a side, in the block's order.
enum BoardTotal : int {
    BOARD_TOTAL_MEN_KILLED = 0,  // the dead of the men lost to fire
    BOARD_TOTAL_MEN_WOUNDED,     // the wounded of them
    BOARD_TOTAL_LEADER_CASUALTIES,
    BOARD_TOTAL_MEN_DESERTED,
    BOARD_TOTAL_MEN_SURRENDERED,
    BOARD_TOTAL_SUPPLY_CAPTURED,
    BOARD_TOTAL_SUPPLY_LOST,
    BOARD_TOTAL_ARMY_MORALE,
};
static_assert(BOARD_TOTAL_ARMY_MORALE + 1 == BOARD_TOTALS_PER_SIDE);
// The screen states a block may be written in: the two parts of the battle screen.
inline constexpr int BOARD_STATE_FIRST_PART = 928;
inline constexpr int BOARD_STATE_SECOND_PART = 929;

// The values of the block, in its order; the movable units and the cells'
// state words are the battle's own (BoardBattle).
struct BoardSavedState {
    std::int32_t game_type;
    std::int32_t ai_turn;  // the turn the computer player's block was written on
    std::int32_t auto_play;
    std::uint8_t options[BOARD_OPTION_BYTES];
    std::int32_t reserved_7;
    std::int32_t unit_marking;
    std::int32_t current_unit;
    std::int32_t reserved_10;
    std::int32_t num_terrain_mods;
    std::int32_t current_player;
    ScenarioData settings;
    std::int32_t map_origin_x;
    std::int32_t map_origin_y;
    std::int32_t reserved_17;
    std::int32_t reserved_18;
    std::int32_t max_origin_x;
    std::int32_t max_origin_y;
    std::int32_t reserved_21;
    std::int32_t map_scroll_x;
    std::int32_t map_scroll_y;
    std::int32_t current_phase;
    std::int32_t alloc_mode;
    std::int32_t saved_unit_index;
    std::int32_t last_combat_hex;
    std::int32_t menu_height_offset;  // the saving machine's; read and not used
    std::int32_t menu_shown;          // the same
    std::int32_t current_hex;
    std::int32_t enemy_hex;
    char battle_folder[BOARD_FOLDER_TEXT_LEN];
    std::int32_t currentturn;
    std::int32_t currenttime;
    char date_text[BOARD_DATE_TEXT_LEN];
    std::int32_t current_campaign;
    std::int32_t current_data_battle;
    std::int32_t current_battle_of_campaign;
    std::int32_t reserved_41;
    std::int32_t reserved_42;
    // The two shares of men lost to fire, leader casualties, men deserted and
    // surrendered, supply captured and lost, and the Army morale total, per side.
    std::int32_t totals[2][BOARD_TOTALS_PER_SIDE];
    std::int32_t confed_reassign;
    std::int32_t union_reassign;
    // Side 0 gained, side 0 lost, side 1 gained, side 1 lost.
    std::int32_t weapon_captures[4];
};

// The defaults of a new game.
void set_board_saved_state_defaults(BoardSavedState* state);

// The kind of game without its campaign mark (10 to 15 give 0 to 5).
int plain_game_type(int game_type);
// 1 when a computer plays a side in the kind of game (its groups would be
// part of the computer player's block).
bool board_game_has_computer_side(int game_type);

// Appends the block for the battle and the state.
void write_game_state_block(const BoardBattle& board, const BoardSavedState& state, std::vector<std::uint8_t>* out);
// The parts on their own, as the block holds them.
void write_ai_block(const BoardSavedState& state, std::vector<std::uint8_t>* out);
void write_hex_state_block(const BoardBattle& board, std::vector<std::uint8_t>* out);

// Reads the block from bytes[at..size) into the state and the battle (whose
// units are already read: the listed units and the selection are checked
// against them). Every marker is compared and every count and index checked;
// false with "<file>, state block, <field>: <what>". A computer player's
// groups (a computer side past turn 1) are refused: nothing here reads them yet.
bool read_game_state_block(const std::uint8_t* bytes, std::size_t size, std::size_t at, const char* file,
                           BoardBattle* board, BoardSavedState* state, std::string* error);
