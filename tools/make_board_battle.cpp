// Writes the board engine's demo battles as binary scenario files: the demo
// battle from its text tables, and the largest board battle (as many units as
// the board takes) on the same terrain, leaders and weapons.
//
//   make_board_battle <tables folder> <demo scenario file> <largest scenario file>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/board/board_cells.h"
#include "data/board/board_game_file.h"
#include "data/board/board_tables.h"

namespace {

// Fills the board with units two to a cell, column by column from the west
// (side 0) and the east (side 1), each arm in turn, until no more may stand.
void fill_largest_battle(BoardBattle* board)
{
    const BoardBattle demo = *board;
    board->NumOfUnitsOnBoard = 0;
    init_world_map(*board);
    int made = 0;
    for (int step = 0; step < MAX_X_SIZE * MAX_Y_SIZE && made < MAX_PLACED_UNITS; ++step) {
        const int side = step % 2;
        const int n = step / 2;
        const int column = side == 0 ? n / MAX_Y_SIZE : MAX_X_SIZE - 1 - n / MAX_Y_SIZE;
        const int row = n % MAX_Y_SIZE;
        if (board->world_map[column][row].terrain_type == 10) {
            continue;  // no unit stands in the river
        }
        for (int slot = 0; slot < MAX_STACKED && made < MAX_PLACED_UNITS; ++slot) {
            BoardUnit u = demo.s_unit_data[made % demo.NumOfUnitsOnBoard];
            u.player = static_cast<std::int8_t>(side);
            u.unit_type = static_cast<std::uint8_t>((made / 2) % 4);
            u.formation = static_cast<std::int8_t>(u.unit_type == 3 ? 0 : (made / 8) % 2);
            const int length =
                std::snprintf(u.name, sizeof u.name, "%s Brigade %d", side == 0 ? "Western" : "Eastern", made + 1);
            if (length < 0 || static_cast<std::size_t>(length) >= sizeof u.name) {
                (void)std::fprintf(stderr, "make_board_battle: unit %d's name does not fit\n", made + 1);
                std::exit(1);
            }
            u.arrx = column;
            u.arry = row;
            u.hexnum = column * 100 + row;
            u.arrival_turn = u.arrival_area = -1;
            u.men = u.men_start = static_cast<std::int16_t>(u.unit_type == 2 ? 120 + made % 200 : 600 + made % 1900);
            if (place_unit_on_board(*board, u) == PlaceResult::Placed) {
                ++made;
            }
        }
    }
    update_all_unit_icons(*board);
    finish_board_battle(board, false);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        (void)std::fprintf(stderr, "usage: make_board_battle <tables folder> <demo file> <largest file>\n");
        return 2;
    }
    auto board = std::make_unique<BoardBattle>();
    std::string error;
    if (!read_board_tables(argv[1], board.get(), &error)) {
        (void)std::fprintf(stderr, "make_board_battle: %s\n", error.c_str());
        return 1;
    }
    if (!write_board_game_bytes(argv[2], *board, nullptr, &error)) {
        (void)std::fprintf(stderr, "make_board_battle: %s\n", error.c_str());
        return 1;
    }
    fill_largest_battle(board.get());
    if (board->NumOfUnitsOnBoard != MAX_PLACED_UNITS || !write_board_game_bytes(argv[3], *board, nullptr, &error)) {
        (void)std::fprintf(stderr, "make_board_battle: the largest battle: %s (%d units)\n", error.c_str(),
                           board->NumOfUnitsOnBoard);
        return 1;
    }
    return 0;
}
