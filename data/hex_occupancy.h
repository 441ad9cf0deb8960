// Who stands in a hex: at most two units, of one side, whose unit types'
// stacking classes complement each other; the stacking test, the editor's
// placement of a new unit, the units in a hex, and the removal of a unit or an
// organisation from the tables with the renumbering that must follow it.
#pragma once

#include "data/vok/vok_records.h"

// The unit record the editor is placing.
extern UnitData gPlacingUnit;
// 1 while a unit or a commander waits to be put on the map with the mouse.
extern int gPlacingMode;
// A copy of the unit last removed in play, for the campaign's records.
extern UnitData gLastRemovedUnit;

// 1 when the unit may enter or stay in hex (x, y): on the playable map, room
// beside the units already there (none of the other side, both stacking
// classes non-zero and different), and its class may stand on the terrain
// (mode as for can_unit_enter_terrain). In the editor, for a unit arriving
// later while a later turn is shown, the units arriving on its turn count.
int CanStackUnitHere(int x, int y, const UnitData& unit, int mode);

// The editor's placement of gPlacingUnit at (x, y), appended to the unit
// table and made the current unit; 1 when placed, 0 when refused (off the
// playable map, no room in the table, no room in the hex, or terrain its class
// may not stand on). The caller refreshes the hex links and redraws.
int place_new_unit_on_map(int x, int y);

// 1 when the record stands for a commander to attach rather than a unit to
// place: its organisation is a division in a brigade-scale game, a brigade in
// a regiment-scale game.
int AttachingLeader(const UnitData& unit);

// The number of units listed in the hex; each is copied in turn into the out
// record, which ends holding the last.
int get_units_in_hex(int x, int y, UnitData* out);
// The same number, nothing copied.
int count_units_in_hex(int x, int y);
// The same over the whole table, for units at column x, row y that arrive on
// the turn.
int get_units_at_xy_arriving(int x, int y, UnitData* out, int turn);

// Removes a unit from the table and renumbers every unit index held elsewhere
// (organisations, hexes, the current and enemy unit, the computer player's
// lists). Outside the editor its battle points and men go to its organisation
// and a copy is kept in gLastRemovedUnit. The rules' VOK_remove_unit ends the
// battle too when that was its side's last unit.
void delete_unit(int unit);
// Any unit of the side left in the battle, destroyed ones apart.
bool side_has_units_in_play(int side);

// Removes an organisation, and first the unit that stands for it, renumbering
// every organisation index held elsewhere.
void delete_org_record(int org);
