// An open board for the board's movement tests: four terrain rows of known
// cost, one modifier, a battery's weapon of range 2, and units placed on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/board/board_cells.h"
#include "tests/data/board/board_fixture.h"

// Makes b an open board of the size: terrain row 0 costs 1, row 1 costs 2,
// row 2 is impassable, row 3 costs 3 for every class.
inline void fill_open_board(BoardBattle* b, int columns, int rows)
{
    clear_board_battle(b);
    b->settings.x_hex = columns;
    b->settings.y_hex = rows;
    b->num_terrain_rows = b->settings.num_terrain_rows = 4;
    const int costs[4] = {1, 2, 0, 3};
    for (int t = 0; t < 4; ++t) {
        for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
            b->terrain_type_table[t].values[TV_MOVE_COST][c] = static_cast<std::int8_t>(costs[t]);
            b->terrain_type_table[t].values[TV_EXTRA_COST][c] = 5;
        }
    }
    b->num_terrain_mods = 1;
    b->terrain_mods[0].move_cost = -4;
    b->num_of_weapons_in_db = 2;
    b->weapon_db_info[1].range = 2;
    init_world_map(*b);
}

inline std::unique_ptr<BoardBattle> open_board(int columns, int rows)
{
    auto b = std::make_unique<BoardBattle>();
    fill_open_board(b.get(), columns, rows);
    return b;
}

// The open board as the battle in play, for the orders and moves whose losses
// the board formulas work out on it.
inline BoardBattle* open_board_in_play(int columns, int rows)
{
    fill_open_board(&gBoardBattle, columns, rows);
    return &gBoardBattle;
}

inline int add_unit(BoardBattle& b, int side, int type, int column, int row, int points = 6)
{
    BoardUnit u = board_fixture_unit(side, type, column, row, 500);
    u.move_points = u.move_allowance = points;
    EXPECT_EQ(place_unit_on_board(b, u), PlaceResult::Placed);
    return b.NumOfUnitsOnBoard - 1;
}
