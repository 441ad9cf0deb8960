// A board unit's flight: toward an entry hex of its side's nearest area, off
// the battle when it already stands on one, and nowhere when the enemy
// surrounds it or no way leads back.
#pragma once

// What a flight came to.
enum FleeResult : int {
    FLEE_MOVED = 0,
    FLEE_REACHED_REAR = 1,  // it stands on an entry hex of its area now
    FLEE_LEFT_BATTLE = 2,   // it stood on one and leaves the battle
    FLEE_CANNOT_MOVE = 3,
};

// The unit flees one move toward its flight area (chosen here when it has
// none). The map's display marks and the selection are as they were
// afterwards. Its notices are shown where its side is played, and not while
// a combat runs.
int move_fleeing_unit(int unit);
// The hex to flee to on the way to the goal, in the unit's movement area as
// last computed: walking the line from the goal back toward the hex, the
// first reachable hex the unit may enter, or the first such cell of the box
// of columns x-3..x+2 and rows y-3..y+2 around a reachable one it may not
// enter; -1 when none qualifies.
int find_flee_destination_hex(int unit, int from_hex, int toward_hex);
