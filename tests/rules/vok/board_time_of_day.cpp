// The board's time of day for the vok rule tests, built apart: the board's
// records and the vok map's cannot share one source file.
#include "data/board/board_records.h"

int set_board_time_to_day()
{
    const int before = turn_time_table[0].kind;
    turn_time_table[0].kind = TIME_DAY;
    return before;
}

void restore_board_time(int kind)
{
    turn_time_table[0].kind = kind;
}
