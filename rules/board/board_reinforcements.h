// The board's reinforcements: the units waiting off the map enter at an
// entry hex of their area on their arrival turn, a blocked one tries again at
// the end of the side's orders and then waits a turn; the areas by id, the
// map-edge test of an entry hex and the nearest area a unit may flee to.
#pragma once

#include <vector>

#include "data/board/board_records.h"

// The area row of the id, -1 for none.
int find_reinf_area_by_id(const BoardBattle& board, int id);
// 1 for a hex of column 0 or row 0, or within four of the board's far
// column or row.
int is_map_edge_hex(const BoardBattle& board, int hexnum);
// The entry hexes the area lists, within the room it has for them.
int reinf_area_entry_count(const ReinforcementArea& area);
// The row of the unit's side (rows 0 to 4 side 0, 5 to 9 side 1) with entry
// hexes and a first entry hex on the map edge, nearest to the unit by that
// hex; the first row wins a tie; -1 when no row of the side qualifies.
int find_nearest_reinf_area(const BoardBattle& board, int unit);
// The waiting units of the side whose turn it is enter at the first entry hex
// of their area the entry test lets them into. On the second try
// (first_try 0) a unit blocked by units waits a turn; one whose every entry
// hex is impassable keeps waiting as it is. The notices and the arrivals box
// show where the side is played. Gives 1.
int place_arriving_reinforcements(BoardBattle& board, int side, int turn, int first_try);
// The waiting units that can never enter: every entry hex of their area is
// impassable for their movement class, or their area has none or is missing.
std::vector<int> find_units_that_cannot_enter(const BoardBattle& board);
