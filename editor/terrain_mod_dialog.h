// The editor's terrain modifiers: the "Edit Terrain Modifiers" dialog that
// the terrain-modifier tool opens on a hex (a modifier's five values, chosen
// by scrolling through the 72 with its picture, given to the hex on Confirm),
// and the removal of the modifier from one hex or from every hex.
#pragma once

#include <string>

#include "ui/scenario_dialog_panels.h"

// The modifier the dialog shows, 0..71; kept between openings.
extern int gCurTerrMod;

// The typed values a modifier may take; the dialog refuses others.
inline constexpr int TERR_MOD_VALUE_MIN = -99;
inline constexpr int TERR_MOD_VALUE_MAX = 99;

// ---- the entries the map tools and the menu call ----
// The dialog on the hex: it opens on the hex's own modifier when it has one,
// else on the one shown last. 1 when confirmed (the hex then names it).
int open_terrain_mod_dialog(int column, int row);
// The hex names no modifier; returns 1 (0 for a hex outside the map's array).
int clear_hex_terrain_modifier(int column, int row);
// No hex of the 100 x 100 names a modifier; the table stays.
void clear_all_terrain_modifiers();

// ---- the work behind them ----
// The modifier after id stepped by -1 or +1, wrapping 0 <-> 71.
int step_terrain_mod(int id, int step);
// The dialog's fields for a modifier: its five values as "%d" and its id.
TerrainModPanelModel terrain_mod_form(int id);
// Stores the typed values into the form's modifier and gives the hex that
// modifier. False with the refusal, nothing changed, when a value lies
// outside TERR_MOD_VALUE_MIN..TERR_MOD_VALUE_MAX.
bool confirm_terrain_mod(const TerrainModPanelModel& form, int column, int row, std::string* refusal);
