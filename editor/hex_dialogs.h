// The editor's hex dialogs and their removals: Victory Points (the points each
// side gets for a hex and who controls it), the same dialog as Supply Source
// (a supply source of one side on the map's edge), Map Label (the text shown
// on a hex), and the right-click removals of each. The map tools call the
// entry functions with the clicked hex; each dialog returns 1 when confirmed
// (the caller redraws the map), 0 when cancelled or refused.
#pragma once

#include <string>

#include "ui/scenario_dialog_panels.h"

// ---- the entries the map tools call ----
int open_victory_points_dialog(int column, int row);
int open_supply_source_dialog(int column, int row);
int open_map_label_dialog(int column, int row);
// Both sides' points 0 and both supply-source flags cleared; the control
// stays. Returns 1 (0 for a hex outside the map's array).
int clear_hex_victory_points(int column, int row);
// Deletes the hex's label and relinks the others; 1 when one was deleted.
int delete_hex_label(int column, int row);

// ---- the work behind them ----
// The dialog's fields for the hex: its points as "%d" and its control; in
// supply mode an uncontrolled hex opens as the first side's.
VictoryPointsPanelModel victory_points_form(int column, int row, bool supply_mode);
// Stores the typed points (each the number its text starts with, 0 for none)
// and the control; clears both supply flags and, in supply mode, sets the
// flag of the control's side.
void confirm_victory_points(const VictoryPointsPanelModel& form, int column, int row);

// The hex's label text, empty when it has none.
MapLabelPanelModel map_label_form(int column, int row);
// A hex with a label gets the new text; otherwise a new label is made with
// the first free id from 1000 up and the hexes relinked. False with the
// refusal, nothing changed, when the label table is full.
bool confirm_map_label(const char* text, int column, int row, std::string* refusal);
// Removes label number index from gLabels, keeping the others' order; an
// index outside the table does nothing.
void delete_map_label(int index);

// The first label id from 1000 that no label has (1000 when all are taken).
int free_label_id();
