// The board side of the traced formulas' test, built apart: the board's
// records and the vok map's cannot share one source file.
#include "tests/rules/board/board_formula_fixture.h"

// The three units of the test on the board: infantry in line, a battery of
// gun row 7 one cell off, dismounted cavalry; ratings as the fixture gives them.
void set_up_board_twins()
{
    BoardBattleFixture::set_up_board();
    BoardBattleFixture::add_unit(0, 1, 2, 2);
    BoardBattleFixture::add_unit(UNIT_TYPE_ARTILLERY, 1, 2, 3);
    BoardBattleFixture::add_unit(1, 1, 6, 6);
}

void set_board_twin_loyalty(int loyalty)
{
    gBoardBattle.leader_db_info[0].loyalty = static_cast<std::int8_t>(loyalty);
}
