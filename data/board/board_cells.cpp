// The board's unit classes, cell queries, cell set-up and two-unit stacks.
#include "data/board/board_cells.h"

#include "data/game_state.h"
#include "platform/machine_state.h"

// Answers questions about the units and cells of a battle and keeps the cells' two-unit stacks in
// step with the unit list. Strength leads to size class, and size class together with the stack
// gives the icon, so icons are worked out once the stacks are filled. init_world_map empties the
// stacks and has to come before place_unit_on_board, which lists a unit and stacks it. This
// variable lies outside the battle and is overwritten by get_movement_class.
int board_cost_class = 0;
SCRATCH_STATE(board_cost_class);

namespace {

bool valid_unit(const BoardBattle& board, int unit)
{
    return unit >= 0 && unit < board.NumOfUnitsOnBoard;
}

bool on_board(const BoardBattle& board, int column, int row)
{
    return column >= 0 && row >= 0 && column < board.settings.x_hex && row < board.settings.y_hex &&
           column < MAX_X_SIZE && row < MAX_Y_SIZE;
}

}  // namespace

int get_board_unit_strength(const BoardBattle& board, int unit)
{
    if (!valid_unit(board, unit)) {
        return 0;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    // Integer division rounds down: 1500 men at health 50 give 750, while 1 man at health 50 gives
    // 0, which the next line lifts to 1.
    const int strength = u.men * u.health / 100;
    return u.men > 0 && strength < 1 ? 1 : strength;
}

int get_unit_size_class(const BoardBattle& board, int unit)
{
    if (!valid_unit(board, unit)) {
        return 0;
    }
    struct Limits {
        int class1;
        int class2;
    };
    // One row for each unit type 0 to 2, with the lowest strength of class 1 and of class 2: type
    // 1 is class 0 at 800, class 1 at 801 and class 2 at 1200. A type above 2 has no row and
    // returns before the lookup.
    static constexpr Limits kLimits[3] = {{1601, 2200}, {801, 1200}, {151, 250}};
    const int type = board.s_unit_data[unit].unit_type;
    if (type > 2) {
        return 0;
    }
    const int strength = get_board_unit_strength(board, unit);
    return strength >= kLimits[type].class2 ? 2 : strength >= kLimits[type].class1 ? 1 : 0;
}

int compute_unit_icon(BoardBattle& board, int unit)
{
    if (!valid_unit(board, unit)) {
        return 0;
    }
    BoardUnit& u = board.s_unit_data[unit];
    int group = 0;
    // The group depends on the stack count, so the cell must be filled before the icon is worked
    // out. A unit listed at -1, -1 has no cell and stays in group 0.
    if (on_board(board, u.arrx, u.arry) && board.world_map[u.arrx][u.arry].num_units_stacked > 1) {
        group = unit == CurrentUnit ? 1 : 2;
    }
    const int size = get_unit_size_class(board, unit);
    u.size_class = static_cast<std::int8_t>(size);
    if (u.unit_flags & UF_TURN_MARK) {
        return 27 * group + u.unit_type + 19;
    }
    // Each group spans 27 icons. Type 1, size class 2 and formation 1 give 6 + 2 + 3 = 11 alone in
    // the cell and 65 in group 2. Type 3 has the single index 18, just below the marked icons,
    // which begin at 19.
    return 27 * group + 6 * u.unit_type + (u.unit_type == 3 ? 0 : size + 3 * u.formation);
}

void update_all_unit_icons(BoardBattle& board)
{
    for (int unit = 0; unit < board.NumOfUnitsOnBoard; ++unit) {
        board.s_unit_data[unit].icon = compute_unit_icon(board, unit);
    }
}

int get_unit_icon_group(const BoardBattle& board, int unit)
{
    if (!valid_unit(board, unit)) {
        return 0;
    }
    const int group = board.s_unit_data[unit].icon / 27;
    return group < 0 ? 0 : group > 2 ? 2 : group;
}

int get_movement_class(const BoardBattle& board, int unit)
{
    if (!valid_unit(board, unit)) {
        return 0;
    }
    board_cost_class = board_movement_class(board.s_unit_data[unit]);
    return board_cost_class;
}

int get_side_in_hex(const BoardBattle& board, int hexnum, int column, int row)
{
    if (hexnum != -1) {
        if (column != -1 || row != -1 || !board_hex_cell(hexnum, &column, &row)) {
            return -1;
        }
    } else if (column == -1 || row == -1) {
        return -1;
    }
    if (!on_board(board, column, row)) {
        return -1;
    }
    const WorldMapCell& cell = board.world_map[column][row];
    const int first = cell.unit_num[0];
    if (cell.num_units_stacked == 0 || !valid_unit(board, first)) {
        return -1;
    }
    return board.s_unit_data[first].player;
}

int find_reinf_area_of_hex(const BoardBattle& board, int hexnum)
{
    for (int a = 0; a < board.NumOfReinfAreas && a < MAX_REINF_AREAS; ++a) {
        const ReinforcementArea& area = board.ReinfAreas[a];
        if (!area.shown) {
            continue;
        }
        for (int e = 0; e < area.num_entry_hexes && e < MAX_REINF_ENTRY_HEXES; ++e) {
            if (area.entry_hexes[e] == hexnum) {
                return a;
            }
        }
    }
    return -1;
}

bool reinf_area_serves(const BoardBattle& board, int area)
{
    if (area < 0 || area >= board.NumOfReinfAreas || board.ReinfAreas[area].num_entry_hexes < 1) {
        return false;
    }
    int column = 0;
    int row = 0;
    if (!board_hex_cell(board.ReinfAreas[area].entry_hexes[0], &column, &row)) {
        return false;
    }
    // The left and top edges count only as column 0 and row 0, the right and bottom ones as the
    // last four columns and rows: with x_hex 30, columns 26 to 29 qualify.
    return column == 0 || row == 0 || column >= board.settings.x_hex - 4 || row >= board.settings.y_hex - 4;
}

void set_world_map_marks(BoardBattle& board, int mark)
{
    for (int x = 0; x < board.settings.x_hex && x < MAX_X_SIZE; ++x) {
        for (int y = 0; y < board.settings.y_hex && y < MAX_Y_SIZE; ++y) {
            board.world_map[x][y].mark = static_cast<std::uint8_t>(mark);
        }
    }
}

void init_world_map(BoardBattle& board)
{
    // The full-size tile geometry: column step 53, row height 60, half-row
    // stagger 30, offsets 17 and 30.
    for (int x = 0; x < MAX_X_SIZE; ++x) {
        for (int y = 0; y < MAX_Y_SIZE; ++y) {
            WorldMapCell& c = board.world_map[x][y];
            // Set for the whole array, also beyond the board, where the rest of the cell is left
            // alone. Column 12, row 7 becomes 1207.
            c.hexnum = static_cast<std::int16_t>(x * 100 + y);
            if (x >= board.settings.x_hex || y >= board.settings.y_hex) {
                continue;
            }
            c.screen_x = x * 53 - 17;
            // Even columns sit half a row lower: column 2, row 1 is at 89, 60, and column 3, row 1
            // at 142, 30.
            c.screen_y = static_cast<std::int16_t>(y * 60 - 30 + ((x & 1) == 0 ? 30 : 0));
            c.state = 0;
            c.mark = 0;
            c.num_units_stacked = 0;
            c.unit_num[0] = c.unit_num[1] = -1;
        }
    }
}

bool add_unit_to_map_cell(BoardBattle& board, int unit, int column, int row)
{
    WorldMapCell& cell = board.world_map[column][row];
    if (cell.num_units_stacked >= MAX_STACKED) {
        return false;
    }
    const int slot = cell.num_units_stacked;
    // Artillery goes to the front of the stack, which also makes it the unit whose side
    // get_side_in_hex reports.
    if (slot > 0 && valid_unit(board, unit) && board.s_unit_data[unit].unit_type == UNIT_TYPE_ARTILLERY) {
        cell.unit_num[slot] = cell.unit_num[0];
        cell.unit_num[0] = static_cast<std::int16_t>(unit);
    } else {
        cell.unit_num[slot] = static_cast<std::int16_t>(unit);
    }
    ++cell.num_units_stacked;
    return true;
}

int find_unit_in_map_cell(const BoardBattle& board, int unit, int column, int row)
{
    const WorldMapCell& cell = board.world_map[column][row];
    for (int slot = 0; slot < cell.num_units_stacked && slot < MAX_STACKED; ++slot) {
        if (cell.unit_num[slot] == unit) {
            return slot;
        }
    }
    return -1;
}

void remove_unit_from_map_cell(BoardBattle& board, int position, int column, int row, bool lower_indexes)
{
    WorldMapCell& cell = board.world_map[column][row];
    if (position < 0 || position >= cell.num_units_stacked || position >= MAX_STACKED) {
        return;
    }
    // With units 7 and 9 in the cell, taking out 7 with lower_indexes leaves 8 in slot 0, because
    // row 9 of the unit list has become row 8. An empty slot's -1 stays -1.
    if (position == 0) {
        int moved = cell.unit_num[1];
        if (lower_indexes && moved >= 0) {
            --moved;
        }
        cell.unit_num[0] = static_cast<std::int16_t>(moved);
    }
    cell.unit_num[1] = -1;
    --cell.num_units_stacked;
}

namespace {

// Puts the unit in the row; a unit read straight into that row is there already.
void take_row(BoardBattle& board, int index, const BoardUnit& unit)
{
    if (&board.s_unit_data[index] != &unit) {
        board.s_unit_data[index] = unit;
    }
}

}  // namespace

PlaceResult place_unit_on_board(BoardBattle& board, const BoardUnit& unit)
{
    if (board.NumOfUnitsOnBoard >= MAX_PLACED_UNITS) {
        return PlaceResult::BoardFull;
    }
    // The new row is the current count. A refusal leaves the count alone, so the row stays free
    // even when a record was read into it.
    const int index = board.NumOfUnitsOnBoard;
    if (unit.arrx == -1 && unit.arry == -1) {
        take_row(board, index, unit);
        ++board.NumOfUnitsOnBoard;
        return PlaceResult::ListedOnly;
    }
    if (!on_board(board, unit.arrx, unit.arry)) {
        return PlaceResult::OffBoard;
    }
    // A reinforcement that waits on an entry hex holds no cell until it arrives.
    const bool waiting =
        (unit.arrival_turn != -1 || unit.arrival_area != -1) && find_reinf_area_of_hex(board, unit.hexnum) >= 0;
    if (!waiting) {
        // Tested before the row is counted, so a unit that is listed as placed is sure to find a
        // slot.
        if (board.world_map[unit.arrx][unit.arry].num_units_stacked >= MAX_STACKED) {
            return PlaceResult::CellFull;
        }
        take_row(board, index, unit);
        ++board.NumOfUnitsOnBoard;
        add_unit_to_map_cell(board, index, unit.arrx, unit.arry);
        return PlaceResult::Placed;
    }
    take_row(board, index, unit);
    ++board.NumOfUnitsOnBoard;
    return PlaceResult::ListedOnly;
}
