// The board engine's binary game file: a scenario (type 6) or a saved game
// (type 8). A 216-byte control header, a 148-byte section directory, then the
// sections in a fixed order, each behind the one before: settings block,
// reinforcement areas, grid, terrain rows, four values, units, three texts,
// leaders, weapons, terrain modifiers, two name texts, the filler and, for a
// saved game, the state block.
//
// The bytes are built and parsed whole in memory: a write goes to a
// temporary file renamed into place, and a read fills a staging battle that
// is put in play only when the whole file has read; every count and index is
// checked before use and a fault names the file, the section and the field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/board/board_records.h"
#include "data/board/board_state_block.h"

inline constexpr int BOARD_FILE_SCENARIO = 6;
inline constexpr int BOARD_FILE_SAVED_GAME = 8;
inline constexpr int BOARD_VERSION_SAVED_GAME = 4993;
inline constexpr int BOARD_VERSION_SCENARIO = 9999;
inline constexpr int GAME_FILE_HEADER_SIZE = 216;
inline constexpr int GAME_FILE_DIRECTORY_ENTRIES = 37;
inline constexpr int GAME_FILE_SETTINGS_OFFSET = 364;
inline constexpr int BOARD_GRID_BYTES = MAX_X_SIZE * MAX_Y_SIZE * 6;
inline constexpr int BOARD_FILLER_BYTES = 1000;
inline constexpr const char* BOARD_SIGNATURE_1 = "Ironvale Data - ";
// The text this program writes at bytes 18 to 37 of the header. Another text
// there (a file of another copy of the game) is logged, not refused.
inline constexpr const char* BOARD_SIGNATURE_2 = "Ironvale Board File";

// The directory entries by their use.
enum GameFileEntry : int {
    DIR_SETTINGS = 0,
    DIR_GRID = 1,
    DIR_TERRAIN = 2,
    DIR_FOUR_COUNT = 3,
    DIR_FOUR = 4,
    DIR_UNIT_COUNT = 5,
    DIR_UNITS = 6,
    DIR_AREA_COUNT = 7,
    DIR_AREAS = 8,
    DIR_STATE = 15,
    DIR_NAME_1 = 16,
    DIR_NAME_2 = 17,
    DIR_FILLER_SIZE = 19,
    DIR_FILLER = 20,
    DIR_TEXTS = 30,
    DIR_LEADER_COUNT = 31,
    DIR_LEADERS = 32,
    DIR_WEAPON_COUNT = 33,
    DIR_WEAPONS = 34,
    DIR_MOD_COUNT = 35,
    DIR_MODS = 36,
};

// The 216-byte header of a file of the type.
void build_control_header(std::uint8_t* header, int file_type);

// The bytes of the whole file: a scenario without a state, a saved game with
// it. The battle's directory is written back with its reserved entries and
// the offsets and counts of this file; *directory (when given) receives it.
void build_board_game_file(const BoardBattle& board, const BoardSavedState* state, std::vector<std::uint8_t>* out,
                           std::int32_t* directory = nullptr);

// Parses a whole file of the expected type into the staging battle (and, for
// a saved game, the state). The staging battle starts empty; `in_play` gives
// the name texts kept when a scenario's own are read only into empty names.
// In a campaign an eliminated unit's record is not placed: the next record
// takes its row. False with "<file>, <section>, <field>: <what>".
bool parse_board_game_file(std::span<const std::uint8_t> bytes, const char* file, int expected_type,
                           const BoardBattle& in_play, BoardBattle* staging, BoardSavedState* state, std::string* error,
                           bool campaign = false);

// The fix-ups of a read battle: the icons recomputed and every unit's supply
// the full supply of its weapon (a scenario), and no unit's flight area chosen.
void finish_board_battle(BoardBattle* board, bool is_saved_game);

// Writes the file (host path) through a temporary renamed into place; no
// path is an error. False with the fault; a file there before stays whole.
bool write_board_game_bytes(const char* path, const BoardBattle& board, const BoardSavedState* state,
                            std::string* error);
// The largest game file read: more than the largest battle's saved game
// takes; a longer file is refused before it is read.
inline constexpr long BOARD_FILE_MAX_BYTES = 4L << 20;
// Reads the whole file (host path) in one block into the buffer (its room
// kept for the next read). False with the fault naming the file.
bool read_board_file_block(const char* path, std::vector<std::uint8_t>* bytes, std::string* error);
// Reads and parses the file (host path) into the staging records.
bool read_board_game_bytes(const char* path, int expected_type, const BoardBattle& in_play, BoardBattle* staging,
                           BoardSavedState* state, std::string* error, bool campaign = false);
