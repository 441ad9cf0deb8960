// Lookups the board formulas share.
#include "rules/board/board_formula_support.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "rules/vok/formula_support.h"

// Turns unit, hex and cell indexes into records of the battle in play, checking them so that the
// formulas need not. Each index is held against both the battle's own count and the array's fixed
// size, because the count is data and could exceed the array. A bad index gives a blank record, a
// null pointer or 0, depending on the function, and the cell functions accept the null pointers
// that the cell lookups return.
bool is_board_formula_unit(int unit)
{
    return unit >= 0 && unit < gBoardBattle.NumOfUnitsOnBoard && unit < MAX_UNITS_ON_BOARD;
}

BoardUnit& board_unit(int unit)
{
    static BoardUnit none{};
    if (!is_board_formula_unit(unit)) {
        none = BoardUnit{};
        return none;
    }
    return gBoardBattle.s_unit_data[unit];
}

const LeaderDbInfo& board_unit_leader(int unit)
{
    static const LeaderDbInfo none{};
    const int l = board_unit(unit).ldr_ptr;
    if (l < 0 || l >= gBoardBattle.num_of_leaders_in_db || l >= MAX_BOARD_LEADERS) {
        return none;
    }
    return gBoardBattle.leader_db_info[l];
}

const WeaponDbInfo& board_unit_weapon(int unit)
{
    static const WeaponDbInfo none{};
    const int w = board_unit(unit).wep_ptr;
    if (w < 0 || w >= gBoardBattle.num_of_weapons_in_db || w >= MAX_BOARD_WEAPONS) {
        return none;
    }
    return gBoardBattle.weapon_db_info[w];
}

const WorldMapCell* board_hex_cell_at(int hexnum)
{
    int column = 0;
    int row = 0;
    if (!board_hex_cell(hexnum, &column, &row)) {
        return nullptr;
    }
    return &gBoardBattle.world_map[column][row];
}

const WorldMapCell* board_unit_cell(int unit)
{
    const BoardUnit& u = board_unit(unit);
    // The unit's stored column and row are used, not its hex number.
    if (u.arrx < 0 || u.arrx >= MAX_X_SIZE || u.arry < 0 || u.arry >= MAX_Y_SIZE) {
        return nullptr;
    }
    return &gBoardBattle.world_map[u.arrx][u.arry];
}

int board_hex_height(int hexnum)
{
    const WorldMapCell* cell = board_hex_cell_at(hexnum);
    // A result of 0 can mean level ground or a hex off the board.
    return cell ? cell->height : 0;
}

int board_terrain_value(const WorldMapCell* cell, int value, int movement_class)
{
    if (!cell || cell->terrain_type < 0 || cell->terrain_type >= gBoardBattle.num_terrain_rows ||
        cell->terrain_type >= MAX_BOARD_TERRAIN_ROWS || movement_class < 0 || movement_class >= NUM_MOVEMENT_CLASSES) {
        return 0;
    }
    // value is not checked here, so the caller must pass a valid index into the row.
    return gBoardBattle.terrain_type_table[cell->terrain_type].values[value][movement_class];
}

const BoardTerrainMod* board_cell_terrain_mod(const WorldMapCell* cell)
{
    // Modifiers are numbered from 1: 1 reads entry 0, and 0 means none.
    if (!cell || cell->terrain_mod < 1 || cell->terrain_mod > gBoardBattle.num_terrain_mods ||
        cell->terrain_mod > MAX_BOARD_TERRAIN_MODS) {
        return nullptr;
    }
    return &gBoardBattle.terrain_mods[cell->terrain_mod - 1];
}

int board_quality_sum(int unit)
{
    const BoardUnit& u = board_unit(unit);
    return board_unit_leader(unit).influence + u.experience + u.quality + u.morale;
}

int board_time_kind()
{
    // A time outside the table counts as day.
    if (currenttime < 0 || currenttime >= NUM_TURN_TIME_SLOTS) {
        return TIME_DAY;
    }
    return turn_time_table[currenttime].kind;
}

bool board_time_is_dusk_or_dawn()
{
    const int kind = board_time_kind();
    return kind == TIME_DUSK || kind == TIME_DAWN;
}

bool board_computer_moves()
{
    return is_computer_side(CurrentPlayer);
}
