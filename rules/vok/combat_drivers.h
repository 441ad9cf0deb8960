// The four drivers of a vok attack: fire at a distance, close fire, melee and
// charge (which hand over to the flank melee when the defender is hit from the
// rear or out of formation), and the small operations they share. The fire
// drivers live in fire_drivers.cpp, the melee drivers in melee_drivers.cpp and
// the shared operations in attack_steps.cpp.
#pragma once

// Each resolves the whole attack at once and returns 0.
int VOK_do_the_combat_fire(int attacker, int attacker_hex, int attacked_hex);
int VOK_do_the_combat_close(int attacker, int attacker_hex, int attacked_hex);
int VOK_do_the_combat_melee(int attacker, int attacker_hex, int attacked_hex, int kind);
int VOK_do_the_combat_melee_flank(int attacker, int attacker_hex, int attacked_hex, int kind);

// Shows the attacker in the unit panels.
void VOK_show_attacker_panel(int unit);

// Stores the unit's marker in the hex (100000 x (side + 1) + its type's marker
// number); units of class 11 and 12 leave none unless forced.
void VOK_set_hex_unit_marker(int unit, int hex, int forced);
