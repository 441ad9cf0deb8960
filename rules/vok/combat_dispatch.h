// The vok combat-rule dispatcher and the operations of the same module that
// the drivers and the retreat code share.
#pragma once

// Loss kinds of VOK_add_losses_to_side_totals.
constexpr int LOSS_KIND_NONE = 0;
constexpr int LOSS_KIND_SURRENDER = 2;
constexpr int LOSS_KIND_DESERTION = 3;
constexpr int LOSS_KIND_CASUALTIES = 4;

// Clears the unit's six attacked-from marks.
void VOK_reset_attacked_from_direction(int unit);

// Books what the unit loses as the other side's capture: with_supply 1 makes
// count supply points (their supply value goes to the captured supply, the
// scenario's pool and the report); loss_kind sets the equipment captured.
// Returns 0.
int VOK_add_losses_to_side_totals(int unit, int count, int with_supply, int loss_kind, int is_attacker);
