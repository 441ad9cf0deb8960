// Sight ranges, lines of sight and the seen bits of the board's units.
#include "rules/board/board_sight.h"

#include <cmath>
#include <vector>

#include "data/battle_state.h"
#include "data/hooks.h"
#include "platform/trace_log.h"

#include <algorithm>

namespace {

// With LOS at this value the line-of-sight and seen tests answer yes without looking at distance
// or heights.
constexpr int kSeeAll = 99;

// Both limits matter: the first keeps to the rows in use, the second to the size of s_unit_data,
// which callers index right after this test.
bool valid_unit(const BoardBattle& board, int unit)
{
    return unit >= 0 && unit < board.NumOfUnitsOnBoard && unit < MAX_UNITS_ON_BOARD;
}

bool alive(const BoardUnit& u)
{
    // A move allowance of -1 marks a unit that is out of the battle; one with 0 points left still
    // counts as alive.
    return u.move_allowance != -1;
}

// On the map: alive, arrived, and on a cell of the board.
bool on_map(const BoardBattle& board, const BoardUnit& u)
{
    return board_unit_in_play(u) && board_cell_hex(board, u.arrx, u.arry) >= 0;
}

// Does no bounds check, so the cell must have passed board_cell_hex first.
int height_of(const BoardBattle& board, int x, int y)
{
    return board.world_map[x][y].height;
}

bool is_night()
{
    // The bounds are tested before the table is read; a time outside the table counts as day.
    return currenttime >= 0 && currenttime < NUM_TURN_TIME_SLOTS && turn_time_table[currenttime].kind == TIME_NIGHT;
}

// The looker's sight of the hex from the cell it stands on: within its sight
// range and, with LOS 2, in its line of sight.
bool sees_hex(const BoardBattle& board, int looker, int hexnum)
{
    // Range goes first, so no line is built for a hex that is too far away anyway.
    if (!hex_in_range(board, looker, hexnum, RANGE_SIGHT)) {
        return false;
    }
    return LOS != 2 || has_line_of_sight(board, looker, hexnum) != 0;
}

// Puts the unit's cell fields on the hex (a hex of the board) for a sight test.
void stand_on(BoardUnit& u, int hexnum)
{
    // A hex number is column * 100 + row: 1207 gives arrx 12 and arry 7.
    u.arrx = hexnum / 100;
    u.arry = hexnum % 100;
    u.hexnum = hexnum;
}

}  // namespace

SeenWordChange set_unit_seen_bits(BoardBattle& board, int bits, int unit)
{
    if (!valid_unit(board, unit)) {
        return {0, 0};
    }
    return set_seen_word_bits(board.s_unit_data[unit].seen, bits);
}

SeenWordChange clear_unit_seen_bits(BoardBattle& board, int bits, int unit)
{
    if (!valid_unit(board, unit)) {
        return {0, 0};
    }
    return clear_seen_word_bits(board.s_unit_data[unit].seen, bits);
}

// Takes the mark off the side's own units, so it is the other side that loses sight of them; units
// out of the battle are cleared too.
void clear_seen_of_side(BoardBattle& board, int side)
{
    for (int i = 0; i < board.NumOfUnitsOnBoard; ++i) {
        if (board.s_unit_data[i].player == side) {
            clear_seen_word_bits(board.s_unit_data[i].seen, SEEN_BY_ENEMY);
        }
    }
}

// In hexes, by unit type 0 to 3. Night cuts each of the four to 2, while an unknown type sees 0 at
// any hour because it is turned away first.
int sight_range(int unit_type)
{
    static constexpr int kRange[4] = {4, 6, 4, 5};
    if (unit_type < 0 || unit_type > 3) {
        return 0;
    }
    return is_night() ? 2 : kRange[unit_type];
}

// Mode RANGE_WEAPON measures by the unit's gun, any other mode by its sight. The distance runs
// from the unit's cell fields, which is why a sight test can move those fields to try another hex.
int hex_in_range(const BoardBattle& board, int unit, int hexnum, int mode)
{
    if (!valid_unit(board, unit)) {
        return 0;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    int tx = 0, ty = 0;
    if (!board_hex_cell(hexnum, &tx, &ty) || board_cell_hex(board, u.arrx, u.arry) < 0) {
        return 0;
    }
    int range = 0;
    if (mode == RANGE_WEAPON) {
        // Only artillery with a usable weapon row has a weapon range; other units get 0 here even
        // for their own hex.
        if (u.unit_type != UNIT_TYPE_ARTILLERY || u.wep_ptr < 0 || u.wep_ptr >= board.num_of_weapons_in_db ||
            u.wep_ptr >= MAX_BOARD_WEAPONS) {
            return 0;
        }
        // A table range of 15 counts as 12 and a negative one as 0.
        range = std::clamp<int>(board.weapon_db_info[u.wep_ptr].range, 0, 12);
    } else {
        range = sight_range(u.unit_type);
    }
    // A cheap box test that drops distant targets before the hex distance is worked out.
    if (std::abs(tx - u.arrx) > range || std::abs(ty - u.arry) > range) {
        return 0;
    }
    return board_hex_distance(u.arrx, u.arry, tx, ty) <= range ? 1 : 0;
}

// Draws a straight line from an eye 0.33 above height1 to height2 and returns 1 when a hex between
// rises above it. With both heights 1 and ends 4 apart, the line stands at 1.165 halfway: open
// ground of height 1 lets it pass, terrain type 1 on the same ground counts as 2 and blocks.
int line_blocked_by_height(const BoardBattle& board, int x1, int y1, int x2, int y2, const int* list, int count,
                           int height1, int height2)
{
    if (count <= 0 || LOS == kSeeAll) {
        return 0;
    }
    const double d = std::sqrt(double((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
    // Both ends on one cell would make the slope a division by zero; that case is logged and
    // counts as not blocked.
    if (!(d > 0)) {
        tarni_log(TRACE_GENERAL, "my_y_pos=%d, end_y_pos=%d, my_x_pos=%d, end_x_pos=%d", y1, y2, x1, x2);
        return 0;
    }
    const double eye = height1 + 0.33;
    const double slope = (height2 - eye) / d;
    // The first and last entries are skipped, so the ground at the two ends never blocks.
    for (int i = 1; i + 1 < count; ++i) {
        int x = 0, y = 0;
        // The line may name cells off the board; they are passed over, since world_map must not be
        // indexed with them.
        if (board_cell_hex(board, list[i] / 100, list[i] % 100) < 0) {
            continue;
        }
        x = list[i] / 100;
        y = list[i] % 100;
        const int type = static_cast<unsigned char>(board.world_map[x][y].terrain_type);
        // Terrain types 1, 3 and 6 stand one level above their ground.
        const int h = height_of(board, x, y) + (type == 1 || type == 3 || type == 6 ? 1 : 0);
        const double t = std::sqrt(double((x - x1) * (x - x1) + (y - y1) * (y - y1)));
        if (h > eye + slope * t) {
            return 1;
        }
    }
    return 0;
}

int has_line_of_sight(const BoardBattle& board, int unit, int hexnum)
{
    if (LOS == kSeeAll) {
        return 1;
    }
    if (!valid_unit(board, unit)) {
        return 0;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    const int own = board_cell_hex(board, u.arrx, u.arry);
    if (own < 0 || board_cell_hex(board, hexnum / 100, hexnum % 100) < 0 || hexnum < 0) {
        return 0;
    }
    // The line always runs from the lower hex number to the higher, so two hexes get the same
    // answer whichever one looks. The 0.33 of eye height therefore belongs to the lower number,
    // not to the looker.
    const int start = std::min(own, hexnum);
    const int end = std::max(own, hexnum);
    // A unit sees its own hex and its neighbours whatever the heights.
    if (start == end || board_hexes_adjacent(start, end)) {
        return 1;
    }
    const int x1 = start / 100, y1 = start % 100, x2 = end / 100, y2 = end % 100;
    int line[MAX_HEX_STEPPS];
    int count = 0;
    build_hex_line(board, line, &count, x1, y1, x2, y2, 10, 10);
    return line_blocked_by_height(board, x1, y1, x2, y2, line, count, height_of(board, x1, y1),
                                  height_of(board, x2, y2))
               ? 0
               : 1;
}

// Rebuilds the marks of the living units opposing the side from scratch, from where everyone
// stands now.
void update_enemies_seen_by_side(BoardBattle& board, int side, int redraw0, int redraw1)
{
    for (int e = 0; e < board.NumOfUnitsOnBoard; ++e) {
        BoardUnit& enemy = board.s_unit_data[e];
        if (enemy.player == side || !alive(enemy)) {
            continue;
        }
        // Cleared before the map test, so an enemy that is not on the map ends up unseen unless
        // LOS shows all.
        clear_seen_word_bits(enemy.seen, SEEN_BY_ENEMY);
        if (LOS == kSeeAll) {
            set_seen_word_bits(enemy.seen, SEEN_BY_ENEMY);
            continue;
        }
        if (!on_map(board, enemy)) {
            continue;
        }
        for (int s = 0; s < board.NumOfUnitsOnBoard; ++s) {
            const BoardUnit& looker = board.s_unit_data[s];
            if (looker.player == side && on_map(board, looker) && sees_hex(board, s, enemy.arrx * 100 + enemy.arry)) {
                set_seen_word_bits(enemy.seen, SEEN_BY_ENEMY);
                break;
            }
        }
    }
    if (redraw0) {
        battle_view_hooks.refresh_map_window(0);
    }
    if (redraw1) {
        battle_view_hooks.refresh_map_window(1);
    }
}

// Works from positions and ignores the stored seen bits, so it can decide whether a stored mark
// still holds.
int is_unit_seen_by_enemy(const BoardBattle& board, int unit)
{
    if (!valid_unit(board, unit)) {
        return 0;
    }
    if (LOS == kSeeAll) {
        return 1;
    }
    const BoardUnit& u = board.s_unit_data[unit];
    const int hex = board_cell_hex(board, u.arrx, u.arry);
    if (hex < 0) {
        return 0;
    }
    for (int s = 0; s < board.NumOfUnitsOnBoard; ++s) {
        const BoardUnit& looker = board.s_unit_data[s];
        if (looker.player != u.player && on_map(board, looker) && sees_hex(board, s, hex)) {
            return 1;
        }
    }
    return 0;
}

// Updates only what one move can change instead of rebuilding the side. Returns 1 when the mover
// uncovers an enemy that was not marked before, otherwise 0.
int update_enemies_seen_after_move(BoardBattle& board, int unit, int from_hex, int to_hex)
{
    if (!valid_unit(board, unit) || board_cell_hex(board, to_hex / 100, to_hex % 100) < 0 || to_hex < 0) {
        return 0;
    }
    if (FOW == 0 && LOS == kSeeAll) {
        return 0;
    }
    BoardUnit& mover = board.s_unit_data[unit];
    const BoardUnit kept = mover;
    auto enemy_hex = [&](const BoardUnit& e) { return e.arrx * 100 + e.arry; };
    auto is_enemy_on_map = [&](const BoardUnit& e) { return e.player != mover.player && on_map(board, e); };

    // Marked enemies the mover could see from its old hex; only these can lose their mark through
    // the move. The list stays empty when from_hex is not on the board.
    std::vector<int> seen_from_old;
    if (from_hex >= 0 && board_cell_hex(board, from_hex / 100, from_hex % 100) >= 0) {
        stand_on(mover, from_hex);
        for (int e = 0; e < board.NumOfUnitsOnBoard; ++e) {
            const BoardUnit& enemy = board.s_unit_data[e];
            if (is_enemy_on_map(enemy) && (enemy.seen & SEEN_BY_ENEMY) && sees_hex(board, unit, enemy_hex(enemy))) {
                seen_from_old.push_back(e);
            }
        }
    }

    stand_on(mover, to_hex);
    int revealed = 0;
    for (int e = 0; e < board.NumOfUnitsOnBoard; ++e) {
        BoardUnit& enemy = board.s_unit_data[e];
        if (is_enemy_on_map(enemy) && !(enemy.seen & SEEN_BY_ENEMY) && sees_hex(board, unit, enemy_hex(enemy))) {
            set_seen_word_bits(enemy.seen, SEEN_BY_ENEMY);
            revealed = 1;
        }
    }
    for (const int e : seen_from_old) {
        BoardUnit& enemy = board.s_unit_data[e];
        if (sees_hex(board, unit, enemy_hex(enemy))) {
            continue;
        }
        // Another unit may still see the enemy, so the whole side is asked. The mover must still
        // stand on to_hex here to be counted at its new place.
        if (!is_unit_seen_by_enemy(board, e)) {
            clear_seen_word_bits(enemy.seen, SEEN_BY_ENEMY);
        }
    }
    // The mover's cell fields are the caller's: only the sight test moved them.
    mover.arrx = kept.arrx;
    mover.arry = kept.arry;
    mover.hexnum = kept.hexnum;
    // The mover's own mark is judged at the cell its restored fields give, so the caller's fields
    // should already hold the new hex.
    if (is_unit_seen_by_enemy(board, unit)) {
        set_seen_word_bits(mover.seen, SEEN_BY_ENEMY);
    } else {
        clear_seen_word_bits(mover.seen, SEEN_BY_ENEMY);
    }
    battle_view_hooks.refresh_map_window(1);
    return revealed;
}

// The last hex before the target on the line from the first cell: in a line of four, the entry at
// index 2. Gives -1 when the line has no hex between its ends.
int get_approach_hex(const BoardBattle& board, int x1, int y1, int x2, int y2)
{
    int line[MAX_HEX_STEPPS];
    int count = 0;
    build_hex_line(board, line, &count, x1, y1, x2, y2, 10, 10);
    if (count <= 2) {
        return -1;
    }
    const int hex = line[count - 2];
    return board_hexes_adjacent(hex, x2 * 100 + y2) ? hex : -1;
}

// Limits artillery only; other unit types get 1 at any distance.
int can_artillery_fire_at_hex(const BoardBattle& board, int unit, int hexnum)
{
    if (LOS == kSeeAll) {
        return 1;
    }
    if (!valid_unit(board, unit)) {
        return 0;
    }
    if (board.s_unit_data[unit].unit_type != UNIT_TYPE_ARTILLERY) {
        return 1;
    }
    if (!hex_in_range(board, unit, hexnum, RANGE_WEAPON)) {
        return 0;
    }
    // Fire needs a clear line at LOS 1 as well as 2, whereas sight needs one only at 2; at other
    // settings range alone decides.
    return (LOS == 1 || LOS == 2) ? has_line_of_sight(board, unit, hexnum) : 1;
}
