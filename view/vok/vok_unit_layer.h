// What the vok map's unit layer (the units, their markers and outlines, and
// the selection marks) is drawn from, kept at a redraw: while all of it is
// the same at the next, the layer draws the same sprites and need not work
// them out again. The units' and the hexes' records are compared whole.
#pragma once

#include <cstdint>
#include <vector>

// Two lists are kept apart: the redraw's and the strip scroll's.
enum class UnitLayerList { Redraw, Scroll };

// Keeps what the layer drawn into the buffer now is drawn from. Places given
// (VOK_unit_layer_places of a list whose check just passed) stand for every
// unit's own, which are then not read again.
void VOK_keep_unit_layer_inputs(const std::uint8_t* buffer, UnitLayerList list = UnitLayerList::Redraw,
                                const std::vector<int>* places = nullptr);
// True while nothing the layer reads changed since it was kept; never
// while a leader is being placed or in the editor, whose layer reads more.
bool VOK_unit_layer_inputs_kept(const std::uint8_t* buffer, UnitLayerList list = UnitLayerList::Redraw);
// The same, but for the view's place (its origin and scroll), which may
// differ: a unit in both views then draws its kept sprites moved with its hex.
bool VOK_unit_layer_inputs_moved(const std::uint8_t* buffer, UnitLayerList list);
// Each unit's arrival turn and hex (two ints a unit) as the list kept them:
// right after its check passed, the units' own.
const std::vector<int>& VOK_unit_layer_places(UnitLayerList list);
void VOK_forget_unit_layer_inputs();
