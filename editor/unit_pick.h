// The editor's unit pick on the map: a right click with the unit tool selects
// the unit standing in the hex, a left click moves the selected unit there.
#pragma once

// The unit the pick takes in hex (x, y) for the turn shown: on a later turn
// the first unit in table order standing there and arriving on it; at the
// start the first unit of the hex that is not the selected one. The selected
// unit when nothing matches.
int editor_find_unit_in_hex(int x, int y, int turn);
// Selects that unit: it becomes the current unit, its side the side in play,
// its hex the current hex, and its side's unit box shows it. 1 when a unit was
// selected.
int editor_select_unit_in_hex(int x, int y);
// Moves the selected unit to hex (x, y) when it may stand there in line
// formation (room beside the units there, terrain its class may stand on);
// the hexes' links follow while the start is shown. 1 when it moved.
int editor_move_selected_unit(int x, int y);
