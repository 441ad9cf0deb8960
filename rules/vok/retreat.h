// Units off and onto the map during a vok combat, the move up into the battle
// hex, and the retreats and flights after a combat.
#pragma once

// Takes the unit off the map (hex, column and row -1); its old hex recounts.
void VOK_take_unit_off_map(int unit);
// Puts the unit into the hex; that hex recounts.
void VOK_place_unit_in_hex(int unit, int hex);
// A melee attacker pays the step into the attacked hex; its hex does not change.
void VOK_move_unit_up_into_battle_hex(int attacker, int attacked_hex, int own_hex);
