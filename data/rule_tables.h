// The rule tables read from the "spread" folder at start-up: terrain effects,
// terrain transitions, tiles, ranks, branches, unit types, weapons and the
// times of day. Every row is found by its id; the linking pass turns the ids
// stored in other records into indexes of these tables.
//
// The tables are the same on every machine once read, so they are not part of
// a machine's state. A load reads every file into new tables, links and checks
// them, and swaps them in only when all is well: a failed load leaves the
// tables in play untouched and returns the fault (file, line and column).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/text_table.h"
#include "data/vok/vok_records.h"

inline constexpr int MAX_TERRAIN_IDS = 30;
inline constexpr int MAX_UNIT_CLASSES = 15;
inline constexpr int NUM_FORMATIONS = 2;
inline constexpr int ARTILLERY_CLASS = 7;
inline constexpr int NUM_WAR_YEARS = 5;
inline constexpr int NUM_FIRE_DISTANCES = 16;
inline constexpr int NUM_TILE_PAGES = 18;
inline constexpr int TILE_PAGE_COLUMNS = 9;
inline constexpr int TILE_PAGE_ROWS = 8;
inline constexpr int TURN_TIME_LABEL_LEN = 12;  // 11 characters and the terminator
inline constexpr int MAX_PATTERN_CODE = 9999999;

// The values of a terrain effect, by index; terrfx.txt column = index + 2 for
// the values 3..24 (the rule formulas name them by that column).
enum TerrFXValue : int {
    TFX_ID = 0,  // terrain id; NO_NOTHING marks an entry no row filled
    TFX_UNIT_CLASS = 1,
    TFX_FORMATION = 2,
    TFX_SIDE_COST = 3,  // cost of crossing a hex side of this terrain; 888 counts as 2
    TFX_MOVE_COST = 4,  // 0: may not enter
    TFX_FORMATION_COST = 5,
    TFX_ATTACK_COST = 6,
    TFX_FLEE_COST = 7,
    TFX_MAY_DIG_IN = 8,
    TFX_MAY_REST = 9,
    TFX_PREPARED_COVER = 10,
    TFX_NATURAL_COVER = 11,
    TFX_ORG_FATIGUE = 12,
    TFX_HEALTH_FATIGUE = 13,
    TFX_MORALE = 14,
    TFX_ORG_FORMATION_COST = 15,
    TFX_HEALTH_FORMATION_COST = 16,
    TFX_ORG_DIG_IN = 17,
    TFX_HEALTH_DIG_IN = 18,
    TFX_ORG_REST = 19,
    TFX_HEALTH_REST = 20,
    TFX_ORG_FIRE_COST = 21,
    TFX_HEALTH_FIRE_COST = 22,
    TFX_ORG_FIRED_ON = 23,
    TFX_HEALTH_FIRED_ON = 24,
    TFX_NUM_VALUES = 25,
};

// One terrain's effect for one unit class in one formation; the same shape is
// the combined terrain effect of a hex.
struct TerrFXEntry {
    int value[TFX_NUM_VALUES];
};

// A terrain-feature set and the terrain it stands for.
struct TransFXEntry {
    int feature_set;
    int terrain_id;   // first index of gTerrFX
    int portrait;     // the terrain picture the unit box shows
    int adds_height;  // non-zero: the set raises the hex one level for line of sight
};

// One terrain tile picture and the codes that choose it.
struct TileDesc {
    int id;
    int feature_value;         // the terrain-feature bits the tile gives a hex
    int graphic_page;          // 0..17, NO_NOTHING for none
    int page_column;           // 0..8
    int page_row;              // 0..7; the sprite is page x 72 + column x 8 + row
    int base_mask;             // matched against a hex's base code
    std::uint8_t variants[4];  // hex variants the tile is drawn for; a first 0 means any
    int overlay;               // non-zero for an overlay tile
    int base_patterns[4];
    int area_code;
    int side2_codes[4];
    int side3_codes[4];
    int side4_code;
    int works_code;
    int spread_code;
    int mask_flags;  // 256: an overlay blended into the ground below with the masks
    int in_use;      // 1 when some hex uses the tile
};

struct RankRow {
    int id;
    char name[VOK_NAME_LEN];
};

// A branch of service: its commanders' titles per organisation level and the
// ranks its leaders may hold, per side and level ([side][level]). Ranks are
// ordered most senior first, so the highest rank has the lowest index.
struct BranchRow {
    int id;
    char name[VOK_NAME_LEN];
    char title[4][VOK_NAME_LEN];  // corps, division, brigade, regiment
    int lowest_rank_id[2][4];
    int lowest_rank_addr[2][4];
    int limit_rank_id[2][4];  // the highest rank a promotion after a battle reaches
    int limit_rank_addr[2][4];
    int highest_rank_id[2][4];
    int highest_rank_addr[2][4];
};

struct UnitTypeData {
    int id;
    char name[VOK_NAME_LEN];
    int unit_class;  // 0..14, the second index of gTerrFX
    int movement;    // movement points per turn
    int stacking_class;
    int marker;        // picture of the unit's hex marker and sprite
    int unused_value;  // column 6, read and kept, used by no rule
    int map_value;     // column 7, read by the map drawing and the editor
    int branch_id;
    int branch_addr;
    int may_change_formation;
    int zone_of_control;
    int sight_range;  // hexes, for units without a fire weapon
    int can_rally;    // the Rally button and the computer opponent need it non-zero
    int shows_strength_class;
    int panel_picture;
};

struct WeaponData {
    int id;
    int side;  // 0 or 1, or 2 for a weapon of both sides; nothing indexes by it
    int unittype_id;
    char name[VOK_NAME_LEN];
    char name2[VOK_NAME_LEN];
    int power;
    int melee_power;
    int base_morale;
    int full_supply;
    int cost_per_man;
    int value;
    int picture;                      // the file's column 11 minus 1
    int availability[NUM_WAR_YEARS];  // percent, per war year
    int range;                        // hexes: 0 melee, 1 close, 2 and more fire weapons
    int indirect_fire;
    int hit_chance_seen;
    int hit_chance_unseen;
    int power_by_distance[NUM_FIRE_DISTANCES];
};

// One time of day of the turn-time table; its row count is the number of turns a day.
struct TimePeriod {
    char label[TURN_TIME_LABEL_LEN];
    int index;  // the row's number from 0
    int night;  // 0 day, 1 night, any other value twilight
};

using TerrFXTable = TerrFXEntry[MAX_TERRAIN_IDS][MAX_UNIT_CLASSES][NUM_FORMATIONS];

extern TerrFXTable gTerrFX;
extern std::vector<TransFXEntry> gTransFX;  // sorted by feature set
extern std::vector<TileDesc> gTileDesc;
extern std::vector<RankRow> gRankTable;
extern std::vector<BranchRow> gBranchTable;
extern std::vector<UnitTypeData> gUnitTypeTable;
extern std::vector<WeaponData> gWeaponTable;
extern std::vector<TimePeriod> gTurnTimes;
// The row counts, equal to the tables' sizes after every load.
extern int gNumTransFX;
extern int gNumTiles;
extern int gNumRanks;
extern int gNumBranches;
extern int gNumUnitTypes;
extern int gNumWeapons;
extern int gNumTurnTimes;

// Which lines of each table file are rows.
extern const TextRowRule TERRFX_ROWS;
extern const TextRowRule TRANSFX_ROWS;
extern const TextRowRule RULE_TABLE_ROWS;  // tiles, ranks, branches, unit types, weapons, times of day

// The readers of the single tables, from a split file: each fills its table
// (cleared first) or returns false with the first fault.
bool read_terrfx_table(TerrFXTable& table, const TextTable& text, std::string* error);
bool read_transfx_table(std::vector<TransFXEntry>* table, const TextTable& text, std::string* error);
bool read_tileinfo_table(std::vector<TileDesc>* table, const TextTable& text, std::string* error);
bool read_rank_table(std::vector<RankRow>* table, const TextTable& text, std::string* error);
bool read_branch_table(std::vector<BranchRow>* table, const TextTable& text, std::string* error);
bool read_unittype_table(std::vector<UnitTypeData>* table, const TextTable& text, std::string* error);
bool read_weapon_table(std::vector<WeaponData>* table, const TextTable& text, std::string* error);
bool read_turn_time_table(std::vector<TimePeriod>* table, const TextTable& text, std::string* error);

// The linking pass of the rule tables: every unit type's branch index from its
// branch id, every branch's rank indexes from its rank ids (the last row with
// the id in both). An id that matches nothing leaves its index as it was.
void link_rule_tables(std::vector<UnitTypeData>& unit_types, std::vector<BranchRow>& branches,
                      const std::vector<RankRow>& ranks);

// Reads every rule table from the "spread" folder (game path first, then the
// second location), links and checks them, and swaps them in. False with the
// fault, the tables in play untouched; a missing file is "File not found: ...".
// The caller raises the fatal error box with the text when the game cannot go on.
// The row at a table index, or null for an index outside the table (an id
// that the linking pass left unresolved).
const UnitTypeData* unit_type_row(int index);
const WeaponData* weapon_row(int index);

bool load_rule_tables(std::string* error);

// A digest of the rule tables in play, taken from every row's fields as the
// last load read them (line ends and layout aside): two machines that loaded
// the same tables have the same digest. 0 before any load.
std::uint64_t rule_tables_digest();

// Reads tileinfo.txt again (every scenario load and map-size change) into fresh
// rows with no tile in use, and swaps it in when it reads without a fault.
bool reload_tile_info(std::string* error);

// Empties every rule table (tests).
void reset_rule_tables();
