// The board engine's records and the one battle they hold: the on-board units,
// the 50 x 50 map, the terrain rows and modifiers, the leaders, weapons and
// reinforcement areas, the settings block and the movable-unit list, with
// their limits, and the field table of every record that reaches a file.
//
// The contract the board rules build on:
// - every table lives in the one BoardBattle record (gBoardBattle), so that a
//   load fills a staging copy and puts it in play whole, and the two-machine
//   harness swaps it as one block;
// - a record's struct lays its fields out at their file offsets (checked by
//   static_assert), and its field table names every byte of the record once,
//   the bytes no rule reads included, so that a record read and written back
//   is the same bytes;
// - indexes: a unit's `wep_ptr` indexes `weapons`, `ldr_ptr` `leaders` (-1
//   none), a cell's terrain type `terrain`, its terrain modifier is 1-based
//   into `terrain_mods` (0 none); a unit takes part in play only while
//   board_unit_in_play says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/rule_tables.h"

inline constexpr int MAX_UNITS_ON_BOARD = 1280;
// Placement refuses a further unit once this many stand on the board.
inline constexpr int MAX_PLACED_UNITS = MAX_UNITS_ON_BOARD - 1;
inline constexpr int MAX_X_SIZE = 50;
inline constexpr int MAX_Y_SIZE = 50;
inline constexpr int MAX_STACKED = 2;
inline constexpr int MAX_REINF_AREAS = 10;
inline constexpr int MAX_REINF_ENTRY_HEXES = 10;
// Rows 0 to 4 of the areas belong to side 0, 5 to 9 to side 1.
inline constexpr int REINF_AREAS_PER_SIDE = 5;
inline constexpr int NUM_MOVEMENT_CLASSES = 7;
// The capacities of the tables that each load reads at its own size. The
// terrain types and modifiers are bytes in the map's cells; the others are
// room enough for the largest battle, and a file that asks for more is refused.
inline constexpr int MAX_BOARD_TERRAIN_ROWS = 64;
inline constexpr int MAX_BOARD_TERRAIN_MODS = 127;
inline constexpr int MAX_BOARD_LEADERS = 1600;
inline constexpr int MAX_BOARD_WEAPONS = 256;
inline constexpr int NUM_TURN_TIME_SLOTS = 29;
inline constexpr int UNIT_TYPE_ARTILLERY = 2;

// Flag word bits of a unit.
enum BoardUnitFlag : int {
    UF_TURN_MARK = 0x0001,
    UF_DONE_OFF_SCREEN = 0x0004,
    UF_DONE = 0x0020,
    UF_DUG_IN = 0x0040,
    UF_RESTING = 0x0080,
    UF_FLEEING = 0x0100,
    UF_CHARGE = 0x0200,
    UF_IN_FLIGHT_STEP = 0x0400,
    UF_RALLY_TRIED = 0x0800,
    UF_PICKED = 0x1000,
    UF_DONE_BY_COMMAND = 0x2000,
};
// The bits a side's units lose at the start of its turn, and at the end of its orders.
inline constexpr int UF_TURN_START_CLEAR = 0x28a1;
inline constexpr int UF_ORDERS_END_CLEAR = 0x0600;
// The icon index of an eliminated unit.
inline constexpr int ICON_ELIMINATED = -999999;

struct BoardUnit {
    std::int8_t player;
    std::uint8_t unused_1[7];
    std::uint8_t unit_type;
    char name[31];
    char name2[20];
    std::int32_t command_link;
    std::int16_t wep_ptr;
    std::int16_t ldr_ptr;
    std::uint8_t unused_68[4];
    std::int32_t arrx;
    std::int32_t arry;
    std::int32_t hexnum;
    std::int32_t unit_flags;
    std::int32_t seen;
    std::int16_t men_start;
    std::int16_t men;
    std::uint8_t experience;
    std::uint8_t quality;
    std::uint8_t health;
    std::uint8_t organization;
    std::int8_t morale;
    std::int8_t temp_morale_boost;  // morale bought with Army morale points for a charge
    std::uint8_t unused_102[2];
    std::int32_t supply;
    std::int16_t attacks_made;
    std::int16_t defences_made;
    std::uint8_t attacked_from[6];
    std::uint8_t unused_118[2];
    std::int32_t move_allowance;  // -1 eliminated
    std::int32_t move_points;
    std::int32_t history;
    std::uint8_t unused_132[4];
    std::int32_t icon;
    std::uint8_t unused_140[4];
    std::int8_t size_class;
    std::int8_t formation;
    std::uint8_t unused_146[2];
    std::int32_t arrival_turn;  // -1 once on the map
    std::int32_t arrival_area;  // -1 once on the map
    std::int32_t combat_counter;
    std::int32_t flight_area;  // -1 until chosen
    std::uint8_t unused_164[36];
};

struct WorldMapCell {
    std::int32_t screen_x;
    std::int16_t screen_y;
    std::int16_t hexnum;
    std::int16_t terrain_picture;
    std::int8_t terrain_type;
    std::int8_t height;
    std::int32_t terrain_mod;  // 1-based, 0 none
    std::int32_t state;
    std::uint8_t mark;  // 0 reachable or in range, 2 not
    std::uint8_t num_units_stacked;
    std::int16_t unit_num[MAX_STACKED];  // -1 empty; artillery first
};

struct ScenarioData {
    std::int32_t x_hex;
    std::int32_t y_hex;
    std::int32_t num_terrain_rows;
    std::int32_t second_count;
    std::uint8_t unused_16[8];
    std::int32_t supply_points[2];
    std::uint8_t unused_32[42];
    std::int16_t last_turn;
    std::uint8_t unused_76[4];
    std::uint8_t reset_bytes[2];
    std::uint8_t unused_82[11];
    std::int8_t start_time;
    std::uint8_t unused_94[2];
    std::int32_t army_morale[2];
    std::int32_t weapons_captured[2];
    std::uint8_t unused_112[16];
};

// The ten values per movement class of a terrain row, in file order.
enum BoardTerrainValue : int {
    TV_MOVE_COST = 0,
    TV_FIRE_COVER,
    TV_COVER,
    TV_HEALTH_COST,
    TV_ORG_COST,
    TV_DIG_IN_COST,
    TV_REST_COST,
    TV_FORMATION_COST,
    TV_EXTRA_COST,
    TV_MOVE_VALUE,
    NUM_TERRAIN_VALUES
};

struct BoardTerrain {
    char name[32];
    std::int8_t values[NUM_TERRAIN_VALUES][NUM_MOVEMENT_CLASSES];
};

struct BoardTerrainMod {
    std::int8_t move_cost;
    std::int8_t cover_bonus;
    std::int8_t termod_mor_bst;
    std::uint8_t unused_3[10];
};

struct LeaderDbInfo {
    std::int32_t id;
    std::uint8_t unused_4[21];
    char rank_title[20];
    std::int8_t side;
    std::int8_t influence;
    std::uint8_t corps_commander;
    char branch[2];  // '*' matches any
    std::uint8_t unused_50;
    std::int8_t loyalty;
    std::int8_t recovered_health;
    std::int8_t organisation;
    std::uint8_t unused_54[2];
    std::int32_t successor_id;  // -1 none, 0 free
    std::int8_t current_health;
    std::uint8_t assigned;
    std::uint8_t unused_62;
    std::uint8_t gone;
    std::uint8_t engaged;
    std::uint8_t waiting;
    std::int16_t unused_66;
    std::int32_t waits_for_id;
    std::uint8_t unused_72[32];
};

struct WeaponDbInfo {
    std::uint8_t unused_0[46];
    std::uint8_t power;
    std::int8_t range;  // hexes, 0..12
    std::uint8_t unused_48[6];
    std::uint8_t hand_to_hand;
    std::uint8_t capture_supply;
    std::uint8_t full_supply;
    std::int8_t morale_effect;
    std::uint8_t capture_value;
    std::uint8_t unused_59[2];
    std::uint8_t picture;
    std::uint8_t unused_62[42];
};

struct ReinforcementArea {
    std::int32_t id;
    std::uint8_t shown;
    std::uint8_t unused_5[20];
    std::int8_t num_entry_hexes;
    std::uint8_t unused_26[2];
    std::int32_t entry_hexes[MAX_REINF_ENTRY_HEXES];
};

struct MoveableUnit {
    std::int32_t hexnum;
    std::int32_t unit;
    std::int32_t flags;
};

// A slot of the board's turn-time table: the kind of the time of day.
enum TimeKind : std::int32_t { TIME_DUSK = 0, TIME_DAY = 1, TIME_DAWN = 2, TIME_NIGHT = 3 };
struct BoardTurnTime {
    char label[12];
    std::int32_t kind;
};

static_assert(sizeof(BoardUnit) == 200 && offsetof(BoardUnit, command_link) == 60 && offsetof(BoardUnit, arrx) == 72 &&
              offsetof(BoardUnit, supply) == 104 && offsetof(BoardUnit, move_allowance) == 120 &&
              offsetof(BoardUnit, icon) == 136 && offsetof(BoardUnit, arrival_turn) == 148 &&
              offsetof(BoardUnit, flight_area) == 160);
static_assert(sizeof(WorldMapCell) == 28);
static_assert(sizeof(ScenarioData) == 128 && offsetof(ScenarioData, last_turn) == 74 &&
              offsetof(ScenarioData, start_time) == 93 && offsetof(ScenarioData, army_morale) == 96);
static_assert(sizeof(BoardTerrain) == 102 && sizeof(BoardTerrainMod) == 13);
static_assert(sizeof(LeaderDbInfo) == 104 && offsetof(LeaderDbInfo, successor_id) == 56 &&
              offsetof(LeaderDbInfo, waits_for_id) == 68);
static_assert(sizeof(WeaponDbInfo) == 104 && offsetof(WeaponDbInfo, picture) == 61);
static_assert(sizeof(ReinforcementArea) == 68 && offsetof(ReinforcementArea, entry_hexes) == 28);
static_assert(sizeof(MoveableUnit) == 12 && sizeof(BoardTurnTime) == 16);

// One field of a record in a file: its name, its offset (the same in the
// struct), its width in bytes (1, 2 or 4 for a number, any for bytes and
// texts), how many follow each other and whether a number is signed.
enum class FieldKind : unsigned char { Signed, Unsigned, Bytes };
struct RecordField {
    const char* name;
    int offset;
    int width;
    int count;
    FieldKind kind;
};
struct RecordLayout {
    const char* name;
    int size;
    std::span<const RecordField> fields;
};

extern const RecordLayout BOARD_UNIT_LAYOUT;
extern const RecordLayout SCENARIO_DATA_LAYOUT;
extern const RecordLayout BOARD_TERRAIN_LAYOUT;
extern const RecordLayout BOARD_TERRAIN_MOD_LAYOUT;
extern const RecordLayout LEADER_LAYOUT;
extern const RecordLayout WEAPON_LAYOUT;
extern const RecordLayout REINF_AREA_LAYOUT;
extern const RecordLayout MOVEABLE_UNIT_LAYOUT;

// Writes the record (its struct) into out[0..size) little-endian, field by
// field, and reads it back; the struct and the bytes hold the same values.
void encode_record_by_fields(const RecordLayout& layout, const void* record, std::uint8_t* out);
void decode_record_by_fields(const RecordLayout& layout, const std::uint8_t* in, void* record);
// The same; on a little-endian machine, where each struct's bytes are its
// record's bytes (the offsets are checked above and the field tables by the
// tests), one copy of the whole record.
void encode_record(const RecordLayout& layout, const void* record, std::uint8_t* out);
void decode_record(const RecordLayout& layout, const std::uint8_t* in, void* record);

// The one battle of the board engine.
struct BoardBattle {
    ScenarioData settings;
    BoardUnit s_unit_data[MAX_UNITS_ON_BOARD];
    int NumOfUnitsOnBoard;
    WorldMapCell world_map[MAX_X_SIZE][MAX_Y_SIZE];  // [column][row]
    BoardTerrain terrain_type_table[MAX_BOARD_TERRAIN_ROWS];
    int num_terrain_rows;
    BoardTerrainMod terrain_mods[MAX_BOARD_TERRAIN_MODS];
    int num_terrain_mods;
    LeaderDbInfo leader_db_info[MAX_BOARD_LEADERS];
    int num_of_leaders_in_db;
    WeaponDbInfo weapon_db_info[MAX_BOARD_WEAPONS];
    int num_of_weapons_in_db;
    ReinforcementArea ReinfAreas[MAX_REINF_AREAS];
    int NumOfReinfAreas;
    // The arrival mark of each area row, cleared with the game state.
    std::uint8_t reinf_arrived[MAX_REINF_AREAS];
    MoveableUnit MoveableUnits[MAX_UNITS_ON_BOARD];
    int NumMoveableUnits;
    // What the file carries back unchanged: the four values, the three texts
    // (a length byte each, then the text), the two name texts and the count of
    // the second table.
    std::int32_t four_values[4];
    int num_four_values;
    std::uint8_t three_texts[3][256];
    char name_texts[2][20];
    int second_count;
    // The game file's section directory, its reserved entries kept from the
    // last file loaded.
    std::int32_t directory[37];
};

extern BoardBattle gBoardBattle;
// The board's turn-time table (this machine's copy of the calendar's kinds).
extern BoardTurnTime turn_time_table[NUM_TURN_TIME_SLOTS];

// The settings block's defaults: 50 x 50, 11 terrain rows, second count 4.
void set_scenario_data_defaults(ScenarioData* settings);
// Empties a battle: no units, areas or tables, every cell zero, the defaults.
void clear_board_battle(BoardBattle* board);
// The same but for the unit and leader tables, the two largest, left as they
// are for a reader that fills their first rows; clear_unused_table_rows then
// zeroes the rows past the counts, and the two together leave the battle as
// clear_board_battle and the rows written would.
void clear_board_battle_but_tables(BoardBattle* board);
void clear_unused_table_rows(BoardBattle* board);
// Copies a battle whose unit and leader rows past the counts are zero (as a
// read leaves them): the rows in use are copied and the others zeroed, so
// the copy is the same bytes without reading the empty rows.
void copy_read_board_battle(const BoardBattle& from, BoardBattle* to);
// A digest of the battle's game values: the tables and the cells' terrain,
// height, modifier, state and stack, not the cells' screen places or marks.
std::uint64_t digest_board_battle(const BoardBattle& board);

// True while the unit takes part in play: not eliminated, and both
// reinforcement fields -1 (on the map).
bool board_unit_in_play(const BoardUnit& unit);
// The unit's movement class: unit type + 4 x formation.
int board_movement_class(const BoardUnit& unit);
// A hex number of the board (column x 100 + row) split, false when it is no cell of a 50 x 50 board.
bool board_hex_cell(int hexnum, int* column, int* row);
// The neighbour of a cell in direction 1 to 6; false beyond the board's 50 x 50.
bool board_neighbour(int column, int row, int direction, int* to_column, int* to_row);

// Fills the 29 slots from the calendar's rows: slot i from row i modulo the
// row count; night 3, dawn 2, dusk 0, day 1. No rows: every slot day.
void fill_turn_time_table(const std::vector<TimePeriod>& rows);
