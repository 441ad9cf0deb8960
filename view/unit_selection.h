// Selecting a unit on the map: the own side's unit becomes the current one,
// the other side's the enemy unit (only one this machine's player can see);
// its hex is redrawn with its mark and, with the "show move area" option on,
// an own unit's movement area is worked out so that the map greys out the
// hexes it cannot reach, or its sight is marked (guns in line, and scouts and
// guns on the range display's toggle).
#pragma once

// previous: the unit selected before (its hex is redrawn without its mark
// unless the view is centred), or -1. An index off the unit table selects nothing.
void select_unit(int previous, int unit, int centre);
// The selection and a repaint of the unit panels; nothing when both are -1.
void select_unit_and_refresh(int previous, int unit);
// Whether the selected own unit shows its sight range rather than its
// movement area: scouts and signal units on the range toggle, guns in line
// or on the toggle.
bool VOK_shows_sight_range(int unit);
