// The selected unit's special order: whether its panel's order button offers
// a rally, a charge or nothing.
#pragma once

inline constexpr int SPECIAL_ORDER_NONE = 0;
inline constexpr int SPECIAL_ORDER_RALLY = 1;
inline constexpr int SPECIAL_ORDER_CHARGE = 2;

// For CurrentUnit: SPECIAL_ORDER_RALLY for a routed unit with its full
// movement allowance left; SPECIAL_ORDER_CHARGE for a charging class with
// enough action points, supply and an enemy near; else SPECIAL_ORDER_NONE
// (also without a selected unit).
int VOK_get_rally_or_charge_state();
