// The board unit's movement area, path, field of fire and entry test.
#include "rules/board/board_movement_area.h"

#include <algorithm>
#include <cstring>

#include "data/board/board_cells.h"
#include "data/board/board_geometry.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "platform/trace_log.h"
#include "rules/board/board_sight.h"

// Works out where a unit can go by spreading outward from its hex in order of cost, and turns that
// spread into map marks and paths. calculate_movement_area has build_open_grid class the cells of
// a box around the unit, then expands the cheapest entry over and over, adding neighbours through
// insert_entry. get_move_path runs that same calculation and follows parent ids back through
// gById. Both work in gBoardMoveArea and gById, which the next calculation overwrites, so a result
// must be read or copied before another unit's area is computed. can_unit_move_into_hex stands
// apart: it judges a single cell and uses none of this state.
BoardMoveArea gBoardMoveArea;
SCRATCH_STATE(gBoardMoveArea);

namespace {

// Entries expanded between two calls of service_sound, so that a large area does not hold up the
// sound until it is finished.
constexpr int kSoundEvery = 50;
// The terrain rows that give a class its cheapest step.
constexpr int kCheapestRows = 11;

// Tests the array size as well as the battle's own count, so a count larger than the array still
// cannot lead to a read past its end.
bool valid_unit(const BoardBattle& board, int unit)
{
    return unit >= 0 && unit < board.NumOfUnitsOnBoard && unit < MAX_UNITS_ON_BOARD;
}

// Clamped to the array's width, so that a cell passing on_board can also index the grid.
int board_width(const BoardBattle& board)
{
    return std::clamp(board.settings.x_hex, 0, MAX_X_SIZE);
}
int board_height(const BoardBattle& board)
{
    return std::clamp(board.settings.y_hex, 0, MAX_Y_SIZE);
}
bool on_board(const BoardBattle& board, int x, int y)
{
    return x >= 0 && y >= 0 && x < board_width(board) && y < board_height(board);
}

// The cost of the cell for the class: the terrain row's cost plus the
// modifier's, never below 0, through the cost hook; 0 (impassable) for a
// terrain row or class the battle does not have.
int cell_cost(const BoardBattle& board, int x, int y, int movement_class, int value = TV_MOVE_COST)
{
    // The coordinates are not tested here; callers must pass a cell that is on the board.
    const WorldMapCell& c = board.world_map[x][y];
    if (c.terrain_type < 0 || c.terrain_type >= board.num_terrain_rows || movement_class < 0 ||
        movement_class >= NUM_MOVEMENT_CLASSES) {
        return 0;
    }
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a signed cost, not a character
    int cost = board.terrain_type_table[c.terrain_type].values[value][movement_class];
    // terrain_mod counts from 1, with 0 for none: modifier 1 reads terrain_mods[0]. It changes the
    // move cost only, not the extra cost.
    if (value == TV_MOVE_COST && c.terrain_mod > 0 && c.terrain_mod <= board.num_terrain_mods) {
        cost += board.terrain_mods[c.terrain_mod - 1].move_cost;
    }
    // A sum below 0 becomes the same 0 that means impassable: a row cost of 2 with a modifier of
    // -3 gives -1, and so a cell that cannot be entered.
    return adjust_move_cost(std::max(cost, 0));
}

// The neighbours in the expansion's order: north, north-east, south-east,
// south, south-west, north-west (odd columns sit half a cell higher).
void expansion_neighbours(int x, int y, int out[6][2])
{
    // From (3,5), an odd column, the eastern neighbours are (4,4) and (4,5); from (2,5) they are
    // (3,5) and (3,6). Cells off the board are returned too, and the caller must drop them.
    const bool odd = (x & 1) != 0;
    const int up = odd ? y - 1 : y;
    const int down = odd ? y : y + 1;
    // The order decides between routes of equal cost, since the entry inserted first is expanded
    // first. Changing it changes the paths units take.
    const int around[6][2] = {{x, y - 1}, {x + 1, up}, {x + 1, down}, {x, y + 1}, {x - 1, down}, {x - 1, up}};
    std::memcpy(out, around, sizeof around);
}

// The entries by id: the hex and parent id of each, for following a path back.
struct ById {
    int hexnum;
    int parent;
};
// Indexed by id, not by place in the sorted list. Entries shift when a cheaper one is inserted
// before them, but an id keeps its slot here, so parent links stay good.
ById gById[MAX_MOVE_AREA];
SCRATCH_STATE(gById);

void insert_entry(BoardMoveArea& area, int cost, int hexnum, int parent)
{
    // The count before insertion is also the new entry's id, so it may go up only after both
    // records are written.
    int& n = area.num_used_in_move_area;
    if (n >= MAX_MOVE_AREA) {
        return;
    }
    // Behind every entry of equal cost: the first expanded route keeps its place.
    int slot = n;
    // With costs 0, 2, 4, 4, 6 in the list, a new 4 goes to slot 4, between the second 4 and the
    // 6.
    while (slot > 0 && area.entries[slot - 1].cost > cost) {
        --slot;
    }
    // The ranges overlap, hence memmove. The full-list test above leaves room for the entry pushed
    // one place up.
    std::memmove(&area.entries[slot + 1], &area.entries[slot], sizeof(MoveAreaEntry) * static_cast<std::size_t>(n - slot));
    area.entries[slot] = {cost, hexnum, n, parent};
    gById[n] = {hexnum, parent};
    ++n;
}

void build_open_grid(const BoardBattle& board, BoardMoveArea& area, int unit, int movement_class, int x0, int y0,
                     int x1, int y1)
{
    // Cells outside the box stay blocked, which keeps the expansion inside it.
    std::memset(area.grid, GRID_BLOCKED, sizeof area.grid);
    const BoardUnit& u = board.s_unit_data[unit];
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const WorldMapCell& c = board.world_map[x][y];
            const int cost = cell_cost(board, x, y, movement_class);
            const int side = get_side_in_hex(board, -1, x, y);
            std::uint8_t value = GRID_OPEN;
            const bool own_hex_full = side == u.player && c.num_units_stacked >= MAX_STACKED;
            // A cell that costs more than all the unit's points cannot be entered by any route, so
            // it is closed from the start: cost 5 with 4 points, for instance.
            if (cost == 0 || cost > u.move_points || own_hex_full) {
                value = GRID_BLOCKED;
            } else if (side != -1 && side != u.player) {
                // Outside attack mode an enemy cell is kept apart as GRID_ENEMY: not expanded, but
                // available for marking. In attack mode the target alone is open, so the route
                // cannot run through other enemy cells. The target is compared as x * 100 + y, so
                // column 12, row 7 is 1207.
                value = !area.attack_mode ? GRID_ENEMY : x * 100 + y == area.attack_target ? GRID_OPEN : GRID_BLOCKED;
            }
            area.grid[x][y] = value;
        }
    }
    // A specialist attacking an enemy-held hex goes only through the own cells
    // next to it that it may enter and that hold a full stack.
    int tx = 0, ty = 0;
    if (u.unit_type == 3 && area.attack_mode && board_hex_cell(area.attack_target, &tx, &ty) &&
        on_board(board, tx, ty) && get_side_in_hex(board, -1, tx, ty) != u.player &&
        get_side_in_hex(board, -1, tx, ty) != -1) {
        for (int dir = 1; dir <= 6; ++dir) {
            int nx = 0, ny = 0;
            if (!board_neighbour(tx, ty, dir, &nx, &ny) || !on_board(board, nx, ny) ||
                get_side_in_hex(board, -1, nx, ny) != u.player) {
                continue;
            }
            if (can_unit_move_into_hex(board, unit, nx * 100 + ny) != ENTRY_OK ||
                board.world_map[nx][ny].num_units_stacked != 2) {
                area.grid[nx][ny] = GRID_BLOCKED;
            }
        }
    }
}

void mark_field_of_fire(BoardBattle& board, int unit)
{
    const BoardUnit& u = board.s_unit_data[unit];
    if (u.wep_ptr < 0 || u.wep_ptr >= board.num_of_weapons_in_db || u.wep_ptr >= MAX_BOARD_WEAPONS) {
        return;
    }
    // Ranges above 12 hexes count as 12.
    const int range = std::clamp<int>(board.weapon_db_info[u.wep_ptr].range, 0, 12);
    if (range <= 0) {
        return;
    }
    int x0 = u.arrx - range, y0 = u.arry - range, x1 = u.arrx + range, y1 = u.arry + range;
    clamp_box_to_map(board, &x0, &y0, &x1, &y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The box is a rectangle; this cuts off its cells that lie farther away than the
            // range.
            if (board_hex_distance(u.arrx, u.arry, x, y) > range) {
                continue;
            }
            const WorldMapCell& c = board.world_map[x][y];
            const int side = get_side_in_hex(board, -1, x, y);
            // An unseen enemy gets the same mark as an empty cell, so the display does not give it
            // away. The side is tested first because unit_num[0] is read only for an occupied
            // cell.
            const bool hidden_enemy =
                side != -1 && side != u.player && (board.s_unit_data[c.unit_num[0]].seen & SEEN_BY_ENEMY) == 0;
            board.world_map[x][y].mark = side == -1 || hidden_enemy ? 2 : 0;
        }
    }
}

// The lighter entry test of a first step.
bool may_step_into(const BoardBattle& board, int unit, int x, int y)
{
    const BoardUnit& u = board.s_unit_data[unit];
    if (cell_cost(board, x, y, board_movement_class(u)) == 0) {
        return false;
    }
    const WorldMapCell& c = board.world_map[x][y];
    if (c.num_units_stacked == 0) {
        return true;
    }
    const int side = get_side_in_hex(board, -1, x, y);
    if (side != u.player) {
        return false;
    }
    // A full cell passes only when the unit is already in it. Unlike can_unit_move_into_hex, this
    // does not look at the types of the units sharing the cell.
    return !(c.num_units_stacked >= MAX_STACKED && find_unit_in_map_cell(board, unit, x, y) < 0);
}

}  // namespace

int can_unit_move_into_hex(const BoardBattle& board, int unit, int hexnum)
{
    int x = 0, y = 0;
    if (hexnum == -1 || !valid_unit(board, unit) || !board_hex_cell(hexnum, &x, &y) || !on_board(board, x, y)) {
        return ENTRY_NO_HEX;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    const int cost = cell_cost(board, x, y, board_movement_class(u));
    const WorldMapCell& c = board.world_map[x][y];
    if (c.num_units_stacked == 0) {
        return cost == 0 ? ENTRY_IMPASSABLE : ENTRY_OK;
    }
    if (cost == 0) {
        return ENTRY_IMPASSABLE;
    }
    // A unit already in the cell is not refused for a full stack. board_move_unit depends on this
    // when it asks about the cell the unit has just entered.
    const bool inside = find_unit_in_map_cell(board, unit, x, y) >= 0;
    if (get_side_in_hex(board, -1, x, y) != u.player || (c.num_units_stacked >= MAX_STACKED && !inside)) {
        return ENTRY_HELD;
    }
    const int first = c.unit_num[0];
    // The tests below read the first occupant's record, so an index that names no unit must end
    // here.
    if (!valid_unit(board, first)) {
        return ENTRY_OK;
    }
    const BoardUnit& other = board.s_unit_data[first];
    if (!inside && u.unit_type == UNIT_TYPE_ARTILLERY) {
        return other.unit_type == UNIT_TYPE_ARTILLERY && board_unit_in_play(other) ? ENTRY_ARTILLERY_ON_ARTILLERY
                                                                                    : ENTRY_OK;
    }
    // Two combat units in play may not share a cell, but a unit that is itself the first occupant
    // is not compared with itself.
    if (first != unit && u.unit_type != UNIT_TYPE_ARTILLERY && other.unit_type != UNIT_TYPE_ARTILLERY &&
        board_unit_in_play(other)) {
        return ENTRY_COMBAT_ON_COMBAT;
    }
    return ENTRY_OK;
}

// get_neighbor_hex_and_cost takes its class from here and not from a unit, so the class must be
// set before that query.
void set_movement_class(int movement_class)
{
    board_cost_class = movement_class;
}

int get_neighbor_hex_and_cost(const BoardBattle& board, int x, int y, int direction, int* cost, int* to_x,
                              int* to_y)
{
    *cost = 0;
    if (!board_neighbour(x, y, direction, to_x, to_y) || !on_board(board, *to_x, *to_y)) {
        // The cost is 0 here, as it is for an impassable neighbour; only the return value tells
        // the two apart.
        return -1;
    }
    *cost = cell_cost(board, *to_x, *to_y, board_cost_class);
    return *to_x * 100 + *to_y;
}

int get_hex_move_cost(const BoardBattle& board, int x, int y, int unit, int with_extra)
{
    // An invalid unit or cell gives the same 0 as impassable ground, which board_move_unit takes
    // as a reason to stop.
    if (!valid_unit(board, unit) || !on_board(board, x, y)) {
        return 0;
    }
    const int movement_class = get_movement_class(board, unit);
    int cost = cell_cost(board, x, y, movement_class);
    if (with_extra) {
        cost += cell_cost(board, x, y, movement_class, TV_EXTRA_COST);
    }
    return cost;
}

void clamp_box_to_map(const BoardBattle& board, int* x0, int* y0, int* x1, int* y1)
{
    // On a board without columns the limit would be -1, and std::clamp is undefined when its upper
    // bound is below its lower one.
    const int xmax = std::max(board_width(board) - 1, 0);
    const int ymax = std::max(board_height(board) - 1, 0);
    *x0 = std::clamp(*x0, 0, xmax);
    *x1 = std::clamp(*x1, 0, xmax);
    *y0 = std::clamp(*y0, 0, ymax);
    *y1 = std::clamp(*y1, 0, ymax);
}

// The return value is 0 on every route; the result is the entry list and the cell marks.
int calculate_movement_area(BoardBattle& board, int unit, int redraw)
{
    BoardMoveArea& area = gBoardMoveArea;
    // Cleared before any return, so a refused unit leaves an empty area and not the previous
    // unit's.
    area.num_used_in_move_area = 0;
    if (!valid_unit(board, unit)) {
        return 0;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    const int movement_class = get_movement_class(board, unit);
    set_world_map_marks(board, 2);
    service_sound();
    if (!on_board(board, u.arrx, u.arry)) {
        return 0;
    }
    auto finish = [&]() {
        if (redraw) {
            battle_view_hooks.refresh_map_window(1);
        }
        return 0;
    };
    // A battery in this state gets no entries at all, so get_move_path finds no path for it.
    if (u.unit_type == UNIT_TYPE_ARTILLERY && u.formation == 1) {
        mark_field_of_fire(board, unit);
        return finish();
    }

    int cheapest = 0;
    for (int row = 0; row < kCheapestRows && row < board.num_terrain_rows; ++row) {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): a signed cost, not a character
        const int cost = board.terrain_type_table[row].values[TV_MOVE_COST][movement_class];
        // Rows costing 0 are impassable and must not count as the cheapest, or the division below
        // would be by 0.
        if (cost > 0 && (cheapest == 0 || cost < cheapest)) {
            cheapest = cost;
        }
    }
    // Sets only the size of the box searched; the real costs decide within it. With 10 points and
    // a cheapest step of 3, reach is 10 / 3 + 1 = 4 hexes.
    const int reach = cheapest > 0 ? u.move_points / cheapest + 1 : 0;
    if (reach <= 0) {
        tarni_log(TRACE_GENERAL, "This unit can not move anywhere (unit %d)", unit);
        return finish();
    }
    int x0 = u.arrx - reach, y0 = u.arry - reach, x1 = u.arrx + reach, y1 = u.arry + reach;
    clamp_box_to_map(board, &x0, &y0, &x1, &y1);
    build_open_grid(board, area, unit, movement_class, x0, y0, x1, y1);

    const int points = u.move_points;
    const int box_cells = (x1 - x0 + 1) * (y1 - y0 + 1);
    const int board_cells = board_width(board) * board_height(board);
    insert_entry(area, 0, u.arrx * 100 + u.arry, -1);
    // Set after the grid is built because a full stack in the unit's own hex would have blocked
    // it, and so that no route leads back to the start.
    area.grid[u.arrx][u.arry] = GRID_REACHED;
    int steps = 0;
    for (int cursor = 0;
         cursor < area.num_used_in_move_area && area.num_used_in_move_area < board_cells && cursor < box_cells;
         ++cursor) {
        const MoveAreaEntry current = area.entries[cursor];
        // The list is sorted by cost, so all later entries are too dear as well.
        if (current.cost > points) {
            break;
        }
        int around[6][2];
        expansion_neighbours(current.hexnum / 100, current.hexnum % 100, around);
        for (const auto& n : around) {
            if (!on_board(board, n[0], n[1]) || area.grid[n[0]][n[1]] != GRID_OPEN) {
                continue;
            }
            // The price of a step depends only on the cell entered, so the cheapest neighbour,
            // expanded first, gives the cell its lowest cost and the cell can be closed at once.
            // For a cell costing 3 between neighbours at 2 and 5, the first gives 5 and the second
            // could only give 8.
            insert_entry(area, current.cost + cell_cost(board, n[0], n[1], movement_class), n[0] * 100 + n[1],
                         current.id);
            area.grid[n[0]][n[1]] = GRID_REACHED;
        }
        if (++steps % kSoundEvery == 0) {
            service_sound();
        }
    }

    // The list can hold cells beyond the points: with 8 points, a step costing 3 from an entry at
    // 6 is listed at 9. Such cells keep mark 2.
    for (int i = 0; i < area.num_used_in_move_area && area.entries[i].cost <= points; ++i) {
        const int hex = area.entries[i].hexnum;
        board.world_map[hex / 100][hex % 100].mark = 0;
    }
    for (int e = 0; e < board.NumOfUnitsOnBoard; ++e) {
        const BoardUnit& enemy = board.s_unit_data[e];
        // In attack mode no cell holds GRID_ENEMY, so this loop marks nothing then.
        if (enemy.player != CurrentPlayer && board_unit_in_play(enemy) && on_board(board, enemy.arrx, enemy.arry) &&
            area.grid[enemy.arrx][enemy.arry] == GRID_ENEMY && (enemy.seen & SEEN_BY_ENEMY) != 0) {
            board.world_map[enemy.arrx][enemy.arry].mark = 0;
        }
    }
    return finish();
}

int get_move_path(BoardBattle& board, int unit, int destination, int* count, int* path)
{
    BoardMoveArea& area = gBoardMoveArea;
    *count = 0;
    int dx = 0, dy = 0;
    // The returns before the fill below leave path unwritten, so callers must go by count.
    if (!valid_unit(board, unit) || !board_hex_cell(destination, &dx, &dy) || !on_board(board, dx, dy)) {
        return 0;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    if (!on_board(board, u.arrx, u.arry)) {
        return 0;
    }
    const bool fleeing = (u.unit_flags & UF_FLEEING) != 0;
    const int side = get_side_in_hex(board, destination, -1, -1);
    const bool attack = !fleeing && side != -1 && side != CurrentPlayer;
    if (attack) {
        area.attack_mode = 1;
        area.attack_target = destination;
    }
    calculate_movement_area(board, unit, 0);
    // Cleared at once, so that the next area computed is an ordinary one.
    area.attack_mode = 0;
    auto done = [&board, unit, attack](int result) {
        // The attack area shows only the target among the enemy cells, so the ordinary area and
        // marks are put back. This overwrites the entries and gById, so the path must be copied
        // out before done is called.
        if (attack) {
            calculate_movement_area(board, unit, 0);
        }
        gBoardMoveArea.attack_target = -1;
        return result;
    };

    bool can_step = false;
    for (int dir = 1; dir <= 6 && !can_step; ++dir) {
        int nx = 0, ny = 0;
        if (board_neighbour(u.arrx, u.arry, dir, &nx, &ny) && on_board(board, nx, ny)) {
            // The destination itself counts without a test, since may_step_into would refuse a
            // neighbouring cell held by the enemy.
            can_step = nx * 100 + ny == destination || may_step_into(board, unit, nx, ny);
        }
    }
    if (!can_step) {
        return done(0);
    }
    std::fill(path, path + BOARD_MOVE_PATH_LEN, -1);
    int pos = -1;
    for (int i = 0; i < area.num_used_in_move_area; ++i) {
        // A hex is closed when it is inserted, so it appears in the list once and the first match
        // is the only one.
        if (area.entries[i].hexnum == destination) {
            pos = i;
            break;
        }
    }
    if (pos < 0) {
        return done(0);
    }
    int back[MAXMOVESTEPS];
    int steps = 0;
    // Walks from the destination to the start, whose parent -1 ends the loop. Ids 7, 2, 0 give
    // back[] as destination, middle, start, and the copy below reverses them.
    for (int id = area.entries[pos].id; id >= 0 && steps < MAXMOVESTEPS; id = gById[id].parent) {
        back[steps++] = gById[id].hexnum;
    }
    // steps counts the unit's own hex too, so a path of 75 entries, 74 moves, still fits.
    if (steps > BOARD_MOVE_PATH_LEN) {
        tarni_log(TRACE_GENERAL, "A path of %d hexes to %d is longer than a move carries", steps, destination);
        return done(0);
    }
    for (int i = 0; i < steps; ++i) {
        path[i] = back[steps - 1 - i];
    }
    *count = steps;
    return done(steps > 0 ? 1 : 0);
}
