// The retreat-hex search's geometry, alike on both engines' maps: the six
// directions 1..6 from straight down clockwise (down, down-left, up-left,
// up, up-right, down-right), the two hexes that flank the line from an
// attacker's hex to its target, and the order in which a defender takes
// its neighbours, away from the attack.
#pragma once

inline constexpr int RETREAT_DIRECTIONS = 6;

struct HexStep {
    int dx;
    int dy;
};

// The two hexes beside the hex an attacker came from that also touch the
// attacked hex, by the direction of the attack; [direction - 1][odd column].
inline constexpr HexStep kRetreatFlanks[RETREAT_DIRECTIONS][2][2] = {
    {{{-1, 1}, {1, 1}}, {{-1, 0}, {1, 0}}},   {{{-1, 0}, {0, 1}}, {{-1, -1}, {0, 1}}},
    {{{0, -1}, {-1, 1}}, {{0, -1}, {-1, 0}}}, {{{-1, 0}, {1, 0}}, {{-1, -1}, {1, -1}}},
    {{{0, -1}, {1, 1}}, {{0, -1}, {1, 0}}},   {{{1, 0}, {0, 1}}, {{0, 1}, {1, -1}}},
};

// The positions (1..6) of a defender's candidates in neighbour order, best
// first, by the direction from the attacked hex to the attacker's and the
// parity of the attacked hex's column; [direction - 1][odd column].
inline constexpr int kRetreatPreference[RETREAT_DIRECTIONS][2][RETREAT_DIRECTIONS] = {
    {{3, 1, 2, 4, 5, 6}, {3, 4, 5, 1, 2, 6}}, {{2, 4, 5, 1, 3, 6}, {5, 2, 1, 3, 4, 6}},
    {{5, 1, 2, 3, 4, 6}, {2, 5, 4, 1, 3, 6}}, {{3, 4, 5, 1, 2, 6}, {3, 1, 2, 4, 5, 6}},
    {{4, 2, 1, 3, 5, 6}, {1, 5, 4, 3, 2, 6}}, {{1, 4, 5, 2, 3, 6}, {4, 1, 2, 3, 5, 6}},
};

// The n candidates (n up to 6) into list in the order of preference; the
// positions beyond n are passed over. Returns n.
inline int order_retreat_candidates(const int* candidates, int n, int direction, int odd, int* list)
{
    int count = 0;
    for (const int position : kRetreatPreference[direction - 1][odd ? 1 : 0]) {
        if (position <= n) {
            list[count++] = candidates[position - 1];
        }
    }
    return count;
}
