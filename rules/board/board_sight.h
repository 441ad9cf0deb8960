// What a board side sees: the sight range of a unit, the range test, the
// height test along a hex line, the seen bit each unit carries and its upkeep
// after a turn start and a move, the approach hex of an attack and the
// artillery's fire check.
//
// The game options LOS and FOW decide how strict it is: LOS 99 sees
// everything, 2 adds the line test to spotting, 1 and 2 add it to artillery
// fire. A unit index or hex outside the battle is answered (not in range, not
// seen), never asserted: order messages from the other machine reach here.
#pragma once

#include <cstdint>

#include "data/board/board_geometry.h"
#include "data/board/board_records.h"

// The bit of a seen word set while the other side sees the unit.
inline constexpr int SEEN_BY_ENEMY = 0x1;

// The seen word before and after a change. The word operations serve both
// engines: each keeps its seen word in its own unit field.
struct SeenWordChange {
    int old_word;
    int new_word;
};
template <typename Word>
SeenWordChange set_seen_word_bits(Word& word, int bits)
{
    const int old_word = static_cast<int>(word);
    word = static_cast<Word>(old_word | bits);
    return {old_word, static_cast<int>(word)};
}
template <typename Word>
SeenWordChange clear_seen_word_bits(Word& word, int bits)
{
    const int old_word = static_cast<int>(word);
    word = static_cast<Word>(old_word & ~bits);
    return {old_word, static_cast<int>(word)};
}

SeenWordChange set_unit_seen_bits(BoardBattle& board, int bits, int unit);
SeenWordChange clear_unit_seen_bits(BoardBattle& board, int bits, int unit);
void clear_seen_of_side(BoardBattle& board, int side);

// Hexes a unit of the type sees: 2 for every unit at night, else infantry 4,
// cavalry 6, artillery 4, specialist 5; 0 for a type outside 0..3.
int sight_range(int unit_type);

inline constexpr int RANGE_WEAPON = 1;
inline constexpr int RANGE_SIGHT = 2;
// 1 when the hex is within the unit's weapon range (RANGE_WEAPON, artillery
// only; a range outside 0..12 counts as its nearest end) or its sight range
// (RANGE_SIGHT) of the unit's cell.
int hex_in_range(const BoardBattle& board, int unit, int hexnum, int mode);

// 1 when a cell between the ends of the line rises above the sight line from
// one above the first end's height (0.33 over it) to the second end's height
// (a cell of terrain 1, 3 or 6 stands one higher); 0 clear. An empty line and
// LOS 99 are clear.
int line_blocked_by_height(const BoardBattle& board, int x1, int y1, int x2, int y2, const int* list, int count,
                           int height1, int height2);
// 1 when the unit sees the hex: always with LOS 99 and between neighbours;
// the same from either end, the line being built from the lower hex number.
int has_line_of_sight(const BoardBattle& board, int unit, int hexnum);

// Sets the seen bit of every living unit of the other side that a unit of the
// side on the map sees, clearing the rest; redraws the map window (kind 0,
// kind 1) as asked.
void update_enemies_seen_by_side(BoardBattle& board, int side, int redraw0, int redraw1);
// 1 when a unit of the other side on the map sees the unit's cell.
int is_unit_seen_by_enemy(const BoardBattle& board, int unit);
// The seen bits after the unit moved from one hex (-1 none) to another: the
// enemies the move brings into sight become seen (the result is 1 when one
// did); those seen only from the old hex stay seen while another unit of the
// side sees them; the mover's own bit is worked out on every machine alike.
int update_enemies_seen_after_move(BoardBattle& board, int unit, int from_hex, int to_hex);

// The hex next to the attacked cell on the line from the attacker's cell, or
// -1 when the line holds two hexes or fewer or its hex is no neighbour of the
// attacked one: the attack is refused then.
int get_approach_hex(const BoardBattle& board, int x1, int y1, int x2, int y2);
// 1 when the unit may fire at the hex: any unit but artillery and everything
// with LOS 99; artillery needs the hex within its weapon's range, and with LOS
// 1 or 2 in its line of sight.
int can_artillery_fire_at_hex(const BoardBattle& board, int unit, int hexnum);
