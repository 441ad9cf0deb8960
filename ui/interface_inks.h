// The palette entries the game's own screens write their texts in, on the
// parchment of their panels.
#pragma once

inline constexpr int INTERFACE_INK = 44;            // dark brown ink on the parchment
inline constexpr int INTERFACE_SELECTED_INK = 240;  // light parchment on a selected row's black
